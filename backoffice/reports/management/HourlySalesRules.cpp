/*
 * Reads every invoice line of the period, joined to its header for the date, time and cashier, as
 * one HourlySalesLine per row.
 */
#include "HourlySalesRules.h"

#include "platform/Database.h"

#include <QSqlQuery>

QString HourlySalesRules::sql()
{
    // The date window is half-open, bound from ReportPeriod::days. Lines with PLU "@!" are left
    // out, and InvDetID keeps the lines of one invoice in entry order.
    return QStringLiteral("SELECT H.InvDate, H.InvNo, H.InvTime, D.InvDetDesc, D.InvDetQty, D.InvDetTotal, H.InvCashier"
                          " FROM InvHead H JOIN InvDetails D ON D.InvDetInvNo = H.InvNo"
                          " WHERE H.InvDate >= ? AND H.InvDate < ? AND D.InvDetPLU <> '@!'"
                          " ORDER BY H.InvDate, H.InvNo, H.InvTime, D.InvDetID");
}

QVector<HourlySalesLine> HourlySalesRules::compute(const QDate &from, const QDate &to) const
{
    QVector<HourlySalesLine> lines;
    QSqlQuery q = m_db.exec(sql(), ReportPeriod::days(from, to).values());
    while (q.next())
        lines.push_back({SqlDates::toDate(q.value(0)), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toString()});
    // Checked after the loop, so a read that stopped early throws instead of returning a short
    // list.
    m_db.throwIfReadFailed(q);
    return lines;
}
