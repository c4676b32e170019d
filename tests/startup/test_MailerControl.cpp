// The mailer rule through the platform layer, against a stand-in mailer process.
#include "backoffice/foundation/MailerRule.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/ProcessControl.h"
#include "platform/ProcessInfo.h"
#include "tests/support/TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Polls a condition that another process makes true (there is no event to wait on across processes).
bool eventually(const std::function<bool()> &condition, int ms = 10000)
{
    // The condition is tested before the deadline, so a condition that is already true returns at
    // once; otherwise it is polled every 10 ms until it holds or ms milliseconds have passed.
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

bool channelAnswers()
{
    // Connecting within 100 ms means some process is listening on the channel of that name.
    QLocalSocket socket;
    socket.connectToServer(ProcessControl::channelPath(QStringLiteral("Marqueta Auto Reporting")));
    return socket.waitForConnected(100);
}

struct MailerControlTest : ::testing::Test {
    QTemporaryDir runtime;
    MailerRule rule;
    QStringList messages;
    void SetUp() override
    {
        // A fresh runtime folder for each test means a socket left behind by one test is never
        // seen by the next.
        qputenv("MARQUETA_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // The stand-in's name is unique to its build folder (tests/startup/CMakeLists.txt); it is alone in its folder.
        rule.programFolder = TestPaths::programDir() + QStringLiteral("/standin");
        // Exactly one executable matching mq_auto_* must be there; its file name becomes the
        // program name the rule starts and looks for.
        const QStringList standins = QDir(rule.programFolder).entryList({QStringLiteral("mq_auto_*")}, QDir::Files | QDir::Executable);
        ASSERT_EQ(standins.size(), 1) << rule.programFolder.toStdString();
        rule.programName = standins.first();
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            return false;
        });
    }
    void TearDown() override
    {
        // Closes a mailer left running by a failed test, waiting up to 2000 ms, so later tests
        // start with none running.
        if (Utils::IsProcessRunning(rule.programName))
            ProcessControl::requestClose(rule.channelName, 2000);
        setNotifyAnswerHook(nullptr);
        qunsetenv("MARQUETA_RUNTIME_DIR");
    }
};

TEST_F(MailerControlTest, autoSendStartsTheMailerOnceAndTurningItOffClosesIt)
{
    ASSERT_FALSE(Utils::IsProcessRunning(rule.programName));
    // Turning auto-send off while nothing runs is not an action.
    EXPECT_EQ(rule.apply(false), MailerRule::Outcome::NothingToDo);

    // Started in the folder the back office works in, where it finds the same "CnctDbx.txt".
    QTemporaryDir station;
    const QString before = QDir::currentPath();
    // The current folder is switched only around apply, so the mailer starts in the station folder
    // and the test's own folder is restored right after.
    ASSERT_TRUE(QDir::setCurrent(station.path()));
    const MailerRule::Outcome started = rule.apply(true);
    QDir::setCurrent(before);
    EXPECT_EQ(started, MailerRule::Outcome::Started);
    // Starting does not wait for the process, so the test polls until it both runs and answers on
    // its channel.
    ASSERT_TRUE(eventually([&] { return Utils::IsProcessRunning(rule.programName) && channelAnswers(); }));
    const QList<qint64> copies = ProcessInfo::runningCopies(rule.programPath());
    ASSERT_EQ(copies.size(), 1);
    // On Linux the /proc cwd link of the single running copy shows its working folder; both sides
    // are canonical paths, so symbolic links in the temporary path do not matter.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(copies[0])).symLinkTarget(), QFileInfo(station.path()).canonicalFilePath());
    // Found whatever the case of the name, with or without the old ending.
    EXPECT_TRUE(Utils::IsProcessRunning(rule.programName.toUpper() + QStringLiteral(".EXE")));
    // A second apply(true) while the mailer runs starts no second copy.
    EXPECT_EQ(rule.apply(true), MailerRule::Outcome::NothingToDo);

    // Only this user may reach the channel.
    const QFileInfo socket(ProcessControl::channelPath(rule.channelName));
    // Masks the group and other read and write bits; none may be set on the socket.
    EXPECT_EQ(socket.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // Turning auto-send off while the mailer runs asks it to close; once it has exited, the same
    // call is again NothingToDo.
    EXPECT_EQ(rule.apply(false), MailerRule::Outcome::CloseRequested);
    EXPECT_TRUE(eventually([&] { return !Utils::IsProcessRunning(rule.programName); }));
    EXPECT_EQ(rule.apply(false), MailerRule::Outcome::NothingToDo);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(MailerControlTest, aMailerThatIsNotThereIsReportedNotClaimed)
{
    QTemporaryDir empty;
    // An empty folder holds no mailer, so apply reports StartFailed and notifies exactly one
    // message naming the cause.
    rule.programFolder = empty.path();
    EXPECT_EQ(rule.apply(true), MailerRule::Outcome::StartFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The automatic report mailer could not be started.\r"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("was not found")));
}

TEST(ProcessControl, startsOnlyAbsolutePathsToPrograms)
{
    QString error;
    // A bare name is refused as not absolute, and a folder given as an absolute path is refused as
    // not a program.
    EXPECT_FALSE(ProcessControl::startProgram(QStringLiteral("Marqueta_Auto"), {}, QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not an absolute path")));
    QTemporaryDir folder;
    EXPECT_FALSE(ProcessControl::startProgram(folder.path(), {}, QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("is not a program")));
}

TEST(ProcessControl, askingToCloseWhereNobodyListensGetsNoAnswer)
{
    QTemporaryDir runtime;
    qputenv("MARQUETA_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // With nobody listening in the fresh runtime folder, the close request gets no answer within
    // 200 ms and returns false.
    EXPECT_FALSE(ProcessControl::requestClose(QStringLiteral("Marqueta Auto Reporting"), 200));
    qunsetenv("MARQUETA_RUNTIME_DIR");
}

TEST(ProcessControl, aChannelTakesOverAStaleSocketButNeverALiveOne)
{
    QTemporaryDir runtime;
    qputenv("MARQUETA_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString name = QStringLiteral("Marqueta Auto Reporting");
    // A plain file at the channel path stands for a socket left behind; the first listen takes
    // that path over, and the second is refused while the first is live.
    QFile stale(ProcessControl::channelPath(name));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly)); // left behind by a run that crashed
    stale.close();
    ProcessControl::CloseChannel first;
    EXPECT_TRUE(first.listen(name)) << first.errorString().toStdString();
    ProcessControl::CloseChannel second;
    EXPECT_FALSE(second.listen(name));
    EXPECT_TRUE(channelAnswers());
    qunsetenv("MARQUETA_RUNTIME_DIR");
}

} // namespace
