// The recipe and production pages in the real main window, offscreen: from the menu and from the item
// list's "R/Material" button, and back where they came from.
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/recipes/RecipePages.h"
#include "tests/stock/StockFixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

// The fixture builds on StockFixture. User rights are set before the main window is created and
// EnButtons runs, and two items are added. FLOUR is flagged with StkRecipe = 1 and LOAF with 0.
// The first test then finds LOAF as the current product and FLOUR as its one offered raw material.
struct RecipePagesTest : StockFixture {
    std::unique_ptr<TfrmMain> window;
    void SetUp() override
    {
        StockFixture::SetUp();
        GlobVars::UserRights.RAdd = GlobVars::UserRights.REdit = true;
        GlobVars::UserRights.MMasterFl = true;
        window = std::make_unique<BackOfficeWindow>(dm);
        window->show();
        window->EnButtons();
        add({QStringLiteral("FLOUR"), QStringLiteral("Flour"), QStringLiteral("Raw"), 8, {100.0}});
        add({QStringLiteral("LOAF"), QStringLiteral("Loaf"), QStringLiteral("Bakery"), 0, {0.0}});
        db().exec(QStringLiteral("UPDATE Stock SET StkRecipe = CASE WHEN StkCode = 'FLOUR' THEN 1 ELSE 0 END"));
    }
    void TearDown() override
    {
        // The window is destroyed first, while everything StockFixture set up, including the dm it
        // was built on, still exists.
        window.reset();
        StockFixture::TearDown();
    }
};

TEST_F(RecipePagesTest, theRecipePageAddsARawMaterialAndSavesTheCostsGoingHome)
{
    window->menuCommand(QStringLiteral("Master File/Inventory/Recipe/Setup"))->trigger();
    auto *page = qobject_cast<RecipePage *>(window->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentProduct(), QStringLiteral("LOAF"));
    ASSERT_EQ(page->rawMaterials()->rowCount(), 1);
    // Adding the only offered raw material moves it: afterwards the recipe has one line and the
    // raw-material list is empty.
    page->addRawMaterial(0);
    ASSERT_EQ(page->lines()->rowCount(), 1);
    EXPECT_EQ(page->rawMaterials()->rowCount(), 0) << "a raw material is in a recipe once";
    // Worked cost: a quantity of 0.5 at FLOUR's cost of 8 gives a line cost of 0.5 × 8 = 4.00,
    // shown with two decimals.
    EXPECT_TRUE(page->lines()->setData(page->lines()->index(0, RecipePage::LineQty), QStringLiteral("0.5")));
    EXPECT_EQ(page->lines()->data(page->lines()->index(0, RecipePage::LineCost)).toString(), QStringLiteral("4.00"));
    page->saveButton()->click();
    // Saving returns to the home page and writes the recipe's total, 4.0, as LOAF's StkCost.
    EXPECT_TRUE(window->onHomePage());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("LOAF")), 4.0);
}

TEST_F(RecipePagesTest, theItemListsRawMaterialButtonOpensProductionAndComesBackToTheList)
{
    // One recipe line already on file: a LOAF takes 0.5 of FLOUR at 8, costing 4.
    db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), QStringLiteral("LOAF")}, {QStringLiteral("RMRawItem"), QStringLiteral("FLOUR")},
                                            {QStringLiteral("RMRawDesc"), QStringLiteral("Flour")}, {QStringLiteral("RMQty"), 0.5},
                                            {QStringLiteral("RMUnitCost"), 8}, {QStringLiteral("RMCost"), 4}});
    window->menuCommand(QStringLiteral("Master File/Inventory/Manage Inventory"))->trigger();
    auto *stock = qobject_cast<ItemPages *>(window->currentPage());
    ASSERT_NE(stock, nullptr);
    ASSERT_TRUE(stock->list()->rawMaterialButton()->isVisible());
    ASSERT_TRUE(stock->list()->rawMaterialButton()->isEnabled());
    stock->list()->rawMaterialButton()->menu()->actions().value(1)->trigger(); // "Produce"
    auto *page = qobject_cast<ProductionPage *>(window->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->model()->rowCount(), 1);
    // Producing 4 loaves raises LOAF from 0 to 4. It takes 4 × 0.5 = 2 FLOUR, leaving 100 − 2 =
    // 98.
    EXPECT_TRUE(page->model()->setData(page->model()->index(0, ProductionPage::ProduceColumn), QStringLiteral("4")));
    page->saveButton()->click();
    // Saving production returns to the page that opened it, the item list, not to the home page.
    EXPECT_EQ(window->currentPage(), stock) << "back to the item list";
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("LOAF")), 4.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 98.0);
}

} // namespace
