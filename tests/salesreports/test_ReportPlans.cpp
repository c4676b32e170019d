// How the reports over a period read the sales on an engine whose planner cannot know how the dates
// spread (SQLite): a period holding most of the sales reads an index that covers the report in the order
// the report groups by, with no sort of every row; a day of a long history still reads that day's
// invoices by their dates. The figures are the sales lists' own tests; these read the plans.
#include "backoffice/reports/ReportRows.h"
#include "backoffice/reports/sales/SalesListRules.h"
#include "backoffice/reports/vat/VatRules.h"
#include "common/formNotify.h"
#include "tests/turnover/TurnoverFixture.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>

namespace {

const QDate FirstDay{2025, 1, 1};
constexpr int Days = 120;

class ReportPlans : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        setNotifyAnswerHook([](const NotifyRequest &) { return false; });
        sales = new SalesDatabase;
        sales->open();
        TillSimulator till(sales->db(), 3);
        till.writeCatalogue();
        for (int day = 0; day < Days; ++day)
            for (int hour : {9, 13, 18}) {
                TillSimulator::Sale sale = oneLineSale(QDateTime(FirstDay.addDays(day), QTime(hour, 0)), QStringLiteral("1001"),
                                                       QStringLiteral("Burger"), QStringLiteral("Grill"), 1, 50);
                sale.lines.push_back(sale.lines.front());
                sale.lines.back().plu = QStringLiteral("1002");
                sale.lines.back().desc = QStringLiteral("Chips");
                sale.tenders.front().amount = 100;
                till.writeSale(sale);
            }
    }
    static void TearDownTestSuite()
    {
        delete sales;
        setNotifyAnswerHook(nullptr);
    }
    static SalesDatabase *sales;
    Database &db() { return sales->db(); }

    // The plan of every statement the work reads, one step a line.
    QString planOf(const std::function<void()> &work)
    {
        QStringList statements;
        QList<QVariantList> values;
        setStatementObserver([&](const QString &sql, const QVariantList &v) {
            statements << sql;
            values << v;
        });
        work();
        setStatementObserver(nullptr);
        QStringList steps;
        for (int i = 0; i < statements.size(); ++i)
            for (QSqlQuery q = db().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statements[i], values[i]); q.next();)
                steps << q.value(3).toString();
        return steps.join(QLatin1Char('\n'));
    }
};

SalesDatabase *ReportPlans::sales = nullptr;

TEST_F(ReportPlans, aPeriodHoldingMostSalesReadsACoveringIndexInGroupOrderAndADayReadsItsInvoicesByDate)
{
    if (db().dialect().knowsValueSpread())
        GTEST_SKIP() << "the planner knows how the dates spread";
    const SalesListRules lists(db());
    const VatRules vat(db());
    struct Case {
        const char *name;
        std::function<void(const ReportPeriod &)> run;
        const char *index;       // the covering index a long period reads
        bool groupsWithoutSort;  // false: only the sums of each item are sorted to group them
    };
    const QVector<Case> cases = {
        {"item turnover by department", [&](const ReportPeriod &p) { lists.itemTurnoverByDept(p); }, "IX_InvDetails_Item", true},
        {"item turnover list", [&](const ReportPeriod &p) { lists.itemTurnoverList(p); }, "IX_InvDetails_Item", true},
        {"top items", [&](const ReportPeriod &p) { lists.topItems(p); }, "IX_InvDetails_Item", true},
        {"sales VAT by department", [&](const ReportPeriod &p) { vat.byDepartment(p); }, "IX_InvDetails_Item", false},
        {"turnover by cashier", [&](const ReportPeriod &p) { lists.cashierTurnover(p); }, "IX_InvHead_Cashier", true},
        {"payment types", [&](const ReportPeriod &p) { lists.paymentTypes(p); }, "IX_InvTender_Mode", true},
    };
    // The first table read searches the invoices' or tenders' dates.
    const QRegularExpression byDates(QStringLiteral("^SEARCH \\w+ USING (COVERING )?INDEX \\w+ \\((Inv|Pay)Date(TimeStamp)?>\\?"));
    const auto firstRead = [](const QString &plan) {
        for (const QString &step : plan.split(QLatin1Char('\n')))
            if (step.startsWith(QLatin1String("SEARCH")) || step.startsWith(QLatin1String("SCAN")))
                return step;
        return QString();
    };
    const ReportPeriod whole = ReportPeriod::days(FirstDay, FirstDay.addDays(Days - 1));
    const ReportPeriod oneDay = ReportPeriod::day(FirstDay.addDays(Days / 2));
    for (const Case &c : cases) {
        const QString longPlan = planOf([&] { c.run(whole); });
        EXPECT_TRUE(firstRead(longPlan).contains(QLatin1String("COVERING INDEX ") + QLatin1String(c.index)) &&
                    longPlan.contains(QLatin1String("FOR GROUP BY")) != c.groupsWithoutSort)
            << c.name << ":\n" << qPrintable(longPlan);
        const QString dayPlan = planOf([&] { c.run(oneDay); });
        EXPECT_TRUE(byDates.match(firstRead(dayPlan)).hasMatch()) << c.name << ":\n" << qPrintable(dayPlan);
    }
}

} // namespace
