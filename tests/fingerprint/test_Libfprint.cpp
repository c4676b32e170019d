// The libfprint reader on libfprint's own virtual reader with storage: enrolment through the dispatcher
// and its dialog, a template kept as the reader's serialized print, identification of a touched finger,
// and the reader's removal. The virtual reader listens on a Unix socket named by
// FP_VIRTUAL_DEVICE_STORAGE and takes one command a connection ("SCAN <finger>", "UNPLUG" ...).
#include "StoreFiles.h"

#include "backoffice/foundation/DialogHook.h"
#include "backoffice/foundation/FPLibfprint.h"
#include "backoffice/foundation/FPR_Intf.h"
#include "backoffice/foundation/FPReader2.h"
#include "common/formNotify.h"

#include <QDir>
#include <QLabel>
#include <QLocalSocket>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh FPRIntf whose device factory builds a LibfprintDevice and keeps a raw
// pointer to it in device, so device is valid only while reader holds what the factory returned;
// verified, statuses and events collect callback calls in the order they arrive.
struct Libfprint : ::testing::Test {
    // Static so that one socket folder, and so one socket path, serves every test of the suite; it
    // is made in SetUpTestSuite before any reader exists.
    static inline QTemporaryDir *socketDir = nullptr;
    QTemporaryDir dir;
    LibfprintDevice *device = nullptr;
    std::unique_ptr<FPRIntf> reader;
    QList<int> verified;
    QList<int> statuses;
    QStringList events;

    static void SetUpTestSuite()
    {
        // The context finds the virtual reader by this variable when it first looks for readers.
        socketDir = new QTemporaryDir(QStringLiteral("/tmp/mq-fp-XXXXXX"));
        // The socket is the file "reader" inside the suite's temporary folder, and the driver
        // whitelist keeps libfprint to its storage virtual driver, which is why each test expects
        // exactly one reader.
        qputenv("FP_VIRTUAL_DEVICE_STORAGE", QDir(socketDir->path()).filePath(QStringLiteral("reader")).toLocal8Bit());
        qputenv("FP_DRIVERS_WHITELIST", "virtual_device_storage");
    }
    static void TearDownTestSuite()
    {
        delete socketDir;
        socketDir = nullptr;
    }
    // Reads the path back from the environment, so the value libfprint sees and the one send()
    // connects to cannot differ.
    static QString socketPath() { return QString::fromLocal8Bit(qgetenv("FP_VIRTUAL_DEVICE_STORAGE")); }

    // One command on its own connection.
    static bool send(const QString &command)
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        // Fails when nothing accepts within 2 s, for example before the virtual reader listens or
        // after it has been unplugged.
        if (!socket.waitForConnected(2000))
            return false;
        socket.write(command.toUtf8());
        // The result is true only if the bytes left within 2 s; the disconnect that follows ends
        // the command's connection.
        const bool written = socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
        return written;
    }

    void SetUp() override
    {
        // Every notice is answered with true, so no message box waits for a person during a test.
        setNotifyAnswerHook([](const NotifyRequest &) { return true; });
        FPTemplateStore::setTraceFolder(dir.path());
        // The lambda captures this so the fixture can reach the device through device while reader
        // owns it.
        reader = std::make_unique<FPRIntf>([this] {
            auto d = std::make_unique<LibfprintDevice>();
            device = d.get();
            return d;
        });
        reader->form();
        // The template file lives in the test's own temporary folder, so each test starts without
        // enrolled prints.
        reader->FPRFileName = QDir(dir.path()).filePath(QStringLiteral("FPRDAT.DAT"));
        // Only the matched user id is kept; the second argument is ignored.
        reader->callbacks.onVerify = [this](int id, int) { verified << id; };
        reader->callbacks.onStatus = [this](int code, const QString &) { statuses << code; };
        reader->callbacks.onReaderConnect = [this] { events << QStringLiteral("connect"); };
        reader->callbacks.onReaderDisconnect = [this] { events << QStringLiteral("disconnect"); };
    }
    void TearDown() override
    {
        // The dialog hooks of the tests capture their locals by reference, so they are cleared
        // before anything else can open a dialog after the test body has returned.
        setDialogAnswerHook(nullptr);
        setNotifyAnswerHook(nullptr);
        // Destroying the reader also ends the device, so device must not be used after this.
        reader.reset();
        FPTemplateStore::setTraceFolder(QString());
    }
};

TEST_F(Libfprint, aFingerEnrolledOnTheVirtualReaderIsIdentifiedAndTheReaderCanBeRemoved)
{
    ASSERT_EQ(device->readerCount(), 1) << "libfprint did not offer its virtual reader";
    // Opening the reader is asynchronous; the event loop runs for up to 5 s until it reports open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->isOpen(); }, 5000));
    EXPECT_FALSE(device->readerDescription().isEmpty());
    // Four stages make enrolment take four captures; the wait holds until the device itself
    // reports the new count.
    ASSERT_TRUE(send(QStringLiteral("SET_ENROLL_STAGES 4")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->enrolStages() == 4; }, 3000));
    // Throughout these tests -1 is the result that runAction gives for success.
    ASSERT_EQ(reader->runAction(FingerprintReader::LoadStore), -1);
    EXPECT_EQ(events, QStringList{QStringLiteral("connect")});

    int afterFour = -1, progressMax = -1;
    bool completed = false;
    // The hook runs while the enrolment dialog is shown and drives the virtual reader from inside
    // it: with four stages the bar's maximum is 5, four scans bring it to 4, and only a fifth scan
    // of the same finger makes btnDone visible.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &form = static_cast<TfrmFPReader &>(dialog);
        progressMax = form.pbProgress->maximum();
        for (int i = 1; i <= 4; ++i) {
            send(QStringLiteral("SCAN right-index"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return form.pbProgress->value() >= i; }, 5000)) << "stage " << i;
        }
        afterFour = form.pbProgress->value();
        send(QStringLiteral("SCAN right-index"));
        completed = QTest::qWaitFor([&] { return !form.btnDone->isHidden(); }, 5000);
        if (completed)
            form.btnDone->click();
        // The hook itself answers Rejected, yet Enrol is expected to succeed, so the outcome comes
        // from the Done click and not from this value.
        return int(QDialog::Rejected);
    });
    reader->FPRUserID = 12;
    reader->FPRUserName = QStringLiteral("Anna");
    reader->FPRStatusText.clear();
    // On failure the reader's status text is printed with the assertion.
    EXPECT_EQ(reader->runAction(FingerprintReader::Enrol), -1) << reader->FPRStatusText.toStdString();
    EXPECT_EQ(progressMax, 5);
    EXPECT_EQ(afterFour, 4);
    ASSERT_TRUE(completed);

    // The record holds the reader's own serialized print.
    FPTemplateStore store;
    FPCache cache;
    // A separate store reads the file the reader wrote, so the check goes through the file and not
    // through the reader's memory.
    ASSERT_TRUE(store.load(reader->FPRFileName, cache));
    ASSERT_EQ(cache.entries.size(), 1);
    EXPECT_EQ(cache.entries[0].userIds, QVector<qint32>{12});
    ASSERT_EQ(cache.entries[0].templates.size(), 1);
    EXPECT_GT(cache.entries[0].templates[0].size(), 0);

    // With identification running, a scan of the enrolled finger reports user 12 through onVerify.
    ASSERT_EQ(reader->runAction(FingerprintReader::StartVerification), -1);
    send(QStringLiteral("SCAN right-index"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !verified.isEmpty(); }, 5000));
    EXPECT_EQ(verified, QList<int>{12});
    // An unenrolled finger raises status -3 and adds no verified id.
    send(QStringLiteral("SCAN left-thumb"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return statuses.contains(-3); }, 5000));
    EXPECT_EQ(verified, QList<int>{12});

    // Unplugging must raise the disconnect callback, leave no reader, and make IsReaderConnected
    // answer -19.
    send(QStringLiteral("UNPLUG"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("disconnect")); }, 5000));
    EXPECT_EQ(device->readerCount(), 0);
    EXPECT_EQ(reader->runAction(FingerprintReader::IsReaderConnected), -19);
}

TEST_F(Libfprint, aRefusedSampleIsShownAndTheEnrolmentGoesOnAndAStoppedVerificationStartsAgain)
{
    ASSERT_EQ(device->readerCount(), 1) << "libfprint did not offer its virtual reader";
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->isOpen(); }, 5000));
    ASSERT_TRUE(send(QStringLiteral("SET_ENROLL_STAGES 2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->enrolStages() == 2; }, 3000));
    ASSERT_EQ(reader->runAction(FingerprintReader::LoadStore), -1);

    QString refusal;
    int afterRefusal = -1;
    bool completed = false;
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &form = static_cast<TfrmFPReader &>(dialog);
        // One retry makes the virtual reader refuse the next sample; the refusal text must appear
        // in lblStatusMsg while the bar stays at 0.
        send(QStringLiteral("RETRY 1")); // "centre the finger"
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.lblStatusMsg->text().isEmpty(); }, 5000));
        refusal = form.lblStatusMsg->text();
        afterRefusal = form.pbProgress->value();
        // After the refusal, two accepted scans fill the two stages and a third shows btnDone.
        for (int i = 1; i <= 2; ++i) {
            send(QStringLiteral("SCAN left-index"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return form.pbProgress->value() >= i; }, 5000)) << "stage " << i;
        }
        send(QStringLiteral("SCAN left-index"));
        completed = QTest::qWaitFor([&] { return !form.btnDone->isHidden(); }, 5000);
        if (completed)
            form.btnDone->click();
        return int(QDialog::Rejected);
    });
    reader->FPRUserID = 7;
    reader->FPRUserName = QStringLiteral("O'Brien");
    reader->FPRStatusText.clear();
    EXPECT_EQ(reader->runAction(FingerprintReader::Enrol), -1) << reader->FPRStatusText.toStdString();
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(afterRefusal, 0);
    ASSERT_TRUE(completed);

    // Stopping cancels the reader's identification; the next start waits for it and runs.
    ASSERT_EQ(reader->runAction(FingerprintReader::StartVerification), -1);
    // Start, stop and start again follow each other with no wait between them.
    ASSERT_EQ(reader->runAction(FingerprintReader::StopVerification), -1);
    ASSERT_EQ(reader->runAction(FingerprintReader::StartVerification), -1);
    // Events run for 100 ms before the scan is sent.
    QTest::qWait(100);
    send(QStringLiteral("SCAN left-index"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !verified.isEmpty(); }, 5000));
    EXPECT_EQ(verified, QList<int>{7});
}

} // namespace
