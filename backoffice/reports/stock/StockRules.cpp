/*
 * Reads the stock tables for the stock reports: most methods build one SQL statement with its
 * bound values and pass them to readReportRows, sometimes with derived columns computed per row in
 * C++ from the fetched fields. Case-free equality, ordering, folding and grouping are built
 * through the database's SqlDialect instead of being written into the SQL directly. Department
 * filters are added by deptCondition after a "WHERE 1 = 1", so the condition can always begin with
 * AND. The stock point names and the stock count heads are read straight from QSqlQuery results
 * rather than through readReportRows.
 */
#include "StockRules.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// Each of the six levels, with NULL read as 0 and the column name kept, so that derived columns
// can read them by name.
const QString Levels = QStringLiteral("COALESCE(StkBLevel, 0) AS StkBLevel, COALESCE(StkLevel, 0) AS StkLevel, COALESCE(StkS2Level, 0) AS StkS2Level,"
                                      " COALESCE(StkS3Level, 0) AS StkS3Level, COALESCE(StkS4Level, 0) AS StkS4Level, COALESCE(StkS5Level, 0) AS StkS5Level");
// The sum of the six levels on the S alias, NULLs counting as 0: a back level of 2, a StkLevel of
// 3 and the rest NULL give 5.
const QString TotalLevel = QStringLiteral("(COALESCE(S.StkBLevel, 0) + COALESCE(S.StkLevel, 0) + COALESCE(S.StkS2Level, 0) + COALESCE(S.StkS3Level, 0)"
                                          " + COALESCE(S.StkS4Level, 0) + COALESCE(S.StkS5Level, 0))");

// The same sum as TotalLevel, done in C++ on a row selected with Levels.
double totalOf(const RowValues &r)
{
    double total = 0;
    for (const char *level : {"StkBLevel", "StkLevel", "StkS2Level", "StkS3Level", "StkS4Level", "StkS5Level"})
        total += r.number(QString::fromLatin1(level));
    return total;
}

// Derived column "Day" that holds only the date part of the given stored field; the reports group
// on it.
DerivedColumn dayOf(const char *field)
{
    const QString name = QString::fromLatin1(field);
    return {QStringLiteral("Day"), [name](const RowValues &r) { return QVariant(SqlDates::toDate(r.value(name))); }};
}

} // namespace

// Index 0 holds the back point's name and 1..5 hold SPoint1..SPoint5, each trimmed. Only the first
// System row is read; if there is none, all six names stay empty.
std::array<QString, 6> StockRules::pointNames() const
{
    std::array<QString, 6> names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT BackPoint, SPoint1, SPoint2, SPoint3, SPoint4, SPoint5 FROM System"));
    if (q.next())
        for (int i = 0; i < 6; ++i)
            names[size_t(i)] = q.value(i).toString().trimmed();
    return names;
}

// For all departments, nothing is bound and the condition is empty. Otherwise the department is
// appended to values, so any placeholders that come before this one must already be in values.
QString StockRules::deptCondition(const QString &dept, QVariantList &values, const QString &column) const
{
    if (allDepartments(dept))
        return {};
    values << dept;
    return QStringLiteral(" AND ") + m_db.dialect().equalsIgnoringCase(column);
}

ReportData StockRules::holding(const QString &dept) const
{
    QVariantList values;
    const QString where = deptCondition(dept, values);
    // Sorted case-free by description, then code. TotCost is the total level times StkCost: levels
    // summing to 12.5 at a cost of 4 give 50.
    return readReportRows(m_db,
                          QStringLiteral("SELECT StkCode, StkDesc, StkDept, ") + Levels + QStringLiteral(", COALESCE(StkCost, 0) AS StkCost FROM Stock WHERE 1 = 1")
                              + where + QStringLiteral(" ORDER BY ") + m_db.dialect().orderIgnoringCase({QStringLiteral("StkDesc"), QStringLiteral("StkCode")}),
                          values,
                          {{},
                           {},
                           {{QStringLiteral("TotLevel"), [](const RowValues &r) { return totalOf(r); }},
                            {QStringLiteral("TotCost"), [](const RowValues &r) { return totalOf(r) * r.number(QStringLiteral("StkCost")); }}}});
}

// Splits a level into whole packs and whole loose units. Both inputs are rounded to 9 places for
// the zero test, so float residue counts as zero; with no pack size, every unit is loose. A total
// of 27.6 with packs of 12 gives 2 packs (trunc 2.3) and 3 loose (trunc 3.6); a total of -5 gives
// 0 packs and -5 loose.
std::pair<double, double> StockRules::packsAndLoose(double total, double packSize)
{
    if (roundTo(packSize, 9) == 0.0 || roundTo(total, 9) == 0.0)
        return {0.0, std::trunc(total)};
    const double packs = std::trunc(total / packSize);
    return {packs, std::trunc(total - packs * packSize)};
}

// Units and CostHolding use the truncated total, while TotCost uses the exact one: TotLevel 2.5 at
// a cost of 10 gives a CostHolding of 20 but a TotCost of 25, and the report's summary sums
// TotCost.
ReportData StockRules::composite(const QString &dept) const
{
    QVariantList values;
    // Qualified with S. because the UOM join also has columns. Ordering by LinkKey and then Linked
    // puts the unlinked head (0) before its linked items (1) that share its code.
    const QString where = deptCondition(dept, values, QStringLiteral("S.StkDept"));
    // An item without a link code heads its own group; the items linked to it follow it.
    return readReportRows(
        m_db,
        QStringLiteral("SELECT CASE WHEN S.StkLinkCode IS NULL OR S.StkLinkCode = '' THEN S.StkCode ELSE S.StkLinkCode END AS LinkKey,"
                       " CASE WHEN S.StkLinkCode IS NULL OR S.StkLinkCode = '' THEN 0 ELSE 1 END AS Linked,"
                       " S.StkCode, S.StkDesc, S.StkDept, ")
            + TotalLevel
            + QStringLiteral(" AS TotLevel, COALESCE(S.StkUomUnits, 0) AS StkUomUnits, COALESCE(S.StkLowLevel, 0) AS StkLowLevel, COALESCE(S.StkCost, 0) AS StkCost,"
                             " U.UOMName AS UOMDesc FROM Stock S LEFT JOIN UOM U ON U.UOMIdx = S.StkUOM WHERE 1 = 1")
            + where + QStringLiteral(" ORDER BY LinkKey, Linked, S.StkCode"),
        values,
        {{},
         {},
         {{QStringLiteral("Packs"), [](const RowValues &r) { return packsAndLoose(r.number(QStringLiteral("TotLevel")), r.number(QStringLiteral("StkUomUnits"))).first; }},
          {QStringLiteral("Loose"), [](const RowValues &r) { return packsAndLoose(r.number(QStringLiteral("TotLevel")), r.number(QStringLiteral("StkUomUnits"))).second; }},
          {QStringLiteral("Units"), [](const RowValues &r) { return std::trunc(r.number(QStringLiteral("TotLevel"))); }},
          {QStringLiteral("CostHolding"), [](const RowValues &r) { return std::trunc(r.number(QStringLiteral("TotLevel"))) * r.number(QStringLiteral("StkCost")); }},
          {QStringLiteral("TotCost"), [](const RowValues &r) { return r.number(QStringLiteral("TotLevel")) * r.number(QStringLiteral("StkCost")); }}}});
}

ReportData StockRules::movement(const ReportPeriod &days, bool excludeZero) const
{
    // Sales, adjustments and purchases are matched by description; an adjustment keeps the first 30
    // characters of it, so the item's description is cut to that width for the match.
    // The descriptions are matched without regard to case: each side folded as the engine's case-free
    // equality folds it. The sales are summed by item and description first, in the order of the lines'
    // index, and only those sums folded and summed by description.
    const PeriodLines lines = linesOfPeriod(m_db, days, QStringLiteral("InvDate"));
    // The values follow the placeholders in order: the sales lines' own values, then the
    // adjustment period, then the purchase period, then the zero-filter flag.
    QVariantList values = lines.values;
    // With excludeZero set, a row is kept only if its level, sales, purchases or adjustments
    // differ from zero by more than 0.0000005; with it clear, every item is kept.
    values << days.values() << days.values() << (excludeZero ? 1 : 0);
    const SqlDialect &dialect = m_db.dialect();
    // Wraps a column in the dialect's case folding, so both sides of each description match are
    // folded alike.
    const auto fold = [&dialect](const char *column) { return dialect.foldedCase(QLatin1String(column)); };
    // The busiest sellers come first; a '-' adjustment subtracts its quantity, and purchase lines
    // join their invoice heads by case-free invoice number.
    return readReportRows(
        m_db,
        QStringLiteral("SELECT * FROM (SELECT S.StkCode, S.StkDesc, ") + TotalLevel
            + QStringLiteral(" AS CLevel, COALESCE(S.StkLowLevel, 0) AS OLevel, COALESCE(X.Sold, 0) AS Sold, COALESCE(P.Bought, 0) AS Bought,"
                             " COALESCE(A.Adjst, 0) AS Adjst FROM Stock S"
                             " LEFT JOIN (SELECT ") + fold("I.Descr") + QStringLiteral(" AS Descr, SUM(I.Sold) AS Sold FROM (SELECT D.InvDetDesc AS Descr, SUM(D.InvDetQty) AS Sold")
            + lines.from + QStringLiteral(" GROUP BY D.InvDetPLU, D.InvDetDesc) I GROUP BY ") + fold("I.Descr") + QStringLiteral(") X ON X.Descr = ") + fold("S.StkDesc")
            + QStringLiteral(" LEFT JOIN (SELECT ") + fold("AdjDesc") + QStringLiteral(" AS Descr, SUM(CASE WHEN AdjType = '-' THEN -AdjQty ELSE AdjQty END) AS Adjst FROM StkAdjustHist"
                             " WHERE AdjDate >= ? AND AdjDate < ? GROUP BY ") + fold("AdjDesc") + QStringLiteral(") A ON A.Descr = ") + fold("substr(S.StkDesc, 1, 30)")
            + QStringLiteral(" LEFT JOIN (SELECT ") + fold("PD.PurDetStkDesc") + QStringLiteral(" AS Descr, SUM(PD.PurDetQty) AS Bought FROM PurDets PD JOIN PurHead PH ON ")
            + dialect.sameIgnoringCase(QStringLiteral("PH.PurNo"), QStringLiteral("PD.PurDetInvNo"))
            + QStringLiteral(" WHERE PH.PurDate >= ? AND PH.PurDate < ? GROUP BY ") + fold("PD.PurDetStkDesc") + QStringLiteral(") P ON P.Descr = ") + fold("S.StkDesc")
            + QStringLiteral(") M WHERE ? = 0 OR ABS(M.CLevel) + ABS(M.Sold) + ABS(M.Bought) + ABS(M.Adjst) > 0.0000005"
                             " ORDER BY M.Sold DESC, M.Bought DESC, M.Adjst DESC, M.CLevel DESC, M.StkDesc, M.StkCode"),
        values);
}

// Only items with a non-zero re-order level whose StkLevel (not the six-level total) is below it
// appear; a NULL StkLevel counts as 0. Short is the shortfall: a level of 10 and a StkLevel of 4
// give 6.
ReportData StockRules::reorder(const QString &dept) const
{
    QVariantList values;
    const QString where = deptCondition(dept, values);
    return readReportRows(m_db,
                          QStringLiteral("SELECT StkDept, StkCode, StkDesc, COALESCE(StkLevel, 0) AS StkLevel, StkLowLevel,"
                                         " StkLowLevel - COALESCE(StkLevel, 0) AS Short FROM Stock"
                                         " WHERE COALESCE(StkLowLevel, 0) <> 0 AND COALESCE(StkLevel, 0) < StkLowLevel")
                              + where + QStringLiteral(" ORDER BY ") + m_db.dialect().orderIgnoringCase({QStringLiteral("StkDept"), QStringLiteral("StkDesc"), QStringLiteral("StkCode")}),
                          values);
}

// Lists only items whose StkSCount is non-zero, by department, description and code, all
// case-free.
ReportData StockRules::countSheet(const QString &dept) const
{
    QVariantList values;
    const QString where = deptCondition(dept, values);
    return readReportRows(m_db,
                          QStringLiteral("SELECT StkDept, StkCode, StkDesc FROM Stock WHERE COALESCE(StkSCount, 0) <> 0") + where
                              + QStringLiteral(" ORDER BY ") + m_db.dialect().orderIgnoringCase({QStringLiteral("StkDept"), QStringLiteral("StkDesc"), QStringLiteral("StkCode")}),
                          values);
}

// periodCondition's placeholders take days.values(). Rows come in date then id order, with Day and
// a "From X to Y" Direction derived from SmFrom and SmTo.
ReportData StockRules::transfers(const ReportPeriod &days) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT SmDate, SmPlu, SmDesc, SmQty, SmFrom, SmTo, SmUser FROM SMTransfer WHERE ")
                              + periodCondition(QStringLiteral("SmDate")) + QStringLiteral(" ORDER BY SmDate, SmId"),
                          days.values(),
                          {{},
                           {},
                           {dayOf("SmDate"),
                            {QStringLiteral("Direction"), [](const RowValues &r) {
                                 return QStringLiteral("From ") + r.text(QStringLiteral("SmFrom")) + QStringLiteral(" to ") + r.text(QStringLiteral("SmTo"));
                             }}}});
}

// Rows are ordered by date, then case-free by description and code, and each gets the derived Day.
ReportData StockRules::adjustments(const ReportPeriod &days) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT AdjDate, AdjCode, AdjDesc, AdjPrevLev, AdjType, AdjQty, AdjNewLev, AdjUser FROM StkAdjustHist WHERE ")
                              + periodCondition(QStringLiteral("AdjDate")) + QStringLiteral(" ORDER BY AdjDate, ")
                              + m_db.dialect().orderIgnoringCase({QStringLiteral("AdjDesc"), QStringLiteral("AdjCode")}),
                          days.values(), {{}, {}, {dayOf("AdjDate")}});
}

// Both dates are inclusive and bound as day text. A search is applied only when it has two or more
// characters after trimming; it matches either WO_Desc or WO_Reason, and its values follow the two
// dates.
ReportData StockRules::writeOffs(const WriteOffFilter &f) const
{
    QVariantList values{DateText::sqlDayText(f.from), DateText::sqlDayText(f.to)};
    QString sql = QStringLiteral("SELECT WO_Desc, WO_Date, WO_Reason, WO_Qty, WO_UCost, WO_TotVal FROM WriteOff WHERE WO_Date >= ? AND WO_Date <= ?");
    const QString search = f.search.trimmed();
    if (search.size() >= 2) {
        const SqlDialect::Condition like = m_db.dialect().anyContains({QStringLiteral("WO_Desc"), QStringLiteral("WO_Reason")}, search);
        sql += QStringLiteral(" AND ") + like.sql;
        values << like.values;
    }
    return readReportRows(m_db, sql + QStringLiteral(" ORDER BY ") + m_db.dialect().orderIgnoringCase({QStringLiteral("WO_Desc")}) + QStringLiteral(", WO_Date, WO_Id"), values);
}

ReportData StockRules::production(const ReportPeriod &days) const
{
    // Each code and description is one whatever its case.
    const CaseFreeGroups g(m_db.dialect(), {QStringLiteral("RMUStkCode"), QStringLiteral("RMUProdDesc"), QStringLiteral("RMUProduct"), QStringLiteral("RMUDesc")});
    // UnitQty is the quantity used per unit produced (RMTQty / RMTPQty), and AvgCost is cost per
    // unit used (RMTCost / RMTQty); both are computed through ratio.
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + g.select() + QStringLiteral(", SUM(RMUQty) AS RMTQty, SUM(RMUCost) AS RMTCost,"
                                         " SUM(RMUProdQty) AS RMTPQty FROM RMUProd WHERE ")
                              + periodCondition(QStringLiteral("RMUDate"))
                              + QStringLiteral(" GROUP BY ") + g.allKeys() + QStringLiteral(" ORDER BY ") + g.allKeys(),
                          days.values(),
                          {{},
                           {},
                           {{QStringLiteral("UnitQty"), [](const RowValues &r) { return ratio(r.number(QStringLiteral("RMTQty")), r.number(QStringLiteral("RMTPQty"))); }},
                            {QStringLiteral("AvgCost"), [](const RowValues &r) { return ratio(r.number(QStringLiteral("RMTCost")), r.number(QStringLiteral("RMTQty"))); }}}});
}

// Same case-free grouping as production, over code and description only, with no derived columns.
ReportData StockRules::rawMaterialUsage(const ReportPeriod &days) const
{
    const CaseFreeGroups g(m_db.dialect(), {QStringLiteral("RMUCode"), QStringLiteral("RMUDesc")});
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + g.select() + QStringLiteral(", SUM(RMUQty) AS RMTQty, SUM(RMUCost) AS RMTCost FROM RMUsage WHERE ")
                              + periodCondition(QStringLiteral("RMUDate")) + QStringLiteral(" GROUP BY ") + g.allKeys() + QStringLiteral(" ORDER BY ") + g.allKeys(),
                          days.values());
}

ReportData StockRules::itemPurchases(const ItemPurchaseFilter &f) const
{
    const SqlDialect &dialect = m_db.dialect();
    // The item condition comes before the period condition in the SQL, so its values are bound
    // first.
    const SqlDialect::Condition ofItem = dialect.equalsIgnoringCaseIndexed(QStringLiteral("D.PurDetStkCode"), f.code);
    QVariantList values = ofItem.values;
    values << ReportPeriod::days(f.from, f.to).values();
    return readReportRows(m_db,
                          QStringLiteral("SELECT P.PurNo, P.PurDate, P.PurName, D.PurDetQty, D.PurDetPrice, D.PurDetTotal, D.PurDetVAT, D.PurDetRetail"
                                         " FROM PurDets D JOIN PurHead P ON ")
                              + dialect.sameIgnoringCase(QStringLiteral("D.PurDetInvNo"), QStringLiteral("P.PurNo")) + QStringLiteral(" WHERE ") + ofItem.sql
                              + QStringLiteral(" AND ")
                              + periodCondition(QStringLiteral("P.PurDate")) + QStringLiteral(" ORDER BY P.PurDate, P.PurNo, D.PurDetID"),
                          values, {{QStringLiteral("PurDate")}, {}, {}});
}

namespace {
// The indexes follow HeadColumns; the time (6) is passed before the date (5), so any change to
// HeadColumns must change these indexes too.
StockCountHead headOf(const QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(6).toString(),
            SqlDates::toDate(q.value(5))};
}
const QString HeadColumns = QStringLiteral("SELECT StMID, StMDept, StMPoint, StMCountBy, StMCapBy, StMDate, StMTime FROM StkTakeHead");
} // namespace

// Newest first by id; the query is checked with throwIfReadFailed once the loop ends.
QVector<StockCountHead> StockRules::counts() const
{
    QVector<StockCountHead> heads;
    QSqlQuery q = m_db.exec(HeadColumns + QStringLiteral(" ORDER BY StMID DESC"));
    while (q.next())
        heads.push_back(headOf(q));
    m_db.throwIfReadFailed(q);
    return heads;
}

// Returns a default StockCountHead when no head has this id.
StockCountHead StockRules::count(int id) const
{
    QSqlQuery q = m_db.exec(HeadColumns + QStringLiteral(" WHERE StMID = ?"), {id});
    return q.next() ? headOf(q) : StockCountHead{};
}

// A count's lines, sorted by description and then by line id.
ReportData StockRules::countLines(int id) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT StDDesc, StDPrevFLev, StDFCount, StDFVariance FROM StkTakeDet WHERE StMId = ? ORDER BY StDDesc, StDId"), {id});
}
