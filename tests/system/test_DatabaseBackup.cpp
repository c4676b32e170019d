// The engines' backup and restore, on the real engine of the run: a backup is a whole, checked file that
// opens again; a restore brings back exactly the rows of the backup; anything that is not a sound backup
// of this engine is refused, and a restore that fails leaves the database as it was.
#include "platform/BackgroundWork.h"
#include "platform/BackupDigest.h"
#include "platform/BackupFiles.h"
#include "platform/Database.h"
#include "platform/DialectBackup.h"
#include "platform/SqliteLockFile.h"
#include "tests/support/OtherStationProcess.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// The words a station is told while a restore on station keeps it out, before the server's own.
QString restoringWords(const QString &station)
{
    return QStringLiteral("The database is being restored from a backup on %1; nothing was opened. Try again when the restore is done.\r\r").arg(station);
}

QString thisStation()
{
    return BackupFiles::workMark().section(QLatin1Char('.'), 0, -2);
}

// A unique part that does not begin with the instance of process: of another process with its number.
QString notTheInstanceOf(qint64 process)
{
    QString unique = BackupFiles::uniquePart(12, process);
    unique[0] = unique[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    return unique;
}

// A program that runs under the number of a process that has ended, as after a restart, or a service
// started at boot, has it: the kernel's last given number is set just below it (root only), a few tries
// in case another program took it first. Null when it could not be had.
std::unique_ptr<QProcess> programWithNumber(qint64 pid)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QFile last(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
        if (!last.open(QIODevice::WriteOnly) || last.write(QByteArray::number(pid - 1)) <= 0)
            return nullptr;
        last.close();
        auto program = std::make_unique<QProcess>();
        program->start(QStringLiteral("sleep"), {QStringLiteral("120")});
        if (!program->waitForStarted())
            return nullptr;
        if (program->processId() == pid)
            return program;
        program->kill();
        program->waitForFinished();
    }
    return nullptr;
}

// A program of this station at work for as long as a test needs one (its number is taken), ended when it goes.
struct RunningProgram {
    QProcess process;
    RunningProgram() { process.start(QStringLiteral("sleep"), {QStringLiteral("120")}); }
    ~RunningProgram()
    {
        process.kill();
        process.waitForFinished();
    }
    qint64 id() const { return process.processId(); }
};

struct BackupTest : ::testing::Test {
    TestDatabase testDb;
    QTemporaryDir folder;

    Database &db() { return testDb.db(); }
    const SqlDialect &dialect() { return db().dialect(); }
    QString file(const QString &name) const { return QDir(folder.path()).filePath(name); }
    int rows(const QString &table = QStringLiteral("SysLog")) { return db().scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    void SetUp() override
    {
        testDb.open();
        db().execDirect(QStringLiteral("CREATE TABLE System (SysPrefix VARCHAR(10), BackupIdx INTEGER)"));
        db().execDirect(QStringLiteral("CREATE TABLE SysLog (LogID INTEGER, LogMsg VARCHAR(255))"));
        db().exec(QStringLiteral("INSERT INTO System (SysPrefix, BackupIdx) VALUES (?, ?)"), {QStringLiteral("SHOP"), 3});
        addRows(1, 50);
    }
    void addRows(int from, int to)
    {
        Transaction t(db());
        for (int i = from; i <= to; ++i)
            db().exec(QStringLiteral("INSERT INTO SysLog (LogID, LogMsg) VALUES (?, ?)"), {i, QStringLiteral("row %1 'quoted'").arg(i)});
        t.commit();
    }
    // The restore as the program runs it: its own connection closed first, opened again after.
    void restore(const QString &backup, bool withoutDigest = false)
    {
        db().close();
        auto reopen = qScopeGuard([&] { testDb.open(); });
        runInBackground([&] { dialect().restoreDatabase(testDb.params(), backup, withoutDigest); });
    }
    QString restoreError(const QString &backup)
    {
        try {
            restore(backup);
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The number of a process that has ended, as a killed backup's is.
    static qint64 endedProcess()
    {
        QProcess p;
        p.start(QStringLiteral("/bin/true"), {});
        EXPECT_TRUE(p.waitForStarted());
        const qint64 pid = p.processId();
        p.waitForFinished();
        return pid;
    }
    // A backup of another, small database of this engine that has no System table.
    QString backupWithoutSystem()
    {
        TestDatabase other;
        other.open().execDirect(QStringLiteral("CREATE TABLE Stock (StkCode VARCHAR(20))"));
        const QString target = file(QStringLiteral("nosystem.bak"));
        dialect().backupDatabase(other.params(), target);
        return target;
    }
    // A backup with enough rows that its load takes a while, and rows written after it.
    QString backupThatTakesAWhileToLoad()
    {
        db().exec(QStringLiteral("INSERT INTO SysLog (LogID, LogMsg) SELECT g, 'bulk ' || g FROM generate_series(51, 200000) g"));
        const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
        dialect().backupDatabase(testDb.params(), target);
        addRows(200001, 200010);
        return target;
    }
    // Starts the restore from backup in a process of its own (RestoreInItsOwnProcess) and kills it
    // (SIGKILL) as soon as `reached` says of its process number, or when it ends first.
    void killRestoreWhen(const QString &backup, const std::function<bool(qint64 process)> &reached, qint64 *killed)
    {
        QProcess restore;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARQUETA_KILL_CONNECTION"), testDb.connectionString());
        env.insert(QStringLiteral("MARQUETA_KILL_BACKUP"), backup);
        restore.setProcessEnvironment(env);
        restore.setProcessChannelMode(QProcess::MergedChannels);
        restore.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RestoreInItsOwnProcess.*")});
        ASSERT_TRUE(restore.waitForStarted());
        *killed = restore.processId();
        QElapsedTimer waited;
        waited.start();
        while (!reached(*killed) && restore.state() == QProcess::Running && waited.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::kill(pid_t(*killed), SIGKILL);
        ASSERT_TRUE(restore.waitForFinished(10000));
        ASSERT_EQ(restore.exitStatus(), QProcess::CrashExit) << restore.readAll().toStdString();
    }
};

TEST_F(BackupTest, aBackupIsACompleteCheckedFileAndRestoresExactlyItsRows)
{
    const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
    runInBackground([&] { dialect().backupDatabase(testDb.params(), target); });
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(dialect().checkBackup(target), QString());
    // Nothing but the backup and its digest is left in the folder: the temporary copy was renamed into place.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{QStringLiteral("SHOP-Bak1.bak"), QStringLiteral("SHOP-Bak1.bak.sha256")}));

    // Rows written after the backup; on SQLite they are still in the WAL beside the file.
    addRows(51, 80);
    db().exec(QStringLiteral("UPDATE System SET BackupIdx = 4"));
    if (!TestDatabase::onPostgres()) {
        const QString wal = QDir(testDb.params().dataSource).filePath(testDb.params().catalog + QStringLiteral(".db-wal"));
        EXPECT_GT(QFileInfo(wal).size(), 0);
    }
    restore(target);
    EXPECT_EQ(rows(), 50);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT max(LogID) FROM SysLog")).toInt(), 50);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT LogMsg FROM SysLog WHERE LogID = 7")).toString(), QStringLiteral("row 7 'quoted'"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BackupIdx FROM System")).toInt(), 3);
    // The restored database takes writes as before.
    addRows(51, 52);
    EXPECT_EQ(rows(), 52);
}

TEST_F(BackupTest, aNewBackupReplacesTheOldFileOfItsNumberOnlyWhenItIsWhole)
{
    const QString target = file(QStringLiteral("SHOP-Bak2.bak"));
    dialect().backupDatabase(testDb.params(), target);
    const QByteArray first = [&] { QFile f(target); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    // A source that cannot be read: the old file stays as it was, and nothing else is left behind.
    ConnectionParams missing = testDb.params();
    missing.dataSource = TestDatabase::onPostgres() ? missing.dataSource : file(QStringLiteral("no/such/folder"));
    missing.catalog = QStringLiteral("t_missing_database");
    EXPECT_THROW(dialect().backupDatabase(missing, target), DbError);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{QStringLiteral("SHOP-Bak2.bak"), QStringLiteral("SHOP-Bak2.bak.sha256")}));

    // A folder that does not exist is a failure, not a file elsewhere.
    EXPECT_THROW(dialect().backupDatabase(testDb.params(), file(QStringLiteral("gone/SHOP-Bak3.bak"))), DbError);

    // Backing up again over the same number gives a file that still checks and restores.
    addRows(51, 60);
    dialect().backupDatabase(testDb.params(), target);
    restore(target);
    EXPECT_EQ(rows(), 60);
}

TEST_F(BackupTest, filesThatAreNotASoundBackupOfThisEngineAreRefusedAndChangeNothing)
{
    const QString good = file(QStringLiteral("good.bak"));
    dialect().backupDatabase(testDb.params(), good);
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();

    // Each file gets a digest of what it holds, as if it had been damaged before its digest was made:
    // what refuses it is the engine's own check.
    const auto write = [&](const QString &name, const QByteArray &data) {
        {
            QFile f(file(name));
            f.open(QIODevice::WriteOnly);
            f.write(data);
        }
        QString error;
        EXPECT_TRUE(BackupDigest::write(file(name), file(name), &error)) << error.toStdString();
        return file(name);
    };
    // Damaged in the middle, cut short, another engine's backup, not a backup at all, missing.
    QByteArray damaged = bytes;
    for (qsizetype i = damaged.size() / 3; i < damaged.size() * 2 / 3; ++i)
        damaged[i] = char(0x5A);
    const QString otherEngine = TestDatabase::onPostgres() ? write(QStringLiteral("other.bak"), QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'))
                                                           : write(QStringLiteral("other.bak"), QByteArray("PGDMP\x01\x0e\x00", 8) + QByteArray(100, 'x'));
    const struct {
        QString path;
        QString refusal;
    } cases[] = {
        {write(QStringLiteral("damaged.bak"), damaged), QStringLiteral("The backup file is damaged")},
        {write(QStringLiteral("short.bak"), bytes.left(bytes.size() / 2)), QString()},
        {otherEngine, TestDatabase::onPostgres() ? QStringLiteral("The file is a backup of an embedded database, not of a PostgreSQL database")
                                                 : QStringLiteral("The file is a backup of a PostgreSQL database, not of an embedded database")},
        {write(QStringLiteral("notes.bak"), QByteArray("Dear diary\n")), QStringLiteral("The file is not a database backup")},
        {file(QStringLiteral("missing.bak")), QStringLiteral("The backup file was not found")},
        {backupWithoutSystem(), QStringLiteral("The backup does not hold a Marqueta database (it has no System table)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString error = restoreError(c.path);
        EXPECT_FALSE(error.isEmpty());
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
            EXPECT_TRUE(dialect().checkBackup(c.path).startsWith(c.refusal));
        }
        // The database is the one it was, and still takes writes.
        EXPECT_EQ(rows(), 50);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT SysPrefix FROM System")).toString(), QStringLiteral("SHOP"));
        // The copy the restore made of the file before its checks refused it is gone.
        if (!TestDatabase::onPostgres()) {
            EXPECT_EQ(QDir(testDb.params().dataSource).entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden), QStringList());
        }
    }
    addRows(51, 51);
    EXPECT_EQ(rows(), 51);
    if (TestDatabase::onPostgres()) {
        // No half-restored database is left on the server.
        Database admin;
        admin.open(ConnectionString::withCatalog(testDb.params(), QStringLiteral("postgres")));
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE ?"), {testDb.params().catalog + QStringLiteral("%_restore_%")}).toInt(), 0);
    }
}

TEST_F(BackupTest, aWalLeftBesideTheDatabaseIsNotReplayedIntoTheRestoredOne)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "an embedded-database matter";
    const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
    dialect().backupDatabase(testDb.params(), target);
    // A write whose WAL frames a crash could leave behind.
    const QString database = QDir(testDb.params().dataSource).filePath(testDb.params().catalog + QStringLiteral(".db"));
    db().exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    addRows(51, 90);
    const QString savedWal = file(QStringLiteral("saved-wal"));
    ASSERT_TRUE(QFile::copy(database + QStringLiteral("-wal"), savedWal));
    db().close();
    ASSERT_TRUE(QFile::copy(savedWal, database + QStringLiteral("-wal")));
    testDb.open();
    restore(target);
    EXPECT_EQ(rows(), 50);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(BackupTest, anotherConnectionToThePostgresDatabaseStopsTheSwapAndChangesNothing)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a server matter";
    const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
    dialect().backupDatabase(testDb.params(), target);
    addRows(51, 55);
    {
        Database other;
        other.open(testDb.params(), QStringLiteral("TILL1"));
        const QString error = restoreError(target);
        EXPECT_EQ(error, QStringLiteral("These stations are still connected to the database:\rTILL1\rClose the programs on them and try again."));
        EXPECT_EQ(rows(), 55);
    }
    // The refused restore lets stations in again.
    Database late;
    late.open(testDb.params(), QStringLiteral("TILL2"));
    EXPECT_EQ(late.scalar(QStringLiteral("SELECT count(*) FROM SysLog")).toInt(), 55);
}

// The engines' own checks see a file's structure, not its content: a backup is restored only when its
// whole content is what the digest written when it was made says, and anything else changes nothing.
TEST_F(BackupTest, aBackupWhoseContentIsNotWhatItsDigestSaysIsRefusedAndTheDatabaseKept)
{
    const QString made = file(QStringLiteral("SHOP-Bak1.bak"));
    dialect().backupDatabase(testDb.params(), made);
    const QByteArray bytes = read(made);
    const QByteArray digest = read(BackupDigest::fileOf(made));
    ASSERT_TRUE(digest.startsWith(BackupDigest::digestOf(made) + "  SHOP-Bak1.bak"));

    QByteArray changed = bytes;
    for (qsizetype i = changed.size() / 2; i < changed.size() / 2 + 20; ++i)
        changed[i] = char(changed[i] ^ 0x5A);
    const QString changedContent = QStringLiteral("The backup file is damaged or was changed since it was made: its content does not match its digest");
    const struct {
        const char *what;
        QByteArray content;
        QByteArray digestLine; // empty: no digest file
        QString refusal;
    } cases[] = {
        {"20 bytes changed in the middle", changed, digest, changedContent},
        {"cut short", bytes.left(bytes.size() * 2 / 3), digest, changedContent},
        {"another database's backup under its name", read(backupWithoutSystem()), digest, changedContent},
        {"foreign bytes after the end", bytes + QByteArray("appended by someone else"), digest, changedContent},
        {"no digest", bytes, QByteArray(), QStringLiteral("The backup has no digest (SHOP-Bak7.bak.sha256 is missing beside it)")},
        {"a digest that is none", bytes, QByteArray("not a digest\n"), QStringLiteral("The backup's digest SHOP-Bak7.bak.sha256 cannot be read")},
    };
    const QString target = file(QStringLiteral("SHOP-Bak7.bak"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write(target, c.content);
        QFile::remove(BackupDigest::fileOf(target));
        if (!c.digestLine.isEmpty())
            write(BackupDigest::fileOf(target), c.digestLine);
        const QString error = restoreError(target);
        EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
        EXPECT_EQ(dialect().checkBackup(target), error);
        EXPECT_EQ(rows(), 50);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT LogMsg FROM SysLog WHERE LogID = 25")).toString(), QStringLiteral("row 25 'quoted'"));
    }
    // The file as it was made, with its digest, restores.
    addRows(51, 52);
    restore(made);
    EXPECT_EQ(rows(), 50);
}

// A backup without its digest (copied to a stick without it, or made before digests) is not a damaged
// one: once the manager has accepted that nothing vouches for it, the engine's own checks decide. A digest
// that is there and does not match is refused all the same.
TEST_F(BackupTest, aBackupWithoutItsDigestRestoresWhenAcceptedAndTheEngineFindsItSound)
{
    const QString made = file(QStringLiteral("SHOP-Bak1.bak"));
    dialect().backupDatabase(testDb.params(), made);
    const QByteArray bytes = read(made);
    const QByteArray digest = read(BackupDigest::fileOf(made));
    QByteArray damaged = bytes;
    for (qsizetype i = damaged.size() / 3; i < damaged.size() * 2 / 3; ++i)
        damaged[i] = char(0x5A);
    const QString noDigest = QStringLiteral("The backup has no digest (SHOP-Bak7.bak.sha256 is missing beside it)");
    const struct {
        const char *what;
        QByteArray content;
        QByteArray digestLine; // empty: no digest file
        bool accepted;         // the manager accepted the warning
        QString refusal;       // empty: restored
    } cases[] = {
        {"sound, not accepted", bytes, QByteArray(), false, noDigest},
        {"damaged in the middle", damaged, QByteArray(), true, QStringLiteral("The backup file is damaged")},
        {"cut short", bytes.left(bytes.size() / 2), QByteArray(), true, QStringLiteral("The backup file is damaged")},
        {"another database's backup", read(backupWithoutSystem()), QByteArray(), true, QLatin1String(BackupChecks::NoSystemTable)},
        {"a digest that does not match", damaged, digest, true,
         QStringLiteral("The backup file is damaged or was changed since it was made: its content does not match its digest SHOP-Bak7.bak.sha256")},
        {"a digest that is none", bytes, QByteArray("not a digest\n"), true, QStringLiteral("The backup's digest SHOP-Bak7.bak.sha256 cannot be read")},
        {"sound, accepted", bytes, QByteArray(), true, QString()},
    };
    const QString target = file(QStringLiteral("SHOP-Bak7.bak"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        addRows(51, 52);
        write(target, c.content);
        QFile::remove(BackupDigest::fileOf(target));
        if (!c.digestLine.isEmpty())
            write(BackupDigest::fileOf(target), c.digestLine);
        EXPECT_EQ(BackupDigest::isMissing(target), c.digestLine.isEmpty());
        const QString check = dialect().checkBackup(target, c.accepted);
        QString error;
        try {
            restore(target, c.accepted);
        } catch (const DbError &e) {
            error = e.message();
        }
        EXPECT_EQ(error, check);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(rows(), 50);
        } else {
            EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
            EXPECT_EQ(rows(), 52);
            db().exec(QStringLiteral("DELETE FROM SysLog WHERE LogID > 50"));
        }
    }
}

// Another program with the embedded database open stops a restore, which names it: one of ours, which
// holds the lock file beside the database, and one that knows nothing of the lock file. The database is
// the one it was and that program's later writes stay in it. When it has closed, the restore goes through.
TEST_F(BackupTest, aRestoreIsRefusedWhileAnotherProgramHasTheEmbeddedDatabaseOpen)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "the server tells its connections itself";
    const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
    dialect().backupDatabase(testDb.params(), target);
    addRows(51, 55);
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "a program without the lock file" : "a program of ours");
        OtherStationProcess other(testDb.connectionString(), QStringLiteral("TILL2"));
        ASSERT_TRUE(other.started());
        if (plain) {
            ASSERT_EQ(other.ask(QStringLiteral("plain")), QStringLiteral("open"));
            ASSERT_EQ(other.ask(QStringLiteral("close")), QStringLiteral("closed"));
        }
        const QString error = restoreError(target);
        EXPECT_EQ(error, QStringLiteral("These programs still have the database open:\rmarqueta_other_station (process %1)\rClose them and try again.")
                             .arg(other.processId()));
        if (!plain) {
            EXPECT_EQ(other.ask(QStringLiteral("exec INSERT INTO SysLog (LogID, LogMsg) VALUES (56, 'from the till')")), QStringLiteral("done"));
            EXPECT_EQ(rows(), 56);
        }
    }
    EXPECT_EQ(rows(), 56);

    // A second connection of this program stops it too.
    {
        Database second;
        second.open(testDb.params(), QStringLiteral("BACKOFFICE"));
        EXPECT_EQ(restoreError(target), QStringLiteral("These programs still have the database open:\rthis program\rClose them and try again."));
    }
    EXPECT_EQ(restoreError(target), QString());
    EXPECT_EQ(rows(), 50);

    // While a restore holds the database, no program opens it: it waits its turn, then says why not.
    db().close();
    {
        const SqliteLockFile::Claim restoring = SqliteLockFile::takeSole(SqliteBackup::databaseFile(testDb.params()));
        Database late;
        late.setLockWait(50);
        try {
            late.open(testDb.params(), QStringLiteral("TILL3"));
            ADD_FAILURE() << "opened during a restore";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("The database is being restored from a backup; nothing was opened. Try again when the restore is done."));
        }
    }
    testDb.open();
    EXPECT_EQ(rows(), 50);
}

// A backup or restore killed half-way leaves its temporary files beside the target and, on the server,
// the database it was loading or had just replaced (by its name alone when it was killed the moment it
// had made it; by its comment when an earlier version left it), which the server may still be at work in
// (a vacuum goes on after its program was killed). The next backup or restore clears them: beside its
// files what a killed one of this station left, also when another program or this process has its number
// now; on the server, whole, what a killed restore of any station left, whatever now runs under its
// number. A running one's stay (on the server: one whose session holds its work's lock), and another
// station's files.
TEST_F(BackupTest, whatAKilledBackupOrRestoreLeftIsClearedByTheNextOne)
{
    const qint64 killed = endedProcess();
    // Another program of this station: at work, and the holder of a killed one's number.
    RunningProgram running;
    ASSERT_TRUE(running.process.waitForStarted());
    const qint64 other = running.id();
    const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
    const QString database = SqliteBackup::databaseFile(testDb.params());
    const QString killedBackup = BackupFiles::temporaryBeside(target, killed);
    const QString killedRestore = BackupFiles::temporaryBeside(database, killed);
    // The copy of a killed restore whose number the other program has now.
    const QString renumberedRestore = database + QStringLiteral(".part-") + BackupFiles::workMark(other) + QLatin1Char('.') + notTheInstanceOf(other);
    const QString kept[] = {
        BackupFiles::temporaryBeside(target),        // this process's: at work
        BackupFiles::temporaryBeside(target, other), // the other program's: at work
        target + QStringLiteral(".part-OTHERSTATION.") + QString::number(killed) + QStringLiteral(".0123456789ab"),
    };
    // The instance of an earlier process that had this process's number.
    const QString earlier = notTheInstanceOf(::getpid());
    const QString earlierBackup = target + QStringLiteral(".part-") + BackupFiles::workMark() + QLatin1Char('.') + earlier;
    const QString renumberedBackup = target + QStringLiteral(".part-") + BackupFiles::workMark(other) + QLatin1Char('.') + notTheInstanceOf(other);
    for (const QString &path : {killedBackup, killedBackup + QStringLiteral("-journal"), BackupFiles::temporaryBeside(BackupDigest::fileOf(target), killed),
                                earlierBackup, renumberedBackup})
        write(path, "half a backup");
    for (const QString &path : kept)
        write(path, "someone else's");

    Database admin;
    const QString stem = testDb.params().catalog.left(40);
    const auto leftOnServer = [&](const QString &name, const QString &mark) {
        admin.execDirect(QStringLiteral("CREATE DATABASE ") + PostgresBackup::quoteIdentifier(name));
        admin.execDirect(QStringLiteral("COMMENT ON DATABASE ") + PostgresBackup::quoteIdentifier(name) + QStringLiteral(" IS '") +
                         PostgresBackup::workComment(mark) + QLatin1Char('\''));
    };
    const auto onServer = [&] {
        QStringList names;
        for (QSqlQuery q = admin.exec(QStringLiteral("SELECT datname FROM pg_database ORDER BY datname")); q.next();)
            if (q.value(0).toString().startsWith(stem + QLatin1Char('_')))
                names << q.value(0).toString().mid(stem.size());
        return names;
    };
    const auto workDatabase = [&](const QString &role, const QString &work) { return PostgresBackup::workDatabase(testDb.params().catalog, role, work); };
    // The restores at work, whose sessions hold their work's locks: one in the other program, one on
    // another station.
    const QStringList atWork{BackupFiles::workMark(other) + QLatin1Char('.') + BackupFiles::uniquePart(10, other),
                             QStringLiteral("OTHERSTATION.") + QString::number(killed) + QStringLiteral(".0123456789")};
    QStringList keptOnServer;
    for (const QString &work : atWork)
        keptOnServer << workDatabase(QStringLiteral("restore"), work);
    Database witness, stillVacuuming;
    if (TestDatabase::onPostgres()) {
        admin.open(ConnectionString::withCatalog(testDb.params(), QStringLiteral("postgres")));
        witness.open(ConnectionString::withCatalog(testDb.params(), QStringLiteral("postgres")), QStringLiteral("TILL9"));
        for (const QString &work : atWork)
            ASSERT_TRUE(PostgresBackup::holdWork(witness, work));
        // Killed the moment it had made them: named, nothing else. Of this station (also one whose number
        // another program has now, and one of an earlier process that had this one's) and of another.
        const QString killedHere = workDatabase(QStringLiteral("restore"), BackupFiles::workMark(killed) + QLatin1Char('.') + BackupFiles::uniquePart(10, killed));
        for (const QString &name : {killedHere, workDatabase(QStringLiteral("replaced"), BackupFiles::workMark() + QLatin1Char('.') + earlier.left(10)),
                                    workDatabase(QStringLiteral("restore"), BackupFiles::workMark(other) + QLatin1Char('.') + notTheInstanceOf(other).left(10)),
                                    workDatabase(QStringLiteral("restore"), QStringLiteral("OTHERSTATION.") + QString::number(killed) + QStringLiteral(".abcdef0123"))})
            admin.execDirect(QStringLiteral("CREATE DATABASE ") + PostgresBackup::quoteIdentifier(name));
        for (const QString &name : keptOnServer)
            admin.execDirect(QStringLiteral("CREATE DATABASE ") + PostgresBackup::quoteIdentifier(name));
        // What an earlier version left, marked by its comment: it took no lock.
        leftOnServer(stem + QStringLiteral("_restore_killed01"), BackupFiles::workMark(killed));
        leftOnServer(stem + QStringLiteral("_replaced_killed01"), BackupFiles::workMark(killed));
        leftOnServer(stem + QStringLiteral("_restore_other001"), QStringLiteral("OTHERSTATION.") + QString::number(killed));
        // A restore killed while it kept the stations out of the database.
        admin.execDirect(QStringLiteral("COMMENT ON DATABASE ") + PostgresBackup::quoteIdentifier(testDb.params().catalog) + QStringLiteral(" IS '") +
                         PostgresBackup::workComment(BackupFiles::workMark(killed)) + QLatin1Char('\''));
        admin.execDirect(QStringLiteral("ALTER DATABASE ") + PostgresBackup::quoteIdentifier(testDb.params().catalog) + QStringLiteral(" WITH ALLOW_CONNECTIONS false"));
        // The server still at work in one of them, as in the vacuum of a restore killed meanwhile; and in one
        // of a restore at work.
        stillVacuuming.open(ConnectionString::withCatalog(testDb.params(), killedHere), QStringLiteral("Marqueta restore"));
        witness.close();
        witness.open(ConnectionString::withCatalog(testDb.params(), keptOnServer[1]), QStringLiteral("TILL9"));
        for (const QString &work : atWork)
            ASSERT_TRUE(PostgresBackup::holdWork(witness, work));
    }

    dialect().backupDatabase(testDb.params(), target);
    QStringList expected{QFileInfo(target).fileName(), QFileInfo(BackupDigest::fileOf(target)).fileName()};
    for (const QString &path : kept)
        expected << QFileInfo(path).fileName();
    expected.sort();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
    QStringList keptNames;
    for (const QString &name : keptOnServer)
        keptNames << name.mid(stem.size());
    keptNames.sort();
    if (TestDatabase::onPostgres()) {
        EXPECT_EQ(onServer(), keptNames);
        EXPECT_TRUE(admin.scalar(QStringLiteral("SELECT datallowconn FROM pg_database WHERE datname = ?"), {testDb.params().catalog}).toBool());
        EXPECT_TRUE(admin.scalar(QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = ?"), {testDb.params().catalog}).isNull());
        EXPECT_EQ(witness.scalar(QStringLiteral("SELECT 1")).toInt(), 1) << "a live restore's session was ended";
    }

    // A restore clears them as well: the copy a killed restore was swapping in, the database it was loading.
    if (TestDatabase::onPostgres()) {
        leftOnServer(stem + QStringLiteral("_restore_killed02"), BackupFiles::workMark(killed));
    } else {
        write(killedRestore, "half a database");
        write(renumberedRestore, "half a database");
    }
    restore(target);
    EXPECT_FALSE(QFileInfo::exists(killedRestore));
    EXPECT_FALSE(QFileInfo::exists(renumberedRestore));
    if (TestDatabase::onPostgres()) {
        EXPECT_EQ(onServer(), keptNames);
        witness.close();
        for (const QString &name : keptNames)
            admin.execDirect(QStringLiteral("DROP DATABASE ") + PostgresBackup::quoteIdentifier(stem + name));
    }
    EXPECT_EQ(rows(), 50);
}

// The backup of the kill test below, in a process of its own: the backup of the database named by
// MARQUETA_KILL_CONNECTION to MARQUETA_KILL_TARGET, and its copies into the folders of MARQUETA_KILL_COPIES,
// as the rotation makes them.
TEST(BackupInItsOwnProcess, makesTheBackupAndItsCopies)
{
    const QString connection = qEnvironmentVariable("MARQUETA_KILL_CONNECTION");
    if (connection.isEmpty())
        GTEST_SKIP() << "run by aBackupKilledAtAnyWriteSyncOrRenameLeavesARestorableFileUnderEveryName";
    Database db;
    db.open(connection, QStringLiteral("BACKOFFICE"));
    const QString target = qEnvironmentVariable("MARQUETA_KILL_TARGET");
    db.dialect().backupDatabase(db.params(), target);
    for (const QString &other : qEnvironmentVariable("MARQUETA_KILL_COPIES").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString error;
        EXPECT_TRUE(BackupDigest::copyWith(target, QDir(other).filePath(QFileInfo(target).fileName()), &error)) << error.toStdString();
    }
}

// A backup and its copies killed at each write, sync and rename of theirs in turn (a preloaded library
// counts them in the backup's process and kills it just before the one whose turn it is): whatever then
// stands under each backup's name, the one before or the new one, passes the restore's check beside the
// digest that stands beside it.
TEST_F(BackupTest, aBackupKilledAtAnyWriteSyncOrRenameLeavesARestorableFileUnderEveryName)
{
    const QString base = QDir(QFileInfo(folder.path()).canonicalFilePath()).filePath(QStringLiteral("backups"));
    QStringList places;
    for (const char *sub : {"bak1", "bak2", "bak3"}) {
        ASSERT_TRUE(QDir().mkpath(QDir(base).filePath(QLatin1String(sub))));
        places << QDir(base).filePath(QLatin1String(sub) + QStringLiteral("/SHOP-Bak1.bak"));
    }
    // The backup that stands before, copied as the rotation copies it.
    dialect().backupDatabase(testDb.params(), places[0]);
    for (int i = 1; i < places.size(); ++i) {
        QString error;
        ASSERT_TRUE(BackupDigest::copyWith(places[0], places[i], &error)) << error.toStdString();
    }
    QList<std::pair<QString, QByteArray>> before;
    for (const QString &place : places)
        before << std::pair{place, read(place)} << std::pair{BackupDigest::fileOf(place), read(BackupDigest::fileOf(place))};
    // In each folder, a temporary of a program of this station still at work and one of another station.
    RunningProgram running;
    ASSERT_TRUE(running.process.waitForStarted());
    QStringList others;
    for (const QString &place : places) {
        others << QFileInfo(BackupFiles::temporaryBeside(place, running.id())).fileName()
               << QFileInfo(place).fileName() + QStringLiteral(".part-OTHERSTATION.") + QString::number(running.id()) + QStringLiteral(".0123456789ab");
        for (const QString &name : others.mid(others.size() - 2))
            before << std::pair{QFileInfo(place).dir().filePath(name), QByteArray("someone else's")};
    }
    const auto putBack = [&] {
        for (const QString &place : places) {
            QDir dir = QFileInfo(place).dir();
            for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
                QFile::remove(dir.filePath(entry));
        }
        for (const auto &[path, bytes] : before)
            write(path, bytes);
    };
    addRows(51, 80);

    const QString log = file(QStringLiteral("points.log"));
    const auto runKilledAt = [&](int point) {
        QFile::remove(log);
        QProcess backup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), TestPaths::programDir() + QStringLiteral("/system/libbackup_kill_shim.so"));
        env.insert(QStringLiteral("MARQUETA_KILL_FOLDER"), base);
        env.insert(QStringLiteral("MARQUETA_KILL_AT"), QString::number(point));
        env.insert(QStringLiteral("MARQUETA_KILL_LOG"), log);
        env.insert(QStringLiteral("MARQUETA_KILL_CONNECTION"), testDb.connectionString());
        env.insert(QStringLiteral("MARQUETA_KILL_TARGET"), places[0]);
        env.insert(QStringLiteral("MARQUETA_KILL_COPIES"), QFileInfo(places[1]).path() + QLatin1Char(';') + QFileInfo(places[2]).path());
        backup.setProcessEnvironment(env);
        backup.setProcessChannelMode(QProcess::MergedChannels);
        backup.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BackupInItsOwnProcess.*")});
        EXPECT_TRUE(backup.waitForFinished(120000));
        const bool whole = backup.exitStatus() == QProcess::NormalExit && backup.exitCode() == 0;
        if (point == 0) {
            EXPECT_TRUE(whole) << backup.readAll().toStdString();
        }
        return QString::fromUtf8(read(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };

    // Once whole, to count the points: every file is then the new backup.
    putBack();
    const QStringList points = runKilledAt(0);
    ASSERT_GT(points.size(), 9) << points.join(QLatin1Char('\n')).toStdString();
    for (const QString &place : places) {
        EXPECT_EQ(dialect().checkBackup(place), QString());
        EXPECT_NE(read(place), before[0].second);
    }

    QStringList unrestorable, leftBehind;
    for (int point = 1; point <= points.size(); ++point) {
        putBack();
        runKilledAt(point);
        const QString killedAt = QString(points[point - 1]).replace(base + QLatin1Char('/'), QString());
        for (const QString &place : places) {
            const QString why = QFileInfo::exists(place) ? dialect().checkBackup(place) : QStringLiteral("nothing under the name");
            if (!why.isEmpty())
                unrestorable << QStringLiteral("killed at %1: %2: %3").arg(killedAt, QDir(base).relativeFilePath(place), why);
        }
        // The next run of the same work.
        runKilledAt(0);
        for (int i = 0; i < places.size(); ++i) {
            const QString name = QFileInfo(places[i]).fileName();
            QStringList expected{name, name + QStringLiteral(".sha256"), others[2 * i], others[2 * i + 1]};
            expected.sort();
            const QStringList found = QFileInfo(places[i]).dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
            if (found != expected)
                leftBehind << QStringLiteral("killed at %1, then run again: %2 holds %3").arg(killedAt, QFileInfo(places[i]).path(), found.join(QStringLiteral(", ")));
        }
    }
    EXPECT_TRUE(unrestorable.isEmpty()) << unrestorable.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(leftBehind.isEmpty()) << leftBehind.join(QLatin1Char('\n')).toStdString();
}

// Stations that connect while a PostgreSQL restore loads the backup, at several moments from the start of
// the load to the swap, each saving a row, reading it back and closing again as a short-lived program
// does: the server refuses every one of them, so none is told its work was stored and then loses it.
TEST_F(BackupTest, stationsThatConnectDuringAPostgresRestoreAreRefusedOrKeepTheirWork)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "the embedded database's restore holds its lock file throughout";
    // Enough rows that the load takes a while.
    db().exec(QStringLiteral("INSERT INTO SysLog (LogID, LogMsg) SELECT g, 'bulk ' || g FROM generate_series(51, 300000) g"));
    const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
    dialect().backupDatabase(testDb.params(), target);
    const int backedUp = rows();
    const ConnectionParams params = testDb.params();
    const QString stem = params.catalog.left(40) + QStringLiteral("_restore_");

    std::atomic<bool> loading{false}, over{false};
    std::mutex guard;
    QList<std::pair<QString, int>> stored;
    int refused = 0;
    QStringList otherRefusals;
    // The load has begun once the database it loads into is there.
    std::thread watcher([&] {
        Database admin;
        admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")), QStringLiteral("WATCHER"));
        while (!over && !loading) {
            if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE starts_with(datname, ?)"), {stem}).toInt() > 0)
                loading = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::thread> stations;
    const int delays[] = {0, 100, 250, 400, 600, 900};
    for (int s = 0; s < int(std::size(delays)); ++s)
        stations.emplace_back([&, s] {
            const QString name = QStringLiteral("TILL%1").arg(s + 1);
            while (!over && !loading)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::this_thread::sleep_for(std::chrono::milliseconds(delays[s]));
            for (int k = 0; !over; ++k) {
                const int id = 1000000 + s * 10000 + k;
                try {
                    Database station;
                    station.open(params, name);
                    station.exec(QStringLiteral("INSERT INTO SysLog (LogID, LogMsg) VALUES (?, ?)"), {id, name});
                    if (station.scalar(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogID = ?"), {id}).toInt() == 1) {
                        std::lock_guard lock(guard);
                        stored << std::pair{name, id};
                    }
                } catch (const DbError &e) {
                    std::lock_guard lock(guard);
                    ++refused;
                    // Told whose restore keeps it out, the server's reason after.
                    if (!e.message().startsWith(restoringWords(thisStation())) || !e.message().contains(QLatin1String("not currently accepting connections")))
                        otherRefusals << e.message();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        });
    const QString error = restoreError(target);
    over = true;
    watcher.join();
    for (std::thread &t : stations)
        t.join();
    EXPECT_TRUE(loading) << "the load was never seen";
    EXPECT_EQ(error, QString());
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(otherRefusals.isEmpty()) << otherRefusals.join(QLatin1Char('\n')).toStdString();
    // What a station was told was stored is there.
    QStringList lost;
    for (const auto &[station, id] : stored)
        if (db().scalar(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogID = ?"), {id}).toInt() != 1)
            lost << QStringLiteral("%1 row %2").arg(station).arg(id);
    EXPECT_TRUE(lost.isEmpty()) << lost.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(rows(), backedUp + int(stored.size()));
}

// A station whose connection found the database by its name an instant before a restore swapped the
// restored copy in is refused by the server as "just been dropped or renamed" (the restore test above
// saw it under load): it tries once more and opens the restored database. A database that is simply not
// there is not tried again.
TEST(BackupRefusals, aConnectionThatRacedTheSwapTriesAgainAndAMissingDatabaseDoesNot)
{
    const SqlDialect *postgres = SqlDialect::forProvider(QStringLiteral("QPSQL"));
    ASSERT_NE(postgres, nullptr);
    ConnectionParams params;
    params.provider = QStringLiteral("QPSQL");
    params.catalog = QStringLiteral("SHOP");
    const struct {
        const char *serverText;
        bool again;
    } cases[] = {
        {"connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: FATAL:  database \"SHOP\" does not exist\n"
         "DETAIL:  It seems to have just been dropped or renamed.",
         true},
        {"connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: FATAL:  database \"SHOP\" does not exist", false},
    };
    for (const auto &c : cases) {
        QString refusal;
        EXPECT_EQ(postgres->mayOpenAfterRefusal(params, QSqlError(QString(), QString::fromLatin1(c.serverText)), &refusal), c.again)
            << c.serverText;
    }
}

// A database that a restore closed to new connections, by the restore's mark on it: a connection opens it
// again when no session on the server holds the lock of the mark's work (the restore was killed, or its
// station switched off), of this station or another, whatever process now has the number in the mark;
// a restore at work, of any station, is left alone and named.
TEST_F(BackupTest, aConnectionRefusedWhileARestoreKeepsTheStationsOutOpensItAgainOnlyWhenThatRestoreIsGone)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "the embedded database's restore holds its lock file, which goes with the process";
    const ConnectionParams params = testDb.params();
    const QString database = PostgresBackup::quoteIdentifier(params.catalog);
    Database admin;
    admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")));
    const auto state = [&] {
        QSqlQuery q = admin.exec(QStringLiteral("SELECT datallowconn, coalesce(shobj_description(oid, 'pg_database'), '') FROM pg_database WHERE datname = ?"),
                                 {params.catalog});
        EXPECT_TRUE(q.next());
        return std::pair{q.value(0).toBool(), q.value(1).toString()};
    };
    const QString ended = QString::number(endedProcess());
    // A program of this station that has the number of a killed restore now.
    RunningProgram running;
    ASSERT_TRUE(running.process.waitForStarted());
    const qint64 other = running.id();
    const struct {
        const char *name;
        QString comment; // empty: none
        bool atWork;     // a session holds the lock of its work
        QString words;   // empty: opened
    } cases[] = {
        {"this station's restore, killed", PostgresBackup::workComment(thisStation() + QLatin1Char('.') + ended + QStringLiteral(".abcdef")), false, QString()},
        {"this station's restore, killed, its number now another program's",
         PostgresBackup::workComment(BackupFiles::workMark(other) + QLatin1Char('.') + notTheInstanceOf(other).left(6)), false, QString()},
        {"this station's restore, at work", PostgresBackup::workComment(BackupFiles::ownWork()), true, restoringWords(thisStation())},
        // An earlier version's, which took no lock, under this process's number.
        {"this station's restore under this number, of an earlier process", PostgresBackup::workComment(BackupFiles::workMark()), false, QString()},
        {"another station's restore, at work", PostgresBackup::workComment(QStringLiteral("OTHERSTATION.") + ended + QStringLiteral(".abcdef")), true,
         restoringWords(QStringLiteral("OTHERSTATION"))},
        {"another station's restore, killed or switched off", PostgresBackup::workComment(QStringLiteral("OTHERSTATION.") + ended + QStringLiteral(".abcdef")),
         false, QString()},
        {"closed by no restore", QString(), false, QStringLiteral("-")},
    };
    db().close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The restore's session: on the maintenance database, as a restore's is.
        Database restoring;
        if (c.atWork) {
            restoring.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")), QStringLiteral("Marqueta restore"));
            ASSERT_TRUE(PostgresBackup::holdWork(restoring, c.comment.mid(PostgresBackup::workComment(QString()).size())));
        }
        admin.execDirect(QStringLiteral("COMMENT ON DATABASE ") + database + QStringLiteral(" IS ") +
                         (c.comment.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + c.comment + QLatin1Char('\'')));
        admin.execDirect(QStringLiteral("ALTER DATABASE ") + database + QStringLiteral(" WITH ALLOW_CONNECTIONS false"));
        Database station;
        QString refusal;
        try {
            station.open(params, QStringLiteral("TILL2"));
        } catch (const DbError &e) {
            refusal = e.message();
        }
        if (c.words.isEmpty()) {
            EXPECT_EQ(refusal.toStdString(), "");
            EXPECT_EQ(station.scalar(QStringLiteral("SELECT count(*) FROM SysLog")).toInt(), 50);
            EXPECT_EQ(state(), (std::pair{true, QString()}));
        } else {
            EXPECT_TRUE(refusal.contains(QLatin1String("is not currently accepting connections"))) << refusal.toStdString();
            if (c.words == QLatin1String("-"))
                EXPECT_FALSE(refusal.contains(QLatin1String("restored"))) << refusal.toStdString();
            else
                EXPECT_TRUE(refusal.startsWith(c.words)) << refusal.toStdString();
            EXPECT_EQ(state(), (std::pair{false, c.comment}));
        }
    }
    admin.execDirect(QStringLiteral("ALTER DATABASE ") + database + QStringLiteral(" WITH ALLOW_CONNECTIONS true"));
    admin.execDirect(QStringLiteral("COMMENT ON DATABASE ") + database + QStringLiteral(" IS NULL"));
    testDb.open();
}

// The restore of the kill test below, in a process of its own: the database named by
// MARQUETA_KILL_CONNECTION restored from MARQUETA_KILL_BACKUP.
TEST(RestoreInItsOwnProcess, restoresTheBackup)
{
    const QString connection = qEnvironmentVariable("MARQUETA_KILL_CONNECTION");
    const QString backup = qEnvironmentVariable("MARQUETA_KILL_BACKUP");
    if (connection.isEmpty() || backup.isEmpty())
        GTEST_SKIP() << "run by aRestoreKilledWhileItKeepsTheStationsOutIsUndoneByTheNextConnectionWhateverHasItsNumberNow";
    const ConnectionParams params = ConnectionString::parse(connection);
    SqlDialect::forProvider(params.provider)->restoreDatabase(params, backup);
}

// A restore killed (SIGKILL) while the database takes no connections leaves nothing running that would
// open it again: the next connection does, also once another program has the killed restore's number,
// and finds the database as it was.
TEST_F(BackupTest, aRestoreKilledWhileItKeepsTheStationsOutIsUndoneByTheNextConnectionWhateverHasItsNumberNow)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "the embedded database's restore holds its lock file, which goes with the process";
    const QString target = backupThatTakesAWhileToLoad();
    const int before = rows();
    const ConnectionParams params = testDb.params();
    db().close();

    Database admin;
    admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")), QStringLiteral("WATCHER"));
    const auto takesConnections = [&] {
        return admin.scalar(QStringLiteral("SELECT datallowconn FROM pg_database WHERE datname = ?"), {params.catalog}).toBool();
    };
    qint64 killed = 0;
    killRestoreWhen(target, [&](qint64) { return !takesConnections(); }, &killed);
    ASSERT_FALSE(takesConnections()) << "the restore was not killed while it kept the stations out";
    const std::unique_ptr<QProcess> renumbered = programWithNumber(killed);
    if (::geteuid() == 0) {
        ASSERT_NE(renumbered, nullptr) << "no program could be given the killed restore's number " << killed;
    }

    // The tool it started may still be loading the copy it will never swap in: that goes.
    const auto dropLoaded = qScopeGuard([&] {
        for (QSqlQuery q = admin.exec(QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, ?)"),
                                      {params.catalog.left(40) + QStringLiteral("_restore_")});
             q.next();)
            admin.execDirect(QStringLiteral("DROP DATABASE ") + PostgresBackup::quoteIdentifier(q.value(0).toString()) + QStringLiteral(" WITH (FORCE)"));
    });

    // The next program of this station opens it again and finds the rows from before the restore.
    Database backOffice;
    EXPECT_NO_THROW(backOffice.open(params, QStringLiteral("BACKOFFICE")));
    EXPECT_TRUE(takesConnections());
    EXPECT_EQ(backOffice.scalar(QStringLiteral("SELECT count(*) FROM SysLog")).toInt(), before);
    Database till;
    EXPECT_NO_THROW(till.open(params, QStringLiteral("TILL2")));
    if (renumbered) {
        renumbered->kill();
        renumbered->waitForFinished();
    }
    testDb.open();
}

// A PostgreSQL restore killed once it has made the database it loads into (and while its tool loads it):
// the database carries the restore's work in its name from the moment it exists, the tool dies with the
// program, and the next restore drops it, lets the stations in again, and restores, also once another
// program has the killed restore's number. A database of a restore at work in another program stays.
TEST_F(BackupTest, aPostgresRestoreKilledAfterMakingItsLoadDatabaseLeavesNothingAfterTheNextRestore)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a server matter";
    const QString target = backupThatTakesAWhileToLoad();
    const ConnectionParams params = testDb.params();
    db().close();
    Database admin;
    admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")), QStringLiteral("WATCHER"));
    // The databases of restore work of a process.
    const auto workOf = [&](qint64 process) {
        QStringList names;
        for (QSqlQuery q = admin.exec(QStringLiteral("SELECT datname FROM pg_database ORDER BY datname")); q.next();)
            if (PostgresBackup::workOf(q.value(0).toString(), params.catalog).startsWith(BackupFiles::workMark(process) + QLatin1Char('.')))
                names << q.value(0).toString();
        return names;
    };
    RunningProgram running;
    ASSERT_TRUE(running.process.waitForStarted());
    const QString liveWork = BackupFiles::workMark(running.id()) + QLatin1Char('.') + BackupFiles::uniquePart(10, running.id());
    const QString live = PostgresBackup::workDatabase(params.catalog, QStringLiteral("restore"), liveWork);
    Database witness;
    witness.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")), QStringLiteral("Marqueta restore"));
    ASSERT_TRUE(PostgresBackup::holdWork(witness, liveWork));
    admin.execDirect(QStringLiteral("CREATE DATABASE ") + PostgresBackup::quoteIdentifier(live));
    const auto cleanup = qScopeGuard([&] {
        admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + PostgresBackup::quoteIdentifier(live) + QStringLiteral(" WITH (FORCE)"));
    });

    qint64 child = 0;
    killRestoreWhen(target, [&](qint64 process) { return !workOf(process).isEmpty(); }, &child);
    ASSERT_EQ(workOf(child).size(), 1) << "the restore was not killed once it had made its load database";
    const std::unique_ptr<QProcess> renumbered = programWithNumber(child);
    if (::geteuid() == 0) {
        ASSERT_NE(renumbered, nullptr) << "no program could be given the killed restore's number " << child;
    }

    testDb.open();
    restore(target);
    EXPECT_EQ(workOf(child), QStringList());
    EXPECT_EQ(workOf(running.id()), QStringList{live});
    EXPECT_EQ(rows(), 200000);
    if (renumbered) {
        renumbered->kill();
        renumbered->waitForFinished();
    }
}

// A fresh load has no planner statistics and no visibility map; until autovacuum came by, the first
// reports after a restore read whole tables where an index answers them. The restored database has both.
TEST_F(BackupTest, aRestoredDatabaseHasThePlannersStatisticsOfItsTables)
{
    if (TestDatabase::onPostgres())
        db().exec(QStringLiteral("INSERT INTO SysLog (LogID, LogMsg) SELECT g, 'bulk ' || g FROM generate_series(51, 20000) g"));
    else
        addRows(51, 20000);
    db().execDirect(QStringLiteral("ANALYZE"));
    const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
    dialect().backupDatabase(testDb.params(), target);
    restore(target);
    if (!TestDatabase::onPostgres()) {
        // The statistics are a table of the file, and go with it.
        EXPECT_GT(db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_stat1 WHERE tbl = 'SysLog'")).toInt(), 0);
        return;
    }
    for (const char *table : {"syslog", "system"}) {
        SCOPED_TRACE(table);
        const QString name = QLatin1String(table);
        QSqlQuery c = db().exec(QStringLiteral("SELECT reltuples FROM pg_class WHERE relname = ?"), {name});
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toLongLong(), db().scalar(QStringLiteral("SELECT count(*) FROM ") + name).toLongLong());
        // The restore's own VACUUM ran on the copy. How many pages it could mark visible to all depends on
        // what else the server runs at that moment (an autovacuum's ANALYZE in the copy holds back the
        // horizon), so the test asks that it ran, not what it managed.
        QSqlQuery t = db().exec(QStringLiteral("SELECT last_vacuum IS NOT NULL, last_analyze IS NOT NULL OR last_autoanalyze IS NOT NULL "
                                               "FROM pg_stat_user_tables WHERE relname = ?"), {name});
        ASSERT_TRUE(t.next());
        EXPECT_TRUE(t.value(0).toBool()) << "vacuumed by the restore";
        EXPECT_TRUE(t.value(1).toBool());
    }
    EXPECT_GT(db().scalar(QStringLiteral("SELECT count(*) FROM pg_stats WHERE tablename = 'syslog'")).toInt(), 0);
}

// The databases a restore works in are named "<catalog>_<role>_<work>" within the server's 63 bytes (a
// longer name the server cuts without a word, and then the next restore would not know it): the catalog
// gives way, never half a character, and the work is found back only for the catalog it was made for.
TEST(RestoreWorkNames, fitTheServersNamesAndAreFoundOnlyForTheirCatalog)
{
    const QString work = QStringLiteral("STATION-TWENTY-CHARS.4194303.abcdef0123");
    const QString longName = QString(60, QLatin1Char('S'));
    const QString accented = QStringLiteral("Boucherie_du_Marché_Saint-Étienne_") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("_é");
    const struct {
        const char *what;
        QString catalog, work, role;
        QString expected; // empty: only checked to fit and to be found back
    } cases[] = {
        {"a short catalog", QStringLiteral("Kelvoran"), work, QStringLiteral("restore"), QStringLiteral("Kelvoran_restore_") + work},
        {"a long catalog", longName, work, QStringLiteral("replaced"), QString(63 - 10 - work.size(), QLatin1Char('S')) + QStringLiteral("_replaced_") + work},
        {"letters of several bytes", accented, work, QStringLiteral("restore"), QString()},
        {"the role's word in the catalog", QStringLiteral("Shop_restore_2"), work, QStringLiteral("restore"), QString()},
        {"the role's word in the station", QStringLiteral("Shop"), QStringLiteral("a_restore_b.12.abcdef0123"), QStringLiteral("restore"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = PostgresBackup::workDatabase(c.catalog, c.role, c.work);
        EXPECT_LE(name.toUtf8().size(), 63);
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "a character cut in half";
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(name, c.expected);
        }
        EXPECT_EQ(PostgresBackup::workOf(name, c.catalog), c.work);
        EXPECT_EQ(PostgresBackup::workOf(name, QStringLiteral("X") + c.catalog.mid(1)), QString());
        EXPECT_EQ(PostgresBackup::workOf(c.catalog, c.catalog), QString());
    }
    EXPECT_EQ(PostgresBackup::workOf(PostgresBackup::workDatabase(QStringLiteral("ShopTwo"), QStringLiteral("restore"), work), QStringLiteral("Shop")), QString());
}
} // namespace
