/*
 * Builds and runs the item detail turnover query. fromGlobals copies the filter picker's
 * program-wide choices into a filter, and statement turns a filter into SQL with every choice
 * bound as a value. compute runs that statement and folds the rows into per-item groups,
 * sub-totals and a period total. The groups are formed as rows stream in, so they rely on the
 * statement's ORDER BY keeping each item's rows together.
 */
#include "DetailTurnListRules.h"

#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace {
// Only a choice other than "All", compared without case, narrows the query, so "all" and "ALL"
// also mean no restriction.
bool restricted(const QString &choice)
{
    return choice.compare(QLatin1String("All"), Qt::CaseInsensitive) != 0;
}
// A turnover that rounds to zero at six decimals counts as none and gives 0, which avoids dividing
// by zero or by a tiny value. For example, cost 5 on turnover 0.0000001 gives 0.
double costPercOf(double cost, double turnover)
{
    return roundTo(turnover, 6) == 0.0 ? 0.0 : cost / turnover * 100.0;
}
} // namespace

double DetailTurnoverRow::costPerc() const
{
    return costPercOf(cost, turnover);
}

double DetailTurnoverTotals::costPerc() const
{
    return costPercOf(cost, turnover);
}

DetailTurnoverFilter DetailTurnoverFilter::fromGlobals()
{
    DetailTurnoverFilter f;
    f.from = GlobVars::FilterDateFrom.date();
    f.to = GlobVars::FilterDateTo.date();
    f.allTimes = GlobVars::FilterAllTimes;
    f.timeFrom = GlobVars::FilterTimeFrom;
    f.timeTo = GlobVars::FilterTimeTo;
    // An empty picker value becomes "All", so restricted() and the header lines both read it as no
    // restriction.
    f.dept = GlobVars::FilterDept.isEmpty() ? QStringLiteral("All") : GlobVars::FilterDept;
    f.item = GlobVars::FilterItem.isEmpty() ? QStringLiteral("All") : GlobVars::FilterItem;
    f.till = GlobVars::FilterTill.isEmpty() ? QStringLiteral("All") : GlobVars::FilterTill;
    f.tillStation = GlobVars::FilterTillStation.isEmpty() ? QStringLiteral("All") : GlobVars::FilterTillStation;
    return f;
}

std::pair<QString, QVariantList> DetailTurnListRules::statement(const DetailTurnoverFilter &f) const
{
    // An item's description and code are each one whatever the case the tills wrote them in, a description
    // in one spelling over all its rows.
    const SqlDialect &dialect = m_db.dialect();
    const QString desc = dialect.groupIgnoringCase(QStringLiteral("D.InvDetDesc")), plu = dialect.groupIgnoringCase(QStringLiteral("D.InvDetPLU"));
    QString sql = QStringLiteral("SELECT H.InvDate, ") + dialect.groupSpellingOver(QStringLiteral("D.InvDetPLU"), {desc, plu}) + QStringLiteral(", ") +
                  dialect.groupSpellingOver(QStringLiteral("D.InvDetDesc"), {desc}) +
                  QStringLiteral(", SUM(D.InvDetQty), SUM(D.InvDetTotal), SUM(D.InvDetCost * D.InvDetQty)"
                                 " FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo JOIN Stock S ON ") +
                  dialect.sameIgnoringCase(QStringLiteral("D.InvDetPLU"), QStringLiteral("S.StkCode")) + QStringLiteral(" WHERE H.InvDate >= ? AND H.InvDate < ?");
    // The two period values fill the first two placeholders. Each later value is appended in the
    // same step that adds its condition to the text, which keeps placeholders and values in
    // matching order.
    QVariantList values = ReportPeriod::days(f.from, f.to).values();
    if (!f.allTimes) {
        // InvTime holds "HH:mm": a text range over whole minutes, both ends included.
        sql += QStringLiteral(" AND H.InvTime >= ? AND H.InvTime <= ?");
        values << DateText::shortTimeText(f.timeFrom) << DateText::shortTimeText(f.timeTo);
    }
    if (restricted(f.item)) {
        sql += QStringLiteral(" AND ") + dialect.equalsIgnoringCase(QStringLiteral("D.InvDetDesc"));
        values << f.item;
    }
    if (restricted(f.dept)) {
        sql += QStringLiteral(" AND ") + dialect.equalsIgnoringCase(QStringLiteral("S.StkDept"));
        values << f.dept;
    }
    // The header shows f.till as it was picked, while this condition filters by f.tillStation.
    if (restricted(f.tillStation)) {
        // The till writes its station's number in characters 5 to 7 of InvTill.
        sql += QStringLiteral(" AND ") + dialect.equalsIgnoringCase(QStringLiteral("substr(H.InvTill, 5, 3)"));
        values << f.tillStation;
    }
    // Grouping by date and the case-folded code and description gives one row per item per day.
    // Ordering by description first keeps each item's rows adjacent, which the grouping in compute
    // depends on.
    sql += QStringLiteral(" GROUP BY H.InvDate, ") + plu + QStringLiteral(", ") + desc + QStringLiteral(" ORDER BY ") + desc + QStringLiteral(", ") + plu +
           QStringLiteral(", H.InvDate");
    return {sql, values};
}

DetailTurnover DetailTurnListRules::compute(const DetailTurnoverFilter &f) const
{
    DetailTurnover r;
    r.titleLine = QStringLiteral("Item Detail Turnover List from ") + DateText::dayText(f.from) + QStringLiteral(" to ") + DateText::dayText(f.to);
    if (f.allTimes)
        r.headerLines << QStringLiteral("Time from: All") << QStringLiteral("Time to: All");
    else
        r.headerLines << QStringLiteral("Time from: ") + DateText::shortTimeText(f.timeFrom)
                      << QStringLiteral("Time to: ") + DateText::shortTimeText(f.timeTo);
    r.headerLines << QStringLiteral("Dept: ") + f.dept << QStringLiteral("Till: ") + f.till;

    const auto [sql, values] = statement(f);
    QSqlQuery q = m_db.exec(sql, values);
    while (q.next()) {
        DetailTurnoverRow row;
        row.date = SqlDates::toDate(q.value(0));
        row.plu = q.value(1).toString();
        row.description = q.value(2).toString();
        row.noSold = q.value(3).toDouble();
        row.turnover = q.value(4).toDouble();
        row.cost = q.value(5).toDouble();
        // The average is turnover per unit, for example 7.50 over 3 sold gives 2.50. A quantity
        // that rounds to zero gives 0.
        row.avgSell = roundTo(row.noSold, 6) == 0.0 ? 0.0 : row.turnover / row.noSold;
        // A new group starts whenever the description differs from the previous row's. A
        // description that appeared earlier but not directly before would open a second group.
        if (r.groups.isEmpty() || r.groups.last().description != row.description)
            r.groups.push_back({row.description, {}, {}});
        DetailTurnoverGroup &g = r.groups.last();
        g.rows.push_back(row);
        // One pass adds the row into both its group's sub-total and the period total.
        for (DetailTurnoverTotals *t : {&g.subTotal, &r.total}) {
            t->noSold += row.noSold;
            t->turnover += row.turnover;
            t->cost += row.cost;
        }
    }
    // This runs after the loop so that a read which stopped on an error raises instead of
    // returning a shortened list.
    m_db.throwIfReadFailed(q);
    return r;
}
