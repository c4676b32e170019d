/*
 * Reads and changes groupings of items in StockSlave, where each row ties a member code to a
 * master code, with a quantity and a description copied from Stock. Master and member codes are
 * matched ignoring case, through the dialect's indexed condition, whose values travel with its
 * SQL. Adding or removing a member also sets the master's retail mode to "Lookup" in the same
 * transaction, unless setKeepRetailMode(true) was called. The notice about that change is shown
 * only after the commit.
 */
#include "Groupings.h"

#include "common/formNotify.h"

#include <QSqlQuery>

bool Groupings::open()
{
    // An empty Stock table stops the page before any list is read, and the caller gets false after
    // the notice.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock")).toInt() == 0) {
        ShowNotify(QStringLiteral("No Inventory Items on file"), 1, 1, false);
        return false;
    }
    return true;
}

QVector<Groupings::Member> Groupings::members(const QString &masterCode) const
{
    QVector<Member> list;
    const SqlDialect::Condition ofMaster = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkSlvMaster"), masterCode);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkSlvId, StkSlvMaster, StkSlvCode, StkSlvQty, StkSlvDesc FROM StockSlave WHERE ") + ofMaster.sql +
                                QStringLiteral(" ORDER BY StkSlvCode"),
                            ofMaster.values);
    while (q.next())
        list.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(4).toString(), q.value(3).toDouble()});
    m_db.throwIfReadFailed(q);
    return list;
}

QVector<Groupings::Item> Groupings::available(const QString &masterCode, const QString &searchText, int minChars) const
{
    const SqlDialect &dialect = m_db.dialect();
    const SqlDialect::Condition ofMaster = dialect.equalsIgnoringCaseIndexed(QStringLiteral("StkSlvMaster"), masterCode);
    // An item is offered only when no StockSlave row links its code to this master (case ignored)
    // and its code is not the master's own.
    QString sql = QStringLiteral("SELECT ID, StkCode, StkBarCode, StkDesc, StkCost FROM Stock S WHERE (NOT EXISTS (SELECT 1 FROM StockSlave WHERE ") +
                  dialect.sameIgnoringCase(QStringLiteral("StkSlvCode"), QStringLiteral("S.StkCode")) + QStringLiteral(" AND ") + ofMaster.sql +
                  QStringLiteral(")) AND NOT (") + dialect.equalsIgnoringCase(QStringLiteral("S.StkCode")) + QLatin1Char(')');
    QVariantList values = ofMaster.values;
    // Placeholders are filled in text order: first the master condition's values inside NOT
    // EXISTS, then the master code for the NOT (...) test. That is why masterCode is appended
    // after ofMaster.values.
    values << masterCode;
    // The filter applies only from minChars characters on. With minChars 3, "ab" gives the
    // unfiltered list and "abc" a filtered one.
    if (!searchText.isEmpty() && searchText.size() >= minChars) {
        const SqlStatement match = CatalogueSearch::itemsContaining(m_db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode")}, searchText);
        sql += QStringLiteral(" AND ") + match.sql;
        values += match.values;
    }
    sql += QStringLiteral(" ORDER BY StkDesc, StkCode");
    QVector<Item> list;
    QSqlQuery q = m_db.exec(sql, values);
    while (q.next())
        list.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toDouble()});
    m_db.throwIfReadFailed(q);
    return list;
}

QVector<Groupings::Item> Groupings::masters(const QString &searchText) const
{
    const SqlStatement s = CatalogueSearch::masterItems(m_db, searchText);
    QVector<Item> list;
    QSqlQuery q = m_db.exec(s.sql, s.values);
    while (q.next())
        list.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(5).toDouble()});
    m_db.throwIfReadFailed(q);
    return list;
}

bool Groupings::addMember(const QString &masterCode, const QString &memberCode)
{
    const SqlDialect::Condition ofMaster = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkSlvMaster"), masterCode);
    // Both the master and the member code are compared ignoring case, so "ab1" and "AB1" count as
    // the same member.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockSlave WHERE ") + ofMaster.sql + QStringLiteral(" AND ") +
                        m_db.dialect().equalsIgnoringCase(QStringLiteral("StkSlvCode")),
                    ofMaster.values + QVariantList{memberCode})
            .toInt() > 0) {
        ShowNotify(QStringLiteral("Item is already on the group"), 1, 1, false);
        return false;
    }
    const SqlDialect::Condition member = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), memberCode);
    // A member code with no Stock row gives a null description, which is stored as an empty string
    // rather than NULL.
    const QString desc = m_db.scalar(QStringLiteral("SELECT StkDesc FROM Stock WHERE ") + member.sql, member.values).toString();
    // The member and the master's retail mode change together or not at all.
    Transaction transaction(m_db);
    m_db.insert(QStringLiteral("StockSlave"), {{QStringLiteral("StkSlvMaster"), masterCode},
                                               {QStringLiteral("StkSlvCode"), memberCode},
                                               {QStringLiteral("StkSlvDesc"), desc.isNull() ? QString(QLatin1String("")) : desc},
                                               {QStringLiteral("StkSlvQty"), 1.0}});
    // The notice is held back until commit() has returned, so a commit that throws shows no
    // retail-mode notice.
    const QString notice = markLookup(masterCode);
    transaction.commit();
    if (!notice.isEmpty())
        ShowNotify(notice, 3, 1, false);
    return true;
}

bool Groupings::removeMember(qint64 memberId)
{
    // An id with no row reads as a null master and returns false before the question is asked.
    const QString master = m_db.scalar(QStringLiteral("SELECT StkSlvMaster FROM StockSlave WHERE StkSlvId = ?"), {memberId}).toString();
    if (master.isNull())
        return false;
    if (!ShowNotify(QStringLiteral("Delete selected Slave item?"), 3, 2, true))
        return false;
    // Only this group's row goes: the same item stays a member of every other group.
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM StockSlave WHERE StkSlvId = ?"), {memberId});
    const QString notice = markLookup(master);
    transaction.commit();
    if (!notice.isEmpty())
        ShowNotify(notice, 3, 1, false);
    return true;
}

QString Groupings::markLookup(const QString &masterCode)
{
    // With m_keepRetailMode set, nothing is read or changed and no notice is returned.
    if (m_keepRetailMode)
        return QString();
    const SqlDialect::Condition master = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), masterCode);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkMode, StkDesc FROM Stock WHERE ") + master.sql, master.values);
    if (!q.next())
        return QString();
    const QString mode = q.value(0).toString();
    const QString desc = q.value(1).toString();
    // finish() releases the read result before the update runs on the same table.
    q.finish();
    // A master already in "Lookup" mode (compared exactly, case included) gets no update and no
    // notice.
    if (mode == QLatin1String("Lookup"))
        return QString();
    m_db.update(QStringLiteral("Stock"), {{QStringLiteral("StkMode"), QStringLiteral("Lookup")}}, master.sql, master.values);
    return QStringLiteral("Master Inventory Item:\r") + desc + QStringLiteral("\r") + QStringLiteral("Retail Mode changed to \"Lookup\"");
}
