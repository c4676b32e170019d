#pragma once
// The drawer opener's one window: pick the receipt printer, press "Open Draw", and the program ends.

#include "common/RawPrint.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <memory>

namespace TillKick {

class TForm8 : public QWidget
{
    Q_OBJECT
public:
    // Without a printer the station's CUPS server is used.
    explicit TForm8(std::shared_ptr<RawPrinter> printer = nullptr, QWidget *parent = nullptr);

    QComboBox *cmbPOSPrinter = nullptr;
    QPushButton *Button1 = nullptr; // "Open Draw"
    QPushButton *Button2 = nullptr; // "Exit"
    TRawPrint *PrintTest = nullptr;

    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace TillKick
