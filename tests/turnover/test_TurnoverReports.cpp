// The turnover comparison and time reports on the till simulator's rows: every figure is worked out
// again here from the raw lines and invoices, and compared with what the report's rules computed.
#include "TurnoverFixture.h"
#include "backoffice/reports/sales/DetailTurnListRules.h"
#include "backoffice/reports/management/HourlySalesRules.h"
#include "backoffice/reports/management/ItemTurnCompareRules.h"
#include "backoffice/reports/management/Itm7DayListRules.h"
#include "backoffice/reports/management/TimeSalesRules.h"
#include "backoffice/reports/management/TurnoverSummary.h"
#include "common/NumberFormat.h"

#include <QMap>
#include <cmath>

namespace {

// Monday 10 March 2025 is the report day of most cases; 3 March has no sales at all.
const QDate NoSalesDay{2025, 3, 3};
// Thirty seconds before midnight on Sunday 16 March. A period that ends at the minute 23:59 must
// still include it.
const QDateTime LastSecondOfSunday{QDate(2025, 3, 16), QTime(23, 59, 30)};
// 40 characters long.
const QString LongItemName = QStringLiteral("Slow-Roasted Pork Belly with Apple Sauce");

class TurnoverReports : public ::testing::Test
{
public:
    // Fills one database for the whole suite. It holds ten invoices on each day from 1 February to
    // 17 March 2025 except NoSalesDay, plus three days in March 2024 for the year-ago comparison.
    // Every notification is answered with true.
    static void SetUpTestSuite()
    {
        GlobVars::reset();
        setNotifyAnswerHook([](const NotifyRequest &) { return true; });
        sales = new SalesDatabase;
        sales->open();
        TillSimulator till(sales->db(), 2025);
        till.writeCatalogue();
        TillSimulator::DayOptions day;
        day.invoices = 10;
        day.payouts = 0;
        day.cancelledLines = 0;
        day.openTables = 0;
        day.laybys = 0;
        day.clockings = false;
        day.tillCashups = false;
        day.discountPercent = 25;
        day.overridePercent = 20;
        for (const QDate d : {QDate(2024, 3, 5), QDate(2024, 3, 20), QDate(2024, 3, 31)})
            till.simulateDay(d, day);
        for (QDate d(2025, 2, 1); d <= QDate(2025, 3, 17); d = d.addDays(1))
            if (d != NoSalesDay)
                till.simulateDay(d, day);

        // The last half-minute of the week, a note line, the service and discount codes the 14-day list
        // leaves out, and an hour of refunds only.
        till.writeSale(oneLineSale(LastSecondOfSunday, QStringLiteral("1001"), QStringLiteral("Beef Burger"), QStringLiteral("Grill"), 2, 89.90, 31.20));
        // A note line of 3 x 10.00 on Monday. The weekly and daily figures leave it out, and the
        // monthly figures keep it.
        till.writeSale(oneLineSale(QDateTime(Monday, QTime(12, 30)), QStringLiteral("@!"), QStringLiteral("Birthday table"), QStringLiteral("Grill"), 3, 10.0));
        // The service and discount codes, which the 14-day list must skip.
        till.writeSale(oneLineSale(QDateTime(Monday, QTime(13, 0)), QStringLiteral("9999999997"), QStringLiteral("Service"), QStringLiteral("Grill"), 1, 25.0));
        till.writeSale(oneLineSale(QDateTime(Monday, QTime(13, 5)), QStringLiteral("DISC5"), QStringLiteral("Discount 5"), QStringLiteral("Grill"), 1, -5.0));
        // Two Cappuccinos refunded at 06:15 on 12 March. This is the only sale in that hour, so
        // the hour shows -2 items and a turnover of 68.00.
        till.writeSale(oneLineSale(QDateTime(QDate(2025, 3, 12), QTime(6, 15)), QStringLiteral("3001"), QStringLiteral("Cappuccino"), QStringLiteral("Hot Drinks"), -2, 34.0, 6.9));
        // An item whose name is longer than a picker's 30 characters.
        sales->db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("6001")}, {QStringLiteral("StkDesc"), LongItemName},
                                                     {QStringLiteral("StkDept"), QStringLiteral("Grill")}, {QStringLiteral("StkPrice1"), 149.0}});
        till.writeSale(oneLineSale(QDateTime(Monday, QTime(19, 10)), QStringLiteral("6001"), LongItemName, QStringLiteral("Grill"), 1, 149.0, 52.0));
        // Called after every write so that sales->lines and sales->invoices, which the tests use
        // for their expected figures, hold every row.
        sales->readBack();
    }
    static void TearDownTestSuite()
    {
        delete sales;
        sales = nullptr;
        setNotifyAnswerHook(nullptr);
    }

    static SalesDatabase *sales;
    Database &db() { return sales->db(); }

    // Lines in the period, "@!" lines left out unless asked for.
    static QVector<SoldLine> linesIn(const ReportPeriod &period, bool withInfo = false)
    {
        QVector<SoldLine> out;
        for (const SoldLine &l : sales->lines)
            if (period.contains(l.stamp) && (withInfo || l.plu != QLatin1String("@!")))
                out.push_back(l);
        return out;
    }
    // Adds up one member of every line through the member pointer, for example &SoldLine::total or
    // &SoldLine::qty.
    static double sumOf(const QVector<SoldLine> &lines, double SoldLine::*field)
    {
        double s = 0;
        for (const SoldLine &l : lines)
            s += l.*field;
        return s;
    }
};

SalesDatabase *TurnoverReports::sales = nullptr;

// Half a cent: the tolerance for money figures.
constexpr double Cent = 0.005;

TEST(CalcPerc, givesThePercentageChangeAndNeverDividesByZero)
{
    struct Case {
        double current, comparative;
        const char *text;
    };
    // The change is relative to the comparative value. For 150 against 40: (150 - 40) / 40 * 100 =
    // 275.00. A zero comparative gives 100.00 for a positive current and 0.00 for a current of 0
    // or 1e-12, so there is never a division by zero.
    for (const Case &c : {Case{0, 0, "0.00"}, Case{0, 100, "-100.00"}, Case{100, 0, "100.00"}, Case{100, 80, "25.00"},
                          Case{80, 100, "-20.00"}, Case{1e-12, 0, "0.00"}, Case{150, 40, "275.00"}, Case{-50, 100, "-150.00"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CalcPerc(c.current, c.comparative), QLatin1String(c.text));
    }
}

TEST(ReportPeriodTest, aPeriodEndingAtAMinuteHoldsThatWholeMinute)
{
    // Both ends work to the minute. The end 23:59:59 is stored as the start of the next day. The
    // start 08:00:01 still includes 08:00:00, and the end 12:00 holds until 12:00:59.
    const ReportPeriod p = ReportPeriod::minutes(QDate(2025, 3, 16), QTime(0, 0), QDate(2025, 3, 16), QTime(23, 59, 59));
    EXPECT_TRUE(p.contains(LastSecondOfSunday));
    EXPECT_EQ(p.to, QDate(2025, 3, 17).startOfDay());
    const ReportPeriod noon = ReportPeriod::minutes(QDate(2025, 3, 16), QTime(8, 0, 1), QDate(2025, 3, 16), QTime(12, 0));
    EXPECT_TRUE(noon.contains(QDateTime(QDate(2025, 3, 16), QTime(8, 0))));
    EXPECT_TRUE(noon.contains(QDateTime(QDate(2025, 3, 16), QTime(12, 0, 59))));
    EXPECT_FALSE(noon.contains(QDateTime(QDate(2025, 3, 16), QTime(12, 1))));
    EXPECT_EQ(ReportPeriod::days(QDate(2025, 3, 1), QDate(2025, 3, 31)).lastDay(), QDate(2025, 3, 31));
}

TEST_F(TurnoverReports, weeklySummaryAddsUpTheWeekByDepartmentAndComparesQuantityWithQuantity)
{
    // A Sunday report date covers the Monday six days earlier to that Sunday.
    for (const QDate reportDate : {QDate(2025, 3, 12), QDate(2025, 3, 16)}) {
        SCOPED_TRACE(reportDate.toString().toStdString());
        const TurnoverSummary s = TurnoverSummaryRules(db()).weekly(reportDate);
        EXPECT_EQ(s.titleLine, QStringLiteral("Weekly Turnover Summary from 10/03/2025 to 16/03/2025"));
        const QVector<SoldLine> week = linesIn(ReportPeriod::days(Monday, Monday.addDays(6)));

        // Per department, the total and a count of lines. Each row's qty is compared with that
        // count, while totals.qty is compared with the sum of the line quantities.
        QMap<QString, std::pair<double, int>> byDept;
        for (const SoldLine &l : week) {
            byDept[l.dept].first += l.total;
            byDept[l.dept].second += 1;
        }
        ASSERT_EQ(s.rows.size(), byDept.size());
        for (const DeptTurnoverRow &row : s.rows) {
            SCOPED_TRACE(row.category.toStdString());
            EXPECT_NEAR(row.total, byDept.value(row.category).first, Cent);
            EXPECT_EQ(row.qty, byDept.value(row.category).second);
        }
        EXPECT_NEAR(s.totals.amount, sumOf(week, &SoldLine::total), Cent);
        EXPECT_NEAR(s.totals.qty, sumOf(week, &SoldLine::qty), 1e-9);

        // Week ago: 3 to 9 March; month ago: the same day numbers in February.
        const QVector<SoldLine> weekAgo = linesIn(ReportPeriod::days(QDate(2025, 3, 3), QDate(2025, 3, 9)));
        const QVector<SoldLine> monthAgo = linesIn(ReportPeriod::days(QDate(2025, 2, 10), QDate(2025, 2, 16)));
        EXPECT_EQ(s.first.caption, QStringLiteral("Comparatives - Week Ago (03/03/2025 to 09/03/2025)"));
        EXPECT_EQ(s.second.caption, QStringLiteral("Comparatives - Month Ago (10/02/2025 to 16/02/2025)"));
        EXPECT_NEAR(s.first.figures.amount, sumOf(weekAgo, &SoldLine::total), Cent);
        EXPECT_NEAR(s.second.figures.amount, sumOf(monthAgo, &SoldLine::total), Cent);
        EXPECT_EQ(FormatFloat(PercentMask, s.first.qtyPerc), CalcPerc(sumOf(week, &SoldLine::qty), sumOf(weekAgo, &SoldLine::qty)));
        EXPECT_EQ(FormatFloat(PercentMask, s.first.amountPerc), CalcPerc(sumOf(week, &SoldLine::total), sumOf(weekAgo, &SoldLine::total)));
        EXPECT_EQ(FormatFloat(PercentMask, s.second.qtyPerc), CalcPerc(sumOf(week, &SoldLine::qty), sumOf(monthAgo, &SoldLine::qty)));

        // Day of the week, Sunday first; the Sunday holds the sale at 23:59:30.
        EXPECT_EQ(s.dayOfWeek.caption, QStringLiteral("Statistics - Summary by Day of the Week (03/03/2025 to 09/03/2025)"));
        // Index 0 is Sunday: (0 + 6) % 7 = 6, so Monday + 6 is 16 March. Index 1 is Monday 10
        // March itself. Each last-week figure is the same weekday seven days earlier.
        for (int d = 0; d < 7; ++d) {
            const QDate thisDay = Monday.addDays((d + 6) % 7);
            const double thisWeek = sumOf(linesIn(ReportPeriod::day(thisDay)), &SoldLine::total);
            const double lastWeek = sumOf(linesIn(ReportPeriod::day(thisDay.addDays(-7))), &SoldLine::total);
            SCOPED_TRACE(DayOfWeekTurnover::dayNames()[d].toStdString());
            EXPECT_NEAR(s.dayOfWeek.thisWeek[d], thisWeek, Cent);
            EXPECT_NEAR(s.dayOfWeek.lastWeek[d], lastWeek, Cent);
            EXPECT_EQ(FormatFloat(PercentMask, s.dayOfWeek.perc(d)), CalcPerc(thisWeek, lastWeek));
        }
        // Monday 3 March is NoSalesDay, so last week's figure is 0 and the percentage is 100.
        EXPECT_DOUBLE_EQ(s.dayOfWeek.lastWeek[1], 0.0) << "no sales on Monday 3 March";
        EXPECT_EQ(s.dayOfWeek.perc(1), 100.0);
        EXPECT_NEAR(s.dayOfWeek.thisTotal, s.totals.amount, Cent);
    }
}

TEST_F(TurnoverReports, weeklySummaryCountsTheLastHalfMinuteOfSundayAndLeavesNoteLinesOut)
{
    const TurnoverSummary s = TurnoverSummaryRules(db()).weekly(Monday);
    double sundayLate = 0;
    for (const SoldLine &l : sales->lines)
        if (l.stamp == LastSecondOfSunday)
            sundayLate += l.total;
    // The late sale is 2 x 89.90 = 179.80.
    ASSERT_NEAR(sundayLate, 179.80, Cent);
    // The period ends at LastSecondOfSunday. For the sum with sundayLate to match Sunday's figure,
    // the late sale must not already be inside this period, so the test takes that end as
    // exclusive.
    const double sundayWithout = sumOf(linesIn(ReportPeriod(QDate(2025, 3, 16).startOfDay(), LastSecondOfSunday)), &SoldLine::total);
    EXPECT_NEAR(s.dayOfWeek.thisWeek[0], sundayWithout + sundayLate, Cent);
    const double withNotes = sumOf(linesIn(ReportPeriod::days(Monday, Monday.addDays(6)), true), &SoldLine::total);
    // Counting note lines, the week is 30.00 more than the report, which is the Monday note line
    // of 3 x 10.00.
    EXPECT_NEAR(withNotes - s.totals.amount, 30.0, Cent) << "the note line of 3 x 10.00";
}

TEST_F(TurnoverReports, monthlySummaryComparesWithTheMonthBeforeAndTheYearBeforeAndKeepsNoteLines)
{
    const TurnoverSummary s = TurnoverSummaryRules(db()).monthly(QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_EQ(s.titleLine, QStringLiteral("Monthly Turnover Summary from 01/03/2025 to 31/03/2025"));
    EXPECT_FALSE(s.hasDayOfWeek);
    // The monthly figures keep note lines, so every list here is built with withInfo set to true.
    const QVector<SoldLine> month = linesIn(ReportPeriod::days(QDate(2025, 3, 1), QDate(2025, 3, 31)), true);
    const QVector<SoldLine> february = linesIn(ReportPeriod::days(QDate(2025, 2, 1), QDate(2025, 2, 28)), true);
    const QVector<SoldLine> yearAgo = linesIn(ReportPeriod::days(QDate(2024, 3, 1), QDate(2024, 3, 31)), true);
    ASSERT_FALSE(yearAgo.isEmpty());
    EXPECT_NEAR(s.totals.amount, sumOf(month, &SoldLine::total), Cent);
    EXPECT_NEAR(s.totals.qty, sumOf(month, &SoldLine::qty), 1e-9);
    // Every line of the month counts once. The department rows' qty values also add up to the
    // number of lines.
    EXPECT_EQ(s.totals.lines, month.size());
    EXPECT_EQ(s.first.caption, QStringLiteral("Comparatives - Month Ago (01/02/2025 to 28/02/2025)"));
    EXPECT_EQ(s.second.caption, QStringLiteral("Comparatives - Year Ago (01/03/2024 to 31/03/2024)"));
    EXPECT_NEAR(s.first.figures.amount, sumOf(february, &SoldLine::total), Cent);
    EXPECT_NEAR(s.second.figures.amount, sumOf(yearAgo, &SoldLine::total), Cent);
    EXPECT_EQ(FormatFloat(PercentMask, s.second.amountPerc), CalcPerc(sumOf(month, &SoldLine::total), sumOf(yearAgo, &SoldLine::total)));
    EXPECT_EQ(FormatFloat(PercentMask, s.second.qtyPerc), CalcPerc(sumOf(month, &SoldLine::qty), sumOf(yearAgo, &SoldLine::qty)));
    int lines = 0;
    for (const DeptTurnoverRow &row : s.rows)
        lines += row.qty;
    EXPECT_EQ(lines, month.size());
}

TEST_F(TurnoverReports, dailyComparisonComparesWithSixAndThirtyDaysBefore)
{
    const ItemTurnCompare r = ItemTurnCompareRules(db()).compute(Monday);
    EXPECT_EQ(r.titleLine, QStringLiteral("Daily Turnover Summary for 10/03/2025"));
    EXPECT_EQ(r.dayCaption, QStringLiteral("Summary as per Date (10/03/2025)"));
    // Week ago is six days before Monday (4 March). Month ago is thirty days before it, running
    // back through a 28-day February to 8 February.
    EXPECT_EQ(r.weekAgo.caption, QStringLiteral("Comparatives - Week Ago (04/03/2025)"));
    EXPECT_EQ(r.monthAgo.caption, QStringLiteral("Comparatives - Month Ago (08/02/2025)"));

    struct Figures {
        double total = 0, vat = 0, qty = 0, discount = 0;
    };
    // Adds each line into its description's figures and into the day's overall figures. The
    // discount is origPrice - price per line, not multiplied by quantity.
    auto figuresOf = [](const QVector<SoldLine> &lines) {
        QMap<QString, Figures> byDesc;
        Figures all;
        for (const SoldLine &l : lines)
            for (Figures *f : {&byDesc[l.desc], &all}) {
                f->total += l.total;
                f->vat += l.vat;
                f->qty += l.qty;
                f->discount += l.origPrice - l.price;
            }
        return std::make_pair(byDesc, all);
    };
    const auto [byDesc, day] = figuresOf(linesIn(ReportPeriod::day(Monday)));
    ASSERT_EQ(r.rows.size(), byDesc.size());
    for (const ItemDayTurnover &row : r.rows) {
        SCOPED_TRACE(row.description.toStdString());
        ASSERT_TRUE(byDesc.contains(row.description));
        EXPECT_NEAR(row.total, byDesc[row.description].total, Cent);
        EXPECT_NEAR(row.vat, byDesc[row.description].vat, Cent);
        EXPECT_NEAR(row.qty, byDesc[row.description].qty, 1e-9);
        EXPECT_NEAR(row.discount, byDesc[row.description].discount, Cent);
        EXPECT_NE(row.description, QStringLiteral("Birthday table"));
    }
    EXPECT_GT(day.discount, 0.0) << "the day has price overrides";
    EXPECT_NEAR(r.totals.total, day.total, Cent);
    EXPECT_NEAR(r.totals.discount, day.discount, Cent);
    const Figures weekAgo = figuresOf(linesIn(ReportPeriod::day(QDate(2025, 3, 4)))).second;
    const Figures monthAgo = figuresOf(linesIn(ReportPeriod::day(QDate(2025, 2, 8)))).second;
    EXPECT_NEAR(r.weekAgo.totals.total, weekAgo.total, Cent);
    EXPECT_NEAR(r.monthAgo.totals.total, monthAgo.total, Cent);
    EXPECT_EQ(FormatFloat(PercentMask, r.weekAgo.qtyPerc), CalcPerc(day.qty, weekAgo.qty));
    EXPECT_EQ(FormatFloat(PercentMask, r.weekAgo.totalPerc), CalcPerc(day.total, weekAgo.total));
    EXPECT_EQ(FormatFloat(PercentMask, r.monthAgo.discountPerc), CalcPerc(day.discount, monthAgo.discount));

    // A day without sales compares as 0 against the days before it.
    const ItemTurnCompare empty = ItemTurnCompareRules(db()).compute(NoSalesDay);
    EXPECT_TRUE(empty.rows.isEmpty());
    // A day with no sales against a day with sales gives -100.
    EXPECT_EQ(empty.weekAgo.totalPerc, -100.0);
}

TEST_F(TurnoverReports, fourteenDayListPivotsQuantitiesByDayAndLeavesTheDayWithoutSalesEmpty)
{
    // Fourteen days starting 28 February end on 13 March. NoSalesDay, 3 March, is index 3.
    const QDate first(2025, 2, 28);
    const ItemFortnight r = Itm7DayListRules(db()).compute(first);
    EXPECT_EQ(r.titleLine, QStringLiteral("14-Day Item Turnover Totals from 28/02/2025 to 13/03/2025"));
    EXPECT_EQ(r.captions[0], QStringLiteral("28/02/2025"));
    EXPECT_EQ(r.captions[13], QStringLiteral("13/03/2025"));

    // Cells hold a value only on days the item sold. A day without a sale stays empty rather than
    // 0.
    QMap<QString, std::array<std::optional<double>, 14>> expected;
    for (const SoldLine &l : linesIn(ReportPeriod::days(first, first.addDays(13)))) {
        // Service and discount codes are not listed.
        if (l.plu == QLatin1String("9999999997") || l.plu.startsWith(QLatin1String("DISC")))
            continue;
        auto &cell = expected[l.desc][first.daysTo(l.stamp.date())];
        cell = cell.value_or(0) + l.qty;
    }
    ASSERT_EQ(r.rows.size(), expected.size());
    for (const ItemFortnightRow &row : r.rows) {
        SCOPED_TRACE(row.description.toStdString());
        ASSERT_TRUE(expected.contains(row.description));
        for (int k = 0; k < 14; ++k) {
            ASSERT_EQ(row.days[k].has_value(), expected[row.description][k].has_value()) << "D" << k + 1;
            if (row.days[k]) {
                EXPECT_NEAR(*row.days[k], *expected[row.description][k], 1e-9);
            }
        }
        EXPECT_FALSE(row.days[first.daysTo(NoSalesDay)].has_value());
        EXPECT_NE(row.description, QStringLiteral("Service"));
        EXPECT_NE(row.description, QStringLiteral("Discount 5"));
        EXPECT_NE(row.description, QStringLiteral("Birthday table"));
    }
}

TEST_F(TurnoverReports, timeSalesAddUpInvoicesPerHourAndReverseTheSignOfARefundHour)
{
    const QDate from(2025, 3, 10), to(2025, 3, 16);
    for (const bool byDate : {true, false}) {
        SCOPED_TRACE(byDate ? "by date" : "summary");
        const TimeSales r = TimeSalesRules(db()).compute(from, to, byDate);
        // Grouped by date and the two-digit hour of the invoice time. The summary uses an invalid
        // QDate for every invoice, so its rows run only by hour. The map's ordering gives the
        // order the rows are expected in.
        QMap<std::pair<QDate, QString>, std::pair<double, double>> expected; // items, turnover
        for (const SoldInvoice &i : sales->invoices)
            if (i.date >= from && i.date <= to) {
                auto &cell = expected[{byDate ? i.date : QDate(), i.time.left(2)}];
                cell.first += i.numItems;
                cell.second += i.total;
            }
        ASSERT_EQ(r.rows.size(), expected.size());
        double items = 0, turnover = 0;
        auto cell = expected.cbegin();
        for (const TimeSlotRow &row : r.rows) {
            SCOPED_TRACE(row.slot().toStdString());
            EXPECT_EQ(row.date, cell.key().first);
            EXPECT_EQ(row.hour, cell.key().second);
            EXPECT_NEAR(row.numItems, cell.value().first, 1e-9);
            // An hour whose item count is negative shows its turnover with the sign reversed. The
            // refund hour, with -2 items and -68.00, therefore shows 68.00.
            const double expectedTurnover = cell.value().first < 0 ? -cell.value().second : cell.value().second;
            EXPECT_NEAR(row.turnover, expectedTurnover, Cent);
            items += row.numItems;
            turnover += expectedTurnover;
            ++cell;
        }
        EXPECT_NEAR(r.numItems, items, 1e-9);
        EXPECT_NEAR(r.turnover, turnover, Cent);
        if (byDate) {
            // The refund hour alone on 12 March shows 68.00, not -68.00; the half-minute before midnight is in.
            const auto refund = std::find_if(r.rows.cbegin(), r.rows.cend(), [](const TimeSlotRow &row) {
                return row.date == QDate(2025, 3, 12) && row.hour == QLatin1String("06");
            });
            ASSERT_NE(refund, r.rows.cend());
            EXPECT_EQ(refund->slot(), QStringLiteral("06:00 to 06:59"));
            EXPECT_DOUBLE_EQ(refund->numItems, -2);
            EXPECT_NEAR(refund->turnover, 68.0, Cent);
            // The last row is Sunday's 23 hour, which holds the 23:59:30 sale.
            EXPECT_EQ(r.rows.last().date, to);
            EXPECT_EQ(r.rows.last().hour, QStringLiteral("23"));
            ASSERT_EQ(r.days.size(), 7);
            double dayTurnover = 0;
            for (const TimeSalesDay &d : r.days)
                dayTurnover += d.turnover;
            EXPECT_NEAR(dayTurnover, r.turnover, Cent);
        }
    }
}

TEST_F(TurnoverReports, hourlySalesListEveryLineOfThePeriodInDateInvoiceAndTimeOrder)
{
    const QVector<HourlySalesLine> lines = HourlySalesRules(db()).compute(QDate(2025, 3, 15), QDate(2025, 3, 16));
    int expected = 0;
    // Counts every line, except note lines, whose invoice date falls on 15 or 16 March.
    for (const SoldLine &l : sales->lines) {
        const SoldInvoice *i = sales->invoice(l.invNo);
        if (i && i->date >= QDate(2025, 3, 15) && i->date <= QDate(2025, 3, 16) && l.plu != QLatin1String("@!"))
            ++expected;
    }
    ASSERT_EQ(lines.size(), expected);
    // Rows must run by date, then by invoice number within a date.
    for (int k = 1; k < lines.size(); ++k) {
        const auto &a = lines[k - 1], &b = lines[k];
        EXPECT_TRUE(a.date < b.date || (a.date == b.date && a.invNo <= b.invNo));
    }
    EXPECT_EQ(lines.last().time, QStringLiteral("23:59"));
    EXPECT_EQ(lines.last().description, QStringLiteral("Beef Burger"));
    // The 2 x 89.90 sale at 23:59:30 comes last.
    EXPECT_DOUBLE_EQ(lines.last().amount, 179.80);
    EXPECT_EQ(lines.last().cashier, QStringLiteral("Anna"));
}

TEST_F(TurnoverReports, itemDetailTurnoverFollowsEveryFilterWithBoundValues)
{
    struct Case {
        const char *name;
        DetailTurnoverFilter filter;
    };
    DetailTurnoverFilter all;
    all.from = QDate(2025, 3, 10);
    all.to = QDate(2025, 3, 16);
    DetailTurnoverFilter evening = all;
    evening.allTimes = false;
    // Evening runs from 18:00:01 to 23:59:59. Invoice times are compared as short time texts, so
    // the headers read 18:00 and 23:59.
    evening.timeFrom = QTime(18, 0, 1);
    evening.timeTo = QTime(23, 59, 59);
    DetailTurnoverFilter grill = all;
    grill.dept = QStringLiteral("grill"); // departments compare without regard to case
    DetailTurnoverFilter oneItem = all;
    oneItem.item = QStringLiteral("Beef Burger");
    // The till name here matches no station. Filtering uses the station number, which is compared
    // with characters 4 to 6 of the invoice's till: "TILL1" gives "1".
    oneItem.till = QStringLiteral("Front Counter");
    oneItem.tillStation = QStringLiteral("1"); // the sales of "TILL1"
    DetailTurnoverFilter longName = all;
    longName.item = LongItemName;
    DetailTurnoverFilter quoted = all;
    // An item text with quotes. It must match nothing and give no groups, which shows it is
    // compared as a value.
    quoted.item = QStringLiteral("x' OR '1'='1");

    // Maps each catalogue code, plus 6001, to its department. Lines with any other code, such as
    // the note, service and discount lines, are left out of the expected figures.
    QMap<QString, QString> deptOf;
    for (const TillSimulator::Item &item : TillSimulator::defaultCatalogue())
        deptOf[item.code] = item.dept;
    deptOf[QStringLiteral("6001")] = QStringLiteral("Grill");

    for (const Case &c : {Case{"all", all}, Case{"evening", evening}, Case{"grill", grill}, Case{"one item on one till", oneItem},
                          Case{"an item with a long name", longName}, Case{"a quote in the item", quoted}}) {
        SCOPED_TRACE(c.name);
        const DetailTurnoverFilter &f = c.filter;
        QMap<std::pair<QString, QDate>, std::array<double, 3>> expected; // qty, turnover, cost
        for (const SoldLine &l : sales->lines) {
            const SoldInvoice *i = sales->invoice(l.invNo);
            if (!i || !deptOf.contains(l.plu) || i->date < f.from || i->date > f.to)
                continue;
            if (!f.allTimes && (i->time < DateText::shortTimeText(f.timeFrom) || i->time > DateText::shortTimeText(f.timeTo)))
                continue;
            if (f.item != QLatin1String("All") && l.desc.compare(f.item, Qt::CaseInsensitive) != 0)
                continue;
            if (f.dept != QLatin1String("All") && deptOf[l.plu].compare(f.dept, Qt::CaseInsensitive) != 0)
                continue;
            if (f.tillStation != QLatin1String("All") && i->till.mid(4, 3) != f.tillStation)
                continue;
            auto &cell = expected[{l.desc, i->date}];
            cell[0] += l.qty;
            cell[1] += l.total;
            // Cost is the line's unit cost times its quantity.
            cell[2] += l.cost * l.qty;
        }
        const DetailTurnover r = DetailTurnListRules(db()).compute(f);
        int rows = 0;
        double turnover = 0, cost = 0;
        for (const DetailTurnoverGroup &g : r.groups) {
            DetailTurnoverTotals sub;
            for (const DetailTurnoverRow &row : g.rows) {
                ASSERT_TRUE(expected.contains({row.description, row.date})) << row.description.toStdString();
                const auto &e = expected[{row.description, row.date}];
                EXPECT_NEAR(row.noSold, e[0], 1e-9);
                EXPECT_NEAR(row.turnover, e[1], Cent);
                EXPECT_NEAR(row.cost, e[2], Cent);
                // The average selling price is turnover / quantity, or 0 when nothing was sold.
                EXPECT_NEAR(row.avgSell, e[0] == 0 ? 0 : e[1] / e[0], 1e-6);
                sub.turnover += row.turnover;
                sub.cost += row.cost;
                ++rows;
            }
            EXPECT_NEAR(g.subTotal.turnover, sub.turnover, Cent);
            // The cost percentage is cost / turnover * 100, or 0 when the turnover is 0.
            EXPECT_NEAR(g.subTotal.costPerc(), sub.turnover == 0 ? 0 : sub.cost / sub.turnover * 100, 1e-6);
            turnover += sub.turnover;
            cost += sub.cost;
        }
        EXPECT_EQ(rows, expected.size());
        EXPECT_NEAR(r.total.turnover, turnover, Cent);
        // Profit is turnover minus cost over all groups.
        EXPECT_NEAR(r.total.profit(), turnover - cost, Cent);
        if (c.filter.item.startsWith(QLatin1String("x'")))
            EXPECT_TRUE(r.groups.isEmpty());
        else
            EXPECT_FALSE(r.groups.isEmpty());
    }
    // With every filter on "All", the four header lines say so.
    EXPECT_EQ(DetailTurnListRules(db()).compute(all).headerLines,
              QStringList({QStringLiteral("Time from: All"), QStringLiteral("Time to: All"), QStringLiteral("Dept: All"), QStringLiteral("Till: All")}));
    EXPECT_EQ(DetailTurnListRules(db()).compute(evening).headerLines.mid(0, 2),
              QStringList({QStringLiteral("Time from: 18:00"), QStringLiteral("Time to: 23:59")}));
    // The sale at 23:59:30 is in the evening's last minute.
    bool lateSale = false;
    // The 23:59:30 sale on 16 March falls inside the evening's last minute.
    for (const DetailTurnoverGroup &g : DetailTurnListRules(db()).compute(evening).groups)
        for (const DetailTurnoverRow &row : g.rows)
            lateSale = lateSale || (row.description == QLatin1String("Beef Burger") && row.date == QDate(2025, 3, 16));
    EXPECT_TRUE(lateSale);
}

} // namespace
