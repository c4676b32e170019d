#pragma once
// TfrmNumLabels: "Barcode Label for Stock Item", the label dialog of the stock list's "Print Barcode Label".
// The manager picks how many labels, an item or a shelf label, the code (PLU or barcode) and the price; the
// sample shows the label, and OK sends its EPL2 lines to the label printer (System.BCPrinter) as one raw
// job "Barcode Labels". Shown modally through runModal, so tests press its buttons through the dialog hook.

#include "LabelRules.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class RawPrinter;
class TRawPrint;

class TfrmNumLabels : public QDialog
{
    Q_OBJECT
public:
    // printer: the spooler (the station's CUPS server when null); printerName: System.BCPrinter.
    TfrmNumLabels(const LabelItem &item, const QString &printerName, std::shared_ptr<RawPrinter> printer = nullptr, QWidget *parent = nullptr);
    ~TfrmNumLabels() override;

    QLabel *lblCaption = nullptr;
    QSpinBox *NumLabels = nullptr;
    QRadioButton *rbItemLabel = nullptr, *rbShelfLabel = nullptr;
    QRadioButton *rbPluCode = nullptr, *rbBarcode = nullptr;
    QRadioButton *rbPrice[3] = {};
    QStackedWidget *PageControl1 = nullptr;
    QLabel *lblDesc = nullptr, *lblPrice = nullptr, *lblStkCode = nullptr, *lblCompany = nullptr, *BarCode = nullptr;
    QLabel *sLabel1 = nullptr, *sLabel2 = nullptr, *sPrice = nullptr;
    QPushButton *cxButton1 = nullptr, *cxButton2 = nullptr; // Cancel, OK
    TRawPrint *RawPrint = nullptr;

    // The number of labels and the EPL2 lines of the label as chosen.
    int labelCount() const;
    QStringList commandLines() const;
    // The code the label carries (the PLU or the barcode) and its sample image (null when it cannot be drawn).
    QString chosenCode() const;
    const QImage &barcodeSample() const { return m_sample; }

    void FormShow();
    void LabelTypeClick();
    void CodeTypeClick();
    void PriceClick();
    void BtnOKClick();
    void cxButton1Click();

private:
    double chosenPrice() const;

    LabelItem m_item;
    QString m_printerName;
    QImage m_sample;
};
