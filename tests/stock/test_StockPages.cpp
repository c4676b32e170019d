// The stock operation pages in the real main window, offscreen: opened from their menu commands and the
// Stock page's buttons, filled in as a manager would, and left again.
#include "StockFixture.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/stock/QtyAdjustPage.h"
#include "backoffice/stocklevels/StockLevels.h"
#include "backoffice/stock/StockCountPage.h"
#include "backoffice/stock/StockTransferPage.h"
#include "backoffice/stock/WriteOffPages.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/QRPrev.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Opens the real window with every right granted and two countable items: A1 in Fruit, cost 2,
// levels 10 and 4; B1 in Bakery, cost 1, levels 6 and 1.
struct StockPagesTest : StockFixture {
    std::unique_ptr<TfrmMain> window;
    void SetUp() override
    {
        StockFixture::SetUp();
        // All four record rights and MMasterFl are set before the window is built and EnButtons
        // runs.
        GlobVars::UserRights.RAdd = GlobVars::UserRights.REdit = GlobVars::UserRights.RDel = GlobVars::UserRights.RPrnt = true;
        GlobVars::UserRights.MMasterFl = true;
        window = std::make_unique<BackOfficeWindow>(dm);
        window->show();
        window->EnButtons();
        add({QStringLiteral("A1"), QStringLiteral("Apples"), QStringLiteral("Fruit"), 2, {10.0, 4.0}, true});
        add({QStringLiteral("B1"), QStringLiteral("Bread"), QStringLiteral("Bakery"), 1, {6.0, 1.0}, true});
    }
    void TearDown() override
    {
        // Clears any dialog hook a test installed so it cannot answer dialogs in later tests.
        setDialogAnswerHook(nullptr);
        // Print leaves previews open as top-level widgets; they are deleted before the window and
        // the fixture are torn down.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TQRStandardPreview *>(w))
                delete w;
        window.reset();
        StockFixture::TearDown();
    }
    // The texts of the first page of every open preview.
    static QStringList previewTexts()
    {
        QStringList texts;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<TQRStandardPreview *>(w))
                texts << preview->document().pageTexts(1);
        return texts;
    }
    void run(const char *path)
    {
        // menuCommand finds the action by its slash-separated menu path. A missing path fails the
        // test here instead of dereferencing null.
        QAction *action = window->menuCommand(QLatin1String(path));
        ASSERT_NE(action, nullptr) << path;
        action->trigger();
    }
    ItemPages *stockPage()
    {
        run("Master File/Inventory/Manage Inventory");
        // qobject_cast yields null when the command did not leave an ItemPages current, which
        // callers assert.
        return qobject_cast<ItemPages *>(window->currentPage());
    }
    void select(ItemListPage *list, const QString &code)
    {
        // Selects every row whose code matches; with no match the selection is left unchanged.
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->valueAt(r, QStringLiteral("StkCode")).toString() == code)
                list->list()->selectRow(r);
    }
    static int rowOf(RowsModel *model, const QString &code)
    {
        // Returns the first matching row, or -1 when the code is not listed.
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->valueAt(r, QStringLiteral("StkCode")).toString() == code)
                return r;
        return -1;
    }
};

TEST_F(StockPagesTest, theQuantityAdjustmentOpensFromTheMenuAndAppliesWhatIsTypedInTheGrid)
{
    run("Master File/Inventory/Quantity Adjustment");
    auto *page = qobject_cast<QtyAdjustPage *>(window->currentPage());
    ASSERT_NE(page, nullptr);
    // The Master File top button is disabled while the page is open and enabled again once Save
    // returns home.
    EXPECT_FALSE(window->topButton(QStringLiteral("btnMASterFile"))->isEnabled());
    EditableRowsModel *model = page->model();
    ASSERT_EQ(model->rowCount(), 2);
    // Row 0 is Bread because Bakery sorts before Fruit, so A1's row is looked up by code.
    EXPECT_EQ(model->valueAt(0, QStringLiteral("StkDept")).toString(), QStringLiteral("Bakery")) << "by department";
    const int apples = rowOf(model, QStringLiteral("A1"));
    // The level column shows three decimals and is read-only.
    EXPECT_EQ(model->data(model->index(apples, QtyAdjustPage::LevelColumn)).toString(), QStringLiteral("10.000"));
    EXPECT_FALSE(model->flags(model->index(apples, QtyAdjustPage::LevelColumn)) & Qt::ItemIsEditable);
    // A space is accepted as thousands separator, so '1 000.5' is stored as 1000.5. The sign 'x'
    // is refused and '-' accepted.
    EXPECT_TRUE(model->setData(model->index(apples, QtyAdjustPage::AdjustByColumn), QStringLiteral("1 000.5")));
    EXPECT_FALSE(model->setData(model->index(apples, QtyAdjustPage::SignColumn), QStringLiteral("x")));
    EXPECT_TRUE(model->setData(model->index(apples, QtyAdjustPage::SignColumn), QStringLiteral("-")));
    // A separate StockOperations reads the entry from the database, so setData writes it at once.
    EXPECT_TRUE(shown(StockOperations(db()).adjustmentList(QStringLiteral("Apples")), {"StkCode", "StkBCount", "StkAdj"})
                    .contains(QStringLiteral("A1|1000.5|-")))
        << "stored as typed";

    // Searching 'bre' narrows the grid to Bread, yet Save still applies A1's hidden entry: 10 -
    // 1000.5 = -990.5.
    page->searchBox()->setText(QStringLiteral("bre"));
    EXPECT_EQ(model->rowCount(), 1);
    page->saveButton()->click();
    EXPECT_TRUE(window->onHomePage());
    EXPECT_TRUE(window->topButton(QStringLiteral("btnMASterFile"))->isEnabled());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("A1")), -990.5) << "applied whatever the search shows";
}

TEST_F(StockPagesTest, theStockCountOpensFromTheMenuOnTheBackStoreAndCountsTheChosenPoint)
{
    // Blanking SPoint3 leaves point 3 unnamed, so its button is disabled and hidden.
    db().exec(QStringLiteral("UPDATE System SET SPoint3 = ''"));
    run("Master File/Inventory/Stock Count/Capture New");
    auto *page = qobject_cast<StockCountPage *>(window->currentPage());
    ASSERT_NE(page, nullptr);
    // The back store, point 0, is chosen at open, and the count column takes its name, Store.
    EXPECT_TRUE(page->pointButton(0)->isChecked());
    EXPECT_EQ(page->pointButton(1)->text(), QStringLiteral("Bar"));
    EXPECT_FALSE(page->pointButton(3)->isEnabled()) << "an unnamed point cannot be counted";
    EXPECT_FALSE(page->pointButton(3)->isVisibleTo(page)) << "nor is it offered";
    EXPECT_EQ(page->model()->headerData(StockCountPage::CountColumn, Qt::Horizontal).toString(), QStringLiteral("Store"));
    EXPECT_EQ(page->capturedBy()->text(), QStringLiteral("Manager"));
    EXPECT_FALSE(page->departmentList()->isEnabled());

    // The department list stays disabled until Select Department is clicked.
    page->selectDepartment()->click();
    EXPECT_TRUE(page->departmentList()->isEnabled());
    // Choosing point 1 retitles the count column Bar, and the count entered afterwards goes to
    // StkLevel.
    page->pointButton(1)->click();
    EXPECT_EQ(page->model()->headerData(StockCountPage::CountColumn, Qt::Horizontal).toString(), QStringLiteral("Bar"));
    const int apples = rowOf(page->model(), QStringLiteral("A1"));
    ASSERT_GE(apples, 0);
    EXPECT_TRUE(page->model()->setData(page->model()->index(apples, StockCountPage::CountColumn), QStringLiteral("3.5")));
    // A Save without a count name is refused and the page stays open with its entry kept, so
    // saving again after naming applies 3.5.
    page->saveButton()->click();
    EXPECT_EQ(texts().last(), QStringLiteral("Please enter the name of the Stock Count"));
    EXPECT_EQ(window->currentPage(), page);
    page->countName()->setText(QStringLiteral("Bar count"));
    page->countedBy()->setText(QStringLiteral("Sipho"));
    page->saveButton()->click();
    EXPECT_TRUE(window->onHomePage());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkLevel"), QStringLiteral("A1")), 3.5);
    // The count name is stored in StMDept and the point's name in StMPoint.
    EXPECT_EQ(rows(QStringLiteral("SELECT StMDept, StMPoint FROM StkTakeHead")), QStringList{QStringLiteral("Bar count|Bar")});
}

TEST_F(StockPagesTest, theStockPagesWriteOffButtonWritesOffTheSelectedItemAndComesBack)
{
    ItemPages *stock = stockPage();
    ASSERT_NE(stock, nullptr);
    ItemListPage *list = stock->list();
    ASSERT_TRUE(list->writeOffButton()->isVisible());
    // With every row selected the write-off is refused and the Stock page stays current.
    list->list()->selectAll();
    list->writeOffButton()->click();
    EXPECT_EQ(texts().last(), QStringLiteral("Multiple items selected. Please select the specific item."));
    EXPECT_EQ(window->currentPage(), stock);

    list->list()->clearSelection();
    select(list, QStringLiteral("A1"));
    list->writeOffButton()->click();
    auto *page = qobject_cast<WriteOffPage *>(window->currentPage());
    ASSERT_NE(page, nullptr);
    // The write-off lists all six points even though SPoint5 has no name; the transfer lists only
    // named ones.
    EXPECT_EQ(page->stockPoints()->count(), 6) << "every point, SPoint5 without a name too";
    // At the back store two decimals are shown: 10.00 on hand × 2.00 cost = 20.00. After choosing
    // point 1 the figures switch to three decimals, 4.000 and 8.000.
    EXPECT_EQ(page->unitCost()->text(), QStringLiteral("2.00"));
    EXPECT_EQ(page->qtyOnHand()->text(), QStringLiteral("10.00"));
    EXPECT_EQ(page->totalValue()->text(), QStringLiteral("20.00"));
    EXPECT_EQ(page->quantity()->text(), QStringLiteral("0"));
    page->stockPoints()->setCurrentIndex(1);
    // QComboBox emits activated only on a user's pick, not on setCurrentIndex, so the test emits
    // it to update the figures.
    emit page->stockPoints()->activated(1);
    EXPECT_EQ(page->qtyOnHand()->text(), QStringLiteral("4.000"));
    EXPECT_EQ(page->totalValue()->text(), QStringLiteral("8.000"));
    page->reason()->setText(QStringLiteral("Bruised"));
    page->quantity()->setText(QStringLiteral("1.5"));
    // Writing off 1.5 at point 1 leaves StkLevel at 4 - 1.5 = 2.5 and returns to the Stock page.
    page->saveButton()->click();
    EXPECT_EQ(window->currentPage(), stock);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkLevel"), QStringLiteral("A1")), 2.5);
    EXPECT_EQ(rows(QStringLiteral("SELECT WO_Plu, WO_Reason, WO_Qty FROM WriteOff")), QStringList{QStringLiteral("A1|Bruised|1.5")});

    list->writeOffButton()->menu()->actions().value(1)->trigger(); // "View History"
    auto *history = qobject_cast<WriteOffHistoryPage *>(window->currentPage());
    ASSERT_NE(history, nullptr);
    // The history starts at today's date, and the search 'Bru' reappears in the printed heading
    // after 'Filter:'.
    EXPECT_EQ(history->fromDate()->date(), QDate::currentDate());
    EXPECT_EQ(history->model()->rowCount(), 1) << "today's write-off";
    history->searchBox()->setText(QStringLiteral("Bru"));
    history->printButton()->click();
    // Both dates are printed as dd/MM/yyyy, followed by six spaces and the filter text.
    const QString heading = QStringLiteral("Inventory Write-Off as at ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" to ") +
                            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("      Filter: Bru");
    const QStringList printed = previewTexts();
    EXPECT_TRUE(printed.contains(heading)) << printed.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Bruised")));
}

TEST_F(StockPagesTest, theCountsViewHistoryShowsTheStoredCountsDialog)
{
    QStringList shown;
    // The hook records each dialog's class name and rejects it, so no dialog waits for a user.
    setDialogAnswerHook([&](QDialog &d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    run("Master File/Inventory/Stock Count/View History");
    EXPECT_EQ(shown, QStringList{QStringLiteral("TfrmPrintStkTake")});
}

TEST_F(StockPagesTest, theStockPagesTransferButtonOffersTheNamedPointsAndMovesTheStock)
{
    ItemPages *stock = stockPage();
    ASSERT_NE(stock, nullptr);
    select(stock->list(), QStringLiteral("B1"));
    stock->list()->transferButton()->click();
    auto *page = qobject_cast<StockTransferPage *>(window->currentPage());
    ASSERT_NE(page, nullptr);
    // Five of the six points are named but SPoint5 is not, so the source list has five entries.
    ASSERT_EQ(page->sourceList()->count(), 5) << "SPoint5 has no name";
    EXPECT_EQ(page->quantity()->text(), QStringLiteral("0.000"));
    // The source is the back store, B1's 6 shown to three decimals; destination entry 1 is
    // StkLevel at 1.000.
    EXPECT_EQ(page->sourceLevel()->text(), QStringLiteral("6.000"));
    page->destinationList()->setCurrentIndex(1);
    emit page->destinationList()->activated(1);
    EXPECT_EQ(page->destinationLevel()->text(), QStringLiteral("1.000"));
    page->quantity()->setText(QStringLiteral("2"));
    // Moving 2 leaves the back store at 4 and StkLevel at 1 + 2 = 3.
    page->saveButton()->click();
    EXPECT_EQ(window->currentPage(), stock);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("B1")), 4.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkLevel"), QStringLiteral("B1")), 3.0);
}

} // namespace

TEST_F(StockPagesTest, aShopWhoseStockPointsHaveNoNamesIsToldToNameThemAndNoCountIsReset)
{
    // With every name blank or a lone space, no point can be counted.
    db().exec(QStringLiteral("UPDATE System SET BackPoint = '', SPoint1 = ' ', SPoint2 = '', SPoint3 = '', SPoint4 = '', SPoint5 = ''"));
    // StkTake1 is set to 7 first to show that the refused Capture New clears no count.
    db().exec(QStringLiteral("UPDATE Stock SET StkTake1 = 7 WHERE StkCode = 'A1'"));
    const QString told = StockPoints::NoNamedPointText;
    run("Master File/Inventory/Stock Count/Capture New");
    EXPECT_TRUE(window->onHomePage());
    // The notice is StockPoints::NoNamedPointText, and the window stays on the home page.
    EXPECT_EQ(texts().last(), told);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("StkTake1"), QStringLiteral("A1")).toDouble(), 7.0) << "a count under way elsewhere is left alone";

    ItemPages *stock = stockPage();
    ASSERT_NE(stock, nullptr);
    // Each of the Stock list's columns 5 to 10 is hidden when no point has a name.
    for (int column = 5; column <= 10; ++column)
        EXPECT_TRUE(stock->list()->list()->isColumnHidden(column)) << column;
}

// A new shop has named none of its points; the write-off offers all six all the same, in index order,
// and writes off at the one chosen with the keyboard.
TEST_F(StockPagesTest, aNewShopWritesOffAtAStockPointItHasNotNamed)
{
    // The names are NULL here rather than blank, for the back store and every point.
    db().exec(QStringLiteral("UPDATE System SET BackPoint = NULL, SPoint1 = NULL, SPoint2 = NULL, SPoint3 = NULL, SPoint4 = NULL, SPoint5 = NULL"));
    // Point 3 gets 7.25 and point 5 gets 3, so the write-off's point can be told apart from the
    // others.
    db().exec(QStringLiteral("UPDATE Stock SET StkS3Level = 7.25, StkS5Level = 3 WHERE StkCode = 'A1'"));
    ItemPages *stock = stockPage();
    ASSERT_NE(stock, nullptr);
    notices.clear();
    select(stock->list(), QStringLiteral("A1"));
    stock->list()->writeOffButton()->click();
    auto *page = qobject_cast<WriteOffPage *>(window->currentPage());
    ASSERT_NE(page, nullptr) << texts().join(QLatin1Char('/')).toStdString();
    // No notice is shown even though no point has a name.
    EXPECT_TRUE(texts().isEmpty());
    QComboBox *points = page->stockPoints();
    ASSERT_EQ(points->count(), 6);
    for (int i = 0; i < points->count(); ++i) {
        // Each entry has empty text and carries its own index as data.
        EXPECT_EQ(points->itemText(i), QString()) << i;
        EXPECT_EQ(points->itemData(i).toInt(), i) << "each entry is its own point";
    }
    EXPECT_EQ(points->currentIndex(), 0);
    EXPECT_EQ(page->qtyOnHand()->text(), QStringLiteral("10.00"));

    // As a keyboard does: the reason first (it has the focus), then the point and the quantity.
    window->activateWindow();
    // The window is made active so focus can be checked and keys delivered; the reason box has the
    // focus at open.
    QApplication::setActiveWindow(window.get());
    ASSERT_EQ(QApplication::focusWidget(), page->reason());
    QTest::keyClicks(page->reason(), QStringLiteral("Dropped crate"));
    points->setFocus();
    // Three Down presses move from point 0 to point 3: on hand becomes 7.250 and the value 7.25 ×
    // 2 = 14.500.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(points, Qt::Key_Down);
    ASSERT_EQ(points->currentIndex(), 3);
    EXPECT_EQ(page->qtyOnHand()->text(), QStringLiteral("7.250"));
    EXPECT_EQ(page->totalValue()->text(), QStringLiteral("14.500"));
    page->quantity()->setFocus();
    // Ctrl+A selects the 0 already shown, so the typed 7.25 replaces it rather than joining it.
    QTest::keyClick(page->quantity(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->quantity(), QStringLiteral("7.25"));
    page->saveButton()->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Record this Inventory Write-Off?"), QStringLiteral("Inventory write-off recorded")}));
    EXPECT_EQ(window->currentPage(), stock);
    // Only StkS3Level moves, 7.25 - 7.25 = 0, and the row stores cost 2 and value 14.5.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkS3Level"), QStringLiteral("A1")), 0.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkS5Level"), QStringLiteral("A1")), 3.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("A1")), 10.0);
    EXPECT_EQ(rows(QStringLiteral("SELECT WO_Plu, WO_Reason, WO_Qty, WO_UCost, WO_TotVal FROM WriteOff")),
              QStringList{QStringLiteral("A1|Dropped crate|7.25|2|14.5")});

    // The same shop's transfer still offers no unnamed point.
    select(stock->list(), QStringLiteral("A1"));
    stock->list()->transferButton()->click();
    auto *transfer = qobject_cast<StockTransferPage *>(window->currentPage());
    ASSERT_NE(transfer, nullptr);
    // The transfer lists named points only, and none are named here, so its source list is empty.
    EXPECT_EQ(transfer->sourceList()->count(), 0);
}
