/*
 * Saves and removes departments, asking and telling the user through ShowNotify. save validates
 * the name and starting PLU, then checks for a case-insensitive name clash once before any rename
 * prompt and again inside a transaction after locking Dept. After that it moves the items and
 * price-matrix rows from the old name to the new one and updates or inserts the Dept row. Each
 * refusal both shows its message and returns it; a result with saved false and no message means
 * the user declined the rename.
 */
#include "Departments.h"

#include "common/formNotify.h"

#include <QSqlQuery>

Departments::SaveResult Departments::save(const QString &nameText, const QString &startText, const QString &editingName, qint64 id)
{
    SaveResult r;
    // Returns a copy of r with the message set, so each refusal is a single return.
    auto refuse = [&r](const QString &message) {
        ShowNotify(message, 1, 1, true);
        r.message = message;
        return r;
    };
    // The name is trimmed and cut to NameLength before any check, so a longer name is stored
    // truncated.
    const QString name = nameText.trimmed().left(NameLength);
    if (name.isEmpty())
        return refuse(QStringLiteral("Please enter a Department name"));
    bool whole = false;
    const int start = startText.trimmed().toInt(&whole);
    // The start must be a whole number from 1 to MaxStart; "0", "-5" and "12a" are all refused.
    if (!whole || start == 0 || start < 0 || start > MaxStart)
        return refuse(QStringLiteral("Please enter a valid starting PLU"));
    const bool existing = id >= 0;
    // A name another department holds, whatever its case.
    auto nameTaken = [&] {
        // An unchanged name skips the query. The ID test keeps a department from clashing with
        // itself, and for a new one it excludes no row with a non-negative ID.
        return name != editingName && m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Dept WHERE ") +
                                                      m_db.dialect().equalsIgnoringCase(QStringLiteral("DeptName")) + QStringLiteral(" AND ID <> ?"),
                                                  {name, id})
                                              .toInt() > 0;
    };
    try {
        if (nameTaken())
            return refuse(QStringLiteral("This Department already exists"));

        const bool renamed = existing && name != editingName;
        // Declining returns before the transaction, with nothing written and saved left false.
        if (renamed &&
            !ShowNotify(QStringLiteral("This Department name has changed\rRespective Inventory items will be updated also\rContinue?"), 3, 2, true))
            return r;

        Transaction transaction(m_db);
        // Another station may have added or renamed a department to this name since the check.
        m_db.exec(m_db.dialect().lockKeysSql(QStringLiteral("Dept")));
        // Repeated under the lock because another station may have taken the name since the first
        // check; this return leaves the transaction uncommitted.
        if (nameTaken())
            return refuse(QStringLiteral("This Department already exists"));
        if (renamed) {
            // Items and the quantity price lists both name their department: both follow the new name.
            const SqlDialect::Condition items = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkDept"), editingName);
            m_db.update(QStringLiteral("Stock"), {{QStringLiteral("StkDept"), name}}, items.sql, items.values);
            m_db.update(QStringLiteral("PriceMatrix"), {{QStringLiteral("PrDept"), name}}, m_db.dialect().equalsIgnoringCase(QStringLiteral("PrDept")), {editingName});
        }
        if (existing) {
            QSqlQuery old = m_db.exec(QStringLiteral("SELECT DeptStartPLU FROM Dept WHERE ID = ?"), {id});
            const bool known = old.next();
            // A missing row or a null start counts as changed, so the counter is reset.
            const bool startChanged = !known || old.value(0).isNull() || old.value(0).toInt() != start;
            // The read is finished before the update on the same connection.
            old.finish();
            SqlValues values{{QStringLiteral("DeptName"), name}, {QStringLiteral("DeptStartPLU"), start}};
            // The counter goes back to the starting code only when that code changed: a rename alone must not
            // hand out codes the department already gave.
            if (startChanged)
                values.push_back({QStringLiteral("DeptCurrPLU"), start});
            m_db.update(QStringLiteral("Dept"), values, QStringLiteral("ID = ?"), {id});
        } else {
            m_db.insert(QStringLiteral("Dept"),
                        {{QStringLiteral("DeptName"), name}, {QStringLiteral("DeptStartPLU"), start}, {QStringLiteral("DeptCurrPLU"), start}});
        }
        transaction.commit();
    } catch (const DbError &e) {
        // Rolled back: nothing is stored and the dialog stays open for another try.
        return refuse(e.message());
    }
    r.saved = true;
    r.name = name;
    r.start = start;
    return r;
}

bool Departments::remove(qint64 id)
{
    const QString name = m_db.scalar(QStringLiteral("SELECT DeptName FROM Dept WHERE ID = ?"), {id}).toString();
    const SqlDialect::Condition items = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkDept"), name);
    // Linked items are checked before the confirmation, so the user is never asked about a delete
    // that cannot happen.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(StkDept) FROM Stock WHERE ") + items.sql, items.values).toInt() > 0) {
        ShowNotify(QStringLiteral("Cannot Delete. Items are linked to this Department"), 1, 1, false);
        return false;
    }
    if (!ShowNotify(QStringLiteral("Delete selected Department?"), 3, 2, true))
        return false;
    m_db.exec(QStringLiteral("DELETE FROM Dept WHERE ID = ?"), {id});
    return true;
}
