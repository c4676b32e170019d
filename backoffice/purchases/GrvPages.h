#pragma once
// The GRV list ("SuppInvList") with the lines of the chosen GRV, its staged GRVs' correction and
// un-staging and the printed GRVs; and the GRV capture page ("NewSuppInv").

#include "GrvLinesModel.h"
#include "Purchases.h"
#include "backoffice/stock/EditableRowsModel.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

class GrvListPage : public QWidget
{
    Q_OBJECT
public:
    GrvListPage(Database &db, QWidget *parent = nullptr);

    // NewSuppInvoiceClick: removes incomplete rows and lists every GRV, newest first.
    void start();
    // Re-reads the list from the top.
    void refresh();

    // "Summary" of the print drop-down: set by the main window to the purchases report.
    std::function<void()> printSummary;

    QTableView *grvGrid() const { return PurchGrid; }
    RowsModel *grvs() const { return m_grvs; }
    QTableView *lineGrid() const { return grdPurDet; }
    EditableRowsModel *lines() const { return m_lines; }
    QPushButton *editInvoiceButton() const { return btnEditGRV; }
    QPushButton *unstageButton() const { return btnUnstage; }
    QToolButton *printButton() const { return SuppInvPrint; }
    QPushButton *addButton() const { return btnNewSuppInv; }
    // The GRV whose lines are shown.
    qint64 currentGrv() const { return m_current; }
    void selectGrv(int row);

    enum LineColumns { LineDesc, LineUom, LineUnits, LineQty, LinePrice, LineTotal, LineRetail };

signals:
    void addRequested();
    void exitRequested();

public slots:
    void PurchGridFocusedItemChanged();
    void btnEditGRVClick();
    void btnUnstageClick();
    void SuppInvPrintClick();

private:
    void showLines();

    Database &m_db;
    Purchases m_purchases;
    RowsModel *m_grvs;
    EditableRowsModel *m_lines;
    QTableView *PurchGrid, *grdPurDet;
    QPushButton *btnNewSuppInv, *btnEditGRV, *btnUnstage, *m_exit;
    QToolButton *SuppInvPrint;
    qint64 m_current = 0;
    bool m_staged = false;
};

class GrvCapturePage : public QWidget
{
    Q_OBJECT
public:
    GrvCapturePage(Database &db, QWidget *parent = nullptr);

    // btnNewSuppInvClick: a new GRV dated today. False when the lists cannot be read.
    bool start();
    // The cost rule goes back to "Do not update Cost Price" (whenever the GRV list opens).
    void resetCostRule();

    QComboBox *supplierList() const { return cmbSupplier; }
    QDateEdit *dateField() const { return edtDate; }
    QLineEdit *numberField() const { return edtInvoice; }
    QCheckBox *autoTender() const { return chkAutoTender; }
    QComboBox *costRule() const { return cmbUpdateMode; }
    QTableView *grid() const { return InvGrid; }
    GrvLinesModel *model() const { return m_model; }
    QPushButton *saveButton() const { return SaveInvBtn; }

signals:
    // Back to the GRV list (saved or not).
    void closed();

public slots:
    // Leaving "GRV Number" (or Enter in it).
    bool edtInvoiceExit();
    void SaveInvBtnClick();
    void InvCLoseBtnClick() { emit closed(); }

private:
    void editDescription(int row);
    // "Pack Cost" entered on the row: its line is stored and the next line is begun.
    void enterLine(int row);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Database &m_db;
    Purchases m_purchases;
    GrvLinesModel *m_model;
    QComboBox *cmbSupplier, *cmbUpdateMode;
    QDateEdit *edtDate;
    QLineEdit *edtInvoice;
    QCheckBox *chkAutoTender;
    QTableView *InvGrid;
    QPushButton *SaveInvBtn, *InvCLoseBtn;
    QString m_checkedNumber;
};
