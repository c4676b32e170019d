#pragma once
// TfrmDocumentOpts, the "Document Options" chooser of a reprinted sale: e-mail the invoice, print a POS
// slip, print an A4 invoice, or neither. The answer is left in GlobVars::DocumentOption (0 none chosen,
// 1 POS slip, 2 A4 invoice, 3 e-mail, 4 neither).

#include <QDialog>

class QPushButton;

class TfrmDocumentOpts : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDocumentOpts(QWidget *parent = nullptr);

    QPushButton *frmEmail = nullptr;      // "Email the invoice"
    QPushButton *btnPrintSlip = nullptr;  // "Print a Pos Slip"
    QPushButton *btnPrintA4 = nullptr;    // "Print a A4 Invoice"
    QPushButton *btnDontPrint = nullptr;  // "Dont Print or Email"

    void frmEmailClick() { choose(3); }
    void btnPrintSlipClick() { choose(1); }
    void btnPrintA4Click() { choose(2); }
    void btnDontPrintClick() { choose(4); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose(int option);
};

// Whether "Print a Pos Slip" can print: when the station has a slip printer. Without one the button
// is disabled rather than doing nothing.
bool BillSlipEnabled();

// A new chooser, shown modally; returns its result (QDialog::Accepted once a button was pressed).
// The choice is in GlobVars::DocumentOption.
int ShowDocumentOptions(QWidget *parent = nullptr);
