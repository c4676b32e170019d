#pragma once
// The seven rotating database backups. The back office ("<SysPrefix>-Bak<n>.bak") and the report mailer
// ("MarquetaBackup<n>.bak") write them into the first backup folder and share one counter,
// System.BackupIdx, the number of the last backup made: n runs 1 to 7 and round again. A backup is
// written whole or not at all with its digest beside it (SqlDialect::backupDatabase), then copied with
// its digest into the second and third backup folders when they are set, and only then is its number stored, so a failed backup leaves the counter
// where it was and the next one writes the same number again.
//
//     BackupNotifier tell;
//     tell.started = [] { ShowTimedNotice(...); };
//     tell.failed = [](BackupFailure why, const QString &reason) { log or show reason };
//     BackupRotation backup(db, BackupNaming::Mailer, [&dm] { return dm.Now(); }, tell);
//     backup.run(); // true when a backup was made

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;

// Whose file names a backup takes.
enum class BackupNaming { BackOffice, Mailer };

// The settings a backup is made by: the System row's folders and prefix, and the number it writes.
struct BackupPlan {
    QString folder, folder2, folder3; // System.BackupFolder, BackupFolder2, BackupFolder3
    QString prefix;                   // System.SysPrefix
    int number = 1;                   // the file number this backup writes

    QString backOfficeFile() const { return prefix + QStringLiteral("-Bak") + QString::number(number) + QStringLiteral(".bak"); }
    QString mailerFile() const { return QStringLiteral("MarquetaBackup") + QString::number(number) + QStringLiteral(".bak"); }
    QString fileName(BackupNaming naming) const { return naming == BackupNaming::Mailer ? mailerFile() : backOfficeFile(); }
};

struct BackupOutcome {
    QString file;           // the backup written, its full path
    int number = 0;         // its number, now in System.BackupIdx
    QDateTime madeAt;       // when it was complete, by the routine's clock
    QStringList copyErrors; // a copy into folder 2 or 3 that failed, with its reason (the backup itself stands)
};

enum class BackupFailure {
    NoFolder, // System.BackupFolder is empty: nothing was tried ("The backup path has not been set")
    Failed,   // the settings could not be read or the backup could not be made; the counter is unchanged
};

// How a backup tells what happens; every member may be left empty.
struct BackupNotifier {
    std::function<void(const BackupPlan &)> started;           // the work begins (after the folder check)
    std::function<void(const BackupOutcome &)> finished;       // the backup was made and its number stored
    std::function<void(BackupFailure, const QString &)> failed; // no backup was made, and why
};

class BackupRotation
{
public:
    using Clock = std::function<QDateTime()>;
    BackupRotation(Database &db, BackupNaming naming, Clock now, BackupNotifier notifier);

    // The whole backup: reads the settings, checks the folder, writes the next file, copies it, stores
    // its number, and tells the notifier each step. True when a backup was made. Never throws.
    bool run();

    // The settings row's folders and prefix and the next number. Throws DbError.
    BackupPlan plan() const;
    // The number after the last one: a null or unusable index counts as 0, and 7 is followed by 1.
    static int nextNumber(const QVariant &lastIndex);

private:
    // Writes and copies plan's file and stores its number. The work runs off the calling thread on a
    // connection of its own while windows keep painting. Throws DbError when no backup was made.
    BackupOutcome make(const BackupPlan &plan);

    Database &m_db;
    BackupNaming m_naming;
    Clock m_now;
    BackupNotifier m_notifier;
};
