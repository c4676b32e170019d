// Backup Data and its restore on a database of years of sales, through the back office's own paths (the
// rotation that Backup Data runs, the restore page's restore with its checks), on each engine: the time
// of each, the file's size and the restore's time against the backup's. The restore checks everything the
// backup's check gave (its digest, the engine's integrity check, the System table), so it should take no
// longer than twice the backup. After the PostgreSQL restore the dashboard's month graph is timed at once,
// against its time before the backup: the restored database must have its statistics and visibility map.
//
// Settings: MARQUETA_BENCH_YEARS (5) years of MARQUETA_BENCH_INVOICES (300) invoices a day, with their
// tenders; MARQUETA_BENCH_ROUNDS (2) backups and restores, the best of each reported; MARQUETA_BENCH_ENGINES
// (SQLite,PostgreSQL) the engines to measure. MARQUETA_BENCH_YEARS=1 gives a quick run.
#include "BenchSales.h"
#include "BenchSupport.h"
#include "backoffice/cashup/dashboard/DashboardFigures.h"
#include "backoffice/foundation/BackupRotation.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/system/RestorePage.h"
#include "platform/DialectBackup.h"
#include "tests/support/TillSimulator.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

namespace {

int setting(const char *name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

double databaseMegabytes(const Database &db, const ConnectionParams &params)
{
    if (params.isPostgres())
        return db.scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toDouble() / 1e6;
    return QFileInfo(SqliteBackup::databaseFile(params)).size() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bench::Run run;
    const int years = setting("MARQUETA_BENCH_YEARS", 5);
    const int perDay = setting("MARQUETA_BENCH_INVOICES", 300);
    const int rounds = setting("MARQUETA_BENCH_ROUNDS", 2);
    const QStringList only = qEnvironmentVariable("MARQUETA_BENCH_ENGINES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QDate lastDay(2026, 5, 31);
    const QDate firstDay = lastDay.addYears(-years).addDays(1);
    std::printf("%d years of %d invoices a day (%s to %s), best of %d\n", years, perDay, qPrintable(firstDay.toString(Qt::ISODate)),
                qPrintable(lastDay.toString(Qt::ISODate)), rounds);
    for (bench::Engine engine : run.engines()) {
        if (!only.isEmpty() && !only.contains(engine.name, Qt::CaseInsensitive))
            continue;
        TDM dm;
        bench::startDataModule(dm, engine, run, QStringLiteral("bench_backup_"));
        Database &db = dm.DBConnect;
        TillSimulator(db, 1).writeCatalogue();
        const double writeMs = bench::millis([&] {
            bench::SalesOptions options;
            options.tenders = true;
            options.clients = 500;
            bench::writeSales(db, firstDay, int(firstDay.daysTo(lastDay)) + 1, perDay, options);
        });
        bench::report("write the sales", engine.name, writeMs);
        db.execDirect(QStringLiteral("ANALYZE"));
        if (!engine.params.isPostgres())
            db.execDirect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::printf("database: %.0f MB, %lld invoices, %lld lines, %lld tenders (%s)\n", databaseMegabytes(db, engine.params),
                    db.scalar(QStringLiteral("SELECT count(*) FROM InvHead")).toLongLong(),
                    db.scalar(QStringLiteral("SELECT count(*) FROM InvDetails")).toLongLong(),
                    db.scalar(QStringLiteral("SELECT count(*) FROM InvTender")).toLongLong(), qPrintable(engine.name));
        std::fflush(stdout);

        // The month graph as the dashboard draws it, read the way the manager meets it.
        const auto monthGraph = [&] {
            return bench::millis([&] { DashboardFigures(db, lastDay, 200).DoYoYQuery(lastDay.year()); });
        };
        monthGraph();
        std::vector<double> graphBefore;
        for (int i = 0; i < 3; ++i)
            graphBefore.push_back(monthGraph());

        QTemporaryDir backups(QStringLiteral("/tmp/mq-bench-backup-XXXXXX"));
        db.exec(QStringLiteral("UPDATE System SET BackupFolder = ?, BackupFolder2 = NULL, BackupFolder3 = NULL, SysPrefix = ?, BackupIdx = 0"),
                {backups.path(), QStringLiteral("BENCH")});
        const QString file = QDir(backups.path()).filePath(QStringLiteral("BENCH-Bak1.bak"));
        std::vector<double> backupTimes, restoreTimes, graphAfter;
        bool failed = false;
        for (int round = 0; round < rounds && !failed; ++round) {
            // The same file number each round: the backup replaces the file of its number, as the rotation does.
            db.exec(QStringLiteral("UPDATE System SET BackupIdx = 0"));
            QString failure;
            BackupNotifier tell;
            tell.failed = [&](BackupFailure, const QString &reason) { failure = reason; };
            bool made = false;
            backupTimes.push_back(bench::millis([&] { made = BackupRotation(db, BackupNaming::BackOffice, nullptr, tell).run(); }));
            bench::report("backup (Backup Data)", engine.name, backupTimes.back());
            if (!made) {
                std::printf("backup FAILED: %s\n", qPrintable(failure));
                failed = true;
                break;
            }
            DatabaseRestore restore(dm);
            restore.closeMailer = [] { return false; };
            restore.applyMailerRule = [](bool) {};
            QString error;
            restoreTimes.push_back(bench::millis([&] { error = restore.restore(file); }));
            bench::report("restore (Restore Data)", engine.name, restoreTimes.back());
            if (!error.isEmpty()) {
                std::printf("restore FAILED: %s\n", qPrintable(error));
                failed = true;
                break;
            }
            graphAfter.push_back(monthGraph());
            bench::report("month graph, first after the restore", engine.name, graphAfter.back());
        }
        if (!failed) {
            const double backupMs = *std::min_element(backupTimes.begin(), backupTimes.end());
            const double restoreMs = *std::min_element(restoreTimes.begin(), restoreTimes.end());
            std::printf("backup file: %.0f MB (%s)\n", QFileInfo(file).size() / 1e6, qPrintable(engine.name));
            bench::report("backup, best", engine.name, backupMs);
            bench::report("restore, best", engine.name, restoreMs);
            std::printf("%-48s %-12s %10.2f x\n", "restore / backup", qPrintable(engine.name), restoreMs / backupMs);
            bench::report("month graph before the backup, median", engine.name, bench::median(graphBefore));
            bench::report("month graph first after a restore, worst", engine.name, *std::max_element(graphAfter.begin(), graphAfter.end()));
        }
        std::fflush(stdout);
        db.close();
        bench::dropDatabase(engine.params);
    }
    return 0;
}
