// Recipes, re-costing and production through the class their pages call, on both engines.
#include "backoffice/catalogue/ItemCatalogue.h"
#include "backoffice/recipes/Recipes.h"
#include "backoffice/stock/StockOperations.h"
#include "tests/stock/StockFixture.h"
#include "tests/support/OtherStation.h"

namespace {

// Helpers that set up items and recipes. Each recipes() call builds a new Recipes over the
// fixture's database and clock. A test that needs one object across several steps keeps it in a
// local r.
struct RecipesTest : StockFixture {
    Recipes recipes() { return Recipes(db(), clock()); }
    // Adds an item in the Raw department with the given cost and opening level, then flags it as a
    // raw material with StkRecipe = 1.
    void raw(const QString &code, const QString &desc, double cost, double level = 0)
    {
        add({code, desc, QStringLiteral("Raw"), cost, {level}});
        db().exec(QStringLiteral("UPDATE Stock SET StkRecipe = 1 WHERE StkCode = ?"), {code});
    }
    // Adds a zero-cost Bakery item, sets StkRecipe to NULL and sets StkRMode = 1. The NULL lets
    // the listing test see openSetup back-fill the flag, and the 1 lets saveCosts be seen clearing
    // StkRMode.
    void product(const QString &code, const QString &desc, double level = 0)
    {
        add({code, desc, QStringLiteral("Bakery"), 0, {level}});
        db().exec(QStringLiteral("UPDATE Stock SET StkRecipe = NULL, StkRMode = 1 WHERE StkCode = ?"), {code});
    }
    // Runs a statement returned by a Recipes list method with its bound values and collects
    // StkCode from each row, in the order the statement returns them.
    QStringList codes(const SqlStatement &s)
    {
        QStringList out;
        for (QSqlQuery q = db().exec(s.sql, s.values); q.next();)
            out << q.value(QStringLiteral("StkCode")).toString();
        return out;
    }
    // A loaf of 0.25 flour at 8.00 and 2 eggs at 1.50.
    void loaf()
    {
        raw(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 8, 100);
        raw(QStringLiteral("EGGS"), QStringLiteral("Eggs"), 1.5, 50);
        product(QStringLiteral("LOAF"), QStringLiteral("Loaf"), 3);
        // Builds LOAF's two lines on one Recipes object. The line costs become FLOUR 0.25 × 8 = 2
        // and EGGS 2 × 1.5 = 3.
        Recipes r = recipes();
        ASSERT_TRUE(r.openSetup());
        ASSERT_TRUE(r.addLine(QStringLiteral("LOAF"), QStringLiteral("FLOUR")));
        ASSERT_TRUE(r.addLine(QStringLiteral("LOAF"), QStringLiteral("EGGS")));
        r.setLineQty(QStringLiteral("LOAF"), QStringLiteral("FLOUR"), 0.25);
        r.setLineQty(QStringLiteral("LOAF"), QStringLiteral("EGGS"), 2);
    }
};

TEST_F(RecipesTest, aRecipesLinesCostTheirQuantityAndSaveMakesTheProductsCostItsRecipe)
{
    loaf();
    // Ordered by RMRawItem, so EGGS comes before FLOUR. Each RMCost is RMQty × RMUnitCost.
    EXPECT_EQ(rows(QStringLiteral("SELECT RMRawItem, RMRawDesc, RMQty, RMUnitCost, RMCost FROM RMComps ORDER BY RMRawItem")),
              (QStringList{QStringLiteral("EGGS|Eggs|2|1.5|3"), QStringLiteral("FLOUR|Flour|0.25|8|2")}));
    notices.clear();
    // saveCosts asks two questions in turn, both answered through the fixture's answer. It then
    // sets LOAF's cost to its recipe total, 2 + 3 = 5.
    ASSERT_TRUE(recipes().saveCosts());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Apply these changes?"),
                                    QStringLiteral("Note that Inventory items with Recipes/Bill of Materials will be set \"Uncontrolled\"\r\rUpdate cost prices of inventory items?")}));
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("LOAF")), 5.0);
    // Only the product loses StkRMode. A raw material such as FLOUR keeps it.
    EXPECT_FALSE(sqlFlag(value(QStringLiteral("StkRMode"), QStringLiteral("LOAF"))));
    EXPECT_TRUE(sqlFlag(value(QStringLiteral("StkRMode"), QStringLiteral("FLOUR")))) << "raw materials keep their levels";

    // LOAF is reset to cost 1 and StkRMode 1, and the questions are answered No. saveCosts then
    // returns false and leaves the cost at 1.
    db().exec(QStringLiteral("UPDATE Stock SET StkCost = 1, StkRMode = 1 WHERE StkCode = 'LOAF'"));
    answer = false;
    EXPECT_FALSE(recipes().saveCosts());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("LOAF")), 1.0);
}

TEST_F(RecipesTest, theListsOfferProductsAndTheRawMaterialsNotYetInTheRecipe)
{
    // With no items on file, openSetup fails and shows this notice.
    EXPECT_FALSE(recipes().openSetup());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No non-recipe Inventory items on file")});
    loaf();
    raw(QStringLiteral("SALT"), QStringLiteral("Sea Salt"), 1);
    product(QStringLiteral("BUN"), QStringLiteral("Bun"));
    Recipes r = recipes();
    // loaf() called openSetup, which already back-filled LOAF's NULL flag. Only BUN's NULL, set
    // afterwards, is left for this openSetup to fill.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkRecipe IS NULL")), 1);
    ASSERT_TRUE(r.openSetup());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkRecipe IS NULL")), 0) << "a null flag is back-filled";
    // Only products are listed, not raw materials. The filter "loa" matches LOAF without regard to
    // case.
    EXPECT_EQ(codes(r.products()), (QStringList{QStringLiteral("BUN"), QStringLiteral("LOAF")}));
    EXPECT_EQ(codes(r.products(QStringLiteral("loa"))), QStringList{QStringLiteral("LOAF")});
    // FLOUR and EGGS are already in LOAF's recipe, so SALT is the only raw material still offered.
    EXPECT_EQ(codes(r.rawMaterials(QStringLiteral("LOAF"), QString())), QStringList{QStringLiteral("SALT")});
    // BUN has no lines yet, so all three raw materials (FLOUR, EGGS, SALT) come back despite the
    // filter.
    EXPECT_EQ(codes(r.rawMaterials(QStringLiteral("BUN"), QStringLiteral("fl"))).size(), 3) << "two characters filter nothing";
    EXPECT_EQ(codes(r.rawMaterials(QStringLiteral("BUN"), QStringLiteral("SALT"))), QStringList{QStringLiteral("SALT")});

    notices.clear();
    // A raw material already in the recipe and the product itself are both refused with the same
    // notice. The recipe keeps its two lines.
    EXPECT_FALSE(r.addLine(QStringLiteral("LOAF"), QStringLiteral("FLOUR")));
    EXPECT_FALSE(r.addLine(QStringLiteral("LOAF"), QStringLiteral("LOAF")));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Item is already on the group"), QStringLiteral("Item is already on the group")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RMComps WHERE RMStock = 'LOAF'")), 2);

    answer = false;
    // deleteLine asks first. No returns false and keeps the line; Yes removes it, leaving only
    // FLOUR.
    EXPECT_FALSE(r.deleteLine(QStringLiteral("LOAF"), QStringLiteral("EGGS")));
    answer = true;
    EXPECT_TRUE(r.deleteLine(QStringLiteral("LOAF"), QStringLiteral("EGGS")));
    EXPECT_EQ(rows(QStringLiteral("SELECT RMRawItem FROM RMComps")), QStringList{QStringLiteral("FLOUR")});
}

// The recipe lines start with stale unit costs: DOUGH's FLOUR line at 1 and PIZZA's DOUGH line at
// 0.
TEST_F(RecipesTest, reCostingCarriesNewCostsOneLevelARun)
{
    // Dough (a product, also a raw material of the pizza) of 3 flour; a pizza of 2 dough.
    raw(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 2);
    raw(QStringLiteral("DOUGH"), QStringLiteral("Dough"), 0);
    product(QStringLiteral("PIZZA"), QStringLiteral("Pizza"));
    db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), QStringLiteral("DOUGH")}, {QStringLiteral("RMRawItem"), QStringLiteral("FLOUR")},
                                            {QStringLiteral("RMQty"), 3}, {QStringLiteral("RMUnitCost"), 1}, {QStringLiteral("RMCost"), 3}});
    db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), QStringLiteral("PIZZA")}, {QStringLiteral("RMRawItem"), QStringLiteral("DOUGH")},
                                            {QStringLiteral("RMQty"), 2}, {QStringLiteral("RMUnitCost"), 0}, {QStringLiteral("RMCost"), 0}});
    // All three items are made controlled, and the test later checks that re-costing leaves every
    // one of them at 1.
    db().exec(QStringLiteral("UPDATE Stock SET StkRMode = 1"));
    Recipes r = recipes();
    notices.clear();
    // First run: DOUGH becomes 3 × FLOUR's 2 = 6. PIZZA is costed from DOUGH's cost as it stood
    // before this run, 0, so 2 × 0 = 0.
    ASSERT_TRUE(r.ReCOst1Click());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Re-cost recipe costings?\r\rCurrent cost prices will be used"), QStringLiteral("Recipe costings updated")}));
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("DOUGH")), 6.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("PIZZA")), 0.0) << "with the dough's cost before this run";
    // Second run: PIZZA now sees DOUGH's 6, giving 2 × 6 = 12. The recipe lines hold the new unit
    // costs, 2 and 6, with line costs 6 and 12.
    ASSERT_TRUE(r.ReCOst1Click());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("PIZZA")), 12.0);
    EXPECT_EQ(rows(QStringLiteral("SELECT RMStock, RMUnitCost, RMCost FROM RMComps ORDER BY RMStock")),
              (QStringList{QStringLiteral("DOUGH|2|6"), QStringLiteral("PIZZA|6|12")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkRMode = 1")), 3) << "the controlled flag is left alone";

    // FLOUR rises to 4, but the question is answered No. The run returns false and DOUGH keeps its
    // cost of 6.
    answer = false;
    db().exec(QStringLiteral("UPDATE Stock SET StkCost = 4 WHERE StkCode = 'FLOUR'"));
    EXPECT_FALSE(r.ReCOst1Click());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("DOUGH")), 6.0);
}

TEST_F(RecipesTest, theItemSaveReCostsTheRecipesOfARawMaterial)
{
    loaf();
    db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Raw")}});
    db().exec(QStringLiteral("UPDATE Stock SET StkUOM = 1 WHERE StkCode = 'FLOUR'"));
    ItemCatalogue catalogue(db(), CatalogueSettings());
    // The catalogue is given a hook that runs Recipes::recost, so saving a raw material re-costs
    // the recipes that use it.
    catalogue.recostRecipes = [this](const QString &) { recipes().recost(); };
    std::optional<ItemRecord> flour = catalogue.load(id(QStringLiteral("FLOUR")));
    ASSERT_TRUE(flour);
    flour->retail = false;
    // After the save FLOUR is costed at 12. Its line in LOAF becomes 0.25 × 12 = 3, and LOAF's
    // cost becomes 3 + 3 for the eggs = 6. On failure the notices are printed, joined by "/".
    ASSERT_TRUE(catalogue.save(*flour, ItemCatalogue::Mode::Edit, QStringLiteral("12")).saved) << texts().join(QLatin1Char('/')).toStdString();
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT RMCost FROM RMComps WHERE RMRawItem = 'FLOUR'")).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("LOAF")), 6.0);
}

TEST_F(RecipesTest, producingAddsTheProductsTakesItsRawMaterialsAndLogsTheirUsage)
{
    loaf();
    // A second product, ROLL, is given a recipe of 0.1 FLOUR at 8, so there are two products on
    // the production list.
    product(QStringLiteral("ROLL"), QStringLiteral("Roll"), 1);
    db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), QStringLiteral("ROLL")}, {QStringLiteral("RMRawItem"), QStringLiteral("FLOUR")},
                                            {QStringLiteral("RMRawDesc"), QStringLiteral("Flour")}, {QStringLiteral("RMQty"), 0.1},
                                            {QStringLiteral("RMUnitCost"), 8}, {QStringLiteral("RMCost"), 0.8}});
    Recipes r = recipes();
    r.setToProduce(id(QStringLiteral("LOAF")), 4); // left from an earlier production
    r.setToProduce(id(QStringLiteral("ROLL")), 4);
    // Both entries of 4 were set before openProduction, and it resets every entry to 0.
    ASSERT_TRUE(r.openProduction());
    EXPECT_EQ(shown(r.productionList(), {"StkCode", "StkTake1"}), (QStringList{QStringLiteral("LOAF|0"), QStringLiteral("ROLL|0")}))
        << "every entry is cleared";
    r.setToProduce(id(QStringLiteral("LOAF")), 10);
    notices.clear();
    // Producing 10 loaves: LOAF goes 3 + 10 = 13, FLOUR 100 − 10 × 0.25 = 97.5, and EGGS 50 − 10 ×
    // 2 = 30. The result LeaveProduced means the page closes after producing.
    ASSERT_EQ(r.btnRMProdClick(), Recipes::Produced::LeaveProduced);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Apply these changes?"),
                                    QStringLiteral("*** WARNING ***\rInventory levels and Raw Material usage levels will be updated. Continue?")}));
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("LOAF")), 13.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 97.5);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("EGGS")), 30.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("ROLL")), 1.0) << "an entry of 0 is skipped";
    // The usage's cost is the quantity used at the raw material's unit cost.
    EXPECT_EQ(rows(QStringLiteral("SELECT RMUStkCode, RMUProduct, RMUProdDesc, RMUDesc, RMUQty, RMUCost, RMUProdQty FROM RMUProd ORDER BY RMUProduct")),
              (QStringList{QStringLiteral("LOAF|EGGS|Loaf|Eggs|20|30|10"), QStringLiteral("LOAF|FLOUR|Loaf|Flour|2.5|20|10")}));
    // The usage date is the fixture clock's day with the time set to 00:00.
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT MAX(RMUDate) FROM RMUProd"))), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));

    EXPECT_EQ(shown(r.productionList(), {"StkCode", "StkTake1"}), (QStringList{QStringLiteral("LOAF|0"), QStringLiteral("ROLL|0")}))
        << "what was produced is done: a second Save produces nothing twice";

    r.setToProduce(id(QStringLiteral("LOAF")), 10);
    answer = false;
    // Answering No to the first question returns Stay and produces nothing.
    EXPECT_EQ(r.btnRMProdClick(), Recipes::Produced::Stay) << "No to the first question stays";
    int asked = 0;
    // The hook answers Yes only to the first question. The warning is answered No, so the result
    // is Leave, LOAF stays at 13 and no usage rows are added.
    setNotifyAnswerHook([&](const NotifyRequest &) { return ++asked == 1; }); // Yes, then No to the warning
    EXPECT_EQ(r.btnRMProdClick(), Recipes::Produced::Leave);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("LOAF")), 13.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RMUProd")), 2);
}

TEST_F(RecipesTest, aFailedProductionLeavesEveryLevelAsItWas)
{
    loaf();
    Recipes r = recipes();
    ASSERT_TRUE(r.openProduction());
    // With −2, LOAF would drop from 3 to 1 and EGGS rise from 50 to 50 + 2 × 2 = 54.
    r.setToProduce(id(QStringLiteral("LOAF")), -2); // a negative quantity produces in reverse
    // StationWork is part of the snapshot too, so the failed Save must also leave this station's
    // production entries as they were.
    const QStringList tables{QStringLiteral("Stock"), QStringLiteral("RMUProd"), QStringLiteral("StationWork")};
    const QStringList before = TableSnapshot::of(db(), tables);
    // An insert into RMUProd is made to fail. The whole Save must then leave every snapshotted
    // table unchanged, return Leave and show the failure text as its last notice.
    InjectedFailure::on(db(), QStringLiteral("RMUProd"), QStringLiteral("INSERT"));
    notices.clear();
    EXPECT_EQ(r.btnRMProdClick(), Recipes::Produced::Leave);
    InjectedFailure::off(db(), QStringLiteral("RMUProd"), QStringLiteral("INSERT"));
    EXPECT_EQ(TableSnapshot::of(db(), tables), before);
    EXPECT_TRUE(texts().last().contains(InjectedFailure::Text));
    // The −2 entry survived the failed Save, so the next Save produces it and the levels become 1
    // and 54.
    ASSERT_EQ(r.btnRMProdClick(), Recipes::Produced::LeaveProduced);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("LOAF")), 1.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("EGGS")), 54.0);
}

// The other station opens the production page, or starts a stock count, and makes its own entries in the
// middle of this station's Save: this station produces exactly its own entries, and the other's stay its own.
TEST_F(RecipesTest, anotherStationsProductionOrCountNeitherClearsNorJoinsThisStationsProduction)
{
    loaf();
    // A second connection to the same test database, working as station OFFICE2.
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    const qint64 loafId = id(QStringLiteral("LOAF"));
    // Two kinds of interference, one per round: the other station opening production and entering
    // 7, or the other station starting a count and counting 7.
    const std::function<void()> theirWork[] = {
        [&] {
            Recipes theirs(other, clock(), QStringLiteral("OFFICE2"));
            EXPECT_TRUE(theirs.openProduction());
            theirs.setToProduce(loafId, 7);
        },
        [&] {
            StockOperations theirs(other, clock(), QStringLiteral("OFFICE2"));
            db().exec(QStringLiteral("UPDATE Stock SET StkSCount = 1"));
            EXPECT_TRUE(theirs.startCount());
            theirs.setCount(loafId, 7);
        },
    };
    // LOAF starts at 3, and each round this station produces 2, so the expected level is 5 and
    // then 7.
    double loafLevel = 3;
    for (const auto &work : theirWork) {
        Recipes ours(db(), clock(), QStringLiteral("OFFICE1"));
        ASSERT_TRUE(ours.openProduction());
        ours.setToProduce(loafId, 2);
        // The other station's work is run in the middle of this station's Save. meanwhile.ran()
        // confirms it actually happened during that Save.
        OtherStation meanwhile(db(), {QStringLiteral("BEGIN")}, work);
        notices.clear();
        EXPECT_EQ(ours.btnRMProdClick(), Recipes::Produced::LeaveProduced);
        EXPECT_TRUE(meanwhile.ran());
        loafLevel += 2;
        EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("LOAF")), loafLevel) << "this station's 2, not the other's 7";
        // Every usage row records a quantity of 2, never the other station's 7.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RMUProd WHERE RMUProdQty <> 2")), 0);
    }
    // After both rounds the other station still sees its own entry of 7 for LOAF.
    Recipes theirs(other, clock(), QStringLiteral("OFFICE2"));
    EXPECT_EQ(shown(theirs.productionList(), {"StkCode", "StkTake1"}), QStringList{QStringLiteral("LOAF|7")}) << "the other station's entry is still its own";
}

} // namespace
