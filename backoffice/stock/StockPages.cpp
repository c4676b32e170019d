/*
 * Registers the stock pages with the main window and connects the menu commands and the Stock
 * page's buttons that open them. Each page key gets a factory that builds the page and connects
 * its exit signal: the adjustment and count pages just close, while the write-off, write-off
 * history and transfer pages go back to the Stock page and read its list again. openAndStart opens
 * a page by key and runs its start, and runs a fallback (home or backToStockPage) when the page is
 * not of the expected type or start returns false. The Stock page's buttons are connected through
 * extendPage, when that page is made.
 */
#include "StockPages.h"

#include "QtyAdjustPage.h"
#include "StockCountPage.h"
#include "StockTransferPage.h"
#include "WriteOffPages.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/catalogue/ItemEditPage.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/stock/PrintStkTake.h"
#include "backoffice/reports/stock/StockReports.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Keys under which the factories are registered and the pages opened again; registerPage and
// openPage must use the same string. TransferReport is looked up in the report launcher table, not
// among the pages.
const QString AdjustPage = QStringLiteral("StockAdjust");
const QString CountPage = QStringLiteral("Stock Take");
const QString WriteOffKey = QStringLiteral("Stock Write Off");
const QString WriteOffHistoryKey = QStringLiteral("WriteOffHistory");
const QString TransferKey = QStringLiteral("Stock Transfer");
const QString TransferReport = QStringLiteral("ShowStockTransferReport");

// Back to the Stock page, its list read again.
void backToStockPage(TfrmMain *window)
{
    // When the Stock page opens as an ItemPages its list is read again; otherwise the current page
    // is closed.
    if (auto *pages = qobject_cast<ItemPages *>(window->openPage(QStringLiteral("Stock"))))
        pages->showList();
    else
        window->closePage();
}

// Opens a page of the window and starts it; a page that cannot start sends the user back.
template <typename Page, typename Start> void openAndStart(TfrmMain *window, const QString &key, Start start, void (*back)(TfrmMain *))
{
    // A page that cannot be cast to Page and a start that returns false both fall through to back;
    // only a started page returns early.
    if (auto *page = qobject_cast<Page *>(window->openPage(key)))
        if (start(*page))
            return;
    back(window);
}

// Fallback for the pages started from the menu: closes the current page instead of going to the
// Stock page.
void home(TfrmMain *window)
{
    window->closePage();
}

// The Stock page's write-off and transfer buttons.
void connectStockPageButtons(TfrmMain &main, ItemPages &pages)
{
    // The connected lambdas keep these pointers and run long after this function returns.
    TfrmMain *window = &main;
    ItemPages *stock = &pages;
    ItemListPage *list = pages.list();
    QObject::connect(list, &ItemListPage::writeOffRequested, window, [window, stock] {
        const QString code = stock->singleSelectedCode(QStringLiteral("Multiple items selected. Please select the specific item."));
        // An empty code ends the request with no page opened.
        if (!code.isEmpty())
            openAndStart<WriteOffPage>(window, WriteOffKey, [&](WriteOffPage &p) { return p.start(code); }, backToStockPage);
    });
    QObject::connect(list, &ItemListPage::writeOffHistoryRequested, window, [window] {
        // The history page's start cannot fail, so back runs only when the page is not a
        // WriteOffHistoryPage.
        openAndStart<WriteOffHistoryPage>(window, WriteOffHistoryKey, [](WriteOffHistoryPage &p) {
            p.start();
            return true;
        }, backToStockPage);
    });
    QObject::connect(list, &ItemListPage::transferRequested, window, [window, stock] {
        const QString code = stock->singleSelectedCode(QStringLiteral("Multiple items selected. Please select the individual item"));
        if (!code.isEmpty())
            openAndStart<StockTransferPage>(window, TransferKey, [&](StockTransferPage &p) { return p.start(code); }, backToStockPage);
    });
    // The transfer history is a report of the launcher table.
    const bool transferReport = UReports::findLauncher(TransferReport) != nullptr;
    // The second entry of the transfer button's menu is enabled only when the launcher table holds
    // the transfer report.
    list->transferButton()->menu()->actions().value(1)->setEnabled(transferReport);
    QObject::connect(list, &ItemListPage::transferHistoryRequested, window, [window] {
        // Looked up again at each click; errors from the launch are shown by showingDbErrors.
        if (UReports::findLauncher(TransferReport))
            showingDbErrors([&] { UReports::launch(TransferReport, window->dm().DBConnect, window); });
    });
    // The buttons are shown here, each time a Stock page is made and this runs.
    for (QWidget *button : std::initializer_list<QWidget *>{list->writeOffButton(), list->transferButton()})
        button->setVisible(true);
}

} // namespace

void registerStockPages(TfrmMain &main)
{
    Database &db = main.dm().DBConnect;
    TfrmMain *window = &main;
    main.registerPage(AdjustPage, [window, &db](QWidget *parent) {
        auto *page = new QtyAdjustPage(db, parent);
        QObject::connect(page, &QtyAdjustPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(CountPage, [window, &db](QWidget *parent) {
        auto *page = new StockCountPage(db, parent);
        QObject::connect(page, &StockCountPage::exitRequested, window, &TfrmMain::closePage);
        return page;
    });
    main.registerPage(WriteOffKey, [window, &db](QWidget *parent) {
        auto *page = new WriteOffPage(db, parent);
        // The signal's recorded flag is not used: the Stock list is read again whether or not a
        // write-off was recorded.
        QObject::connect(page, &WriteOffPage::exitRequested, window, [window] { backToStockPage(window); });
        return page;
    });
    main.registerPage(WriteOffHistoryKey, [window, &db](QWidget *parent) {
        auto *page = new WriteOffHistoryPage(db, parent);
        // The history page enables its Print List button only when printList is set, and this is
        // set before the page can be started.
        page->printList = [window, &db](const WriteOffFilter &filter) { showingDbErrors([&] { ShowWriteOffReport(db, filter, window); }); };
        QObject::connect(page, &WriteOffHistoryPage::exitRequested, window, [window] { backToStockPage(window); });
        return page;
    });
    main.registerPage(TransferKey, [window, &db](QWidget *parent) {
        auto *page = new StockTransferPage(db, parent);
        QObject::connect(page, &StockTransferPage::exitRequested, window, [window] { backToStockPage(window); });
        return page;
    });

    // Connects a menu command by its path; a path with no command is skipped without a message.
    auto on = [window](const char *path, std::function<void()> run) {
        if (QAction *action = window->menuCommand(QLatin1String(path)))
            QObject::connect(action, &QAction::triggered, window, std::move(run));
    };
    on("Master File/Inventory/Quantity Adjustment",
       [window] { openAndStart<QtyAdjustPage>(window, AdjustPage, [](QtyAdjustPage &p) { return p.start(); }, home); });
    on("Master File/Inventory/Stock Count/Capture New",
       [window] { openAndStart<StockCountPage>(window, CountPage, [](StockCountPage &p) { return p.start(); }, home); });
    // The count history is a report shown directly, not a registered page.
    on("Master File/Inventory/Stock Count/View History", [window, &db] { showingDbErrors([&] { ShowPrintStockTake(db, window); }); });
    // Runs with each Stock page widget that is made; a widget that is not an ItemPages is left
    // alone.
    main.extendPage(QStringLiteral("Stock"), [window](QWidget *page) {
        if (auto *pages = qobject_cast<ItemPages *>(page))
            connectStockPageButtons(*window, *pages);
    });
}
