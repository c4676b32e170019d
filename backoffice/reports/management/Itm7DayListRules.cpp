/*
 * Builds and runs one grouped query for the fourteen-day item turnover and reads its result into
 * rows. sql() and values() must agree on placeholder order: two bounds for each day's column, then
 * two for the whole span, then one for the discount pattern. compute() fills the title and
 * captions before the query runs, so they are set even when nothing sold.
 */
#include "Itm7DayListRules.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>

QString Itm7DayListRules::sql(const SqlDialect &dialect)
{
    // An item is one whatever the case the tills wrote its description in.
    const QString desc = dialect.groupIgnoringCase(QStringLiteral("InvDetDesc"));
    QString sql = QStringLiteral("SELECT ") + dialect.groupSpelling(QStringLiteral("InvDetDesc")) + QStringLiteral(" AS InvDetDesc");
    for (int k = 1; k <= Days; ++k)
        sql += QStringLiteral(", SUM(CASE WHEN InvDateTimeStamp >= ? AND InvDateTimeStamp < ? THEN InvDetQty END) AS D%1").arg(k);
    sql += QStringLiteral(" FROM InvDetails WHERE InvDateTimeStamp >= ? AND InvDateTimeStamp < ?"
                          " AND InvDetPLU <> '9999999997' AND InvDetPLU <> '@!' AND NOT (") +
           dialect.likeIgnoringCase(QStringLiteral("InvDetPLU")) + QStringLiteral(") GROUP BY ") + desc + QStringLiteral(" ORDER BY ") + desc;
    return sql;
}

QVariantList Itm7DayListRules::values(const QDate &reportDate)
{
    QVariantList values;
    for (int k = 0; k < Days; ++k)
        values << ReportPeriod::day(reportDate.addDays(k)).values();
    // The WHERE clause covers the whole span, from the report date to Days - 1 days after it; a
    // report date of 1 March gives 1 to 14 March.
    values << ReportPeriod::days(reportDate, reportDate.addDays(Days - 1)).values();
    values << QStringLiteral("DISC%"); // a discount line's code begins so
    return values;
}

ItemFortnight Itm7DayListRules::compute(const QDate &reportDate) const
{
    ItemFortnight r;
    r.first = reportDate;
    r.titleLine = QStringLiteral("14-Day Item Turnover Totals from ") + DateText::dayText(reportDate) + QStringLiteral(" to ")
                  + DateText::dayText(reportDate.addDays(Days - 1));
    for (int k = 0; k < Days; ++k)
        r.captions[k] = DateText::dayText(reportDate.addDays(k));
    QSqlQuery q = m_db.exec(sql(m_db.dialect()), values(reportDate));
    while (q.next()) {
        ItemFortnightRow row;
        row.description = q.value(0).toString();
        for (int k = 0; k < Days; ++k)
            if (!q.value(k + 1).isNull())
                row.days[k] = q.value(k + 1).toDouble();
        r.rows.push_back(row);
    }
    // Checked after the loop, so a read error throws instead of returning the rows read so far.
    m_db.throwIfReadFailed(q);
    return r;
}
