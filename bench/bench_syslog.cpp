// The event log viewer's query runs on every key of its search box: over 1,000,000 log rows (two years)
// it must answer a one-day range with a search under 50 ms and a 31-day range under 200 ms, growing
// with the range, not with the table. Then a backup of a database of about 200 MB, during which a till
// inserts on a connection of its own: each insert must finish within 200 ms.
#include "BenchSupport.h"
#include "backoffice/foundation/BackupRotation.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/SysLogQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const int LogRows = 1000000;
const int Days = 730;
const QDate FirstDay(2024, 7, 1);

// Row i goes to day i * 730 / 1,000,000, using integer division, so each day holds about 1,370
// rows. For example, row 1,369 is on day 0 (999,370 / 1,000,000) and row 1,370 is on day 1. The
// generator's fixed seed makes every run write the same rows.
void fillLog(Database &db)
{
    static const char *const functions[] = {"Login", "Sales", "Stock", "Cashup", "Day End", "Trading Date", "Users", "Backup"};
    static const char *const words[] = {"invoice", "voided", "discount", "override", "order", "table", "drawer", "refund", "payment", "transfer"};
    QRandomGenerator random(2026);
    const QStringList columns{QStringLiteral("LogType"), QStringLiteral("LogMsg"),  QStringLiteral("LogTerm"), QStringLiteral("LogUser"),
                              QStringLiteral("LogAuth"), QStringLiteral("LogFunc"), QStringLiteral("LogDate"), QStringLiteral("LogTime")};
    QVector<QVariantList> rows;
    rows.reserve(10000);
    Transaction transaction(db);
    for (int i = 0; i < LogRows; ++i) {
        // The product is widened to 64 bits so a larger LogRows cannot overflow it.
        const QDate day = FirstDay.addDays(qint64(i) * Days / LogRows);
        const QString msg = QStringLiteral("%1 %2 %3 by waiter %4").arg(QLatin1String(words[random.bounded(10)]), QString::number(random.bounded(100000)),
                                                                        QLatin1String(words[random.bounded(10)]), QString::number(random.bounded(40)));
        // The columns get LogType 1 to 5, terminals TILL1 to TILL6, users User0 to User29, the day
        // at midnight as LogDate, and a zero-padded LogTime from 08:00 to 21:59, since bounded(14)
        // gives 0 to 13.
        rows.append({1 + random.bounded(5), msg, QStringLiteral("TILL%1").arg(1 + random.bounded(6)), QStringLiteral("User%1").arg(random.bounded(30)),
                     QStringLiteral("Super"), QLatin1String(functions[random.bounded(8)]), QDateTime(day, QTime(0, 0)),
                     QStringLiteral("%1:%2").arg(8 + random.bounded(14), 2, 10, QLatin1Char('0')).arg(random.bounded(60), 2, 10, QLatin1Char('0'))});
        // Rows are flushed in batches of 10,000, so at most one batch is held in memory; 1,000,000
        // rows make 100 batches.
        if (rows.size() == 10000) {
            db.insertRows(QStringLiteral("SysLog"), columns, rows);
            rows.clear();
        }
    }
    // This writes any rows left after the last full batch. It is empty here only because 10,000
    // divides LogRows.
    if (!rows.isEmpty())
        db.insertRows(QStringLiteral("SysLog"), columns, rows);
    transaction.commit();
    // The statistics are gathered after the commit so the planner sees the full table before the
    // timed queries. PostgreSQL analyzes only SysLog; the other engine analyzes the whole
    // database.
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL)
        db.execDirect(QStringLiteral("ANALYZE SysLog"));
    else
        db.execDirect(QStringLiteral("ANALYZE"));
}

// The viewer's query, read to its last row (the grid reads fewer); rows found in *rows.
double queryOnce(const Database &db, const SysLogFilter &filter, int *rows)
{
    // The timer covers building the statement, executing it and stepping through every row.
    QElapsedTimer timer;
    timer.start();
    const SysLogQuery query = SysLogQuery::build(db.dialect(), filter, QStringLiteral("LogFunc, LogMsg, LogTerm, LogUser, LogAuth, LogDate, LogTime"));
    QSqlQuery q = db.exec(query.sql, query.values);
    int n = 0;
    while (q.next()) {
        // Column 1 is LogMsg in the select list above. Fetching it makes the driver deliver a
        // value for each row rather than only step through them.
        q.value(1);
        ++n;
    }
    *rows = n;
    // Nanoseconds divided by 1e6 give milliseconds with fractions.
    return timer.nsecsElapsed() / 1e6;
}

// Pads the database to about 200 MB with rows of 1,000 characters that do not compress.
void padDatabase(Database &db)
{
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL) {
        db.execDirect(QStringLiteral("CREATE TABLE BenchPad (PadID INTEGER, PadText TEXT)"));
        // EXTERNAL storage keeps PadText out of line and uncompressed. md5 gives 32 characters,
        // and repeating it 31 times makes 992 per row, about 150 MB over 150,000 rows.
        db.execDirect(QStringLiteral("ALTER TABLE BenchPad ALTER COLUMN PadText SET STORAGE EXTERNAL"));
        db.execDirect(QStringLiteral("INSERT INTO BenchPad SELECT g, repeat(md5(g::text), 31) FROM generate_series(1, 150000) g"));
    } else {
        db.execDirect(QStringLiteral("CREATE TABLE BenchPad (PadID INTEGER, PadText TEXT)"));
        // The recursive CTE counts from 1 to 150,000. hex(randomblob(500)) turns 500 random bytes
        // into 1,000 characters that do not compress.
        db.execDirect(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 150000) "
                                     "INSERT INTO BenchPad SELECT x, hex(randomblob(500)) FROM c"));
    }
}

double databaseMegabytes(Database &db, const ConnectionParams &params)
{
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL)
        return db.scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toDouble() / 1e6;
    // The other engine's database is the file catalog + ".db" in dataSource. Its "-wal" file is
    // added because recent writes may still sit there. A missing file counts as 0.
    const QString file = QDir(params.dataSource).filePath(params.catalog + QStringLiteral(".db"));
    return (QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Run run;
    std::printf("log rows: %d over %d days\n", LogRows, Days);
    // busy is day 500. The longest range ends on day 591, inside the 730 days filled, so every
    // range is full of rows.
    const QDate busy = FirstDay.addDays(500);
    struct Case {
        const char *label;
        int days;
        QString search;
    };
    const Case cases[] = {
        {"1 day, search \"order\"", 1, QStringLiteral("order")},
        {"1 day, search \"O'Neil\" (no match)", 1, QStringLiteral("O'Neil")},
        {"1 day, no search", 1, QString()},
        {"7 days, search \"order\"", 7, QStringLiteral("order")},
        {"31 days, search \"order\"", 31, QStringLiteral("order")},
        {"31 days, search \"waiter 3\"", 31, QStringLiteral("waiter 3")},
        {"31 days, no search", 31, QString()},
        {"92 days, search \"order\"", 92, QStringLiteral("order")},
    };
    // The inner block ends the data module before dropDatabase runs on the same engine's database.
    for (bench::Engine engine : run.engines()) {
        {
            TDM dm;
            bench::startDataModule(dm, engine, run);
            Database &db = dm.DBConnect;
            bench::report("fill 1,000,000 log rows", engine.name, bench::millis([&] { fillLog(db); }));
            for (const Case &c : cases) {
                // The range runs from busy to busy + days - 1, inclusive, so a one-day case has
                // the same first and last day.
                const SysLogFilter filter{busy, busy.addDays(c.days - 1), c.search};
                int rows = 0;
                // The first run is untimed. The 15 timed runs are sorted, so index 7 is the median
                // and the last is the worst.
                queryOnce(db, filter, &rows); // the previous key press warmed the cache
                std::vector<double> times;
                for (int i = 0; i < 15; ++i)
                    times.push_back(queryOnce(db, filter, &rows));
                std::sort(times.begin(), times.end());
                char label[128];
                std::snprintf(label, sizeof label, "%s: %d rows, median", c.label, rows);
                bench::report(label, engine.name, times[times.size() / 2]);
                std::snprintf(label, sizeof label, "%s: worst of 15", c.label);
                bench::report(label, engine.name, times.back());
            }

            // The backup with a till writing beside it.
            bench::report("pad the database", engine.name, bench::millis([&] { padDatabase(db); }));
            std::printf("database size: %.0f MB (%s)\n", databaseMegabytes(db, engine.params), qPrintable(engine.name));
            // The temporary folder, and the backup in it, are removed when the block ends.
            QTemporaryDir backups(QStringLiteral("/tmp/mq-bench-backup-XXXXXX"));
            // This points the backup at the temporary folder with prefix BENCH and index 0. The
            // size is read from BENCH-Bak1.bak in that folder.
            db.exec(QStringLiteral("UPDATE System SET BackupFolder = ?, SysPrefix = ?, BackupIdx = 0"), {backups.path(), QStringLiteral("BENCH")});
            std::atomic<bool> done{false};
            // Only the till thread writes inserts. The main thread reads it only after join, so no
            // lock is needed.
            std::vector<double> inserts;
            const ConnectionParams params = db.params();
            std::thread till([&] {
                Database tillDb;
                // The till opens a connection of its own, so its inserts run beside the backup
                // instead of waiting behind it on db's connection.
                tillDb.open(params, QStringLiteral("TILL1"));
                int n = 0;
                // done is checked before each insert, so a backup that ends first leaves inserts
                // empty; the reports below give 0 then.
                while (!done.load()) {
                    const double ms = bench::millis([&] {
                        tillDb.exec(QStringLiteral("INSERT INTO SysLog (LogType, LogMsg, LogTerm, LogUser, LogAuth, LogFunc, LogDate, LogTime) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                    {1, QStringLiteral("till sale %1").arg(++n), QStringLiteral("TILL1"), QStringLiteral("Ben"), QStringLiteral("Ben"),
                                     QStringLiteral("Sales"), QDateTime(busy, QTime(0, 0)), QStringLiteral("12:00")});
                    });
                    inserts.push_back(ms);
                    // The till pauses 10 ms between inserts, roughly one sale at a time rather
                    // than a flood.
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            bool made = false;
            QString failure;
            BackupNotifier tell;
            // The failure reason is captured by reference and printed only when run() returns
            // false.
            tell.failed = [&](BackupFailure, const QString &reason) { failure = reason; };
            const double backupMs = bench::millis([&] { made = BackupRotation(db, BackupNaming::BackOffice, nullptr, tell).run(); });
            // done is set after the backup so the till stops, and the join must come before
            // inserts is sorted or read.
            done = true;
            till.join();
            if (!made)
                std::printf("backup FAILED: %s\n", qPrintable(failure));
            bench::report("backup of the padded database", engine.name, backupMs);
            std::printf("backup file: %.0f MB (%s)\n", QFileInfo(QDir(backups.path()).filePath(QStringLiteral("BENCH-Bak1.bak"))).size() / 1e6,
                        qPrintable(engine.name));
            std::sort(inserts.begin(), inserts.end());
            char label[128];
            std::snprintf(label, sizeof label, "till insert during the backup (%zu), median", inserts.size());
            bench::report(label, engine.name, inserts.empty() ? 0 : inserts[inserts.size() / 2]);
            bench::report("till insert during the backup, worst", engine.name, inserts.empty() ? 0 : inserts.back());
        }
        bench::dropDatabase(engine.params);
    }
    return 0;
}
