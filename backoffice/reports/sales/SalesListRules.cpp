/*
 * Holds the SQL for the sales lists. Most methods assemble a statement from shared pieces (the
 * item sums, the invoice-line join, the invoice columns), a period condition and case-folded
 * groupings taken from the database's dialect. They pass it with its bound values to
 * readReportRows, which returns named columns plus derived ones such as AvgSell and Profit,
 * computed per row. orderTypes merges its rows in a map, and paymentTypes can split its reading
 * into per-type statements on SQLite. ConsolidatedTurnover::run rebuilds the Consoldated table
 * inside one transaction and reads it back through consolidated().
 */
#include "SalesListRules.h"

#include "common/NumberFormat.h"
#include "backoffice/reports/ReportRows.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <map>

namespace {

// AvgSell is turnover per unit sold: 30.00 over 4 units gives 7.50.
const DerivedColumn AvgSell{QStringLiteral("AvgSell"), [](const RowValues &r) { return ratio(r.number(QStringLiteral("Turnover")), r.number(QStringLiteral("NoSold"))); }};
const DerivedColumn Profit{QStringLiteral("Profit"), [](const RowValues &r) { return r.number(QStringLiteral("Turnover")) - r.number(QStringLiteral("Cost")); }};
// CostPerc is cost as a percentage of turnover: 25 on 100 gives 25.
const DerivedColumn CostPerc{QStringLiteral("CostPerc"),
                             [](const RowValues &r) { return ratio(r.number(QStringLiteral("Cost")), r.number(QStringLiteral("Turnover"))) * 100.0; }};

// Cost is each line's unit cost times its quantity, then summed. The aliases NoSold, Turnover and
// Cost are the names the derived columns read.
const QString ItemSums = QStringLiteral("SUM(D.InvDetQty) AS NoSold, SUM(D.InvDetTotal) AS Turnover, SUM(D.InvDetCost * D.InvDetQty) AS Cost");
// This piece ends in WHERE, so each caller appends its condition directly after it.
const QString LinesOfInvoices = QStringLiteral(" FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo WHERE ");

// The invoice columns the line exception lists show beside each line.
const QString LineHead = QStringLiteral("H.InvNo, H.InvDate, H.InvTime, H.InvCashier, H.InvTill, H.InvDetailKey, H.InvVatPerc, ");

} // namespace

// Maps an InvStat to its name and, through key when key is not null, to its sort position. A blank
// value is "Sit In" with key 4, and "0" to "4" index the five names. Anything else is "Other
// (...)" with key 5. For example, " 2 " trims to 2 and gives "Table", while "7" gives "Other (7)"
// with key 5.
QString SalesListRules::orderTypeName(const QString &invStat, int *key)
{
    static const QStringList names = {QStringLiteral("Pick Up"), QStringLiteral("Delivery"), QStringLiteral("Table"),
                                      QStringLiteral("Counter Sale"), QStringLiteral("Sit In")};
    const QString stat = invStat.trimmed();
    bool number = false;
    // A blank value takes 4 without parsing. Otherwise toInt sets number to false on non-numeric
    // text such as "X", which sends that text to the Other branch.
    const int n = stat.isEmpty() ? 4 : stat.toInt(&number);
    if (stat.isEmpty() || (number && n >= 0 && n <= 4)) {
        if (key)
            *key = n;
        return names.at(n);
    }
    if (key)
        *key = 5;
    // The Other name shows the value untrimmed, as stored.
    return QStringLiteral("Other (") + invStat + QLatin1Char(')');
}

// Groups by the case-folded department, code and description, and leaves out lines coded '@!'. The
// HAVING drops items whose quantities net to within 0.0000005 of zero, for example 2 and -2 on the
// same item.
ReportData SalesListRules::itemTurnoverByDept(const ReportPeriod &period) const
{
    // A department, an item code and a description are each one whatever the case the tills wrote them in.
    const PeriodLines lines = linesOfPeriod(m_db, period, QStringLiteral("InvDateTimeStamp"));
    const CaseFreeGroups g(m_db.dialect(), {QStringLiteral("D.InvDetDept"), QStringLiteral("D.InvDetPLU"), QStringLiteral("D.InvDetDesc")});
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + g.select() + QStringLiteral(", ") + ItemSums + lines.from
                              + QStringLiteral(" AND D.InvDetPLU <> '@!' GROUP BY ") + g.allKeys()
                              + QStringLiteral(" HAVING ABS(SUM(D.InvDetQty)) > 0.0000005 ORDER BY ") + g.allKeys(),
                          lines.values, {{}, {}, {AvgSell, Profit}});
}

// Unlike the department list, this keeps items whose quantities net to zero. It sorts by
// description key before code key and adds CostPerc.
ReportData SalesListRules::itemTurnoverList(const ReportPeriod &period) const
{
    const PeriodLines lines = linesOfPeriod(m_db, period, QStringLiteral("InvDateTimeStamp"));
    const CaseFreeGroups g(m_db.dialect(), {QStringLiteral("D.InvDetPLU"), QStringLiteral("D.InvDetDesc")});
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + g.select() + QStringLiteral(", ") + ItemSums + lines.from
                              + QStringLiteral(" AND D.InvDetPLU <> '@!' GROUP BY ") + g.allKeys() + QStringLiteral(" ORDER BY ") + g.key(1)
                              + QStringLiteral(", ") + g.key(0),
                          lines.values, {{}, {}, {AvgSell, Profit, CostPerc}});
}

// Returns one row per invoice line, ordered by invoice, line number and ID so that each invoice's
// lines keep their entry order. Lines coded '@!' appear only when withNotes is set.
ReportData SalesListRules::itemLines(const QString &where, const QVariantList &values, bool withNotes) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT D.InvDetInvNo, D.InvDetPLU, D.InvDetDesc, D.InvDetQty AS NoSold, D.InvDetTotal AS Turnover,"
                                         " D.InvDetCost * D.InvDetQty AS Cost, H.InvDate, H.InvTime, H.InvCashier")
                              + LinesOfInvoices + where + (withNotes ? QString() : QStringLiteral(" AND D.InvDetPLU <> '@!'"))
                              + QStringLiteral(" ORDER BY D.InvDetInvNo, D.InvLineNo, D.InvDetID"),
                          values, {{QStringLiteral("InvDate")}, {}, {AvgSell, Profit}});
}

ReportData SalesListRules::itemTurnoverByInvoice(const ReportPeriod &period) const
{
    // Covers every line in the period by invoice timestamp, without '@!' lines.
    return itemLines(periodCondition(QStringLiteral("H.InvDateTimeStamp")), period.values(), false);
}

ReportData SalesListRules::singleInvoice(int invNo) const
{
    // Covers a single invoice by number; here the '@!' lines are kept.
    return itemLines(QStringLiteral("H.InvNo = ?"), {invNo}, true);
}

ReportData SalesListRules::tillTurnover(const ReportPeriod &days) const
{
    // The till writes its station's number in characters 5 to 7 of InvTill; a till of no station is left out.
    // The invoices are summed by till and cashier first, in the order of the index that holds them, and
    // only those sums matched with the stations: the station's name is no longer sorted in at every invoice.
    // A till and a cashier are each one whatever the case of their letters.
    const SqlDialect &dialect = m_db.dialect();
    const CaseFreeGroups g(dialect, {QStringLiteral("H.InvTill"), QStringLiteral("H.InvCashier")});
    // The inner join to PosCfg drops any till whose station number matches no PosCfg row. The sum
    // of per-group counts is cast back to BIGINT so that NInv reads as a whole number on each
    // engine.
    return readReportRows(m_db,
                          QStringLiteral("SELECT X.InvTill, X.InvCashier, P.PosName, SUM(X.AutoTips) AS AutoTips, SUM(X.Total) AS Total, CAST(SUM(X.NInv) AS BIGINT) AS NInv"
                                         " FROM (SELECT ") + g.select() + QStringLiteral(", SUM(H.InvAutoTp) AS AutoTips, SUM(H.InvTotal) AS Total, COUNT(*) AS NInv"
                                         " FROM InvHead H WHERE ")
                              + periodCondition(m_db, days, QStringLiteral("InvHead"), QStringLiteral("H.InvDate"))
                              + QStringLiteral(" GROUP BY ") + g.allKeys() + QStringLiteral(") X JOIN PosCfg P ON P.PosStn = substr(X.InvTill, 5, 3)"
                                               " GROUP BY X.InvTill, X.InvCashier, P.PosName ORDER BY ")
                              + dialect.groupIgnoringCase(QStringLiteral("X.InvTill")) + QStringLiteral(", ") + dialect.groupIgnoringCase(QStringLiteral("X.InvCashier"))
                              + QStringLiteral(", P.PosName"),
                          days.values());
}

// Gives one row per cashier and till, case-folded. InvAvg is total per item, and AvgInv is total
// per invoice. For example, 200.00 over 40 items gives 5.00, and over 8 invoices gives 25.00.
ReportData SalesListRules::cashierTurnover(const ReportPeriod &period) const
{
    const CaseFreeGroups g(m_db.dialect(), {QStringLiteral("InvCashier"), QStringLiteral("InvTill")});
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + g.select() + QStringLiteral(", SUM(InvTotal) AS ITotal, SUM(InvNumItems) AS IItems, COUNT(*) AS NInv"
                                         " FROM InvHead WHERE ")
                              + periodCondition(m_db, period, QStringLiteral("InvHead"), QStringLiteral("InvDateTimeStamp"))
                              + QStringLiteral(" GROUP BY ") + g.allKeys() + QStringLiteral(" ORDER BY ") + g.allKeys(),
                          period.values(),
                          {{},
                           {},
                           {{QStringLiteral("InvAvg"),
                             [](const RowValues &r) {
                                 // InvAvg is 0 whenever the item count is zero or negative.
                                 return r.number(QStringLiteral("IItems")) > 0 ? r.number(QStringLiteral("ITotal")) / r.number(QStringLiteral("IItems")) : 0.0;
                             }},
                            {QStringLiteral("AvgInv"), [](const RowValues &r) { return ratio(r.number(QStringLiteral("ITotal")), r.number(QStringLiteral("NInv"))); }}}});
}

// Gives one row per invoice, sorted by case-folded cashier, then till, then invoice number.
ReportData SalesListRules::cashierTurnoverDetail(const ReportPeriod &period) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT InvCashier, InvTill, InvNo, InvNumItems, InvTotal, InvDateTimeStamp FROM InvHead WHERE ")
                              + periodCondition(QStringLiteral("InvDateTimeStamp")) + QStringLiteral(" ORDER BY ")
                              + m_db.dialect().groupIgnoringCase(QStringLiteral("InvCashier")) + QStringLiteral(", ")
                              + m_db.dialect().groupIgnoringCase(QStringLiteral("InvTill")) + QStringLiteral(", InvNo"),
                          period.values(), {{}, {QStringLiteral("InvDateTimeStamp")}, {}});
}

// Gives every invoice in the period, in invoice-number order.
ReportData SalesListRules::invoiceSummary(const ReportPeriod &period) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT InvNo, InvDate, InvTime, InvCashier, InvTill, InvNumItems, InvVatPerc, InvVATAmt, InvTotal"
                                         " FROM InvHead WHERE ")
                              + periodCondition(QStringLiteral("InvDateTimeStamp")) + QStringLiteral(" ORDER BY InvNo"),
                          period.values(), {{QStringLiteral("InvDate")}, {}, {}});
}

// Rows are keyed by (key, name). The five known types use an empty name, so "", "4" and " 4" merge
// into one Sit In row. Every other value keeps its own name under key 5, so each stays a separate
// row.
QVector<OrderTypeRow> SalesListRules::orderTypes(const ReportPeriod &period) const
{
    // An empty order type and "4" are both "Sit In": one row. Other values follow the five, in order.
    std::map<std::pair<int, QString>, OrderTypeRow> rows;
    QSqlQuery q = execReportStatement(m_db, QStringLiteral("SELECT InvStat, COUNT(*), SUM(InvTotal) FROM InvHead WHERE ")
                                + periodCondition(m_db, period, QStringLiteral("InvHead"), QStringLiteral("InvDateTimeStamp")) + QStringLiteral(" GROUP BY InvStat"),
                            period.values());
    while (q.next()) {
        int key = 0;
        const QString name = orderTypeName(q.value(0).toString(), &key);
        // The first sight of a key creates its row, and later values with the same key add to it.
        OrderTypeRow &row = rows[{key, key < 5 ? QString() : name}];
        row.key = key;
        row.name = name;
        row.invoices += q.value(1).toInt();
        row.turnover += q.value(2).toDouble();
    }
    m_db.throwIfReadFailed(q);
    QVector<OrderTypeRow> list;
    // The map's key order gives the list: the five types by number, then the other values by their
    // names.
    for (const auto &[key, row] : rows)
        list.push_back(row);
    return list;
}

// Each tender counts its amount minus its change, with a null change taken as 0. For example,
// 50.00 paid with 7.50 change counts 42.50.
ReportData SalesListRules::paymentTypes(const ReportPeriod &period) const
{
    // A type is one whatever the case of its letters, on both engines, shown in one spelling.
    const SqlDialect &dialect = m_db.dialect();
    const QString byMode = QStringLiteral(" GROUP BY ") + dialect.groupIgnoringCase(QStringLiteral("PayMode"));
    const QString sum = QStringLiteral("SELECT ") + dialect.groupSpelling(QStringLiteral("PayMode"))
                        + QStringLiteral(" AS PayMode, SUM(PayAmount - COALESCE(PayChange, 0)) AS PTotal FROM InvTender WHERE ")
                        + periodCondition(m_db, period, QStringLiteral("InvTender"), QStringLiteral("PayDateTimeStamp"));
    const QString whole = sum + byMode + QStringLiteral(" ORDER BY ") + dialect.groupIgnoringCase(QStringLiteral("PayMode"));
    // The single statement is used everywhere except on SQLite for a period of more than 92 days.
    if (m_db.dialect().engine() != SqlDialect::Engine::SQLite || period.from.daysTo(period.to) <= 92)
        return readReportRows(m_db, whole, period.values());

    // SQLite sums a statement on one core, where PostgreSQL shares the scan among its workers: over a long
    // period each payment type is summed at once on a core of its own, all as the tenders stood at one
    // moment. A type's sum reads its rows in the order the one statement's plan reads them (its stretch of
    // IX_InvTender_Mode), so every figure is the same to the last bit. The types are found at that moment
    // by a few steps through that index.
    observeStatement(whole, period.values());
    // Lists the distinct types by repeated MIN over the values above the previous one, one index
    // step each. The recursion ends when no larger value exists and MIN returns null.
    const Database::Statement modes{QStringLiteral("WITH RECURSIVE M(Mode) AS (SELECT MIN(PayMode) FROM InvTender"
                                                   " UNION ALL SELECT (SELECT MIN(PayMode) FROM InvTender WHERE PayMode > M.Mode) FROM M WHERE M.Mode IS NOT NULL)"
                                                   " SELECT Mode FROM M WHERE Mode IS NOT NULL"),
                                    {}};
    Database::SharedReading read = m_db.readSharesAtOnce(modes, [&](const QVector<QVariantList> &listed) {
        // Tenders with a null PayMode are never listed by MIN and never match an equality test, so
        // they get a statement of their own.
        QVector<Database::Statement> shares{{sum + QStringLiteral(" AND PayMode IS NULL") + byMode, period.values()}};
        for (const QVariantList &mode : listed)
            // One type as the whole statement groups it (without case).
            shares.push_back({sum + QStringLiteral(" AND ") + dialect.sameIgnoringCase(QStringLiteral("PayMode"), QStringLiteral("?")) + byMode,
                              period.values() << mode.value(0)});
        return shares;
    });
    // Rows are appended share by share, in the order the callback built the statements.
    ReportData data(read.fields);
    for (QVector<QVariantList> &rows : read.rows)
        for (QVariantList &row : rows)
            data.append(std::move(row));
    return data;
}

// Gives one row per tender, with ITotal as the net of change. Rows are ordered by case-folded
// type, then invoice, then ID.
ReportData SalesListRules::paymentTypeDetail(const ReportPeriod &period) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT PayMode, PayDateTimeStamp, PayInvNo, PayWaiter, PayAmount, COALESCE(PayChange, 0) AS PayChange,"
                                         " PayAmount - COALESCE(PayChange, 0) AS ITotal FROM InvTender WHERE ")
                              + periodCondition(QStringLiteral("PayDateTimeStamp")) + QStringLiteral(" ORDER BY ")
                              + m_db.dialect().groupIgnoringCase(QStringLiteral("PayMode")) + QStringLiteral(", PayInvNo, PayId"),
                          period.values(), {{}, {QStringLiteral("PayDateTimeStamp")}, {}});
}

// Gives the cancelled orders in the period, in OrdID order.
ReportData SalesListRules::cancelledOrders(const ReportPeriod &period) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT OrdDate, OrdUser, OrdDesc, OrdQty, OrdTotal, Reason FROM OrderAudit WHERE ")
                              + periodCondition(QStringLiteral("OrdDate")) + QStringLiteral(" ORDER BY OrdID"),
                          period.values(), {{}, {QStringLiteral("OrdDate")}, {}});
}

// The transaction type is bound after the period values, because its placeholder follows the
// period condition. It is compared without case, so "v" selects the same lines as "V".
ReportData SalesListRules::discountLines(const ReportPeriod &days, const QString &tranType) const
{
    QVariantList values = days.values();
    values << tranType;
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + LineHead + QStringLiteral("D.InvDetVatAmt, D.InvDetTotal") + LinesOfInvoices
                              + periodCondition(QStringLiteral("H.InvDate")) + QStringLiteral(" AND ")
                              + m_db.dialect().equalsIgnoringCase(QStringLiteral("D.InvDetTrnType")) + QStringLiteral(" ORDER BY H.InvNo, D.InvLineNo, D.InvDetID"),
                          values, {{QStringLiteral("InvDate")}, {}, {}});
}

// Difference is the charged price minus the original, so a reduction from 12.50 to 12.00 shows as
// -0.50.
ReportData SalesListRules::priceOverrides(const ReportPeriod &days) const
{
    // Prices compare in cents: a price stored as 12.499999 is no override of 12.50.
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + LineHead
                              + QStringLiteral("D.InvDetPrice, D.InvDetOrigPrice, D.InvDetPrice - D.InvDetOrigPrice AS Difference") + LinesOfInvoices
                              + periodCondition(QStringLiteral("H.InvDate"))
                              + QStringLiteral(" AND ROUND(D.InvDetPrice * 100) <> ROUND(D.InvDetOrigPrice * 100) ORDER BY H.InvNo, D.InvLineNo, D.InvDetID"),
                          days.values(), {{QStringLiteral("InvDate")}, {}, {}});
}

// Returns at most 30 items, by quantity sold from most to least, with ties broken by the grouping
// keys. Lines with a negative total or an empty or '@!' code are left out. TPrice sums price times
// quantity, not the line total.
ReportData SalesListRules::topItems(const ReportPeriod &days) const
{
    // The discount code is left out by group, not by line: every line of a group has a code that folds
    // alike, and the fold is then worked once an item instead of once a line.
    const PeriodLines lines = linesOfPeriod(m_db, days, QStringLiteral("InvDate"));
    // The code "DISC01" is bound last because its placeholder, in the HAVING clause, comes after
    // the period condition in the text.
    QVariantList values = lines.values;
    values << QStringLiteral("DISC01");
    const CaseFreeGroups g(m_db.dialect(), {QStringLiteral("D.InvDetPLU"), QStringLiteral("D.InvDetDesc")});
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + g.select() + QStringLiteral(", SUM(D.InvDetQty) AS TQty, SUM(D.InvDetPrice * D.InvDetQty) AS TPrice")
                              + lines.from
                              + QStringLiteral(" AND D.InvDetTotal >= 0 AND D.InvDetPLU IS NOT NULL AND D.InvDetPLU <> '' AND D.InvDetPLU <> '@!'"
                                               " GROUP BY ") + g.allKeys() + QStringLiteral(" HAVING NOT (")
                              + m_db.dialect().equalsIgnoringCase(m_db.dialect().groupSpelling(QStringLiteral("D.InvDetPLU")))
                              + QStringLiteral(") ORDER BY TQty DESC, ") + g.allKeys()
                              + m_db.dialect().limitClause(30),
                          values,
                          {{}, {}, {{QStringLiteral("AvgPrice"), [](const RowValues &r) { return ratio(r.number(QStringLiteral("TPrice")), r.number(QStringLiteral("TQty"))); }}}});
}

// Lists stock items with no invoice line in the period, matching codes without case. Sorting by
// folded code and then ID gives codes that differ only by case a fixed order.
ReportData SalesListRules::dormantItems(const ReportPeriod &days) const
{
    // Each item looks for one line of it in the period through the lines' item index, and stops there.
    return readReportRows(m_db,
                          QStringLiteral("SELECT S.StkCode, S.StkDesc FROM Stock S WHERE NOT EXISTS (SELECT 1") + LinesOfInvoices
                              + m_db.dialect().sameIgnoringCase(QStringLiteral("D.InvDetPLU"), QStringLiteral("S.StkCode")) + QStringLiteral(" AND ")
                              + periodCondition(m_db, days, QStringLiteral("InvHead"), QStringLiteral("H.InvDate"))
                              + QStringLiteral(") ORDER BY ") + m_db.dialect().groupIgnoringCase(QStringLiteral("S.StkCode")) + QStringLiteral(", S.ID"),
                          days.values());
}

ReportData SalesListRules::linkedItemSales(const ReportPeriod &days) const
{
    // "Total Used" is what the sales used: each line's quantity times the recipe quantity.
    // Without a recipe there is no row. Told as a value, the engine tests that once, before any line is
    // read (a subquery in the condition it would test again at every line).
    const SqlDialect &dialect = m_db.dialect();
    // The limit makes the count 0 or 1 whichever the number of recipes.
    const QString anyRecipe = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM StockSlave") + dialect.limitClause(1) + QStringLiteral(") R");
    observeStatement(anyRecipe, {});
    // This value fills the "? = 1" placeholder, which comes before the period condition in the
    // text, so it is bound first.
    QVariantList values{m_db.scalar(anyRecipe).toInt()};
    values << days.values();
    // A master item and its linked item are each one whatever the case the tills and the links spell them in.
    const QString master = dialect.groupIgnoringCase(QStringLiteral("D.InvDetPLU")), linked = dialect.groupIgnoringCase(QStringLiteral("L.StkSlvCode"));
    // For example, 3 sold of a master with a recipe quantity of 0.25 gives an SQty of 0.75. The
    // LEFT JOINs keep codes that have no stock record, showing a null description.
    return readReportRows(m_db,
                          QStringLiteral("SELECT ") + dialect.groupSpellingOver(QStringLiteral("D.InvDetPLU"), {master}) + QStringLiteral(" AS Master, MIN(M.StkDesc) AS MasterDesc, ")
                              + dialect.groupSpelling(QStringLiteral("L.StkSlvCode")) + QStringLiteral(" AS StkSlvCode, MIN(C.StkDesc) AS SlaveDesc,"
                                         " SUM(D.InvDetQty) AS IQty, MAX(L.StkSlvQty) AS RecipeQty, SUM(D.InvDetQty * L.StkSlvQty) AS SQty"
                                         " FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo JOIN StockSlave L ON ")
                              + dialect.sameIgnoringCase(QStringLiteral("L.StkSlvMaster"), QStringLiteral("D.InvDetPLU")) + QStringLiteral(" LEFT JOIN Stock M ON ")
                              + dialect.sameIgnoringCase(QStringLiteral("M.StkCode"), QStringLiteral("D.InvDetPLU")) + QStringLiteral(" LEFT JOIN Stock C ON ")
                              + dialect.sameIgnoringCase(QStringLiteral("C.StkCode"), QStringLiteral("L.StkSlvCode")) + QStringLiteral(" WHERE ? = 1 AND ")
                              + periodCondition(m_db, days, QStringLiteral("InvHead"), QStringLiteral("H.InvDate"))
                              + QStringLiteral(" GROUP BY ") + master + QStringLiteral(", ") + linked + QStringLiteral(" ORDER BY ") + master + QStringLiteral(", ") + linked,
                          values);
}

// Reads the rebuilt table back in date order.
ReportData SalesListRules::consolidated() const
{
    return readReportRows(m_db, QStringLiteral("SELECT ConsDate, ConsSales, ConsCount, ConsPurch, ConsPCount FROM Consoldated ORDER BY ConsDate"), {},
                          {{QStringLiteral("ConsDate")}, {}, {}});
}

// Rebuilds Consoldated in one transaction. It locks the table where the dialect supplies a lock
// statement, empties it, sums purchases per day, then sums sales per day and pairs each sales day
// with that day's purchases. Purchase days without sales get no row. commit is reached only after
// the read-back succeeds.
ReportData ConsolidatedTurnover::run(const ReportPeriod &sales, const ReportPeriod &purchaseDays)
{
    Transaction transaction(m_db);
    const QString lock = m_db.dialect().lockTableSql(QStringLiteral("Consoldated"));
    if (!lock.isEmpty())
        m_db.execDirect(lock);
    m_db.exec(QStringLiteral("DELETE FROM Consoldated"));

    // Maps each day to its purchase total and purchase count.
    std::map<QDate, std::pair<double, int>> purchases;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT PurDate, SUM(PurTotal), COUNT(PurNo) FROM PurHead WHERE ")
                                    + periodCondition(QStringLiteral("PurDate")) + QStringLiteral(" GROUP BY PurDate"),
                                purchaseDays.values());
        while (q.next()) {
            // The += merges PurDate values that convert to the same calendar day.
            auto &day = purchases[SqlDates::toDate(q.value(0))];
            day.first += q.value(1).toDouble();
            day.second += q.value(2).toInt();
        }
        m_db.throwIfReadFailed(q);
    }
    QVector<QVariantList> rows;
    // Selects by timestamp but groups by InvDate, giving one row per trading date.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT InvDate, SUM(InvTotal), COUNT(InvNo) FROM InvHead WHERE ")
                                + periodCondition(QStringLiteral("InvDateTimeStamp")) + QStringLiteral(" GROUP BY InvDate ORDER BY InvDate"),
                            sales.values());
    while (q.next()) {
        const QDateTime date = SqlDates::toDateTime(q.value(0));
        const auto purchase = purchases.find(date.date());
        const bool bought = purchase != purchases.end();
        // A sales day with no purchases stores 0.0 and 0.
        rows.push_back({date, q.value(1).toDouble(), q.value(2).toInt(), bought ? purchase->second.first : 0.0, bought ? purchase->second.second : 0});
    }
    m_db.throwIfReadFailed(q);
    // insertRows is called only when there are rows to write.
    if (!rows.isEmpty())
        m_db.insertRows(QStringLiteral("Consoldated"),
                        {QStringLiteral("ConsDate"), QStringLiteral("ConsSales"), QStringLiteral("ConsCount"), QStringLiteral("ConsPurch"),
                         QStringLiteral("ConsPCount")},
                        rows);
    // The read-back runs inside the transaction, so it sees the rows just inserted.
    ReportData result = SalesListRules(m_db).consolidated();
    transaction.commit();
    return result;
}
