/*
 * Lists a supplier's unpaid GRVs for payment, saves the amounts typed against them, and builds the
 * history and statistics queries for one supplier. The tenders live in this station's StationWork.
 * choose clears that work, then left-joins PurHead to it so each listed GRV shows its tender as
 * PurTend. setTender writes each typed amount into the same work. btnGrvPaySaveClick reads the
 * nonzero tenders, writes PayHistory rows, adds each amount to PurPaid and clears the work, all
 * before one commit. The history and statistics methods match the supplier's account ignoring
 * case, through the dialect's indexed condition.
 */
#include "SupplierPayments.h"

#include "backoffice/stocklevels/StockLevels.h"
#include "backoffice/reports/UReports.h"

#include <QSqlQuery>
#include <cmath>

using namespace Operation;

namespace {

// A balance is owed when it comes to a cent or more either way: the float dust of part payments is none.
const QString Unpaid = QStringLiteral("ABS(COALESCE(PurTotal, 0) - COALESCE(PurPaid, 0)) >= 0.005");
// Shared by two queries. The listing prefixes each column with "P." by replacing ", " ("PurID,
// PurNo" becomes "P.PurID, P.PurNo" after the literal "SELECT P."). purchases uses the columns
// bare.
const QString GrvColumns = QStringLiteral("PurID, PurNo, PurDate, PurSupplier, PurName, PurTotal, PurVAT, PurPaid");

} // namespace

// The station names whose tenders every StationWork built by tenders() reads and writes.
SupplierPayments::SupplierPayments(Database &db, Clock clock, QString station) : m_db(db), m_clock(std::move(clock)), m_station(std::move(station)) {}

StationWork SupplierPayments::tenders() const
{
    // A new StationWork is built on each call, for payment work of this station, so every caller
    // works on the same stored tenders.
    return StationWork(m_db, StationWork::Kind::Payment, m_station);
}

std::optional<SupplierPayments::Listing> SupplierPayments::choose(const QString &company)
{
    // Every database call below sits inside this try. A DbError is shown through failure and the
    // listing becomes nullopt.
    try {
        Listing listing;
        listing.allSuppliers = company == AllSuppliers;
        if (!listing.allSuppliers) {
            const std::optional<SupplierRecord> s = Suppliers(m_db).byCompany(company);
            if (!s) {
                // An unknown company gets the same message as a supplier with nothing unpaid.
                information(QStringLiteral("No unpaid invoices found"));
                return std::nullopt;
            }
            listing.supplier = *s;
        }
        // Cleared before listing and before the count check, so tenders from an earlier choice are
        // neither shown nor saved, even when this choice then lists nothing.
        tenders().clear();
        // The join's SQL comes before the WHERE clause. Its bound values must therefore come first
        // in grvs.values, because placeholders bind by position.
        const SqlStatement work = tenders().leftJoin(QStringLiteral("P.PurID"));
        listing.grvs.sql = QStringLiteral("SELECT P.") + QString(GrvColumns).replace(QStringLiteral(", "), QStringLiteral(", P.")) +
                           QStringLiteral(", COALESCE(P.PurTotal, 0) - COALESCE(P.PurPaid, 0) AS Balance, COALESCE(W.WkQty, 0) AS PurTend FROM PurHead P") + work.sql +
                           QStringLiteral(" WHERE ") + Unpaid;
        listing.grvs.values = work.values;
        if (!listing.allSuppliers) {
            // Filters on the chosen supplier's account, not on the company text that was typed.
            const SqlDialect::Condition ofSupplier = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurSupplier"), listing.supplier.acc);
            listing.grvs.sql += QStringLiteral(" AND ") + ofSupplier.sql;
            listing.grvs.values << ofSupplier.values;
        }
        // Oldest GRV first; PurID orders GRVs that share a date.
        listing.grvs.sql += QStringLiteral(" ORDER BY P.PurDate, P.PurID");
        // Counts the finished listing as a subquery, so the count uses exactly the same joins,
        // filters and values as the rows the page will show.
        QSqlQuery any = m_db.exec(QStringLiteral("SELECT COUNT(*) FROM (") + listing.grvs.sql + QStringLiteral(") AS G"), listing.grvs.values);
        if (!any.next() || any.value(0).toInt() == 0) {
            information(QStringLiteral("No unpaid invoices found"));
            return std::nullopt;
        }
        return listing;
    } catch (const DbError &e) {
        failure(e);
        return std::nullopt;
    }
}

void SupplierPayments::setTender(qint64 purId, double amount)
{
    // A tender of 0 counts as none, because saving only takes rows where WkQty <> 0.
    tenders().setQty(purId, amount);
}

SupplierPayments::Saved SupplierPayments::btnGrvPaySaveClick()
{
    const StationWork work = tenders();
    // One statement serves both the emptiness check and the read: PurHead rows joined to this
    // station's nonzero tenders.
    const SqlStatement tendered = work.entries(QStringLiteral("PurHead"), QStringLiteral("P"), QStringLiteral("PurID"), QStringLiteral("W.WkQty <> 0"));
    const QString nothing = QStringLiteral("No payments have been captured");
    try {
        // Checked before the question, so an empty save asks nothing.
        if (!work.any(tendered)) {
            error(nothing, true);
            return Saved::NothingCaptured;
        }
    } catch (const DbError &e) {
        failure(e);
        return Saved::Failed;
    }
    // Declining stores nothing and leaves the tenders in place for a later save.
    if (!question(QStringLiteral("You are updating invoice balances\r\rContinue?")))
        return Saved::Declined;
    try {
        // The date comes from the injected clock, not the system time directly.
        const QDate today = now(m_clock).date();
        Transaction transaction(m_db);
        QVector<QVariantList> history, paid;
        // The tenders as they stand, held until the commit: what is written is what is added.
        QSqlQuery q = work.read(QStringLiteral("P.PurID, P.PurNo, P.PurSupplier, P.PurName, W.WkQty"), tendered, QStringLiteral("P.PurID"));
        // Each tender yields two rows. A tender of 150 on the GRV with PurID 42 and PurNo "G7"
        // becomes a PayHistory row (today, account, name, 150, "G7", "P") and the update pair {42,
        // 150}.
        while (q.next()) {
            const double tender = q.value(4).toDouble();
            history.push_back({today, q.value(2).toString(), q.value(3).toString(), tender, q.value(1).toString(), QStringLiteral("P")});
            paid.push_back({q.value(0).toLongLong(), tender});
        }
        // A read error throws here instead of paying only part of the tenders.
        m_db.throwIfReadFailed(q);
        if (paid.isEmpty()) {
            // Paid meanwhile from this station's other window: nothing is paid twice.
            error(nothing, true);
            return Saved::NothingCaptured;
        }
        // The column order must match the order of each history row built above.
        m_db.insertRows(QStringLiteral("PayHistory"),
                        {QStringLiteral("PayHistDate"), QStringLiteral("PayHistSupplier"), QStringLiteral("PayHistSuppName"), QStringLiteral("PayHistAmount"),
                         QStringLiteral("PayHistInvNo"), QStringLiteral("PayType")},
                        history);
        // Each pair is bound as INTEGER and DOUBLE PRECISION, and column2 is the amount. A PurPaid
        // of NULL plus a tender of 150 gives 150; a PurPaid of 100 gives 250.
        StockLevels::updateFromValues(m_db, QStringLiteral("PurHead"), QStringLiteral("PurID"),
                                      QStringLiteral("PurPaid = COALESCE(PurPaid, 0) + v.column2"),
                                      {QStringLiteral("INTEGER"), QStringLiteral("DOUBLE PRECISION")}, paid);
        // Cleared inside the transaction, so the tenders are used up only when the payment
        // commits.
        work.clear();
        transaction.commit();
    } catch (const DbError &e) {
        failure(e);
        return Saved::Failed;
    }
    // Shown only after the commit has succeeded.
    information(QStringLiteral("Payments to Supplier(s) updated"));
    return Saved::Paid;
}

// ---- Supplier history ----

SqlStatement SupplierPayments::purchases(const QString &acc, const QDate &from, const QDate &to) const
{
    // The period is half-open, from the start of from to the start of the day after to. from = to
    // = 1 March takes every GRV dated on 1 March, whatever its time.
    const SqlDialect::Condition ofSupplier = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurSupplier"), acc);
    return {QStringLiteral("SELECT ") + GrvColumns + QStringLiteral(" FROM PurHead WHERE ") + ofSupplier.sql +
                QStringLiteral(" AND PurDate >= ? AND PurDate < ? ORDER BY PurDate, PurID"),
            ofSupplier.values + QVariantList{from.startOfDay(), to.addDays(1).startOfDay()}};
}

// Serves both payments ("P") and debit notes ("C"), with the same half-open period as purchases.
SqlStatement SupplierPayments::payHistory(const QString &acc, const QString &type, const QDate &from, const QDate &to) const
{
    const SqlDialect::Condition ofSupplier = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PayHistSupplier"), acc);
    return {QStringLiteral("SELECT PayHistId, PayHistDate, PayHistInvNo, PayHistAmount, PayHistSuppName FROM PayHistory WHERE ") + ofSupplier.sql +
                QStringLiteral(" AND PayHistDate >= ? AND PayHistDate < ? AND PayType = ? ORDER BY PayHistDate, PayHistId"),
            ofSupplier.values + QVariantList{from.startOfDay(), to.addDays(1).startOfDay(), type}};
}

SqlStatement SupplierPayments::payments(const QString &acc, const QDate &from, const QDate &to) const
{
    return payHistory(acc, QStringLiteral("P"), from, to);
}

SqlStatement SupplierPayments::debitNotes(const QString &acc, const QDate &from, const QDate &to) const
{
    return payHistory(acc, QStringLiteral("C"), from, to);
}

QString SupplierPayments::purchasesHeading(const QDate &from, const QDate &to)
{
    // Both dates are shown, so the inclusive end day reads as chosen.
    return QStringLiteral("Purchases by Invoice/GRV for period ") + UReports::shortDate(from.startOfDay()) + QStringLiteral(" to ") +
           UReports::shortDate(to.startOfDay());
}

QString SupplierPayments::paymentsHeading(const QDate &from, const QDate &to)
{
    return QStringLiteral("Payments to Suppliers for period ") + UReports::shortDate(from.startOfDay()) + QStringLiteral(" to ") +
           UReports::shortDate(to.startOfDay());
}

// ---- Supplier statistics ----

SupplierPayments::Block SupplierPayments::payHistoryBlock(const QString &acc, const QString &type) const
{
    Block b;
    const SqlDialect::Condition ofSupplier = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PayHistSupplier"), acc);
    // The PayType placeholder comes first in the SQL, so type leads the values, followed by the
    // supplier condition's values.
    QSqlQuery totals = m_db.exec(QStringLiteral("SELECT COUNT(PayHistInvNo), SUM(PayHistAmount) FROM PayHistory WHERE PayType = ? AND ") + ofSupplier.sql,
                                 QVariantList{type} + ofSupplier.values);
    if (totals.next()) {
        b.count = totals.value(0).toInt();
        // COUNT counts only rows with a non-null invoice number. Total and average are made
        // positive, and a zero count gives an average of 0 instead of a division by zero.
        b.total = std::abs(totals.value(1).toDouble());
        b.average = b.count ? std::abs(totals.value(1).toDouble() / b.count) : 0.0;
    }
    // Releases the totals query before the next exec.
    totals.finish();
    // Kept in the Block so the page can list the same 20 rows. Its first row supplies the "last"
    // figures.
    b.last20 = {QStringLiteral("SELECT PayHistId, PayHistInvNo, PayHistDate, PayHistAmount FROM PayHistory WHERE PayType = ? AND ") + ofSupplier.sql +
                    QStringLiteral(" ORDER BY PayHistInvNo DESC, PayHistId DESC") + m_db.dialect().limitClause(20),
                QVariantList{type} + ofSupplier.values};
    QSqlQuery last = m_db.exec(b.last20.sql, b.last20.values);
    // With no rows, lastNumber stays empty, lastAmount 0 and lastDate invalid.
    if (last.next()) {
        b.lastNumber = last.value(1).toString();
        b.lastAmount = std::abs(last.value(3).toDouble());
        b.lastDate = SqlDates::toDate(last.value(2));
    }
    return b;
}

SupplierPayments::Statistics SupplierPayments::statistics(const QString &acc) const
{
    Statistics s;
    const SqlDialect::Condition ofSupplier = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurSupplier"), acc);
    // GRV totals keep their sign, unlike the payment and debit note blocks.
    QSqlQuery totals = m_db.exec(QStringLiteral("SELECT COUNT(PurNo), SUM(PurTotal) FROM PurHead WHERE ") + ofSupplier.sql, ofSupplier.values);
    if (totals.next()) {
        s.grvs.count = totals.value(0).toInt();
        s.grvs.total = totals.value(1).toDouble();
        s.grvs.average = s.grvs.count ? s.grvs.total / s.grvs.count : 0.0;
    }
    totals.finish();
    // Newest GRV by PurID, so entry order rather than date picks the "last" one.
    s.grvs.last20 = {QStringLiteral("SELECT PurID, PurNo, PurDate, PurTotal FROM PurHead WHERE ") + ofSupplier.sql + QStringLiteral(" ORDER BY PurID DESC") +
                         m_db.dialect().limitClause(20),
                     ofSupplier.values};
    QSqlQuery last = m_db.exec(s.grvs.last20.sql, s.grvs.last20.values);
    if (last.next()) {
        s.grvs.lastNumber = last.value(1).toString();
        s.grvs.lastDate = SqlDates::toDate(last.value(2));
        s.grvs.lastAmount = last.value(3).toDouble();
    }
    last.finish();
    // Payments and debit notes differ only in PayType.
    s.payments = payHistoryBlock(acc, QStringLiteral("P"));
    s.debitNotes = payHistoryBlock(acc, QStringLiteral("C"));
    return s;
}

SqlStatement SupplierPayments::grvLines(const QString &purNo) const
{
    // The GRV is matched by its invoice number, ignoring case.
    const SqlDialect::Condition ofGrv = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurDetInvNo"), purNo);
    return {QStringLiteral("SELECT PurDetID, PurDetStkDesc, PurDetQty, PurDetPrice FROM PurDets WHERE ") + ofGrv.sql +
                QStringLiteral(" ORDER BY PurDetStkDesc DESC, PurDetID"),
            ofGrv.values};
}
