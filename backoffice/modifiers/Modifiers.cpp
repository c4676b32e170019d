/*
 * Holds the SQL for modifier groups (ModHead), their entries (ModDets), item-to-group offers
 * (Popups), general instructions (GenInstruct) and the twelve global lines (GoInstr). The pages
 * read lists from here and pass the structs back in to write. Row reads loop over the query and
 * then call throwIfReadFailed. Writes of more than one statement run in a Transaction whose commit
 * is the last step, so an error thrown earlier never reaches the commit.
 */
#include "Modifiers.h"

#include "backoffice/foundation/DModule.h"

#include <QSqlQuery>

namespace {

Modifiers::Group groupOf(const QSqlQuery &q)
{
    // The column order must match the SELECT lists in groups, group and available: MidIId, ModID,
    // ModName.
    return {q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString()};
}

QString lineColumn(int i)
{
    // Column names count from 1: i = 0 gives GOL1 and i = 11 gives GOL12.
    return QStringLiteral("GOL%1").arg(i + 1);
}

} // namespace

QVector<Modifiers::Group> Modifiers::groups() const
{
    QVector<Group> list;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT MidIId, ModID, ModName FROM ModHead ORDER BY MidIId"));
    while (q.next())
        list << groupOf(q);
    m_db.throwIfReadFailed(q);
    return list;
}

std::optional<Modifiers::Group> Modifiers::group(int modId) const
{
    // When several rows share the number, the one with the lowest MidIId is returned; a query with
    // no row gives nullopt.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT MidIId, ModID, ModName FROM ModHead WHERE ModID = ? ORDER BY MidIId"), {modId});
    if (!q.next())
        return std::nullopt;
    return groupOf(q);
}

Modifiers::Group Modifiers::addGroup(const QString &name)
{
    Transaction t(m_db);
    // The group number follows the highest stored: taken under the lock on new groups, so two stations
    // adding a group at once cannot both take it.
    m_db.exec(m_db.dialect().lockKeysSql(QStringLiteral("ModHead")));
    Group g;
    // COALESCE starts an empty table at 1; with numbers 3 and 7 on file the new group gets 8.
    g.id = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(ModID), 0) FROM ModHead")).toInt() + 1;
    // The name is cut before the insert, so the Group returned holds the text that was stored.
    g.name = m_db.fitValue(QStringLiteral("ModHead"), QStringLiteral("ModName"), name).toString();
    g.rowId = m_db.insert(QStringLiteral("ModHead"), {{QStringLiteral("ModName"), g.name}, {QStringLiteral("ModID"), g.id}});
    t.commit();
    return g;
}

void Modifiers::renameGroup(qint64 rowId, const QString &name)
{
    // Matches by row id (MidIId), not by group number.
    m_db.update(QStringLiteral("ModHead"), {{QStringLiteral("ModName"), name}}, QStringLiteral("MidIId = ?"), {rowId});
}

void Modifiers::deleteGroup(int modId)
{
    Transaction t(m_db);
    // Entries are linked by ModHead holding the group number, and they are deleted before the
    // group itself.
    m_db.exec(QStringLiteral("DELETE FROM ModDets WHERE ModHead = ?"), {modId});
    m_db.exec(QStringLiteral("DELETE FROM ModHead WHERE ModID = ?"), {modId});
    t.commit();
}

QVector<Modifiers::Entry> Modifiers::entries(int modId) const
{
    QVector<Entry> list;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ModDId, ModHead, ModDDesc, ModAmt, ModPlu FROM ModDets WHERE ModHead = ? ORDER BY ModDId"), {modId});
    while (q.next())
        list << Entry{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toDouble(), q.value(4).toString()};
    m_db.throwIfReadFailed(q);
    return list;
}

QString Modifiers::storeEntry(const Group &group, Entry &entry)
{
    // The rule is checked before any field changes, so a refused entry keeps its id and head.
    const QString refusal = TDM::qModDetBeforePost(group.name);
    if (!refusal.isEmpty())
        return refusal;
    // The entry is filed under the group's number, whatever head it held before.
    entry.head = group.id;
    // A null plu is stored as an empty string, which canEditDescription treats the same way.
    const SqlValues values{{QStringLiteral("ModHead"), entry.head},
                           {QStringLiteral("ModDDesc"), entry.desc},
                           {QStringLiteral("ModAmt"), entry.amount},
                           {QStringLiteral("ModPlu"), entry.plu.isNull() ? QString(QLatin1String("")) : entry.plu}};
    // An id of 0 means a new row, and the new id is kept, so the next store of this entry updates
    // that row.
    if (entry.id == 0)
        entry.id = m_db.insert(QStringLiteral("ModDets"), values);
    else
        m_db.update(QStringLiteral("ModDets"), values, QStringLiteral("ModDId = ?"), {entry.id});
    // The description is cut after the write, so the caller's copy matches what the column holds.
    entry.desc = m_db.fitValue(QStringLiteral("ModDets"), QStringLiteral("ModDDesc"), entry.desc).toString();
    return QString();
}

Modifiers::Entry Modifiers::addItemEntry(const Group &group, const QString &code)
{
    const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), code);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkCode, StkDesc, StkPrice1 FROM Stock WHERE ") + item.sql, item.values);
    Entry entry;
    // With no matching stock row the entry keeps NewModAmt, an empty description and an empty plu,
    // so it becomes a plain instruction; with several matches only the first is used.
    entry.amount = TDM::NewModAmt;
    if (q.next()) {
        entry.plu = q.value(0).toString();
        entry.desc = q.value(1).toString();
        // A null price is stored as 0.
        entry.amount = q.value(2).isNull() ? 0.0 : q.value(2).toDouble();
    }
    const QString refusal = storeEntry(group, entry);
    // Raising the refusal as a DbError lets callers report it like any other database error.
    if (!refusal.isEmpty())
        throw DbError(refusal);
    return entry;
}

void Modifiers::deleteEntry(qint64 id)
{
    m_db.exec(QStringLiteral("DELETE FROM ModDets WHERE ModDId = ?"), {id});
}

QVector<Modifiers::Group> Modifiers::available(const QString &itemCode) const
{
    QVector<Group> list;
    const SqlDialect &dialect = m_db.dialect();
    // A group is left out when any Popups row for the item names it; names are compared ignoring
    // case, and the item code is the only bound value.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT M.MidIId, M.ModID, M.ModName FROM ModHead M WHERE NOT EXISTS (SELECT 1 FROM Popups P WHERE ") +
                                dialect.sameIgnoringCase(QStringLiteral("P.PopModifiers"), QStringLiteral("M.ModName")) + QStringLiteral(" AND ") +
                                dialect.equalsIgnoringCase(QStringLiteral("P.PopStock")) + QStringLiteral(") ORDER BY M.MidIId"),
                            {itemCode});
    while (q.next())
        list << groupOf(q);
    m_db.throwIfReadFailed(q);
    return list;
}

QStringList Modifiers::assigned(const QString &itemCode) const
{
    QStringList names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT PopModifiers FROM Popups WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("PopStock")) +
                                QStringLiteral(" ORDER BY PopID"),
                            {itemCode});
    while (q.next())
        names << q.value(0).toString();
    m_db.throwIfReadFailed(q);
    return names;
}

bool Modifiers::assign(const QString &itemCode, const Group &group)
{
    Transaction t(m_db);
    // The duplicate check and the insert share one transaction; on a duplicate it returns before
    // commit.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Popups WHERE ") + itemAndGroup(), {itemCode, group.name}).toInt() > 0)
        return false;
    // Both the name and the number are stored, but reads and deletes here match on the name.
    m_db.insert(QStringLiteral("Popups"),
                {{QStringLiteral("PopStock"), itemCode}, {QStringLiteral("PopModifiers"), group.name}, {QStringLiteral("PopHead"), group.id}});
    t.commit();
    return true;
}

void Modifiers::unassign(const QString &itemCode, const QString &groupName)
{
    m_db.exec(QStringLiteral("DELETE FROM Popups WHERE ") + itemAndGroup(), {itemCode, groupName});
}

QString Modifiers::itemAndGroup() const
{
    return m_db.dialect().equalsIgnoringCase(QStringLiteral("PopStock")) + QStringLiteral(" AND ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("PopModifiers"));
}

SqlStatement Modifiers::modifierSearch(const Database &db, const QString &text, const QString &department)
{
    SqlStatement s{QStringLiteral("SELECT ID, StkCode, StkDesc, StkDept, StkPrice1 FROM Stock"), {}};
    QStringList where;
    // Shorter text adds no condition, so "ab" lists every item, narrowed only by the department.
    if (text.size() >= 3) {
        // The text condition searches both StkDesc and StkCode.
        const SqlStatement any = CatalogueSearch::itemsContaining(db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode")}, text);
        where << any.sql;
        s.values << any.values;
    }
    // isNull rather than isEmpty: an empty but non-null department still adds a condition.
    if (!department.isNull()) {
        // The parentheses keep any OR inside the department condition from binding with the AND
        // that joins it.
        const SqlDialect::Condition inDept = db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkDept"), department);
        where << QLatin1Char('(') + inDept.sql + QLatin1Char(')');
        s.values << inDept.values;
    }
    // Bound values were appended in the same order as their conditions, matching the placeholders.
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Items with the same description are ordered by code.
    s.sql += QStringLiteral(" ORDER BY StkDesc, StkCode");
    return s;
}

QVector<Modifiers::Instruction> Modifiers::instructions() const
{
    QVector<Instruction> list;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT InId, InDesc, InAmt FROM GenInstruct ORDER BY InId"));
    while (q.next())
        list << Instruction{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()};
    m_db.throwIfReadFailed(q);
    return list;
}

void Modifiers::storeInstruction(Instruction &instruction)
{
    const SqlValues values{{QStringLiteral("InDesc"), instruction.desc}, {QStringLiteral("InAmt"), instruction.amount}};
    if (instruction.id == 0)
        instruction.id = m_db.insert(QStringLiteral("GenInstruct"), values);
    else
        m_db.update(QStringLiteral("GenInstruct"), values, QStringLiteral("InId = ?"), {instruction.id});
    // As in storeEntry, the description is cut after the write to match the column.
    instruction.desc = m_db.fitValue(QStringLiteral("GenInstruct"), QStringLiteral("InDesc"), instruction.desc).toString();
}

void Modifiers::deleteInstruction(qint64 id)
{
    m_db.exec(QStringLiteral("DELETE FROM GenInstruct WHERE InId = ?"), {id});
}

QStringList Modifiers::globalLines() const
{
    QStringList lines;
    QString sql = QStringLiteral("SELECT ");
    // Builds "SELECT GOL1, GOL2, …, GOL12"; the values below are read back by the same indexes.
    for (int i = 0; i < GlobalLineCount; ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + lineColumn(i);
    QSqlQuery q = m_db.exec(sql + QStringLiteral(" FROM GoInstr"));
    // Only the first row is read; with no row, twelve null strings are returned.
    const bool found = q.next();
    for (int i = 0; i < GlobalLineCount; ++i)
        lines << (found ? q.value(i).toString() : QString());
    return lines;
}

void Modifiers::storeGlobalLines(const QStringList &lines)
{
    SqlValues values;
    // Missing or null lines are stored as empty strings, so exactly twelve columns are always
    // written.
    for (int i = 0; i < GlobalLineCount; ++i)
        values.push_back({lineColumn(i), i < lines.size() && !lines[i].isNull() ? lines[i] : QString(QLatin1String(""))});
    // The count and the write share one transaction; the update's "1 = 1" condition touches every
    // row.
    Transaction t(m_db);
    // The table holds one row; it is made on the first store.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GoInstr")).toInt() == 0)
        m_db.insert(QStringLiteral("GoInstr"), values);
    else
        m_db.update(QStringLiteral("GoInstr"), values, QStringLiteral("1 = 1"));
    t.commit();
}
