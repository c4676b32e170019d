#pragma once
// Small helpers the benchmark programs share: a fresh database on each engine and a stopwatch.

#include "platform/ConnectionString.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace bench {

// The engines to measure: SQLite always; PostgreSQL when MARQUETA_BENCH_PG_SOCKET names the socket folder
// of a server (scripts/bench.sh starts a private one), with MARQUETA_BENCH_PG_PORT (default 5439).
struct Engine {
    QString name;
    ConnectionParams params; // catalog left empty: each run picks its own
};
QList<Engine> engines(const QTemporaryDir &sqliteFolder);

// A database name unique to this run.
QString uniqueCatalog(const QString &prefix);
// Drops a PostgreSQL database made by a run (nothing to do for SQLite).
void dropDatabase(const ConnectionParams &params);

// Peak resident memory of this process in KiB (VmHWM).
long peakMemoryKiB();

inline void report(const char *what, const QString &engine, double milliseconds)
{
    std::printf("%-48s %-12s %10.2f ms\n", what, qPrintable(engine), milliseconds);
    std::fflush(stdout);
}

} // namespace bench
