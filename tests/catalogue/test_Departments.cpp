// Departments, groupings and the price-list increase through the classes their pages and dialogs call.
#include "CatalogueFixture.h"
#include "backoffice/catalogue/Departments.h"
#include "backoffice/catalogue/Groupings.h"
#include "backoffice/catalogue/PriceLists.h"
#include "tests/support/OtherStation.h"

#include <QSqlQuery>

namespace {

using DepartmentsTest = CatalogueFixture;

TEST_F(DepartmentsTest, theDepartmentDialogRefusesBadInputAndKeepsTheCounterAtTheStart)
{
    Departments departments(db());
    struct Case {
        const char *name, *start, *message;
    };
    // An existing Bakery is what the duplicate case below checks against. That "bakery" is refused
    // shows the name check ignores case.
    db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Bakery")}, {QStringLiteral("DeptStartPLU"), 500}});
    // The blank name is spaces only, so the name is trimmed before it is checked. The start PLU
    // must be a whole number above zero: empty, 0, 12.5 and "abc" are all refused.
    const Case cases[] = {
        {"   ", "1000", "Please enter a Department name"},
        {"Grill", "", "Please enter a valid starting PLU"},
        {"Grill", "0", "Please enter a valid starting PLU"},
        {"Grill", "12.5", "Please enter a valid starting PLU"},
        {"Grill", "abc", "Please enter a valid starting PLU"},
        {"bakery", "1000", "This Department already exists"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.start);
        notices.clear();
        // An empty previous name and an id of -1 are what these tests pass for a new department. A
        // rename passes the old name and the row's id.
        const auto r = departments.save(QLatin1String(c.name), QLatin1String(c.start), QString(), -1);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(notices.value(0).kind, 1);
        EXPECT_TRUE(notices.value(0).wait) << "the dialog's refusals wait for OK";
    }
    // Bakery is the only row, so no refused save stored anything.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dept")), 1);

    // The padded name is stored and returned trimmed.
    const auto r = departments.save(QStringLiteral(" Grill "), QStringLiteral("1000"), QString(), -1);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.name, QStringLiteral("Grill"));
    // count() reads a single value, so it also reads the PLU fields. A new department's current
    // PLU starts at its start PLU, here 1000.
    EXPECT_EQ(count(QStringLiteral("SELECT DeptStartPLU FROM Dept WHERE DeptName = 'Grill'")), 1000);
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE DeptName = 'Grill'")), 1000);
}

// Two stations adding one department at once: the second is refused as the check refuses it.
TEST_F(DepartmentsTest, aNameAnotherStationGivesADepartmentDuringTheSaveIsRefused)
{
    Database other;
    // A second connection to the same test database under another terminal name stands in as the
    // second station.
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    // OtherStation is given this station's database, the statement starts BEGIN and INSERT INTO
    // Dept, and the other station's save of Bakery. ran() later shows that save took place.
    OtherStation meanwhile(db(), {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO Dept")},
                           [&] { EXPECT_TRUE(Departments(other).save(QStringLiteral("Bakery"), QStringLiteral("500"), QString(), -1).saved); });
    notices.clear();
    // This save is refused by the same duplicate message as the dialog check, and only one bakery
    // row exists afterwards.
    const auto r = Departments(db()).save(QStringLiteral("bakery"), QStringLiteral("700"), QString(), -1);
    EXPECT_TRUE(meanwhile.ran());
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(texts().last(), QStringLiteral("This Department already exists"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dept WHERE lower(DeptName) = 'bakery'")), 1);
}

TEST_F(DepartmentsTest, aRenameAsksFirstAndMovesTheItemsOnlyOnYes)
{
    Departments departments(db());
    // The current PLU (105) is set apart from the start PLU (100), so the checks below show when
    // the counter is kept and when it follows the start.
    const qint64 id = db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Grill")}, {QStringLiteral("DeptStartPLU"), 100},
                                                           {QStringLiteral("DeptCurrPLU"), 105}});
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("1")}, {QStringLiteral("StkDept"), QStringLiteral("Grill")}});
    // The Bar item must not move when Grill is renamed.
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("2")}, {QStringLiteral("StkDept"), QStringLiteral("Bar")}});

    // With answer false, the rename question is declined, and both the department and its items
    // keep the old name.
    answer = false;
    auto r = departments.save(QStringLiteral("Braai"), QStringLiteral("100"), QStringLiteral("Grill"), id);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("This Department name has changed\rRespective Inventory items will be updated also\rContinue?")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT DeptName FROM Dept WHERE ID = ?"), {id}).toString(), QStringLiteral("Grill"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkDept = 'Grill'")), 1);

    answer = true;
    r = departments.save(QStringLiteral("Braai"), QStringLiteral("100"), QStringLiteral("Grill"), id);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkDept = 'Braai'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkDept = 'Bar'")), 1);
    // The start PLU stays 100, so the current PLU keeps its 105.
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE ID = ?"), {id}), 105);

    // Saving an unchanged name is no rename and asks nothing.
    notices.clear();
    EXPECT_TRUE(departments.save(QStringLiteral("Braai"), QStringLiteral("300"), QStringLiteral("Braai"), id).saved);
    EXPECT_TRUE(notices.isEmpty());
    // With the start changed from 100 to 300, the current PLU follows it to 300.
    EXPECT_EQ(count(QStringLiteral("SELECT DeptCurrPLU FROM Dept WHERE ID = ?"), {id}), 300);
}

TEST_F(DepartmentsTest, aDepartmentInUseIsNotDeleted)
{
    Departments departments(db());
    const qint64 used = db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Grill")}});
    const qint64 empty = db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Old")}});
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("1")}, {QStringLiteral("StkDept"), QStringLiteral("Grill")}});
    EXPECT_FALSE(departments.remove(used));
    EXPECT_TRUE(departments.remove(empty));
    // The used department is refused without a question. Only the empty one is asked about before
    // it is deleted.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Cannot Delete. Items are linked to this Department"), QStringLiteral("Delete selected Department?")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dept")), 1);
}

// Five Normal items. M1 and M2 serve as group masters in the tests, and I1 to I3 as members.
struct GroupingsTest : CatalogueFixture {
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        for (const auto &[code, desc] : {std::pair{"M1", "Combo Meal"}, {"M2", "Kids Meal"}, {"I1", "Burger"}, {"I2", "Chips"}, {"I3", "Cola"}})
            db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QLatin1String(desc)},
                                                  {QStringLiteral("StkMode"), QStringLiteral("Normal")}});
    }
    // Keeps the order members() gives, so the tests also check that order. I2 was added before I1,
    // yet I1 is expected first.
    QStringList codes(const QVector<Groupings::Member> &members)
    {
        QStringList list;
        for (const auto &m : members)
            list << m.code;
        return list;
    }
    // Sorted, so the tests do not depend on the order available() returns.
    QStringList codes(const QVector<Groupings::Item> &items)
    {
        QStringList list;
        for (const auto &i : items)
            list << i.code;
        list.sort();
        return list;
    }
};

TEST_F(GroupingsTest, addingMembersMarksTheMasterLookupOnceAndRefusesADuplicate)
{
    Groupings groupings(db());
    EXPECT_TRUE(groupings.open());
    // The master itself is never offered as a member of its own group.
    EXPECT_EQ(codes(groupings.available(QStringLiteral("M1"), QString())), (QStringList{"I1", "I2", "I3", "M2"}));
    EXPECT_TRUE(groupings.addMember(QStringLiteral("M1"), QStringLiteral("I2")));
    // The first member changes the master to Lookup and shows a notice. Kind 3 with one button
    // does not wait for OK.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Master Inventory Item:\rCombo Meal\rRetail Mode changed to \"Lookup\"")});
    EXPECT_EQ(notices[0].kind, 3);
    EXPECT_EQ(notices[0].buttons, 1);
    EXPECT_FALSE(notices[0].wait);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkMode FROM Stock WHERE StkCode = 'M1'")).toString(), QStringLiteral("Lookup"));

    notices.clear();
    EXPECT_TRUE(groupings.addMember(QStringLiteral("M1"), QStringLiteral("I1")));
    EXPECT_TRUE(notices.isEmpty()) << "already Lookup";
    EXPECT_FALSE(groupings.addMember(QStringLiteral("M1"), QStringLiteral("I1")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Item is already on the group")});

    const auto members = groupings.members(QStringLiteral("M1"));
    EXPECT_EQ(codes(members), (QStringList{"I1", "I2"}));
    EXPECT_EQ(members[0].desc, QStringLiteral("Burger"));
    EXPECT_DOUBLE_EQ(members[0].qty, 1.0);
    // Members already on the group drop out of what is available, along with the master.
    EXPECT_EQ(codes(groupings.available(QStringLiteral("M1"), QString())), (QStringList{"I3", "M2"}));
    // With "col" only Cola (I3) matches. With the two-character "co" the list comes back
    // unfiltered (I3 and M2), which fits 3 being the shortest text that filters.
    EXPECT_EQ(codes(groupings.available(QStringLiteral("M1"), QStringLiteral("col"), 3)), QStringList{"I3"});
    EXPECT_EQ(codes(groupings.available(QStringLiteral("M1"), QStringLiteral("co"), 3)), (QStringList{"I3", "M2"}));
}

TEST_F(GroupingsTest, removingAMemberRemovesThatRowOnly)
{
    Groupings groupings(db());
    groupings.addMember(QStringLiteral("M1"), QStringLiteral("I1"));
    groupings.addMember(QStringLiteral("M2"), QStringLiteral("I1"));
    // Resetting every item to Normal sets up the retail mode checks that follow.
    db().exec(QStringLiteral("UPDATE Stock SET StkMode = 'Normal'"));
    notices.clear();
    // The row id of M1's one member, which both removal calls use.
    const qint64 row = groupings.members(QStringLiteral("M1")).first().id;
    answer = false;
    EXPECT_FALSE(groupings.removeMember(row));
    answer = true;
    EXPECT_TRUE(groupings.removeMember(row));
    // One question for each removeMember call, and after the accepted removal the Lookup notice
    // for Combo Meal.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Delete selected Slave item?"), QStringLiteral("Delete selected Slave item?"),
                                    QStringLiteral("Master Inventory Item:\rCombo Meal\rRetail Mode changed to \"Lookup\"")}));
    EXPECT_TRUE(groupings.members(QStringLiteral("M1")).isEmpty());
    EXPECT_EQ(codes(groupings.members(QStringLiteral("M2"))), QStringList{"I1"}) << "the other grouping keeps its member";

    // While the recipe page is open the retail mode stays as it is.
    db().exec(QStringLiteral("UPDATE Stock SET StkMode = 'Normal'"));
    // With the mode kept, addMember neither changes StkMode nor shows the Lookup notice.
    groupings.setKeepRetailMode(true);
    notices.clear();
    groupings.addMember(QStringLiteral("M1"), QStringLiteral("I3"));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkMode FROM Stock WHERE StkCode = 'M1'")).toString(), QStringLiteral("Normal"));
}

TEST(PriceRounding, theFourOptionsOnAMatrixPriceOf20UpTenPercent)
{
    using R = PriceLists::Rounding;
    // 20 × 1.1 = 22, which whole units leave at 22. NinetyNine gives 22.99, and Custom with 95
    // gives 22.95.
    EXPECT_DOUBLE_EQ(PriceLists::newPrice(20.0, 1.1, R::AsCalculated, 0), 22.0);
    EXPECT_DOUBLE_EQ(PriceLists::newPrice(20.0, 1.1, R::WholeUnits, 0), 22.0);
    EXPECT_DOUBLE_EQ(PriceLists::newPrice(20.0, 1.1, R::NinetyNine, 0), 22.99);
    EXPECT_DOUBLE_EQ(PriceLists::newPrice(20.0, 1.1, R::Custom, 95), 22.95);
    // 19.99 × 1.075 = 21.48925, which rounds to the cent as 21.49.
    EXPECT_DOUBLE_EQ(PriceLists::newPrice(19.99, 1.075, R::AsCalculated, 0), 21.49);
    EXPECT_DOUBLE_EQ(PriceLists::newPrice(12.5, 1.0, R::WholeUnits, 0), 13.0) << "half away from zero";
    // 20 × 0.9 = 18, and NinetyNine gives 18.99.
    EXPECT_DOUBLE_EQ(PriceLists::newPrice(20.0, 0.9, R::NinetyNine, 0), 18.99);
}

// Each department has one matrix row with the same three prices, so any change to one shows
// against the other.
struct PriceListsTest : CatalogueFixture {
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        row(QStringLiteral("Grill"), 20.0, 30.0, 40.0);
        row(QStringLiteral("Bar"), 20.0, 30.0, 40.0);
    }
    void row(const QString &dept, double p1, double p2, double p3)
    {
        db().insert(QStringLiteral("PriceMatrix"), {{QStringLiteral("PrUpTo"), 10.0}, {QStringLiteral("PrPrice"), p1}, {QStringLiteral("PrPrice2"), p2},
                                                    {QStringLiteral("PrPrice3"), p3}, {QStringLiteral("PrDept"), dept}});
    }
    // Reads the first matrix row of the department, which is its only row here.
    QList<double> prices(const QString &dept)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT PrPrice, PrPrice2, PrPrice3 FROM PriceMatrix WHERE PrDept = ?"), {dept});
        q.next();
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
    }
};

TEST_F(PriceListsTest, badRequestsAreRefusedAndChangeNothing)
{
    PriceLists lists(db());
    using PL = PriceLists::PriceList;
    struct Case {
        bool all;
        const char *dept, *percent;
        const char *message;
    };
    // The first case lacks a department. Among the percentages, 0 gets its own message, and -100
    // and below are refused like text that is not a number.
    const Case cases[] = {
        {false, "", "10", "Please select a Department"},
        {true, "", "0", "Please select a percentage to update by"},
        {true, "", "ten", "Please enter a valid percentage"},
        {true, "", "", "Please enter a valid percentage"},
        {true, "", "-100", "Please enter a valid percentage"},
        {true, "", "-150", "Please enter a valid percentage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        notices.clear();
        PriceLists::Request request;
        request.allItems = c.all;
        request.dept = QLatin1String(c.dept);
        request.percentText = QLatin1String(c.percent);
        request.priceList = PL::All;
        const auto r = lists.apply(request);
        EXPECT_FALSE(r.applied);
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
    }
    // No price list chosen: the failure is shown after the confirmation.
    notices.clear();
    // A request left at its defaults apart from the percentage gets past the checks to the
    // confirmation. It then fails, and the failure is the second notice.
    PriceLists::Request none;
    none.percentText = QStringLiteral("10");
    EXPECT_FALSE(lists.apply(none).applied);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].text.startsWith(QStringLiteral("Error on price increase update\r")));
    // The failed update leaves every price as it was.
    EXPECT_EQ(prices(QStringLiteral("Grill")), (QList<double>{20, 30, 40}));
    EXPECT_EQ(prices(QStringLiteral("Bar")), (QList<double>{20, 30, 40}));
}

TEST_F(PriceListsTest, aConfirmedIncreaseChangesTheChosenListOfTheChosenDepartment)
{
    PriceLists lists(db());
    PriceLists::Request request;
    request.allItems = false;
    request.dept = QStringLiteral("Grill");
    request.percentText = QStringLiteral("10");
    request.priceList = PriceLists::PriceList::List1;
    request.rounding = PriceLists::Rounding::Custom;
    request.decimalText = QStringLiteral("95");

    answer = false;
    EXPECT_FALSE(lists.apply(request).applied);
    // The confirmation lists the department, the percentage and the rounding chosen. Declining it
    // changes nothing.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("** Price matrix will be updated **\r** This action cannot be reversed **\r\rUpdate Info: \r"
                                                  "   Department: Grill\r   Pecentage: 10%\r   Round to 0.95\r\rAre you sure you want to continue?")});
    EXPECT_EQ(prices(QStringLiteral("Grill")), (QList<double>{20, 30, 40}));

    answer = true;
    notices.clear();
    const auto r = lists.apply(request);
    EXPECT_TRUE(r.applied);
    EXPECT_EQ(texts().last(), QStringLiteral("Prices updated successfully"));
    // Only List1 of Grill changes: 20 × 1.1 = 22, with the custom cents giving 22.95. List2, List3
    // and the Bar row are untouched.
    EXPECT_EQ(prices(QStringLiteral("Grill")), (QList<double>{22.95, 30, 40}));
    EXPECT_EQ(prices(QStringLiteral("Bar")), (QList<double>{20, 30, 40}));

    request.allItems = true;
    request.priceList = PriceLists::PriceList::All;
    request.rounding = PriceLists::Rounding::NinetyNine;
    notices.clear();
    EXPECT_TRUE(lists.apply(request).applied);
    EXPECT_TRUE(texts().first().contains(QStringLiteral("   Department: ALL\r")));
    EXPECT_TRUE(texts().first().contains(QStringLiteral("   Round to .99\r")));
    // All lists of every department change. For Bar: 20 → 22.99, 30 → 33 → 33.99, 40 → 44 → 44.99.
    EXPECT_EQ(prices(QStringLiteral("Bar")), (QList<double>{22.99, 33.99, 44.99}));
}

TEST_F(PriceListsTest, aRenamedDepartmentTakesItsPriceRowsAlongSoALaterChangeStillFindsThem)
{
    Departments departments(db());
    const qint64 id = db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Grill")}, {QStringLiteral("DeptStartPLU"), 100}});
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("1")}, {QStringLiteral("StkDept"), QStringLiteral("Grill")}});

    answer = false;
    EXPECT_FALSE(departments.save(QStringLiteral("Braai"), QStringLiteral("100"), QStringLiteral("Grill"), id).saved);
    // A declined rename leaves Grill's price row under its old name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PriceMatrix WHERE PrDept = 'Grill'")), 1) << "No changes nothing";

    answer = true;
    ASSERT_TRUE(departments.save(QStringLiteral("Braai"), QStringLiteral("100"), QStringLiteral("Grill"), id).saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PriceMatrix WHERE PrDept = 'Grill'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PriceMatrix WHERE PrDept = 'Braai'")), 1);
    // Only the renamed department's row moves. Bar keeps its own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PriceMatrix WHERE PrDept = 'Bar'")), 1);

    PriceLists lists(db());
    PriceLists::Request request;
    request.allItems = false;
    request.dept = QStringLiteral("Braai");
    request.percentText = QStringLiteral("10");
    request.priceList = PriceLists::PriceList::List1;
    ASSERT_TRUE(lists.apply(request).applied);
    // 20 × 1.1 = 22, found under the new name, while Bar stays as it was.
    EXPECT_EQ(prices(QStringLiteral("Braai")), (QList<double>{22, 30, 40}));
    EXPECT_EQ(prices(QStringLiteral("Bar")), (QList<double>{20, 30, 40}));
}

TEST_F(PriceListsTest, aFailingDepartmentSaveIsShownAndStoresNothing)
{
    Departments departments(db());
    const qint64 id = db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Grill")}, {QStringLiteral("DeptStartPLU"), 100}});
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("1")}, {QStringLiteral("StkDept"), QStringLiteral("Grill")}});
    // With the price table gone, the rename fails on its price rows.
    db().execDirect(QStringLiteral("DROP TABLE PriceMatrix"));
    answer = true;
    Departments::SaveResult r;
    // The failure is reported through the result rather than thrown.
    EXPECT_NO_THROW(r = departments.save(QStringLiteral("Braai"), QStringLiteral("100"), QStringLiteral("Grill"), id));
    EXPECT_FALSE(r.saved);
    // The rename question comes first, then the error notice, whose text is the result's message.
    ASSERT_EQ(notices.size(), 2) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(notices[1].kind, 1);
    EXPECT_EQ(notices[1].text, r.message);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE StkDept = 'Grill'")), 1) << "the item rename is rolled back with the rest";
    // The department keeps its old name as well as its items.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT DeptName FROM Dept WHERE ID = ?"), {id}).toString(), QStringLiteral("Grill"));

    // With Dept gone, even a new department's save fails. That gives one notice of kind 1 and no
    // question before it.
    db().execDirect(QStringLiteral("DROP TABLE Dept"));
    notices.clear();
    EXPECT_NO_THROW(r = departments.save(QStringLiteral("Bakery"), QStringLiteral("500"), QString(), -1));
    EXPECT_FALSE(r.saved);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].kind, 1);
}

} // namespace
