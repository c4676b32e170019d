// The program's main routine as a new user meets it: a station folder, the required component, the
// database name file, the server dialog on a new station, the login, the main window and the quit.
#include "backoffice/frame/MainForm.h"
#include "backoffice/app/MainRoutine.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/OpenSQLServer.h"
#include "common/RepVars.h"
#include "common/UnitLogin.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/InvertBits.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs each test in a fresh temporary station folder, which is made the current folder, with the
// program's global state reset and a notify hook that records each text and answers with answer.
struct MainRoutineTest : ::testing::Test {
    QTemporaryDir station;
    QString previousFolder = QDir::currentPath();
    QStringList messages;
    bool answer = true;

    void SetUp() override
    {
        // runBackOffice reads these globals, so every one is reset before each run.
        GlobVars::reset();
        RepVars::reset();
        Utils::reset();
        Utils::ConnectionString.clear();
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            return answer;
        });
        // Files the program opens by a relative name, such as CnctDbx.txt, land in the station
        // folder; TearDown restores the previous folder.
        QDir::setCurrent(station.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(previousFolder);
        setNotifyAnswerHook(nullptr);
        setLoginAnswerHook(nullptr);
        setServerDialogHook(nullptr);
    }
    void install(const char *file)
    {
        QFile::copy(TestPaths::binDir() + QStringLiteral("/") + QLatin1String(file), QDir(station.path()).filePath(QLatin1String(file)));
    }
    bool exists(const char *file) const { return QFileInfo::exists(QDir(station.path()).filePath(QLatin1String(file))); }
    // runBackOffice takes the widget application, so the test binary's application instance is
    // cast to QApplication.
    int run() { return runBackOffice(*qobject_cast<QApplication *>(QCoreApplication::instance())); }
};

TEST_F(MainRoutineTest, withoutTheRequiredComponentTheProgramEndsBeforeAnythingElse)
{
    install("POS-Schema.txt");
    // With only the schema installed and inpout32.dll absent, the run returns 1 after one system
    // error, before the database name file is written.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("SYSTEM ERROR 01\rA critical required component was not found")});
    EXPECT_FALSE(exists("CnctDbx.txt"));
}

TEST_F(MainRoutineTest, aNewStationShowsTheServerDialogAndCancellingItEndsWithoutADatabase)
{
    install("inpout32.dll");
    install("POS-Schema.txt");
    QTemporaryDir dataHome;
    // An empty data folder holds no saved connection settings, so the program treats the station
    // as new and shows the server dialog.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    int dialogs = 0;
    // The hook counts each dialog shown and returns false, as a cancel would.
    setServerDialogHook([&](TOpenSQLServerForm &) { return ++dialogs, false; });
    bool loginShown = false;
    setLoginAnswerHook([&](TLogin &) { loginShown = true; });
    // Cancelling ends the run with 0 and without the login, and nothing is saved under the data
    // folder.
    EXPECT_EQ(run(), 0);
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(loginShown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(exists("CnctDbx.txt")); // the database name, written on the first start
    EXPECT_EQ(GlobVars::DBName, QStringLiteral("Kelvoran"));
    EXPECT_TRUE(QDir(dataHome.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(MainRoutineTest, aFirstStartCreatesTheDatabaseLogsInShowsTheMainWindowAndQuitsAfterAsking)
{
    install("inpout32.dll");
    install("POS-Schema.txt");
    TestDatabase testDb;
    QFile names(QDir(station.path()).filePath(QStringLiteral("CnctDbx.txt")));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // The name file holds the catalog name passed through InvertBits and ended with CR LF, the
    // form in which the program reads it back.
    names.write(InvertBits(testDb.params().catalog.toLatin1()) + "\r\n");
    names.close();
    GlobVars::DBName = testDb.params().catalog;
    Utils::ConnectionString = testDb.connectionString();
    // Writing the connection settings first keeps the server dialog from appearing on this run.
    Utils::WriteConnectionSettings();

    QString statusUser;
    bool maximized = false;
    setLoginAnswerHook([&](TLogin &login) {
        for (QChar c : QStringLiteral("749"))
            login.padButton(c.digitValue())->click();
        login.padButton(13)->click();
        // Once the message loop runs, look at the window and close it as the user would.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *main = qobject_cast<TfrmMain *>(w); main && main->isVisible()) {
                    statusUser = main->statusPanel(1)->text();
                    maximized = main->isMaximized();
                    // The close button asks the quit question; answer is true, so the program
                    // quits and run returns 0.
                    main->btnCloseAppClick();
                }
        });
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Super logged in successfully"), QStringLiteral("Are you sure you want to quit?")}));
    EXPECT_TRUE(statusUser.startsWith(QStringLiteral("Super / ")));
    EXPECT_TRUE(maximized);
    EXPECT_EQ(RepVars::MailFromName, QStringLiteral("Marqueta POS"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Marqueta POS"));
}

} // namespace
