/*
 * Stacks the debtor list, edit, payment, history and statistics pages, switches between them on
 * their signals, and registers the stack as the main window's "Debtors" page with its three menu
 * commands. The list is the hub: each of its requests opens another page or a dialog, and each
 * page's way back reloads the list and shows it again. Exit on the list, and the payment page's
 * finished, raise exitRequested, which the registration ties to closing the page in the main
 * window.
 */
#include "DebtorPages.h"

#include "DBCreditNote.h"
#include "DebtorEditPage.h"
#include "DebtorHistoryPage.h"
#include "DebtorListPage.h"
#include "DebtorPaymentPage.h"
#include "DebtorStatsPage.h"
#include "EditDebtorBal.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/reports/accounts/AccountReports.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"

#include <QAction>

DebtorPages::DebtorPages(TDM &dm, QWidget *parent) : QStackedWidget(parent), m_dm(dm)
{
    Database &db = dm.DBConnect;
    m_list = new DebtorListPage(db, this);
    m_edit = new DebtorEditPage(db, this);
    m_payment = new DebtorPaymentPage(dm, this);
    m_history = new DebtorHistoryPage(db, this);
    m_stats = new DebtorStatsPage(dm, this);
    for (QWidget *page : std::initializer_list<QWidget *>{m_list, m_edit, m_payment, m_history, m_stats})
        addWidget(page);

    connect(m_list, &DebtorListPage::exitRequested, this, &DebtorPages::exitRequested);
    connect(m_list, &DebtorListPage::addRequested, this, [this] {
        m_edit->startNew();
        setCurrentWidget(m_edit);
    });
    connect(m_list, &DebtorListPage::editRequested, this, [this](const Debtor &d) {
        m_edit->startEdit(d);
        setCurrentWidget(m_edit);
    });
    // Either way the list is reloaded and the saved debtor selected; after adding, the edit page
    // stays in front, after an edit the list returns.
    connect(m_edit, &DebtorEditPage::saved, this, [this](qint64 id, bool added) {
        m_list->showPage();
        m_list->selectDebtor(id);
        if (!added)
            setCurrentWidget(m_list);
    });
    connect(m_edit, &DebtorEditPage::closed, this, &DebtorPages::showList);
    connect(m_list, &DebtorListPage::paymentRequested, this, [this](const Debtor &d) {
        // The switch comes first because openForDebtor can emit backToList at once when the debtor
        // has no unpaid invoices; switching afterwards would undo that return to the list.
        setCurrentWidget(m_payment);
        m_payment->openForDebtor(d.acc, d.company);
    });
    connect(m_payment, &DebtorPaymentPage::backToList, this, &DebtorPages::showList);
    // finished closes the whole debtor stack, not just the payment page.
    connect(m_payment, &DebtorPaymentPage::finished, this, &DebtorPages::exitRequested);
    connect(m_list, &DebtorListPage::historyRequested, this, [this](const Debtor &d) {
        // The history is shown as of the current date from m_dm.Now().
        m_history->showDebtor(d.acc, d.company, m_dm.Now().date());
        setCurrentWidget(m_history);
    });
    connect(m_history, &DebtorHistoryPage::exitRequested, this, &DebtorPages::showList);
    connect(m_list, &DebtorListPage::statisticsRequested, this, [this](const Debtor &d) {
        m_stats->showDebtor(d.acc, d.company);
        setCurrentWidget(m_stats);
    });
    connect(m_stats, &DebtorStatsPage::exitRequested, this, &DebtorPages::showList);
    connect(m_list, &DebtorListPage::creditNoteRequested, this, [this](const Debtor &d) {
        TfrmDBCreditNote dialog(m_dm, d.acc, d.company, this);
        // The list is reloaded only when the credit note dialog was accepted.
        if (runModal(dialog) == QDialog::Accepted)
            m_list->showPage();
    });
    connect(m_list, &DebtorListPage::debtorListRequested, this, [this] { showingDbErrors([this] { ShowDebtorListReport(m_dm.DBConnect, window()); }); });
    connect(m_list, &DebtorListPage::statementRequested, this, [this](const Debtor &d) {
        // The statement's account is passed through GlobVars::StatementAcc, set before the report
        // runs.
        GlobVars::StatementAcc = d.acc;
        showingDbErrors([this] { ShowDebtorStatementReport(m_dm.DBConnect, window()); });
    });
}

void DebtorPages::showList()
{
    m_list->showPage();
    setCurrentWidget(m_list);
}

void DebtorPages::showBatchPayment()
{
    setCurrentWidget(m_payment);
    m_payment->openFromMenu();
}

void registerDebtorPages(TfrmMain &main)
{
    TfrmMain *window = &main;
    TDM *dm = &main.dm();
    // The stack is made on demand by the main window's page factory; its exitRequested closes that
    // page.
    main.registerPage(QStringLiteral("Debtors"), [window, dm](QWidget *parent) {
        auto *pages = new DebtorPages(*dm, parent);
        QObject::connect(pages, &DebtorPages::exitRequested, window, &TfrmMain::closePage);
        return pages;
    });
    auto on = [window](const char *path, std::function<void()> run) {
        // A menu path the main window does not have is skipped without a connection.
        if (QAction *action = window->menuCommand(QLatin1String(path)))
            QObject::connect(action, &QAction::triggered, window, std::move(run));
    };
    on("Master File/Debtors/Manage", [window] {
        // openPage hands back the registered page; the cast guards against anything else under
        // that name.
        if (auto *pages = qobject_cast<DebtorPages *>(window->openPage(QStringLiteral("Debtors"))))
            pages->showList();
    });
    on("Master File/Debtors/Batch Payment", [window] {
        if (auto *pages = qobject_cast<DebtorPages *>(window->openPage(QStringLiteral("Debtors"))))
            pages->showBatchPayment();
    });
    // The opening-balance take-on runs without opening the debtor stack.
    on("Master File/Debtors/Opening Balance", [window, dm] { OpeningBalance1Click(*dm, window); });
}
