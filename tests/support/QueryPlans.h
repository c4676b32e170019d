#pragma once
// What the engine reads for the statements a piece of work runs, whatever the values bound: SQLite's
// EXPLAIN QUERY PLAN (which does not look at them), PostgreSQL's generic plan (the one a statement kept
// prepared comes to).
//
//     StatementLog log(db);
//     UncashedWaiters(db);
//     EXPECT_EQ(wholeReads(db, log.statements()), QStringList());

#include "platform/Database.h"

#include <QMutex>
#include <QStringList>

namespace queryplans {

// The steps of the plan of sql on db, its ? marks given NULL; "cannot plan: " and the engine's error as
// the one step when it cannot plan it.
QStringList stepsOf(const Database &db, const QString &sql);

// The distinct statements db runs while the log lives (every connection's thread included).
class StatementLog
{
public:
    explicit StatementLog(Database &db);
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    QStringList statements() const;

private:
    Database &m_db;
    mutable QMutex m_mutex;
    QStringList m_statements;
};

// Runs ANALYZE on db, then gives the planner the statistics of table as if it held rows rows, perRow of
// them for each value of the first column of every index (an account's movements over the years): what a
// technician's ANALYZE of a shop's file tells the planner, without writing years of rows. On PostgreSQL
// the plain ANALYZE only: its statistics are the server's own.
void analyzeAsYearsOf(Database &db, const QString &table, qint64 rows, qint64 perRow);

// The tables that every trading day adds to: the tills' sales, tenders, clockings and audits, the day
// end's stored slips and log, the debtors' movements.
const QStringList &growingTables();

// Among the reads and changes of statements, each step that reads a growing table whole (every row, or
// every entry of an index that is not partial), as "step  <-  statement"; a statement the engine cannot
// plan is listed too. On PostgreSQL a sequential scan
// is made dearer than any index for the question (enable_seqscan off), so that one shows only where no
// index can serve the statement, whatever the few rows of a test make the planner think.
QStringList wholeReads(const Database &db, const QStringList &statements);

} // namespace queryplans
