/*
 * Builds the parameterised queries behind a debtor's history and statistics pages, and runs the
 * statistics ones itself. Each query matches the account through the dialect's case-insensitive
 * condition, splicing its SQL text and its bound values in at the same place so that placeholders
 * and values stay in step. The payment and credit-note lists differ only by the DbtType passed to
 * one shared builder. statistics() reuses the last-twenty lists and reads only their first row.
 */
#include "DebtorHistory.h"

#include "common/NumberFormat.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// Midnight at the start of the day, so a bound compares as a date-time against stamps that may
// carry a time.
QVariant dayStart(const QDate &day)
{
    return day.startOfDay();
}

} // namespace

std::pair<QDate, QDate> DebtorHistory::defaultPeriod(const QDate &today)
{
    // addMonths(1).addDays(-1) lands on the month's last day however long the month is: any day of
    // a 30-day month gives the 1st and the 30th.
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

SqlStatement DebtorHistory::invoices(const QString &acc, const QDate &from, const QDate &to) const
{
    const SqlDialect::Condition ofAccount = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("InvDebtor"), acc);
    // The window runs from the start of the from-day to before the start of the day after the
    // to-day, so an invoice late on the to-day is listed; a from-day after the to-day gives no
    // rows.
    return {QStringLiteral("SELECT InvNo, InvDate, InvTime, InvTotal, InvVATAmt FROM InvHead WHERE ") + ofAccount.sql +
                QStringLiteral(" AND InvDate >= ? AND InvDate < ? ORDER BY InvDate, InvNo"),
            ofAccount.values + QVariantList{dayStart(from), dayStart(to.addDays(1))}};
}

SqlStatement DebtorHistory::history(const QString &acc, const QDate &from, const QDate &to, const QString &type) const
{
    // The last day counts whole: a payment at 16:00 on the to-date is in the period.
    const SqlDialect::Condition ofAccount = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("DbtHistAccNo"), acc);
    // ABS puts every amount into DbtPosValue as a positive value whatever sign was stored, and the
    // page's grids read that alias.
    return {QStringLiteral("SELECT DbtHistId, DbtHistDate, DbtHistInvNo, ABS(DbtHistAmount) AS DbtPosValue, DbtReceipt, DbtMode, DbtReason "
                           "FROM DbtHistory WHERE ") +
                ofAccount.sql + QStringLiteral(" AND DbtHistDate >= ? AND DbtHistDate < ? AND DbtType = ? ORDER BY DbtHistDate, DbtHistId"),
            ofAccount.values + QVariantList{dayStart(from), dayStart(to.addDays(1)), type}};
}

SqlStatement DebtorHistory::payments(const QString &acc, const QDate &from, const QDate &to) const
{
    return history(acc, from, to, QStringLiteral("P"));
}

SqlStatement DebtorHistory::creditNotes(const QString &acc, const QDate &from, const QDate &to) const
{
    return history(acc, from, to, QStringLiteral("C"));
}

SqlStatement DebtorHistory::lastInvoices(const QString &acc) const
{
    const SqlDialect::Condition ofAccount = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("InvDebtor"), acc);
    // Highest invoice number first, with InvID breaking ties; the first row is what statistics()
    // shows as the last invoice.
    return {QStringLiteral("SELECT InvNo, InvTotal, InvDate FROM InvHead WHERE ") + ofAccount.sql + QStringLiteral(" ORDER BY InvNo DESC, InvID DESC") +
                m_db.dialect().limitClause(20),
            ofAccount.values};
}

SqlStatement DebtorHistory::lastPayments(const QString &acc) const
{
    const SqlDialect::Condition ofAccount = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("DbtHistAccNo"), acc);
    // The type placeholder comes before the account condition in the text, so its value goes first
    // in the list too; moving one without the other would bind the type to the account.
    return {QStringLiteral("SELECT DbtHistId, DbtHistInvNo, ABS(DbtHistAmount) AS DbtPosValue, DbtHistDate, DbtReceipt FROM DbtHistory "
                           "WHERE DbtType = ? AND ") +
                ofAccount.sql + QStringLiteral(" ORDER BY DbtHistAccNo, DbtHistInvNo DESC, DbtHistId DESC") + m_db.dialect().limitClause(20),
            QVariantList{QStringLiteral("P")} + ofAccount.values};
}

SqlStatement DebtorHistory::lastCredits(const QString &acc) const
{
    const SqlDialect::Condition ofAccount = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("DbtHistAccNo"), acc);
    // Ordered by receipt number first, so rows with receipt 0, such as credit journals, sort after
    // every credit note that has a number.
    return {QStringLiteral("SELECT DbtHistId, ABS(DbtHistAmount) AS DbtPosCRValue, DbtHistDate, DbtReceipt, DbtReason FROM DbtHistory "
                           "WHERE DbtType = ? AND ") +
                ofAccount.sql + QStringLiteral(" ORDER BY DbtReceipt DESC, DbtHistId DESC") + m_db.dialect().limitClause(20),
            QVariantList{QStringLiteral("C")} + ofAccount.values};
}

SqlStatement DebtorHistory::invoiceLines(int invNo) const
{
    // A bare "<> '@!'" would also drop lines with no PLU, because a comparison with NULL is never
    // true; the IS NULL test keeps those lines.
    return {QStringLiteral("SELECT InvDetID, InvDetDesc, InvDetQty, InvDetPrice FROM InvDetails WHERE InvDetInvNo = ? "
                           "AND (InvDetPLU IS NULL OR InvDetPLU <> '@!') ORDER BY InvDetDesc, InvDetID"),
            {invNo}};
}

QString DebtorHistory::Figure::countText() const
{
    return FormatFloat(QStringLiteral("### ##0"), count);
}

QString DebtorHistory::Figure::totalText() const
{
    return FormatFloat(QStringLiteral("### ##0.00"), total);
}

QString DebtorHistory::Figure::averageText() const
{
    // No rows, or a total that roundCents makes zero, shows "0.00" without dividing; otherwise a
    // total of -300 over 4 rows, for example, shows 75.00.
    if (count == 0 || roundCents(total) == 0)
        return QStringLiteral("0.00");
    return FormatFloat(QStringLiteral("### ##0.00"), std::fabs(total / count));
}

DebtorHistory::Statistics DebtorHistory::statistics(const QString &acc) const
{
    Statistics s;
    const QString money = QStringLiteral("### ##0.00");
    const SqlDialect::Condition invoicesOf = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("InvDebtor"), acc);
    const SqlDialect::Condition historyOf = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("DbtHistAccNo"), acc);
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT COUNT(InvNo), SUM(InvTotal) FROM InvHead WHERE ") + invoicesOf.sql, invoicesOf.values);
        if (q.next())
            s.invoices = {q.value(0).toInt(), roundMoney(q.value(1).toDouble())};
    }
    auto historyFigure = [&](const char *type) {
        // Every row of the type counts: a journal carries no receipt number to count.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT COUNT(*), SUM(DbtHistAmount) FROM DbtHistory WHERE DbtType = ? AND ") + historyOf.sql,
                                QVariantList{QLatin1String(type)} + historyOf.values);
        Figure f;
        if (q.next())
            f = {q.value(0).toInt(), std::fabs(roundMoney(q.value(1).toDouble()))};
        return f;
    };
    s.payments = historyFigure("P");
    s.credits = historyFigure("C");
    const SqlDialect::Condition headsOf = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("H.InvDebtor"), acc);
    // Adds the quantities on every line of every invoice of the account, joined by invoice number;
    // with no lines the sum is NULL and reads as 0.
    s.items = m_db.scalar(QStringLiteral("SELECT SUM(D.InvDetQty) FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo WHERE ") + headsOf.sql,
                          headsOf.values)
                  .toDouble();

    auto dayOf = [](const QVariant &v) {
        const QDateTime d = SqlDates::toDateTime(v);
        return d.isValid() ? DateText::dayText(d.date()) : QString();
    };
    const SqlStatement invoicesList = lastInvoices(acc);
    QSqlQuery first = m_db.exec(invoicesList.sql, invoicesList.values);
    if (first.next()) {
        s.lastInvoiceNo = first.value(0).toString();
        s.lastInvoiceSpend = FormatFloat(money, first.value(1).toDouble());
        s.lastInvoiceDate = dayOf(first.value(2));
    }
    const SqlStatement paymentsList = lastPayments(acc);
    QSqlQuery payment = m_db.exec(paymentsList.sql, paymentsList.values);
    if (payment.next()) {
        // The indexes follow lastPayments' select: 4 is DbtReceipt, 2 the positive amount, 3 the
        // date.
        s.lastReceiptNo = payment.value(4).toString();
        s.lastPayment = FormatFloat(money, payment.value(2).toDouble());
        s.lastPayDate = dayOf(payment.value(3));
    }
    const SqlStatement creditsList = lastCredits(acc);
    QSqlQuery credit = m_db.exec(creditsList.sql, creditsList.values);
    s.lastCreditNo = QStringLiteral("<none>");
    if (credit.next()) {
        if (credit.value(3).toInt() != 0)
            s.lastCreditNo = credit.value(3).toString();
        s.lastCredit = FormatFloat(money, credit.value(1).toDouble());
        s.lastCreditDate = dayOf(credit.value(2));
    }
    return s;
}
