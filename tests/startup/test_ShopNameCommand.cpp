// The back office's command line that sets the shop's name, run as a shop owner runs it over ssh: the built
// program in the station folder, without a display, the PIN on its standard input.
#include "backoffice/app/ShopNameCommand.h"
#include "backoffice/foundation/ShopIdentity.h"
#include "platform/InvertBits.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/TestPaths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

// exitCode stays -1 when the process times out or does not exit normally, so any expected exit
// code then fails.
struct CommandRun {
    int exitCode = -1;
    QString out, err;
};

struct ShopNameOnTheCommandLine : BackOfficeFixture {
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // The station as the back office left it: its database name file and its stored connection.
        writeNameFile(folder.path(), GlobVars::DBName);
        // The stored connection, together with CnctDbx.txt, is what the command finds in
        // folder.path().
        Utils::WriteConnectionSettings();
        // The Till profile has Back Office login and System Menu but not Supervisor. Its user
        // Clerk, PIN 1111, is refused by the rights check and is logged by name.
        db().insert(QStringLiteral("UserProfile"), {{QStringLiteral("Name"), QStringLiteral("Till")}, {QStringLiteral("RLogin"), true},
                                                    {QStringLiteral("MSystem"), true}, {QStringLiteral("Super"), false}});
        db().insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Clerk")}, {QStringLiteral("Pin"), QStringLiteral("1111")},
                                              {QStringLiteral("uProfile"), QStringLiteral("Till")}});
    }
    // ASSERT_TRUE here returns only from this helper, so a failed open is reported but the caller
    // carries on.
    static void writeNameFile(const QString &station, const QString &name)
    {
        QFile file(QDir(station).filePath(QStringLiteral("CnctDbx.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The name is written as Latin-1 through InvertBits and ends with CRLF.
        file.write(InvertBits(name.toLatin1()) + "\r\n");
    }
    CommandRun run(const QStringList &arguments, const QByteArray &input, const QString &station = QString())
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing these variables means the child inherits no platform choice or display from the
        // session that runs the tests.
        for (const char *display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(display));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(station.isEmpty() ? folder.path() : station);
        process.start(TestPaths::binDir() + QStringLiteral("/Marqueta_BackOffice"), arguments);
        // The PIN goes to standard input, and closing the channel lets any further read reach end
        // of input instead of waiting.
        process.write(input);
        process.closeWriteChannel();
        CommandRun result;
        // The run is given 60 seconds. On a timeout or crash the result keeps exitCode -1 and
        // empty output.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    // Returns the three System fields read back through InvertBits, followed by the SysLog row
    // count. Comparing the whole list therefore checks both the values and that no log row was
    // added.
    QStringList stored()
    {
        QSqlQuery row = db().exec(QStringLiteral("SELECT Company, VARName, VARContact FROM System"));
        QStringList values;
        // Without a System row, only the count is returned.
        if (row.next())
            for (int i = 0; i < 3; ++i)
                values << InvertBits(row.value(i).toString());
        values << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM SysLog")));
        return values;
    }
};

TEST_F(ShopNameOnTheCommandLine, onlyTheRightPinAndValuesThatFitSetTheShopsNameAndTheResellersDetails)
{
    const QStringList all{QStringLiteral("--set-shop-name"), QStringLiteral("Café Müller, Bar; Grill"),
                          QStringLiteral("--set-reseller-name"), QStringLiteral("Till Masters"),
                          QStringLiteral("--set-reseller-contact"), QStringLiteral("021 555 0100, help@tills.example")};
    // Every refusal with exit code 1 ends its message with this line, while the usage error with
    // exit code 2 does not.
    const QString nothing = QStringLiteral("Nothing was changed.\n");
    // The givenTwice case also carries a 61-character contact but is refused with exit code 2 for
    // the repeated option. Repetition is therefore checked before length. tooLongContact quotes
    // only the first 40 characters, followed by an ellipsis.
    struct Case {
        const char *name;
        QStringList arguments;
        QByteArray input;
        int exitCode;
        QString err;
    };
    // A refused PIN is answered after a pause, which a test does not wait for: those cases are below, on the
    // rules the command calls with a sleeper of the test's own.
    const Case refused[] = {
        {"givenTwice", all + QStringList{QStringLiteral("--set-reseller-contact"), QString(61, QLatin1Char('c'))}, "749\n", 2,
         QStringLiteral("--set-reseller-contact is given 2 times; give it once.\n")},
        {"tooLongContact", {QStringLiteral("--set-shop-name"), QStringLiteral("Fine"), QStringLiteral("--set-reseller-contact"), QString(61, QLatin1Char('c'))},
         "749\n", 1,
         QStringLiteral("The reseller's contact \"%1…\" has 61 characters, and it can have at most 60.\n").arg(QString(40, QLatin1Char('c'))) + nothing},
        {"notKept", {QStringLiteral("--set-shop-name"), QStringLiteral("Łódź Deli")}, "749\n", 1,
         QStringLiteral("The shop's name \"Łódź Deli\" holds a character that cannot be stored or printed (\"Ł\"); please write it without that "
                        "character.\n") + nothing},
        {"blankName", {QStringLiteral("--set-shop-name"), QStringLiteral("  ")}, "749\n", 1,
         QStringLiteral("The shop's name \"  \" is empty.\n") + nothing},
    };
    const QStringList before = stored();
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const CommandRun result = run(c.arguments, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, QString());
        // An unchanged list also proves that no SysLog row was written.
        EXPECT_EQ(stored(), before);
    }

    // The window's trace switch is no option of the command's, and changes nothing.
    const CommandRun result = run(QStringList{QStringLiteral("-TraceOn")} + all, "749\n");
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    // The old name "My Shop" is what the fixture's database holds, and both reseller fields start
    // out empty.
    EXPECT_EQ(result.out, QStringLiteral("The shop's name is now \"Café Müller, Bar; Grill\" (it was \"My Shop\").\n"
                                         "The reseller's name is now \"Till Masters\" (it was \"\").\n"
                                         "The reseller's contact is now \"021 555 0100, help@tills.example\" (it was \"\").\n"
                                         "Stored in the database %1. A back office or report mailer that is running shows it after its next start.\n")
                              .arg(GlobVars::DBName));
    // The count rises by one, so a single log row covers all three changes.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Café Müller, Bar; Grill"), QStringLiteral("Till Masters"),
                                     QStringLiteral("021 555 0100, help@tills.example"), QString::number(before.last().toInt() + 1)}));
    // Rows are newest first, so the first row read is the one just written.
    QSqlQuery log = db().exec(QStringLiteral("SELECT LogType, LogMsg, LogUser, LogAuth, LogFunc FROM SysLog ORDER BY LogID DESC"));
    ASSERT_TRUE(log.next());
    // LogType 1 marks a stored change; refused PINs are logged with type 2.
    EXPECT_EQ(log.value(0).toInt(), 1);
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("Shop's name set to \"Café Müller, Bar; Grill\"; reseller's name set to \"Till Masters\"; "
                                                      "reseller's contact set to \"021 555 0100, help@tills.example\""));
    // The accepted PIN is logged as "Super" for both the user and the authoriser.
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("Super"));
    EXPECT_EQ(log.value(3).toString(), QStringLiteral("Super"));
    // This LogFunc is the one logRows filters on.
    EXPECT_EQ(log.value(4).toString(), QStringLiteral("Shop Name"));
}

TEST_F(ShopNameOnTheCommandLine, anOptionItDoesNotKnowIsRefusedBeforeAnyWindow)
{
    // Without a display a window would abort the program: a clean exit 2 shows that none was started.
    struct Case {
        const char *name;
        QStringList arguments;
        QString err;
    };
    // withItsValue reports only the option name, without "=Corner Deli". besideAKnownOne is
    // refused even though a valid --set-shop-name comes first.
    const Case cases[] = {
        {"mistyped", {QStringLiteral("--shop-name"), QStringLiteral("Corner Deli")}, QStringLiteral("Unknown option --shop-name, try --help\n")},
        {"withItsValue", {QStringLiteral("--shop-name=Corner Deli")}, QStringLiteral("Unknown option --shop-name, try --help\n")},
        {"besideAKnownOne", {QStringLiteral("--set-shop-name"), QStringLiteral("Corner Deli"), QStringLiteral("--colour"), QStringLiteral("red")},
         QStringLiteral("Unknown option --colour, try --help\n")},
        {"theTraceSwitchWithTwoDashes", {QStringLiteral("--TraceOn")}, QStringLiteral("Unknown option --TraceOn, try --help\n")},
    };
    const QStringList before = stored();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun result = run(c.arguments, "749\n");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, QString());
    }
    // Nothing was stored, even for the case that also named a known option.
    EXPECT_EQ(stored(), before);
}

TEST_F(ShopNameOnTheCommandLine, withoutTheStationsDatabaseNothingIsMadeOrChanged)
{
    const QStringList name{QStringLiteral("--set-shop-name"), QStringLiteral("Corner Deli")};
    const QStringList before = stored();

    // A folder the back office never started in: no database name file is written.
    QTemporaryDir elsewhere;
    // This folder has no CnctDbx.txt, so the command exits 1 with a message that starts with the
    // folder's path.
    CommandRun result = run(name, "749\n", elsewhere.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith(elsewhere.path() + QStringLiteral(" is not a station folder: it has no CnctDbx.txt."))) << result.err.toStdString();
    // The refused run does not write a name file into that folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("CnctDbx.txt"))));

    // A station whose database is not there: none is made.
    QTemporaryDir station;
    // These are the same server parameters with the catalog NoSuchShop.
    const ConnectionParams missing = ConnectionString::withCatalog(testDb.params(), QStringLiteral("NoSuchShop"));
    writeNameFile(station.path(), missing.catalog);
    // Changing these globals makes WriteConnectionSettings store the connection of the missing
    // catalog.
    GlobVars::DBName = missing.catalog;
    Utils::ConnectionString = ConnectionString::build(missing);
    Utils::WriteConnectionSettings();
    result = run(name, "749\n", station.path());
    EXPECT_EQ(result.exitCode, 1);
    // On PostgreSQL the message says the database could not be opened. On other backends it says
    // the database is not there, and no NoSuchShop.db may appear in dataSource.
    EXPECT_TRUE(result.err.startsWith(TestDatabase::onPostgres() ? QStringLiteral("The database NoSuchShop could not be opened; nothing was changed.\n")
                                                                 : QStringLiteral("The database NoSuchShop is not there (")))
        << result.err.toStdString();
    if (!TestDatabase::onPostgres()) {
        EXPECT_FALSE(QFileInfo::exists(QDir(missing.dataSource).filePath(QStringLiteral("NoSuchShop.db"))));
    }
    EXPECT_EQ(stored(), before);

    // The help lists the options.
    result = run({QStringLiteral("--help")}, QByteArray());
    // --help needs no input and exits 0.
    EXPECT_EQ(result.exitCode, 0);
    // simplified() folds line breaks into spaces, so wrapped help text still matches these
    // phrases.
    for (const char *option : {"--set-shop-name <name>", "--set-reseller-name <name>", "--set-reseller-contact <text>",
                               "the rights \"Back Office login\", \"System Menu\" and \"Supervisor\""})
        EXPECT_TRUE(result.out.simplified().contains(QLatin1String(option))) << option;
}

TEST(ShopNameCommandWanted, everyArgumentWithTwoDashesGoesToTheCommandAndTheWindowsSwitchesToTheWindow)
{
    struct Case {
        std::vector<const char *> arguments;
        bool command;
    };
    // Any argument that starts with two dashes makes it the command, and so does "-h". "--" on its
    // own counts, and one such argument beside -TraceOn is enough. No arguments, single-dash
    // switches and "/traceon" go to the window.
    const Case cases[] = {
        {{}, false},
        {{"-TraceOn"}, false},
        {{"/traceon"}, false},
        {{"-platform", "offscreen"}, false},
        {{"--set-shop-name", "Corner Deli"}, true},
        {{"--shop-name", "Corner Deli"}, true},
        {{"-TraceOn", "--colour"}, true},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--"}, true},
    };
    for (const Case &c : cases) {
        // argv[0] is the program name, as main receives it. The const_cast only fits the char**
        // parameter.
        std::vector<char *> argv{const_cast<char *>("Marqueta_BackOffice")};
        for (const char *a : c.arguments)
            argv.push_back(const_cast<char *>(a));
        EXPECT_EQ(ShopNameCommand::wanted(int(argv.size()), argv.data()), c.command) << (c.arguments.empty() ? "" : c.arguments.front());
    }
}

// The PIN check of the command, with the pause handed to a sleeper that records it.
struct ShopNamePinTries : ShopNameOnTheCommandLine {
    // These are the seconds each try asks the sleeper for, recorded instead of slept.
    QVector<int> pauses;
    // Each try stores Company "Corner Deli" with the given PIN through ShopIdentity::store.
    ShopIdentity::Outcome tryPin(const QString &pin)
    {
        return ShopIdentity::store(dm, {{ShopIdentity::Company, QStringLiteral("Corner Deli")}}, pin, [this](int seconds) { pauses << seconds; });
    }
    QString company()
    {
        return InvertBits(db().scalar(QStringLiteral("SELECT Company FROM System")).toString());
    }
    struct Row {
        int type;
        QString msg, term, user, auth, func;
        // The defaulted == lets whole QVector<Row> lists be compared.
        bool operator==(const Row &) const = default;
    };
    QVector<Row> logRows()
    {
        QVector<Row> rows;
        // Only "Shop Name" rows are read, oldest first.
        QSqlQuery q = db().exec(QStringLiteral("SELECT LogType, LogMsg, LogTerm, LogUser, LogAuth, LogFunc FROM SysLog WHERE LogFunc = ? ORDER BY LogID"),
                                {QStringLiteral("Shop Name")});
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                            q.value(5).toString()});
        return rows;
    }
};

TEST(ShopNamePause, growsByDoublingToItsBound)
{
    // The pause is 0 for zero or fewer refusals, then doubles from 1 second: 5 refusals give 16.
    // Six would give 32, which is capped at 30, and INT_MAX also gives 30.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 30}, {7, 30}, {40, 30}, {INT_MAX, 30}};
    for (const auto &[refused, seconds] : cases)
        EXPECT_EQ(ShopIdentity::pauseAfter(refused), seconds) << refused;
}

TEST_F(ShopNamePinTries, everyRefusedTryIsLoggedAndAnsweredAfterAPauseThatGrowsUntilARightPin)
{
    // The Office profile has Supervisor but not Back Office login. Its user Owner, PIN 2222, is
    // refused before the rights check and is logged without a user name.
    db().insert(QStringLiteral("UserProfile"), {{QStringLiteral("Name"), QStringLiteral("Office")}, {QStringLiteral("RLogin"), false},
                                                {QStringLiteral("MSystem"), true}, {QStringLiteral("Super"), true}});
    db().insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Owner")}, {QStringLiteral("Pin"), QStringLiteral("2222")},
                                          {QStringLiteral("uProfile"), QStringLiteral("Office")}});
    // The terminal name derived from this station name is what LogTerm holds.
    dm.StationName = QStringLiteral("Office PC");
    const QString station = dm.TerminalName();
    const QString nothing = QStringLiteral(". Nothing was changed.");
    const QString rights = QStringLiteral("Only a user whose profile has the rights \"Back Office login\", \"System Menu\" and \"Supervisor\" may set "
                                          "the shop's name and the reseller's details; Clerk may not");
    struct Case {
        const char *name;
        QString pin;
        QString refusal;
        QString user; // who tried, when the PIN names a user
    };
    const Case refused[] = {
        {"wrongPin", QStringLiteral("1234"), QStringLiteral("Invalid User PIN entered"), QString()},
        {"noPin", QString(), QStringLiteral("Invalid User PIN entered"), QString()},
        {"withoutBackOfficeLogin", QStringLiteral("2222"), QStringLiteral("You are not authorised for BackOffice access"), QString()},
        {"withoutSupervisor", QStringLiteral("1111"), rights, QStringLiteral("Clerk")},
        {"wrongAgain", QStringLiteral("0000"), QStringLiteral("Invalid User PIN entered"), QString()},
        {"andAgain", QStringLiteral("0001"), QStringLiteral("Invalid User PIN entered"), QString()},
        {"pastTheBound", QStringLiteral("0002"), QStringLiteral("Invalid User PIN entered"), QString()},
    };
    QVector<Row> expected;
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // The nth refusal of the day at this station pauses for pauseAfter(n), so seven refusals
        // pause 1, 2, 4, 8, 16, 30 and 30.
        const ShopIdentity::Outcome outcome = tryPin(c.pin);
        EXPECT_FALSE(outcome.stored);
        EXPECT_EQ(outcome.failure, c.refusal + nothing);
        // A refused try is logged with type 2 and this station. The user is filled in only when
        // the PIN named one, as Clerk does, and the authoriser is left empty.
        expected.push_back({2, QStringLiteral("PIN refused on the command line: ") + c.refusal, station, c.user, QString(), QStringLiteral("Shop Name")});
    }
    EXPECT_EQ(pauses, (QVector<int>{1, 2, 4, 8, 16, 30, 30}));
    EXPECT_EQ(logRows(), expected);
    EXPECT_EQ(company(), QStringLiteral("My Shop"));

    // Another station's tries and yesterday's are theirs: they add nothing to this station's pause today.
    db().insert(QStringLiteral("SysLog"), {{QStringLiteral("LogType"), 2}, {QStringLiteral("LogTerm"), QStringLiteral("Bar")},
                                           {QStringLiteral("LogFunc"), QStringLiteral("Shop Name")}, {QStringLiteral("LogDate"), dm.Now().date().startOfDay()}});
    // The count is still 7, so the Bar row is not counted.
    EXPECT_EQ(ShopIdentity::refusedTries(dm), 7);
    // On a later day, today's refusals no longer count.
    dm.Now = [] { return QDateTime(QDate(2031, 5, 6), QTime(9, 0)); };
    EXPECT_EQ(ShopIdentity::refusedTries(dm), 0);
    // The real clock is restored so the following tries are dated today.
    dm.Now = [] { return QDateTime::currentDateTime(); };

    // The right PIN waits the pause the last refusal set, then stores; it starts the count again.
    pauses.clear();
    ShopIdentity::Outcome outcome = tryPin(QStringLiteral("749"));
    EXPECT_TRUE(outcome.stored) << outcome.failure.toStdString();
    EXPECT_EQ(company(), QStringLiteral("Corner Deli"));
    outcome = tryPin(QStringLiteral("1234"));
    EXPECT_FALSE(outcome.stored);
    outcome = tryPin(QStringLiteral("749"));
    EXPECT_TRUE(outcome.stored);
    outcome = tryPin(QStringLiteral("749"));
    EXPECT_TRUE(outcome.stored);
    // The right PIN first waits 30, which is pauseAfter(7), and then stores. The next wrong PIN
    // counts from a fresh start and waits 1. The right PIN after it waits 1 for that one refusal,
    // and the last one waits 0.
    EXPECT_EQ(pauses, (QVector<int>{30, 1, 1, 0}));
    const QVector<Row> rows = logRows();
    // There are five more rows than expected: the Bar row at index 7, then the four tries. So
    // index 8 is the first stored change (type 1) and index 9 is the refusal after it (type 2).
    ASSERT_EQ(rows.size(), expected.size() + 5);
    EXPECT_EQ(rows[expected.size() + 1].type, 1);
    EXPECT_EQ(rows[expected.size() + 2].type, 2);
}

} // namespace
