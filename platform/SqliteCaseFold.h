#pragma once
// SQLite folds only A-Z for NOCASE and LIKE. On every connection we open, "casefold(x)" gives the text
// with every letter folded (as QChar::toCaseFolded does), and LIKE is replaced by one that compares
// folded letters, so "CRÈME" finds "Crème" the way PostgreSQL's lower() and ILIKE do.

#include <QSqlDatabase>
#include <QStringList>

namespace SqliteCaseFold {
// Registers casefold() and the folding like() on an open SQLite connection. Throws DbError.
void install(QSqlDatabase &db);

// Every text that casefold() folds as it folds text, each given once up to the case of A-Z (which
// COLLATE NOCASE ignores): "kb1" gives "kb1" and "\u212Ab1" (the Kelvin sign folds to k). Empty
// when there would be more than limit of them.
QStringList spellings(const QString &text, int limit);
}
