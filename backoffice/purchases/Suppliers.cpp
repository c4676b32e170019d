/*
 * Reads, lists, checks, stores and deletes Supplier rows for the supplier pages. Every lookup
 * selects the same Columns and fills its record through read. save and remove each check once
 * before any transaction, so the user gets a quick message. They check again inside the
 * transaction before writing, so a change made meanwhile by another station is still caught.
 * Failures are shown through error or failure and reported by the return value, not thrown.
 */
#include "Suppliers.h"

#include "backoffice/stock/Operation.h"

#include <QSqlQuery>

using namespace Operation;

namespace {

// The order must match read: index 0 is the id, and indexes 1 to 11 are the eleven text fields in
// read's order.
const QString Columns = QStringLiteral("SuppID, SuppAcc, SuppCompany, SuppContact, SuppAdd1, SuppAdd2, SuppAdd3, SuppPAdd, SuppTel, SuppMobile, SuppFax, SuppEmail");

SupplierRecord read(const QSqlQuery &q)
{
    SupplierRecord s;
    s.id = q.value(0).toLongLong();
    // fields[i] takes column 1+i, so i = 7 fills tel from SuppTel. A new field needs a new column
    // here, in Columns, and a higher loop count.
    QString *fields[] = {&s.acc, &s.company, &s.contact, &s.add1, &s.add2, &s.add3, &s.postal, &s.tel, &s.mobile, &s.fax, &s.email};
    for (int i = 0; i < 11; ++i)
        *fields[i] = q.value(1 + i).toString();
    return s;
}

} // namespace

Suppliers::Buttons Suppliers::listButtons(const GlobVars::Rights &rights, bool anySupplier)
{
    Buttons b;
    b.add = rights.RAdd;
    // Adding needs only RAdd, so it stays possible with an empty list. Payment needs a supplier
    // but no right.
    b.edit = b.history = b.statistics = b.balances = anySupplier && rights.REdit;
    b.del = anySupplier && rights.RDel;
    b.print = anySupplier && rights.RPrnt;
    b.payment = anySupplier;
    return b;
}

SqlStatement Suppliers::list() const
{
    return {QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Supplier ORDER BY SuppCompany, SuppAcc"), {}};
}

std::optional<SupplierRecord> Suppliers::load(qint64 id) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Supplier WHERE SuppID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return read(q);
}

std::optional<SupplierRecord> Suppliers::byCompany(const QString &company) const
{
    // Several suppliers can share a company name; the one with the lowest SuppID wins.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Supplier WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("SuppCompany")) +
                                QStringLiteral(" ORDER BY SuppID"),
                            {company});
    if (!q.next())
        return std::nullopt;
    return read(q);
}

std::optional<SupplierRecord> Suppliers::byAccount(const QString &acc) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Supplier WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("SuppAcc")) +
                                QStringLiteral(" ORDER BY SuppID"),
                            {acc});
    if (!q.next())
        return std::nullopt;
    return read(q);
}

QStringList Suppliers::companies() const
{
    QStringList names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT SuppCompany FROM Supplier ORDER BY SuppCompany"));
    while (q.next())
        names << q.value(0).toString();
    // A failed read throws instead of returning a partial list.
    m_db.throwIfReadFailed(q);
    return names;
}

bool Suppliers::accountOnFile(const QString &acc) const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Supplier WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("SuppAcc")), {acc}).toInt() > 0;
}

Suppliers::SaveResult Suppliers::save(SupplierRecord &s)
{
    SaveResult r;
    // Shows the message without saving anything and records which field to focus. r.saved stays
    // false.
    const auto refuse = [&r](const QString &text, Field field) {
        error(text, false);
        r.focus = field;
        return r;
    };
    // Whether this is an add or an edit is decided by id alone.
    const bool adding = s.id == 0;
    try {
        if (adding) {
            // The trimmed account is written back into the caller's record, so that value is the
            // one stored.
            s.acc = s.acc.trimmed();
            if (s.acc.isEmpty())
                return refuse(QStringLiteral("Please enter an Account Number"), Field::Account);
            // Account numbers name the supplier on every GRV and payment: one account, whatever its case.
            if (accountOnFile(s.acc))
                return refuse(QStringLiteral("This Account Number is already on file"), Field::Account);
        }
        // Only the first failing check is reported, in this order. The trimming only tests for
        // blanks; the untrimmed text is stored.
        if (s.company.trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter a Company Name"), Field::Company);
        if (s.mobile.trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter a Mobile Number"), Field::Mobile);
        if (s.contact.trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter a Contact Person"), Field::Contact);

        // SuppAcc is left out, so an update never changes the account.
        SqlValues values{{QStringLiteral("SuppCompany"), s.company}, {QStringLiteral("SuppContact"), s.contact}, {QStringLiteral("SuppAdd1"), s.add1},
                         {QStringLiteral("SuppAdd2"), s.add2},       {QStringLiteral("SuppAdd3"), s.add3},       {QStringLiteral("SuppPAdd"), s.postal},
                         {QStringLiteral("SuppTel"), s.tel},         {QStringLiteral("SuppMobile"), s.mobile},   {QStringLiteral("SuppFax"), s.fax},
                         {QStringLiteral("SuppEmail"), s.email}};
        Transaction transaction(m_db);
        if (adding) {
            // Another station may have added the account since the check.
            m_db.exec(m_db.dialect().lockKeysSql(QStringLiteral("Supplier")));
            // Repeated after the lock, inside the transaction.
            if (accountOnFile(s.acc))
                return refuse(QStringLiteral("This Account Number is already on file"), Field::Account);
            // Added only for an insert.
            values.prepend({QStringLiteral("SuppAcc"), s.acc});
            s.id = m_db.insert(QStringLiteral("Supplier"), values);
        } else {
            m_db.update(QStringLiteral("Supplier"), values, QStringLiteral("SuppID = ?"), {s.id});
        }
        transaction.commit();
    } catch (const DbError &e) {
        // Resets the id, so the record is still treated as new on the next save.
        if (adding)
            s.id = 0;
        failure(e);
        // The failure has already been shown; saved stays false and no field is focused.
        return r;
    }
    r.saved = true;
    information(QStringLiteral("Information saved"));
    return r;
}

bool Suppliers::remove(qint64 id)
{
    try {
        const std::optional<SupplierRecord> s = load(id);
        // An unknown id returns false with no message.
        if (!s)
            return false;
        // History is found by the supplier's account on PurHead, ignoring case.
        const SqlDialect::Condition ofSupplier = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurSupplier"), s->acc);
        // A lambda, so the same count runs before the question and again inside the transaction.
        const auto hasHistory = [&] { return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PurHead WHERE ") + ofSupplier.sql, ofSupplier.values).toInt() > 0; };
        if (hasHistory()) {
            error(QStringLiteral("Cannot Delete\rSupplier has Invoicing history"), false);
            return false;
        }
        // Declining leaves the supplier in place.
        if (!question(QStringLiteral("Delete this record?")))
            return false;
        Transaction transaction(m_db);
        // A GRV saved by another station since the check keeps its supplier.
        if (hasHistory()) {
            error(QStringLiteral("Cannot Delete\rSupplier has Invoicing history"), false);
            return false;
        }
        m_db.exec(QStringLiteral("DELETE FROM Supplier WHERE SuppID = ?"), {id});
        transaction.commit();
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}
