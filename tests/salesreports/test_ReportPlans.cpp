// How the reports over a period read the sales on an engine whose planner cannot know how the dates
// spread (SQLite): a period holding most of the sales reads an index that covers the report in the order
// the report groups by, with no sort of every row, and where the period's invoices are one run of numbers
// no look-up of each line's invoice; a day of a long history still reads only that day's invoices or
// their lines. The figures are the sales lists' own tests; these read the plans.
#include "backoffice/reports/ReportPeriod.h"
#include "backoffice/reports/ReportRows.h"
#include "backoffice/reports/sales/SalesListRules.h"
#include "backoffice/reports/vat/VatRules.h"
#include "common/formNotify.h"
#include "tests/support/TenderWriter.h"
#include "tests/turnover/TurnoverFixture.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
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

    // The plan of the statement that reads the report's rows, one step a line: the last one the work reads
    // (those before it choose how the lines are read).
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
        if (!statements.isEmpty())
            for (QSqlQuery q = db().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statements.last(), values.last()); q.next();)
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
        bool groupsWithoutSort;  // false: only the sums of each item (or till and cashier) are sorted to group them
    };
    const QVector<Case> cases = {
        {"item turnover by department", [&](const ReportPeriod &p) { lists.itemTurnoverByDept(p); }, "IX_InvDetails_Item", true},
        {"item turnover list", [&](const ReportPeriod &p) { lists.itemTurnoverList(p); }, "IX_InvDetails_Item", true},
        {"top items", [&](const ReportPeriod &p) { lists.topItems(p); }, "IX_InvDetails_Item", true},
        {"sales VAT by department", [&](const ReportPeriod &p) { vat.byDepartment(p); }, "IX_InvDetails_Item", false},
        {"turnover by cashier", [&](const ReportPeriod &p) { lists.cashierTurnover(p); }, "IX_InvHead_Cashier", true},
        {"turnover by till point", [&](const ReportPeriod &p) { lists.tillTurnover(p); }, "IX_InvHead_Till", false},
        {"payment types", [&](const ReportPeriod &p) { lists.paymentTypes(p); }, "IX_InvTender_Mode", true},
    };
    // The first table read searches the invoices' or tenders' dates, or the lines by their invoices' numbers.
    const QRegularExpression byDates(QStringLiteral("^SEARCH \\w+ USING (COVERING )?INDEX \\w+ \\(((Inv|Pay)Date(TimeStamp)?|InvDetInvNo)>\\?"));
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
        // The fixture's invoices are numbered in the order they were written: the lines are not matched
        // to their invoices one by one.
        if (QLatin1String(c.index) == QLatin1String("IX_InvDetails_Item")) {
            EXPECT_FALSE(longPlan.contains(QLatin1String("SEARCH H "))) << c.name << ":\n" << qPrintable(longPlan);
        }
        const QString dayPlan = planOf([&] { c.run(oneDay); });
        EXPECT_TRUE(byDates.match(firstRead(dayPlan)).hasMatch()) << c.name << ":\n" << qPrintable(dayPlan);
    }
}

// The lines of a period read by their invoice numbers are the lines the join with the invoices finds,
// whatever the numbers hold: where the period's invoices are not one run of numbers each held once, the
// lines are read through the join.
class PeriodLinesOfInvoices : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        setNotifyAnswerHook([](const NotifyRequest &) { return false; });
        sales = new SalesDatabase;
        sales->open();
    }
    static void TearDownTestSuite()
    {
        delete sales;
        setNotifyAnswerHook(nullptr);
    }
    static SalesDatabase *sales;
    Database &db() { return sales->db(); }
};

SalesDatabase *PeriodLinesOfInvoices::sales = nullptr;

TEST_F(PeriodLinesOfInvoices, theLinesReadByTheRunOfNumbersAreThoseTheJoinFindsAndAnyOtherNumberingReadsThroughTheJoin)
{
    const bool sqlite = !db().dialect().knowsValueSpread();
    const QDateTime in(QDate(2025, 3, 10), QTime(12, 0)), before(QDate(2025, 2, 28), QTime(23, 30)), after(QDate(2025, 4, 1), QTime(8, 0));
    const ReportPeriod march = ReportPeriod::days(QDate(2025, 3, 1), QDate(2025, 3, 31));
    struct Head {
        QVariant number;
        QDateTime when;
    };
    struct Line {
        QVariant number;
        const char *plu;
        double qty;
    };
    struct Case {
        const char *name;
        QVector<Head> heads;
        QVector<Line> lines;
        bool byRun;            // on SQLite, read by the run of numbers
        bool numbersAnyType;   // numbers a column of integers cannot hold (SQLite only)
    };
    const QVector<Line> usual = {{1, "A", 1}, {1, "B", 2}, {2, "A", 4}, {3, "B", 8}, {4, "A", 16}, {5, "B", 32}, {9, "A", 64}};
    const QVector<Case> cases = {
        {"one run between invoices of other months", {{1, before}, {2, in}, {3, in}, {4, in}, {5, after}}, usual, true, false},
        {"the whole table one run", {{2, in}, {3, in}, {4, in}}, usual, true, false},
        {"a number held by two invoices of the period", {{2, in}, {3, in}, {3, in}, {4, in}}, usual, false, false},
        {"a number held twice, one in the period", {{2, in}, {3, in}, {3, after}, {4, in}}, usual, false, false},
        {"a gap in the numbers", {{2, in}, {4, in}, {5, in}}, usual, false, false},
        {"an invoice of another month numbered inside the run", {{2, in}, {3, before}, {4, in}}, usual, false, false},
        {"lines of no invoice beside the run", {{2, in}, {3, in}}, usual, true, false},
        {"no invoice in the period", {{1, before}, {5, after}}, usual, false, false},
        {"a line numbered with a fraction inside the run", {{2, in}, {3, in}, {4, in}}, {{2, "A", 1}, {2.5, "A", 2}, {3, "B", 4}, {QStringLiteral("X"), "B", 8}}, true, true},
        {"an invoice of the period numbered in text", {{2, in}, {3, in}, {QStringLiteral("X"), in}}, {{2, "A", 1}, {3, "A", 2}, {QStringLiteral("X"), "B", 4}}, false, true},
        {"an invoice of the period numbered with a fraction", {{2, in}, {2.5, in}, {3, in}}, {{2, "A", 1}, {2.5, "A", 2}, {3, "B", 4}}, false, true},
        {"an invoice of the period without a number", {{2, in}, {QVariant(), in}, {3, in}}, usual, true, false},
    };
    const QString sums = QStringLiteral("SELECT D.InvDetPLU, SUM(D.InvDetQty), COUNT(*)");
    const QString grouped = QStringLiteral(" GROUP BY D.InvDetPLU ORDER BY D.InvDetPLU");
    const auto rows = [&](const QString &sql, const QVariantList &values) {
        QStringList list;
        for (QSqlQuery q = db().exec(sql, values); q.next();)
            list << q.value(0).toString() + QLatin1Char(' ') + QString::number(q.value(1).toDouble()) + QLatin1Char(' ') + q.value(2).toString();
        return list.join(QStringLiteral(", "));
    };
    for (const Case &c : cases) {
        if (c.numbersAnyType && !sqlite)
            continue;
        db().exec(QStringLiteral("DELETE FROM InvDetails"));
        db().exec(QStringLiteral("DELETE FROM InvHead"));
        // Written as they come: a number is stored as it is given, not fitted to the column.
        for (const Head &h : c.heads)
            db().exec(QStringLiteral("INSERT INTO InvHead (InvNo, InvDate, InvDateTimeStamp) VALUES (?, ?, ?)"), {h.number, h.when.date().startOfDay(), h.when});
        for (const Line &l : c.lines)
            db().exec(QStringLiteral("INSERT INTO InvDetails (InvDetInvNo, InvDetPLU, InvDetQty) VALUES (?, ?, ?)"), {l.number, QString::fromLatin1(l.plu), l.qty});
        for (const char *column : {"InvDate", "InvDateTimeStamp"}) {
            const QString joined = rows(sums + QStringLiteral(" FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo WHERE ")
                                            + periodCondition(QStringLiteral("H.") + QLatin1String(column)) + grouped,
                                        march.values());
            const PeriodLines lines = linesOfPeriod(db(), march, QLatin1String(column));
            EXPECT_EQ(rows(sums + lines.from + grouped, lines.values), joined) << c.name << " (" << column << ")";
            EXPECT_EQ(!lines.from.contains(QLatin1String("InvHead")), sqlite && c.byRun) << c.name << " (" << column << "): " << qPrintable(lines.from);
        }
    }
}

} // namespace

// A long period's payment types summed each at once, on cores of their own, give the one statement's rows
// to the last bit: every type, one spelled in another case (one type on both engines), the tenders of no type, and sums of amounts
// no binary fraction holds.
TEST_F(PeriodLinesOfInvoices, aLongPeriodsPaymentTypesSummedAtOnceGiveTheOneStatementsFiguresToTheLastBit)
{
    const QStringList modes = {QStringLiteral("Card"), QStringLiteral("card"), QStringLiteral("Cash"), QString(), QStringLiteral("EFT")};
    Transaction transaction(db());
    for (int i = 0; i < 3000; ++i) {
        const QString mode = modes[i % modes.size()];
        db().insert(QStringLiteral("InvTender"), {{QStringLiteral("PayInvNo"), 10000 + i},
                                                  {QStringLiteral("PayMode"), mode.isNull() ? QVariant() : QVariant(mode)},
                                                  {QStringLiteral("PayAmount"), 0.1 * (i % 97) + 0.07},
                                                  {QStringLiteral("PayChange"), i % 3 ? QVariant(0.3 * (i % 7)) : QVariant()},
                                                  {QStringLiteral("PayDateTimeStamp"), QDateTime(FirstDay.addDays(i % 200), QTime(9, 0).addSecs(i % 600))}});
    }
    transaction.commit();
    const SalesListRules lists(db());
    for (const ReportPeriod &period : {ReportPeriod::days(FirstDay, FirstDay.addDays(199)), ReportPeriod::days(FirstDay.addDays(10), FirstDay.addDays(150)),
                                       ReportPeriod::days(FirstDay.addDays(20), FirstDay.addDays(40))}) {
        const ReportData read = lists.paymentTypes(period);
        const QString mode = db().dialect().groupIgnoringCase(QStringLiteral("PayMode"));
        const ReportData one = readReportRows(db(), QStringLiteral("SELECT ") + db().dialect().groupSpelling(QStringLiteral("PayMode"))
                                                        + QStringLiteral(" AS PayMode, SUM(PayAmount - COALESCE(PayChange, 0)) AS PTotal FROM InvTender WHERE ")
                                                        + periodCondition(db(), period, QStringLiteral("InvTender"), QStringLiteral("PayDateTimeStamp"))
                                                        + QStringLiteral(" GROUP BY ") + mode + QStringLiteral(" ORDER BY ") + mode,
                                              period.values());
        ASSERT_EQ(read.fields(), one.fields());
        ASSERT_EQ(read.rowCount(), one.rowCount());
        ASSERT_EQ(read.rowCount(), 4); // "Card" and "card" are one type
        for (int row = 0; row < one.rowCount(); ++row) {
            EXPECT_EQ(read.value(row, 0), one.value(row, 0)) << row;
            EXPECT_EQ(read.value(row, 1).toDouble(), one.value(row, 1).toDouble()) << row; // not near: the same bits
        }
    }
}

// A long period's payment types read while a till adds tenders without pause, one a commit, round the five
// types: every report sums the tenders of one moment, each type exactly its share of the till's first k.
TEST_F(PeriodLinesOfInvoices, aLongPeriodsPaymentTypesReadWhileATillAddsTendersSumTheTendersOfOneMoment)
{
    db().exec(QStringLiteral("DELETE FROM InvTender"));
    const QStringList types = {QStringLiteral("Card"), QStringLiteral("Cash"), QStringLiteral("Cheque"), QStringLiteral("EFT"), QStringLiteral("Voucher")};
    TenderWriter till(sales->testDb.connectionString(), [&](int i) -> SqlValues {
        return {{QStringLiteral("PayInvNo"), 50000 + i},
                {QStringLiteral("PayMode"), types[i % types.size()]},
                {QStringLiteral("PayAmount"), 1},
                {QStringLiteral("PayDateTimeStamp"), QDateTime(FirstDay.addDays(i % 200), QTime(12, 0))}};
    });
    ASSERT_TRUE(till.waitFor(20)) << till.failure().toStdString();
    const SalesListRules lists(db());
    const ReportPeriod year = ReportPeriod::days(FirstDay, FirstDay.addDays(199));
    QSet<int> moments;
    // At least sixty reports, and on until the till has written a few hundred tenders meanwhile.
    const int before = till.written();
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < 60 || (till.written() < before + 300 && clock.elapsed() < 20000); ++round) {
        const ReportData read = lists.paymentTypes(year);
        QMap<QString, int> counts;
        int k = 0;
        for (int row = 0; row < read.rowCount(); ++row) {
            const int count = qRound(read.value(row, 1).toDouble());
            counts[read.value(row, 0).toString()] = count;
            k += count;
        }
        QMap<QString, int> expected;
        for (int t = 0; t < types.size() && t < k; ++t)
            expected[types[t]] = (k - t + int(types.size()) - 1) / int(types.size());
        ASSERT_EQ(counts, expected) << "round " << round;
        moments << k;
    }
    till.stop();
    EXPECT_EQ(till.failure(), QString());
    EXPECT_GE(moments.size(), 10) << "the till wrote while the reports were read";
}
