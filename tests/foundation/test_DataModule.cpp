// The start-up bootstrap of the data module: database name file, schema script, seeds and migration.
#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/ProgramEnd.h"
#include "common/formNotify.h"
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"
#include "platform/SchemaScript.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Members are built in order and destroyed in reverse: the folder and test database outlive dm, so
// its connection closes before the database it uses goes away.
struct DataModuleTest : ::testing::Test {
    QTemporaryDir folder;
    TestDatabase testDb;
    TDM dm;
    QStringList messages;

    void SetUp() override
    {
        GlobVars::reset();
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            return false;
        });
        // This runs before any test body, so startUp and the tests that call the TDM steps
        // themselves all begin from the same prepared test database and folder.
        prepareBackOffice(testDb, folder.path());
    }
    void TearDown() override { setNotifyAnswerHook(nullptr); }

    // A full start-up against the fixture folder. Tests close the connection and call it again to
    // act as a later start.
    void startUp() { runBackOfficeStartUp(dm, folder.path()); }

    // Returns the first column of the first row as an int, used for COUNT(*) and for single values
    // alike.
    int count(const QString &sql) { return dm.DBConnect.scalar(sql).toInt(); }
};

} // namespace

TEST(DatabaseNameFile, firstStartWritesTheComplementedDefaultAndASecondReadsItBack)
{
    QTemporaryDir folder;
    // The first read in an empty folder returns the default name and writes CnctDbx.txt.
    EXPECT_EQ(TDM::ReadDatabaseName(QDir(folder.path())), QStringLiteral("Kelvoran"));
    QFile file(QDir(folder.path()).filePath(QStringLiteral("CnctDbx.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the name with every bit flipped, followed by CRLF. The second read decodes it
    // back.
    EXPECT_EQ(file.readAll(), InvertBits(QByteArray("Kelvoran")) + "\r\n");
    file.close();
    EXPECT_EQ(TDM::ReadDatabaseName(QDir(folder.path())), QStringLiteral("Kelvoran"));
}

TEST(DatabaseNameFile, anEmptyFirstLineGivesAnEmptyNameThatIsRefused)
{
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("CnctDbx.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first line counts: it is empty, so the name is empty even though the next line
    // holds one.
    file.write("\r\n" + InvertBits(QByteArray("Other")));
    file.close();
    EXPECT_EQ(TDM::ReadDatabaseName(QDir(folder.path())), QString());
    // Refused: an empty name, one with a semicolon and spaces, and a relative path; a plain word
    // is accepted.
    EXPECT_FALSE(TDM::IsValidDatabaseName(QString()));
    EXPECT_FALSE(TDM::IsValidDatabaseName(QStringLiteral("Shop; DROP TABLE x")));
    EXPECT_FALSE(TDM::IsValidDatabaseName(QStringLiteral("../etc")));
    EXPECT_TRUE(TDM::IsValidDatabaseName(QStringLiteral("Kelvoran")));
}

TEST_F(DataModuleTest, aFirstStartBuildsEveryTableAndSeedsTheDefaultRows)
{
    startUp();
    // On failure the messages are printed joined with '|'.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // Every table the schema lists must exist after the first start.
    for (const schema::TableDef &t : schema::allTables())
        EXPECT_TRUE(dm.DBConnect.dialect().tableExists(dm.DBConnect.handle(), QLatin1String(t.name))) << t.name;

    // Seeded row counts: one System row, 45 QTSelect, 48 QTDSelect, 6 KdsCfg, and a single PosCfg
    // and AdmCfg row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM System")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTSelect")), 45);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QTDSelect")), 48);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KdsCfg")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PosCfg")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AdmCfg")), 1);
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT Pin FROM Users WHERE Name = 'Super'")).toString(), QStringLiteral("749"));
    EXPECT_EQ(count(QStringLiteral("SELECT UserLevel FROM UserProfile WHERE Name = 'Manager'")), 10);
    // count reads only the first profile row: its four flags add up to 4, so all four are set,
    // while its AdminMain is 0.
    EXPECT_EQ(count(QStringLiteral("SELECT DayEnd + StockLevel + Menu + GrvQty FROM UserProfile")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT AdminMain FROM UserProfile")), 0);

    QSqlQuery system = dm.DBConnect.exec(QStringLiteral("SELECT * FROM System"));
    ASSERT_TRUE(system.next());
    // Company is stored with every bit flipped, so it is flipped back before it is compared with
    // the default shop name.
    EXPECT_EQ(InvertBits(system.value(QStringLiteral("Company")).toString()), QStringLiteral("My Shop"));
    EXPECT_EQ(system.value(QStringLiteral("VatRate")).toDouble(), 15.0);
    EXPECT_EQ(system.value(QStringLiteral("KitchenPrinter")).toString(), QStringLiteral("Printer 1"));
    EXPECT_EQ(system.value(QStringLiteral("CutOffTime")).toString(), QStringLiteral("11:00"));
    EXPECT_EQ(system.value(QStringLiteral("OrderNo")).toInt(), 0);
    EXPECT_EQ(system.value(QStringLiteral("DeferTime")).toInt(), 30);
    EXPECT_EQ(system.value(QStringLiteral("HoldMods")).toInt(), 1);
    // RetDayEnd is seeded with the current date.
    EXPECT_EQ(SqlDates::toDate(system.value(QStringLiteral("RetDayEnd"))), QDate::currentDate());
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT UOMSymbol FROM UOM WHERE UOMName = 'Each'")).toString(), QStringLiteral("ea"));
}

// The shop's name and its reseller's details, as an installer writes them into the machine settings file.
TEST_F(DataModuleTest, aNewDatabaseTakesTheShopsNameFromTheMachineSettingsAndRefusesWhatItCannotKeep)
{
    // Per case: a trace name, the lines under [Software], the expected System values and messages,
    // and the PIN, which is 749 unless a case says otherwise.
    struct Case {
        const char *name;
        QByteArray settings; // the lines under [Software]
        QString company, varName, varContact;
        QStringList messages;
        QString pin = QStringLiteral("749");
    };
    // %1 names the setting, %2 its key, %3 why it was refused, %4 what the database got instead,
    // and %5 the command-line option that sets it.
    const QString refused = QStringLiteral("The %1 set in the machine settings (Marqueta\\Setup\\%2 under [Software]) %3.\r"
                                           "The new database was given %4. Set it with: Marqueta_BackOffice %5 \"...\"");
    const QString refusedPin = QStringLiteral("The first user's PIN set in the machine settings (Marqueta\\Setup\\InitialPin under [Software]) %1.\r"
                                              "The new database was given the PIN 749 for Super. Change it under Users once you are in.");
    const QString commentHint = QStringLiteral(" (a comment after a value is read as part of it: put it on a line of its own that starts with \";\")");
    // %1 is the line number, %2 the file, %3 the first byte that is not UTF-8 in hex, and %4 its
    // character position on the line.
    const QString notUtf8 = QStringLiteral("cannot be read: line %1 of %2 is not UTF-8 (the byte %3, at character %4 of the line); save the file in UTF-8");
    const Case cases[] = {
        {"unset", "", QStringLiteral("My Shop"), QString(), QString(), {}},
        {"set", "Marqueta\\Setup\\Company=Caf\xc3\xa9 M\xc3\xbcller, Bar; Grill\nMarqueta\\Setup\\VARName=Till Masters\n"
                "Marqueta\\Setup\\VARContact=021 555 0100, help@tills.example\nMarqueta\\Setup\\InitialPin=1234\n",
         QStringLiteral("Café Müller, Bar; Grill"), QStringLiteral("Till Masters"), QStringLiteral("021 555 0100, help@tills.example"), {},
         QStringLiteral("1234")},
        // A closing backslash is the name's own letter; the reseller's line is read on its own.
        {"backslashAtTheEnd", "Marqueta\\Setup\\Company=Deli\\\nMarqueta\\Setup\\VARName=Reseller\n", QStringLiteral("Deli\\"),
         QStringLiteral("Reseller"), QString(), {}},
        {"pinWithAComment", "Marqueta\\Setup\\InitialPin=1234 ; set by the installer\nMarqueta\\Setup\\Company=Fish # Chips\n",
         QStringLiteral("Fish # Chips"), QString(), QString(), {refusedPin.arg(QStringLiteral("is not 1 to 10 digits") + commentHint)}},
        {"notAPin", "Marqueta\\Setup\\InitialPin=12-34\n", QStringLiteral("My Shop"), QString(), QString(),
         {refusedPin.arg(QStringLiteral("is not 1 to 10 digits"))}},
        {"savedInLatin1", "Marqueta\\Setup\\Company=Caf\xe9 M\xfcller\nMarqueta\\Setup\\InitialPin=\xb9\xb2\n", QStringLiteral("My Shop"),
         QString(), QString(),
         {refusedPin.arg(notUtf8.arg(QStringLiteral("3"), MachineSettings::machineFile(), QStringLiteral("B9"), QStringLiteral("27"))),
          refused.arg(QStringLiteral("shop's name"), QStringLiteral("Company"),
                      notUtf8.arg(QStringLiteral("2"), MachineSettings::machineFile(), QStringLiteral("E9"), QStringLiteral("27")),
                      QStringLiteral("the name \"My Shop\""), QStringLiteral("--set-shop-name"))}},
        {"tooLongOrNotKept", "Marqueta\\Setup\\Company=" + QByteArray(41, 'n') + "\nMarqueta\\Setup\\VARName=\xc5\x81\xc3\xb3\x64\xc5\xba Tills\n"
                             "Marqueta\\Setup\\VARContact=" + QByteArray(61, 'c') + "\n",
         QStringLiteral("My Shop"), QString(), QString(),
         {refused.arg(QStringLiteral("shop's name"), QStringLiteral("Company"), QStringLiteral("has 41 characters, and it can have at most 40"),
                      QStringLiteral("the name \"My Shop\""), QStringLiteral("--set-shop-name")),
          refused.arg(QStringLiteral("reseller's name"), QStringLiteral("VARName"),
                      QStringLiteral("holds a character that cannot be stored or printed (\"Ł\"); please write it without that character"),
                      QStringLiteral("no reseller's name"), QStringLiteral("--set-reseller-name")),
          refused.arg(QStringLiteral("reseller's contact"), QStringLiteral("VARContact"), QStringLiteral("has 61 characters, and it can have at most 60"),
                      QStringLiteral("no reseller's contact"), QStringLiteral("--set-reseller-contact"))}},
    };
    // The settings file as it was before is kept, and the scope guard writes it back when the test
    // ends, so the cases' lines do not reach later tests.
    QFile settingsFile(MachineSettings::machineFile());
    const QByteArray earlier = settingsFile.open(QIODevice::ReadOnly) ? settingsFile.readAll() : QByteArray();
    settingsFile.close();
    const auto restore = qScopeGuard([&] {
        settingsFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        settingsFile.write(earlier);
        settingsFile.close();
    });
    // Rewrites the whole file as the [Software] header followed by the given lines.
    const auto setTo = [&](const QByteArray &lines) {
        ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settingsFile.write("[Software]\n" + lines);
        settingsFile.close();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new database and its own TDM, so the seeding under test is always that
        // of a new database.
        TestDatabase fresh;
        TDM module;
        // Reads a System column and flips its bits back, since these columns are stored that way.
        const auto stored = [&module](const char *column) {
            return InvertBits(module.DBConnect.scalar(QStringLiteral("SELECT %1 FROM System").arg(QLatin1String(column))).toString());
        };
        setTo(c.settings);
        // The first start stores its connection before it seeds the database: the lines typed stay as typed.
        Utils::ConnectionString = fresh.connectionString();
        Utils::WriteConnectionSettings();
        messages.clear();
        // Text after a value is part of it: "1234 ; set by the installer" is not all digits and
        // gets the comment hint, while "Fish # Chips" keeps its '#'. A closing backslash does not
        // join the next line.
        startBackOffice(module, fresh, folder.path());
        EXPECT_EQ(stored("Company"), c.company);
        EXPECT_EQ(stored("VARName"), c.varName);
        EXPECT_EQ(stored("VARContact"), c.varContact);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(module.DBConnect.scalar(QStringLiteral("SELECT Pin FROM Users WHERE Name = 'Super'")).toString(), c.pin);
        // A PosCfg row shows the start went on even when some settings were refused.
        EXPECT_EQ(module.DBConnect.scalar(QStringLiteral("SELECT COUNT(*) FROM PosCfg")).toInt(), 1); // the start went on
        // The settings seed a new database only: a later start leaves the row as it is.
        setTo("Marqueta\\Setup\\Company=Another Name\nMarqueta\\Setup\\VARName=Another Reseller\n");
        module.DBConnect.close();
        runBackOfficeStartUp(module, folder.path());
        EXPECT_EQ(stored("Company"), c.company);
        EXPECT_EQ(stored("VARName"), c.varName);
    }
}

TEST_F(DataModuleTest, aSecondStartChangesNothing)
{
    startUp();
    // Every row of every schema table as "Table:v1,v2,...". The lists are compared in order, so a
    // later start must leave the values and the row order as they were.
    auto snapshot = [this] {
        QStringList rows;
        for (const schema::TableDef &t : schema::allTables()) {
            QSqlQuery q = dm.DBConnect.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(t.name));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << QLatin1String(t.name) + QLatin1Char(':') + values.join(QLatin1Char(','));
            }
        }
        return rows;
    };
    const QStringList before = snapshot();
    dm.DBConnect.close();
    startUp();
    EXPECT_EQ(snapshot(), before);
    // A later start that has nothing to do reports nothing.
    EXPECT_TRUE(messages.isEmpty());
}

// A later start asks once whether anything is left to seed or fill; what another station or an older program
// emptied since is seeded or filled again, also where that one question is refused and every step asks its own.
TEST_F(DataModuleTest, aLaterStartSeedsAndFillsWhatWasEmptiedSinceTheFirst)
{
    // A statement that empties or nulls something, a query that checks it was restored, and the
    // value expected, compared as text.
    struct Emptied {
        const char *damage, *check;
        QVariant expected;
    };
    // Among the cases, the old till name in any letter case becomes 'TILL1', and Stock gets
    // StkAvail "1111111", StkLabel 0 and StkUOM 1.
    const Emptied cases[] = {
        {"DELETE FROM Users", "SELECT Pin FROM Users WHERE Name = 'Super'", QStringLiteral("749")},
        {"DELETE FROM UserProfile", "SELECT UserLevel FROM UserProfile WHERE Name = 'Manager'", 10},
        {"DELETE FROM QTDSelect", "SELECT COUNT(*) FROM QTDSelect", 48},
        {"DELETE FROM KdsCfg WHERE KDSID > 4", "SELECT COUNT(*) FROM KdsCfg", 6},
        {"DELETE FROM Areas", "SELECT AreaName FROM Areas", QStringLiteral("None")},
        {"DELETE FROM Binaries", "SELECT BinName FROM Binaries", QStringLiteral("Marqueta POS")},
        {"UPDATE UOM SET UOMIdx = NULL", "SELECT COUNT(*) FROM UOM WHERE UOMIdx IS NOT NULL", 1},
        {"UPDATE Stock SET StkAvail = NULL, StkLabel = NULL, StkUOM = NULL", "SELECT StkAvail || '/' || StkLabel || '/' || StkUOM FROM Stock", QStringLiteral("1111111/0/1")},
        {"UPDATE DOPrint SET PrTill = NULL", "SELECT PrTill FROM DOPrint", QStringLiteral("TILL1")},
        // The old till name in any case, on both engines.
        {"UPDATE InvHead SET InvTill = 'till01'", "SELECT InvTill FROM InvHead", QStringLiteral("TILL1")},
        {"UPDATE InvTender SET PayStation = 'Till01'", "SELECT PayStation FROM InvTender", QStringLiteral("TILL1")},
        {"UPDATE PosCfg SET PolePort = NULL, FrameRate = NULL", "SELECT PolePort || '/' || FrameRate FROM PosCfg", QStringLiteral("None/5")},
        {"UPDATE System SET TradeDate = NULL, DeferTime = NULL", "SELECT COUNT(*) FROM System WHERE TradeDate IS NOT NULL AND DeferTime = 30", 1},
        {"UPDATE UserProfile SET AdminMain = NULL", "SELECT AdminMain FROM UserProfile", 0},
    };
    startUp();
    // After a first start these tables have no rows, so one row each gives the Stock, DOPrint,
    // InvHead and InvTender fills something to work on.
    for (const char *row : {"INSERT INTO Stock (StkCode) VALUES ('A1')", "INSERT INTO DOPrint (PrType) VALUES ('X')",
                            "INSERT INTO InvHead (InvTill) VALUES ('T')", "INSERT INTO InvTender (PayStation) VALUES ('T')"})
        dm.DBConnect.exec(QLatin1String(row));
    // The second round refuses every statement starting "SELECT CASE WHEN", the single combined
    // question. The start must then check each step on its own and still restore all of it,
    // without a message.
    for (const bool refused : {false, true}) {
        for (const Emptied &c : cases)
            dm.DBConnect.exec(QLatin1String(c.damage));
        // The connection is closed so the next startUp opens it again, as a later start does.
        dm.DBConnect.close();
        dm.DBConnect.beforeStatement = [refused](const QString &sql) {
            if (refused && sql.startsWith(QLatin1String("SELECT CASE WHEN")))
                throw DbError(QStringLiteral("refused"));
        };
        startUp();
        // The hook is cleared so the checks below are not refused.
        dm.DBConnect.beforeStatement = nullptr;
        for (const Emptied &c : cases)
            EXPECT_EQ(dm.DBConnect.scalar(QLatin1String(c.check)).toString(), c.expected.toString()) << c.damage << (refused ? " (asked step by step)" : "");
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
}

// What a later start asks of the tables the tills fill every day, it finds through indexes: the checks
// for what older tills left find nothing in most shops, and must not read years of rows to learn it.
TEST_F(DataModuleTest, aLaterStartFindsWhatItChecksInTheTillsTablesThroughIndexes)
{
    startUp();
    // Rows in the tills' daily tables give the checks something to look through.
    for (const char *row : {"INSERT INTO DOPrint (PrType, PrTill) VALUES ('C', 'TILL1')", "INSERT INTO InvHead (InvTill) VALUES ('TILL1')",
                            "INSERT INTO InvTender (PayStation, PayCsu) VALUES ('TILL1', 1)", "INSERT INTO Clockings (ClkWtr) VALUES ('Anna')"})
        dm.DBConnect.exec(QLatin1String(row));
    dm.DBConnect.close();
    QStringList statements;
    {
        // The log records the statements run while it lives. The block ends it before the plans
        // are examined, so the plan queries are not logged.
        queryplans::StatementLog log(dm.DBConnect);
        startUp();
        statements = log.statements();
    }
    EXPECT_FALSE(statements.isEmpty());
    // wholeReads lists the logged statements whose plan reads a whole table; there must be none.
    EXPECT_EQ(queryplans::wholeReads(dm.DBConnect, statements), QStringList());
}

// The station's own connection finds a database that is there: it is the one the start-up goes on with, and
// only a database not there yet is made (through the server's maintenance database on PostgreSQL).
TEST_F(DataModuleTest, aLaterStartGoesOnWithTheConnectionThatFoundTheDatabase)
{
    // The fixture's stored connection decides which engine this run uses.
    const bool postgres = ConnectionString::parse(Utils::ConnectionString).isPostgres();
    auto session = [this] { return dm.DBConnect.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); };
    auto station = [this] {
        return dm.DBConnect.scalar(QStringLiteral("SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()")).toString();
    };
    // The first call makes the database and returns true. Once it exists, the call returns false.
    EXPECT_TRUE(dm.CreateDBOnly(QStringLiteral("till")));
    dm.Connect(QStringLiteral("till"));
    dm.DBConnect.close();

    EXPECT_FALSE(dm.CreateDBOnly(QStringLiteral("till")));
    if (postgres) {
        // On PostgreSQL the connection that found the database stays open. Connect with the same
        // station name goes on in that same session, with the same backend pid, and reports the
        // station as application_name.
        ASSERT_TRUE(dm.DBConnect.isOpen());
        const int found = session();
        dm.Connect(QStringLiteral("till"));
        EXPECT_EQ(session(), found);
        EXPECT_EQ(station(), QStringLiteral("till"));
        // Another station's name is a connection of its own.
        EXPECT_FALSE(dm.CreateDBOnly(QStringLiteral("till")));
        dm.Connect(QStringLiteral("office"));
        EXPECT_EQ(station(), QStringLiteral("office"));
    } else {
        dm.Connect(QStringLiteral("till"));
    }
    EXPECT_TRUE(dm.DBConnect.isOpen());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(DataModuleTest, kitchenDisplayRowsAreToppedUpToSixAndNeverTrimmed)
{
    startUp();
    // The highest KDSID row is removed, leaving 5; default values top the table back up to 6.
    dm.DBConnect.exec(QStringLiteral("DELETE FROM KdsCfg WHERE KDSID = (SELECT MAX(KDSID) FROM KdsCfg)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KdsCfg")), 5);
    dm.DBDefaultValues();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KdsCfg")), 6);
    // A seventh row is added by hand and is not removed, so six is a floor and not a fixed count.
    dm.DBConnect.insert(QStringLiteral("KdsCfg"), {{QStringLiteral("KdsName"), QStringLiteral("X")}});
    dm.DBDefaultValues();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KdsCfg")), 7);
}

TEST_F(DataModuleTest, itemsWithoutAUnitGetTheEachRowAddedBesideOtherUnits)
{
    startUp();
    // With UOM holding only "Kg" and an item without a unit, the defaults add an "Each" row next
    // to it. The item gets Each's UOMIdx and StkAvail "1111111".
    dm.DBConnect.exec(QStringLiteral("DELETE FROM UOM"));
    dm.DBConnect.insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Kg")}, {QStringLiteral("UOMUnits"), 1}});
    dm.DBConnect.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("A1")}});
    dm.DBDefaultValues();
    const int each = dm.DBConnect.scalar(QStringLiteral("SELECT UOMIdx FROM UOM WHERE UOMName = 'Each'")).toInt();
    EXPECT_GT(each, 0);
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT StkUOM FROM Stock WHERE StkCode = 'A1'")).toInt(), each);
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT StkAvail FROM Stock WHERE StkCode = 'A1'")).toString(), QStringLiteral("1111111"));
}

TEST_F(DataModuleTest, theEachUnitTakesItsIndexByTheNewUnitRuleAndOlderDatabasesAreBackFilled)
{
    startUp();
    auto eachIndex = [this] { return dm.DBConnect.scalar(QStringLiteral("SELECT UOMIdx FROM UOM WHERE UOMName = 'Each'")); };
    // On a new database Each has index 1, so the next new unit must get 2.
    EXPECT_EQ(eachIndex().toInt(), 1);
    EXPECT_EQ(dm.qUoMNewRecord(), 2) << "the next unit must not repeat the index of Each";

    // An older database: Each was stored without an index and items point at it by its id.
    const int eachId = dm.DBConnect.scalar(QStringLiteral("SELECT UOMId FROM UOM WHERE UOMName = 'Each'")).toInt();
    dm.DBConnect.exec(QStringLiteral("UPDATE UOM SET UOMIdx = NULL WHERE UOMName = 'Each'"));
    dm.DBDefaultValues();
    EXPECT_EQ(eachIndex().toInt(), eachId) << "the id the items already hold becomes the index";

    // Where a later unit already took that number, Each gets the next free one.
    dm.DBConnect.exec(QStringLiteral("UPDATE UOM SET UOMIdx = NULL WHERE UOMName = 'Each'"));
    dm.DBConnect.insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Case")}, {QStringLiteral("UOMIdx"), eachId}});
    dm.DBDefaultValues();
    EXPECT_EQ(eachIndex().toInt(), eachId + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UOM WHERE UOMIdx IS NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT UOMIdx) FROM UOM")), count(QStringLiteral("SELECT COUNT(*) FROM UOM")));
}

TEST_F(DataModuleTest, aFreshDatabaseGivesTheKitchenDisplayVisibleAgeColoursAndKeepsAShopsOwn)
{
    startUp();
    QSqlQuery q = dm.DBConnect.exec(QStringLiteral("SELECT Color1, Color2, Color3, Color4, Slot1, Slot2, Slot3 FROM System"));
    ASSERT_TRUE(q.next());
    QSet<int> colours;
    // Color1 to Color4 must be nonzero and all different, and Slot1 < Slot2 < Slot3.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(q.value(i).toInt(), 0) << "Color" << i + 1 << " is black, as the header text";
        colours << q.value(i).toInt();
    }
    EXPECT_EQ(colours.size(), 4) << "each age has its own colour";
    EXPECT_LT(q.value(4).toInt(), q.value(5).toInt());
    EXPECT_LT(q.value(5).toInt(), q.value(6).toInt());

    // A shop's own colours are kept, even 0, so a zero colour is not taken as unset at a later
    // start.
    dm.DBConnect.exec(QStringLiteral("UPDATE System SET Color1 = 0, Color2 = 255"));
    dm.DBConnect.close();
    startUp();
    EXPECT_EQ(count(QStringLiteral("SELECT Color1 FROM System")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Color2 FROM System")), 255);
}

TEST_F(DataModuleTest, aLaterStartRunsNoIndexOrExtensionStatementOnceTheyExist)
{
    startUp();
    const SqlDialect &dialect = dm.DBConnect.dialect();
    // On PostgreSQL the item-search index exists after the first start.
    if (dialect.engine() == SqlDialect::Engine::PostgreSQL) {
        EXPECT_TRUE(dialect.indexExists(dm.DBConnect.handle(), QStringLiteral("IX_Stock_Search")));
    }
    QStringList ddl;
    // Records any CREATE or DROP of an index, extension, table or trigger (with an optional UNIQUE
    // or VIRTUAL), and any statement holding 'rebuild'. The static pattern is compiled only once.
    dm.DBConnect.beforeStatement = [&ddl](const QString &sql) {
        static const QRegularExpression schemaChange(
            QStringLiteral("^\\s*(CREATE|DROP)\\s+(UNIQUE\\s+|VIRTUAL\\s+)?(INDEX|EXTENSION|TABLE|TRIGGER)|'rebuild'"), QRegularExpression::CaseInsensitiveOption);
        if (schemaChange.match(sql).hasMatch())
            ddl << sql;
    };
    // A second migration over a complete schema must record none of these.
    dm.CreateModFields();
    dm.DBConnect.beforeStatement = nullptr;
    EXPECT_TRUE(ddl.isEmpty()) << ddl.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The item searches' full-text index on SQLite: the script gives a new database the table and its
// triggers; the migration gives them to an older database, filled from the items it holds, and makes the
// whole of it again where part is missing.
TEST_F(DataModuleTest, theSearchIndexComesWithTheScriptAndTheMigrationBuildsAndFillsItForAnOlderDatabase)
{
    // The database is made and connected, but the start-up steps are run one by one so that the
    // index can be inspected between them.
    dm.CreateDBOnly();
    dm.Connect(QStringLiteral("test"));
    const SqlDialect &dialect = dm.DBConnect.dialect();
    if (dialect.engine() != SqlDialect::Engine::SQLite)
        GTEST_SKIP() << "PostgreSQL's trigram index serves the LIKE form itself (see the test above)";
    dm.CreateDatabase(QDir(folder.path()));
    EXPECT_TRUE(dialect.hasItemSearchIndex(dm.DBConnect.handle())) << "made by the script";
    dm.DBDefaultValues();
    dm.CreateModFields();

    auto found = [this](const QString &text) {
        // The text is wrapped in double quotes so MATCH takes it as a phrase. The codes come back
        // sorted so the lists compare in order.
        const QString match = QStringLiteral("SELECT StkCode FROM Stock WHERE ID IN (SELECT rowid FROM StockSearch WHERE StockSearch MATCH ?) ORDER BY StkCode");
        QStringList codes;
        for (QSqlQuery q = dm.DBConnect.exec(match, {QLatin1Char('"') + text + QLatin1Char('"')}); q.next();)
            codes << q.value(0).toString();
        return codes;
    };
    // StockSearch is a table and the other names are triggers. The triggers are dropped before the
    // table they write to.
    auto dropIndex = [this](const QStringList &names) {
        for (const QString &name : names)
            dm.DBConnect.execDirect((name == QLatin1String("StockSearch") ? QStringLiteral("DROP TABLE ") : QStringLiteral("DROP TRIGGER ")) + name);
    };
    // An older database: items stored before there was an index.
    dropIndex({QStringLiteral("StockSearch_Insert"), QStringLiteral("StockSearch_Delete"), QStringLiteral("StockSearch_Update"), QStringLiteral("StockSearch")});
    // OLD1 holds the word in its description and OLD2 in its department, so both columns must be
    // indexed.
    dm.DBConnect.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("OLD1")}, {QStringLiteral("StkDesc"), QStringLiteral("Boerewors Roll")}});
    dm.DBConnect.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("OLD2")}, {QStringLiteral("StkDept"), QStringLiteral("Boerewors")}});
    ASSERT_FALSE(dialect.hasItemSearchIndex(dm.DBConnect.handle()));
    // The migration builds the missing index and fills it from the items already stored.
    dm.CreateModFields();
    ASSERT_TRUE(dialect.hasItemSearchIndex(dm.DBConnect.handle()));
    EXPECT_EQ(found(QStringLiteral("boerewors")), (QStringList{QStringLiteral("OLD1"), QStringLiteral("OLD2")})) << "filled from the items already there";
    dm.DBConnect.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("NEW1")}, {QStringLiteral("StkDesc"), QStringLiteral("Boerewors Plate")}});
    EXPECT_EQ(found(QStringLiteral("plate")), QStringList{QStringLiteral("NEW1")}) << "and kept by its triggers from then on";

    // A database that lost one trigger gets the whole index again, in step with every item.
    dropIndex({QStringLiteral("StockSearch_Update")});
    // With the update trigger gone, this change is not indexed. The migration has to rebuild the
    // whole index for "pap" to be found.
    dm.DBConnect.exec(QStringLiteral("UPDATE Stock SET StkDesc = 'Pap Plate' WHERE StkCode = 'OLD1'"));
    dm.CreateModFields();
    EXPECT_TRUE(dialect.hasItemSearchIndex(dm.DBConnect.handle()));
    EXPECT_EQ(found(QStringLiteral("pap")), QStringList{QStringLiteral("OLD1")});
    // FTS5's integrity-check command raises an error when the index and the items differ.
    EXPECT_NO_THROW(dm.DBConnect.exec(QStringLiteral("INSERT INTO StockSearch (StockSearch, rank) VALUES ('integrity-check', 1)")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(DataModuleTest, stationRowsAreSeededOnlyWithTheSettingsRow)
{
    startUp();
    // Without the settings row there is no new database, so station rows are not seeded alone.
    dm.DBConnect.exec(QStringLiteral("DELETE FROM PosCfg"));
    dm.DBDefaultValues();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PosCfg")), 0);
}

TEST_F(DataModuleTest, anExistingSystemTableIsNeverGivenTheScriptAgain)
{
    startUp();
    // System still exists, so CreateDatabase does not run the script, and the dropped Areas table
    // is not made again.
    dm.DBConnect.execDirect(QStringLiteral("DROP TABLE Areas"));
    dm.CreateDatabase(QDir(folder.path()));
    EXPECT_FALSE(dm.DBConnect.dialect().tableExists(dm.DBConnect.handle(), QStringLiteral("Areas")));
}

TEST_F(DataModuleTest, aMissingScriptIsReportedAndEndsTheProgram)
{
    dm.CreateDBOnly();
    dm.Connect(QStringLiteral("test"));
    QTemporaryDir empty;
    // A folder without the script ends the program with one system-error message.
    EXPECT_THROW(dm.CreateDatabase(QDir(empty.path())), ProgramEnd);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Marqueta POS\r\rSYSTEM ERROR 01\r\rCannot create database.\rSchema not found\rApplication terminated"));
}

TEST_F(DataModuleTest, aFailingScriptLeavesNoHalfMadeSchema)
{
    dm.CreateDBOnly();
    dm.Connect(QStringLiteral("test"));
    QTemporaryDir bad;
    QFile file(QDir(bad.path()).filePath(QStringLiteral("POS-Schema.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString marker = QStringLiteral("-- dialect: ") + dm.DBConnect.dialect().provider();
    // The script file is UTF-8 with every bit flipped, and its first line names the dialect. The
    // first statement is valid and the second is broken.
    file.write(InvertBits((marker + QStringLiteral("\nCREATE TABLE System (Company VARCHAR(40));\nCREATE TABLE Broken (;\n")).toUtf8()));
    file.close();
    EXPECT_THROW(dm.CreateDatabase(QDir(bad.path())), ProgramEnd);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Database create error\r")));
    // The failure undoes the whole script: even the valid System table is gone.
    EXPECT_FALSE(dm.DBConnect.dialect().tableExists(dm.DBConnect.handle(), QStringLiteral("System")));
}

TEST_F(DataModuleTest, theMigrationAddsAMissingColumnAndReportsAFailureWithoutStopping)
{
    startUp();
    const SqlDialect &dialect = dm.DBConnect.dialect();
    // Dropping these columns acts as an older database. B2 is inserted while StkLabel is missing.
    dm.DBConnect.execDirect(QStringLiteral("ALTER TABLE Stock DROP COLUMN StkLabel"));
    dm.DBConnect.execDirect(QStringLiteral("ALTER TABLE CapWork DROP COLUMN WkStation"));
    ASSERT_FALSE(dialect.columnExists(dm.DBConnect.handle(), QStringLiteral("CapWork"), QStringLiteral("WkStation")));
    dm.DBConnect.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("B2")}});
    // The migration adds both columns back and gives the existing row StkLabel 0.
    dm.CreateModFields();
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT StkLabel FROM Stock WHERE StkCode = 'B2'")).toInt(), 0);
    EXPECT_TRUE(dialect.columnExists(dm.DBConnect.handle(), QStringLiteral("CapWork"), QStringLiteral("WkStation")));

    // A column on a missing table is reported as "Field CREATE Error" instead of thrown.
    dm.CreateColumn(QStringLiteral("NoSuchTable"), QStringLiteral("X"), QStringLiteral("int"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Field CREATE Error: ")));
}

TEST_F(DataModuleTest, theMigrationGivesAnOlderDatabaseTheIndexesAddedSince)
{
    startUp();
    const QString name = QStringLiteral("IX_InvDetails_Stamp");
    const SqlDialect &dialect = dm.DBConnect.dialect();
    const bool postgres = dialect.engine() == SqlDialect::Engine::PostgreSQL;
    // A plain index, and partial ones that must come back with their condition.
    for (const char *index : {"IX_InvDetails_Stamp", "IX_InvTender_Open", "IX_InvHead_OldTillCase"}) {
        const QString added = QLatin1String(index);
        ASSERT_TRUE(dialect.indexExists(dm.DBConnect.handle(), added));
        dm.DBConnect.execDirect(QStringLiteral("DROP INDEX ") + added);
        ASSERT_FALSE(dialect.indexExists(dm.DBConnect.handle(), added));
        dm.CreateModFields();
        EXPECT_TRUE(dialect.indexExists(dm.DBConnect.handle(), added)) << index;
        // pg_indexes keeps names in lower case, hence lower(?).
        const QString made = dm.DBConnect
                                 .scalar(postgres ? QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = lower(?)")
                                                  : QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                                         {added})
                                 .toString();
        EXPECT_EQ(made.contains(QLatin1String("WHERE"), Qt::CaseInsensitive), added != name) << made.toStdString();
    }
    // The old till name's index of an earlier version, which matched only its exact spelling, goes.
    dm.DBConnect.execDirect(QStringLiteral("CREATE INDEX IX_InvHead_OldTill ON InvHead (InvTill) WHERE InvTill = 'TILL01'"));
    dm.CreateModFields();
    EXPECT_FALSE(dialect.indexExists(dm.DBConnect.handle(), QStringLiteral("IX_InvHead_OldTill")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    if (postgres) {
        // What a concurrent build that failed half-way leaves behind: the name taken by an invalid index.
        dm.DBConnect.execDirect(QStringLiteral("UPDATE pg_index SET indisvalid = false WHERE indexrelid = 'ix_invdetails_stamp'::regclass"));
        ASSERT_FALSE(dialect.indexExists(dm.DBConnect.handle(), name));
        dm.CreateModFields();
        EXPECT_TRUE(dialect.indexExists(dm.DBConnect.handle(), name));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
}

// The work pages capture per station came after the first databases: an older one gets the table and its
// key at start-up, one entry per station, kind of work and row.
TEST_F(DataModuleTest, theMigrationGivesAnOlderDatabaseTheStationWorkTableWithItsKey)
{
    startUp();
    const SqlDialect &dialect = dm.DBConnect.dialect();
    dm.DBConnect.execDirect(QStringLiteral("DROP TABLE StationWork"));
    ASSERT_FALSE(dialect.tableExists(dm.DBConnect.handle(), QStringLiteral("StationWork")));
    dm.CreateModFields();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialect.tableExists(dm.DBConnect.handle(), QStringLiteral("StationWork")));
    EXPECT_TRUE(dialect.indexExists(dm.DBConnect.handle(), QStringLiteral("UX_StationWork_Key")));
    // Station, kind and row make up the key, so inserting the same entry twice must throw.
    const SqlValues entry{{QStringLiteral("WkStation"), QStringLiteral("OFFICE1")}, {QStringLiteral("WkKind"), QStringLiteral("Count")},
                          {QStringLiteral("WkRow"), 7}, {QStringLiteral("WkQty"), 2.5}};
    dm.DBConnect.insert(QStringLiteral("StationWork"), entry);
    EXPECT_THROW(dm.DBConnect.insert(QStringLiteral("StationWork"), entry), DbError);
}

TEST_F(DataModuleTest, anIndexThatCannotBeMadeIsReportedAndTheMigrationGoesOn)
{
    startUp();
    // Without its column the index cannot be made. The migration reports one "Index CREATE Error"
    // and goes on, as the DeferTime back-fill of 30 shows.
    dm.DBConnect.execDirect(QStringLiteral("DROP INDEX IX_InvDetails_Stamp"));
    dm.DBConnect.execDirect(QStringLiteral("ALTER TABLE InvDetails DROP COLUMN InvDateTimeStamp"));
    dm.DBConnect.exec(QStringLiteral("UPDATE System SET DeferTime = NULL"));
    ASSERT_NO_THROW(dm.CreateModFields());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Index CREATE Error: "))) << messages[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT DeferTime FROM System")), 30) << "the back-fills after the indexes still ran";
}

// Item codes are unique as the catalogue compares them: the schema script gives a new database the index.
TEST_F(DataModuleTest, theSchemaScriptRefusesASecondItemOfACodeWhateverItsCase)
{
    dm.CreateDBOnly();
    dm.Connect(QStringLiteral("test"));
    dm.CreateDatabase(QDir(folder.path()));
    Database &db = dm.DBConnect;
    // The script itself makes the unique item-code index.
    ASSERT_TRUE(db.dialect().indexExists(db.handle(), QStringLiteral("UX_Stock_StkCode"))) << "made by the script, before any migration";
    db.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("B100")}});
    // A code differing only in letter case is refused. B1000 is a different code and is accepted.
    for (const char *again : {"B100", "b100"})
        EXPECT_THROW(db.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(again)}}), DbError) << again;
    db.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("B1000")}});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 2);

    if (db.dialect().engine() == SqlDialect::Engine::SQLite) {
        // The tills and the sqlite3 shell write Stock without our functions: the index must not need them.
        const QString name = QStringLiteral("plain-sqlite");
        {
            // A plain Qt SQLite connection has no functions registered by this program. It must
            // still write Stock, and the case rule must still hold for it.
            QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            plain.setDatabaseName(db.handle().databaseName());
            ASSERT_TRUE(plain.open());
            QSqlQuery q(plain);
            EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Stock (StkCode) VALUES ('T1')"))) << q.lastError().text().toStdString();
            EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO Stock (StkCode) VALUES ('t1')")));
            plain.close();
        }
        // The connection is removed only after the block has destroyed the QSqlDatabase and
        // QSqlQuery that use it.
        QSqlDatabase::removeDatabase(name);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 3);
    }
}

// An older database that holds a code twice keeps every row and starts; the index follows once the codes are mended.
TEST_F(DataModuleTest, anOlderDatabaseHoldingACodeTwiceIsReportedKeptAndIndexedOnceTheCodesAreMended)
{
    startUp();
    Database &db = dm.DBConnect;
    const QString name = QStringLiteral("UX_Stock_StkCode");
    db.execDirect(QStringLiteral("DROP INDEX ") + name);
    // Without the index, B100 is held 2 times, X1 3 times and C7 once, ignoring case.
    for (const char *code : {"B100", "b100", "X1", "x1", "X1", "C7"})
        db.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}});
    db.exec(QStringLiteral("UPDATE System SET DeferTime = NULL"));

    // The migration keeps all six rows, reports each duplicated code with its count, and goes on
    // to the back-fills.
    ASSERT_NO_THROW(dm.CreateModFields());
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Index CREATE Error: UX_Stock_StkCode not made: Stock.StkCode holds values more than once (case ignored): "
                                          "\"B100\" 2 times, \"X1\" 3 times.\rEvery row is kept; the index is made at the first start after each "
                                          "value is held once."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stock")), 6);
    EXPECT_FALSE(db.dialect().indexExists(db.handle(), name));
    EXPECT_EQ(count(QStringLiteral("SELECT DeferTime FROM System")), 30) << "the start-up went on";

    messages.clear();
    // The later b100 is renamed and all but the first x1 row are removed. Every code is then held
    // once, so the next migration makes the index without a message and refuses "c7".
    db.exec(QStringLiteral("UPDATE Stock SET StkCode = 'B101' WHERE ID = (SELECT MAX(ID) FROM Stock WHERE lower(StkCode) = 'b100')"));
    db.exec(QStringLiteral("DELETE FROM Stock WHERE lower(StkCode) = 'x1' AND ID <> (SELECT MIN(ID) FROM Stock WHERE lower(StkCode) = 'x1')"));
    dm.CreateModFields();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(db.dialect().indexExists(db.handle(), name));
    EXPECT_THROW(db.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("c7")}}), DbError);
}

// A long list of duplicates is cut: the message stays readable.
TEST_F(DataModuleTest, theReportOfManyDuplicatedCodesNamesTheFirstTwentyAndCountsTheRest)
{
    startUp();
    Database &db = dm.DBConnect;
    db.execDirect(QStringLiteral("DROP INDEX UX_Stock_StkCode"));
    QVector<QVariantList> rows;
    // Codes D00 to D24, each held twice with a lower-case twin, padded to two digits.
    for (int i = 0; i < 25; ++i)
        rows << QVariantList{QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'))} << QVariantList{QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'))};
    db.insertRows(QStringLiteral("Stock"), {QStringLiteral("StkCode")}, rows);
    dm.CreateModFields();
    ASSERT_EQ(messages.size(), 1);
    // The report names the first twenty codes, D00 to D19, and counts the other 5.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\"D19\" 2 times, and 5 more."))) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("D20")));
}

TEST_F(DataModuleTest, theSettingsRowAndTheFirstStationsAreSeededTogetherOrNotAtAll)
{
    startUp();
    // All three rows are removed, so the defaults have to seed them again.
    for (const char *table : {"System", "PosCfg", "AdmCfg"})
        dm.DBConnect.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    const bool postgres = dm.DBConnect.dialect().engine() == SqlDialect::Engine::PostgreSQL;
    // A trigger refuses inserts into AdmCfg.
    if (postgres) {
        dm.DBConnect.execDirect(QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'no room'; END$$"));
        dm.DBConnect.execDirect(QStringLiteral("CREATE TRIGGER refuse_station BEFORE INSERT ON AdmCfg FOR EACH ROW EXECUTE FUNCTION refuse_row()"));
    } else {
        dm.DBConnect.execDirect(QStringLiteral("CREATE TRIGGER refuse_station BEFORE INSERT ON AdmCfg BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    }
    // The refusal throws, and System and PosCfg are left empty as well, so the three rows are
    // written together or not at all.
    EXPECT_THROW(dm.DBDefaultValues(), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM System")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PosCfg")), 0);

    dm.DBConnect.execDirect(postgres ? QStringLiteral("DROP TRIGGER refuse_station ON AdmCfg") : QStringLiteral("DROP TRIGGER refuse_station"));
    dm.DBDefaultValues();
    for (const char *table : {"System", "PosCfg", "AdmCfg"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 1) << table;
}

TEST_F(DataModuleTest, theMigrationNeverNarrowsAColumnAShopHasWidened)
{
    startUp();
    if (dm.DBConnect.dialect().engine() != SqlDialect::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite keeps whatever is written; the width is the data layer's";
    // The column is widened to 30 and holds 25 characters. The migration's 20 must not narrow it.
    dm.DBConnect.execDirect(QStringLiteral("ALTER TABLE QTSelect ALTER COLUMN QTCode TYPE varchar(30)"));
    dm.DBConnect.exec(QStringLiteral("UPDATE QTSelect SET QTCode = ? WHERE QTIdx = 0"), {QStringLiteral("A-CODE-OF-TWENTY-FIVE-CHR")});
    dm.CreateModFields();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                                 "WHERE table_name = 'qtselect' AND column_name = 'qtcode'")).toInt(), 30);
}

TEST_F(DataModuleTest, theMigrationWidensANarrowerTextColumnAndLeavesAWiderOne)
{
    startUp();
    if (dm.DBConnect.dialect().engine() != SqlDialect::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite keeps whatever is written; the width is the data layer's";
    // QTSelect.QTCode is 20 characters in the migration.
    const struct {
        const char *type;
        int width;
    } cases[] = {{"varchar(8)", 20}, {"varchar(19)", 20}, {"varchar(20)", 20}, {"varchar(21)", 21}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        dm.DBConnect.execDirect(QStringLiteral("ALTER TABLE QTSelect ALTER COLUMN QTCode TYPE ") + QLatin1String(c.type));
        dm.CreateModFields();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                                     "WHERE table_name = 'qtselect' AND column_name = 'qtcode'")).toInt(), c.width);
    }
}

TEST(InitialPin, onlyAPinThePadCanTypeIsTakenFromTheSetting)
{
    struct Case {
        const char *stored;
        const char *pin;
    };
    // The value is trimmed. Empty, non-digit or longer than 10 digits gives 749, and exactly 10
    // digits is taken.
    const Case cases[] = {{"1234", "1234"}, {" 5678 ", "5678"}, {"", "749"},
                          {"abc", "749"}, {"12a4", "749"}, {"12345678901", "749"}, {"1234567890", "1234567890"}};
    const QString key = QStringLiteral("\\Software\\Marqueta\\Setup");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, key, QStringLiteral("InitialPin"), QByteArray(c.stored));
        EXPECT_EQ(TDM::InitialPin(), QLatin1String(c.pin));
    }
    // The setting is set back to 749 so that later tests see that PIN.
    MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, key, QStringLiteral("InitialPin"), QByteArray("749"));
}

TEST_F(DataModuleTest, textIsCutToTheColumnWidthOnEveryEngine)
{
    startUp();
    // LogTime is cut to 5 characters, "12:34", and LogMsg to 255.
    dm.DBConnect.insert(QStringLiteral("SysLog"), {{QStringLiteral("LogMsg"), QString(300, QLatin1Char('x'))},
                                                   {QStringLiteral("LogTime"), QStringLiteral("12:34:56")}});
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT LogTime FROM SysLog")).toString(), QStringLiteral("12:34"));
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT LogMsg FROM SysLog")).toString().size(), 255);
}

TEST_F(DataModuleTest, aDeletedRowsIdentityIsNeverGivenAgain)
{
    startUp();
    // An identity freed by a delete is not handed out again: B's id is above A's.
    const qint64 first = dm.DBConnect.insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("A")}});
    dm.DBConnect.exec(QStringLiteral("DELETE FROM Users WHERE UId = ?"), {first});
    const qint64 second = dm.DBConnect.insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("B")}});
    EXPECT_GT(second, first);
}

TEST_F(DataModuleTest, datesAndTimesReadBackAsWrittenWhenTheStationIsInAnotherZoneThanTheServer)
{
    // The private server keeps UTC; this station's clock is in New Zealand (UTC+13 in March).
    const QByteArray oldZone = qgetenv("TZ");
    // tzset makes the C library pick up the new TZ. The scope guard restores the old zone when the
    // test ends.
    qputenv("TZ", "Pacific/Auckland");
    tzset();
    const auto restore = qScopeGuard([&] {
        qputenv("TZ", oldZone);
        tzset();
    });
    startUp();
    EXPECT_EQ(SqlDates::toDate(dm.DBConnect.scalar(QStringLiteral("SELECT RetDayEnd FROM System"))), QDate::currentDate());

    // A local date-time must read back equal, and a range on the date must find exactly that row.
    const QDateTime written(QDate(2026, 3, 1), QTime(10, 15));
    dm.DBConnect.insert(QStringLiteral("SysLog"), {{QStringLiteral("LogMsg"), QStringLiteral("x")}, {QStringLiteral("LogDate"), written}});
    EXPECT_EQ(SqlDates::toDateTime(dm.DBConnect.scalar(QStringLiteral("SELECT LogDate FROM SysLog"))), written);
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE LogDate >= ? AND LogDate < ?"),
                                  {QDate(2026, 3, 1), QDate(2026, 3, 2)})
                  .toInt(),
              1);
}

TEST_F(DataModuleTest, aLaterStartDoesNotWaitOnTablesTheTillsAreReading)
{
    startUp();
    // A till in the middle of a transaction that has read the kitchen and order tables. It begins it as
    // the till program does, with a plain BEGIN that takes no write lock (this program's own
    // transactions take it at once on SQLite).
    Database till;
    till.open(testDb.params(), QStringLiteral("TILL1"));
    QSqlQuery(till.handle()).exec(QStringLiteral("BEGIN"));
    for (const char *table : {"OrderDets", "OrderAudit", "KDSDets", "Binaries", "PriceMatrix", "QTSelect"})
        till.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    // On PostgreSQL a wait on those locks fails after 300 ms instead of hanging, and would show up
    // as a message.
    if (TestDatabase::onPostgres())
        dm.DBConnect.execDirect(QStringLiteral("SET lock_timeout = '300ms'"));

    // The migration must not need any lock these reads block: no message may appear.
    dm.CreateModFields();

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // The rollback ends the till's transaction and releases its locks.
    QSqlQuery(till.handle()).exec(QStringLiteral("ROLLBACK"));
}

TEST_F(DataModuleTest, anOuterCommitAfterANestedRollbackFailsAndStoresNothing)
{
    startUp();
    Database &db = dm.DBConnect;
    Transaction outer(db);
    db.insert(QStringLiteral("SysLog"), {{QStringLiteral("LogMsg"), QStringLiteral("first")}});
    try {
        // The inner transaction goes out of scope through the exception without a commit, so it
        // rolls back.
        Transaction inner(db);
        db.insert(QStringLiteral("SysLog"), {{QStringLiteral("LogMsg"), QStringLiteral("second")}});
        throw DbError(QStringLiteral("the step failed"));
    } catch (const DbError &) {
        // a caller that carries on after a failed step
    }
    // The outer commit then fails, and the first insert is gone too.
    EXPECT_THROW(outer.commit(), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog")), 0);
}

TEST_F(DataModuleTest, aNewShopTradesOnTheDayOfItsFirstStartAndTakesCashWhileAShopsOwnSettingsStay)
{
    QDate day(2026, 3, 14);
    // The module's clock is replaced, so changing day changes what the start sees as today.
    dm.Now = [&] { return QDateTime(day, QTime(8, 30)); };
    startUp();
    auto settings = [this] {
        QSqlQuery q = dm.DBConnect.exec(QStringLiteral("SELECT TradeDate, EnPt1, EnPt2, EnPt3, EnPt4, EnPt5, EnPt6 FROM System"));
        EXPECT_TRUE(q.next());
        QStringList enabled;
        for (int i = 1; i <= 6; ++i)
            if (sqlFlag(q.value(i)))
                enabled << QStringLiteral("EnPt%1").arg(i);
        return std::make_pair(SqlDates::toDate(q.value(0)), enabled);
    };
    // A new shop trades on the day of its first start, with only EnPt1 enabled.
    EXPECT_EQ(settings(), std::make_pair(day, QStringList{QStringLiteral("EnPt1")}));

    // Later starts keep the date the day ends moved on and the payment types the shop chose.
    dm.DBConnect.exec(QStringLiteral("UPDATE System SET TradeDate = ?, EnPt1 = 0, EnPt5 = 1"), {QDate(2026, 3, 16).startOfDay()});
    day = QDate(2026, 3, 20);
    dm.DBConnect.close();
    startUp();
    EXPECT_EQ(settings(), std::make_pair(QDate(2026, 3, 16), QStringList{QStringLiteral("EnPt5")}));

    // A database that never stored a trading date trades on the day it is next started.
    dm.DBConnect.exec(QStringLiteral("UPDATE System SET TradeDate = NULL"));
    dm.DBConnect.close();
    startUp();
    EXPECT_EQ(settings().first, day);
}
