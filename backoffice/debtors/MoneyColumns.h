#pragma once
// Postings that move an amount kept in a row (an invoice's paid amount, a debtor's balance) read and
// write it while holding the row: the first statement takes the row's write lock, so a posting another
// station makes at the same time waits and is never lost. The sum is written rounded to cents.

#include "platform/Database.h"

// Adds delta to table.column of the row whose key column holds keyValue; returns the new amount.
// Meant to run inside the caller's transaction. Throws DbError.
double addToMoneyColumn(Database &db, const char *table, const char *column, const char *key, const QVariant &keyValue, double delta);
