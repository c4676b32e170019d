/*
 * Registers the purchase pages with the main window. Each page key gets a factory that builds the
 * page, gives it its print callbacks and connects its signals to open, refresh or close other
 * pages. The helpers in the anonymous namespace open a page by key and start it. Menu commands are
 * then hooked up, and the Stock page is extended with an item's purchase history. Every page
 * reached through openPage is checked with qobject_cast, so a key that gives no page, or a page of
 * another class, is skipped.
 */
#include "PurchasePages.h"

#include "GrvPages.h"
#include "ItemPurchHistPage.h"
#include "PaymentPages.h"
#include "SupplierPages.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/accounts/AccountReports.h"
#include "backoffice/reports/stock/StockReports.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {

// These keys are used both by registerPage and by every openPage call, so each pair must match
// exactly.
const QString SupplierKey = QStringLiteral("Supplier");
const QString SupplierFormKey = QStringLiteral("EditClientPage");
const QString GrvListKey = QStringLiteral("SuppInvList");
const QString GrvCaptureKey = QStringLiteral("NewSuppInv");
const QString ItemHistoryKey = QStringLiteral("ItemPurchaseHist");
const QString PaymentKey = QStringLiteral("GRV Payment");
const QString HistoryKey = QStringLiteral("Supplier Pay/Grv Hist");
const QString StatsKey = QStringLiteral("CreditorStats");

// A report of the launcher table, run by its name; nothing when the table has no such row.
std::function<void()> launcher(TfrmMain *window, const QString &name)
{
    // Returns an empty std::function, which tests false, so a page given no report can test for
    // it.
    if (!UReports::findLauncher(name))
        return {};
    return [window, name] { showingDbErrors([&] { UReports::launch(name, window->dm().DBConnect, window); }); };
}

SupplierListPage *openSupplierList(TfrmMain *window, bool fresh)
{
    // fresh restarts the list through start; otherwise refresh updates it. The result is null when
    // the key gives no SupplierListPage.
    auto *page = qobject_cast<SupplierListPage *>(window->openPage(SupplierKey));
    if (page) {
        if (fresh)
            page->start();
        else
            page->refresh();
    }
    return page;
}

void openGrvList(TfrmMain *window)
{
    // An existing capture page is looked up with page() and has its cost rule reset before the
    // list is opened and started.
    if (auto *capture = qobject_cast<GrvCapturePage *>(window->page(GrvCaptureKey)))
        capture->resetCostRule();
    if (auto *page = qobject_cast<GrvListPage *>(window->openPage(GrvListKey)))
        page->start();
}

void openPayment(TfrmMain *window, const std::optional<SupplierRecord> &fixed)
{
    if (auto *page = qobject_cast<PaymentPage *>(window->openPage(PaymentKey))) {
        // A supplier given means fixed mode on that supplier; none means the open choice.
        if (fixed)
            page->startFixed(*fixed);
        else
            page->startOpen();
    }
}

} // namespace

void registerPurchasePages(TfrmMain &main)
{
    // The factories capture db by reference and window by pointer, so both must outlive every page
    // built here.
    Database &db = main.dm().DBConnect;
    TfrmMain *window = &main;

    main.registerPage(SupplierKey, [window, &db](QWidget *parent) {
        auto *page = new SupplierListPage(db, parent);
        page->printList = launcher(window, QStringLiteral("ShowCreditorListReport"));
        page->balances = launcher(window, QStringLiteral("ShowCreditorBalanceReport"));
        QObject::connect(page, &SupplierListPage::exitRequested, window, &TfrmMain::closePage);
        QObject::connect(page, &SupplierListPage::addRequested, window, [window] {
            if (auto *form = qobject_cast<SupplierFormPage *>(window->openPage(SupplierFormKey)))
                form->startNew();
        });
        QObject::connect(page, &SupplierListPage::editRequested, window, [window](qint64 id) {
            // When startEdit fails, the list is shown again with a refresh instead of a restart.
            if (auto *form = qobject_cast<SupplierFormPage *>(window->openPage(SupplierFormKey)); form && !form->startEdit(id))
                openSupplierList(window, false);
        });
        QObject::connect(page, &SupplierListPage::paymentRequested, window, [window](const SupplierRecord &s) { openPayment(window, s); });
        QObject::connect(page, &SupplierListPage::historyRequested, window, [window](const SupplierRecord &s) {
            if (auto *history = qobject_cast<SupplierHistoryPage *>(window->openPage(HistoryKey)))
                history->start(s);
        });
        QObject::connect(page, &SupplierListPage::statisticsRequested, window, [window](const SupplierRecord &s) {
            if (auto *stats = qobject_cast<SupplierStatsPage *>(window->openPage(StatsKey)))
                stats->start(s);
        });
        // The creditor pop-up menu: the supplier's details and a payment in the mode last used.
        auto *menu = new QMenu(page);
        menu->setObjectName(QStringLiteral("CreditorMenu"));
        QObject::connect(menu->addAction(QStringLiteral("Creditor Info")), &QAction::triggered, page, &SupplierListPage::EditClientClick);
        QObject::connect(menu->addAction(QStringLiteral("Payment")), &QAction::triggered, window, [window, page] {
            // lastMode is whatever the payment page last started in. In fixed mode the list's
            // current supplier is used, and nothing opens when no row is current.
            if (SupplierPayments::lastMode == SupplierPayments::Mode::Fixed) {
                if (const std::optional<SupplierRecord> s = page->current())
                    openPayment(window, s);
            } else {
                openPayment(window, std::nullopt);
            }
        });
        page->grid()->setContextMenuPolicy(Qt::CustomContextMenu);
        // customContextMenuRequested gives the point in the viewport's coordinates, so the
        // viewport maps it to screen coordinates.
        QObject::connect(page->grid(), &QTableView::customContextMenuRequested, menu,
                         [menu, page](const QPoint &at) { menu->popup(page->grid()->viewport()->mapToGlobal(at)); });
        return page;
    });
    main.registerPage(SupplierFormKey, [window, &db](QWidget *parent) {
        auto *page = new SupplierFormPage(db, parent);
        QObject::connect(page, &SupplierFormPage::saved, window, [window](qint64 id) {
            if (SupplierListPage *list = openSupplierList(window, false))
                list->selectSupplier(id);
        });
        QObject::connect(page, &SupplierFormPage::closed, window, [window] { openSupplierList(window, false); });
        return page;
    });
    main.registerPage(GrvListKey, [window, &db](QWidget *parent) {
        auto *page = new GrvListPage(db, parent);
        page->printSummary = launcher(window, QStringLiteral("ShowPurchasesByInvoiceReport"));
        QObject::connect(page, &GrvListPage::exitRequested, window, &TfrmMain::closePage);
        QObject::connect(page, &GrvListPage::addRequested, window, [window] {
            auto *capture = qobject_cast<GrvCapturePage *>(window->openPage(GrvCaptureKey));
            // When start returns false, control goes back to the GRV list.
            if (capture && !capture->start())
                openGrvList(window);
        });
        return page;
    });
    main.registerPage(GrvCaptureKey, [window, &db](QWidget *parent) {
        auto *page = new GrvCapturePage(db, parent);
        QObject::connect(page, &GrvCapturePage::closed, window, [window] {
            if (auto *list = qobject_cast<GrvListPage *>(window->openPage(GrvListKey)))
                list->refresh();
        });
        return page;
    });
    main.registerPage(ItemHistoryKey, [window, &db](QWidget *parent) {
        auto *page = new ItemPurchHistPage(db, parent);
        // Item history printing calls the stock report directly, with database errors shown rather
        // than passed up.
        page->printList = [window, &db](const ItemPurchaseFilter &filter, const QString &description) {
            showingDbErrors([&] { ShowItemPurchaseHistoryReport(db, filter, description, window); });
        };
        QObject::connect(page, &ItemPurchHistPage::exitRequested, window, [window] {
            if (auto *pages = qobject_cast<ItemPages *>(window->openPage(QStringLiteral("Stock"))))
                pages->showList();
        });
        return page;
    });
    main.registerPage(PaymentKey, [window, &db](QWidget *parent) {
        auto *page = new PaymentPage(db, parent);
        // Saved or not, the payments hand back to the supplier list with the top bar usable.
        QObject::connect(page, &PaymentPage::exitRequested, window, [window] {
            // The list is started fresh after a payment, and the top bar is re-enabled only if the
            // list page opened.
            if (openSupplierList(window, true))
                window->EnButtons();
        });
        QObject::connect(page, &PaymentPage::homeRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(HistoryKey, [window, &db](QWidget *parent) {
        auto *page = new SupplierHistoryPage(db, parent);
        page->printList = [window, &db](const SupplierHistoryPage::Filter &f, const QString &heading) {
            TfrmPurchSummary purchases;
            TfrmPurchPayment payments;
            // Both report forms are built on the stack and one is chosen by the list kind, so the
            // reference must not outlive this call.
            TAccountReportForm &report = f.list == SupplierHistoryPage::List::Purchases ? static_cast<TAccountReportForm &>(purchases) : payments;
            report.OneAccount = true;
            report.AccountFilter = f.account;
            report.PeriodFrom = f.from.startOfDay();
            report.PeriodTo = f.to.startOfDay();
            report.RepLabel = heading;
            // The period stays for the reports that read it from the program-wide values.
            GlobVars::SlipDate = report.PeriodFrom;
            UReports::RepToDate = report.PeriodTo;
            showingDbErrors([&] { previewAccountReport(report, db, window); });
        };
        QObject::connect(page, &SupplierHistoryPage::exitRequested, window, [window] { openSupplierList(window, false); });
        return page;
    });
    main.registerPage(StatsKey, [window, &db](QWidget *parent) {
        auto *page = new SupplierStatsPage(db, parent);
        QObject::connect(page, &SupplierStatsPage::exitRequested, window, [window] { openSupplierList(window, false); });
        return page;
    });

    auto on = [window](const char *path, std::function<void()> run) {
        // A menu path that the window does not have is skipped without an error.
        if (QAction *action = window->menuCommand(QLatin1String(path)))
            QObject::connect(action, &QAction::triggered, window, std::move(run));
    };
    on("Master File/Creditors/Manage", [window] { openSupplierList(window, true); });
    on("Master File/Creditors/Batch Payment", [window] { openPayment(window, std::nullopt); });
    on("Purchases/GRV/Purchases", [window] { openGrvList(window); });
    on("General/GRV Capture", [window] { openGrvList(window); });
    // Returns and debit notes are not captured by the back office.
    if (QAction *returns = window->menuCommand(QStringLiteral("Purchases/Returns/Credit Note")))
        returns->setEnabled(false);
    // The Stock page's "Purchases History" of the one selected item.
    main.extendPage(QStringLiteral("Stock"), [window](QWidget *page) {
        auto *pages = qobject_cast<ItemPages *>(page);
        if (!pages)
            return;
        QObject::connect(pages->list(), &ItemListPage::purchasesHistoryRequested, window, [window, pages] {
            // An empty code, as when no item or several items are selected, opens nothing.
            const QString code = pages->singleSelectedCode(QStringLiteral("Multiple items selected. Please select the specific item."));
            if (!code.isEmpty())
                openItemPurchaseHistory(*window, code);
        });
        // The button is made visible only when this extension runs on the Stock page.
        pages->list()->purchasesHistoryButton()->setVisible(true);
    });
}

void openItemPurchaseHistory(TfrmMain &main, const QString &code)
{
    // If the history page does not open, or start returns false, the Stock page's list is shown
    // instead.
    if (auto *page = qobject_cast<ItemPurchHistPage *>(main.openPage(ItemHistoryKey)); page && page->start(code))
        return;
    if (auto *pages = qobject_cast<ItemPages *>(main.openPage(QStringLiteral("Stock"))))
        pages->showList();
}
