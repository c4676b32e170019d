// The back office's start-up: every failure point ends the program with its own text and no later
// step runs; a start that goes through fills the home page, the status bar and the program-wide values.
#include "StartupFixture.h"

#include "backoffice/cashup/tradingdate/TradeDate.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "backoffice/foundation/Artwork.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/cashup/CashupCommands.h"
#include "common/NumberFormat.h"
#include "common/RawPrint.h"
#include "common/Utils.h"
#include "platform/HostInfo.h"
#include "platform/InvertBits.h"
#include "tests/support/TillSimulator.h"

#include <QBuffer>
#include <QDateEdit>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QToolButton>

namespace {

// Critical and DbInit are the prefixes the sequence puts before an error's text; each case appends
// the error to one of them, so the expected message shows which handler caught it: DbInit for the
// server, name and connection steps, Critical from seeding onward.
const QString Critical = QLatin1String(StartupSequence::CriticalError);
const QString DbInit = QLatin1String(StartupSequence::DatabaseError);

// One row of the failure table: how to break the start-up, which step must be the last one run,
// every message in the order shown, and the value start() must return; name becomes the test's
// suffix.
struct FailureCase {
    const char *name;
    std::function<void(StartupFixture &, StartupSequence &)> arrange;
    const char *lastStep;  // the step that ended the start-up
    QStringList messages;  // everything shown, in order
    // 0 where the user backs out (server dialog cancelled, login exited, with or without a refused
    // PIN), 1 for every error.
    int exitCode;
};

// Makes the named step fail: beforeStep is called with each step's name before that step runs, and
// on a match this lambda throws DbError with the given text. Both values are captured by copy
// because the hook outlives this call; stepName is always a string literal here, so the pointer
// stays valid.
void throwAt(StartupSequence &s, const char *stepName, const QString &error)
{
    // Assigning replaces any earlier hook, so a case using throwAt fails at one step only.
    s.beforeStep = [stepName, error](const QString &step) {
        if (step == QLatin1String(stepName))
            throw DbError(error);
    };
}

// gtest builds a new fixture object for each FailureCase, so messages and frmMain start empty for
// every case.
struct StartupFailures : StartupFixture, ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailures, endTheProgramWithTheirTextAndNoLaterStepRuns)
{
    const FailureCase &c = GetParam();
    // A new sequence per case, so no hook set by another case remains.
    auto s = sequence();
    bool splashClosed = false;
    // Only recorded, so the last check can tie the splash closing to whether Login was reached.
    s->closeSplash = [&] { splashClosed = true; };
    // arrange runs after closeSplash is set and may replace any other hook of the sequence,
    // beforeStep included.
    c.arrange(*this, *s);
    EXPECT_EQ(start(*s), c.exitCode);
    // On a mismatch all shown texts are printed joined with '|'.
    EXPECT_EQ(messages, c.messages) << messages.join(QLatin1Char('|')).toStdString();
    // Asserted first, since last() on an empty list must not be called.
    ASSERT_FALSE(s->stepsRun().isEmpty());
    EXPECT_EQ(s->stepsRun().last(), QLatin1String(c.lastStep)) << s->stepsRun().join(QLatin1Char(',')).toStdString();
    // On every failure the main window stays hidden.
    EXPECT_FALSE(frmMain->isVisible());
    // The splash goes only once the database is ready.
    EXPECT_EQ(splashClosed, s->stepsRun().contains(QLatin1String("Login")));
}

// The full text shown when the schema file is missing; its lines are separated by carriage
// returns, not newlines.
const QString SchemaMissing = QStringLiteral("Marqueta POS\r\rSYSTEM ERROR 01\r\rCannot create database.\rSchema not found\rApplication terminated");

INSTANTIATE_TEST_SUITE_P(
    EveryFailurePoint, StartupFailures,
    ::testing::Values(
        FailureCase{"serverDialogCancelled",
                    [](StartupFixture &f, StartupSequence &s) {
                        // With the connection string cleared and DBName set to NoSettingsStored,
                        // the start asks setupServer for the server; false from it ends the start
                        // at SetupServer with no message and exit code 0.
                        Utils::ConnectionString.clear();
                        GlobVars::DBName = QStringLiteral("NoSettingsStored");
                        s.setupServer = [] { return false; };
                    },
                    "SetupServer", {}, 0},
        FailureCase{"serverSettingsCannotBeWritten",
                    [](StartupFixture &, StartupSequence &s) {
                        GlobVars::DBName = QStringLiteral("NoSettingsStored");
                        // An exception out of setupServer is caught and shown with the DbInit
                        // prefix, exit code 1.
                        s.setupServer = []() -> bool { throw std::runtime_error("cannot write the machine settings"); };
                    },
                    "SetupServer", {DbInit + QStringLiteral("cannot write the machine settings")}, 1},
        FailureCase{"databaseNameRefused",
                    [](StartupFixture &f, StartupSequence &s) {
                        // Server setup succeeds and points at the test database, so the run
                        // reaches CreateDBOnly, where the space in the name is refused.
                        GlobVars::DBName = QStringLiteral("bad name");
                        // The fixture is captured by reference; the lambda only runs inside
                        // start(), while the fixture is alive.
                        s.setupServer = [&f] {
                            Utils::ConnectionString = f.testDb.connectionString();
                            return true;
                        };
                    },
                    "CreateDBOnly",
                    {DbInit + QStringLiteral("The database name \"bad name\" in CnctDbx.txt is not valid: use letters, digits and _ only")}, 1},
        // A name of a megabyte (a file that is not the station's) is shown cut to a readable length.
        FailureCase{"databaseNameOfAMegabyteRefused",
                    [](StartupFixture &f, StartupSequence &s) {
                        GlobVars::DBName = QStringLiteral("Shop\t") + QString(1 << 20, QLatin1Char('x'));
                        s.setupServer = [&f] {
                            Utils::ConnectionString = f.testDb.connectionString();
                            return true;
                        };
                    },
                    "CreateDBOnly",
                    {DbInit + QStringLiteral("The database name \"Shop\u2409") + QString(35, QLatin1Char('x')) +
                     QStringLiteral("\u2026\" in CnctDbx.txt is not valid: use letters, digits and _ only")},
                    1},
        FailureCase{"connectionFails", [](StartupFixture &, StartupSequence &s) { throwAt(s, "Connect", QStringLiteral("server not reachable")); },
                    "Connect", {DbInit + QStringLiteral("server not reachable")}, 1},
        FailureCase{"schemaScriptMissing",
                    [](StartupFixture &f, StartupSequence &) { QFile::remove(QDir(f.station.path()).filePath(QStringLiteral("POS-Schema.txt"))); },
                    "CreateDatabase", {SchemaMissing}, 1},
        FailureCase{"seedingFails", [](StartupFixture &, StartupSequence &s) { throwAt(s, "DBDefaultValues", QStringLiteral("disk full")); },
                    "DBDefaultValues", {Critical + QStringLiteral("disk full")}, 1},
        FailureCase{"migrationFails", [](StartupFixture &, StartupSequence &s) { throwAt(s, "CreateModFields", QStringLiteral("locked")); },
                    "CreateModFields", {Critical + QStringLiteral("locked")}, 1},
        FailureCase{"stationLookupFails", [](StartupFixture &, StartupSequence &s) { throwAt(s, "Station", QStringLiteral("no AdmCfg")); },
                    "Station", {Critical + QStringLiteral("no AdmCfg")}, 1},
        FailureCase{"settingsRowUnreadable", [](StartupFixture &, StartupSequence &s) { throwAt(s, "OpenSystem", QStringLiteral("no System")); },
                    "OpenSystem", {Critical + QStringLiteral("no System")}, 1},
        FailureCase{"loginExited", [](StartupFixture &, StartupSequence &) { setLoginAnswerHook(typePin(QString())); }, "Login", {}, 0},
        FailureCase{"loginRefusedThenExited", [](StartupFixture &, StartupSequence &) { setLoginAnswerHook(typePin(QStringLiteral("1234"))); },
                    "Login", {QStringLiteral("Invalid User PIN entered")}, 0},
        FailureCase{"statusBarFails", [](StartupFixture &, StartupSequence &s) { throwAt(s, "StatusBar", QStringLiteral("x")); },
                    "StatusBar", {QStringLiteral("Super logged in successfully"), Critical + QStringLiteral("x")}, 1},
        FailureCase{"settingsCopyFails",
                    [](StartupFixture &, StartupSequence &s) {
                        // Set directly instead of through throwAt, throwing std::runtime_error
                        // rather than DbError: the Settings step's handler must report any
                        // exception with the Critical prefix, not only database errors.
                        s.beforeStep = [](const QString &step) {
                            if (step == QLatin1String("Settings"))
                                throw std::runtime_error("bad value");
                        };
                    },
                    "Settings", {QStringLiteral("Super logged in successfully"), Critical + QStringLiteral("bad value")}, 1},
        FailureCase{"mailerRuleFails", [](StartupFixture &, StartupSequence &s) { throwAt(s, "Mailer", QStringLiteral("y")); }, "Mailer",
                    {QStringLiteral("Super logged in successfully"), Critical + QStringLiteral("y")}, 1}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// A start against an empty test database creates it, seeds it, logs the seeded user in and returns
// -1, the value for a start that went through.
TEST_F(StartupFixture, aFirstStartCreatesTheDatabaseLogsTheSeededUserInAndFillsTheHomePage)
{
    // Passed to sequence() and filled with the mailer rule during start-up; it is asserted to hold
    // a value before being read.
    std::optional<bool> mailer;
    auto s = sequence(&mailer);
    // ASSERT so the panel and global checks below never run after a start that stopped early; the
    // shown texts are printed on failure.
    ASSERT_EQ(start(*s), -1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Super logged in successfully")});
    // Rights is the last step of a full start.
    EXPECT_EQ(s->stepsRun().last(), QLatin1String("Rights"));

    // Panels in order: the date as dd/MM/yyyy, the user and computer name joined by " / ", the
    // edition, an empty panel, the version, and another empty panel.
    EXPECT_EQ(frmMain->statusPanel(0)->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(frmMain->statusPanel(1)->text(), QStringLiteral("Super / ") + HostInfo::computerName());
    EXPECT_EQ(frmMain->statusPanel(2)->text(), QLatin1String(Artwork::Edition));
    EXPECT_TRUE(frmMain->statusPanel(3)->text().isEmpty());
    EXPECT_EQ(frmMain->statusPanel(4)->text(), QStringLiteral("ver 1.0.0.0"));
    EXPECT_TRUE(frmMain->statusPanel(5)->text().isEmpty());

    EXPECT_TRUE(frmMain->onHomePage());
    // Each of the eight top buttons must be on; the name of any that is off is printed.
    for (const char *button : {"btnMASterFile", "btnPurchases", "btnReports", "btnSystem", "btnSetup", "btnGeneral", "btnAbout", "btnCloseApp"})
        EXPECT_TRUE(frmMain->topButton(QLatin1String(button))->isEnabled()) << button;

    EXPECT_EQ(GlobVars::CurrentUser, QStringLiteral("Super"));
    EXPECT_EQ(GlobVars::CompanyName, QStringLiteral("My Shop"));
    EXPECT_DOUBLE_EQ(GlobVars::VatPercent, 15.0);
    // The factor is 1 + VatPercent / 100: the seeded 15 gives 1.15.
    EXPECT_DOUBLE_EQ(GlobVars::VatFactor, 1.15);
    EXPECT_EQ(GlobVars::SlipFeedLines, 2);
    ASSERT_TRUE(mailer.has_value());
    // The seeded settings give false; the next test sets AutoSend and the mail settings and gets
    // true.
    EXPECT_FALSE(*mailer);
    // The seeded database has no logo and no debtors.
    EXPECT_FALSE(frmMain->hasLogo());
    EXPECT_FALSE(frmMain->menuCommand(QStringLiteral("Master File/Debtors"))->isEnabled());
}

// Every setting is written into the System row before the start, and each must reach its
// program-wide value, menu command or the mailer rule.
TEST_F(StartupFixture, theSettingsRowReachesTheProgramWideValuesMenusAndMailerRule)
{
    // The database is created ahead of the start, so the rows below exist and are changed before
    // start-up reads them.
    prepareDatabase();
    // A 40x20 red image saved as BMP bytes for CompImage; the size checks below prove the logo was
    // decoded from these bytes.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    // Text settings are stored through InvertBits and must come back in plain text; the condition
    // "1 = 1" updates every row of System.
    dm.DBConnect.update(QStringLiteral("System"),
                        {{QStringLiteral("Company"), InvertBits(QStringLiteral("Corner Deli"))},
                         {QStringLiteral("SMTP"), InvertBits(QStringLiteral("smtp.example.org"))},
                         {QStringLiteral("MailUser"), InvertBits(QStringLiteral("shop@example.org"))},
                         {QStringLiteral("MailPW"), InvertBits(QStringLiteral("s3cret"))},
                         {QStringLiteral("TradeDate"), QDateTime(QDate(2026, 3, 14), QTime(17, 45))},
                         {QStringLiteral("UseTradDate"), true}, {QStringLiteral("UseDebtors"), true},
                         {QStringLiteral("AutoSend"), true}, {QStringLiteral("ExpDelim"), 2},
                         {QStringLiteral("AutoPLU"), true}, {QStringLiteral("Loyalty"), true},
                         {QStringLiteral("ScaleDir"), QStringLiteral("/srv/scale")},
                         {QStringLiteral("CompLine1"), QString(QLatin1Char('A')).repeated(50)},
                         {QStringLiteral("PType3"), QStringLiteral("Voucher")}, {QStringLiteral("PType6"), QStringLiteral("Account")},
                         {QStringLiteral("VatRate"), 14.0}, {QStringLiteral("CompImage"), bmp}},
                        QStringLiteral("1 = 1"));
    // One mail recipient; it becomes entry 0 of both MailNames and MailAddresses.
    dm.DBConnect.insert(QStringLiteral("MailAddy"), {{QStringLiteral("MailName"), QStringLiteral("Accountant")},
                                                     {QStringLiteral("MailAddy"), QStringLiteral("books@example.org")}});
    std::optional<bool> mailer;
    auto s = sequence(&mailer);
    ASSERT_EQ(start(*s), -1) << messages.join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(GlobVars::CompanyName, QStringLiteral("Corner Deli"));
    EXPECT_EQ(RepVars::MailHost, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(RepVars::MailFrom, QStringLiteral("shop@example.org"));
    EXPECT_EQ(RepVars::MailPassword, QStringLiteral("s3cret"));
    EXPECT_EQ(GlobVars::MailNames[0], QStringLiteral("Accountant"));
    EXPECT_EQ(GlobVars::MailAddresses[0], QStringLiteral("books@example.org"));
    // Only the date of the stored TradeDate is kept; the time of day is dropped.
    EXPECT_EQ(GlobVars::TradingDate, QDate(2026, 3, 14));
    EXPECT_TRUE(GlobVars::AutoPLUEnabled);
    EXPECT_TRUE(GlobVars::LoyaltyEnabled);
    EXPECT_EQ(GlobVars::ScaleExportFolder, QStringLiteral("/srv/scale"));
    EXPECT_EQ(GlobVars::ExportDelimiterIndex, 2);
    // CompLine1 is stored with 50 characters and read back cut to 40.
    EXPECT_EQ(GlobVars::CompanyLines[0], QString(QLatin1Char('A')).repeated(40));
    // PType3 lands at index 0 and PType6 at index 3: the index is the type number minus 3.
    EXPECT_EQ(GlobVars::PTypeNames[0], QStringLiteral("Voucher"));
    EXPECT_EQ(GlobVars::PTypeNames[3], QStringLiteral("Account"));
    // 14 percent gives 1 + 14 / 100 = 1.14.
    EXPECT_DOUBLE_EQ(GlobVars::VatFactor, 1.14);
    EXPECT_TRUE(frmMain->hasLogo());
    EXPECT_EQ(GlobVars::CompanyLogo.size(), QSize(40, 20));
    // The window, shown after the start-up, keeps the logo rather than the default picture.
    frmMain->show();
    // The Image1 label holds a pixmap of the logo's size, 40x20.
    EXPECT_EQ(frmMain->findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().size(), QSize(40, 20));
    EXPECT_TRUE(frmMain->menuCommand(QStringLiteral("Master File/Debtors"))->isEnabled());
    // With UseTradDate on, Day-End and Trading Date are enabled and Cashup Waitron is off; the
    // next test shows the reverse.
    EXPECT_TRUE(frmMain->menuCommand(QStringLiteral("System/Day-End"))->isEnabled());
    EXPECT_TRUE(frmMain->menuCommand(QStringLiteral("System/Trading Date"))->isEnabled());
    EXPECT_FALSE(frmMain->menuCommand(QStringLiteral("System/Cashup Waitron"))->isEnabled());
    ASSERT_TRUE(mailer.has_value());
    EXPECT_TRUE(*mailer);
}

// With the seeded settings the three menu commands take the opposite states from the previous
// test.
TEST_F(StartupFixture, withoutTheTradingDateDayEndAndTradingDateAreOffAndCashupWaitronOn)
{
    auto s = sequence();
    ASSERT_EQ(start(*s), -1);
    EXPECT_FALSE(frmMain->menuCommand(QStringLiteral("System/Day-End"))->isEnabled());
    EXPECT_FALSE(frmMain->menuCommand(QStringLiteral("System/Trading Date"))->isEnabled());
    EXPECT_TRUE(frmMain->menuCommand(QStringLiteral("System/Cashup Waitron"))->isEnabled());
}

TEST_F(StartupFixture, aLogoThatIsNoPictureIsClearedAndTheStartUpGoesOn)
{
    prepareDatabase();
    // Bytes no image reader accepts: the start warns and goes on instead of failing.
    dm.DBConnect.update(QStringLiteral("System"), {{QStringLiteral("CompImage"), QByteArray("not a picture at all")}}, QStringLiteral("1 = 1"));
    auto s = sequence();
    ASSERT_EQ(start(*s), -1);
    // Two texts: the login greeting first, then the logo warning.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("The company logo stored in the parameters is not a picture"))) << messages[1].toStdString();
    EXPECT_FALSE(frmMain->hasLogo());
    frmMain->show();
    // Shown after start-up, the label holds no picture at all.
    EXPECT_TRUE(frmMain->findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    // What used to be lost after a bad logo: the rights, the mail settings and the VAT factor.
    EXPECT_TRUE(frmMain->topButton(QStringLiteral("btnReports"))->isEnabled());
    // The steps after the logo still ran: the VAT factor is set and the start ends at Rights.
    EXPECT_DOUBLE_EQ(GlobVars::VatFactor, 1.15);
    EXPECT_EQ(s->stepsRun().last(), QLatin1String("Rights"));
}

TEST_F(StartupFixture, aProfileWithoutTheReportsRightLeavesReportsDisabled)
{
    prepareDatabase();
    // Only the Manager profile loses MReports; Reports going off while the other seven buttons
    // stay on shows the start-up user carries that profile.
    dm.DBConnect.update(QStringLiteral("UserProfile"), {{QStringLiteral("MReports"), false}}, QStringLiteral("Name = ?"), {QStringLiteral("Manager")});
    auto s = sequence();
    ASSERT_EQ(start(*s), -1);
    EXPECT_FALSE(frmMain->topButton(QStringLiteral("btnReports"))->isEnabled());
    for (const char *button : {"btnMASterFile", "btnPurchases", "btnSystem", "btnSetup", "btnGeneral", "btnAbout", "btnCloseApp"})
        EXPECT_TRUE(frmMain->topButton(QLatin1String(button))->isEnabled()) << button;
}

TEST_F(StartupFixture, theStationsFingerprintFolderComesFromItsOwnRow)
{
    prepareDatabase();
    // A station row named by the computer name cut to 20 characters; the start finds it by that
    // name, so AdmFpPath becomes FPPath and TerminalName is that same name.
    dm.DBConnect.insert(QStringLiteral("AdmCfg"), {{QStringLiteral("AdmName"), HostInfo::computerName(20)},
                                                   {QStringLiteral("AdmFpPath"), QStringLiteral("/srv/fp/")},
                                                   {QStringLiteral("AdmStn"), QStringLiteral("2")}});
    auto s = sequence();
    ASSERT_EQ(start(*s), -1);
    EXPECT_EQ(GlobVars::FPPath, QStringLiteral("/srv/fp/"));
    EXPECT_EQ(Utils::TerminalName, HostInfo::computerName(20));
}

} // namespace

// One day traced across start-up, a waiter's cash-up, a refused trading-date change, the day end
// and the next morning's trading-date dialog, all on a clock the test sets.
TEST_F(StartupFixture, aNewShopsFirstDayCashesUpClosesAndThenTakesATradingDateInTheOrderAManagerTriesThem)
{
    // The first start, on the morning of the shop's first day: it trades on that day.
    QDateTime now(QDate(2026, 3, 14), QTime(8, 30));
    // The lambda reads now by reference, so every later change to now moves the program's clock.
    dm.Now = [&] { return now; };
    auto s = sequence();
    ASSERT_EQ(start(*s), -1) << messages.join(QLatin1Char('|')).toStdString();
    // With no stored trading date the first start takes the clock's date.
    EXPECT_EQ(GlobVars::TradingDate, now.date());

    // The tills ring up the day; at its end Anna is cashed up. Her slip carries the day and her takings.
    TillSimulator till(dm.DBConnect, 14);
    till.writeCatalogue();
    TillSimulator::DayOptions day;
    // Six invoices, one waiter, one pay mode and no table left open; sold holds the totals the
    // slip is checked against.
    day.invoices = 6;
    day.waiters = {QStringLiteral("Anna")};
    day.payModes = {{QStringLiteral("Cash"), 1}};
    day.openTables = 0;
    const TillSimulator::Totals sold = till.simulateDay(now.date(), day);
    // The cash-up runs at 22:00, the time its slip must show.
    now.setTime(QTime(22, 0));
    // The spooler knows only the printer Invoices, so SlipPrinterName must match it; an unknown
    // name fails, as the drawer test shows.
    auto printer = std::make_shared<FakeRawPrinter>();
    printer->printers = {QStringLiteral("Invoices")};
    TRawPrint raw(nullptr, printer);
    CashupDayend cashup(dm, raw);
    cashup.SlipPrinterName = QStringLiteral("Invoices");
    // The cash-up works on the waiter named in CashupWaiter.
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    ASSERT_TRUE(cashup.PrintWaiterCashup());
    // Reads the first value of a query on the stored slip lines in CUReport.
    const auto stored = [&](const QString &sql) { return dm.DBConnect.scalar(sql).toString(); };
    EXPECT_EQ(stored(QStringLiteral("SELECT CUDesc FROM CUReport WHERE CUDesc LIKE 'Date:%'")), QStringLiteral("Date: 14/03/2026   Time: 22:00"));
    // The CASH line holds the net cash total in the grouped pattern; both sides are compared
    // trimmed.
    EXPECT_EQ(stored(QStringLiteral("SELECT CUFld1 FROM CUReport WHERE CUDesc = 'CASH'")).trimmed(), FormatFloat(QStringLiteral("### ### ##0.00"), sold.netOf(QStringLiteral("Cash"))).trimmed());
    // Guards against both sides being zero, which would match without proving anything.
    EXPECT_GT(sold.netOf(QStringLiteral("Cash")), 0);

    // The trading date cannot move while the day's takings are open, and the refusal says what closes them.
    messages.clear();
    // With the day's takings open, the click shows one text naming Day-End.
    mnuTradingDateClick(dm, frmMain.get());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Day-End"))) << messages[0].toStdString();

    // The day end closes the day, says so as a notice, and the next day opens on the following date.
    QList<NotifyRequest> notices;
    // Every notice is recorded and answered true.
    setNotifyAnswerHook([&](const NotifyRequest &r) {
        notices << r;
        return true;
    });
    ASSERT_EQ(cashup.DoDayEnd(), CashupDayend::DayEndResult::Completed);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().text.startsWith(QStringLiteral("Day End completed"))) << notices.last().text.toStdString();
    EXPECT_EQ(notices.last().kind, 2);
    // The stored TradeDate moves on by one day.
    EXPECT_EQ(SqlDates::toDate(dm.DBConnect.scalar(QStringLiteral("SELECT TradeDate FROM System"))), QDate(2026, 3, 15));

    // Next morning the manager may set the trading date: the dialog opens on the new day.
    now = QDateTime(QDate(2026, 3, 15), QTime(8, 0));
    QDate shown;
    // Reads the date the trading-date form opens on and rejects the dialog, so nothing is stored.
    setDialogAnswerHook([&](QDialog &d) {
        if (auto *form = qobject_cast<TfrmTradDate *>(&d))
            shown = form->edtTradeDate->date();
        return int(QDialog::Rejected);
    });
    notices.clear();
    mnuTradingDateClick(dm, frmMain.get());
    // No notice this time: the day end closed the takings, so the dialog opens.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(shown, QDate(2026, 3, 15));
}
