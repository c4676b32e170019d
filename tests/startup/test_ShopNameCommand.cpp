// The back office's command line that sets the shop's name, run as a shop owner runs it over ssh: the built
// program in the station folder, without a display, the PIN on its standard input.
#include "platform/InvertBits.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/TestPaths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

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
        Utils::WriteConnectionSettings();
        db().insert(QStringLiteral("UserProfile"), {{QStringLiteral("Name"), QStringLiteral("Till")}, {QStringLiteral("RLogin"), true},
                                                    {QStringLiteral("MSystem"), true}, {QStringLiteral("Super"), false}});
        db().insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Clerk")}, {QStringLiteral("Pin"), QStringLiteral("1111")},
                                              {QStringLiteral("uProfile"), QStringLiteral("Till")}});
    }
    static void writeNameFile(const QString &station, const QString &name)
    {
        QFile file(QDir(station).filePath(QStringLiteral("CnctDbx.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(InvertBits(name.toLatin1()) + "\r\n");
    }
    CommandRun run(const QStringList &arguments, const QByteArray &input, const QString &station = QString())
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(display));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(station.isEmpty() ? folder.path() : station);
        process.start(TestPaths::binDir() + QStringLiteral("/Marqueta_BackOffice"), arguments);
        process.write(input);
        process.closeWriteChannel();
        CommandRun result;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    QStringList stored()
    {
        QSqlQuery row = db().exec(QStringLiteral("SELECT Company, VARName, VARContact FROM System"));
        QStringList values;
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
    const QString nothing = QStringLiteral("Nothing was changed.\n");
    struct Case {
        const char *name;
        QStringList arguments;
        QByteArray input;
        int exitCode;
        QString err;
    };
    const Case refused[] = {
        {"wrongPin", all, "1234\n", 1, QStringLiteral("Invalid User PIN entered. ") + nothing},
        {"noPin", all, "", 1, QStringLiteral("Invalid User PIN entered. ") + nothing},
        {"userWithoutTheRights", all, "1111\n", 1,
         QStringLiteral("Only a user whose profile has the rights \"System Menu\" and \"Supervisor\" may set the shop's name and the reseller's "
                        "details; Clerk may not. ") + nothing},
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
        EXPECT_EQ(stored(), before);
    }

    const CommandRun result = run(all, "749\n");
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    EXPECT_EQ(result.out, QStringLiteral("The shop's name is now \"Café Müller, Bar; Grill\" (it was \"My Shop\").\n"
                                         "The reseller's name is now \"Till Masters\" (it was \"\").\n"
                                         "The reseller's contact is now \"021 555 0100, help@tills.example\" (it was \"\").\n"
                                         "Stored in the database %1. A back office or report mailer that is running shows it after its next start.\n")
                              .arg(GlobVars::DBName));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Café Müller, Bar; Grill"), QStringLiteral("Till Masters"),
                                     QStringLiteral("021 555 0100, help@tills.example"), QString::number(before.last().toInt() + 1)}));
    QSqlQuery log = db().exec(QStringLiteral("SELECT LogType, LogMsg, LogUser, LogAuth, LogFunc FROM SysLog ORDER BY LogID DESC"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 1);
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("Shop's name set to \"Café Müller, Bar; Grill\"; reseller's name set to \"Till Masters\"; "
                                                      "reseller's contact set to \"021 555 0100, help@tills.example\""));
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("Super"));
    EXPECT_EQ(log.value(3).toString(), QStringLiteral("Super"));
    EXPECT_EQ(log.value(4).toString(), QStringLiteral("Shop Name"));
}

TEST_F(ShopNameOnTheCommandLine, withoutTheStationsDatabaseNothingIsMadeOrChanged)
{
    const QStringList name{QStringLiteral("--set-shop-name"), QStringLiteral("Corner Deli")};
    const QStringList before = stored();

    // A folder the back office never started in: no database name file is written.
    QTemporaryDir elsewhere;
    CommandRun result = run(name, "749\n", elsewhere.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith(elsewhere.path() + QStringLiteral(" is not a station folder: it has no CnctDbx.txt."))) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("CnctDbx.txt"))));

    // A station whose database is not there: none is made.
    QTemporaryDir station;
    const ConnectionParams missing = ConnectionString::withCatalog(testDb.params(), QStringLiteral("NoSuchShop"));
    writeNameFile(station.path(), missing.catalog);
    GlobVars::DBName = missing.catalog;
    Utils::ConnectionString = ConnectionString::build(missing);
    Utils::WriteConnectionSettings();
    result = run(name, "749\n", station.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith(TestDatabase::onPostgres() ? QStringLiteral("The database NoSuchShop could not be opened; nothing was changed.\n")
                                                                 : QStringLiteral("The database NoSuchShop is not there (")))
        << result.err.toStdString();
    if (!TestDatabase::onPostgres()) {
        EXPECT_FALSE(QFileInfo::exists(QDir(missing.dataSource).filePath(QStringLiteral("NoSuchShop.db"))));
    }
    EXPECT_EQ(stored(), before);

    // The help lists the options.
    result = run({QStringLiteral("--help")}, QByteArray());
    EXPECT_EQ(result.exitCode, 0);
    for (const char *option : {"--set-shop-name <name>", "--set-reseller-name <name>", "--set-reseller-contact <text>"})
        EXPECT_TRUE(result.out.contains(QLatin1String(option))) << option;
}

} // namespace
