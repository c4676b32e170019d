// The stock operations through the class their pages call, on both engines: adjustments, counts,
// write-offs and transfers, their messages, the rows they store, and a failure in the middle of each.
#include "StockFixture.h"
#include "backoffice/stock/StockOperations.h"
#include "platform/SqlDialect.h"
#include "tests/support/OtherStation.h"

namespace {

// Each test builds its operations on the fixture's database and clock. Captured entries are read
// back as the StkBCount, StkAdj and StkTake1 columns of the list statements, not from the object.
struct StockOperationsTest : StockFixture {
    // Builds a new StockOperations on each call and gives it no station name, unlike the
    // two-station test, which passes one as a third argument.
    StockOperations ops() { return StockOperations(db(), clock()); }
};

TEST_F(StockOperationsTest, anAdjustmentMovesTheBackStoreAndLogsEachItemWithTheLevelsItChanged)
{
    // Levels are given in point order starting with the back store, so A1 has 10.5 in StkBLevel
    // and 7.0 in StkLevel.
    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 1, {10.5, 7.0}});
    // B1's back store is null, so its history row shows a previous level of 0 and a new one of -3.
    add({QStringLiteral("B1"), QStringLiteral("Bread"), {}, 1, {QVariant(), 0.0}}); // a null level counts as 0
    add({QStringLiteral("C1"), QStringLiteral("Cheese"), {}, 1, {4.0}});
    add({QStringLiteral("D1"), QStringLiteral("Dates"), {}, 1, {4.0}});
    StockOperations o = ops();
    // Stale entries of 9 with a plus sign on every item would add 9 to each back store if
    // startAdjustment did not clear them.
    for (const char *code : {"A1", "B1", "C1", "D1"}) { // left from an earlier adjustment
        o.setAdjustBy(id(QLatin1String(code)), 9);
        o.setAdjustSign(id(QLatin1String(code)), QStringLiteral("+"));
    }
    // startAdjustment zeroes StkBCount and nulls StkAdj on every item, which the next check reads
    // back through the unfiltered list.
    ASSERT_TRUE(o.startAdjustment());
    EXPECT_EQ(shown(o.adjustmentList(QString()), {"StkCode", "StkBCount", "StkAdj"}),
              (QStringList{QStringLiteral("A1|0|<null>"), QStringLiteral("B1|0|<null>"), QStringLiteral("C1|0|<null>"), QStringLiteral("D1|0|<null>")}))
        << "every entry cleared";

    // Worked values: A1 goes 10.5 + 2.25 = 12.75 and B1 goes 0 - 3 = -3. C1 with no quantity and
    // D1 with no sign are both skipped, so only two history rows are stored.
    o.setAdjustBy(id(QStringLiteral("A1")), 2.25);
    o.setAdjustSign(id(QStringLiteral("A1")), QStringLiteral("+"));
    o.setAdjustBy(id(QStringLiteral("B1")), 3);
    o.setAdjustSign(id(QStringLiteral("B1")), QStringLiteral("-"));
    o.setAdjustSign(id(QStringLiteral("C1")), QStringLiteral("+")); // "Adjust by" 0: ignored
    o.setAdjustBy(id(QStringLiteral("D1")), 5);                     // no "+"/"-": ignored
    notices.clear();
    // applyAdjustments asks once before touching any level; setting answer to false, as later
    // tests do, declines it.
    ASSERT_TRUE(o.applyAdjustments());
    // The question joins its three lines with carriage returns, as the transfer's same-point
    // message does.
    ASSERT_EQ(texts(), QStringList{QStringLiteral("*** Warning***\rInventory levels will be updated\rOk to apply adjustment?")});
    EXPECT_EQ(notices[0].kind, 3);

    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("A1")), 12.75);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkLevel"), QStringLiteral("A1")), 7.0) << "only the back store moves";
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("B1")), -3.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("C1")), 4.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("D1")), 4.0);
    // Each history row stores the description, the quantity and sign as entered, the user, and the
    // back-store level before and after.
    EXPECT_EQ(rows(QStringLiteral("SELECT AdjCode, AdjDesc, AdjQty, AdjType, AdjUser, AdjPrevLev, AdjNewLev FROM StkAdjustHist ORDER BY AdjCode")),
              (QStringList{QStringLiteral("A1|Apples|2.25|+|Manager|10.5|12.75"), QStringLiteral("B1|Bread|3|-|Manager|0|-3")}));
    // The adjustment date keeps only the day of the fixture clock, midnight of 15 March 2024,
    // while the count header stores the full clock time.
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT MAX(AdjDate) FROM StkAdjustHist"))), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));

    // What was applied is done: a second Save applies nothing twice.
    notices.clear();
    // Applying clears the entries it used, so the second Save finds none and refuses with the same
    // message as an empty capture, leaving A1 at 12.75.
    EXPECT_FALSE(o.applyAdjustments());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No adjustments have been captured")});
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("A1")), 12.75);
}

TEST_F(StockOperationsTest, anAdjustmentWithNothingCapturedOrAnsweredNoChangesNothing)
{
    StockOperations o = ops();
    // startAdjustment returns false when the Stock table is empty; last() is the most recent
    // notice.
    EXPECT_FALSE(o.startAdjustment());
    ASSERT_NE(last(), nullptr);
    EXPECT_EQ(last()->text, QStringLiteral("No Inventory Items on file"));
    EXPECT_FALSE(last()->wait) << "closes itself";

    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 1, {10.0}});
    ASSERT_TRUE(o.startAdjustment());
    // A sign with no quantity counts as nothing captured. This refusal is kind 1 and waits for the
    // user, unlike the self-closing notice above.
    o.setAdjustSign(id(QStringLiteral("A1")), QStringLiteral("+"));
    notices.clear();
    EXPECT_FALSE(o.applyAdjustments());
    ASSERT_EQ(texts(), QStringList{QStringLiteral("No adjustments have been captured")});
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_TRUE(notices[0].wait);

    // With 4 and a plus sign the entry is valid, so only the declined confirmation stops it: the
    // back level stays 10 and no history row is written.
    o.setAdjustBy(id(QStringLiteral("A1")), 4);
    answer = false;
    EXPECT_FALSE(o.applyAdjustments());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("A1")), 10.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StkAdjustHist")), 0);
}

TEST_F(StockOperationsTest, theAdjustmentListSearchesFromThreeCharactersByDepartment)
{
    // Rows are ordered by department, then description: Bakery before Fruit, and within Bakery
    // '50% Rye' before 'Bread' because the digit sorts before the letter.
    add({QStringLiteral("A1"), QStringLiteral("Apples"), QStringLiteral("Fruit")});
    add({QStringLiteral("B1"), QStringLiteral("Bread"), QStringLiteral("Bakery")});
    add({QStringLiteral("B2"), QStringLiteral("50% Rye"), QStringLiteral("Bakery")});
    StockOperations o = ops();
    // Runs the statement with its bound values and collects the codes in the order returned.
    auto codes = [&](const QString &text) {
        const SqlStatement s = o.adjustmentList(text);
        QStringList out;
        for (QSqlQuery q = db().exec(s.sql, s.values); q.next();)
            out << q.value(QStringLiteral("StkCode")).toString();
        return out;
    };
    EXPECT_EQ(codes(QString()), (QStringList{QStringLiteral("B2"), QStringLiteral("B1"), QStringLiteral("A1")})) << "by department, then description";
    // Text shorter than three characters is not applied, so 'ap' returns every item rather than
    // only Apples.
    EXPECT_EQ(codes(QStringLiteral("ap")), (QStringList{QStringLiteral("B2"), QStringLiteral("B1"), QStringLiteral("A1")})) << "two characters list all";
    // The search ignores case, so 'APP' finds Apples.
    EXPECT_EQ(codes(QStringLiteral("APP")), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(codes(QStringLiteral("bak")), (QStringList{QStringLiteral("B2"), QStringLiteral("B1")})) << "the department is searched too";
    EXPECT_EQ(codes(QStringLiteral("50%")), QStringList{QStringLiteral("B2")}) << "the text is bound, not a pattern";
}

TEST_F(StockOperationsTest, aCountReplacesTheCountedPointsLevelsAndStoresTheCountWithItsVariances)
{
    // Six levels fill every point from StkBLevel to StkS5Level. Index 3 is StkS3Level, which the
    // count at point 3 replaces: A1's from 8.5 and B1's from null.
    add({QStringLiteral("A1"), QStringLiteral("Apples"), QStringLiteral("Fruit"), 1, {1.0, 2.0, 3.0, 8.5, 5.0, 6.0}, true});
    add({QStringLiteral("B1"), QStringLiteral("Bread"), QStringLiteral("Bakery"), 1, {1.0, 2.0, 3.0, QVariant(), 5.0, 6.0}, true});
    add({QStringLiteral("C1"), QStringLiteral("Cheese"), QStringLiteral("Deli"), 1, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, true}); // not counted: keeps its level
    StockOperations o = ops();
    // startCount must clear C1's stale 7, or applyCount would set C1's StkS3Level to 7.
    o.setCount(id(QStringLiteral("C1")), 7); // left from an earlier count
    ASSERT_TRUE(o.startCount());
    // The count list is also ordered by department (Bakery, Deli, Fruit), and every StkTake1 reads
    // 0 after startCount.
    EXPECT_EQ(shown(o.countList(QString()), {"StkCode", "StkTake1"}),
              (QStringList{QStringLiteral("B1|0"), QStringLiteral("C1|0"), QStringLiteral("A1|0")}));
    o.setCount(id(QStringLiteral("A1")), 6.25);
    o.setCount(id(QStringLiteral("B1")), 4);
    notices.clear();

    // The arguments are the point index, the point's name, the count name and who counted.
    // CountResult carries the new header's id, which each detail row repeats in StMId.
    const StockOperations::CountResult r = o.applyCount(3, QStringLiteral("Deli"), QStringLiteral("March count"), QStringLiteral("Thandi"));
    ASSERT_TRUE(r.applied) << texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("*** Warning***\rInventory levels may be updated\rOk to apply stock count?")});
    // The count name lands in StMDept and the point's name in StMPoint. StMTime is the clock's
    // 14:35, and StMCapBy is the capturing user, not the counter.
    EXPECT_EQ(rows(QStringLiteral("SELECT StMDept, StMTime, StMCountBy, StMCapBy, StMPoint FROM StkTakeHead")),
              QStringList{QStringLiteral("March count|14:35|Thandi|Manager|Deli")});
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT StMDate FROM StkTakeHead"))), clockNow);
    // Worked variances: A1 gives 6.25 - 8.5 = -2.25, and B1, counted 4 from a null level taken as
    // 0, gives +4. The two other level columns checked stay null.
    EXPECT_EQ(rows(QStringLiteral("SELECT StMId, StDDesc, StDFCount, StDPrevFLev, StDFVariance, StDBLevP, StD3LevC FROM StkTakeDet ORDER BY StDDesc")),
              (QStringList{QString::number(r.headId) + QStringLiteral("|Apples|6.25|8.5|-2.25|<null>|<null>"),
                           QString::number(r.headId) + QStringLiteral("|Bread|4|0|4|<null>|<null>")}));
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkS3Level"), QStringLiteral("A1")), 6.25);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkS3Level"), QStringLiteral("B1")), 4.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkS3Level"), QStringLiteral("C1")), 4.0);
    // A1 and C1 were seeded with equal levels on every point but 3, so comparing them shows the
    // count moved no other level of A1.
    for (const char *other : {"StkBLevel", "StkLevel", "StkS2Level", "StkS4Level", "StkS5Level"})
        EXPECT_DOUBLE_EQ(level(QLatin1String(other), QStringLiteral("A1")), db().scalar(QStringLiteral("SELECT ") + QLatin1String(other) + QStringLiteral(" FROM Stock WHERE StkCode = 'C1'")).toDouble()) << other;
}

TEST_F(StockOperationsTest, aCountChecksItsEntriesInOrder)
{
    StockOperations o = ops();
    // Only countable items qualify, and there are none yet.
    EXPECT_FALSE(o.startCount());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No countable Inventory Items on file")});
    add({QStringLiteral("A1"), QStringLiteral("Apples"), QStringLiteral("Fruit"), 1, {1.0}, true});
    ASSERT_TRUE(o.startCount());

    struct Case {
        double count;
        const char *name, *by, *message;
        StockOperations::CountField focus;
    };
    using F = StockOperations::CountField;
    // The checks run in this order, each case passing the one before it: a zero count on every
    // item, a blank name (a lone space counts as blank), then an empty counted-by. Focus names the
    // field at fault, or None.
    const Case cases[] = {
        {0, "", "", "No counts have been captured", F::None},
        {2, " ", "Thandi", "Please enter the name of the Stock Count", F::Name},
        {2, "March", "", "Please specify who did the count", F::CountedBy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Each case sets A1's count afresh; the last leaves it at 2 for the declined Save after
        // the loop.
        o.setCount(id(QStringLiteral("A1")), c.count);
        notices.clear();
        const auto r = o.applyCount(0, QStringLiteral("Store"), QLatin1String(c.name), QLatin1String(c.by));
        EXPECT_FALSE(r.applied);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(notices.value(0).kind, 1);
    }
    // With valid entries and the confirmation declined, no header is written and A1's back level
    // keeps its 1.0.
    answer = false;
    EXPECT_FALSE(o.applyCount(0, QStringLiteral("Store"), QStringLiteral("March"), QStringLiteral("Thandi")).applied);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StkTakeHead")), 0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("A1")), 1.0);
}

TEST_F(StockOperationsTest, theCountListFiltersByDepartmentAndTheSearchFindsAnyItem)
{
    add({QStringLiteral("A1"), QStringLiteral("Apples"), QStringLiteral("Fruit"), 1, {}, true});
    add({QStringLiteral("B1"), QStringLiteral("Bread"), QStringLiteral("Bakery"), 1, {}, true});
    // B2 is seeded with the countable flag false, so the count list leaves it out while the search
    // still returns it.
    add({QStringLiteral("B2"), QStringLiteral("Brown Bread"), QStringLiteral("Bakery"), 1, {}, false});
    StockOperations o = ops();
    auto codes = [&](const SqlStatement &s) {
        QStringList out;
        for (QSqlQuery q = db().exec(s.sql, s.values); q.next();)
            out << q.value(QStringLiteral("StkCode")).toString();
        return out;
    };
    // An empty department lists every countable item, Bakery first.
    EXPECT_EQ(codes(o.countList(QString())), (QStringList{QStringLiteral("B1"), QStringLiteral("A1")}));
    EXPECT_EQ(codes(o.countList(QStringLiteral("Fruit"))), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(codes(o.countSearch(QStringLiteral("bread"))), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")})) << "countable or not";
    // Two characters are below the search threshold, so all three items come back.
    EXPECT_EQ(codes(o.countSearch(QStringLiteral("br"))).size(), 3);
}

TEST_F(StockOperationsTest, aWriteOffIsCheckedAgainstTheChosenPointsLevelToThreeDecimals)
{
    // Point 0 holds 10, point 2 holds 0.1 + 0.2, and the unit cost is 2.5. The item is read once
    // with item() and reused for every case.
    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 2.5, {10.0, 0.0, 0.1 + 0.2}});
    StockOperations o = ops();
    const StockOperations::Item item = *o.item(QStringLiteral("A1"));
    struct Case {
        const char *reason, *qty;
        int point;
        const char *message;
        StockOperations::Field focus;
    };
    using F = StockOperations::Field;
    // Reason is checked before quantity. A quantity rounding to 0 at three decimals, like 0.0004,
    // counts as none. 10.001 exceeds point 0's 10, and 0.301 exceeds point 2's level taken to
    // three decimals, 0.300.
    const Case cases[] = {
        {"  ", "1", 0, "Please enter a Write-Off reason", F::Reason},
        {"Spoilt", "0", 0, "Please enter a Write-Off quantity", F::Quantity},
        {"Spoilt", "-2", 0, "Please enter a Write-Off quantity", F::Quantity},
        {"Spoilt", "two", 0, "Please enter a Write-Off quantity", F::Quantity},
        {"Spoilt", "0.0004", 0, "Please enter a Write-Off quantity", F::Quantity},
        {"Spoilt", "10.001", 0, "Write-Off qty cannot be > Qty on Hand", F::Quantity},
        {"Spoilt", "0.301", 2, "Write-Off qty cannot be > Qty on Hand", F::Quantity},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        notices.clear();
        const auto r = o.recordWriteOff(item, c.point, QLatin1String(c.reason), QLatin1String(c.qty));
        EXPECT_FALSE(r.recorded);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
    }
    // None of the refused cases stored a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WriteOff")), 0);

    // The whole level of point 2, whose 0.1 + 0.2 is 0.30000000000000004.
    notices.clear();
    // Compared at three decimals, 0.3 equals the level, so all of it may be written off even
    // though the raw double is slightly larger.
    const auto r = o.recordWriteOff(item, 2, QStringLiteral("Dropped"), QStringLiteral("0.3"));
    ASSERT_TRUE(r.recorded) << texts().join(QLatin1Char('/')).toStdString();
    // The question comes first, then the success notice, which carries kind 2. StkBLevel and the
    // other points stay as they were.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Record this Inventory Write-Off?"), QStringLiteral("Inventory write-off recorded")}));
    EXPECT_EQ(notices[1].kind, 2);
    EXPECT_NEAR(level(QStringLiteral("StkS2Level"), QStringLiteral("A1")), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("A1")), 10.0);
    // WO_Date holds the clock's day as yyyy-MM-dd text, and WO_TotVal is 0.3 × 2.5 = 0.75.
    EXPECT_EQ(rows(QStringLiteral("SELECT WO_Plu, WO_Desc, WO_Reason, WO_Qty, WO_Date, WO_UCost, WO_TotVal FROM WriteOff")),
              QStringList{QStringLiteral("A1|Apples|Dropped|0.3|2024-03-15|2.5|0.75")});
}

TEST_F(StockOperationsTest, aWriteOffOfAnUncontrolledItemIsRecordedButMovesNoLevelAndNoAsksNothing)
{
    // U1's last flag is false, which the test name calls uncontrolled; C1 leaves both flags out.
    add({QStringLiteral("U1"), QStringLiteral("Napkins"), {}, 1, {5.0}, false, false});
    add({QStringLiteral("C1"), QStringLiteral("Cream"), {}, 1, {5.0, 5.0}});
    StockOperations o = ops();
    // Writing off all 5 of U1's level is accepted and stored, yet its StkBLevel does not move.
    EXPECT_TRUE(o.recordWriteOff(*o.item(QStringLiteral("U1")), 0, QStringLiteral("Wet"), QStringLiteral("5")).recorded) << "the whole level is accepted";
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("U1")), 5.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WriteOff")), 1);

    answer = false;
    // Point 1 is StkLevel. Declining the question gives recorded false but confirmed true, and
    // nothing is written.
    const auto r = o.recordWriteOff(*o.item(QStringLiteral("C1")), 1, QStringLiteral("Sour"), QStringLiteral("1"));
    EXPECT_FALSE(r.recorded);
    EXPECT_TRUE(r.confirmed) << "the page goes back on No as on Yes";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WriteOff")), 1);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkLevel"), QStringLiteral("C1")), 5.0);
}

TEST_F(StockOperationsTest, aWriteOffIsBoundByTheLevelAsItStandsWhenRecorded)
{
    add({QStringLiteral("C1"), QStringLiteral("Cream"), {}, 1, {5.0}});
    StockOperations o = ops();
    const StockOperations::Item shown = *o.item(QStringLiteral("C1"));
    // shown still holds the level of 5 it was read with; the table now holds 2.
    db().exec(QStringLiteral("UPDATE Stock SET StkBLevel = 2 WHERE StkCode = 'C1'")); // a till sold three meanwhile
    notices.clear();
    // The quantity 4 passes against the 5 in shown but not against the stored 2. The refusal is
    // the second notice, after the question, so the level is checked again when recording.
    const auto r = o.recordWriteOff(shown, 0, QStringLiteral("Sour"), QStringLiteral("4"));
    EXPECT_FALSE(r.recorded);
    EXPECT_EQ(texts().value(1), QStringLiteral("Write-Off qty cannot be > Qty on Hand"));
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("C1")), 2.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WriteOff")), 0);
}

TEST_F(StockOperationsTest, theWriteOffHistoryFiltersDaysAsTextAndSearchesFromTwoCharacters)
{
    const char *rowsIn[][3] = {{"2024-03-01", "Apples", "Spoilt"}, {"2024-03-10", "Bread", "Stale"}, {"2024-03-11", "Butter", "Melted apples"}};
    // Rows go straight into WriteOff with only date, description, reason and quantity. WO_Date is
    // text, so the day filter compares strings.
    for (const auto &r : rowsIn)
        db().insert(QStringLiteral("WriteOff"), {{QStringLiteral("WO_Date"), QLatin1String(r[0])}, {QStringLiteral("WO_Desc"), QLatin1String(r[1])},
                                                 {QStringLiteral("WO_Reason"), QLatin1String(r[2])}, {QStringLiteral("WO_Qty"), 1}});
    StockOperations o = ops();
    auto descs = [&](const WriteOffFilter &f) {
        const SqlStatement s = o.writeOffHistory(f);
        QStringList out;
        for (QSqlQuery q = db().exec(s.sql, s.values); q.next();)
            out << q.value(QStringLiteral("WO_Desc")).toString();
        return out;
    };
    // From 1 to 10 March keeps the 1st and the 10th and drops the 11th.
    EXPECT_EQ(descs({QDate(2024, 3, 1), QDate(2024, 3, 10), QString()}), (QStringList{QStringLiteral("Apples"), QStringLiteral("Bread")})) << "both bounds included";
    EXPECT_EQ(descs({QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("a")}).size(), 3) << "one character is ignored";
    // 'APP' matches without regard to case in the description (Apples) or the reason (Butter's
    // 'Melted apples').
    EXPECT_EQ(descs({QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("APP")}), (QStringList{QStringLiteral("Apples"), QStringLiteral("Butter")}));
}

TEST_F(StockOperationsTest, aTransferMovesStockBetweenTheNamedPointsOnly)
{
    // Blank and space-only names leave two named points, the back store as Store and SPoint4 as
    // Patio. Their indexes keep the level order, 0 and 4.
    db().exec(QStringLiteral("UPDATE System SET SPoint1 = '', SPoint2 = ' ', SPoint3 = '', SPoint5 = ''"));
    // StkS4Level, index 4, is null, so Patio starts empty.
    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 1, {10.0, 1.0, 1.0, 1.0, QVariant(), 1.0}});
    StockOperations o = ops();
    const QVector<StockPoints::Choice> points = StockPoints::namedPoints(StockPoints::names(db()));
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].index, 0);
    EXPECT_EQ(points[0].name, QStringLiteral("Store"));
    EXPECT_EQ(points[1].index, 4);
    EXPECT_EQ(points[1].name, QStringLiteral("Patio"));

    const StockOperations::Item item = *o.item(QStringLiteral("A1"));
    struct Case {
        int from, to;
        const char *qty, *message;
    };
    // Cases give positions in points, so 1 means Patio. The checks run in order: same point, then
    // a quantity that is zero, not a number or negative, then one above the source's 10.
    const Case cases[] = {
        {0, 0, "1", "Destination Stock Point\rCannot transfer items to itself"},
        {0, 1, "0.000", "Please enter a valid transfer quantity"},
        {0, 1, "abc", "Please enter a valid transfer quantity"},
        {0, 1, "-3", "Please enter a valid transfer quantity"},
        {0, 1, "10.5", "Transfer quantity cannot exceed source Stock level"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        notices.clear();
        EXPECT_FALSE(o.transfer(item, points[c.from], points[c.to], QLatin1String(c.qty)).done);
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
        EXPECT_FALSE(notices.value(0).wait);
    }
    notices.clear();
    // Moving all 10 leaves Store at 0 and puts 0 + 10 in Patio; the row names both points.
    ASSERT_TRUE(o.transfer(item, points[0], points[1], QStringLiteral("10")).done);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Stock transfer completed")});
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("A1")), 0.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkS4Level"), QStringLiteral("A1")), 10.0) << "a null destination counts as 0";
    EXPECT_EQ(rows(QStringLiteral("SELECT SmPlu, SmDesc, SmQty, SmFrom, SmTo, SmUser FROM SMTransfer")), QStringList{QStringLiteral("A1|Apples|10|Store|Patio|Manager")});
    // SmDate keeps only the clock's day, like AdjDate.
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT SmDate FROM SMTransfer"))), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
}

// Two stations capturing at once: in the middle of this station's Save the other starts its own
// adjustment or count and enters an item of its own. Each station applies exactly its own entries, and
// neither's start or apply clears the other's.
TEST_F(StockOperationsTest, twoStationsCapturingAtOnceEachApplyExactlyTheirOwnEntries)
{
    // A1 is this station's item and B1 the other's. Both hold equal values on the back store and
    // point 1, the two levels the adjustment and the count move.
    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 1, {10.0, 10.0}, true});
    add({QStringLiteral("B1"), QStringLiteral("Bread"), {}, 1, {20.0, 20.0}, true});
    // A second connection is opened under the station name OFFICE2, so the two StockOperations
    // reach the database through different connections.
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    StockOperations ours(db(), clock(), QStringLiteral("OFFICE1")), theirs(other, clock(), QStringLiteral("OFFICE2"));
    struct Case {
        const char *name, *level;
        std::function<bool(StockOperations &)> start;
        std::function<void(StockOperations &, qint64 id, double qty)> enter;
        std::function<bool(StockOperations &)> apply;
        double oursAfter, theirsAfter; // A1 after this station's Save, B1 after the other's
        const char *stored; // the rows the Saves store: this station's first, then the other's
        QStringList ourRow, theirRow;
    };
    // Worked values: the adjustment gives A1 10 + 2 = 12 and B1 20 + 5 = 25. The count at point 1
    // replaces StkLevel with 2 and 5.
    const Case cases[] = {
        {"adjustment", "StkBLevel", &StockOperations::startAdjustment,
         [](StockOperations &o, qint64 id, double qty) {
             o.setAdjustBy(id, qty);
             o.setAdjustSign(id, QStringLiteral("+"));
         },
         &StockOperations::applyAdjustments, 12, 25, "SELECT AdjCode, AdjQty FROM StkAdjustHist ORDER BY AdjCode", {QStringLiteral("A1|2")},
         {QStringLiteral("B1|5")}},
        {"count", "StkLevel", &StockOperations::startCount, [](StockOperations &o, qint64 id, double qty) { o.setCount(id, qty); },
         [](StockOperations &o) { return o.applyCount(1, QStringLiteral("Bar"), QStringLiteral("Count"), QStringLiteral("Me")).applied; }, 2, 5,
         "SELECT StDDesc, StDFCount FROM StkTakeDet ORDER BY StDDesc", {QStringLiteral("Apples|2")}, {QStringLiteral("Bread|5")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This station starts and enters A1 first, so the other's later start must not clear that
        // entry.
        ASSERT_TRUE(c.start(ours));
        c.enter(ours, id(QStringLiteral("A1")), 2);
        {
            // OtherStation is handed this station's connection and BEGIN. Its callback does the
            // other station's start and entry, and ran() confirms the callback took place during
            // this Save.
            OtherStation meanwhile(db(), {QStringLiteral("BEGIN")}, [&] {
                EXPECT_TRUE(c.start(theirs));
                c.enter(theirs, id(QStringLiteral("B1")), 5);
            });
            notices.clear();
            EXPECT_TRUE(c.apply(ours)) << texts().join(QLatin1Char('/')).toStdString();
            EXPECT_TRUE(meanwhile.ran());
        }
        // After this station's Save only A1 has moved; B1 keeps 20 because its entry belongs to
        // OFFICE2.
        EXPECT_DOUBLE_EQ(level(QLatin1String(c.level), QStringLiteral("A1")), c.oursAfter);
        EXPECT_DOUBLE_EQ(level(QLatin1String(c.level), QStringLiteral("B1")), 20.0) << "the other station's entry is its own to apply";
        EXPECT_EQ(rows(QLatin1String(c.stored)), c.ourRow);
        // The other station's Save applies its own entry, so B1 reaches 25 or 5. A1 is not applied
        // again, and the other station's row follows ours.
        EXPECT_TRUE(c.apply(theirs)) << texts().join(QLatin1Char('/')).toStdString();
        EXPECT_DOUBLE_EQ(level(QLatin1String(c.level), QStringLiteral("B1")), c.theirsAfter);
        EXPECT_DOUBLE_EQ(level(QLatin1String(c.level), QStringLiteral("A1")), c.oursAfter);
        EXPECT_EQ(rows(QLatin1String(c.stored)), c.ourRow + c.theirRow);
    }
}

// A failure in the middle of each operation leaves every table as it was and is shown as the
// database's own text, never as a success.
TEST_F(StockOperationsTest, aFailureInTheMiddleOfEachOperationLeavesEveryTableAsItWas)
{
    add({QStringLiteral("A1"), QStringLiteral("Apples"), {}, 1, {10.0, 5.0}, true});
    add({QStringLiteral("B1"), QStringLiteral("Bread"), {}, 1, {10.0, 5.0}, true});
    StockOperations o = ops();
    // All seven tables, StationWork included, are compared before and after.
    const QStringList tables{QStringLiteral("Stock"), QStringLiteral("StkAdjustHist"), QStringLiteral("StkTakeHead"), QStringLiteral("StkTakeDet"),
                             QStringLiteral("WriteOff"), QStringLiteral("SMTransfer"), QStringLiteral("StationWork")};
    const StockOperations::Item item = *o.item(QStringLiteral("A1"));
    // The transfer goes from Store, index 0, to Bar, index 1, with both choices built by hand
    // rather than read from the database.
    const StockPoints::Choice store{0, QStringLiteral("Store")}, bar{1, QStringLiteral("Bar")};
    struct Case {
        const char *name, *table, *event;
        std::function<bool()> run;
    };
    // Each case makes one statement type fail on one table: the history insert, the count detail
    // insert, the Stock update of a count, the Stock update of a write-off, and the transfer row
    // insert.
    const Case cases[] = {
        {"adjustment", "StkAdjustHist", "INSERT", [&] { return o.applyAdjustments(); }},
        {"count", "StkTakeDet", "INSERT", [&] { return o.applyCount(1, QStringLiteral("Bar"), QStringLiteral("Count"), QStringLiteral("Me")).applied; }},
        {"count levels", "Stock", "UPDATE", [&] { return o.applyCount(1, QStringLiteral("Bar"), QStringLiteral("Count"), QStringLiteral("Me")).applied; }},
        {"write-off", "Stock", "UPDATE", [&] { return o.recordWriteOff(item, 0, QStringLiteral("Spoilt"), QStringLiteral("2")).recorded; }},
        {"transfer", "SMTransfer", "INSERT", [&] { return o.transfer(item, store, bar, QStringLiteral("2")).done; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round restarts both captures, then enters 3 with a plus and a count of 1 on both
        // items, so every operation has something to apply whatever an earlier round left.
        ASSERT_TRUE(o.startAdjustment());
        ASSERT_TRUE(o.startCount());
        for (const char *code : {"A1", "B1"}) {
            o.setAdjustBy(id(QLatin1String(code)), 3);
            o.setAdjustSign(id(QLatin1String(code)), QStringLiteral("+"));
            o.setCount(id(QLatin1String(code)), 1);
        }
        // The snapshot is taken after the entries are set, so a failed apply must also leave the
        // captured entries in place.
        const QStringList before = TableSnapshot::of(db(), tables);
        InjectedFailure::on(db(), QLatin1String(c.table), QLatin1String(c.event));
        notices.clear();
        EXPECT_FALSE(c.run());
        // The failure is switched off before the next round so later statements on that table
        // succeed.
        InjectedFailure::off(db(), QLatin1String(c.table), QLatin1String(c.event));
        EXPECT_EQ(TableSnapshot::of(db(), tables), before);
        ASSERT_FALSE(notices.isEmpty());
        // The last notice carries the injected database text with kind 1, and no notice of kind 2,
        // the write-off success kind, may appear.
        EXPECT_TRUE(notices.last().text.contains(InjectedFailure::Text)) << notices.last().text.toStdString();
        EXPECT_EQ(notices.last().kind, 1);
        for (const NotifyRequest &n : notices)
            EXPECT_NE(n.kind, 2) << "no success is shown: " << n.text.toStdString();
    }
}

} // namespace
