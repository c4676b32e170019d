// The item catalogue's rules through the class the item pages call, on both engines.
#include "CatalogueFixture.h"
#include "backoffice/catalogue/CatalogueSearch.h"
#include "backoffice/catalogue/Departments.h"
#include "backoffice/catalogue/ItemCatalogue.h"
#include "common/formNotifyForm.h"
#include "tests/support/OtherStation.h"

#include <QSqlQuery>
#include <QTemporaryFile>

namespace {

// Fixture shared by the catalogue tests: each starts with a Grill department whose counter stands
// at 1000 and a VAT factor of 1.15. Its helpers build a valid item, save with a typed cost, count
// Stock rows and read back the codes a search finds.
struct ItemCatalogueTest : CatalogueFixture {
    // Tests that want automatic codes set autoPlu here before they construct their ItemCatalogue
    // from it.
    CatalogueSettings settings;

    void SetUp() override
    {
        // The base SetUp must run first: addDept below writes through db(), which the fixture
        // provides.
        CatalogueFixture::SetUp();
        // The factor the RetailPrices test also passes: a cost of 10 with a 50% mark-up gives 10 ×
        // 1.5 × 1.15 = 17.25.
        settings.vatFactor = 1.15;
        // With the counter at 1000, the first automatic code the tests expect for Grill is 1001,
        // and the next 1002.
        addDept(QStringLiteral("Grill"), 1000);
    }

    qint64 addDept(const QString &name, int start)
    {
        // Start and current counter are both set to the starting code, so a new department has
        // issued no number yet.
        return db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), name}, {QStringLiteral("DeptStartPLU"), start}, {QStringLiteral("DeptCurrPLU"), start}});
    }

    // An item that passes every check of save; the validation tests spoil one or two fields of it
    // at a time.
    ItemRecord validItem(const QString &code = QStringLiteral("B100"))
    {
        ItemRecord item;
        item.code = code;
        item.desc = QStringLiteral("Beef Burger");
        item.dept = QStringLiteral("Grill");
        item.retail = false; // keeps the touch screen out of tests that are not about it
        return item;
    }

    // Saves a new item and answers every question with `answer`.
    ItemCatalogue::SaveResult add(ItemCatalogue &catalogue, ItemRecord item, const QString &cost = QStringLiteral("10"))
    {
        // The item is taken by value, so whatever save writes back (such as the id) stays on this
        // copy and never reaches the caller's record. The cost is passed as the text the cost
        // field would hold, and save parses it.
        return catalogue.save(item, ItemCatalogue::Mode::Add, cost);
    }

    // Counts every Stock row; tests compare it before and after a save to show that a refused save
    // stored nothing.
    int items() { return count(QStringLiteral("SELECT COUNT(*) FROM Stock")); }

    // The codes a search finds, sorted.
    QStringList codes(const SqlStatement &s)
    {
        QStringList list;
        // Runs the statement's SQL with its bound values, the way the pages would run it. A search
        // that finds nothing gives an empty list.
        for (QSqlQuery q = db().exec(s.sql, s.values); q.next();)
            list << q.value(QStringLiteral("StkCode")).toString();
        // Sorted so the comparisons do not depend on the order the engine returns rows in.
        list.sort();
        return list;
    }
};

// Each case spoils a valid item and expects the matching message, field and tab, exactly one
// notice of kind 1 with no wait, and no new row. The two cases with two wrong fields show the
// order of the checks: code before description, and description before cost.
TEST_F(ItemCatalogueTest, eachWrongFieldGetsItsMessageAndTheFirstWrongFieldWins)
{
    ItemCatalogue catalogue(db(), settings);
    // A1 carries a barcode so that the duplicate-code and duplicate-barcode cases have a row to
    // collide with.
    ItemRecord existing = validItem(QStringLiteral("A1"));
    existing.barCode = QStringLiteral("6001234567890");
    ASSERT_TRUE(add(catalogue, existing).saved);
    ASSERT_EQ(items(), 1);

    struct Case {
        const char *name;
        // spoil edits both the item and the cost text, since the cost arrives as text beside the
        // record.
        std::function<void(ItemRecord &, QString &)> spoil;
        const char *message;
        ItemCatalogue::Field field;
        ItemCatalogue::Tab tab;
    };
    using F = ItemCatalogue::Field;
    using T = ItemCatalogue::Tab;
    // Expected texts are compared exactly: the department message keeps its trailing space. "a1"
    // against A1 on file shows that the code check ignores case, and "ten" gets the same message
    // as a blank cost.
    const Case cases[] = {
        {"empty code", [](ItemRecord &i, QString &) { i.code = QStringLiteral("  "); }, "Please enter a PLU/Inventory Code", F::Code, T::StockItem},
        {"code on file, other case", [](ItemRecord &i, QString &) { i.code = QStringLiteral("a1"); }, "This inventory code is already on file", F::Code, T::StockItem},
        {"barcode on file", [](ItemRecord &i, QString &) { i.barCode = QStringLiteral("6001234567890"); }, "This inventory barcode is already on file", F::Barcode, T::StockItem},
        {"empty description", [](ItemRecord &i, QString &) { i.desc = QStringLiteral(" "); }, "Please enter a Description", F::Description, T::StockItem},
        {"no department", [](ItemRecord &i, QString &) { i.dept.clear(); }, "Please select a Department ", F::Department, T::StockItem},
        {"blank department", [](ItemRecord &i, QString &) { i.dept = QStringLiteral("   "); }, "Please select a Department ", F::Department, T::StockItem},
        {"empty cost", [](ItemRecord &, QString &cost) { cost = QStringLiteral(" "); }, "Please enter a Cost Price", F::Cost, T::PriceLevels},
        {"cost not a number", [](ItemRecord &, QString &cost) { cost = QStringLiteral("ten"); }, "Please enter a Cost Price", F::Cost, T::PriceLevels},
        {"controlled with a bulk link", [](ItemRecord &i, QString &) { i.linkCode = QStringLiteral("A1"); i.rMode = true; },
         "Item cannot be controlled if it has a Bulk Link", F::Controlled, T::StockItem},
        {"no pack size", [](ItemRecord &i, QString &) { i.uom = -1; }, "Please select a pack size", F::PackSize, T::PriceLevels},
        {"unknown pack size", [](ItemRecord &i, QString &) { i.uom = 999; }, "Please select a pack size", F::PackSize, T::PriceLevels},
        {"description and cost both wrong", [](ItemRecord &i, QString &cost) { i.desc.clear(); cost.clear(); }, "Please enter a Description", F::Description, T::StockItem},
        {"code and description both wrong", [](ItemRecord &i, QString &) { i.code.clear(); i.desc.clear(); }, "Please enter a PLU/Inventory Code", F::Code, T::StockItem},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the size check below counts only this save's notice.
        notices.clear();
        // A fresh item and cost for each case, so no spoiled field leaks into the next case.
        ItemRecord item = validItem();
        QString cost = QStringLiteral("10");
        c.spoil(item, cost);
        const ItemCatalogue::SaveResult r = catalogue.save(item, ItemCatalogue::Mode::Add, cost);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message, QLatin1String(c.message));
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(r.tab, c.tab);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0].text, QLatin1String(c.message));
        // Every refusal in this table is expected as kind 1; the touch-screen notices later in the
        // file are kind 2.
        EXPECT_EQ(notices[0].kind, 1);
        EXPECT_FALSE(notices[0].wait);
        // A1 from the setup is still the only row after every refused case.
        EXPECT_EQ(items(), 1) << "nothing is stored";
        if (c.field == F::Controlled) {
            // Here save is called directly with the case's item, so the cleared tick shows that
            // save changes the caller's record when it refuses a controlled item with a bulk link.
            EXPECT_FALSE(item.rMode) << "the controlled tick is cleared";
        }
    }
}

// On edit, the barcode check skips the item's own row, so A can be saved again with 111. B taking
// 111 is refused, and B's stored barcode stays 222.
TEST_F(ItemCatalogueTest, aBarcodeIsUniqueOnEditTooButAnItemKeepsItsOwn)
{
    ItemCatalogue catalogue(db(), settings);
    ItemRecord a = validItem(QStringLiteral("A1"));
    a.barCode = QStringLiteral("111");
    ItemRecord b = validItem(QStringLiteral("B1"));
    b.barCode = QStringLiteral("222");
    // save is called directly, not through add, so a and b carry what save writes back into the
    // records for the edits below.
    ASSERT_TRUE(catalogue.save(a, ItemCatalogue::Mode::Add, QStringLiteral("1")).saved);
    ASSERT_TRUE(catalogue.save(b, ItemCatalogue::Mode::Add, QStringLiteral("1")).saved);

    a.desc = QStringLiteral("Renamed");
    // A keeps barcode 111, which is its own, so the edit passes and its new description is stored.
    EXPECT_TRUE(catalogue.save(a, ItemCatalogue::Mode::Edit, QStringLiteral("1")).saved);
    b.barCode = QStringLiteral("111");
    const auto r = catalogue.save(b, ItemCatalogue::Mode::Edit, QStringLiteral("1"));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, QStringLiteral("This inventory barcode is already on file"));
    // After the refusal, B's row still holds its old barcode: nothing of the refused edit was
    // written.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkBarCode FROM Stock WHERE StkCode = 'B1'")).toString(), QStringLiteral("222"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkDesc FROM Stock WHERE StkCode = 'A1'")).toString(), QStringLiteral("Renamed"));
}

// A typed code is stored as typed (letters in upper case) or refused naming what it cannot hold: never
// cut down to the characters that are left.
TEST_F(ItemCatalogueTest, aCodeWithCharactersItCannotHoldOrTooLongIsRefusedNamingThemAndNothingIsStored)
{
    ItemCatalogue catalogue(db(), settings);
    // The refusal is this head, then either the letters clause listing each character it cannot
    // hold, or the length clause.
    const QString head = QStringLiteral("The code \"%1\" cannot be stored: an item code takes ");
    const QString letters = QStringLiteral("the letters A-Z, the digits 0-9 and \"-\" only, not ");
    const struct {
        QString code;
        QString message; // empty: stored as `stored`
        QString stored;
    } cases[] = {
        {QStringLiteral("ÄÖ1"), head.arg(QStringLiteral("ÄÖ1")) + letters + QStringLiteral("\"Ä\", \"Ö\""), {}},
        {QStringLiteral("ÄbÄ"), head.arg(QStringLiteral("ÄbÄ")) + letters + QStringLiteral("\"Ä\""), {}},
        {QStringLiteral("B 12"), head.arg(QStringLiteral("B 12")) + letters + QStringLiteral("\" \""), {}},
        {QStringLiteral("ab-1_2!'"), head.arg(QStringLiteral("ab-1_2!'")) + letters + QStringLiteral("\"_\", \"!\", \"'\""), {}},
        {QStringLiteral("X\U0001F354"), head.arg(QStringLiteral("X\U0001F354")) + letters + QStringLiteral("\"\U0001F354\""), {}},
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), head.arg(QStringLiteral("ABCDEFGHIJKLMNOPQ")) + QStringLiteral("at most 16 characters, not 17"), {}},
        {QStringLiteral("x").repeated(100000), head.arg(QStringLiteral("x").repeated(40) + QStringLiteral("\u2026")) + QStringLiteral("at most 16 characters, not 100000"), {}},
        {QStringLiteral("abcdefghijklmnop"), {}, QStringLiteral("ABCDEFGHIJKLMNOP")},
        {QStringLiteral("  b-7 "), {}, QStringLiteral("B-7")},
    };
    // Number of cases stored so far; after each case the row count must equal it.
    int stored = 0;
    for (const auto &c : cases) {
        // Only the first 20 characters go into the trace, so the 100000-character case stays
        // readable.
        SCOPED_TRACE(c.code.left(20).toStdString());
        notices.clear();
        const auto r = add(catalogue, validItem(c.code));
        // An empty message marks a case that must be stored, with the code in `stored`.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(r.saved) << r.message.toStdString();
            EXPECT_EQ(r.code, c.stored);
            EXPECT_EQ(items(), ++stored);
            continue;
        }
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message.toStdString(), c.message.toStdString());
        EXPECT_EQ(r.field, ItemCatalogue::Field::Code);
        EXPECT_EQ(texts(), QStringList{c.message});
        EXPECT_EQ(items(), stored) << "nothing is stored";
        // Leaving the code field after a Save says the same.
        notices.clear();
        // The check run when the code field is left returns the same text as the save's refusal
        // for the same typed code.
        EXPECT_EQ(catalogue.checkCodeOnLeave(c.code).toStdString(), c.message.toStdString());
    }
}

// A NUL character never reaches the server: the save names the field that holds it, on adding and editing.
TEST_F(ItemCatalogueTest, aFieldHoldingANulCharacterIsRefusedNamingTheFieldBeforeAnyStatement)
{
    ItemCatalogue catalogue(db(), settings);
    ItemRecord onFile = validItem(QStringLiteral("E1"));
    ASSERT_TRUE(add(catalogue, onFile).saved);
    // The NUL sits inside the text, so a check that only looked at the ends would miss it.
    const QString nul = QStringLiteral("Beef") + QChar(u'\0') + QStringLiteral("Burger");
    using F = ItemCatalogue::Field;
    const struct {
        const char *caption;
        std::function<void(ItemRecord &)> spoil;
        F field;
    } cases[] = {
        {"PLU/Code", [&](ItemRecord &i) { i.code = QStringLiteral("B") + QChar(u'\0'); }, F::Code},
        {"Barcode", [&](ItemRecord &i) { i.barCode = QStringLiteral("600") + QChar(u'\0'); }, F::Barcode},
        {"Description", [&](ItemRecord &i) { i.desc = nul; }, F::Description},
        {"Department", [&](ItemRecord &i) { i.dept = QStringLiteral("Grill") + QChar(u'\0'); }, F::Department},
        {"Bin/Location", [&](ItemRecord &i) { i.binLoc = nul; }, F::BinLocation},
    };
    QStringList sent;
    // Every statement sent through db() is recorded. An empty list after a refusal shows that the
    // NUL was caught before any lookup or write.
    db().beforeStatement = [&](const QString &sql) { sent << sql; };
    for (const auto mode : {ItemCatalogue::Mode::Add, ItemCatalogue::Mode::Edit}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.caption);
            // Edit cases skip the code, which an edit does not change.
            if (mode == ItemCatalogue::Mode::Edit && c.field == F::Code)
                continue; // an edit keeps the code it has
            ItemRecord item = mode == ItemCatalogue::Mode::Add ? validItem() : onFile;
            c.spoil(item);
            notices.clear();
            sent.clear();
            const auto r = catalogue.save(item, mode, QStringLiteral("10"));
            // Each refusal names the field by its caption, in this form, on both Add and Edit.
            const QString message = QStringLiteral("The %1 holds a NUL character (U+0000), which cannot be stored: remove it and save again")
                                        .arg(QLatin1String(c.caption));
            EXPECT_FALSE(r.saved);
            EXPECT_EQ(r.message.toStdString(), message.toStdString());
            EXPECT_EQ(r.field, c.field);
            EXPECT_EQ(r.tab, ItemCatalogue::Tab::StockItem);
            EXPECT_EQ(texts(), QStringList{message});
            EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('|')).toStdString();
        }
    }
    // Unhooked before the checks below, so their own queries are not recorded.
    db().beforeStatement = nullptr;
    // Only E1 is stored, and its description survived every refused edit.
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkDesc FROM Stock")).toString(), QStringLiteral("Beef Burger"));
}

// Saves a full record, reads it back through load, then edits it. The edit must leave the stock
// level the till changed.
TEST_F(ItemCatalogueTest, aSavedItemStoresWhatThePageHoldsAndAnEditLeavesTheLevelsAlone)
{
    ItemCatalogue catalogue(db(), settings);
    ItemRecord item = validItem(QStringLiteral("ab-12"));
    item.avail = QStringLiteral("0111110");
    item.status = false;
    item.printers = {true, false, false, true, false, false};
    item.prices = {17.25, 0, 0};
    item.lowLevels = {1, 2, 3, 4, 5, 6};
    // The cost text "1 234.50" uses a space as thousands grouping and is stored as 1234.5.
    const auto r = catalogue.save(item, ItemCatalogue::Mode::Add, QStringLiteral("1 234.50"));
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    // The typed "ab-12" comes back upper-cased in the result.
    EXPECT_EQ(r.code, QStringLiteral("AB-12"));
    // Add writes the new row's id back into the record passed to save.
    ASSERT_GT(item.id, 0);
    // Changes the level outside the catalogue, the way a till sale would.
    db().exec(QStringLiteral("UPDATE Stock SET StkLevel = 7 WHERE ID = ?"), {item.id}); // the till sold some

    std::optional<ItemRecord> loaded = catalogue.load(item.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->code, QStringLiteral("AB-12"));
    EXPECT_DOUBLE_EQ(loaded->cost, 1234.5);
    EXPECT_EQ(loaded->avail, QStringLiteral("0111110"));
    EXPECT_FALSE(loaded->status);
    EXPECT_TRUE(loaded->printers[0]);
    EXPECT_TRUE(loaded->printers[3]);
    EXPECT_EQ(loaded->lowLevels[5], 6);
    EXPECT_DOUBLE_EQ(loaded->prices[0], 17.25);

    loaded->desc = QStringLiteral("Double Burger");
    // The edit saves with cost 12. The level of 7 must survive, so an edit does not write StkLevel
    // from the loaded record.
    ASSERT_TRUE(catalogue.save(*loaded, ItemCatalogue::Mode::Edit, QStringLiteral("12")).saved);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT StkLevel FROM Stock WHERE ID = ?"), {item.id}).toDouble(), 7.0);
    EXPECT_EQ(items(), 1);
}

TEST_F(ItemCatalogueTest, aCostBelowTheRecipeCostIsAskedAboutAndARawMaterialOffersTheRecosting)
{
    ItemCatalogue catalogue(db(), settings);
    QStringList recosted;
    // recostRecipes is the hook the save calls when the recosting question is answered yes; here
    // it records the code.
    catalogue.recostRecipes = [&](const QString &code) { recosted << code; };
    ItemRecord item = validItem(QStringLiteral("R1"));
    ASSERT_TRUE(catalogue.save(item, ItemCatalogue::Mode::Add, QStringLiteral("5")).saved);
    // R1 is a recipe with one component costing 6, and R1 is also a raw material (cost 1) of
    // recipe Y.
    db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), QStringLiteral("R1")}, {QStringLiteral("RMRawItem"), QStringLiteral("X")}, {QStringLiteral("RMCost"), 6.0}});
    db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), QStringLiteral("Y")}, {QStringLiteral("RMRawItem"), QStringLiteral("R1")}, {QStringLiteral("RMCost"), 1.0}});
    // recipeCost counts the row where R1 is the recipe (6), not the row where R1 is the raw
    // material (1).
    EXPECT_DOUBLE_EQ(catalogue.recipeCost(QStringLiteral("R1")), 6.0);

    notices.clear();
    answer = false;
    // A cost of 5 is below the recipe cost of 6, so the question is asked. Answering no refuses
    // the save with an empty message, pointing at the cost field.
    auto r = catalogue.save(item, ItemCatalogue::Mode::Edit, QStringLiteral("5"));
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(r.field, ItemCatalogue::Field::Cost);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cost Price is lower than Raw Material Cost. Continue?")});

    notices.clear();
    answer = true;
    // Answering yes saves. Because R1 is a raw material of Y and the hook is set, the recosting
    // question follows, and a yes calls the hook with R1.
    r = catalogue.save(item, ItemCatalogue::Mode::Edit, QStringLiteral("5"));
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Cost Price is lower than Raw Material Cost. Continue?"),
                                    QStringLiteral("This item is part of a recipe\r\rDo you want to update the recipe costing?")}));
    EXPECT_EQ(recosted, QStringList{QStringLiteral("R1")});
}

// R1 is only a raw material here, so no cost question arises. The recosting question comes only
// when recostRecipes is set.
TEST_F(ItemCatalogueTest, theRecipeQuestionIsAskedOnlyWhereTheRecostingCanRun)
{
    ItemCatalogue catalogue(db(), settings);
    ItemRecord item = validItem(QStringLiteral("R1"));
    ASSERT_TRUE(add(catalogue, item).saved);
    db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), QStringLiteral("Y")}, {QStringLiteral("RMRawItem"), QStringLiteral("R1")}, {QStringLiteral("RMCost"), 1.0}});
    notices.clear();
    // With no hook set, no notice at all is shown for an item used in a recipe.
    ASSERT_TRUE(catalogue.save(item, ItemCatalogue::Mode::Edit, QStringLiteral("5")).saved);
    EXPECT_TRUE(notices.isEmpty()) << "a Yes would do nothing: " << texts().join(QLatin1Char('|')).toStdString();

    QStringList recosted;
    catalogue.recostRecipes = [&](const QString &code) { recosted << code; };
    // With the hook set, the same save asks the question once, and the hook runs with R1.
    ASSERT_TRUE(catalogue.save(item, ItemCatalogue::Mode::Edit, QStringLiteral("5")).saved);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("This item is part of a recipe\r\rDo you want to update the recipe costing?")});
    EXPECT_EQ(recosted, QStringList{QStringLiteral("R1")});
}

TEST_F(ItemCatalogueTest, theExactCostIsKeptWhileTheCostFieldStillShowsIt)
{
    // When the trimmed text is what the field shows for the exact cost, the exact value is kept:
    // "0.83" against 0.833333 gives 0.833333. Any other text is parsed as typed.
    EXPECT_EQ(ItemCatalogue::costFromField(QStringLiteral("0.83"), 0.833333), 0.833333);
    EXPECT_EQ(ItemCatalogue::costFromField(QStringLiteral(" 0.83 "), 0.833333), 0.833333);
    EXPECT_EQ(ItemCatalogue::costFromField(QStringLiteral("0.84"), 0.833333), 0.84) << "a typed cost is taken as typed";
    EXPECT_EQ(ItemCatalogue::costFromField(QStringLiteral("1 234.5"), 0.0), 1234.5);
    // Text that is not a number, or is blank, gives no value; save turns that into the cost-price
    // refusal.
    EXPECT_EQ(ItemCatalogue::costFromField(QStringLiteral("ten"), 0.0), std::nullopt);
    EXPECT_EQ(ItemCatalogue::costFromField(QStringLiteral(" "), 0.0), std::nullopt);

    // Inserted directly so the stored cost has more decimals than the field shows.
    const qint64 id = db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("CAN")}, {QStringLiteral("StkDesc"), QStringLiteral("Cola Can")},
                                                           {QStringLiteral("StkDept"), QStringLiteral("Grill")}, {QStringLiteral("StkCost"), 0.833333},
                                                           {QStringLiteral("StkUOM"), 1}});
    ItemCatalogue catalogue(db(), settings);
    std::optional<ItemRecord> item = catalogue.load(id);
    ASSERT_TRUE(item);
    // Non-retail, so the edit does not reach the touch-screen question.
    item->retail = false;
    item->desc = QStringLiteral("Cola Can 330ml");
    // The cost passed is the field as it would show the loaded cost. The stored 0.833333 survives,
    // and so does the value on the record.
    ASSERT_TRUE(catalogue.save(*item, ItemCatalogue::Mode::Edit, ItemCatalogue::formatPrice(item->cost)).saved);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT StkCost FROM Stock WHERE ID = ?"), {id}).toDouble(), 0.833333);
    EXPECT_DOUBLE_EQ(item->cost, 0.833333);
    // A different typed value replaces the exact one.
    ASSERT_TRUE(catalogue.save(*item, ItemCatalogue::Mode::Edit, QStringLiteral("0.9")).saved);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT StkCost FROM Stock WHERE ID = ?"), {id}).toDouble(), 0.9);
}

TEST_F(ItemCatalogueTest, aDatabaseFailureDuringTheSaveIsShownAndNeverThrown)
{
    ItemCatalogue catalogue(db(), settings);
    ItemRecord existing = validItem(QStringLiteral("A1"));
    ASSERT_TRUE(add(catalogue, existing).saved);
    // Saves item and checks the one notice: failed before storing (nothing stored) or failed at a later step
    // (the item stays stored and the notice names the step).
    auto save = [&](ItemRecord item, ItemCatalogue::Mode mode, const QString &failedStep) {
        notices.clear();
        const int before = items();
        ItemCatalogue::SaveResult r;
        EXPECT_NO_THROW(r = catalogue.save(item, mode, QStringLiteral("10")));
        const QString start = failedStep.isEmpty() ? QStringLiteral("An error has occurred on save. Please retry\r")
                                                   : QStringLiteral("The item was saved, but ") + failedStep + QStringLiteral(" failed:\r");
        EXPECT_EQ(r.saved, !failedStep.isEmpty());
        EXPECT_TRUE(r.message.startsWith(start)) << r.message.toStdString();
        EXPECT_GT(r.message.size(), start.size()) << "with the error text";
        EXPECT_EQ(texts(), QStringList{r.message});
        EXPECT_EQ(notices.value(0).kind, 1);
        // The row count grows only for an Add that was stored; an edit never adds a row.
        EXPECT_EQ(items(), before + (r.saved && mode == ItemCatalogue::Mode::Add ? 1 : 0));
    };

    // Without RMComps, the recipe cost lookup an edit runs before storing fails.
    db().execDirect(QStringLiteral("DROP TABLE RMComps"));
    existing.desc = QStringLiteral("Changed");
    {
        SCOPED_TRACE("recipe cost before storing");
        save(existing, ItemCatalogue::Mode::Edit, QString());
        // The changed description was not written: that failure came before the item was stored.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkDesc = 'Changed'")), 0);
    }
    // An empty hook is enough to make the save run its after-storing recipe step, which fails on
    // the missing table. The Add gets past storing here, so the message names that step.
    catalogue.recostRecipes = [](const QString &) {};
    {
        SCOPED_TRACE("recipe check after storing");
        save(validItem(QStringLiteral("A2")), ItemCatalogue::Mode::Add, QStringLiteral("updating the recipe costing"));
    }
    // With no hook, the recipe step is skipped, so the next failure comes from the touch-screen
    // placement.
    catalogue.recostRecipes = nullptr;
    db().execDirect(QStringLiteral("DROP TABLE QTSelect"));
    {
        SCOPED_TRACE("touch screen after storing");
        ItemRecord retail = validItem(QStringLiteral("A3"));
        retail.retail = true;
        save(retail, ItemCatalogue::Mode::Add, QStringLiteral("placing it on the touch screen"));
        // The department page set up for the item is gone too: its QTDSelect row did not outlast
        // the failed button writes.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTDSelect WHERE QTdDesc = 'Grill'")), 0)
            << "the department page taken for the item went back with its failed buttons";
    }
    // Without UOM, the pack-size check fails before storing, and A4 is not stored.
    db().execDirect(QStringLiteral("DROP TABLE UOM"));
    {
        SCOPED_TRACE("pack size check");
        save(validItem(QStringLiteral("A4")), ItemCatalogue::Mode::Add, QString());
    }
}

// Two stations saving at once: what the second station stores between this station's checks and its insert
// is refused as the checks refuse it, and nothing of this save is stored. An automatic code moves on instead.
TEST_F(ItemCatalogueTest, aCodeOrBarcodeAnotherStationStoresDuringTheSaveIsRefusedAndNothingIsStored)
{
    Database other;
    // A second connection to the same database under another station name; the catalogue built on
    // it saves the other station's item.
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    // The other station always types its code; our station either types or uses automatic codes,
    // per case.
    CatalogueSettings typed = settings, automatic = settings;
    automatic.autoPlu = true;
    ItemCatalogue there(other, typed);
    const QString codeOnFile = QStringLiteral("This inventory code is already on file");
    const QString barcodeOnFile = QStringLiteral("This inventory barcode is already on file");
    const struct {
        const char *name;
        QString theirCode, theirBarcode, ourCode, ourBarcode;
        bool ourAutomatic;
        QString message; // empty: saved, with ourCode
        ItemCatalogue::Field field;
    } cases[] = {
        {"one typed code", QStringLiteral("B100"), QString(), QStringLiteral("b100"), QString(), false, codeOnFile, ItemCatalogue::Field::Code},
        {"one barcode", QStringLiteral("B1"), QStringLiteral("600123"), QStringLiteral("B2"), QStringLiteral("600123"), false, barcodeOnFile,
         ItemCatalogue::Field::Barcode},
        {"one barcode in another case", QStringLiteral("B1"), QStringLiteral("ab-1"), QStringLiteral("B2"), QStringLiteral("AB-1"), false, barcodeOnFile,
         ItemCatalogue::Field::Barcode},
        {"a typed code that is the next automatic one", QStringLiteral("1001"), QString(), QStringLiteral("1002"), QString(), true, QString(),
         ItemCatalogue::Field::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty Stock table and the Grill counter back at 1000.
        db().exec(QStringLiteral("DELETE FROM Stock"));
        db().exec(QStringLiteral("UPDATE Dept SET DeptCurrPLU = 1000"));
        ItemCatalogue catalogue(db(), c.ourAutomatic ? automatic : typed);
        // meanwhile runs the other station's save while our save is under way, keyed to the listed
        // statements; ran() below confirms that it ran.
        OtherStation meanwhile(db(), {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO Stock")}, [&] {
            ItemRecord theirs = validItem(c.theirCode);
            theirs.barCode = c.theirBarcode;
            EXPECT_TRUE(there.save(theirs, ItemCatalogue::Mode::Add, QStringLiteral("10")).saved);
        });
        ItemRecord ours = validItem(c.ourCode);
        ours.barCode = c.ourBarcode;
        notices.clear();
        const ItemCatalogue::SaveResult r = add(catalogue, ours);
        EXPECT_TRUE(meanwhile.ran());
        EXPECT_EQ(r.saved, c.message.isEmpty());
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // One row is the other station's item; a second exists only when our save was stored.
        EXPECT_EQ(items(), r.saved ? 2 : 1);
        if (r.saved) {
            EXPECT_EQ(r.code, c.ourCode);
        }
    }
}

// A till or another tool that writes Stock itself stores a code during the save: the unique code index
// refuses the save's insert, which is the duplicate refusal, or for an automatic code the next number.
// On SQLite the save holds the write lock from its transaction's first statement: a tool's write lands
// before it at the latest.
TEST_F(ItemCatalogueTest, aCodeAToolStoresDuringTheSaveIsRefusedByTheIndexOrPassedByAnAutomaticCode)
{
    Database tool;
    // A connection under a till's station name that inserts straight into Stock, with no catalogue
    // checks.
    tool.open(testDb.params(), QStringLiteral("TILL1"));
    // On Postgres the tool's insert is triggered at our INSERT; on SQLite it is triggered at
    // BEGIN, which is the latest point it can still land.
    const QString at = TestDatabase::onPostgres() ? QStringLiteral("INSERT INTO Stock") : QStringLiteral("BEGIN");
    const struct {
        const char *name;
        QString toolCode, ourCode;
        bool automatic;
        QString message;
        QString stored;
    } cases[] = {
        {"typed", QStringLiteral("b100"), QStringLiteral("B100"), false, QStringLiteral("This inventory code is already on file"), QString()},
        {"automatic", QStringLiteral("1001"), QString(), true, QString(), QStringLiteral("1002")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM Stock"));
        db().exec(QStringLiteral("UPDATE Dept SET DeptCurrPLU = 1000"));
        CatalogueSettings s = settings;
        s.autoPlu = c.automatic;
        ItemCatalogue catalogue(db(), s);
        OtherStation meanwhile(db(), {at}, [&] { tool.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), c.toolCode}}); });
        notices.clear();
        const ItemCatalogue::SaveResult r = add(catalogue, validItem(c.ourCode));
        EXPECT_TRUE(meanwhile.ran());
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(r.saved, !c.stored.isEmpty());
        EXPECT_EQ(r.code, c.stored);
        EXPECT_EQ(items(), r.saved ? 2 : 1);
        if (c.automatic) {
            // The counter follows the number actually stored, 1002, not the one first tried.
            EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE DeptName = 'Grill'")), 1002);
        }
    }
}

TEST(RetailPrices, costAndMarkUpWithTheVatFactor)
{
    // Cost 10 with mark-ups 50, 0 and 20 at factor 1.15 gives 10 × 1.5 × 1.15 = 17.25, then the
    // old 9.99 kept, then 10 × 1.2 × 1.15 = 13.80.
    auto p = ItemCatalogue::retailPrices(10, {50, 0, 20}, {QStringLiteral("1.00"), QStringLiteral("9.99"), QString()}, 1.15);
    EXPECT_EQ(p[0], QStringLiteral("17.25"));
    EXPECT_EQ(p[1], QStringLiteral("9.99")) << "a mark-up of 0 leaves its price";
    EXPECT_EQ(p[2], QStringLiteral("13.80"));
    p = ItemCatalogue::retailPrices(0, {50, 50, 50}, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 1.15);
    EXPECT_EQ(p, (std::array<QString, 3>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})) << "a cost of 0 changes nothing";
    // 123456.789 × 2 × 1.0 = 246913.578, shown with two decimals and no thousands separator. The
    // empty price list is enough when only a non-zero mark-up is read.
    EXPECT_EQ(ItemCatalogue::retailPrices(123456.789, {100, 0, 0}, {}, 1.0)[0], QStringLiteral("246913.58")) << "no grouping";
}

TEST(ItemCodeField, takesLettersDigitsAndDashInUpperCaseUpToSixteen)
{
    // Unlike save, which refuses such a code, cleanCode drops each character a code cannot hold:
    // "ab-1_2 c!'" becomes AB-12C. It also cuts a code down to its first 16 characters.
    EXPECT_EQ(ItemCatalogue::cleanCode(QStringLiteral("ab-1_2 c!'")), QStringLiteral("AB-12C"));
    EXPECT_EQ(ItemCatalogue::cleanCode(QStringLiteral("abcdefghijklmnopqrstu")), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_FALSE(ItemCatalogue::isCodeCharacter(QChar(0xE9)));
    // Only a-z change case; ß and ä are left as typed.
    EXPECT_EQ(ItemCatalogue::upperCaseCode(QStringLiteral("ab-1ßä")), QStringLiteral("AB-1ßä")) << "only a-z change";
    EXPECT_TRUE(ItemCatalogue::isCodeCharacter(QLatin1Char('-')));
}

TEST(ItemListButtons, followTheRightsAndTheList)
{
    GlobVars::Rights none, all;
    all.RAdd = all.REdit = all.RDel = all.RPrnt = true;
    // With every right and the second argument false, every button is on.
    auto b = ItemCatalogue::listButtons(all, false);
    EXPECT_TRUE(b.add && b.edit && b.del && b.print && b.rawMaterial && b.purchasesHistory && b.writeOff);
    // With the second argument true, only Add stays on, whatever the rights.
    b = ItemCatalogue::listButtons(all, true);
    EXPECT_TRUE(b.add);
    EXPECT_FALSE(b.edit || b.del || b.print || b.rawMaterial || b.purchasesHistory || b.writeOff);
    b = ItemCatalogue::listButtons(none, false);
    // With no rights, purchase history and write-off stay available; the buttons that need a right
    // are off.
    EXPECT_FALSE(b.add || b.edit || b.del || b.print || b.rawMaterial);
    EXPECT_TRUE(b.purchasesHistory && b.writeOff);
    GlobVars::Rights editOnly;
    editOnly.REdit = true;
    b = ItemCatalogue::listButtons(editOnly, false);
    // Raw material follows the edit right in these cases.
    EXPECT_TRUE(b.edit && b.rawMaterial);
    EXPECT_FALSE(b.add || b.del || b.print);
}

TEST_F(ItemCatalogueTest, automaticCodesComeFromTheDepartmentCounterAndSkipCodesOnFile)
{
    settings.autoPlu = true;
    ItemCatalogue catalogue(db(), settings);
    // The proposal is the department counter plus one, and only for Add; an edit gets an empty
    // proposal.
    EXPECT_EQ(catalogue.proposedCode(QStringLiteral("Grill"), ItemCatalogue::Mode::Add), QStringLiteral("1001"));
    EXPECT_EQ(catalogue.proposedCode(QStringLiteral("Grill"), ItemCatalogue::Mode::Edit), QString());

    ItemRecord first = validItem(QString());
    // With automatic codes, the empty typed code is not refused: the counter supplies 1001 and is
    // advanced to it.
    auto r = add(catalogue, first);
    ASSERT_TRUE(r.saved) << r.message.toStdString();
    EXPECT_EQ(r.code, QStringLiteral("1001"));
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE DeptName = 'Grill'")), 1001);
    EXPECT_EQ(catalogue.proposedCode(QStringLiteral("Grill"), ItemCatalogue::Mode::Add), QStringLiteral("1002"));

    // Someone keyed 1002 by hand meanwhile: the next automatic code passes over it.
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("1002")}, {QStringLiteral("StkDesc"), QStringLiteral("Manual")}});
    // The 9999 in the typed field is ignored. 1002 is on file, so the save passes over it, stores
    // 1003 and sets the counter to 1003.
    ItemRecord second = validItem(QStringLiteral("9999")); // a proposed code in the disabled field is not what is stored
    r = add(catalogue, second);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.code, QStringLiteral("1003"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkCode = '1003'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE DeptName = 'Grill'")), 1003);

    // With automatic codes an edit keeps its code and the counter stays.
    second.desc = QStringLiteral("Changed");
    // An edit draws no number: the counter stays at 1003.
    ASSERT_TRUE(catalogue.save(second, ItemCatalogue::Mode::Edit, QStringLiteral("1")).saved);
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE DeptName = 'Grill'")), 1003);

    // A refused save takes no number.
    ItemRecord bad = validItem(QString());
    bad.desc.clear();
    // A save refused for its blank description leaves the counter where it was.
    EXPECT_FALSE(add(catalogue, bad).saved);
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE DeptName = 'Grill'")), 1003);
}

TEST_F(ItemCatalogueTest, editingADepartmentRestartsItsCounterOnlyWhenTheStartingCodeChanged)
{
    settings.autoPlu = true;
    ItemCatalogue catalogue(db(), settings);
    // Two automatic saves take 1001 and 1002, so the counter stands at 1002.
    ASSERT_TRUE(add(catalogue, validItem(QString())).saved);
    ASSERT_TRUE(add(catalogue, validItem(QString())).saved);
    Departments departments(db());
    const qint64 id = db().scalar(QStringLiteral("SELECT ID FROM Dept WHERE DeptName = 'Grill'")).toLongLong();
    answer = true;
    // Renaming Grill to Grill House with the starting code left at 1000 keeps the counter at 1002.
    // It also moves both items to the new name.
    ASSERT_TRUE(departments.save(QStringLiteral("Grill House"), QStringLiteral("1000"), QStringLiteral("Grill"), id).saved);
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE ID = ?"), {id}), 1002) << "a rename alone keeps the counter";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkDept = 'Grill House'")), 2);
    // Changing the starting code to 2000 resets the counter to 2000, so the next proposal is 2001.
    ASSERT_TRUE(departments.save(QStringLiteral("Grill House"), QStringLiteral("2000"), QStringLiteral("Grill House"), id).saved);
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE ID = ?"), {id}), 2000);
    EXPECT_EQ(catalogue.proposedCode(QStringLiteral("Grill House"), ItemCatalogue::Mode::Add), QStringLiteral("2001"));
}

TEST_F(ItemCatalogueTest, aNewDepartmentsFirstItemLandsOnAFreshTouchPage)
{
    ItemCatalogue catalogue(db(), settings);
    ItemRecord item = validItem(QStringLiteral("B100"));
    item.retail = true;
    answer = true;
    // A retail item with the question answered yes is placed. A second notice, of kind 2, names
    // the page it went to.
    ASSERT_TRUE(add(catalogue, item).saved);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Auto-populate this item onto the touch screen?"), QStringLiteral("Item set onto the Grill page")}));
    EXPECT_EQ(notices[1].kind, 2);

    // The department has no page yet, so it takes the first free department button, index 1.
    const int index = count(QStringLiteral("SELECT QTdIdx FROM QTDSelect WHERE QTdDesc = 'Grill'"));
    EXPECT_EQ(index, 1) << "the first free department button";
    const qint64 deptId = db().scalar(QStringLiteral("SELECT ID FROM Dept WHERE DeptName = 'Grill'")).toLongLong();
    // The department button stores the department's id as text in QTdCode, with its name beside
    // it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT QTdCode FROM QTDSelect WHERE QTdIdx = ?"), {index}).toString(), QString::number(deptId));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT QtdName FROM QTDSelect WHERE QTdIdx = ?"), {index}).toString(), QStringLiteral("Grill"));
    // The new page gets 44 buttons numbered 1 to 44, all with the same two colour values, and the
    // item takes button 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTDIdx = ?"), {index}), 44);
    EXPECT_EQ(count(QStringLiteral("SELECT MIN(QTIdx) FROM QTSelect WHERE QTDIdx = ?"), {index}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(QTIdx) FROM QTSelect WHERE QTDIdx = ?"), {index}), 44);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTDIdx = ? AND QTBtnColor = 8544047 AND QTFontColor = 16777215"), {index}), 44);
    EXPECT_EQ(count(QStringLiteral("SELECT QTIdx FROM QTSelect WHERE QTCode = 'B100'")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT QTDesc FROM QTSelect WHERE QTCode = 'B100'")).toString(), QStringLiteral("Beef Burger"));

    // The next item of the department takes the next free button of the same page.
    ItemRecord second = validItem(QStringLiteral("B200"));
    second.desc = QStringLiteral("Cheese Burger");
    second.retail = true;
    notices.clear();
    ASSERT_TRUE(add(catalogue, second).saved);
    // The second item takes button 2 of the same page: no new page is made, and the page still has
    // 44 buttons.
    EXPECT_EQ(count(QStringLiteral("SELECT QTIdx FROM QTSelect WHERE QTCode = 'B200'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTDIdx = ?"), {index}), 44);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTDSelect WHERE QTdDesc = 'Grill'")), 1);

    // An item already on a button is not asked about again; a non-retail item is never placed.
    notices.clear();
    second.desc = QStringLiteral("Cheese Burger XL");
    // An edit of an item already on a button asks nothing.
    ASSERT_TRUE(catalogue.save(second, ItemCatalogue::Mode::Edit, QStringLiteral("10")).saved);
    EXPECT_TRUE(notices.isEmpty());
    ItemRecord stockOnly = validItem(QStringLiteral("S1"));
    // A non-retail item is never asked about and never placed.
    ASSERT_TRUE(add(catalogue, stockOnly).saved);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTCode = 'S1'")), 0);

    // Answering No leaves the item off the screen.
    answer = false;
    ItemRecord third = validItem(QStringLiteral("B300"));
    third.retail = true;
    // Answering no still saves the item, but puts no button down.
    ASSERT_TRUE(add(catalogue, third).saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTCode = 'B300'")), 0);
}

TEST_F(ItemCatalogueTest, withEveryDepartmentButtonTakenTheItemIsStillSaved)
{
    // Every department button is taken by another name, so no page can be found for Grill.
    db().exec(QStringLiteral("UPDATE QTDSelect SET QTdDesc = 'Other'"));
    ItemCatalogue catalogue(db(), settings);
    ItemRecord item = validItem(QStringLiteral("B100"));
    item.retail = true;
    ASSERT_TRUE(add(catalogue, item).saved);
    // The notice is kind 2, the kind of the placement notices, and the item is still stored,
    // without a button.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Department Quicktouch buttons are all assigned")});
    EXPECT_EQ(notices[0].kind, 2);
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTCode = 'B100'")), 0);
}

TEST_F(ItemCatalogueTest, deleteRemovesEachSelectedItemAndFreesItsButtonsButLeavesOtherTables)
{
    ItemCatalogue catalogue(db(), settings);
    // A1 to A3 land on buttons 1 to 3 of department page 1.
    for (const char *code : {"A1", "A2", "A3"}) {
        ItemRecord item = validItem(QLatin1String(code));
        item.retail = true;
        ASSERT_TRUE(add(catalogue, item).saved);
    }
    // A StockSlave row naming A1 shows that delete does not reach other tables.
    db().insert(QStringLiteral("StockSlave"), {{QStringLiteral("StkSlvMaster"), QStringLiteral("A3")}, {QStringLiteral("StkSlvCode"), QStringLiteral("A1")}});
    GlobVars::Rights rights;
    // Without RDel nothing is deleted and 0 is returned.
    EXPECT_EQ(catalogue.deleteItems({QStringLiteral("A1"), QStringLiteral("A2")}, rights), 0) << "not without RDel";
    rights.RDel = true;
    notices.clear();
    answer = false;
    // Answering no to the single question deletes nothing.
    EXPECT_EQ(catalogue.deleteItems({QStringLiteral("A1"), QStringLiteral("A2")}, rights), 0);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Delete this/these record(s)?")});
    answer = true;
    // With a yes both rows go, and their buttons 1 and 2 are reset to "---" with an empty code
    // rather than removed. A3's button and the StockSlave row stay.
    EXPECT_EQ(catalogue.deleteItems({QStringLiteral("A1"), QStringLiteral("A2")}, rights), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTCode IN ('A1', 'A2')")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTIdx IN (1, 2) AND QTDIdx = 1 AND QTDesc = '---' AND QTCode = ''")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect WHERE QTCode = 'A3'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StockSlave WHERE StkSlvCode = 'A1'")), 1);
}

TEST_F(ItemCatalogueTest, theBulkLinkTakesTheCostPerUnitAndRefusesTheItemItselfAndADescriptionItCannotKeep)
{
    ItemCatalogue catalogue(db(), settings);
    // BOX costs 24 for 12 units; BAD has 0 units per pack.
    const qint64 box = db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("BOX")}, {QStringLiteral("StkDesc"), QStringLiteral("Cola x12")},
                                                            {QStringLiteral("StkCost"), 24.0}, {QStringLiteral("StkUomUnits"), 12}});
    const qint64 none = db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("BAD")}, {QStringLiteral("StkDesc"), QStringLiteral("No units")},
                                                             {QStringLiteral("StkCost"), 30.0}, {QStringLiteral("StkUomUnits"), 0}});
    ItemRecord can = validItem(QStringLiteral("CAN"));
    can.cost = 5;
    // Linking takes the bulk code and description, and sets the cost to the bulk cost per unit: 24
    // / 12 = 2.
    EXPECT_TRUE(catalogue.linkBulk(can, box));
    EXPECT_EQ(can.linkCode, QStringLiteral("BOX"));
    EXPECT_EQ(can.linkDesc, QStringLiteral("Cola x12"));
    EXPECT_DOUBLE_EQ(can.cost, 2.0);

    // A bulk item with no units per pack leaves the cost as it was instead of dividing by zero.
    ItemRecord other = validItem(QStringLiteral("OTH"));
    other.cost = 3.5;
    // With 0 units, the link is still made and the cost stays 3.5.
    EXPECT_TRUE(catalogue.linkBulk(other, none));
    EXPECT_DOUBLE_EQ(other.cost, 3.5);

    ItemRecord self = *catalogue.load(box);
    notices.clear();
    // An item loaded from BOX cannot link to BOX. A notice is shown, and no link is set.
    EXPECT_FALSE(catalogue.linkBulk(self, box));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("You cannot link an item to itself")});
    EXPECT_TRUE(self.linkCode.isEmpty());

    // An item description fits 50 characters, its bulk link 25: a longer one is refused, never cut.
    const qint64 longer = db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("CRATE")},
                                                               {QStringLiteral("StkDesc"), QStringLiteral("Cola 330ml cans, crate of 24")}});
    notices.clear();
    // A description of 28 characters is refused with its count and the limit of 25. Neither link
    // field is set.
    EXPECT_FALSE(catalogue.linkBulk(other, longer));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("The bulk item description \"Cola 330ml cans, crate of 24\" has 28 characters, but a bulk "
                                                  "link keeps at most 25: shorten that description to 25 characters or fewer first")});
    EXPECT_TRUE(other.linkCode.isEmpty() && other.linkDesc.isEmpty());

    notices.clear();
    answer = false;
    // Clearing asks first; a no keeps the link.
    EXPECT_FALSE(catalogue.clearBulkLink(can));
    EXPECT_EQ(can.linkCode, QStringLiteral("BOX"));
    answer = true;
    // A yes clears both link fields and sets the cost to 0, not back to any earlier cost.
    EXPECT_TRUE(catalogue.clearBulkLink(can));
    EXPECT_TRUE(can.linkCode.isEmpty() && can.linkDesc.isEmpty());
    EXPECT_DOUBLE_EQ(can.cost, 0.0);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Clear this link?"), QStringLiteral("Clear this link?")}));
}

TEST_F(ItemCatalogueTest, theImportFileSetsPackSizesAndBulkLinksOfItemsOnFile)
{
    // Pack size Case12 has UOMIdx 7 and 12 units. The import stores the index and the units on the
    // item.
    db().insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Case12")}, {QStringLiteral("UOMSymbol"), QStringLiteral("cs")},
                                        {QStringLiteral("UOMUnits"), 12}, {QStringLiteral("UOMIdx"), 7}});
    for (const auto &[code, desc] : {std::pair{"C1", "Cola Can"}, {"C12", "Cola Case"}, {"W1", "Water"}})
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(desc)},
                                              {QStringLiteral("StkLinkCode"), QStringLiteral("OLD")}, {QStringLiteral("StkLinkDesc"), QStringLiteral("Old")}});
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The first line is a heading and is not imported. Fields are trimmed, so "  C1 " and "
    // Case12" still match. The bulk item is found by its description, so " Cola Case" gives code
    // C12. The trailing blank line is neither updated nor skipped.
    file.write("Code;Description;Pack;Bulk;Rest\r\n"
               "  C1 ;Cola Can; Case12; Cola Case;x\r\n"
               "NOPE;Unknown;Each;Whatever;\r\n"
               "W1;Water;Each;Water;\r\n"
               "\r\n");
    file.close();
    ItemCatalogue catalogue(db(), settings);
    const auto r = catalogue.importFile(file.fileName());
    EXPECT_FALSE(r.failed) << r.message.toStdString();
    // C1 and W1 are updated. NOPE is not on file and is counted as skipped, not as a failure, so
    // no notice is shown.
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_TRUE(notices.isEmpty());
    QSqlQuery q = db().exec(QStringLiteral("SELECT StkUOM, StkUomUnits, StkLinkCode, StkLinkDesc FROM Stock WHERE StkCode = 'C1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toInt(), 12);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("C12"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Cola Case"));
    q.finish();
    // W1 names itself as bulk, and both its link fields come out empty.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkLinkCode FROM Stock WHERE StkCode = 'W1'")).toString(), QString(QLatin1String("")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkLinkDesc FROM Stock WHERE StkCode = 'W1'")).toString(), QString(QLatin1String("")));
    // C12 is on no line of the file and keeps its old link.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkLinkCode FROM Stock WHERE StkCode = 'C12'")).toString(), QStringLiteral("OLD"));
}

TEST_F(ItemCatalogueTest, theFirstFailingImportLineStopsTheImportAndEarlierLinesStayDone)
{
    for (const char *code : {"A", "B", "C"})
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(code)}});
    ItemCatalogue catalogue(db(), settings);
    // Lines separated by a bare newline are read too. A's line is done, B's unknown pack size
    // stops the import, and C's line is never reached.
    const auto r = catalogue.importText(QStringLiteral("heading\nA;A;Each;A;\nB;B;Crate;B;\nC;C;Each;C;\n"));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.updated, 1);
    // The message is the reason, then the code, then the whole failing line, separated by carriage
    // returns.
    EXPECT_EQ(r.message, QStringLiteral("Import failed:\rUnknown pack size \"Crate\"\r\rCode: B\r\rB;B;Crate;B;"));
    EXPECT_EQ(texts(), QStringList{r.message});
    // Only A got the units of pack size Each.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkUomUnits = 1")), 1);
}

// A file that holds a NUL character anywhere is refused whole: no line of it is updated.
TEST_F(ItemCatalogueTest, anImportFileHoldingANulCharacterIsRefusedWholeWithNothingUpdated)
{
    for (const char *code : {"A", "B"})
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(code)},
                                              {QStringLiteral("StkLinkCode"), QStringLiteral("OLD")}});
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(QByteArray("Code;Description;Pack;Bulk;Rest\r\nA;A;Each;A;\r\nB;B;Each;B") + QByteArray(1, '\0') + QByteArray("x;\r\n"));
    file.close();
    ItemCatalogue catalogue(db(), settings);
    QStringList sent;
    db().beforeStatement = [&](const QString &sql) { sent << sql; };
    const auto r = catalogue.importFile(file.fileName());
    db().beforeStatement = nullptr;
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.updated, 0);
    // The NUL is shown as U+2400 in the quoted line, so the message box shows it instead of ending
    // at it.
    const QString expected = QStringLiteral("Import failed:\rLine 3 holds a NUL character (U+0000), which cannot be stored: nothing was imported. "
                                            "Save the file as plain text or CSV and import it again\r\rCode: B\r\rB;B;Each;B\u2400x;");
    EXPECT_EQ(r.message.toStdString(), expected.toStdString());
    EXPECT_EQ(texts(), QStringList{expected});
    // No statement at all is sent: the file is checked whole before any line is applied.
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkLinkCode = 'OLD'")), 2);
}

// The import files a shop meets, in the code pages programs save them in: each name is stored as it was
// typed or the file is refused with the line at fault; nothing is cut, garbled or quoted at full length.
TEST_F(ItemCatalogueTest, anImportFileIsReadInItsCodePageAndWhatItCannotStoreWholeIsRefusedWithItsLine)
{
    // A bulk description with the en dash of Windows-1252 (0x96), which Latin-1 would read as a control.
    const QString creme = QStringLiteral("Cr\u00E8me bulk \u2013 5kg");
    // The Stock descriptions the file's bulk column must match exactly, accents and dash included.
    for (const auto &[code, desc] : {std::pair{"D1", "Dough"}, {"FB", "Flour bulk"}, {"C1", "Cr\u00E8me single"}, {"CB", "Cr\u00E8me bulk \u2013 5kg"}})
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QString::fromUtf8(desc)}});
    const QByteArray heading = "Code;Descripci\xC3\xB3n;Pack;Bulk;Rest\r\n";
    const QByteArray dough = "D1;Dough;Each;Flour bulk;x\r\n";
    const QByteArray cremeLine = "C1;Cr\xC3\xA8me single;Each;Cr\xC3\xA8me bulk \xE2\x80\x93 5kg;x\r\n";
    // A pack name far longer than any message can quote.
    const QString pack(10000, QLatin1Char('P'));
    // The template for a file that is UTF-8 except for one byte: line number, the byte in hex, the
    // code (the first field of that line), then the line with U+FFFD in place of the byte.
    const QString damaged = QStringLiteral("Import failed:\rLine %1 holds a character that is not UTF-8 (the byte %2, shown below as \"\uFFFD\"), "
                                           "while the file's other accented letters are UTF-8: the file is damaged and nothing was imported. "
                                           "Save it again as CSV UTF-8 and import it again\r\rCode: %3\r\r%4");
    const struct Case {
        const char *name;
        QByteArray file;
        QString message; // empty: imported
        const char *doughLink; // StkLinkCode of D1 and C1 afterwards ("OLD": left alone)
        const char *cremeLink;
        QString cremeDesc;
    } cases[] = {
        {"UTF-8", heading + dough + cremeLine, {}, "FB", "CB", creme},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + heading + dough + cremeLine, {}, "FB", "CB", creme},
        {"Windows-1252", "Code;Descripci\xF3n;Pack;Bulk;Rest\r\n" + dough + "C1;Cr\xE8me single;Each;Cr\xE8me bulk \x96 5kg;x\r\n", {}, "FB", "CB", creme},
        {"stray byte in the heading", "Code;Descripci\xF3n;Pack;Bulk;Rest\r\n" + dough + cremeLine,
         damaged.arg(QStringLiteral("1"), QStringLiteral("F3"), QStringLiteral("Code"), QStringLiteral("Code;Descripci\uFFFDn;Pack;Bulk;Rest")), "OLD", "OLD", "Old"},
        {"stray byte in a later line", heading + dough + "C1;Cr\xE8me single;Each;Cr\xC3\xA8me bulk \xE2\x80\x93 5kg;x\r\n",
         damaged.arg(QStringLiteral("3"), QStringLiteral("E8"), QStringLiteral("C1"), QStringLiteral("C1;Cr\uFFFDme single;Each;") + creme + QStringLiteral(";x")),
         "OLD", "OLD", "Old"},
        {"bulk description of 25 characters", heading + dough + "C1;Cr\xC3\xA8me single;Each;Cr\xC3\xA8me bulk of the big mil;x\r\n", {}, "FB", "", "Cr\u00E8me bulk of the big mil"},
        {"bulk description longer than its column", heading + dough + "C1;Cr\xC3\xA8me single;Each;Cr\xC3\xA8me bulk of the big mill;x\r\n",
         QStringLiteral("Import failed:\rThe bulk item description \"Cr\u00E8me bulk of the big mill\" has 26 characters, but a bulk link keeps at "
                        "most 25: shorten that description to 25 characters or fewer first\r\rCode: C1\r\rC1;Cr\u00E8me single;Each;Cr\u00E8me bulk of the big mill;x"),
         "FB", "OLD", "Old"},
        {"a 10,000-character pack name", heading + "D1;Dough;" + pack.toUtf8() + ";Flour bulk;x\r\n" + cremeLine,
         QStringLiteral("Import failed:\rUnknown pack size \"") + pack.left(40) + QStringLiteral("\u2026\"\r\rCode: D1\r\rD1;Dough;") + pack.left(71) + QStringLiteral("\u2026"),
         "OLD", "OLD", "Old"},
    };
    ItemCatalogue catalogue(db(), settings);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with the same old links, so "OLD" shows that a line was left alone.
        db().exec(QStringLiteral("UPDATE Stock SET StkLinkCode = 'OLD', StkLinkDesc = 'Old'"));
        notices.clear();
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(c.file);
        file.close();
        const auto r = catalogue.importFile(file.fileName());
        EXPECT_EQ(r.failed, !c.message.isEmpty());
        EXPECT_EQ(r.message.toStdString(), c.message.toStdString());
        EXPECT_EQ(texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        const auto link = [this](const char *code) {
            // firstRow's keys are read in lower case below.
            return db().firstRow(QStringLiteral("SELECT StkLinkCode, StkLinkDesc FROM Stock WHERE StkCode = ?"), {QLatin1String(code)});
        };
        EXPECT_EQ(link("D1").value(QStringLiteral("stklinkcode")).toString(), QLatin1String(c.doughLink));
        EXPECT_EQ(link("C1").value(QStringLiteral("stklinkcode")).toString(), QLatin1String(c.cremeLink));
        EXPECT_EQ(link("C1").value(QStringLiteral("stklinkdesc")).toString().toStdString(), c.cremeDesc.toStdString());
        // Each refusal shows whole in the message box on a 1366x768 screen.
        if (r.failed) {
            // The refusal is put into the back-office message box and sized, and the box must fit
            // a 1366×768 screen.
            TfrmNotify box(NotifyFlavour::BackOffice);
            box.prepare(r.message, 1, 1, true);
            box.adjustSize();
            EXPECT_LE(box.height(), 768) << box.messageLines() << " lines";
            EXPECT_LE(box.width(), 1366);
        }
    }
}

TEST_F(ItemCatalogueTest, searchesBindTheirTextEscapeWildcardsAndIgnoreCase)
{
    auto add = [this](const char *code, const char *desc, const char *dept, bool purch) {
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(desc)},
                                              {QStringLiteral("StkDept"), QLatin1String(dept)}, {QStringLiteral("StkPurch"), purch}});
    };
    add("S50", "50% Off Special", "Promo", false);
    add("M500", "500g Mince", "Butchery", true);
    add("P_1", "Pie_Large", "Bakery", true);
    add("PX1", "PieXLarge", "Bakery", true);
    add("Q1", "O'Brien's Stout", "Bar", true);
    add("B1", "Beef Burger", "Grill", true);
    using CatalogueSearch::ItemFilter;
    // "%" is matched as itself, not as a wildcard, so 500g Mince is not found.
    EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QStringLiteral("50%"), ItemFilter::All)), QStringList{QStringLiteral("S50")});
    // "_" is matched as itself, so PieXLarge is not found.
    EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QStringLiteral("Pie_"), ItemFilter::All)), QStringList{QStringLiteral("P_1")});
    // The quote is bound, not spliced into the SQL, and the match ignores case.
    EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QStringLiteral("o'brien"), ItemFilter::All)), QStringList{QStringLiteral("Q1")});
    EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QStringLiteral("BURGER"), ItemFilter::All)), QStringList{QStringLiteral("B1")});
    // The item list also searches the department.
    EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QStringLiteral("grill"), ItemFilter::All)), QStringList{QStringLiteral("B1")}) << "department";
    EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QStringLiteral("50"), ItemFilter::All)).size(), 6) << "two characters list everything";
    // The Purchase filter still applies when the text is too short to filter: S50 is not a
    // purchase item.
    EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QStringLiteral("50"), ItemFilter::Purchase)).size(), 5) << "the filter still holds";
    EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QStringLiteral("500"), ItemFilter::Purchase)), QStringList{QStringLiteral("M500")});
    // The price quick edit filters even on one character, matching code or description: PX1 and
    // PieXLarge both hold x.
    EXPECT_EQ(codes(CatalogueSearch::priceQuickEdit(db(), QStringLiteral("x"))), QStringList{QStringLiteral("PX1")}) << "any text";
    EXPECT_EQ(codes(CatalogueSearch::priceQuickEdit(db(), QStringLiteral("bakery"))), QStringList()) << "description or code only";
    // The item quick edit also searches the department, so both Bakery items are found.
    EXPECT_EQ(codes(CatalogueSearch::itemQuickEdit(db(), QStringLiteral("bakery"))).size(), 2);
    // Master items list everything on two characters and filter from three.
    EXPECT_EQ(codes(CatalogueSearch::masterItems(db(), QStringLiteral("Pi"))).size(), 6);
    EXPECT_EQ(codes(CatalogueSearch::masterItems(db(), QStringLiteral("Pie"))).size(), 2);
    // Text that looks like SQL is only matched as text: nothing is found, and all six rows remain.
    EXPECT_EQ(codes(CatalogueSearch::masterItems(db(), QStringLiteral("'; DROP TABLE Stock; --"))), QStringList());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 6);
}

// Case is ignored for every letter, not only A-Z, in the searches and in the equality the catalogue
// uses for codes and names.
TEST_F(ItemCatalogueTest, searchesAndNameChecksIgnoreTheCaseOfEveryLetter)
{
    // Accented and special letters in descriptions and departments, with a plain "Creme" item to
    // tell accents from case.
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("CR1")}, {QStringLiteral("StkDesc"), QStringLiteral("Crème Brûlée")},
                                          {QStringLiteral("StkDept"), QStringLiteral("Desserts")}});
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("OL1")}, {QStringLiteral("StkDesc"), QStringLiteral("Öl Extra")},
                                          {QStringLiteral("StkDept"), QStringLiteral("Straße")}});
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("CRX")}, {QStringLiteral("StkDesc"), QStringLiteral("Creme Plain")},
                                          {QStringLiteral("StkDept"), QStringLiteral("Desserts")}});
    using CatalogueSearch::ItemFilter;
    const struct {
        const char *typed;
        QStringList found;
    } cases[] = {
        {"CRÈME", {QStringLiteral("CR1")}},
        {"brÛLÉe", {QStringLiteral("CR1")}},
        {"ème b", {QStringLiteral("CR1")}},
        {"STRASSE", {}}, // simple folding: one letter stays one letter, on both engines
        {"STRAßE", {QStringLiteral("OL1")}},
        {"ÖL EX", {QStringLiteral("OL1")}},
        {"cre", {QStringLiteral("CRX")}}, // an accent is not a case
    };
    for (const auto &c : cases)
        EXPECT_EQ(codes(CatalogueSearch::itemList(db(), QString::fromUtf8(c.typed), ItemFilter::All)), c.found) << c.typed;
    EXPECT_EQ(codes(CatalogueSearch::masterItems(db(), QStringLiteral("CRÈ"))), QStringList{QStringLiteral("CR1")});
    // The dialect builds a case-ignoring equality on StkDesc against one bound value, the form the
    // catalogue uses to compare codes and names.
    const QString sameName = QStringLiteral("SELECT COUNT(*) FROM Stock WHERE ") + db().dialect().equalsIgnoringCase(QStringLiteral("StkDesc"));
    EXPECT_EQ(db().scalar(sameName, {QStringLiteral("CRÈME BRÛLÉE")}).toInt(), 1);
    // ö matches Ö, but O does not: case is folded, accents are kept.
    EXPECT_EQ(db().scalar(sameName, {QStringLiteral("öL EXTRA")}).toInt(), 1);
    EXPECT_EQ(db().scalar(sameName, {QStringLiteral("OL EXTRA")}).toInt(), 0);
    EXPECT_EQ(db().scalar(sameName, {QStringLiteral("creme plain")}).toInt(), 1);
}

} // namespace
