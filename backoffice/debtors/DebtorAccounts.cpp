/*
 * Reads and writes the Debtors table. Every read selects the same column list, and fromRow maps
 * each row by position, so the two must stay in step. save checks the account number and name,
 * then writes inside a transaction; when adding, it checks the account again under a key lock. The
 * account number and opening balance are written only on insert. remove asks before deleting.
 */
#include "DebtorAccounts.h"

#include "common/NumberFormat.h"
#include "common/formNotify.h"

#include <QSqlQuery>

namespace {

// fromRow reads these by position, so adding or moving a column means changing both.
const QString Columns = QStringLiteral("DbtID, DbtAcc, DbtCompany, DbtCntact, DbtAdd1, DbtAdd2, DbtAdd3, DbtPAdd, DbtTel, DbtMobile, DbtFax, "
                                       "DbtEmail, DbtDisc, DbtCrLim, DbtLimMode, DbtBalance, DbtTerms, DbtPList, DbtFullInv");

Debtor fromRow(const QSqlQuery &q)
{
    Debtor d;
    int i = 0;
    d.id = q.value(i++).toLongLong();
    for (QString *text : {&d.acc, &d.company, &d.contact, &d.add1, &d.add2, &d.add3, &d.postCode, &d.tel, &d.mobile, &d.fax, &d.email})
        *text = q.value(i++).toString();
    d.discount = q.value(i++).toDouble();
    d.creditLimit = q.value(i++).toDouble();
    bool number = false;
    // The limit mode is read as text: blank, non-numeric or "0" gives 0 (warn), and any other
    // integer gives 1, so " 2" reads as block.
    const int mode = q.value(i++).toString().trimmed().toInt(&number);
    d.limitMode = number && mode != 0 ? 1 : 0;
    d.balance = q.value(i++).toDouble();
    d.terms = q.value(i++).toInt();
    // A NULL price list reads as list 1; the index is advanced on its own line because it is used
    // twice.
    d.priceList = q.value(i).isNull() ? 1 : q.value(i).toInt();
    ++i;
    d.fullInvoice = sqlFlag(q.value(i));
    return d;
}

} // namespace

QVector<Debtor> DebtorAccounts::list() const
{
    QVector<Debtor> all;
    // Rows come back in DbtID order.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Debtors ORDER BY DbtID"));
    while (q.next())
        all.push_back(fromRow(q));
    m_db.throwIfReadFailed(q);
    return all;
}

std::optional<Debtor> DebtorAccounts::find(const QString &acc) const
{
    // The account is trimmed and compared without regard to case through the dialect. If several
    // rows match, the one with the lowest DbtID is returned.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Debtors WHERE ") +
                                m_db.dialect().equalsIgnoringCase(QStringLiteral("DbtAcc")) + QStringLiteral(" ORDER BY DbtID"),
                            {acc.trimmed()});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

std::optional<Debtor> DebtorAccounts::byId(qint64 id) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Debtors WHERE DbtID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

DebtorButtons DebtorAccounts::buttons(bool empty, const GlobVars::Rights &rights)
{
    DebtorButtons b;
    b.add = rights.RAdd;
    if (empty)
        return b;
    // For example, REdit without RDel on a non-empty list enables edit, payment, history, credit
    // note and statistics, but not delete.
    b.edit = b.payment = b.history = b.creditNote = b.statistics = rights.REdit;
    b.del = rights.RDel;
    b.print = rights.RPrnt;
    return b;
}

Debtor DebtorAccounts::newDebtor()
{
    return Debtor();
}

DebtorAccounts::SaveResult DebtorAccounts::save(const Debtor &d, bool adding)
{
    SaveResult r;
    // Shows the message and records it with the focus, then returns a copy of r with saved still
    // false, so each check can refuse in one line.
    auto refuse = [&r](const QString &message, SaveResult::Focus focus) {
        ShowNotify(message, 1, 1, false);
        r.message = message;
        r.focus = focus;
        return r;
    };
    // The account is trimmed and then cut to 15 characters, so a 20-character entry is both
    // checked and stored as its first 15.
    const QString acc = d.acc.trimmed().left(AccLength);
    try {
        if (adding) {
            if (acc.isEmpty())
                return refuse(QStringLiteral("Please enter an Account No"), SaveResult::Focus::Account);
            // This early check gives the message before any write; the check under the lock below
            // is the one that counts.
            if (find(acc))
                return refuse(QStringLiteral("Account No is already on file"), SaveResult::Focus::Account);
        }
        if (d.company.trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter a Debtor name"), SaveResult::Focus::Name);

        // The discount is rounded to 2 places and the credit limit by roundMoney. The limit mode
        // is stored as the text "1" or "0", the form fromRow parses. DbtAcc and DbtBalance are
        // left out, so an update keeps both.
        SqlValues values{{QStringLiteral("DbtCompany"), d.company.trimmed()},
                         {QStringLiteral("DbtCntact"), d.contact},
                         {QStringLiteral("DbtAdd1"), d.add1},
                         {QStringLiteral("DbtAdd2"), d.add2},
                         {QStringLiteral("DbtAdd3"), d.add3},
                         {QStringLiteral("DbtPAdd"), d.postCode},
                         {QStringLiteral("DbtTel"), d.tel},
                         {QStringLiteral("DbtMobile"), d.mobile},
                         {QStringLiteral("DbtFax"), d.fax},
                         {QStringLiteral("DbtEmail"), d.email},
                         {QStringLiteral("DbtDisc"), roundTo(d.discount, 2)},
                         {QStringLiteral("DbtCrLim"), roundMoney(d.creditLimit)},
                         {QStringLiteral("DbtLimMode"), QString::number(d.limitMode != 0 ? 1 : 0)},
                         {QStringLiteral("DbtTerms"), d.terms},
                         {QStringLiteral("DbtPList"), d.priceList},
                         {QStringLiteral("DbtFullInv"), d.fullInvoice}};
        // A refusal or an exception leaves this scope without commit().
        Transaction transaction(m_db);
        if (adding) {
            // Another station may have added the account since the check.
            m_db.exec(m_db.dialect().lockKeysSql(QStringLiteral("Debtors")));
            if (find(acc))
                return refuse(QStringLiteral("Account No is already on file"), SaveResult::Focus::Account);
            values.push_back({QStringLiteral("DbtAcc"), acc});
            values.push_back({QStringLiteral("DbtBalance"), 0.0});
            // Only an insert sets the account number and a zero balance; the id the insert returns
            // is passed back to the caller.
            r.id = m_db.insert(QStringLiteral("Debtors"), values);
        } else {
            // Rows are matched by id, so the stored account number and balance stay as they are.
            m_db.update(QStringLiteral("Debtors"), values, QStringLiteral("DbtID = ?"), {d.id});
            r.id = d.id;
        }
        transaction.commit();
    } catch (const DbError &e) {
        return refuse(e.message(), SaveResult::Focus::None);
    }
    r.saved = true;
    ShowNotify(QStringLiteral("Information saved"), 2, 1, false);
    return r;
}

bool DebtorAccounts::remove(qint64 id)
{
    // Only a confirmed prompt goes on to the delete; errors from the delete are not caught here.
    if (!ShowNotify(QStringLiteral("Delete this record?"), 3, 2, true))
        return false;
    m_db.exec(QStringLiteral("DELETE FROM Debtors WHERE DbtID = ?"), {id});
    return true;
}
