// The number cells of the stock, production, recipe and GRV grids in the real main window, offscreen:
// typed into each cell's own editor as a user types, and read back from the database.
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/purchases/GrvPages.h"
#include "backoffice/recipes/RecipePages.h"
#include "backoffice/stock/QtyAdjustPage.h"
#include "backoffice/stock/StockCountPage.h"
#include "tests/purchases/PurchaseFixture.h"
#include "tests/support/MenuCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Each test opens pages from the real window's menu over a database holding a supplier, the
// buyable FLOUR and a LOAF item whose recipe line uses FLOUR.
struct GridNumbersTest : PurchaseFixture {
    std::unique_ptr<TfrmMain> window;
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        GlobVars::UserRights.RAdd = GlobVars::UserRights.REdit = GlobVars::UserRights.RDel = true;
        GlobVars::UserRights.MMasterFl = true;
        window = std::make_unique<BackOfficeWindow>(dm);
        window->show();
        window->EnButtons();
        supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
        buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 12, 100);
        add({QStringLiteral("LOAF"), QStringLiteral("Loaf"), QStringLiteral("Bakery"), 0, {0.0}, true});
        // Only FLOUR gets StkRecipe 1; every other item, LOAF among them, gets 0.
        db().exec(QStringLiteral("UPDATE Stock SET StkRecipe = CASE WHEN StkCode = 'FLOUR' THEN 1 ELSE 0 END"));
        // This is the single recipe line that qtyReq edits at row 0 and reads back through
        // RMRawItem = 'FLOUR'.
        recipeLine(QStringLiteral("LOAF"), QStringLiteral("FLOUR"), 0.5, 8);
    }
    void TearDown() override
    {
        // The window, built on dm, is destroyed before the base fixture tears down.
        window.reset();
        PurchaseFixture::TearDown();
    }
    template <typename Page> Page *run(const char *path) { return openFromMenu<Page>(*window, path); }
    // Opens the cell's editor, types the text over what it shows and presses Enter, as a user does.
    static void typeIntoCell(QTableView *view, int row, int column, const QString &text)
    {
        const QModelIndex index = view->model()->index(row, column);
        view->setCurrentIndex(index);
        // edit opens the delegate's editor on the cell, and indexWidget returns that editor while
        // it is open.
        view->edit(index);
        QWidget *editor = view->indexWidget(index);
        ASSERT_NE(editor, nullptr) << "no editor at " << row << "," << column;
        // Ctrl+A selects what the editor shows, so the typed text replaces it rather than being
        // added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits and closes its editor queued
    }
    static int rowOfCode(const QAbstractItemModel *model, const QString &code)
    {
        // A model that is not a RowsModel casts to null, so the loop does not run and the result
        // is -1.
        const auto *rows = qobject_cast<const RowsModel *>(model);
        for (int r = 0; rows && r < rows->rowCount(); ++r)
            if (rows->valueAt(r, QStringLiteral("StkCode")).toString() == code)
                return r;
        // The result is also -1 when no row has the code; the first test asserts that the row is
        // not negative.
        return -1;
    }

    // A grid opened on its page, the cell typed into, and where what was typed is stored.
    struct Cell {
        QTableView *view = nullptr;
        int row = -1, column = -1;
        QString storedSql; // one value
        QVariantList values{}; // storedSql's bound values; none when the braces leave them out
    };
    // The station's entry of that kind for the item, where the stock pages keep what is typed.
    static QString workOf(const char *kind, const char *code)
    {
        // The item is matched by StkCode through WkRow = Stock.ID; for ("Adjust", "FLOUR") this
        // reads the WkQty of FLOUR's Adjust entry.
        return QStringLiteral("SELECT W.WkQty FROM StationWork W JOIN Stock S ON S.ID = W.WkRow WHERE W.WkKind = '%1' AND S.StkCode = '%2'")
            .arg(QLatin1String(kind), QLatin1String(code));
    }
    Cell adjustBy()
    {
        auto *page = run<QtyAdjustPage>("Master File/Inventory/Quantity Adjustment");
        return {page->grid(), rowOfCode(page->model(), QStringLiteral("FLOUR")), QtyAdjustPage::AdjustByColumn,
                workOf("Adjust", "FLOUR")};
    }
    Cell count()
    {
        // Every item is flagged for counting before the count page opens.
        db().exec(QStringLiteral("UPDATE Stock SET StkSCount = 1"));
        auto *page = run<StockCountPage>("Master File/Inventory/Stock Count/Capture New");
        return {page->grid(), rowOfCode(page->model(), QStringLiteral("FLOUR")), StockCountPage::CountColumn,
                workOf("Count", "FLOUR")};
    }
    Cell toProduce()
    {
        auto *stock = run<ItemPages>("Master File/Inventory/Manage Inventory");
        stock->list()->rawMaterialButton()->menu()->actions().value(1)->trigger(); // "Produce"
        // Triggering the action switched the window's current page, which is read back here as the
        // production page.
        auto *page = qobject_cast<ProductionPage *>(window->currentPage());
        return {page->grid(), rowOfCode(page->model(), QStringLiteral("LOAF")), ProductionPage::ProduceColumn,
                workOf("Produce", "LOAF")};
    }
    Cell qtyReq()
    {
        auto *page = run<RecipePage>("Master File/Inventory/Recipe/Setup");
        // Row 0 is the FLOUR line, the only recipe line made in SetUp.
        return {page->lineGrid(), 0, RecipePage::LineQty, QStringLiteral("SELECT RMQty FROM RMComps WHERE RMRawItem = 'FLOUR'")};
    }
    Cell packsBought()
    {
        auto *list = run<GrvListPage>("General/GRV Capture");
        list->addButton()->click();
        auto *capture = qobject_cast<GrvCapturePage *>(window->currentPage());
        // An invoice number is entered and accepted before any line is added; INV-7 is also the
        // number storedSql looks up.
        capture->numberField()->setText(QStringLiteral("INV-7"));
        EXPECT_TRUE(capture->edtInvoiceExit());
        // The line is entered (Enter in "Pack Cost"); its packs are stored at once from then on.
        GrvLinesModel *lines = capture->model();
        EXPECT_TRUE(lines->setData(lines->index(0, GrvLinesModel::DescColumn), QStringLiteral("Flour")));
        typeIntoCell(capture->grid(), 0, GrvLinesModel::PackCostColumn, QStringLiteral("10"));
        // The row to type into is the last one with a non-zero id, meaning a line already stored;
        // it stays -1 if there is none, which the first test's row check catches.
        int stored = -1;
        for (int r = 0; r < lines->rowCount(); ++r)
            if (lines->lines()[r].id != 0)
                stored = r;
        return {capture->grid(), stored, GrvLinesModel::PacksColumn, QStringLiteral("SELECT PurDetQty FROM PurDets WHERE PurDetInvNo = 'INV-7'")};
    }
    using Opener = Cell (GridNumbersTest::*)();
    // Runs storedSql with no bound values and returns its single value, which is null when no row
    // exists.
    QVariant stored(const Cell &cell) { return db().scalar(cell.storedSql); }
};

struct GridCase {
    const char *name;
    // A member-function pointer, called on the running fixture as (this->*open)().
    GridNumbersTest::Opener open;
};
// There are five cells, and each is opened by its own method.
const GridCase QuantityCells[] = {
    {"Adjust by", &GridNumbersTest::adjustBy},  {"count", &GridNumbersTest::count},
    {"# to Produce", &GridNumbersTest::toProduce}, {"Qty Req", &GridNumbersTest::qtyReq},
    {"Packs Bought", &GridNumbersTest::packsBought},
};

TEST_F(GridNumbersTest, threeDecimalsTypedInAQuantityCellAreThreeDecimalsStored)
{
    // All five cases run in one test on one window and database, so each case starts from what the
    // earlier ones left; EnButtons is called again before each opening.
    for (const GridCase &c : QuantityCells) {
        SCOPED_TRACE(c.name);
        window->EnButtons();
        const Cell cell = (this->*c.open)();
        ASSERT_NE(cell.view, nullptr);
        ASSERT_GE(cell.row, 0);
        typeIntoCell(cell.view, cell.row, cell.column, QStringLiteral("7.125"));
        // 7.125 has three decimals, the most a quantity cell takes, and it must be stored exactly.
        EXPECT_DOUBLE_EQ(stored(cell).toDouble(), 7.125);
        EXPECT_EQ(cell.view->model()->data(cell.view->model()->index(cell.row, cell.column), Qt::EditRole).toString(), QStringLiteral("7.125"))
            << "the editor starts from what is stored";
        // The same cell is typed into again: "1,755" is read with the comma as the decimal point,
        // giving 1.755, not 1755.
        typeIntoCell(cell.view, cell.row, cell.column, QStringLiteral("1,755"));
        EXPECT_DOUBLE_EQ(stored(cell).toDouble(), 1.755) << "a decimal comma is the point";
    }
}

TEST_F(GridNumbersTest, aQuantityCellRefusesWhatItsFieldDoesNotHoldNamingItAndStoresNothing)
{
    // The list holds an exponent, no number at all, a large negative, more digits than a column
    // holds, four decimals, and trailing letters.
    const char *hostile[] = {"1e308", "inf", "nan", "-1e20", "99999999999999999999", "7.1255", "12abc"};
    for (const GridCase &c : QuantityCells) {
        SCOPED_TRACE(c.name);
        window->EnButtons();
        const Cell cell = (this->*c.open)();
        ASSERT_NE(cell.view, nullptr);
        // Storing 2 first means each refusal shows as the stored value staying 2.
        typeIntoCell(cell.view, cell.row, cell.column, QStringLiteral("2"));
        const QString caption = cell.view->model()->headerData(cell.column, Qt::Horizontal).toString();
        for (const char *text : hostile) {
            typeIntoCell(cell.view, cell.row, cell.column, QLatin1String(text));
            EXPECT_DOUBLE_EQ(stored(cell).toDouble(), 2.0) << text;
            // The last message must name the column's header caption in double quotes, for example
            // "Adjust by" in the first case.
            EXPECT_TRUE(texts().last().contains(QStringLiteral("\"") + caption + QStringLiteral("\""))) << text << ": " << texts().last().toStdString();
        }
    }
}

TEST_F(GridNumbersTest, aNegativeAdjustmentIsRefusedForTheSignIsThePlusMinusColumns)
{
    const Cell cell = adjustBy();
    typeIntoCell(cell.view, cell.row, cell.column, QStringLiteral("-3"));
    // The 0.0 check holds whether FLOUR's Adjust entry is stored as zero or is absent, since a
    // null value converts to 0.
    EXPECT_DOUBLE_EQ(stored(cell).toDouble(), 0.0);
    // The range uses non-breaking spaces as thousands separators, and the message names the column
    // in quotes.
    EXPECT_EQ(texts().last(), QStringLiteral("Please enter a number from 0 to 9\u00a0999\u00a0999.999, with at most 3 decimals, in \"Adjust by\""));
}

} // namespace
