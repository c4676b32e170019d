// Suppliers and GRVs through the classes their pages call, on both engines: the supplier checks and the
// guarded delete, GRV lines as they are entered, the save under each cost rule with the recipes that use
// its items, staged GRVs, the printed GRV, and a failure in the middle of each booking.
#include "PurchaseFixture.h"
#include "backoffice/purchases/GrvDocument.h"
#include "backoffice/purchases/Purchases.h"
#include "backoffice/purchases/Suppliers.h"
#include "tests/support/OtherStation.h"

namespace {

// Each call to purchases() builds a fresh Purchases over the fixture's database and clock, so no
// Purchases state carries between calls. line() finds the code among the purchasable items and
// passes the match to chooseItem. The price is set only after that, so the line carries the price
// passed here whatever chooseItem filled in. If no item matches, chooseItem is never called and
// the line keeps only its number, quantity and price.
struct PurchasesTest : PurchaseFixture {
    Purchases purchases() { return Purchases(db(), clock()); }
    GrvLine line(const QString &no, const QString &code, double qty, double price)
    {
        GrvLine l;
        l.invNo = no;
        l.qty = qty;
        for (const Purchases::Purchasable &item : purchases().purchasable())
            if (item.code == code)
                purchases().chooseItem(l, item);
        l.price = price;
        return l;
    }
};

// Each case breaks one field of an otherwise valid supplier. The save must refuse it, show exactly
// that one message without waiting, and put the focus on that field. The only supplier on file
// throughout is MILL01.
TEST_F(PurchasesTest, aSupplierIsCheckedInOrderAndItsAccountIsFixedOnceStored)
{
    Suppliers suppliers(db());
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    struct Case {
        SupplierRecord s;
        const char *message;
        Suppliers::Field focus;
    };
    using F = Suppliers::Field;
    auto valid = [] {
        SupplierRecord s;
        s.acc = QStringLiteral("FRESH1");
        s.company = QStringLiteral("Fresh Farms");
        s.mobile = QStringLiteral("0831112222");
        s.contact = QStringLiteral("Lindiwe");
        return s;
    };
    std::vector<Case> cases;
    // The first case starts as the valid record and is then changed in place: an account of a
    // single space counts as missing.
    cases.push_back({valid(), "", F::None});
    cases.back().s.acc = QStringLiteral(" ");
    cases.back().message = "Please enter an Account Number";
    cases.back().focus = F::Account;
    cases.push_back({valid(), "This Account Number is already on file", F::Account});
    // The stored account is MILL01, so the duplicate check ignores case.
    cases.back().s.acc = QStringLiteral("mill01");
    cases.push_back({valid(), "Please enter a Company Name", F::Company});
    cases.back().s.company.clear();
    cases.push_back({valid(), "Please enter a Mobile Number", F::Mobile});
    cases.back().s.mobile.clear();
    cases.push_back({valid(), "Please enter a Contact Person", F::Contact});
    // A contact made only of spaces is refused like an empty one.
    cases.back().s.contact = QStringLiteral("  ");
    for (Case &c : cases) {
        SCOPED_TRACE(c.message);
        notices.clear();
        const auto r = suppliers.save(c.s);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
        EXPECT_FALSE(notices.value(0).wait);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Supplier")), 1);

    SupplierRecord s = valid();
    // The address is longer than 30 characters; the query below expects only its first 30 to be
    // stored.
    s.add1 = QStringLiteral("12 Long Street, Observatory, Cape Town"); // cut to its 30 characters
    notices.clear();
    ASSERT_TRUE(suppliers.save(s).saved);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Information saved")});
    // A saved supplier reports kind 2. The failure test at the end checks that no notice of this
    // kind appears when a save fails.
    EXPECT_EQ(notices[0].kind, 2);
    // The first save set s.id, so this second save edits the same row. The row keeps its stored
    // account FRESH1 while the company change is kept.
    s.acc = QStringLiteral("CHANGED");
    s.company = QStringLiteral("Fresh Farms (Pty)");
    ASSERT_TRUE(suppliers.save(s).saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT SuppAcc, SuppCompany, SuppAdd1 FROM Supplier WHERE SuppID = ?"), {s.id}),
              QStringList{QStringLiteral("FRESH1|Fresh Farms (Pty)|12 Long Street, Observatory, C")});
}

TEST_F(PurchasesTest, aSupplierWithAnyGrvCannotBeDeletedAndTheButtonsFollowTheRights)
{
    Suppliers suppliers(db());
    const qint64 mill = supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    const qint64 farm = supplier(QStringLiteral("FARM01"), QStringLiteral("Farm"));
    // The last argument marks this GRV as staged. Even a staged GRV blocks the delete.
    grv(QStringLiteral("S-1"), QStringLiteral("MILL01"), 10, 0, true); // staged: still history
    EXPECT_FALSE(suppliers.remove(mill));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot Delete\rSupplier has Invoicing history")});
    // answer is the reply to the delete confirmation. Declining it leaves the supplier on file,
    // and accepting it deletes it.
    answer = false;
    EXPECT_FALSE(suppliers.remove(farm));
    answer = true;
    EXPECT_TRUE(suppliers.remove(farm));
    EXPECT_EQ(rows(QStringLiteral("SELECT SuppAcc FROM Supplier")), QStringList{QStringLiteral("MILL01")});

    // Only the edit and print rights are set here. With the second argument true, add and delete
    // stay off and the other buttons are on. With it false, edit, print and payment go off as
    // well.
    GlobVars::Rights rights;
    rights.REdit = true;
    rights.RPrnt = true;
    Suppliers::Buttons b = Suppliers::listButtons(rights, true);
    EXPECT_FALSE(b.add);
    EXPECT_TRUE(b.edit && b.history && b.statistics && b.balances && b.print && b.payment);
    EXPECT_FALSE(b.del);
    b = Suppliers::listButtons(rights, false);
    EXPECT_FALSE(b.edit || b.print || b.payment);
}

TEST_F(PurchasesTest, linesAreStoredAsEnteredWithTheirVatAndTheirComputedPackValues)
{
    // FLOUR is bought in packs of 12 and is vatable. SALT is bought per unit and is not vatable.
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour 10kg"), 80, 12);
    buyable(QStringLiteral("SALT"), QStringLiteral("Salt"), 5, 1, 0, false);
    Purchases p = purchases();
    EXPECT_TRUE(p.numberFree(QStringLiteral("INV-1")));
    // A line whose code is not in Stock is refused with a message, and nothing is stored.
    GrvLine bad;
    bad.invNo = QStringLiteral("INV-1");
    bad.code = QStringLiteral("GONE");
    EXPECT_FALSE(p.storeLine(bad));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please enter an existing Inventory code")});

    // 3 at 92 gives a total of 276. The VAT below is taken out of that total at 15 percent: 276 ×
    // 15 / 115 = 36.
    GrvLine flour = line(QStringLiteral("INV-1"), QStringLiteral("FLOUR"), 3, 92);
    EXPECT_TRUE(flour.vatable);
    ASSERT_TRUE(p.storeLine(flour));
    GrvLine salt = line(QStringLiteral("INV-1"), QStringLiteral("SALT"), 2.5, 4);
    ASSERT_TRUE(p.storeLine(salt));
    EXPECT_EQ(rows(QStringLiteral("SELECT PurDetStkCode, PurDetQty, PurDetPrice, PurDetTotal, PurDetVatable, PurDetRetail FROM PurDets ORDER BY PurDetID")),
              (QStringList{QStringLiteral("FLOUR|3|92|276|1|0"), QStringLiteral("SALT|2.5|4|10|0|0")}));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT PurDetVAT FROM PurDets WHERE PurDetStkCode = 'FLOUR'")).toDouble(), 276.0 * 15 / 115);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT PurDetVAT FROM PurDets WHERE PurDetStkCode = 'SALT'")).toDouble(), 0.0);

    // computed() derives the pack values from the item. 3 packs of 12 give 36 units, and each unit
    // costs 92 / 12.
    const Purchases::Computed c = p.computed(flour);
    EXPECT_EQ(c.packName, QStringLiteral("Case"));
    EXPECT_EQ(c.unitsInPack, 12);
    EXPECT_DOUBLE_EQ(c.totalUnits, 36);
    EXPECT_NEAR(c.unitCost, 92.0 / 12, 1e-12);
    EXPECT_DOUBLE_EQ(p.computed(salt).totalUnits, 2.5) << "weighed goods are booked as bought";

    // An abandoned capture keeps its lines; the number of a saved GRV is refused.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets WHERE PurDetInvNo = 'INV-1'")), 2);
    // grv() stores a saved GRV head, so its number is no longer free.
    grv(QStringLiteral("OLD-1"), QStringLiteral("MILL01"), 1, 0);
    notices.clear();
    EXPECT_FALSE(p.numberFree(QStringLiteral("OLD-1")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("This GRV is already on file")});

    // deleteLine asks first. A declined answer keeps the line, and the accepted one leaves only
    // the FLOUR line.
    answer = false;
    EXPECT_FALSE(p.deleteLine(salt.id));
    answer = true;
    EXPECT_TRUE(p.deleteLine(salt.id));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets")), 1);
}

// Each cost rule on a GRV of two items that a recipe uses: the items' costs and levels, the recipe lines'
// costs, the product's cost and the head row.
TEST_F(PurchasesTest, eachCostRuleCostsItsOwnItemsAndTheRecipesThatUseThem)
{
    struct Case {
        Purchases::CostRule rule;
        double flourCost, yeastCost;
    };
    const Case cases[] = {
        {Purchases::CostRule::Keep, 10, 4},
        {Purchases::CostRule::Overwrite, 14, 6},
        {Purchases::CostRule::Average, 12, 5},
    };
    // PurHead is not cleared between cases, so each case needs its own GRV number (INV-1, INV-2,
    // INV-3) or the number check would refuse it.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.rule));
        // Stock, recipe lines and suppliers are rebuilt on every pass, so each rule starts from
        // the same costs and levels.
        db().exec(QStringLiteral("DELETE FROM Stock"));
        db().exec(QStringLiteral("DELETE FROM RMComps"));
        db().exec(QStringLiteral("DELETE FROM Supplier"));
        supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
        buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 12, 1.0);
        buyable(QStringLiteral("YEAST"), QStringLiteral("Yeast"), 4);
        // A NULL level on YEAST checks that the booking treats it as 0.
        db().exec(QStringLiteral("UPDATE Stock SET StkBLevel = NULL WHERE StkCode = 'YEAST'"));
        add({QStringLiteral("LOAF"), QStringLiteral("Loaf"), QStringLiteral("Bakery"), 99});
        // LOAF uses 2 FLOUR and 1 YEAST. Each recipe line's cost is its quantity times the new
        // unit cost, and LOAF's cost is their sum. Under Average that is 2 × 12 + 5 = 29.
        recipeLine(QStringLiteral("LOAF"), QStringLiteral("FLOUR"), 2, 10);
        recipeLine(QStringLiteral("LOAF"), QStringLiteral("YEAST"), 1, 4);
        const QString no = QStringLiteral("INV-%1").arg(++n);
        Purchases p = purchases();
        GrvLine flour = line(no, QStringLiteral("FLOUR"), 3, 14);
        GrvLine yeast = line(no, QStringLiteral("YEAST"), 5, 6);
        ASSERT_TRUE(p.storeLine(flour) && p.storeLine(yeast));
        notices.clear();
        // The head gives supplier name, number, date, a flag and the cost rule. The flag is false
        // here, so the GRV stays unpaid (PurPaid and PurTend 0).
        ASSERT_TRUE(p.SaveInvBtnClick({QStringLiteral("Millers"), no, QDate(2024, 3, 14), false, c.rule}).saved) << texts().join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(texts(), (QStringList{QStringLiteral("Costings for items and recipes will be updated\r\rAre you sure you want to save this GRV?"),
                                        QStringLiteral("Information updated")}));
        EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("FLOUR")), c.flourCost);
        EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("YEAST")), c.yeastCost);
        EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 37.0) << "3 cases of 12 onto 1";
        EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("YEAST")), 5.0) << "a null level counts as 0";
        EXPECT_EQ(rows(QStringLiteral("SELECT RMRawItem, RMUnitCost, RMCost FROM RMComps ORDER BY RMRawItem")),
                  (QStringList{QStringLiteral("FLOUR|%1|%2").arg(c.flourCost).arg(2 * c.flourCost), QStringLiteral("YEAST|%1|%1").arg(c.yeastCost)}));
        EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("LOAF")), 2 * c.flourCost + c.yeastCost) << "the product re-costed";
        // The head's total is 3 × 14 + 5 × 6 = 72. It names the supplier by account and by name,
        // and charges VAT at 15.
        EXPECT_EQ(rows(QStringLiteral("SELECT PurNo, PurSupplier, PurName, PurChargeVAT, PurVatPerc, PurTotal, PurPaid, PurTend, PurCredits, PurStaged FROM PurHead "
                                      "WHERE PurNo = ?"),
                       {no}),
                  QStringList{no + QStringLiteral("|MILL01|Millers|1|15|72|0|0|0|0")});
        EXPECT_NEAR(db().scalar(QStringLiteral("SELECT PurVAT FROM PurHead WHERE PurNo = ?"), {no}).toDouble(), 72.0 * 15 / 115, 1e-9);
        EXPECT_EQ(SqlDates::toDate(db().scalar(QStringLiteral("SELECT PurDate FROM PurHead WHERE PurNo = ?"), {no})), QDate(2024, 3, 14));
    }
}

// Both lines are FLOUR, so the Average rule runs once per line in turn, not once over the whole
// GRV.
TEST_F(PurchasesTest, twoLinesOfOneItemAverageInTurnAndAnAutoTenderedGrvIsPaidWithoutAPaymentRow)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10);
    Purchases p = purchases();
    GrvLine a = line(QStringLiteral("G1"), QStringLiteral("FLOUR"), 1, 14);
    GrvLine b = line(QStringLiteral("G1"), QStringLiteral("FLOUR"), 2, 20);
    ASSERT_TRUE(p.storeLine(a) && p.storeLine(b));
    // With the flag true, the GRV is stored as paid and tendered in full, 14 + 2 × 20 = 54. No
    // PayHistory row is written.
    ASSERT_TRUE(p.SaveInvBtnClick({QStringLiteral("Millers"), QStringLiteral("G1"), QDate(2024, 3, 14), true, Purchases::CostRule::Average}).saved);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("FLOUR")), 16.0) << "(10 + 14) / 2 = 12, then (12 + 20) / 2";
    // No starting level is given for FLOUR here. The expected 3 is 1 + 2 at a pack of one.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 3.0);
    EXPECT_EQ(rows(QStringLiteral("SELECT PurTotal, PurPaid, PurTend FROM PurHead")), QStringList{QStringLiteral("54|54|54")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PayHistory")), 0);
}

// The cases run with no lines stored for G1. The missing-lines message therefore comes only once
// supplier and number pass. An unknown supplier name gets the same message as an empty one.
TEST_F(PurchasesTest, theSaveChecksItsFieldsAndRefusesANumberSavedMeanwhile)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 1, 5);
    Purchases p = purchases();
    struct Case {
        const char *supplier, *number, *message;
        Purchases::Field focus;
    };
    const Case cases[] = {
        {"", "G1", "Please select a Supplier", Purchases::Field::Supplier},
        {"Nobody", "G1", "Please select a Supplier", Purchases::Field::Supplier},
        {"Millers", " ", "Please enter the Supplier Invoice number", Purchases::Field::Number},
        {"Millers", "G1", "Please enter at least one purchased item", Purchases::Field::Lines},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        notices.clear();
        const auto r = p.SaveInvBtnClick({QLatin1String(c.supplier), QLatin1String(c.number), QDate(2024, 3, 1), false, Purchases::CostRule::Keep});
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
    }
    GrvLine l = line(QStringLiteral("G1"), QStringLiteral("FLOUR"), 1, 10);
    ASSERT_TRUE(p.storeLine(l));
    // G1 is saved as a head row after the check in storeLine. The save must refuse the number and
    // book nothing: the level stays at the starting 5.
    grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 10, 0); // another station saved G1 meanwhile
    notices.clear();
    EXPECT_FALSE(p.SaveInvBtnClick({QStringLiteral("Millers"), QStringLiteral("G1"), QDate(2024, 3, 1), false, Purchases::CostRule::Keep}).saved);
    EXPECT_EQ(texts().last(), QStringLiteral("This GRV is already on file"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurHead")), 1);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 5.0);
}

// Two stations saving one supplier account or one GRV number at once: the second is refused as the check
// refuses it and stores nothing.
TEST_F(PurchasesTest, anAccountOrGrvNumberAnotherStationSavesDuringTheSaveIsRefused)
{
    // A second connection under another station name acts as the other workstation.
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    auto account = [](const QString &acc, const QString &company) {
        SupplierRecord s;
        s.acc = acc;
        s.company = company;
        s.mobile = QStringLiteral("0831112222");
        s.contact = QStringLiteral("Lindiwe");
        return s;
    };
    {
        // The listed statements mark where, inside our save, OtherStation runs the other station's
        // save. The block keeps this OtherStation's lifetime apart from the GRV half below.
        OtherStation meanwhile(db(), {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO Supplier")}, [&] {
            SupplierRecord theirs = account(QStringLiteral("FRESH1"), QStringLiteral("Fresh Farms"));
            EXPECT_TRUE(Suppliers(other).save(theirs).saved);
        });
        // Our account differs from theirs only in case, so it is refused as a duplicate. The
        // record gets no id, and only their row is stored.
        SupplierRecord ours = account(QStringLiteral("fresh1"), QStringLiteral("Fresh Foods"));
        notices.clear();
        const auto r = Suppliers(db()).save(ours);
        EXPECT_TRUE(meanwhile.ran());
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.focus, Suppliers::Field::Account);
        EXPECT_EQ(texts().last(), QStringLiteral("This Account Number is already on file"));
        EXPECT_EQ(ours.id, 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Supplier")), 1);
    }

    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 1, 5);
    GrvLine l = line(QStringLiteral("G1"), QStringLiteral("FLOUR"), 1, 10);
    ASSERT_TRUE(purchases().storeLine(l));
    const Purchases::GrvHead head{QStringLiteral("Millers"), QStringLiteral("G1"), QDate(2024, 3, 1), false, Purchases::CostRule::Keep};
    // The other station saves between this save's number check and its first write; on SQLite the
    // save's transaction holds the write lock from its start, so the other one comes just before it.
    const QStringList at = TestDatabase::onPostgres()
                               ? QStringList{db().dialect().lockKeysSql(QStringLiteral("PurHead")), QStringLiteral("SELECT StkCode, StkCost, StkUOM FROM Stock")}
                               : QStringList{QStringLiteral("BEGIN")};
    // The other station saves the same head through its own connection. Only its save may book:
    // the level goes from 5 to 6, and PurHead holds one row.
    OtherStation meanwhile(db(), at,
                           [&] { EXPECT_TRUE(Purchases(other, clock()).SaveInvBtnClick(head).saved); });
    notices.clear();
    const auto r = purchases().SaveInvBtnClick(head);
    EXPECT_TRUE(meanwhile.ran());
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.focus, Purchases::Field::Number);
    EXPECT_EQ(texts().last(), QStringLiteral("This GRV is already on file"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurHead")), 1);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 6.0) << "booked once";
}

TEST_F(PurchasesTest, aStagedGrvIsBookedOnceByItsItemsOwnPackSizeAndCanBeCorrectedUntilThen)
{
    // FLOUR has packs of 12 and level 2. SALT has level 0, and its pack size is then set to NULL
    // to check how booking treats a missing pack size.
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 12, 2);
    buyable(QStringLiteral("SALT"), QStringLiteral("Salt"), 3, 1, 0);
    db().exec(QStringLiteral("UPDATE Stock SET StkUomUnits = NULL WHERE StkCode = 'SALT'"));
    // The staged head is stored with a total of 0. The lines come after it, two of them FLOUR.
    const qint64 staged = grv(QStringLiteral("T-1"), QStringLiteral("MILL01"), 0, 0, true);
    grvLine(QStringLiteral("T-1"), QStringLiteral("FLOUR"), 3, 100);
    grvLine(QStringLiteral("T-1"), QStringLiteral("SALT"), 4, 2);
    grvLine(QStringLiteral("T-1"), QStringLiteral("FLOUR"), 1, 100);
    Purchases p = purchases();
    EXPECT_TRUE(p.isStaged(staged));

    const qint64 saltLine = db().scalar(QStringLiteral("SELECT PurDetID FROM PurDets WHERE PurDetStkCode = 'SALT'")).toLongLong();
    // std::nullopt leaves the price as it is. The new quantity 5 gives 5 × 2 = 10, and the head's
    // total becomes 300 + 10 + 100 = 410.
    ASSERT_TRUE(p.setStagedLine(saltLine, 5.0, std::nullopt));
    EXPECT_EQ(rows(QStringLiteral("SELECT PurDetQty, PurDetTotal FROM PurDets WHERE PurDetID = ?"), {saltLine}), QStringList{QStringLiteral("5|10")});
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT PurTotal FROM PurHead")).toDouble(), 410.0) << "the GRV's total follows its lines";

    notices.clear();
    // Un-staging asks for confirmation and then books each line by the item's own pack size. FLOUR
    // gets 2 + (3 + 1) × 12 = 50. SALT, with its NULL pack size, gets 0 + 5.
    ASSERT_TRUE(p.btnUnstageClick(staged));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("GRV UPDATE\rAre you sure you want to update and un-stage this GRV?")});
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 2 + 4 * 12.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("SALT")), 5.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkCost"), QStringLiteral("FLOUR")), 10.0) << "un-staging changes no cost";
    EXPECT_FALSE(p.isStaged(staged));

    notices.clear();
    // A second un-staging is refused with a message, and the levels stay as booked.
    EXPECT_FALSE(p.btnUnstageClick(staged)) << "booked once";
    EXPECT_EQ(texts().last(), QStringLiteral("This GRV has already been booked into stock"));
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 50.0);
    EXPECT_FALSE(p.setStagedLine(saltLine, 9.0, std::nullopt)) << "a booked GRV is not corrected";
}

TEST_F(PurchasesTest, theListDropsIncompleteRowsAndShowsTheNewestFirst)
{
    grv(QStringLiteral("A"), QStringLiteral("MILL01"), 1, 0);
    grv(QStringLiteral("B"), QStringLiteral("MILL01"), 1, 0);
    // These rows carry no number or item and stand for captures left incomplete.
    db().exec(QStringLiteral("INSERT INTO PurHead (PurTotal) VALUES (5)"));
    db().exec(QStringLiteral("INSERT INTO PurDets (PurDetQty) VALUES (5)"));
    Purchases p = purchases();
    // removeIncompleteRows runs before the list is read. Afterwards no PurDets row is left, and
    // the list holds only A and B.
    p.removeIncompleteRows();
    const SqlStatement s = p.grvList();
    // The list's SQL is wrapped as a subquery so that only its numbers are compared. B was saved
    // after A and comes first.
    EXPECT_EQ(rows(QStringLiteral("SELECT PurNo FROM (") + s.sql + QStringLiteral(") AS L")), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurDets")), 0);
}

TEST_F(PurchasesTest, theItemPurchaseHistoryTakesBothDaysOfItsPeriod)
{
    // P4 starts inside the period on day 30. The updates then move P3 to 23:59 on the last day and
    // P4 to the next day.
    for (const auto &[no, day] : {std::pair{"P1", 1}, {"P2", 15}, {"P3", 31}, {"P4", 30}}) {
        grv(QLatin1String(no), QStringLiteral("MILL01"), 1, 0, false, QDate(2024, 3, day));
        grvLine(QLatin1String(no), QStringLiteral("FLOUR"), 1, 1);
    }
    db().exec(QStringLiteral("UPDATE PurHead SET PurDate = ? WHERE PurNo = 'P3'"), {QDateTime(QDate(2024, 3, 31), QTime(23, 59))});
    db().exec(QStringLiteral("UPDATE PurHead SET PurDate = ? WHERE PurNo = 'P4'"), {QDate(2024, 4, 1)});
    // The end date covers its whole day, so P3 at 23:59 is listed. P4 on 1 April is left out.
    const SqlStatement s = purchases().itemHistory(QStringLiteral("FLOUR"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    QStringList numbers;
    for (QSqlQuery q = db().exec(s.sql, s.values); q.next();)
        numbers << q.value(QStringLiteral("PurNo")).toString();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
}

TEST_F(PurchasesTest, eachSelectedGrvPrintsAsItsOwnA4Document)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"), QStringLiteral("1 Mill Road"));
    grv(QStringLiteral("G2"), QStringLiteral("MILL01"), 30, 0);
    grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 5, 0);
    grvLine(QStringLiteral("G2"), QStringLiteral("FLOUR"), 2, 10);
    grvLine(QStringLiteral("G2"), QStringLiteral("SALT"), 5, 2);
    grvLine(QStringLiteral("G1"), QStringLiteral("SALT"), 2.5, 2);
    // Each number becomes its own page. Page 1 holds G1 although G2 is passed first, as the detail
    // lines below show.
    const ReportDocument doc = GrvDocument::layout(db(), {QStringLiteral("G2"), QStringLiteral("G1")}, QStringLiteral("Corner Bakery"));
    ASSERT_EQ(doc.pageCount(), 2);
    QStringList page1, details;
    // The group header of page 1 carries the business, the supplier and the GRV fields. The detail
    // and footer rows are collected as page:texts so that their order and pages can be compared.
    for (const LaidRow &row : doc.rows) {
        if (row.page == 1 && row.band == BandKind::GroupHeader)
            page1 = row.texts();
        if (row.band == BandKind::Detail || row.band == BandKind::GroupFooter)
            details << QString::number(row.page) + QLatin1Char(':') + row.texts().join(QLatin1Char('|'));
    }
    for (const char *text : {"Corner Bakery", "GRV", "From:", "Millers", "1 Mill Road", "Acc No:", "MILL01", "Date:", "10/03/2024", "GRV No.:", "G1"})
        EXPECT_TRUE(page1.contains(QLatin1String(text))) << text << " in " << page1.join(QLatin1Char('/')).toStdString();
    // Each detail row shows the code twice, then the quantity as stored and price and total with
    // two decimals. Each GRV closes with its own total.
    EXPECT_EQ(details, (QStringList{QStringLiteral("1:SALT|SALT|2.5|2.00|5.00"), QStringLiteral("1:GRV Total|5.00"), QStringLiteral("2:FLOUR|FLOUR|2|10.00|20.00"),
                                    QStringLiteral("2:SALT|SALT|5|2.00|10.00"), QStringLiteral("2:GRV Total|30.00")}));
}

// A failure in the middle of a GRV save or an un-staging leaves every table as it was.
TEST_F(PurchasesTest, aFailureInTheMiddleOfABookingLeavesStockCostsAndRecipesAsTheyWere)
{
    // FLOUR has packs of 12 and level 1, and LOAF uses 2 of it. A stored G1 line and a staged T-1
    // give both the save and the un-staging real work to do.
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 12, 1);
    add({QStringLiteral("LOAF"), QStringLiteral("Loaf"), QStringLiteral("Bakery"), 99});
    recipeLine(QStringLiteral("LOAF"), QStringLiteral("FLOUR"), 2, 10);
    Purchases p = purchases();
    GrvLine l = line(QStringLiteral("G1"), QStringLiteral("FLOUR"), 3, 14);
    ASSERT_TRUE(p.storeLine(l));
    const qint64 staged = grv(QStringLiteral("T-1"), QStringLiteral("MILL01"), 0, 0, true);
    grvLine(QStringLiteral("T-1"), QStringLiteral("FLOUR"), 3, 100);
    const QStringList tables{QStringLiteral("Stock"), QStringLiteral("RMComps"), QStringLiteral("PurHead"), QStringLiteral("PurDets")};
    struct Case {
        const char *name, *table, *event;
        std::function<bool()> run;
    };
    // Each case makes one statement kind fail on one table. The failure hits the head insert or
    // the recipe update during a paid save with Overwrite, or the level update during an
    // un-staging. The second case can reach the recipe update only because the first left no G1
    // head behind.
    const Case cases[] = {
        {"save: head", "PurHead", "INSERT", [&] { return p.SaveInvBtnClick({QStringLiteral("Millers"), QStringLiteral("G1"), QDate(2024, 3, 1), true, Purchases::CostRule::Overwrite}).saved; }},
        {"save: recipe lines", "RMComps", "UPDATE", [&] { return p.SaveInvBtnClick({QStringLiteral("Millers"), QStringLiteral("G1"), QDate(2024, 3, 1), true, Purchases::CostRule::Overwrite}).saved; }},
        {"un-stage: levels", "Stock", "UPDATE", [&] { return p.btnUnstageClick(staged); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The four tables are snapshotted before the call. Their content must match afterwards, so
        // every step before the failure must be undone too.
        const QStringList before = TableSnapshot::of(db(), tables);
        InjectedFailure::on(db(), QLatin1String(c.table), QLatin1String(c.event));
        notices.clear();
        EXPECT_FALSE(c.run());
        // The failure is turned off after each case so that the next case fails only where it
        // names.
        InjectedFailure::off(db(), QLatin1String(c.table), QLatin1String(c.event));
        EXPECT_EQ(TableSnapshot::of(db(), tables), before);
        ASSERT_FALSE(notices.isEmpty());
        // The last notice must carry the injected failure's text. No notice may have kind 2, the
        // kind a successful save reported.
        EXPECT_TRUE(notices.last().text.contains(InjectedFailure::Text)) << notices.last().text.toStdString();
        for (const NotifyRequest &n : notices)
            EXPECT_NE(n.kind, 2) << n.text.toStdString();
    }
    // After the failed un-staging, T-1 is still staged and can be booked later.
    EXPECT_TRUE(p.isStaged(staged));
}

} // namespace
