#pragma once
// A year of till sales for the report benchmarks (about 2,000,000 invoice lines, written in bulk in one
// transaction), and the measure they share: a report prepared as its launcher prepares it beside its bare
// SQL read to the end, by turns, the best of five of each.

#include "BenchSales.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Database;
class TReportForm;

namespace bench {

inline const QDate FirstDay(2025, 1, 1);
constexpr int Days = 365;

// Writes the year; with tenders each invoice also gets its tender (cash, or card with a tip). Returns the lines written.
qint64 writeYear(Database &db, bool withTenders = false);
// Prints the report's time, its bare SQL's time and their ratio; returns the ratio, and the report's own
// best time in reportMs when given.
double compare(const char *what, const QString &engine, TReportForm &form, const Database &db, const std::function<void()> &bareSql,
               double *reportMs = nullptr);
// How many times each side of a comparison runs: 5 unless MARQUETA_BENCH_ROUNDS says otherwise (1 under
// callgrind, whose instruction counts need no repeats).
int rounds(int usual = 5);
// The reports compare() found over 1.5x their bare SQL, with engine and ratio.
QStringList &overRatio();

} // namespace bench
