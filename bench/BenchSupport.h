#pragma once
// Small helpers the benchmark programs share: the folders of a run, a fresh database on each engine
// opened as the back office's start-up opens it, and a stopwatch.

#include "platform/ConnectionString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

class Database;
class TDM;

namespace bench {

// The engines to measure: SQLite always; PostgreSQL when MARQUETA_BENCH_PG_SOCKET names the socket folder
// of a server (scripts/bench.sh starts a private one), with MARQUETA_BENCH_PG_PORT (default 5439).
struct Engine {
    QString name;
    ConnectionParams params; // catalog left empty: each run picks its own
};

// The engines, SQLite databases made in the given folder.
QList<Engine> engines(const QTemporaryDir &sqliteFolder);

// What a run works in: a folder for the SQLite databases and a station folder holding "POS-Schema.txt".
// Making one prints the core count and answers every message box with `answer`, printing its text.
class Run
{
public:
    explicit Run(bool answer = false);
    QList<Engine> engines() const;
    QDir station() const { return QDir(m_station.path()); }

private:
    QTemporaryDir m_sqlite;
    QTemporaryDir m_station;
};

// Gives the engine a database of its own when it names none (prefix + a unique suffix) and opens it in the data module as
// the start-up does: create, schema, seed values, migration.
void startDataModule(TDM &dm, Engine &engine, const Run &run, const QString &prefix = QStringLiteral("bench_"));

// A database name unique to this run.
QString uniqueCatalog(const QString &prefix);
// Drops a PostgreSQL database made by a run (nothing to do for SQLite).
void dropDatabase(const ConnectionParams &params);

// Peak resident memory of this process in KiB (VmHWM).
long peakMemoryKiB();

// Inserts many rows through one statement prepared for rowsPerStatement rows of bound values.
class BulkInsert
{
public:
    BulkInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement);
    ~BulkInsert();
    void add(const QVariantList &row);
    // Writes the rows still pending. Throws DbError.
    void flush();

private:
    QString statement(int rows) const;
    Database &m_db;
    QString m_table;
    QStringList m_columns;
    int m_rows;
    std::unique_ptr<QSqlQuery> m_query;
    QVariantList m_pending;
};

// Runs a statement with its values and reads every column of every row, as a report must; returns the
// number of values read.
qint64 readAll(const Database &db, const QString &sql, const QVariantList &values = {});

// Milliseconds the work took.
double millis(const std::function<void()> &work);
// The middle of some timings (the upper one of an even count).
double median(std::vector<double> times);

inline void report(const char *what, const QString &engine, double milliseconds)
{
    std::printf("%-48s %-12s %10.2f ms\n", what, qPrintable(engine), milliseconds);
    std::fflush(stdout);
}

} // namespace bench
