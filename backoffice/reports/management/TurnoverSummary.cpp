/*
 * Runs the queries behind the weekly and monthly department summaries. weekly() and monthly() set
 * the period and title, then call departments() for the rows, figures() for the totals and
 * compare() twice; each comparative queries figures() again for its own period. weekly() also
 * calls byDayOfWeek() for this week and for the week before. The excludeInfoLines flag passed down
 * to each query leaves out "@!" note lines for the weekly summary and keeps them for the monthly
 * one.
 */
#include "TurnoverSummary.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace {

// Lines with PLU "@!" are notes on the bill, not sales.
const QString NoInfoLines = QStringLiteral(" AND InvDetPLU <> '@!'");

// Caption text for a period, first day to last day, used in the comparative and day-of-week
// captions.
QString span(const ReportPeriod &period)
{
    return DateText::dayText(period.firstDay()) + QStringLiteral(" to ") + DateText::dayText(period.lastDay());
}

} // namespace

// Indexed by the slots that byDayOfWeek() fills, with Sunday at 0.
const std::array<QString, 7> &DayOfWeekTurnover::dayNames()
{
    static const std::array<QString, 7> names = {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                                                 QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                                 QStringLiteral("Saturday")};
    return names;
}

QVector<DeptTurnoverRow> TurnoverSummaryRules::departments(const ReportPeriod &period, bool excludeInfoLines) const
{
    // A department is one whatever the case the tills wrote it in.
    QVector<DeptTurnoverRow> rows;
    const QString dept = m_db.dialect().groupIgnoringCase(QStringLiteral("InvDetDept"));
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + m_db.dialect().groupSpelling(QStringLiteral("InvDetDept"))
                                + QStringLiteral(", SUM(InvDetTotal), COUNT(InvDetPLU) FROM InvDetails WHERE ")
                                + periodCondition(QStringLiteral("InvDateTimeStamp")) + (excludeInfoLines ? NoInfoLines : QString())
                                + QStringLiteral(" GROUP BY ") + dept + QStringLiteral(" ORDER BY ") + dept,
                            period.values());
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toInt()});
    m_db.throwIfReadFailed(q);
    return rows;
}

PeriodTurnover TurnoverSummaryRules::figures(const ReportPeriod &period, bool excludeInfoLines) const
{
    PeriodTurnover f;
    f.period = period;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT SUM(InvDetTotal), SUM(InvDetQty), COUNT(InvDetPLU) FROM InvDetails WHERE ")
                                + periodCondition(QStringLiteral("InvDateTimeStamp")) + (excludeInfoLines ? NoInfoLines : QString()),
                            period.values());
    if (q.next()) {
        f.amount = q.value(0).toDouble();
        f.qty = q.value(1).toDouble();
        f.lines = q.value(2).toInt();
    }
    return f;
}

std::array<double, 7> TurnoverSummaryRules::byDayOfWeek(const ReportPeriod &week) const
{
    // One sum per day of the week: each day is its own half-open range, so the weekday comes from the
    // calendar and not from the server's first-day-of-week setting.
    QString sql = QStringLiteral("SELECT ");
    QVariantList values;
    QVector<int> weekdaySlot;
    // Each calendar day adds one column and that day's bounds. A Monday-to-Sunday week gives seven
    // columns, and the week's own bounds follow them for the WHERE clause.
    for (QDate day = week.firstDay(); day <= week.lastDay(); day = day.addDays(1)) {
        if (!values.isEmpty())
            sql += QStringLiteral(", ");
        sql += QStringLiteral("SUM(CASE WHEN ") + periodCondition(QStringLiteral("InvDateTimeStamp")) + QStringLiteral(" THEN InvDetTotal ELSE 0 END)");
        values << ReportPeriod::day(day).values();
        weekdaySlot << day.dayOfWeek() % 7; // Sunday is 7 in the calendar, slot 0 here
    }
    sql += QStringLiteral(" FROM InvDetails WHERE ") + periodCondition(QStringLiteral("InvDateTimeStamp")) + NoInfoLines;
    values << week.values();
    // Zero-initialised, so a weekday with no column or no result row stays 0; += makes two days
    // that share a slot add up.
    std::array<double, 7> amounts{};
    QSqlQuery q = m_db.exec(sql, values);
    if (q.next())
        for (int i = 0; i < weekdaySlot.size(); ++i)
            amounts[weekdaySlot[i]] += q.value(i).toDouble();
    return amounts;
}

TurnoverComparative TurnoverSummaryRules::compare(const QString &what, const PeriodTurnover &current, const ReportPeriod &period,
                                                  bool excludeInfoLines) const
{
    TurnoverComparative c;
    c.caption = QStringLiteral("Comparatives - ") + what + QStringLiteral(" (") + span(period) + QStringLiteral(")");
    c.figures = figures(period, excludeInfoLines);
    // Quantity against quantity: the period's quantity sold against the comparative's quantity sold.
    c.qtyPerc = percentChange(current.qty, c.figures.qty);
    c.amountPerc = percentChange(current.amount, c.figures.amount);
    return c;
}

TurnoverSummary TurnoverSummaryRules::weekly(const QDate &reportDate) const
{
    TurnoverSummary s;
    // weekStart gives the Monday: dayOfWeek is 1 on Monday, so a Thursday (4) moves back three
    // days.
    const QDate start = weekStart(reportDate);
    const QDate end = start.addDays(6);
    s.period = ReportPeriod::days(start, end);
    s.titleLine = QStringLiteral("Weekly Turnover Summary from ") + DateText::dayText(start) + QStringLiteral(" to ") + DateText::dayText(end);
    s.rows = departments(s.period, true);
    s.totals = figures(s.period, true);
    // The week ago serves both the first comparative and last week's day-of-week figures.
    const ReportPeriod weekAgo = ReportPeriod::days(start.addDays(-7), end.addDays(-7));
    s.first = compare(QStringLiteral("Week Ago"), s.totals, weekAgo, true);
    // Both ends move back a calendar month, and addMonths clamps to the month's last day, so a
    // start of 31 March becomes 28 or 29 February.
    s.second = compare(QStringLiteral("Month Ago"), s.totals, ReportPeriod::days(start.addMonths(-1), end.addMonths(-1)), true);

    s.hasDayOfWeek = true;
    s.dayOfWeek.thisWeek = byDayOfWeek(s.period);
    s.dayOfWeek.lastWeek = byDayOfWeek(weekAgo);
    // The totals are summed from the slots, so they agree with the rows shown.
    for (int d = 0; d < 7; ++d) {
        s.dayOfWeek.thisTotal += s.dayOfWeek.thisWeek[d];
        s.dayOfWeek.lastTotal += s.dayOfWeek.lastWeek[d];
    }
    s.dayOfWeek.caption = QStringLiteral("Statistics - Summary by Day of the Week (") + span(weekAgo) + QStringLiteral(")");
    return s;
}

TurnoverSummary TurnoverSummaryRules::monthly(const QDate &periodFrom, const QDate &periodTo) const
{
    TurnoverSummary s;
    s.period = ReportPeriod::days(periodFrom, periodTo);
    s.titleLine = QStringLiteral("Monthly Turnover Summary from ") + DateText::dayText(periodFrom) + QStringLiteral(" to ")
                  + DateText::dayText(periodTo);
    s.rows = departments(s.period, false);
    s.totals = figures(s.period, false);
    // The month-ago comparative runs from periodFrom's day one month back to the last day of that
    // month; 1 to 31 March gives 1 to 29 February in a leap year.
    const QDate monthAgo = periodFrom.addMonths(-1);
    s.first = compare(QStringLiteral("Month Ago"), s.totals,
                      ReportPeriod::days(monthAgo, QDate(monthAgo.year(), monthAgo.month(), monthAgo.daysInMonth())), false);
    // The year-ago comparative moves both ends back a year; addYears turns 29 February into 28
    // February.
    s.second = compare(QStringLiteral("Year Ago"), s.totals, ReportPeriod::days(periodFrom.addYears(-1), periodTo.addYears(-1)), false);
    return s;
}
