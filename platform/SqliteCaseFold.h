#pragma once
// SQLite folds only A-Z for NOCASE and LIKE. On every connection we open, "casefold(x)" gives the text
// with every letter folded (as QChar::toCaseFolded does), and LIKE is replaced by one that compares
// folded letters, so "CRÈME" finds "Crème" the way PostgreSQL's lower() and ILIKE do.

#include <QSqlDatabase>

namespace SqliteCaseFold {
// Registers casefold() and the folding like() on an open SQLite connection. Throws DbError.
void install(QSqlDatabase &db);
}
