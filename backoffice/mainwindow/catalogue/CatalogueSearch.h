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

// "%" + text with %, _ and \ escaped + "%".
QString containsPattern(const QString &text);
// "column LIKE ? ESCAPE '\'" (ILIKE on PostgreSQL, whose LIKE minds case).
QString likeClause(const Database &db, const QString &column);
// "(a LIKE ?) OR (b LIKE ?) ..." with the pattern bound once per column.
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

// Item list page: more than 2 characters searches description, code and department; plus the filter.
SqlStatement itemList(const Database &db, const QString &text, ItemFilter filter);
// Price quick-edit page: any text searches description or code.
SqlStatement priceQuickEdit(const Database &db, const QString &text);
// Item quick-edit page: more than 2 characters; description, code or department.
SqlStatement itemQuickEdit(const Database &db, const QString &text);
// The shared master-item search: 3 or more characters; description or code.
SqlStatement masterItems(const Database &db, const QString &text);

} // namespace CatalogueSearch
