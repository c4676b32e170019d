// The stored connection of a station and the server dialog.
#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/OpenSQLServer.h"
#include "common/formNotify.h"
#include "platform/ConnectionString.h"
#include "platform/MachineSettings.h"
#include "tests/support/ScrambledSettings.h"
#include "tests/support/TestDatabase.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own machine-settings folder and a reset global state with the default
// database name. A notify hook records every message text and answers false, so no dialog blocks
// and tests can compare the exact messages in the order they were shown.
struct ConnectionTest : ::testing::Test {
    // The folder is removed with the fixture; SetUp points the machine settings here, so no test
    // reads or writes a real station's settings.
    QTemporaryDir machine;
    // Every text passed to the notify hook, in the order shown; tests compare the whole list, so
    // an extra or missing message fails them.
    QStringList messages;
    void SetUp() override
    {
        // This has to run before anything reads settings, so every later read and write in the
        // test lands in the temporary folder.
        qputenv("MARQUETA_MACHINE_DIR", machine.path().toLocal8Bit());
        GlobVars::reset();
        GlobVars::DBName = QStringLiteral("Kelvoran");
        // Both globals are cleared so a value left by an earlier test cannot pass as one that was
        // read back.
        Utils::ConnectionString.clear();
        Utils::StartModeValue.clear();
        // The hook captures this fixture, so it is only valid while the fixture lives; TearDown
        // removes it.
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            return false;
        });
    }
    void TearDown() override
    {
        // Both hooks are process-wide and their lambdas capture test objects, so they are cleared
        // here; otherwise a later test would call into a destroyed fixture.
        setNotifyAnswerHook(nullptr);
        setServerDialogHook(nullptr);
    }
};

} // namespace

// Every one of the 256 byte values is complemented and complemented back, which shows InvertBits
// is its own inverse and keeps the length; an empty input stays empty.
TEST(InvertBits, undoesItselfForEveryByteAndKeepsTheLength)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    EXPECT_EQ(InvertBits(InvertBits(all)), all);
    EXPECT_EQ(InvertBits(QByteArray()), QByteArray());
    // Each bit is flipped: 'A' is 0x41, and flipping all eight bits gives 0xBE.
    EXPECT_EQ(InvertBits(QByteArray("A")), QByteArray("\xBE"));
    // The QString overload also round-trips text holding a non-ASCII letter.
    EXPECT_EQ(InvertBits(InvertBits(QStringLiteral("Caf\u00e9 & Co"))), QStringLiteral("Caf\u00e9 & Co"));
}

TEST(ConnectionStrings, roundTripAndRefuseAPassword)
{
    // One connection string with whether it must parse as valid and, for valid ones, the fields it
    // must give.
    struct Case {
        const char *text;
        bool valid;
        const char *provider, *source;
        int port;
        const char *catalog;
    };
    // Cases: a SQLite folder with a catalog; a PostgreSQL "host:port" source split into
    // "till-server" and port 5433; a socket folder with no port, which gives port 0 and an empty
    // catalog; any Password key makes the string invalid; an unknown provider is refused as well.
    const Case cases[] = {
        {"Provider=QSQLITE;Data Source=/srv/shop;Initial Catalog=Kelvoran;", true, "QSQLITE", "/srv/shop", 0, "Kelvoran"},
        {"Provider=QPSQL;Integrated Security=SSPI;Persist Security Info=False;Data Source=till-server:5433;Initial Catalog=Shop;", true, "QPSQL",
         "till-server", 5433, "Shop"},
        {"Provider=QPSQL;Data Source=/var/run/postgresql;", true, "QPSQL", "/var/run/postgresql", 0, ""},
        {"Provider=QPSQL;Data Source=h;Password=secret;", false, "", "", 0, ""},
        {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=OLDPC;", false, "SQLOLEDB.1", "OLDPC", 0, ""},
    };
    for (const Case &c : cases) {
        const ConnectionParams p = ConnectionString::parse(QLatin1String(c.text));
        EXPECT_EQ(p.isValid(), c.valid) << c.text;
        // Invalid strings skip the field checks, so their expected fields are never compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(p.provider, QLatin1String(c.provider));
        EXPECT_EQ(p.dataSource, QLatin1String(c.source));
        EXPECT_EQ(p.port, c.port);
        EXPECT_EQ(p.catalog, QLatin1String(c.catalog));
        // Building and parsing again must give back the same source, port and catalog:
        // "till-server" with 5433 is built into one source and comes back as the same two parts.
        const ConnectionParams again = ConnectionString::parse(ConnectionString::build(p));
        EXPECT_EQ(again.dataSource, p.dataSource);
        EXPECT_EQ(again.port, p.port);
        EXPECT_EQ(again.catalog, p.catalog);
    }
}

TEST_F(ConnectionTest, settingsAreStoredScrambledUnderTheDatabaseKeyAndReadBack)
{
    // With nothing stored yet, reading leaves both values empty instead of failing.
    Utils::ReadConnectionSettings();
    EXPECT_TRUE(Utils::ConnectionString.isEmpty());
    EXPECT_TRUE(Utils::StartModeValue.isEmpty());

    Utils::ConnectionString = QStringLiteral("Provider=QSQLITE;Data Source=/tmp/x;Initial Catalog=Kelvoran;");
    Utils::WriteConnectionSettings();
    // The value is stored under a key named after the database name, as the connection's Latin-1
    // bytes with every bit flipped.
    const auto raw = MachineSettings::readValue(MachineSettings::Hive::LocalMachine, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("Connection"));
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, InvertBits(Utils::ConnectionString.toLatin1()));
    // Writing also stores StartMode, which is empty here because SetUp cleared it.
    const auto startMode = MachineSettings::readValue(MachineSettings::Hive::LocalMachine, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("StartMode"));
    ASSERT_TRUE(startMode.has_value());
    EXPECT_TRUE(startMode->isEmpty());

    // The global is cleared first so that the value has to come from the read and not from what is
    // left in memory.
    Utils::ConnectionString.clear();
    Utils::ReadConnectionSettings();
    EXPECT_EQ(Utils::ConnectionString, QStringLiteral("Provider=QSQLITE;Data Source=/tmp/x;Initial Catalog=Kelvoran;"));

    // Another database name reads another key, so nothing is found: each database name keeps its
    // own connection.
    GlobVars::DBName = QStringLiteral("Other");
    Utils::ReadConnectionSettings();
    EXPECT_TRUE(Utils::ConnectionString.isEmpty());
}

// The connection and StartMode read right in each form they may be kept in: as bytes (as the programs write
// them), as text through QSettings or typed into the file (as the registry kept them, one character a byte).
TEST_F(ConnectionTest, theStoredConnectionAndStartModeReadRightAsBytesAndAsText)
{
    const QString connection = QStringLiteral("Provider=MSDASQL;Data Source=/srv/pg;Initial Catalog=Caf\u00e9 \u00a35;User ID=till");
    // Each round stores the same connection and StartMode "2" in one of the three forms and
    // expects the same values back. The é and £ in the connection are one byte each in Latin-1.
    for (const ScrambledForm form : {ScrambledForm::Bytes, ScrambledForm::QSettingsText, ScrambledForm::TypedText}) {
        SCOPED_TRACE(formName(form));
        // The file is removed each round so that a value stored in the previous form cannot be the
        // one read.
        QFile::remove(MachineSettings::machineFile());
        storeScrambled(form, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("Connection"), connection);
        storeScrambled(form, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("StartMode"), QStringLiteral("2"));
        // StartMode is cleared so the read has to supply "2".
        Utils::StartModeValue.clear();
        Utils::ReadConnectionSettings();
        EXPECT_EQ(Utils::ConnectionString, connection);
        EXPECT_EQ(Utils::StartModeValue, QStringLiteral("2"));
    }
    // A value that cannot be read: no stored connection, so the server dialog asks for one; StartMode "1".
    QFile file(MachineSettings::machineFile());
    // The file is written by hand: the connection as quoted bit-flipped bytes, and StartMode as
    // bytes the reader cannot use. The expected result is an empty connection and StartMode
    // falling back to "1".
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Software]\nKelvoran\\Connection=\"" + InvertBits(connection.toLatin1()) + "\"\nKelvoran\\StartMode=\xc5\x81\n");
    file.close();
    Utils::ReadConnectionSettings();
    EXPECT_TRUE(Utils::ConnectionString.isEmpty());
    EXPECT_EQ(Utils::StartModeValue, QStringLiteral("1"));
}

TEST_F(ConnectionTest, okWithAnEmptyServerAsksForOneAndStaysOpen)
{
    TOpenSQLServerForm form;
    // The embedded database is always the first entry of the server list.
    EXPECT_EQ(form.servers()->itemText(0), QStringLiteral("Embedded database"));
    // The handlers are called directly and the dialog is never exec'd, so "stays open" shows up as
    // the result Rejected and exactly one message, not as visibility.
    form.setServerText(QString());
    form.btnOKClick();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Please select a SQL Server from the list")});
}

// An empty first line of CnctDbx.txt gives no database name: Ok says so and what to do, and stays open.
TEST_F(ConnectionTest, okWithAnEmptyDatabaseNameSaysWhyItCannotGoOnAndStaysOpen)
{
    // The name is refused when empty and also when it holds only spaces.
    for (const QString &name : {QString(), QStringLiteral("  ")}) {
        GlobVars::DBName = name;
        // Messages are cleared each round so each name's own pair of messages is compared.
        messages.clear();
        TOpenSQLServerForm form;
        // With the embedded entry, the connection check succeeds first, so "Connection successful"
        // comes before the refusal. The refusal names the current folder, where CnctDbx.txt is
        // read.
        form.servers()->setCurrentIndex(0);
        form.btnOKClick();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(messages, (QStringList{QStringLiteral("Connection successful"),
                                         QStringLiteral("The database name is empty, so Ok cannot go on: the first line of CnctDbx.txt in %1 names no "
                                                        "database.\rDelete that file to use the database \"Kelvoran\", or put this station's own copy "
                                                        "there; then press Cancel and start the program again.")
                                             .arg(QDir::currentPath())}));
    }
}

TEST_F(ConnectionTest, testReallyConnectsAndOkClosesEvenWhenTheServerDoesNotAnswer)
{
    TOpenSQLServerForm form;
    // Nothing listens on port 1 of the loopback address, so the connection is refused at once
    // instead of timing out.
    form.setServerText(QStringLiteral("127.0.0.1:1"));
    form.btnOKClick();
    ASSERT_EQ(messages.size(), 1);
    // The failed check reports one "Database Connection Error" message, yet Ok still accepts the
    // choice.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Database Connection Error: "))) << messages[0].toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // A "host:port" server is built as a QPSQL string with integrated security, and the catalog is
    // the database name.
    EXPECT_EQ(form.BuildConnectionString(),
              QStringLiteral("Provider=QPSQL;Integrated Security=SSPI;Persist Security Info=False;Data Source=127.0.0.1:1;Initial Catalog=Kelvoran;"));
}

TEST_F(ConnectionTest, theServerGroupShowsItsAmpersand)
{
    TOpenSQLServerForm form;
    const QGroupBox *group = form.findChild<QGroupBox *>();
    ASSERT_NE(group, nullptr);
    // The text as shown to the person (and read out), shortcut marks removed.
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(const_cast<QGroupBox *>(group));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral(" Server Connection & Login"));
}

TEST_F(ConnectionTest, theEmbeddedDatabaseIsOfferedFirstAndTestsItsFolder)
{
    TOpenSQLServerForm form;
    form.servers()->setCurrentIndex(0);
    // Testing the embedded entry succeeds. It builds a SQLite string whose catalog is the database
    // name and whose source is defaultDataFolder().
    form.TestConButtonClick();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Connection successful")});
    const ConnectionParams p = ConnectionString::parse(form.BuildConnectionString());
    EXPECT_TRUE(p.isSqlite());
    EXPECT_EQ(p.catalog, QStringLiteral("Kelvoran"));
    EXPECT_EQ(p.dataSource, defaultDataFolder());
}

TEST_F(ConnectionTest, aChoiceIsStoredOnlyOnceItConnectsAndTheDialogComesBackOtherwise)
{
    TestDatabase target;
    // The dialog has to find the test database, so the database name is set to its catalog.
    GlobVars::DBName = target.params().catalog;
    QStringList offered;
    int round = 0;
    // SetupServer calls this hook each time it shows the dialog. The first round picks a server
    // with no listener; later rounds pick the real database, a PostgreSQL socket folder with its
    // port or the embedded entry. Returning true gives the dialog's answer.
    setServerDialogHook([&](TOpenSQLServerForm &form) {
        ++round;
        if (round == 1) {
            form.setServerText(QStringLiteral("127.0.0.1:1")); // nothing listens there
        } else if (TestDatabase::onPostgres()) {
            form.setServerText(TestDatabase::postgresSocketDir() + QStringLiteral(":") + QString::number(TestDatabase::postgresPort()));
        } else {
            form.servers()->setCurrentIndex(0);
        }
        form.btnOKClick();
        return true;
    });
    // PGUSER gives the socket login a role. XDG_DATA_HOME moves the standard data location, which
    // the embedded entry uses, to the test database's folder.
    if (TestDatabase::onPostgres())
        qputenv("PGUSER", "postgres");
    else
        qputenv("XDG_DATA_HOME", target.params().dataSource.toLocal8Bit());

    TDM dm;
    // Exactly two rounds: the dead server's choice was not kept, the dialog came back, and the
    // second choice connected.
    ASSERT_TRUE(dm.SetupServer(QStringLiteral("test")));
    EXPECT_EQ(round, 2);
    EXPECT_TRUE(dm.DBConnect.isOpen());
    // The failed round leaves a create/initialise error message, and the good round a success
    // message.
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(messages.contains(QStringLiteral("Connection successful")));
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const QString &m) { return m.startsWith(QStringLiteral("Database Create/Initialise Error\r\r")); }));

    // What SetupServer stored must read back unchanged and must not name the dead server.
    const QString stored = Utils::ConnectionString;
    Utils::ConnectionString.clear();
    Utils::ReadConnectionSettings();
    EXPECT_EQ(Utils::ConnectionString, stored);
    EXPECT_FALSE(stored.contains(QStringLiteral("127.0.0.1:1")));
    dm.DBConnect.close();
    // PGUSER is removed so that later tests do not log in with this role.
    qunsetenv("PGUSER");
}

TEST_F(ConnectionTest, aStationWhoseSettingsCannotBeWrittenLeavesNoNewDatabaseOnTheServer)
{
    TestDatabase target;
    GlobVars::DBName = target.params().catalog;
    // The machine folder is a plain file, so nothing can be written under it (even as root).
    QFile blocker(machine.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("MARQUETA_MACHINE_DIR", blocker.fileName().toLocal8Bit() + "/machine");
    setServerDialogHook([&](TOpenSQLServerForm &form) {
        if (TestDatabase::onPostgres())
            form.setServerText(TestDatabase::postgresSocketDir() + QStringLiteral(":") + QString::number(TestDatabase::postgresPort()));
        else
            form.servers()->setCurrentIndex(0);
        form.btnOKClick();
        return true;
    });
    if (TestDatabase::onPostgres())
        qputenv("PGUSER", "postgres");
    else
        qputenv("XDG_DATA_HOME", target.params().dataSource.toLocal8Bit());

    TDM dm;
    // SetupServer throws when the settings cannot be stored. The connection is closed and no
    // connection string is kept.
    EXPECT_THROW(dm.SetupServer(QStringLiteral("test")), std::exception);
    EXPECT_FALSE(dm.DBConnect.isOpen());
    EXPECT_TRUE(Utils::ConnectionString.isEmpty());
    // The chosen database must not be left on the server: on PostgreSQL a separate connection
    // counts it in pg_database, and on SQLite its .db file must not exist.
    if (TestDatabase::onPostgres()) {
        TestDatabase other;
        EXPECT_EQ(other.open().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {target.params().catalog}).toInt(), 0);
        qunsetenv("PGUSER");
    } else {
        EXPECT_FALSE(QFileInfo::exists(QDir(defaultDataFolder()).filePath(target.params().catalog + QStringLiteral(".db"))));
    }
}

TEST_F(ConnectionTest, aCancelledDialogStoresNothing)
{
    // Cancel makes SetupServer return false, and nothing is written to the settings.
    setServerDialogHook([](TOpenSQLServerForm &form) {
        form.btnCancelClick();
        return false;
    });
    TDM dm;
    EXPECT_FALSE(dm.SetupServer(QStringLiteral("test")));
    Utils::ReadConnectionSettings();
    EXPECT_TRUE(Utils::ConnectionString.isEmpty());
}
