#pragma once
// The item searches' index on SQLite: an FTS5 table of trigrams over Stock's description, code and
// department, its text kept in Stock itself (external content) and its trigrams kept in step by triggers
// on Stock, so every program that writes the table, the tills included, keeps it right. It only narrows
// a search to the items that may match; the LIKE test of every search still decides which do.
//
// FTS5 folds case by its own, older table of letters (Georgian, Cherokee and Adlam capitals stay apart
// there, while casefold() joins them), so a typed text is looked up in every spelling that casefold()
// folds alike: the index then finds at least every item the LIKE test takes.

#include <QString>
#include <QStringList>

namespace SqliteItemSearch {

// The index table, and the triggers that keep it in step with Stock.
inline const char *Table = "StockSearch";
QStringList objectNames();

// The statements that make the table and its triggers, each on one line (a trigger's body holds ";").
QStringList createSql();
// Fills the index from the rows Stock holds already (once, when the index is made for an older database).
QString rebuildSql();

// The full-text query that finds at least every item whose column (of StkDesc, StkCode, StkDept, as
// named in columns) holds text as the LIKE test finds it; empty when the index cannot narrow the search:
// fewer than 3 characters (a trigram needs 3), or text that is not clean UTF-16.
QString matchQuery(const QStringList &columns, const QString &text);

} // namespace SqliteItemSearch
