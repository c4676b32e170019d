// Codes, numbers, accounts, names and search texts are found whatever the case they are typed or
// stored in, on either engine: the rows below are spelled one way and every page looks them up in
// another, as a shop's old server always allowed.
#include "backoffice/catalogue/Departments.h"
#include "backoffice/catalogue/Groupings.h"
#include "backoffice/debtors/DebtorHistory.h"
#include "backoffice/debtors/DebtorPayments.h"
#include "backoffice/purchases/Purchases.h"
#include "backoffice/purchases/SupplierPayments.h"
#include "backoffice/purchases/Suppliers.h"
#include "backoffice/recipes/Recipes.h"
#include "backoffice/sms/SmsManager.h"
#include "backoffice/reports/other/OtherRules.h"
#include "backoffice/reports/stock/StockRules.h"
#include "backoffice/reports/vat/VatRules.h"
#include "common/NumberFormat.h"
#include "common/UnitLogin.h"
#include "kds/KdsOrders.h"
#include "tests/purchases/PurchaseFixture.h"
#include "tests/support/TillKitchenOrders.h"
#include "tests/support/TillSimulator.h"

namespace {

// Fixture that adds purchase and report helpers to PurchaseFixture. purchases() builds a new
// Purchases over the fixture's database and clock on each call.
struct CaseRule : PurchaseFixture {
    Purchases purchases() { return Purchases(db(), clock()); }
    // The field of every row, sorted: the engines order punctuation differently.
    QStringList reportColumn(const ReportData &data, const QString &field)
    {
        // Takes one named field from every row.
        QStringList values;
        for (int row = 0; row < data.rowCount(); ++row)
            values << data.value(row, field).toString();
        // Sorted in code-unit order. For example, "50% Off Pie" comes before "5000 Island Pie"
        // because '%' sorts before '0'.
        values.sort();
        return values;
    }
    // Runs the statement's SQL with its bound values and returns how many rows came back.
    int statementRows(const SqlStatement &s) { return int(rows(s.sql, s.values).size()); }
};

TEST_F(CaseRule, everyLookUpFindsItsRowsWhateverTheCaseOfTheirLetters)
{
    const QDate day(2024, 3, 10);
    // The supplier, items, GRV, payment and recipe below are stored in upper case, and each case
    // looks them up in another case.
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 1, 5);
    buyable(QStringLiteral("BREAD"), QStringLiteral("Bread"), 4);
    grv(QStringLiteral("INV-700"), QStringLiteral("MILL01"), 20, 0, false, day);
    grvLine(QStringLiteral("INV-700"), QStringLiteral("FLOUR"), 2, 10);
    // One payment against INV-700, so the supplier's statistics expect one GRV and one payment.
    db().insert(QStringLiteral("PayHistory"), {{QStringLiteral("PayHistSupplier"), QStringLiteral("MILL01")}, {QStringLiteral("PayHistInvNo"), QStringLiteral("INV-700")},
                                               {QStringLiteral("PayHistDate"), day}, {QStringLiteral("PayHistAmount"), -20.0}, {QStringLiteral("PayType"), QStringLiteral("P")}});
    recipeLine(QStringLiteral("BREAD"), QStringLiteral("FLOUR"), 0.5, 10);
    // Gives the "bread" group lookup exactly one member.
    db().insert(QStringLiteral("StockSlave"), {{QStringLiteral("StkSlvMaster"), QStringLiteral("BREAD")}, {QStringLiteral("StkSlvCode"), QStringLiteral("FLOUR")},
                                               {QStringLiteral("StkSlvDesc"), QStringLiteral("Flour")}, {QStringLiteral("StkSlvQty"), 1.0}});
    // Stored as "North" and searched for as "north".
    db().insert(QStringLiteral("Clients"), {{QStringLiteral("CltName"), QStringLiteral("Anna")}, {QStringLiteral("CltPhone"), QStringLiteral("0821111111")},
                                            {QStringLiteral("CltArea"), QStringLiteral("North")}});
    // Stored as "DBT1", while the sale below is written to "dbt1".
    db().insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QStringLiteral("DBT1")}, {QStringLiteral("DbtCompany"), QStringLiteral("Harbour Cafe")}});
    // The department is stored in lower case, and the till line below names it "Grocery". The
    // removal at the end of the test depends on that mismatch.
    db().insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("grocery")}, {QStringLiteral("DeptStartPLU"), 100}});
    TillSimulator till(db(), 1);
    TillSimulator::Sale sale;
    sale.when = QDateTime(day, QTime(12, 0));
    sale.debtor = QStringLiteral("dbt1");
    // The till writes the code as it was keyed in.
    sale.lines = {{QStringLiteral("flour"), QString(), QStringLiteral("Flour"), QStringLiteral("Grocery"), 1, 23}};
    // The first sale goes to the account "dbt1".
    till.writeSale(sale);
    sale.debtor = QStringLiteral("Cash"); // a cash sale, spelled as an old till spelled it
    // The second sale repeats the lines as a cash sale. Open invoices for every account expect 1,
    // so only the "dbt1" invoice counts.
    till.writeSale(sale);
    int laybyNo = 0;
    // Three lay-bys with the status letters as written, in lower case and empty. The report
    // expects their three labels in a fixed order.
    for (const char *status : {"p", "c", ""})
        db().insert(QStringLiteral("LaybyHead"), {{QStringLiteral("OrdNo"), ++laybyNo}, {QStringLiteral("OrdName"), QStringLiteral("Anna")},
                                                  {QStringLiteral("OrdDate"), QDateTime(day, QTime(9, 0))}, {QStringLiteral("OrdStatus"), QLatin1String(status)}});
    TillKitchenOrders kitchen(db());
    // The station is written as "Printer 1" and looked up as "PRINTER 1" at 13:00, after the
    // order's time.
    kitchen.writeSimple(QDateTime(day, QTime(12, 0)), QStringLiteral("Printer 1"));

    struct Case {
        const char *lookUp;
        std::function<QString()> found;
        const char *expected;
    };
    // numberFree gives 0 for "inv-700" because "INV-700" is on file.
    const Case cases[] = {
        {"a GRV number on file in another case", [&] { return QString::number(purchases().numberFree(QStringLiteral("inv-700"))); }, "0"},
        {"the lines of a GRV", [&] { return QString::number(statementRows(purchases().captureLines(QStringLiteral("Inv-700")))); }, "1"},
        {"an item's purchases", [&] { return QString::number(statementRows(purchases().itemHistory(QStringLiteral("flour"), day, day))); }, "1"},
        {"a supplier by its company", [&] { return Suppliers(db()).byCompany(QStringLiteral("MILLERS")).value_or(SupplierRecord{}).acc; }, "MILL01"},
        {"a supplier's GRVs and payments",
         [&] {
             // The account is asked for as "mill01".
             const SupplierPayments::Statistics s = SupplierPayments(db()).statistics(QStringLiteral("mill01"));
             return QStringLiteral("%1 %2").arg(s.grvs.count).arg(s.payments.count);
         },
         "1 1"},
        {"a debtor's invoices", [&] { return QString::number(statementRows(DebtorHistory(db()).invoices(QStringLiteral("DBT1"), day, day))); }, "1"},
        {"a debtor's open invoices", [&] { return QString::number(DebtorPayments(dm).openInvoices(QStringLiteral("DBT1")).size()); }, "1"},
        {"the open invoices of every account but the cash sales", [&] { return QString::number(DebtorPayments(dm).openInvoices(QString()).size()); }, "1"},
        {"a product's recipe lines", [&] { return QString::number(statementRows(Recipes(db()).lines(QStringLiteral("bread")))); }, "1"},
        {"a group's members", [&] { return QString::number(Groupings(db()).members(QStringLiteral("bread")).size()); }, "1"},
        {"the clients of a delivery area",
         [&] {
             // The query is built for the engine's dialect, then run with its bound values.
             const ClientQuery q = SmsManager::clientQuery(db().dialect(), {false, QStringLiteral("north"), QString(), QString()});
             return QString::number(rows(q.sql, q.values).size());
         },
         "1"},
        {"a kitchen station's open orders",
         [&] { return QString::number(Kds::KdsOrderStore(db()).openOrders(QStringLiteral("PRINTER 1"), QDateTime(day, QTime(13, 0))).size()); }, "1"},
        {"a till's line joined to its item", [&] { return reportColumn(VatRules(db()).byDepartment(ReportPeriod::day(day)), QStringLiteral("StkDept")).join(','); },
         "Grocery"},
        {"the lay-bys in the order of their status",
         [&] {
             // All lay-bys of the day, with the second filter empty.
             const ReportData data = OtherRules(db()).laybys(ReportPeriod::day(day), QString());
             QStringList statuses;
             for (int row = 0; row < data.rowCount(); ++row)
                 statuses << data.value(row, QStringLiteral("Status")).toString();
             return statuses.join(',');
         },
         "Active,Cancelled,Paid/Collected"},
        {"the profile a user names", [&] { return QString::number(LoginCheck::rightsOfProfile(db(), QStringLiteral("MANAGER")).MSystem); }, "1"},
    };
    // Each look-up is compared as text, with its label on failure.
    for (const Case &c : cases)
        EXPECT_EQ(c.found(), QLatin1String(c.expected)) << c.lookUp;

    // A department whose items spell it otherwise still holds them.
    const qint64 dept = db().scalar(QStringLiteral("SELECT ID FROM Dept WHERE DeptName = 'grocery'")).toLongLong();
    // Cleared so texts() holds only the messages from remove().
    notices.clear();
    // Refused, because the sale's line names the department "Grocery".
    EXPECT_FALSE(Departments(db()).remove(dept));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot Delete. Items are linked to this Department")});
}

// Two GRVs never differ only by the case of their number: the check as it is typed and again inside the save.
TEST_F(CaseRule, aGrvNumberOnFileInAnotherCaseIsRefusedWhenTypedAndWhenSaved)
{
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 1, 5);
    Purchases p = purchases();
    // A line keyed with a lower-case GRV number and item code.
    GrvLine l{0, QStringLiteral("inv-700"), QStringLiteral("flour"), QStringLiteral("Flour"), 1, 10};
    ASSERT_TRUE(p.storeLine(l));
    EXPECT_EQ(l.code, QStringLiteral("FLOUR")) << "the line names the item as the item list spells it";
    grv(QStringLiteral("INV-700"), QStringLiteral("MILL01"), 10, 0); // another station saved it meanwhile
    // Cleared so texts() counts only the messages from the checks below.
    notices.clear();
    EXPECT_FALSE(p.numberFree(QStringLiteral("inv-700")));
    // The save rechecks the number, so it refuses even when the earlier check was passed by.
    EXPECT_FALSE(p.SaveInvBtnClick({QStringLiteral("Millers"), QStringLiteral("inv-700"), QDate(2024, 3, 1), false, Purchases::CostRule::Keep}).saved);
    ASSERT_EQ(texts().size(), 3) << "the refusal, the save's question and its refusal";
    EXPECT_EQ(texts().first(), QStringLiteral("This GRV is already on file"));
    EXPECT_EQ(texts().last(), QStringLiteral("This GRV is already on file"));
    // Only the other station's GRV header is on file.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PurHead")), 1);
    // The refused save must leave FLOUR's StkBLevel at 5.0.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("StkBLevel"), QStringLiteral("FLOUR")), 5.0);
}

// The printed write-off list finds the search text in any case, and "%" and "_" in it are plain characters.
TEST_F(CaseRule, theWriteOffListSearchIgnoresCaseAndTakesWildcardsAsTyped)
{
    const QDate day(2024, 3, 10);
    // All five rows have the reason "Expired". "5000 Island Pie" and "Pie Large" are there to
    // catch "%" or "_" being read as wildcards.
    for (const char *desc : {"Chicken Wings", "50% Off Pie", "5000 Island Pie", "Pie_Large", "Pie Large"})
        db().insert(QStringLiteral("WriteOff"), {{QStringLiteral("WO_Desc"), QLatin1String(desc)}, {QStringLiteral("WO_Date"), DateText::sqlDayText(day)},
                                                 {QStringLiteral("WO_Reason"), QStringLiteral("Expired")}, {QStringLiteral("WO_Qty"), 1.0},
                                                 {QStringLiteral("WO_UCost"), 1.0}, {QStringLiteral("WO_TotVal"), 1.0}});
    // "50%" would also match "5000 Island Pie", and "e_L" would also match "Pie Large", if either
    // character were a wildcard. "expired" appears in no description, yet all five rows are
    // expected.
    const struct {
        const char *search;
        QStringList found;
    } cases[] = {
        {"CHICKEN", {"Chicken Wings"}},
        {"50%", {"50% Off Pie"}},
        {"e_L", {"Pie_Large"}},
        {"expired", {"50% Off Pie", "5000 Island Pie", "Chicken Wings", "Pie Large", "Pie_Large"}},
    };
    for (const auto &c : cases) {
        // The range is the one day, with the search text as typed.
        const ReportData data = StockRules(db()).writeOffs({day, day, QLatin1String(c.search)});
        // Compared after sorting, so the engines' ordering of punctuation does not matter.
        EXPECT_EQ(reportColumn(data, QStringLiteral("WO_Desc")), c.found) << c.search;
    }
}

} // namespace
