#pragma once
// The item searches of the catalogue pages. Every search binds its text and escapes the LIKE wildcards,
// so "50%" finds "50%" and a quote is just a quote; names and codes match without regard to case.

#include "platform/Database.h"

#include <QString>
#include <QVariantList>

struct SqlStatement {
    QString sql;
    QVariantList values;
};

namespace CatalogueSearch {

// "(a LIKE ?) OR (b LIKE ?) ..." (ILIKE on PostgreSQL, whose LIKE minds case) with the text bound once
// per column, its %, _ and \ made plain (SqlDialect::anyContains).
SqlStatement anyColumnContains(const Database &db, const QStringList &columns, const QString &text);
// The same rows of Stock as anyColumnContains, for columns among StkDesc, StkCode and StkDept (all
// "S."-qualified or none): the engine's item search index narrows them first where it can (on SQLite 3
// characters or more), and the LIKE test decides.
SqlStatement itemsContaining(const Database &db, const QStringList &columns, const QString &text);

// The item list's filters and their conditions.
enum class ItemFilter { All, Purchase, Retail, Recipe, Counted };
QString filterCondition(ItemFilter filter);

// The columns the item list shows (the page never needs the work columns).
QString itemListColumns();

// A list read a page at a time as it is scrolled into view, in an order whose last key field is unique.
class RowPages
{
public:
    virtual ~RowPages() = default;
    // The fields of a row that place it in the order.
    virtual QStringList keyFields() const = 0;
    // At most count rows (0: all of them) after the row whose key fields hold key, in the list's order;
    // an empty key reads from the top.
    virtual SqlStatement after(const QVariantList &key, int count) const = 0;
    // A row when the list holds the row of this ID, none when it does not.
    virtual SqlStatement holding(qint64 id) const = 0;
};

// Item list page: more than 2 characters searches description, code and department; plus the filter.
// In description order (then code, then ID), a page at a time.
class ItemListPages : public RowPages
{
public:
    // A search the index finds more candidates for than this is read by walking the list in its order and
    // testing each item: the first page then lies among the first few thousand. Fewer candidates are read
    // from the index and sorted, which costs in proportion to their number.
    static constexpr int WalkingAbove = 1000;

    // Decides how the search is read, with one count on the search index where the engine has one
    // (SQLite). Throws DbError.
    ItemListPages(const Database &db, const QString &text, ItemFilter filter, int walkingAbove = WalkingAbove);

    QStringList keyFields() const override;
    SqlStatement after(const QVariantList &key, int count) const override;
    SqlStatement holding(qint64 id) const override;
    // True when the search index narrows the pages (SQLite, few candidates); otherwise the LIKE test alone
    // takes the rows, and an engine with an index in the list's order can walk it.
    bool fromSearchIndex() const { return m_fromSearchIndex; }

private:
    // The list's rows that also meet a further condition, in the given order.
    SqlStatement select(const QString &columns, const SqlStatement &also, const QString &order) const;

    const Database &m_db;
    SqlStatement m_search; // empty for every item
    QString m_filter;
    bool m_fromSearchIndex = false;
};

// The whole item list of ItemListPages at once.
SqlStatement itemList(const Database &db, const QString &text, ItemFilter filter);
// Price quick-edit page: any text searches description or code.
SqlStatement priceQuickEdit(const Database &db, const QString &text);
// Item quick-edit page: more than 2 characters; description, code or department.
SqlStatement itemQuickEdit(const Database &db, const QString &text);
// The shared master-item search: 3 or more characters; description or code.
SqlStatement masterItems(const Database &db, const QString &text);

} // namespace CatalogueSearch
