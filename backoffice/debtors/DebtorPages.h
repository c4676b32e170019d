#pragma once
// Puts the debtor pages into the main window under Master File > "Debtors": "Manage" (the debtor list
// with its edit, payment, history, statistics and journal), "Batch Payment" (the payment page for a
// debtor chosen on it) and "Opening Balance" (the one-time take-on).

#include <QStackedWidget>

class DebtorEditPage;
class DebtorHistoryPage;
class DebtorListPage;
class DebtorPaymentPage;
class DebtorStatsPage;
class TDM;
class TfrmMain;

class DebtorPages : public QStackedWidget
{
    Q_OBJECT
public:
    explicit DebtorPages(TDM &dm, QWidget *parent = nullptr);

    DebtorListPage *list() const { return m_list; }
    DebtorEditPage *edit() const { return m_edit; }
    DebtorPaymentPage *payment() const { return m_payment; }
    DebtorHistoryPage *history() const { return m_history; }
    DebtorStatsPage *statistics() const { return m_stats; }

    // mnuDebtorNfoClick.
    void showList();
    // Payment1Click.
    void showBatchPayment();

signals:
    // Back to the home page with the top bar enabled.
    void exitRequested();

private:
    TDM &m_dm;
    DebtorListPage *m_list;
    DebtorEditPage *m_edit;
    DebtorPaymentPage *m_payment;
    DebtorHistoryPage *m_history;
    DebtorStatsPage *m_stats;
};

void registerDebtorPages(TfrmMain &main);
