#pragma once
// Periods as the reports query them: half-open ranges [from, to) bound as values, so a period that
// ends on a day or at a minute holds all of that day or minute (a sale at 23:59:30 is in a period
// that ends at 23:59), and CalcPerc, the percentage change the comparison reports print.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

class Database;

struct ReportPeriod {
    QDateTime from; // first instant in the period
    QDateTime to;   // first instant after it

    // The whole days first to last.
    static ReportPeriod days(const QDate &first, const QDate &last) { return {first.startOfDay(), last.addDays(1).startOfDay()}; }
    static ReportPeriod day(const QDate &day) { return days(day, day); }
    // From the start of the first minute to the end of the last one (seconds are dropped from both).
    static ReportPeriod minutes(const QDate &firstDay, const QTime &firstTime, const QDate &lastDay, const QTime &lastTime);

    QDate firstDay() const { return from.date(); }
    // The last day the period touches.
    QDate lastDay() const { return to.addMSecs(-1).date(); }
    // The bound values of "col >= ? AND col < ?".
    QVariantList values() const { return {from, to}; }
    bool contains(const QDateTime &moment) const { return moment >= from && moment < to; }
};

// Percentage change of current against comparative, as the comparison reports print it:
// 100 when only the comparative is zero, -100 when only the current one is, 0 when both are, else
// (current - comparative) / comparative x 100.
double percentChange(double current, double comparative);
// The mask the percentage changes print in.
inline const QString PercentMask = QStringLiteral("##0.00");
// The percentage change as its text ("25.00").
QString CalcPerc(double current, double comparative);

// The condition every query uses for a period on a date-time column, with its two bound values.
inline QString periodCondition(const QString &column) { return column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"); }

// periodCondition() on a column of a large table read by a report over a long period. Where the engine
// cannot know how the dates spread, it is told the share of the table's time span the period covers: a
// period holding most of the table is then read through an index in the report's order (no sort of every
// row), a short one still through the dates. The same rows either way. The column may carry its alias
// ("H.InvDate"); an index keyed by it finds the span.
QString periodCondition(const Database &db, const ReportPeriod &period, const QString &table, const QString &column);

// The lines of the invoices of a period on a date-time column of InvHead ("InvDate", "InvDateTimeStamp"):
// " FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo WHERE " and the period's condition, with
// its values; a statement goes on with " AND ..." or " GROUP BY ...", and reads the lines as D. Where the
// engine cannot know how the dates spread and the period's invoices are one unbroken run of numbers, each
// number held by one invoice and none outside the period, the lines are those whose invoice number is in
// the run: the same lines, read from the lines' own index without a look-up of each line's invoice.
struct PeriodLines {
    QString from;
    QVariantList values;
};
PeriodLines linesOfPeriod(const Database &db, const ReportPeriod &period, const QString &column);
