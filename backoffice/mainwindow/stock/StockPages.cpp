/*
 * Connects the stock pages to the main window. It registers a factory for each page key and wires
 * the Master File menu commands and the Stock page's buttons. A command opens its page by key,
 * casts it to the expected type and starts it. A start that fails, or a page of another type,
 * sends the user back: to the home state for adjustment and count, and to the Stock page list for
 * write-off, history and transfer. Each page's exitRequested signal is wired to the same
 * destination. The database is captured by reference from the window's data module, so it must
 * outlive every page made.
 */
#include "StockPages.h"

#include "QtyAdjustPage.h"
#include "StockCountPage.h"
#include "StockTransferPage.h"
#include "WriteOffPages.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/mainwindow/MainForm.h"
#include "backoffice/mainwindow/catalogue/CataloguePages.h"
#include "backoffice/mainwindow/catalogue/ItemEditPage.h"
#include "backoffice/mainwindow/purchases/PurchasePages.h"
#include "backoffice/mainwindow/recipes/RecipePages.h"
#include "backoffice/mainwindow/catalogue/ItemListPage.h"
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

const QString AdjustPage = QStringLiteral("StockAdjust");
const QString CountPage = QStringLiteral("Stock Take");
const QString WriteOffKey = QStringLiteral("Stock Write Off");
const QString WriteOffHistoryKey = QStringLiteral("WriteOffHistory");
const QString TransferKey = QStringLiteral("Stock Transfer");
const QString TransferReport = QStringLiteral("ShowStockTransferReport");

// Back to the Stock page, its list read again.
void backToStockPage(TfrmMain *window)
{
    // If the Stock page cannot be opened as ItemPages, the current page is closed instead.
    if (auto *pages = qobject_cast<ItemPages *>(window->openPage(QStringLiteral("Stock"))))
        pages->showList();
    else
        window->closePage();
}

// The one item the Stock page's selection names; empty (after the message) for none or several.
QString singleItem(ItemPages &pages, const QString &multipleMessage)
{
    // No selection returns an empty code silently, through value(0). Only several selected items
    // show the message.
    const QStringList codes = pages.list()->selectedCodes();
    if (codes.size() > 1) {
        ShowNotify(multipleMessage, 1, 1, false);
        return QString();
    }
    return codes.value(0);
}

// Opens a page of the window and starts it; a page that cannot start sends the user back.
template <typename Page, typename Start> void openAndStart(TfrmMain *window, const QString &key, Start start, void (*back)(TfrmMain *))
{
    // A failed cast counts the same as a start that returned false.
    if (auto *page = qobject_cast<Page *>(window->openPage(key)))
        if (start(*page))
            return;
    back(window);
}

void home(TfrmMain *window)
{
    window->closePage();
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
        QObject::connect(page, &WriteOffPage::exitRequested, window, [window] { backToStockPage(window); });
        return page;
    });
    main.registerPage(WriteOffHistoryKey, [window, &db](QWidget *parent) {
        auto *page = new WriteOffHistoryPage(db, parent);
        page->printList = [window, &db](const WriteOffFilter &filter) { showingDbErrors([&] { ShowWriteOffReport(db, filter, window); }); };
        QObject::connect(page, &WriteOffHistoryPage::exitRequested, window, [window] { backToStockPage(window); });
        return page;
    });
    main.registerPage(TransferKey, [window, &db](QWidget *parent) {
        auto *page = new StockTransferPage(db, parent);
        QObject::connect(page, &StockTransferPage::exitRequested, window, [window] { backToStockPage(window); });
        return page;
    });

    // A menu path the window does not have is skipped without error, leaving that command
    // unconnected.
    auto on = [window](const char *path, std::function<void()> run) {
        if (QAction *action = window->menuCommand(QLatin1String(path)))
            QObject::connect(action, &QAction::triggered, window, std::move(run));
    };
    on("Master File/Inventory/Quantity Adjustment",
       [window] { openAndStart<QtyAdjustPage>(window, AdjustPage, [](QtyAdjustPage &p) { return p.start(); }, home); });
    on("Master File/Inventory/Stock Count/Capture New",
       [window] { openAndStart<StockCountPage>(window, CountPage, [](StockCountPage &p) { return p.start(); }, home); });
    // The count history is a report, not a page; database errors are shown, not thrown.
    on("Master File/Inventory/Stock Count/View History", [window, &db] { showingDbErrors([&] { ShowPrintStockTake(db, window); }); });
}

void connectStockPageButtons(TfrmMain &main, ItemPages &pages)
{
    TfrmMain *window = &main;
    ItemPages *stock = &pages;
    ItemListPage *list = pages.list();
    // Each handler reads the selection at click time, not when the connection is made.
    QObject::connect(list, &ItemListPage::writeOffRequested, window, [window, stock] {
        const QString code = singleItem(*stock, QStringLiteral("Multiple items selected. Please select the specific item."));
        if (!code.isEmpty())
            openAndStart<WriteOffPage>(window, WriteOffKey, [&](WriteOffPage &p) { return p.start(code); }, backToStockPage);
    });
    QObject::connect(list, &ItemListPage::writeOffHistoryRequested, window, [window] {
        // The history page always starts, so it is never sent back.
        openAndStart<WriteOffHistoryPage>(window, WriteOffHistoryKey, [](WriteOffHistoryPage &p) {
            p.start();
            return true;
        }, backToStockPage);
    });
    QObject::connect(list, &ItemListPage::transferRequested, window, [window, stock] {
        const QString code = singleItem(*stock, QStringLiteral("Multiple items selected. Please select the individual item"));
        if (!code.isEmpty())
            openAndStart<StockTransferPage>(window, TransferKey, [&](StockTransferPage &p) { return p.start(code); }, backToStockPage);
    });
    // The transfer history is a report of the launcher table.
    const bool transferReport = UReports::findLauncher(TransferReport) != nullptr;
    // The second action of the transfer button's menu is enabled only when the transfer report's
    // launcher exists.
    list->transferButton()->menu()->actions().value(1)->setEnabled(transferReport);
    QObject::connect(list, &ItemListPage::transferHistoryRequested, window, [window] {
        // Checked again on each request, so the handler does nothing without a launcher.
        if (UReports::findLauncher(TransferReport))
            showingDbErrors([&] { UReports::launch(TransferReport, window->dm().DBConnect, window); });
    });
    QObject::connect(list, &ItemListPage::purchasesHistoryRequested, window, [window, stock] {
        const QString code = singleItem(*stock, QStringLiteral("Multiple items selected. Please select the specific item."));
        if (!code.isEmpty())
            openItemPurchaseHistory(*window, code);
    });
    QObject::connect(list, &ItemListPage::rawMaterialRequested, window, [window](ItemListPage::RawMaterial command) {
        // Any command other than Setup or Produce runs as a re-cost.
        const RecipeCommand c = command == ItemListPage::RawMaterial::Setup     ? RecipeCommand::Setup
                                : command == ItemListPage::RawMaterial::Produce ? RecipeCommand::Produce
                                                                                 : RecipeCommand::ReCost;
        runRecipeCommand(*window, c, true);
    });
    // The item save re-costs the recipes an item is part of.
    Database &db = main.dm().DBConnect;
    // The item's code is ignored. Each save re-costs through a new Recipes on the same database.
    pages.edit()->catalogue().recostRecipes = [&db](const QString &) { Recipes(db).recost(); };
    // The buttons are shown only once their handlers are connected.
    for (QWidget *button : std::initializer_list<QWidget *>{list->writeOffButton(), list->transferButton(), list->purchasesHistoryButton(), list->rawMaterialButton()})
        button->setVisible(true);
}
