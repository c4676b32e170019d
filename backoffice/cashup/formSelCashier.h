#pragma once
// TfrmSelCashier: the cashier picker of the "Cashup Waitron" command. It lists the waiters whose tenders
// are not yet cashed up; OK asks to confirm and leaves the choice in GlobVars::CashupWaiter.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;
class TDM;
class TRawPrint;

class TfrmSelCashier : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelCashier(TDM &dm, QWidget *parent = nullptr);

    QTableWidget *CashierGrid = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *BackBtn = nullptr;

    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDM &m_dm;
    QLabel *m_empty = nullptr;
};

// The main window's "Cashup Waitron": the picker, then the cash-up of the chosen waiter. A database
// failure is shown and nothing is stored.
void CashupWaitron(TDM &dm, TRawPrint &printer, QWidget *parent = nullptr);
