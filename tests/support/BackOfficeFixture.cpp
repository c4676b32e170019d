/*
 * Brings up a test database the way the back office starts it. The globals are pointed at the test
 * database and the schema script is placed in the folder. The data module then creates and
 * connects the database, runs the script, writes default rows and adds columns. SetUp attaches the
 * notice hook before start-up.
 */
#include "BackOfficeFixture.h"
#include "TestPaths.h"

void prepareBackOffice(const TestDatabase &testDb, const QString &folder)
{
    GlobVars::DBName = testDb.params().catalog;
    Utils::ConnectionString = testDb.connectionString();
    const QString script = QDir(folder).filePath(QStringLiteral("POS-Schema.txt"));
    ASSERT_TRUE(QFile::exists(script) || QFile::copy(TestPaths::binDir() + QStringLiteral("/POS-Schema.txt"), script)) << script.toStdString();
}

void runBackOfficeStartUp(TDM &dm, const QString &folder, const QString &station)
{
    dm.CreateDBOnly(station);
    dm.Connect(station);
    dm.CreateDatabase(QDir(folder));
    dm.DBDefaultValues();
    dm.CreateModFields();
}

void startBackOffice(TDM &dm, const TestDatabase &testDb, const QString &folder, const QString &station)
{
    prepareBackOffice(testDb, folder);
    // ASSERT_TRUE returns only from prepareBackOffice, so a missing script is caught here and
    // start-up is skipped.
    if (!::testing::Test::HasFatalFailure())
        runBackOfficeStartUp(dm, folder, station);
}

QStringList BackOfficeFixture::texts() const
{
    QStringList list;
    for (const NotifyRequest &r : notices)
        list << r.text;
    return list;
}

void BackOfficeFixture::SetUp()
{
    GlobVars::reset();
    setNotifyAnswerHook([this](const NotifyRequest &r) {
        notices << r;
        return answerNotice(r);
    });
    startBackOffice(dm, testDb, folder.path(), m_station);
    notices.clear();
}
