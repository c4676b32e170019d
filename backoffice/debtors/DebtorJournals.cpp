/*
 * Posts manual journal adjustments to a debtor's balance and captures the one-off opening balances
 * of all debtors. A journal is checked field by field and then written as one DbtHistory row; the
 * same signed amount is added to DbtBalance in the same transaction. The take-on checks every
 * balance before writing anything. It then holds the System row, writes each debtor's balance
 * along with an invoice and a history row for each non-zero one, and sets the TakeON flag that
 * refuses any later take-on. Database errors are caught and come back in the result structures.
 */
#include "DebtorJournals.h"

#include "MoneyColumns.h"
#include "backoffice/foundation/DModule.h"
#include "common/NumberFormat.h"
#include "common/formNotify.h"

#include <cmath>

double DebtorJournals::journalAmount(const QString &text)
{
    // The sign is dropped, so a typed -50 and 50 both give 50, since the journal type alone sets
    // the direction; when readNumber's result tests false the amount is 0, which PostJournal
    // refuses.
    const BoundedNumber typed = readNumber(text, amountField());
    return typed ? std::fabs(typed.value) : 0;
}

DebtorJournals::JournalResult DebtorJournals::PostJournal(const QString &acc, const QString &name, JournalType type, const QString &reason,
                                                          const QString &amountText, const QDate &date)
{
    JournalResult r;
    // Shows the message, records it with the field to focus, and returns a copy of r, so each
    // check can return in one statement with saved still false.
    auto refuse = [&r](const QString &message, JournalResult::Focus focus) {
        ShowNotify(message, 1, 1, false);
        r.message = message;
        r.focus = focus;
        return r;
    };
    // The checks run in a fixed order (type, reason, bounds, non-zero amount), so the user is sent
    // to the first field at fault.
    if (type == JournalType::None)
        return refuse(QStringLiteral("Please select a Joutnal Type"), JournalResult::Focus::Type);
    if (reason.trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Reason"), JournalResult::Focus::Reason);
    if (const BoundedNumber typed = readNumber(amountText, amountField()); typed.outOfBounds())
        return refuse(typed.refusal, JournalResult::Focus::Amount);
    r.amount = journalAmount(amountText);
    if (roundCents(r.amount) == 0)
        return refuse(QStringLiteral("Please enter a valid Amount"), JournalResult::Focus::Amount);

    // A debit raises the balance and a credit lowers it: a credit journal of 50.00 stores -50.00
    // in DbtHistAmount and adds -50.00 to DbtBalance.
    const double signedAmount = type == JournalType::Debit ? r.amount : -r.amount;
    Database &db = m_dm.DBConnect;
    try {
        Transaction transaction(db);
        // The account is matched case-insensitively on its trimmed text; if several rows match,
        // the lowest DbtID is taken.
        const QVariant id = db.scalar(QStringLiteral("SELECT DbtID FROM Debtors WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("DbtAcc")) +
                                          QStringLiteral(" ORDER BY DbtID") + db.dialect().limitClause(1),
                                      {acc.trimmed()});
        // An invalid value means no debtor row matched; this return leaves the try before commit
        // is reached and before anything is inserted.
        if (!id.isValid())
            return refuse(QStringLiteral("Debtor ") + acc + QStringLiteral(" is not on file"), JournalResult::Focus::None);
        // Credit journals share DbtType "C" with credit notes, so they appear in the history
        // page's credit list and in the credits statistics, with receipt 0.
        r.historyId = db.insert(QStringLiteral("DbtHistory"), {{QStringLiteral("DbtHistDate"), date.startOfDay()},
                                                               {QStringLiteral("DbtHistAccNo"), acc},
                                                               {QStringLiteral("DbtHistName"), name},
                                                               {QStringLiteral("DbtHistAmount"), signedAmount},
                                                               {QStringLiteral("DbtHistInvNo"), QString(QLatin1String(""))},
                                                               {QStringLiteral("DbtReceipt"), 0}, // a journal has no receipt
                                                               {QStringLiteral("DbtType"), type == JournalType::Debit ? QStringLiteral("D") : QStringLiteral("C")},
                                                               {QStringLiteral("DbtReason"), reason.trimmed()}});
        // Runs inside the same transaction as the history row, so one commit below writes both.
        addToMoneyColumn(db, "Debtors", "DbtBalance", "DbtID", id, signedAmount);
        transaction.commit();
    } catch (const DbError &e) {
        // A database error from any step above ends here, with its message appended; saved stays
        // false.
        return refuse(QStringLiteral("The journal was not saved\r\r") + e.message(), JournalResult::Focus::None);
    }
    r.saved = true;
    ShowNotify(QStringLiteral("Journal adjustment saved"), 2, 1, false);
    return r;
}

bool DebtorJournals::takeOnDone() const
{
    // Reads the flag from the first System row only; CaptureOpeningBalances sets it once it has
    // written every balance.
    return sqlFlag(m_dm.DBConnect.scalar(QStringLiteral("SELECT TakeON FROM System") + m_dm.DBConnect.dialect().limitClause(1)));
}

double DebtorJournals::openingVat(double balance)
{
    // Takes the VAT share out of a VAT-inclusive balance at the 15 percent that the invoice head
    // records: 115.00 gives 15.00, and a negative balance gives negative VAT.
    return roundMoney(balance * 15.0 / 115.0);
}

DebtorJournals::TakeOnResult DebtorJournals::CaptureOpeningBalances(const QVector<OpeningBalance> &balances)
{
    TakeOnResult r;
    for (const OpeningBalance &b : balances) {
        // Every balance is checked before any write, so one bad entry stops the whole take-on and
        // its account is named; Sign::Any lets a balance be negative.
        if (const BoundedNumber held = checkNumber(b.balance, NumberField::money(QStringLiteral("Balance"), NumberField::Sign::Any)); !held) {
            r.error = b.acc + QStringLiteral(": ") + held.refusal;
            return r;
        }
    }
    Database &db = m_dm.DBConnect;
    try {
        Transaction transaction(db);
        // The settings row is held from here on: two stations cannot both take the balances on.
        db.exec(QStringLiteral("UPDATE System SET TakeON = TakeON"));
        // The flag is read only after the update above, within the same transaction; returning
        // here leaves without reaching commit.
        if (takeOnDone()) {
            r.error = QStringLiteral("Debtor take-on balances have already been captured");
            return r;
        }
        const QDateTime now = m_dm.Now();
        const QDateTime today = now.date().startOfDay();
        for (const OpeningBalance &b : balances) {
            // The balance is set, not added, so whatever the debtor held is replaced; a zero
            // balance is written too but gets no invoice.
            const double balance = roundMoney(b.balance);
            db.update(QStringLiteral("Debtors"), {{QStringLiteral("DbtBalance"), balance}}, QStringLiteral("DbtID = ?"), {b.debtorId});
            if (roundCents(balance) == 0)
                continue;
            // InvoiceNo holds the last invoice number given (the tills' too): this one takes the next.
            const int invNo = m_dm.TakeNextNumber(TDM::Counter::InvoiceNo);
            const double vat = openingVat(balance);
            // The history row is stamped now, while the invoice head takes midnight of today; both
            // carry the same invoice number, as text here and as a number on the head.
            db.insert(QStringLiteral("DbtHistory"), {{QStringLiteral("DbtHistDate"), now},
                                                     {QStringLiteral("DbtHistAccNo"), b.acc},
                                                     {QStringLiteral("DbtHistName"), b.name},
                                                     {QStringLiteral("DbtHistAmount"), balance},
                                                     {QStringLiteral("DbtHistInvNo"), QString::number(invNo)},
                                                     {QStringLiteral("DbtReceipt"), 0},
                                                     {QStringLiteral("DbtType"), QStringLiteral("I")}});
            db.insert(QStringLiteral("InvHead"), {{QStringLiteral("InvNo"), invNo},
                                                  {QStringLiteral("InvDate"), today},
                                                  {QStringLiteral("InvTime"), QStringLiteral("12:00")},
                                                  {QStringLiteral("InvTotal"), balance},
                                                  {QStringLiteral("InvVATAmt"), vat},
                                                  {QStringLiteral("InvPaid"), 0.0},
                                                  {QStringLiteral("InvTend"), 0.0},
                                                  {QStringLiteral("InvVatPerc"), 15.0},
                                                  {QStringLiteral("InvNumItems"), 1.0},
                                                  {QStringLiteral("InvTill"), QStringLiteral("Till1")},
                                                  {QStringLiteral("InvCashier"), QStringLiteral("Admin")},
                                                  {QStringLiteral("InvDetailKey"), QString(QLatin1String(""))},
                                                  {QStringLiteral("InvStat"), QStringLiteral("I")},
                                                  {QStringLiteral("InvDebtor"), b.acc},
                                                  {QStringLiteral("InvRound"), 0.0},
                                                  {QStringLiteral("InvDisc"), 0.0},
                                                  {QStringLiteral("InvPoints"), 0.0},
                                                  {QStringLiteral("InvFullInv"), true},
                                                  {QStringLiteral("InvCsU"), true},
                                                  {QStringLiteral("InvCsS"), true},
                                                  {QStringLiteral("InvDateTimeStamp"), now}});
            // The single line carries the whole balance at quantity 1 and the same VAT, so the
            // line agrees with the head's total, VAT and item count.
            db.insert(QStringLiteral("InvDetails"), {{QStringLiteral("InvDetInvNo"), invNo},
                                                     {QStringLiteral("InvDetDesc"), QStringLiteral("Opening Balance")},
                                                     {QStringLiteral("InvDetQty"), 1.0},
                                                     {QStringLiteral("InvDetPrice"), balance},
                                                     {QStringLiteral("InvDetTotal"), balance},
                                                     {QStringLiteral("InvDetOrigPrice"), balance},
                                                     {QStringLiteral("InvDetPLU"), QStringLiteral("999")},
                                                     {QStringLiteral("InvDetStkMast"), QStringLiteral("999")},
                                                     {QStringLiteral("InvDetCost"), 0.0},
                                                     {QStringLiteral("InvDetDiscount"), 0.0},
                                                     {QStringLiteral("InvDetVatAmt"), vat},
                                                     {QStringLiteral("InvDetVatable"), true},
                                                     {QStringLiteral("InvDetTrnType"), QStringLiteral("I")},
                                                     {QStringLiteral("InvOrdId"), 0},
                                                     {QStringLiteral("InvLineNo"), 1},
                                                     {QStringLiteral("InvCsS"), true},
                                                     {QStringLiteral("InvDateTimeStamp"), now},
                                                     {QStringLiteral("InvDetPoints"), 0.0}});
            // Only non-zero balances add a number, so r.invoices lists the created invoices in the
            // order of the input.
            r.invoices << invNo;
        }
        // Set only after every balance is written, so once this commits, takeOnDone() refuses
        // every later take-on.
        db.exec(QStringLiteral("UPDATE System SET TakeON = 1"));
        transaction.commit();
        r.ok = true;
    } catch (const DbError &e) {
        // Reset so that a failed take-on reports no invoices and ok false, even if some numbers
        // were listed before the error.
        r = TakeOnResult();
        r.error = e.message();
    }
    return r;
}
