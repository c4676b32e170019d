/*
 * Builds the SQL and reads the figures behind the petty-cash, commission, layby, royalty, tip, log
 * and client reports. List methods append each user choice as a bound value after the period
 * values, let the database dialect supply case-insensitive comparisons, grouping and ordering, and
 * pass the statement to readReportRows with the column lists for that report. Derived columns such
 * as the layby status, the days since a layby opened and the tip total are lambdas run on each
 * row. Commission and royalty fill plain structs instead. ExtractTips is the one function here
 * that writes: it reads the sums first, then updates or inserts TipTrack rows inside one
 * transaction.
 */
#include "OtherRules.h"

#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "backoffice/reports/ReportRows.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace {
// Shared by pettyCash and voucher so both return the same columns; each appends its own WHERE
// clause.
const QString PettyColumns = QStringLiteral("SELECT CPStation, CPDate, CPTime, CPReason, CPDesc, CPUser, CPAuth, CpTrackNo, CPAmount FROM CashRemove");
bool allReasons(const QString &reason)
{
    // A blank reason counts as "All", so an empty choice never filters on CPReason.
    return reason.isEmpty() || reason.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0;
}
} // namespace

QStringList OtherRules::pettyReasons() const
{
    // "All" is put first so index 0 of the dialog's list means every reason; the stored reasons
    // follow in PId order.
    QStringList reasons{QStringLiteral("All")};
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT PDesc FROM PettyReason ORDER BY PId"));
    while (q.next())
        reasons << q.value(0).toString();
    m_db.throwIfReadFailed(q);
    return reasons;
}

ReportData OtherRules::pettyCash(const PettyCashFilter &f) const
{
    // The period values are bound first and the reason after them, matching the order of the two
    // placeholders in the SQL.
    QVariantList values = ReportPeriod::days(f.from, f.to).values();
    QString sql = PettyColumns + QStringLiteral(" WHERE ") + periodCondition(QStringLiteral("CPDate"));
    if (!allReasons(f.reason)) {
        sql += QStringLiteral(" AND ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("CPReason"));
        values << f.reason;
    }
    // CpID last keeps removals with the same date and time in a fixed order, newest entry first.
    return readReportRows(m_db, sql + QStringLiteral(" ORDER BY CPDate DESC, CPTime DESC, CpID DESC"), values, {{QStringLiteral("CPDate")}, {}, {}});
}

ReportData OtherRules::voucher(const QString &trackNo) const
{
    // A track number may match several rows; all of them are returned, in CpID order.
    return readReportRows(m_db, PettyColumns + QStringLiteral(" WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("CpTrackNo")) + QStringLiteral(" ORDER BY CpID"),
                          {trackNo}, {{QStringLiteral("CPDate")}, {}, {}});
}

// Whole 30-day blocks plus the remaining days counted inclusively. For example, d=29 gives 0 +
// 30/30 = 1.0, and d=45 gives 1 + 16/30 ≈ 1.533. A reversed range, such as d=-5, gives (−5+1)/30 ≈
// −0.133.
double OtherRules::proRataFactor(const QDate &from, const QDate &to)
{
    const qint64 d = from.daysTo(to);
    return double(d / 30) + double(d % 30 + 1) / 30.0;
}

Commission OtherRules::commission(const QDate &from, const QDate &to, const QString &rep) const
{
    Commission c;
    c.factor = proRataFactor(from, to);
    // Only "All" in some case selects the per-rep mode, so an empty name is treated as a single
    // rep.
    c.oneRep = rep.compare(QLatin1String("All"), Qt::CaseInsensitive) != 0;
    const ReportPeriod range{from.startOfDay(), to.startOfDay()};
    const QVariantList period = range.values();
    // Splitting each invoice total into sales and returns lets both be summed and paid separately;
    // a zero total adds nothing to either.
    const QString positive = QStringLiteral("CASE WHEN H.InvTotal >= 0 THEN H.InvTotal ELSE 0 END");
    const QString negative = QStringLiteral("CASE WHEN H.InvTotal < 0 THEN H.InvTotal ELSE 0 END");
    double repTarget = 0;
    if (c.oneRep) {
        // The period values come first and the rep name last, in placeholder order.
        QVariantList values = period;
        values << rep;
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT H.InvSalesRep, COALESCE(H.InvComm, 0), ") + positive + QStringLiteral(", ") + negative
                                    + QStringLiteral(" FROM InvHead H WHERE ") + periodCondition(QStringLiteral("H.InvDate"))
                                    + QStringLiteral(" AND ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("H.InvSalesRep")) + QStringLiteral(" ORDER BY H.InvNo"),
                                values);
        while (q.next())
            c.rows.push_back({QString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
        m_db.throwIfReadFailed(q);
        repTarget = m_db.scalar(QStringLiteral("SELECT RepTarget FROM SalesReps WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("RepName")), {rep}).toDouble();
    } else {
        // Invoices without a rep earn no commission and are left out.
        // A rep is one whatever the case of the name, shown in one spelling.
        const QString byRep = m_db.dialect().groupIgnoringCase(QStringLiteral("H.InvSalesRep")) + QStringLiteral(", COALESCE(H.InvComm, 0)");
        // Rows are grouped by the case-folded rep and the commission rate, so a rep paid at two
        // rates gets two rows. The LEFT JOIN keeps reps that have no SalesReps row, with a target
        // of 0. MAX picks that target because it is not one of the grouped columns.
        QSqlQuery q = execReportStatement(m_db, QStringLiteral("SELECT ") + m_db.dialect().groupSpelling(QStringLiteral("H.InvSalesRep"))
                                    + QStringLiteral(", COALESCE(H.InvComm, 0), SUM(") + positive + QStringLiteral("), SUM(") + negative
                                    + QStringLiteral("), MAX(COALESCE(R.RepTarget, 0)) FROM InvHead H LEFT JOIN SalesReps R ON ")
                                    + m_db.dialect().sameIgnoringCase(QStringLiteral("R.RepName"), QStringLiteral("H.InvSalesRep")) + QStringLiteral(" WHERE ")
                                    + periodCondition(m_db, range, QStringLiteral("InvHead"), QStringLiteral("H.InvDate"))
                                    + QStringLiteral(" AND H.InvSalesRep IS NOT NULL AND H.InvSalesRep <> '' GROUP BY ") + byRep
                                    + QStringLiteral(" ORDER BY ") + byRep,
                                period);
        while (q.next()) {
            CommissionRow row{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
            // For example, a RepTarget of 3000 with a factor of 1.5 gives a target of 4500. Sales
            // of 5000 and returns of −500 then give 4500/4500×100 = 100%.
            const double target = q.value(4).toDouble() * c.factor;
            // When the target or the net sales round to zero cents, target and targetPerc stay 0
            // rather than dividing by zero.
            if (roundCents(target) != 0 && roundCents(row.positive + row.negative) != 0) {
                row.target = target;
                row.targetPerc = (row.positive + row.negative) / target * 100.0;
            }
            c.rows.push_back(row);
        }
        m_db.throwIfReadFailed(q);
    }
    // Totals are summed from the rows in both modes; for example, a rate of 5% on 2000 of sales
    // adds 100 to onTurnover.
    for (const CommissionRow &r : c.rows) {
        c.positive += r.positive;
        c.negative += r.negative;
        c.onTurnover += r.onTurnover();
        c.onReturns += r.onReturns();
        c.nett += r.nett();
    }
    if (c.oneRep) {
        // The single rep's total target follows the same rule as a per-rep row: it is left at 0
        // when the target or the net sales round to nothing.
        const double target = repTarget * c.factor;
        if (roundCents(target) != 0 && roundCents(c.positive + c.negative) != 0) {
            c.salesTarget = target;
            c.targetPerc = (c.positive + c.negative) / target * 100.0;
        }
    }
    return c;
}

QString OtherRules::laybyStatusName(const QString &status)
{
    // Trimming and uppercasing make " c" read as Cancelled; any other value, including empty, is
    // Active.
    const QString s = status.trimmed().toUpper();
    if (s == QLatin1String("C"))
        return QStringLiteral("Cancelled");
    if (s == QLatin1String("P"))
        return QStringLiteral("Paid/Collected");
    return QStringLiteral("Active");
}

namespace {
// Balance is worked out in SQL as the total less the amount paid.
const QString LaybyColumns = QStringLiteral("SELECT OrdNo, OrdDate, OrdTime, OrdName, OrdCell, PayInvNo, OrdStatus, OrdTotal, OrdPaid,"
                                            " OrdTotal - OrdPaid AS Balance, OrdPaidDate FROM LaybyHead");
DerivedColumn statusName()
{
    return {QStringLiteral("Status"), [](const RowValues &r) { return OtherRules::laybyStatusName(r.text(QStringLiteral("OrdStatus"))); }};
}
} // namespace

ReportData OtherRules::laybys(const ReportPeriod &days, const QString &status) const
{
    // Placeholder order is the period values, then any status filter, then "C" and "P" for the
    // ORDER BY.
    QVariantList values = days.values();
    QString sql = LaybyColumns + QStringLiteral(" WHERE ") + periodCondition(QStringLiteral("OrdDate"));
    if (!status.isEmpty()) {
        sql += QStringLiteral(" AND ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("OrdStatus"));
        values << status;
    }
    // In status order, one group for each status word: active (empty, or any other value), "C" cancelled,
    // "P" paid/collected.
    const QString isStatus = m_db.dialect().equalsIgnoringCase(QStringLiteral("OrdStatus"));
    // The sort puts active laybys first (0), then cancelled (1), then paid (2), each group by date
    // and then number.
    sql += QStringLiteral(" ORDER BY CASE WHEN ") + isStatus + QStringLiteral(" THEN 1 WHEN ") + isStatus + QStringLiteral(" THEN 2 ELSE 0 END, OrdDate, OrdNo");
    // These two values fill the two isStatus placeholders in the ORDER BY, so they must come after
    // any filter value.
    values << QStringLiteral("C") << QStringLiteral("P");
    return readReportRows(m_db, sql, values,
                          {{QStringLiteral("OrdDate"), QStringLiteral("OrdPaidDate")},
                           {},
                           {statusName(), {QStringLiteral("PaidDate"), [](const RowValues &r) {
                                               // A paid date is shown only for paid laybys; any
                                               // other status gets an empty text even when
                                               // OrdPaidDate is set.
                                               return OtherRules::laybyStatusName(r.text(QStringLiteral("OrdStatus"))) == QLatin1String("Paid/Collected")
                                                          ? QVariant(SqlDates::toDate(r.value(QStringLiteral("OrdPaidDate"))))
                                                          : QVariant(QString());
                                           }}}});
}

ReportData OtherRules::overdueLaybys(const QDate &today) const
{
    // With LBMaxDays 60, a layby opened 61 days ago falls before the cut-off midnight and is
    // listed. One opened 60 days ago is on or after that midnight and is not listed.
    const int maxDays = m_db.scalar(QStringLiteral("SELECT LBMaxDays FROM System")).toInt();
    return readReportRows(m_db, LaybyColumns + QStringLiteral(" WHERE OrdDate < ? ORDER BY OrdDate, OrdNo"), {today.addDays(-maxDays).startOfDay()},
                          {{QStringLiteral("OrdDate"), QStringLiteral("OrdPaidDate")},
                           {},
                           {{QStringLiteral("DaysOverdue"), [today](const RowValues &r) {
                                 // Counts days from opening to today, not days past the limit: a
                                 // layby opened 61 days ago shows 61.
                                 return double(SqlDates::toDate(r.value(QStringLiteral("OrdDate"))).daysTo(today));
                             }}}});
}

RoyaltyDeclaration OtherRules::royalty(const ReportPeriod &days) const
{
    RoyaltyDeclaration r;
    // Negative invoice totals are included in the sum, so returns lower the declared turnover.
    r.turnover = m_db.scalar(QStringLiteral("SELECT SUM(InvTotal) FROM InvHead WHERE ") + periodCondition(QStringLiteral("InvDate")), days.values()).toDouble();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Royalty, CompLine1, CompLine2, CompLine3 FROM System"));
    // If System has no row, the percentage stays 0 and the address lines stay empty.
    if (q.next()) {
        r.percentage = q.value(0).toDouble();
        for (int i = 0; i < 3; ++i)
            r.lines[size_t(i)] = q.value(i + 1).toString();
    }
    // The company name comes from the global settings, not from the System query above.
    r.company = GlobVars::CompanyName;
    return r;
}

std::array<QString, 4> OtherRules::paymentTypeNames() const
{
    std::array<QString, 4> names;
    // PType3 to PType6 fill names[0] to names[3]; with no System row, all four stay empty.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT PType3, PType4, PType5, PType6 FROM System"));
    if (q.next())
        for (int i = 0; i < 4; ++i)
            names[size_t(i)] = q.value(i).toString();
    return names;
}

ReportData OtherRules::tips(const ReportPeriod &days) const
{
    return readReportRows(m_db,
                          QStringLiteral("SELECT TipWaiter, TipDate, TipCUSerial, COALESCE(TipPt2, 0) AS TipPt2, COALESCE(TipPt3, 0) AS TipPt3,"
                                         " COALESCE(TipPt4, 0) AS TipPt4, COALESCE(TipPt5, 0) AS TipPt5, COALESCE(TipPt6, 0) AS TipPt6,"
                                         " COALESCE(TipAuto, 0) AS TipAuto, COALESCE(TipXtra, 0) AS TipXtra FROM TipTrack WHERE ")
                              + periodCondition(QStringLiteral("TipDate"))
                              + QStringLiteral(" AND (TipPt2 <> 0 OR TipPt3 <> 0 OR TipPt4 <> 0 OR TipPt5 <> 0 OR TipPt6 <> 0 OR TipAuto <> 0 OR TipXtra <> 0)"
                                               " ORDER BY ")
                              + m_db.dialect().orderIgnoringCase({QStringLiteral("TipWaiter")}) + QStringLiteral(", TipCUSerial, TipId"),
                          days.values(),
                          {{QStringLiteral("TipDate")},
                           {},
                           {{QStringLiteral("TipTotal"), [](const RowValues &r) {
                                 double total = 0;
                                 // Adds the seven coalesced columns, so a NULL counts as 0; for
                                 // example, TipPt2 10 plus TipAuto 5 gives 15.
                                 for (const char *f : {"TipPt2", "TipPt3", "TipPt4", "TipPt5", "TipPt6", "TipAuto", "TipXtra"})
                                     total += r.number(QString::fromLatin1(f));
                                 return total;
                             }}}});
}

ReportData OtherRules::log(const LogPrintFilter &f) const
{
    // The rows the viewer listed, by the same query.
    const SysLogQuery query = SysLogQuery::build(m_db.dialect(), f, QStringLiteral("LogDate, LogTime, LogTerm, LogUser, LogAuth, LogFunc, LogMsg"));
    return readReportRows(m_db, query.sql, query.values, {{QStringLiteral("LogDate")}, {}, {}});
}

ReportData OtherRules::clients() const
{
    return readReportRows(m_db, QStringLiteral("SELECT CltName, CltPhone, CltLastOrd, CltSpend FROM Clients ORDER BY ")
                                    + m_db.dialect().orderIgnoringCase({QStringLiteral("CltName")}) + QStringLiteral(", CltID"),
                          {},
                          {{QStringLiteral("CltLastOrd")}, {}, {}});
}

int ExtractTips(Database &db)
{
    // Nothing is committed unless every update and insert finishes before commit.
    Transaction transaction(db);
    // A waiter's tips of a day are one row, whatever the case each till gave the name.
    QVector<std::tuple<QString, QDateTime, double>> tips;
    // All sums are read into tips before any write, so no update runs while this SELECT is still
    // being read. Each group is one cashier, whatever the case of the name, and one InvDate value.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + db.dialect().groupSpelling(QStringLiteral("InvCashier")) +
                              QStringLiteral(", InvDate, SUM(InvAutoTp) FROM InvHead GROUP BY ") + db.dialect().foldedCase(QStringLiteral("InvCashier")) +
                          QStringLiteral(", InvDate ORDER BY 1, 2"));
    while (q.next())
        tips.push_back({q.value(0).toString(), SqlDates::toDateTime(q.value(1)), q.value(2).toDouble()});
    db.throwIfReadFailed(q);
    for (const auto &[cashier, date, total] : tips) {
        // Only TipAuto is overwritten, so payment-type tips already entered on the row are kept,
        // and running the extract again writes the same values.
        const int updated = db.update(QStringLiteral("TipTrack"), {{QStringLiteral("TipAuto"), total}},
                                      db.dialect().equalsIgnoringCase(QStringLiteral("TipWaiter")) + QStringLiteral(" AND TipDate = ?"), {cashier, date});
        // With no row for that waiter and date, one is added with the payment-type tips at zero.
        if (updated == 0)
            db.insert(QStringLiteral("TipTrack"), {{QStringLiteral("TipWaiter"), cashier}, {QStringLiteral("TipDate"), date}, {QStringLiteral("TipPt2"), 0.0},
                                                   {QStringLiteral("TipPt3"), 0.0}, {QStringLiteral("TipPt4"), 0.0}, {QStringLiteral("TipPt5"), 0.0},
                                                   {QStringLiteral("TipPt6"), 0.0}, {QStringLiteral("TipAuto"), total}});
    }
    transaction.commit();
    // The count of cashier and date groups, each of which was either updated or inserted.
    return int(tips.size());
}
