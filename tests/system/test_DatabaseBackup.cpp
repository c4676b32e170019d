// The engines' backup and restore, on the real engine of the run: a backup is a whole, checked file that
// opens again; a restore brings back exactly the rows of the backup; anything that is not a sound backup
// of this engine is refused, and a restore that fails leaves the database as it was.
#include "platform/BackgroundWork.h"
#include "platform/Database.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    void restore(const QString &backup)
    {
        db().close();
        auto reopen = qScopeGuard([&] { testDb.open(); });
        runInBackground([&] { dialect().restoreDatabase(testDb.params(), backup); });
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
    // A backup of another, small database of this engine that has no System table.
    QString backupWithoutSystem()
    {
        TestDatabase other;
        other.open().execDirect(QStringLiteral("CREATE TABLE Stock (StkCode VARCHAR(20))"));
        const QString target = file(QStringLiteral("nosystem.bak"));
        dialect().backupDatabase(other.params(), target);
        return target;
    }
};

TEST_F(BackupTest, aBackupIsACompleteCheckedFileAndRestoresExactlyItsRows)
{
    const QString target = file(QStringLiteral("SHOP-Bak1.bak"));
    runInBackground([&] { dialect().backupDatabase(testDb.params(), target); });
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(dialect().checkBackup(target), QString());
    // Nothing but the backup is left in the folder: the temporary copy was renamed into place.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("SHOP-Bak1.bak")});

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
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("SHOP-Bak2.bak")});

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

    const auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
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
    Database other;
    other.open(testDb.params(), QStringLiteral("TILL1"));
    const QString error = restoreError(target);
    EXPECT_TRUE(error.contains(QStringLiteral("still in use"))) << error.toStdString();
    EXPECT_EQ(rows(), 55);
}

} // namespace
