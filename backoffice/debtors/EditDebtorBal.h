#pragma once
// TfrmEditDebtorBal ("Edit Debtor Balance"): the one-time take-on of the debtors' opening balances.
// The grid lists every debtor with its balance, which is typed over; the typed balances stay in the
// grid until "Update Statement" has been confirmed twice, and "Close" leaves every account as it was.

#include "DebtorJournals.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class TfrmEditDebtorBal : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditDebtorBal(TDM &dm, QWidget *parent = nullptr);

    QTableWidget *grid;
    QPushButton *btnUIpdateStat, *btnCloseDbtBAl;

    // The balances as typed.
    QVector<DebtorJournals::OpeningBalance> balances() const;
    // Types a balance for the debtor in that row (as a user types into the grid).
    void setBalance(int row, const QString &text);
    const DebtorJournals::TakeOnResult &result() const { return m_result; }

    void FormShow();
    void btnUIpdateStatClick();
    void btnCloseDbtBAlClick() { reject(); }

private:
    TDM &m_dm;
    QVector<DebtorJournals::OpeningBalance> m_rows;
    DebtorJournals::TakeOnResult m_result;
};

// OpeningBalance1Click: refused once the balances were captured, else the dialog.
void OpeningBalance1Click(TDM &dm, QWidget *parent = nullptr);
