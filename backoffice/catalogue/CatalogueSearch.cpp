/*
 * Builds the SQL text and bound values of the catalogue's item searches over Stock, leaving engine
 * differences such as case-insensitive LIKE, the search index, null ordering, row limits and
 * key-after conditions to the database's SqlDialect. itemsContaining puts an index-narrowing
 * condition in front of the plain LIKE test when the dialect offers one. ItemListPages decides
 * once, at construction, whether to use that narrowed search or the plain LIKE, then serves pages
 * through after(), each page starting after the key fields of the last row read. Every statement
 * is assembled by selectWhere, which joins the search condition and the filter with AND and
 * appends the order.
 */
#include "CatalogueSearch.h"

#include <QSqlQuery>
#include <QStringList>

namespace CatalogueSearch {

SqlStatement anyColumnContains(const Database &db, const QStringList &columns, const QString &text)
{
    const SqlDialect::Condition any = db.dialect().anyContains(columns, text);
    return {any.sql, any.values};
}

SqlStatement itemsContaining(const Database &db, const QStringList &columns, const QString &text)
{
    const SqlStatement like = anyColumnContains(db, columns, text);
    QString qualifier;
    QStringList names;
    // Every column must share one qualifier, meaning the text up to and including the dot, or
    // none. For example, "S.StkDesc" and "S.StkCode" give qualifier "S." with names StkDesc and
    // StkCode, while mixing "S.StkDesc" with "StkCode" returns the plain LIKE.
    for (const QString &column : columns) {
        const qsizetype dot = column.indexOf(QLatin1Char('.'));
        const QString own = dot < 0 ? QString() : column.left(dot + 1);
        if (names.isEmpty())
            qualifier = own;
        else if (own != qualifier)
            return like;
        names << column.mid(dot + 1);
    }
    // The ID column takes the same qualifier, e.g. "S.ID", so the narrowing refers to the same
    // table as the columns.
    const SqlDialect::Condition narrowing = db.dialect().itemSearchNarrowing(qualifier + QStringLiteral("ID"), names, text);
    // With no narrowing for this text, or no search index on this connection, the LIKE test alone
    // selects the rows.
    if (narrowing.sql.isEmpty() || !db.dialect().hasItemSearchIndex(db.handle()))
        return like;
    // The narrowing's values come first because its SQL comes first; the LIKE test still decides,
    // so the rows match anyColumnContains.
    return {QLatin1Char('(') + narrowing.sql + QStringLiteral(") AND ") + like.sql, narrowing.values + like.values};
}

QString filterCondition(ItemFilter filter)
{
    switch (filter) {
    case ItemFilter::All:
        return QString();
    case ItemFilter::Purchase:
        return QStringLiteral("StkPurch <> 0");
    case ItemFilter::Retail:
        return QStringLiteral("StkRetail <> 0");
    case ItemFilter::Recipe:
        return QStringLiteral("StkRecipe <> 0");
    case ItemFilter::Counted:
        return QStringLiteral("StkSCount <> 0");
    }
    // Reached only for a value outside the enum's listed cases.
    return QString();
}

QString itemListColumns()
{
    return QStringLiteral("ID, StkCode, StkBarCode, StkDesc, StkDept, StkCost, StkPrice1, StkPrice2, StkPrice3, StkBLevel, StkLevel, "
                          "StkS2Level, StkS3Level, StkS4Level, StkS5Level, StkRetail, StkPurch, StkRecipe, StkSCount, StkStatus");
}

namespace {

SqlStatement selectWhere(const QString &columns, const SqlStatement &condition, const QString &extra, const QString &order)
{
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Stock");
    QStringList where;
    // The condition's values are taken only with its SQL; the filter is literal SQL and binds
    // nothing.
    if (!condition.sql.isEmpty()) {
        where << condition.sql;
        s.values = condition.values;
    }
    if (!extra.isEmpty())
        where << extra;
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The order may be empty (holding) or end with a limit clause (after).
    s.sql += order;
    return s;
}

const QString byDescription = QStringLiteral(" ORDER BY StkDesc, StkCode");

} // namespace

ItemListPages::ItemListPages(const Database &db, const QString &text, ItemFilter filter, int walkingAbove) : m_db(db)
{
    // Two characters or fewer leave m_search empty, so every item is listed, subject only to the
    // filter.
    if (text.size() > 2) {
        const QStringList columns{QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")};
        SqlStatement search = itemsContaining(db, columns, text);
        const SqlStatement like = anyColumnContains(db, columns, text);
        const SqlDialect::Condition candidates = db.dialect().itemSearchCandidates(columns, text, walkingAbove);
        // The search differs from the LIKE only when itemsContaining added narrowing. Then one
        // count of index candidates decides: with walkingAbove at 1000, 1500 candidates fall back
        // to the plain LIKE walked in list order, while 800 keep the index.
        if (search.sql != like.sql && !candidates.sql.isEmpty()) {
            QSqlQuery count = db.exec(candidates.sql, candidates.values);
            if (count.next() && count.value(0).toInt() > walkingAbove)
                search = like;
        }
        // Set after the possible fallback, so it records the search actually used.
        m_fromSearchIndex = search.sql != like.sql;
        m_search = search;
    }
    m_filter = filterCondition(filter);
}

QStringList ItemListPages::keyFields() const
{
    return {QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("ID")};
}

SqlStatement ItemListPages::select(const QString &columns, const SqlStatement &also, const QString &order) const
{
    // The search's values precede the extra condition's, matching the order of their SQL.
    SqlStatement condition = m_search;
    if (!also.sql.isEmpty()) {
        condition.sql = condition.sql.isEmpty() ? also.sql : condition.sql + QStringLiteral(" AND ") + also.sql;
        condition.values += also.values;
    }
    return selectWhere(columns, condition, m_filter, order);
}

SqlStatement ItemListPages::after(const QVariantList &key, int count) const
{
    SqlStatement from;
    if (!key.isEmpty()) {
        // A non-empty key is turned into a condition selecting rows past it over all three key
        // fields; an empty key reads from the top.
        const SqlDialect::Condition rest = m_db.dialect().rowsAfter(keyFields(), key);
        from = {rest.sql, rest.values};
    }
    QStringList order;
    for (const QString &field : keyFields())
        order << m_db.dialect().nullsFirst(field);
    // A count of 0 adds no limit clause, so every remaining row is read.
    return select(itemListColumns(), from,
                  QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + (count > 0 ? m_db.dialect().limitClause(count) : QString()));
}

SqlStatement ItemListPages::holding(qint64 id) const
{
    // The search and filter are kept, so a row comes back only when this list, not merely Stock,
    // holds the item.
    return select(QStringLiteral("ID"), {QStringLiteral("ID = ?"), {id}}, QString());
}

SqlStatement itemList(const Database &db, const QString &text, ItemFilter filter)
{
    // An empty key with count 0 gives the whole list in page order in one statement.
    return ItemListPages(db, text, filter).after({}, 0);
}

SqlStatement priceQuickEdit(const Database &db, const QString &text)
{
    SqlStatement condition;
    // Unlike the item grids, any non-empty text, even one character, searches.
    if (!text.isEmpty())
        condition = itemsContaining(db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode")}, text);
    return selectWhere(QStringLiteral("ID, StkCode, StkDesc, StkRMode, StkCost, StkPrice1, StkPrice2, StkPrice3"), condition, QString(),
                       byDescription);
}

SqlStatement itemQuickEdit(const Database &db, const QString &text)
{
    SqlStatement condition;
    if (text.size() > 2)
        condition = itemsContaining(db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")}, text);
    return selectWhere(QStringLiteral("ID, StkCode, StkDesc, StkDept, StkRetail, StkPurch, StkWeigh, StkSCount, StkPoints, StkVAT, StkStatus, "
                                      "StkRetailPrompt, StkLabel, StkPrintKit, StkPrintBar, StkPrint3, StkPrint4, StkPrint5, StkPrint6, StkRecipe"),
                       condition, QString(), byDescription);
}

SqlStatement masterItems(const Database &db, const QString &text)
{
    SqlStatement condition;
    if (text.size() >= 3)
        condition = itemsContaining(db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode")}, text);
    return selectWhere(QStringLiteral("ID, StkCode, StkBarCode, StkDesc, StkDept, StkCost, StkMode"), condition, QString(), byDescription);
}

} // namespace CatalogueSearch
