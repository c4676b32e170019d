/*
 * Computes one day's figures. A grouped query gives each item's sums, and the same sums without
 * grouping give the day's totals. compare repeats the totals query for the days 6 and 30 earlier
 * and sets the percentage changes. Both queries share one list of sums and one day filter, so read
 * decodes either from the column index of the first sum.
 */
#include "ItemTurnCompareRules.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace {
// The order matters: read takes total, VAT, quantity and discount from consecutive columns.
const QString Figures = QStringLiteral("SUM(InvDetTotal), SUM(InvDetVatAmt), SUM(InvDetQty), SUM(InvDetOrigPrice - InvDetPrice)");
// Lines are selected by timestamp in a half-open window bound from ReportPeriod::day; "@!" lines
// are left out.
const QString DayLines = QStringLiteral(" FROM InvDetails WHERE InvDateTimeStamp >= ? AND InvDateTimeStamp < ? AND InvDetPLU <> '@!'");

// first is the index of the first sum: 0 for the totals query, 1 for the detail query, whose
// column 0 is the description.
ItemDayTurnover read(const QSqlQuery &q, int first)
{
    ItemDayTurnover t;
    t.total = q.value(first).toDouble();
    t.vat = q.value(first + 1).toDouble();
    t.qty = q.value(first + 2).toDouble();
    t.discount = q.value(first + 3).toDouble();
    return t;
}
} // namespace

QString ItemTurnCompareRules::detailSql(const SqlDialect &dialect)
{
    // An item is one whatever the case the tills wrote its description in.
    const QString desc = dialect.groupIgnoringCase(QStringLiteral("InvDetDesc"));
    // The selected description and the GROUP BY both use the dialect's forms, so the statement
    // stays valid while grouping ignores case.
    return QStringLiteral("SELECT ") + dialect.groupSpelling(QStringLiteral("InvDetDesc")) + QStringLiteral(", ") + Figures + DayLines +
           QStringLiteral(" GROUP BY ") + desc + QStringLiteral(" ORDER BY ") + desc;
}

QString ItemTurnCompareRules::totalsSql()
{
    return QStringLiteral("SELECT ") + Figures + DayLines;
}

ItemDayTurnover ItemTurnCompareRules::dayTotals(const QDate &day) const
{
    QSqlQuery q = m_db.exec(totalsSql(), ReportPeriod::day(day).values());
    // Without GROUP BY the query returns a row even on a day with no sales, and its null sums read
    // as 0; no row at all also gives zeros.
    return q.next() ? read(q, 0) : ItemDayTurnover();
}

DayComparative ItemTurnCompareRules::compare(const QString &what, const ItemDayTurnover &current, const QDate &day) const
{
    DayComparative c;
    c.day = day;
    c.caption = QStringLiteral("Comparatives - ") + what + QStringLiteral(" (") + DateText::dayText(day) + QStringLiteral(")");
    c.totals = dayTotals(day);
    // The report day's figure is passed first and the comparison day's figure second.
    c.qtyPerc = percentChange(current.qty, c.totals.qty);
    c.totalPerc = percentChange(current.total, c.totals.total);
    c.discountPerc = percentChange(current.discount, c.totals.discount);
    return c;
}

ItemTurnCompare ItemTurnCompareRules::compute(const QDate &reportDate) const
{
    ItemTurnCompare r;
    r.day = reportDate;
    r.titleLine = QStringLiteral("Daily Turnover Summary for ") + DateText::dayText(reportDate);
    r.dayCaption = QStringLiteral("Summary as per Date (") + DateText::dayText(reportDate) + QStringLiteral(")");
    QSqlQuery q = m_db.exec(detailSql(m_db.dialect()), ReportPeriod::day(reportDate).values());
    while (q.next()) {
        ItemDayTurnover row = read(q, 1);
        row.description = q.value(0).toString();
        r.rows.push_back(row);
    }
    // Checked after the loop, so a failed read throws instead of giving a partial item list.
    m_db.throwIfReadFailed(q);
    r.totals = dayTotals(reportDate);
    // 6 and 30 days back, as the shops have always compared (not a calendar week or month).
    r.weekAgo = compare(QStringLiteral("Week Ago"), r.totals, reportDate.addDays(-6));
    r.monthAgo = compare(QStringLiteral("Month Ago"), r.totals, reportDate.addDays(-30));
    return r;
}
