/*
 * Lists debtors and their open invoices, and stores payments against them in either of the page's
 * two modes. openColumns builds the SELECT that openInvoicesSql finishes with a condition;
 * openInvoices runs it and keeps only rows whose total and paid still differ in whole cents.
 * PayToInvoice and PayToBalance share one pattern inside a Transaction: take a receipt number,
 * insert the DbtHistory row with the amount negated, raise InvPaid, call the beforeBalances hook,
 * lower DbtBalance through lowerBalance, then commit. A DbError anywhere replaces the whole Result
 * with one that carries only the error message.
 */
#include "DebtorPayments.h"

#include "MoneyColumns.h"
#include "backoffice/foundation/DModule.h"
#include "common/NumberFormat.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace {

// An invoice is open while its total and what was paid differ by a cent or more. The statement keeps
// the rows that differ at all; the cents decide.
const QString IsOpen = QStringLiteral("ABS(COALESCE(H.InvTotal, 0) - COALESCE(H.InvPaid, 0)) > 0.0001");

// The column order is fixed because openInvoices reads the columns by position 0 to 6. The
// all-debtors ORDER BY 4, 3, 2, 1 also depends on it, meaning InvDebtor, InvDate, InvNo, InvID.
// The LEFT JOIN keeps invoices whose account has no Debtors row. The text ends in " WHERE " so
// that each caller appends its own condition.
QString openColumns(const SqlDialect &dialect)
{
    return QStringLiteral("SELECT H.InvID, H.InvNo, H.InvDate, H.InvDebtor, D.DbtCompany, H.InvTotal, H.InvPaid FROM InvHead H LEFT JOIN Debtors D ON ") +
           dialect.sameIgnoringCase(QStringLiteral("D.DbtAcc"), QStringLiteral("H.InvDebtor")) + QStringLiteral(" WHERE ");
}

} // namespace

// Computed from the stored doubles on every call rather than kept in a field, so it follows any
// change to paid.
double OpenInvoice::balance() const
{
    return roundMoney(total - paid);
}

QString DebtorPayments::PayModeName(Mode mode)
{
    // Any mode other than ToInvoice is named "Bulk Payment".
    return mode == Mode::ToInvoice ? QStringLiteral("To Invoice") : QStringLiteral("Bulk Payment");
}

QVector<PaymentDebtor> DebtorPayments::debtors() const
{
    QVector<PaymentDebtor> all;
    QSqlQuery q = m_dm.DBConnect.exec(QStringLiteral("SELECT DbtAcc, DbtCompany, DbtAdd1, DbtAdd2, DbtAdd3 FROM Debtors ORDER BY DbtID"));
    while (q.next())
        all.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
    // Checked after the loop, so an error that ended the read comes out as DbError rather than as
    // a short list.
    m_dm.DBConnect.throwIfReadFailed(q);
    return all;
}

SqlStatement DebtorPayments::openInvoicesSql(const SqlDialect &dialect, const QString &account)
{
    const QString columns = openColumns(dialect);
    // One account: a single SELECT whose bound values come from the indexed condition itself.
    if (!account.isEmpty()) {
        const SqlDialect::Condition ofAccount = dialect.equalsIgnoringCaseIndexed(QStringLiteral("H.InvDebtor"), account);
        return {columns + ofAccount.sql + QStringLiteral(" AND ") + IsOpen + QStringLiteral(" ORDER BY H.InvDate, H.InvNo, H.InvID"), ofAccount.values};
    }
    // Every account but the cash sales, whatever the case of "CASH": the accounts before "CASH" and those
    // after it, each a range of the account index, since nearly every invoice of a shop is a cash sale.
    const QString rest = QStringLiteral(" AND NOT ") + dialect.equalsIgnoringCase(QStringLiteral("H.InvDebtor")) + QStringLiteral(" AND ") + IsOpen;
    const QString cash = QStringLiteral("CASH");
    // Four placeholders, all bound to "CASH", in text order: the upper bound of the first range,
    // its NOT clause, the lower bound of the second range, and its NOT clause. An account of
    // exactly "CASH" falls in neither range. An empty or null InvDebtor fails the > '' or > ?
    // test.
    return {columns + QStringLiteral("H.InvDebtor > '' AND H.InvDebtor < ?") + rest + QStringLiteral(" UNION ALL ") + columns + QStringLiteral("H.InvDebtor > ?") +
                rest + QStringLiteral(" ORDER BY 4, 3, 2, 1"),
            {cash, cash, cash, cash}};
}

QVector<OpenInvoice> DebtorPayments::openInvoices(const QString &account) const
{
    const SqlStatement open = openInvoicesSql(m_dm.DBConnect.dialect(), account);
    QSqlQuery q = m_dm.DBConnect.exec(open.sql, open.values);
    QVector<OpenInvoice> rows;
    while (q.next()) {
        OpenInvoice i;
        i.id = q.value(0).toLongLong();
        i.invNo = q.value(1).toInt();
        i.date = SqlDates::toDate(q.value(2));
        i.debtor = q.value(3).toString();
        i.name = q.value(4).toString();
        i.total = q.value(5).toDouble();
        i.paid = q.value(6).toDouble();
        // The SQL filter keeps rows that differ by more than 0.0001, so a row off by a fraction of
        // a cent still arrives here. For example, total 10.004 and paid 10.00 come out equal once
        // both are rounded to cents, and that row is dropped.
        if (roundCents(i.total) != roundCents(i.paid))
            rows.push_back(std::move(i));
    }
    m_dm.DBConnect.throwIfReadFailed(q);
    return rows;
}

std::optional<double> DebtorPayments::parseAmount(const QString &text)
{
    const BoundedNumber typed = readNumber(text, lumpSumField());
    // Both the reading and the rounded cents must pass, so text that reads as a number but comes
    // to 0 cents or less gives nothing. When accepted, the unrounded value is returned.
    if (!typed || roundCents(typed.value) <= 0)
        return std::nullopt;
    return typed.value;
}

void DebtorPayments::lowerBalance(const QString &account, double amount)
{
    Database &db = m_dm.DBConnect;
    // The account is trimmed and compared ignoring case. When several debtors match, only the one
    // with the lowest DbtID is changed.
    const QVariant id = db.scalar(QStringLiteral("SELECT DbtID FROM Debtors WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("DbtAcc")) +
                                      QStringLiteral(" ORDER BY DbtID") + db.dialect().limitClause(1),
                                  {account.trimmed()});
    // With no matching debtor, the balance step is skipped silently and the payment still commits.
    if (id.isValid())
        addToMoneyColumn(db, "Debtors", "DbtBalance", "DbtID", id, -amount);
}

DebtorPayments::Result DebtorPayments::PayToInvoice(const QVector<OpenInvoice> &invoices)
{
    Result r;
    Database &db = m_dm.DBConnect;
    try {
        Transaction transaction(db);
        const QDateTime now = m_dm.Now();
        QStringList accounts;
        QHash<QString, qint64> paidBy; // cents per account
        qint64 totalCents = 0;
        for (const OpenInvoice &i : invoices) {
            // A row whose tendered rounds to 0 cents is skipped and takes no receipt number. A
            // negative amount is still stored, with its sign carried through to DbtHistory and
            // InvPaid.
            const qint64 cents = roundCents(i.tendered);
            if (cents == 0)
                continue;
            const double amount = double(cents) / 100.0;
            const int receipt = m_dm.TakeNextNumber(TDM::Counter::ReceiptNo);
            db.insert(QStringLiteral("DbtHistory"), {{QStringLiteral("DbtHistDate"), now},
                                                     {QStringLiteral("DbtHistAccNo"), i.debtor},
                                                     {QStringLiteral("DbtHistName"), i.name},
                                                     {QStringLiteral("DbtHistAmount"), -amount},
                                                     {QStringLiteral("DbtHistInvNo"), QString::number(i.invNo)},
                                                     {QStringLiteral("DbtReceipt"), receipt},
                                                     {QStringLiteral("DbtType"), QStringLiteral("P")},
                                                     {QStringLiteral("DbtMode"), PayModeName(Mode::ToInvoice)}});
            addToMoneyColumn(db, "InvHead", "InvPaid", "InvID", i.id, amount);
            // accounts keeps each debtor once, in first-seen order, while paidBy sums its cents.
            // Example: ACC1 50.00, ACC2 20.00, ACC1 12.50 gives 3 receipts, one balance update of
            // 62.50 for ACC1 and one of 20.00 for ACC2, and a total of 82.50.
            if (!paidBy.contains(i.debtor))
                accounts << i.debtor;
            paidBy[i.debtor] += cents;
            totalCents += cents;
            ++r.receipts;
        }
        // Reached only when no row had cents, so nothing has been written yet.
        if (r.receipts == 0) {
            r.error = QStringLiteral("Please enter the amounts paid against the invoices");
            return r;
        }
        if (beforeBalances)
            beforeBalances();
        for (const QString &account : accounts)
            lowerBalance(account, double(paidBy.value(account)) / 100.0);
        transaction.commit();
        r.total = double(totalCents) / 100.0;
        r.ok = true;
    } catch (const DbError &e) {
        // Counts and totals gathered before the failure are discarded, so a failed Result never
        // reports receipts.
        r = Result();
        r.error = e.message();
    }
    return r;
}

DebtorPayments::Result DebtorPayments::PayToBalance(const OpenInvoice &current, double amount)
{
    Result r;
    const qint64 amountCents = roundCents(amount);
    if (amountCents <= 0) {
        r.error = QStringLiteral("Please enter a valid Amount");
        return r;
    }
    // The cents test comes first so that 0 and below get their own message; checkNumber then
    // applies the field's other bounds.
    if (const BoundedNumber held = checkNumber(amount, lumpSumField()); !held) {
        r.error = held.refusal;
        return r;
    }
    Database &db = m_dm.DBConnect;
    try {
        Transaction transaction(db);
        const int receipt = m_dm.TakeNextNumber(TDM::Counter::ReceiptNo);
        db.insert(QStringLiteral("DbtHistory"), {{QStringLiteral("DbtHistDate"), m_dm.Now()},
                                                 {QStringLiteral("DbtHistAccNo"), current.debtor},
                                                 {QStringLiteral("DbtHistName"), current.name},
                                                 {QStringLiteral("DbtHistAmount"), -double(amountCents) / 100.0},
                                                 {QStringLiteral("DbtHistInvNo"), QString::number(current.invNo)},
                                                 {QStringLiteral("DbtReceipt"), receipt},
                                                 {QStringLiteral("DbtType"), QStringLiteral("P")},
                                                 {QStringLiteral("DbtMode"), PayModeName(Mode::ToBalance)}});
        // Hold the debtor's invoices while they are settled, oldest first.
        const SqlDialect::Condition ofAccount = db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("InvDebtor"), current.debtor);
        db.exec(QStringLiteral("UPDATE InvHead SET InvPaid = InvPaid WHERE ") + ofAccount.sql, ofAccount.values);
        struct Due {
            qint64 id;
            qint64 total, paid;
        };
        QVector<Due> due;
        {
            // Only invoices owing a positive amount are read, oldest first, with total and paid
            // converted to cents.
            QSqlQuery q = db.exec(QStringLiteral("SELECT InvID, InvTotal, InvPaid FROM InvHead WHERE ") + ofAccount.sql +
                                      QStringLiteral(" AND COALESCE(InvTotal, 0) - COALESCE(InvPaid, 0) > 0.0001 ORDER BY InvDate, InvNo, InvID"),
                                  ofAccount.values);
            while (q.next())
                due.push_back({q.value(0).toLongLong(), roundCents(q.value(1).toDouble()), roundCents(q.value(2).toDouble())});
            db.throwIfReadFailed(q);
        }
        qint64 left = amountCents;
        for (const Due &d : due) {
            const qint64 open = d.total - d.paid;
            // Rows that come to 0 cents or less once rounded are skipped.
            if (open <= 0)
                continue;
            if (left == 0)
                break;
            // An invoice is either settled fully or takes all that is left. Example: 150.00
            // against 100.00 open (paid 0) and 80.00 open (paid 20.00): the first gets 10000 and
            // 5000 is left; the second gets 2000 + 5000 = 7000 and 0 is left, so the loop stops at
            // the next row.
            const qint64 paid = open >= left ? d.paid + left : d.total;
            left -= paid - d.paid;
            // The whole new InvPaid is written, rebuilt from cents, rather than adding to the
            // stored value.
            db.exec(QStringLiteral("UPDATE InvHead SET InvPaid = ? WHERE InvID = ?"), {double(paid) / 100.0, d.id});
        }
        if (beforeBalances)
            beforeBalances();
        // The whole amount is taken off the balance, including any cents left unallocated after
        // the last open invoice.
        lowerBalance(current.debtor, double(amountCents) / 100.0);
        transaction.commit();
        r.ok = true;
        r.total = double(amountCents) / 100.0;
        r.receipts = 1;
    } catch (const DbError &e) {
        r = Result();
        r.error = e.message();
    }
    return r;
}
