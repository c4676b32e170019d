/*
 * Builds the hourly invoice query and reads its result into rows, keeping running totals for the
 * period and, by date, a breakdown for each day.
 */
#include "TimeSalesRules.h"

#include "platform/Database.h"

#include <QSqlQuery>

QString TimeSalesRules::sql(bool byDate)
{
    // The hour key is the first two characters of InvTime, so a time starting "14" gives hour
    // "14", which slot() shows as "14:00 to 14:59".
    const QString keys = byDate ? QStringLiteral("InvDate, substr(InvTime, 1, 2)") : QStringLiteral("substr(InvTime, 1, 2)");
    return QStringLiteral("SELECT ") + keys
           + QStringLiteral(", SUM(InvNumItems), CASE WHEN SUM(InvNumItems) < 0 THEN -SUM(InvTotal) ELSE SUM(InvTotal) END"
                            " FROM InvHead WHERE InvDate >= ? AND InvDate < ? GROUP BY ")
           + keys + QStringLiteral(" ORDER BY ") + keys;
}

TimeSales TimeSalesRules::compute(const QDate &from, const QDate &to, bool byDate) const
{
    TimeSales r;
    r.byDate = byDate;
    QSqlQuery q = m_db.exec(sql(byDate), ReportPeriod::days(from, to).values());
    while (q.next()) {
        TimeSlotRow row;
        // c steps through the columns, because the date column is present only by date.
        int c = 0;
        if (byDate)
            row.date = SqlDates::toDate(q.value(c++));
        row.hour = q.value(c++).toString();
        row.numItems = q.value(c++).toDouble();
        row.turnover = q.value(c++).toDouble();
        r.rows.push_back(row);
        r.numItems += row.numItems;
        r.turnover += row.turnover;
        if (byDate) {
            // A new day starts whenever the date differs from the last day's date, so each date
            // stays in one group only because of the ORDER BY on the date first.
            if (r.days.isEmpty() || r.days.last().date != row.date)
                r.days.push_back({row.date, {}, 0, 0});
            TimeSalesDay &day = r.days.last();
            day.rows.push_back(row);
            day.numItems += row.numItems;
            day.turnover += row.turnover;
        }
    }
    m_db.throwIfReadFailed(q);
    return r;
}
