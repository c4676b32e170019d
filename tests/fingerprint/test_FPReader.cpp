// The fingerprint dispatcher and its reader form with a fake reader: the actions and their status
// texts, verification in last-use order, the reader watch, and the enrolment dialog from the first
// sample to the saved template.
#include "FakeFPDevice.h"
#include "StoreFiles.h"

#include "backoffice/foundation/DialogHook.h"
#include "backoffice/foundation/FPR_Intf.h"
#include "backoffice/foundation/FPReader2.h"
#include "common/formNotify.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {


struct FPReader : ::testing::Test {
    QTemporaryDir dir;
    // Set only when the reader calls the factory given in SetUp; the FakeFPDevice itself is handed
    // over as a unique_ptr, so this pointer does not own it.
    FakeFPDevice *device = nullptr;
    std::unique_ptr<FPRIntf> reader;
    // Every onStatus call, as code and text, in call order; tests compare whole lists, so any
    // extra status fails them.
    QList<std::pair<int, QString>> statuses;
    QList<int> verified;
    // Reader connect and disconnect and finger touch and gone, in order; load adds "connect"
    // first.
    QStringList events;

    // Every test keeps its template file, FPRDAT.DAT by default, inside its own temporary folder.
    QString path(const QString &name = QStringLiteral("FPRDAT.DAT")) const { return QDir(dir.path()).filePath(name); }
    QByteArray bytes() const { return files::read(path()); }

    void SetUp() override
    {
        // Every notification request is answered true by this hook.
        setNotifyAnswerHook([](const NotifyRequest &) { return true; });
        FPTemplateStore::setTraceFolder(dir.path());
        reader = std::make_unique<FPRIntf>([this] {
            auto d = std::make_unique<FakeFPDevice>();
            device = d.get();
            return d;
        });
        TfrmFPReader &form = reader->form();
        // The store's clock is pinned to Later, so whatever it stamps compares equal to
        // files::days(Later). The short retry delay keeps lock retries quick.
        form.store().now = [] { return Later; };
        form.store().retryDelayMs = 2;
        reader->FPRFileName = path();
        // Only the verified user id is kept; the second argument is ignored.
        reader->callbacks.onVerify = [this](int id, int) { verified << id; };
        reader->callbacks.onStatus = [this](int code, const QString &text) { statuses << std::pair{code, text}; };
        reader->callbacks.onReaderConnect = [this] { events << QStringLiteral("connect"); };
        reader->callbacks.onReaderDisconnect = [this] { events << QStringLiteral("disconnect"); };
        reader->callbacks.onFingerTouch = [this] { events << QStringLiteral("touch"); };
        reader->callbacks.onFingerGone = [this] { events << QStringLiteral("gone"); };
    }
    // Both hooks are global and the dialog hook captures this fixture by reference, so they are
    // cleared here before the fixture is destroyed.
    void TearDown() override
    {
        setDialogAnswerHook(nullptr);
        setNotifyAnswerHook(nullptr);
        FPTemplateStore::setTraceFolder(QString());
    }
    TfrmFPReader &form() { return reader->form(); }
    // -1 is the dispatcher's success code. A failed ASSERT here only returns from load, so the
    // calling test carries on.
    void load() { ASSERT_EQ(reader->runAction(FingerprintReader::LoadStore), -1); }
};

TEST_F(FPReader, theDispatcherRefusesToLoadOrVerifyWithoutBothCallbacks)
{
    // onVerify is still set, so the LoadStore refusal names the missing OnStatus routine.
    reader->callbacks.onStatus = nullptr;
    EXPECT_EQ(reader->runAction(FingerprintReader::LoadStore), -13);
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("An OnStatus callback routine must be supplied."));
    reader->callbacks.onVerify = nullptr;
    EXPECT_EQ(reader->runAction(FingerprintReader::StartVerification), -13);
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("An OnVerify callback routine must be supplied."));
    // Neither refused call loaded the store.
    EXPECT_FALSE(form().store().loaded);
    EXPECT_EQ(reader->FPRLastAction, 15);
}

TEST_F(FPReader, statusTextsVersionAndUnknownActions)
{
    // StatusText returns FPRStatus unchanged and fills FPRStatusText: -30 falls outside the known
    // codes, 0 and positive codes are shown as user codes, and -1 has an empty text.
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {-30, "'-30' Unkown status code"}, {5, "User Code = '5'"}, {0, "User Code = '0'"}, {-1, ""},
        {-19, "No Fingerprint Reader Connected"}, {-28, "Verification is inactive"}, {-4, "Fingerprint already existed for UserID(s): %s \nIt has been removed"},
    };
    for (const auto &c : cases) {
        reader->FPRStatus = c.code;
        EXPECT_EQ(reader->runAction(FingerprintReader::StatusText), c.code);
        EXPECT_EQ(reader->FPRStatusText, QLatin1String(c.text)) << c.code;
    }
    // Version answers -1 with its text; 42 is no action and gets -2.
    EXPECT_EQ(reader->runAction(FingerprintReader::Version), -1);
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("3.7"));
    EXPECT_EQ(reader->runAction(42), -2);
    // IsLoaded gives -5 before loading and -1 after, and a second LoadStore gives -6.
    EXPECT_EQ(reader->runAction(FingerprintReader::IsLoaded), -5);
    load();
    EXPECT_EQ(reader->runAction(FingerprintReader::IsLoaded), -1);
    EXPECT_EQ(reader->runAction(FingerprintReader::LoadStore), -6);
    EXPECT_EQ(reader->runAction(FingerprintReader::IsReaderConnected), -1);
    // -28 while not verifying; once verification runs it is -27.
    EXPECT_EQ(reader->runAction(FingerprintReader::IsVerifying), -28);
    EXPECT_EQ(reader->runAction(FingerprintReader::Sequence), 0);
}

TEST_F(FPReader, aTouchedFingerIsIdentifiedFromTheMostRecentlyUsedRecord)
{
    // Two users share a finger in the file: the one used last wins, and winning makes it the newest.
    files::write(path(), files::header("RARIR 03", 1) + files::record({4}, {"finger:thumb"}, files::days(Noon)) +
                             files::record({9}, {"finger:index", "finger:thumb"}, files::days(Noon) + 0.01) +
                             files::record({-1}, {"finger:ring"}, files::days(Noon)));
    // Gallery order: user 9's record is 0.01 days newer, so its two templates come first; the ring
    // and user 4's thumb share Noon and follow in the order checked below.
    load();
    EXPECT_EQ(events, QStringList{QStringLiteral("connect")});
    // FPRUserID is -1 going in; after a match it holds the matched id.
    reader->FPRUserID = -1;
    ASSERT_EQ(reader->runAction(FingerprintReader::StartVerification), -1);
    EXPECT_EQ(reader->runAction(FingerprintReader::IsVerifying), -27);
    EXPECT_EQ(device->gallery, (QVector<QByteArray>{"finger:index", "finger:thumb", "finger:ring", "finger:thumb"}));

    // The fake reports hits 1 and 3; hit 1 is user 9's thumb, so 9 wins over user 4.
    device->touch(QStringLiteral("thumb"));
    EXPECT_EQ(verified, QList<int>{9});
    EXPECT_EQ(reader->FPRUserID, 9);
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("Verification successful."));
    // The fake ends its match after each result, so these touches only match because verification
    // starts the capture again after every result.
    device->touch(QStringLiteral("index"));
    device->touch(QStringLiteral("little"));
    // Index hits user 9 again; "little" has no hit and the ring hits the record with id -1, each
    // giving -3.
    device->touch(QStringLiteral("ring")); // a record without a user identifies nobody
    EXPECT_EQ(verified, (QList<int>{9, 9}));
    EXPECT_EQ(statuses, (QList<std::pair<int, QString>>{{-3, QStringLiteral("Verification unsuccessful")}, {-3, QStringLiteral("Verification unsuccessful")}}));
    // Index 0 is the "connect" from load; the first touch is wrapped in "touch" and "gone".
    EXPECT_EQ(events.mid(1, 2), (QStringList{QStringLiteral("touch"), QStringLiteral("gone")}));

    // Another station marks user 4 as just used: this station sees the new sequence and reads again.
    FPTemplateStore station2;
    // One minute after Later, so the mark by station2 is newer than anything this station stamped.
    station2.now = [] { return Later.addSecs(60); };
    FPCache cache2;
    // station2 reads the same file into its own cache and store, independent of the reader's.
    ASSERT_TRUE(station2.load(path(), cache2));
    ASSERT_TRUE(station2.markUsed(cache2, 0));
    // User 4's record is now the newest, so its thumb comes before user 9's in the gallery read
    // again.
    device->touch(QStringLiteral("thumb"));
    EXPECT_EQ(verified, (QList<int>{9, 9, 4}));
    // Stopping verification stops the capture but leaves the connected timer running, so the
    // reader watch goes on.
    ASSERT_EQ(reader->runAction(FingerprintReader::StopVerification), -1);
    EXPECT_EQ(device->op, FakeFPDevice::Op::None);
    EXPECT_TRUE(form().connectedTimer()->isActive());
}

TEST_F(FPReader, unpluggingAndReplugginTheReaderReportEachChangeOnce)
{
    load();
    ASSERT_EQ(reader->runAction(FingerprintReader::StartVerification), -1);
    events.clear();
    // Verification is running, so unplug also emits captureFailed; the timer tick must not add a
    // second "disconnect".
    device->unplug();
    form().tmrConnectedTimer();
    EXPECT_EQ(events, QStringList{QStringLiteral("disconnect")});
    // -19: no reader to verify with.
    EXPECT_EQ(reader->runAction(FingerprintReader::StartVerification), -19);
    device->plug();
    form().tmrConnectedTimer();
    EXPECT_EQ(events, (QStringList{QStringLiteral("disconnect"), QStringLiteral("connect")}));
    // Without its own reader callbacks the caller hears of the change through the status callback.
    reader->callbacks.onReaderDisconnect = nullptr;
    // Verification stays refused after the replug, so this call only makes sure no capture is busy
    // during the next unplug.
    reader->runAction(FingerprintReader::StopVerification);
    statuses.clear();
    device->unplug();
    // The -19 arrives from unplug itself, with no timer tick.
    EXPECT_EQ(statuses, (QList<std::pair<int, QString>>{{-19, QStringLiteral("No Fingerprint Reader Connected")}}));
}

// Drives the enrolment dialog: the hook gets it shown and plays the test's part.
struct Enrolment : FPReader {
    // What the dialog showed after the test's part ran, read by the hook.
    QString heading, instruction, statusLine;
    int progress = -1, progressMax = -1;
    bool doneShown = false;

    // The hook gets the dialog, runs play, reads the labels and progress bar, and clicks Done when
    // visible. play is copied into the hook because the hook stays installed after enrol returns,
    // until the next enrol or TearDown.
    int enrol(int userId, const QString &name, const std::function<void(TfrmFPReader &)> &play)
    {
        setDialogAnswerHook([&, play](QDialog &dialog) {
            auto &f = static_cast<TfrmFPReader &>(dialog);
            play(f);
            heading = f.lblDispmsg->text();
            instruction = f.lblMsg->text();
            statusLine = f.lblStatusMsg->text();
            progress = f.pbProgress->value();
            progressMax = f.pbProgress->maximum();
            doneShown = !f.btnDone->isHidden();
            if (doneShown)
                f.btnDone->click();
            // Always Rejected; the success test still gets -1, so the result comes from what
            // happened inside the dialog, not from this answer.
            return int(QDialog::Rejected);
        });
        reader->FPRUserID = userId;
        reader->FPRUserName = name;
        // Cleared so a refusal's text can be told apart from the previous call's.
        reader->FPRStatusText.clear();
        return reader->runAction(FingerprintReader::Enrol);
    }
    void touches(const QString &finger, int n)
    {
        for (int i = 0; i < n; ++i)
            device->touch(finger);
    }
};

// The fake needs four stages; a fifth touch must match the new template before it is saved, so
// progress runs 0..5.
TEST_F(Enrolment, fourSamplesMakeTheTemplateAndAFifthMustMatchBeforeItIsSaved)
{
    load();
    int afterFour = -1;
    bool retryEnabled = true;
    QString caption;
    QSize size;
    EXPECT_EQ(enrol(12, QStringLiteral("Anna Smith with a long name"),
                    [&](TfrmFPReader &f) {
                        caption = f.windowTitle();
                        size = f.size();
                        retryEnabled = f.btnRetry->isEnabled();
                        EXPECT_EQ(f.lblMsg->text(), QStringLiteral("Place your finger on the fingerprint device"));
                        touches(QStringLiteral("thumb"), 4);
                        afterFour = f.pbProgress->value();
                        // 12 bytes is the header alone (8-byte signature and 4-byte sequence),
                        // which load left for an absent file.
                        EXPECT_TRUE(files::read(path()).size() == 12) << "nothing stored before the confirming sample";
                        device->touch(QStringLiteral("thumb"));
                    }),
              -1);
    EXPECT_EQ(caption, QStringLiteral("Fingerprint Reader"));
    EXPECT_EQ(size, QSize(500, 267));
    EXPECT_FALSE(retryEnabled);
    // The name is cut to its first 20 characters: "Anna Smith with a lo".
    EXPECT_EQ(heading, QStringLiteral("Enrolment for \"Anna Smith with a lo\" in progress"));
    EXPECT_EQ(afterFour, 4);
    EXPECT_EQ(progress, 5);
    EXPECT_EQ(progressMax, 5);
    EXPECT_EQ(instruction, QStringLiteral("Enrolment successful"));
    EXPECT_TRUE(doneShown);
    // One record stamped at the pinned clock, and the sequence moves from 1 to 2.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 2) + files::record({12}, {"finger:thumb"}, files::days(Later)));
    // The lock taken for storing is released before enrol returns.
    EXPECT_FALSE(form().store().holdsLock());
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(Enrolment, aConfirmingSampleOfAnotherFingerFailsAndRetryStartsAgain)
{
    load();
    QString failedLine;
    bool retryAfterFailure = false;
    enrol(12, QStringLiteral("Anna"), [&](TfrmFPReader &f) {
        touches(QStringLiteral("thumb"), 4);
        device->touch(QStringLiteral("index"));
        failedLine = f.lblStatusMsg->text();
        retryAfterFailure = f.btnRetry->isEnabled();
        // Retry starts enrolment again, so progress goes back to 0 and five fresh touches are
        // needed.
        f.btnRetry->click();
        EXPECT_EQ(f.pbProgress->value(), 0);
        touches(QStringLiteral("index"), 5);
    });
    EXPECT_EQ(failedLine, QStringLiteral("Enrolment unsuccessful - please try again"));
    EXPECT_TRUE(retryAfterFailure);
    EXPECT_EQ(bytes(), files::header("RARIR 03", 2) + files::record({12}, {"finger:index"}, files::days(Later)));
}

TEST_F(Enrolment, aFingerOfAnotherUserIsRefusedWithThatUsersId)
{
    // User 4 already owns the thumb.
    files::write(path(), files::header("RARIR 03", 1) + files::record({4}, {"finger:thumb"}, files::days(Noon)));
    load();
    const QByteArray before = bytes();
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"), [&](TfrmFPReader &) { touches(QStringLiteral("thumb"), 5); }), -4);
    // The refusal reports the owning user's id as its text, to the caller and to onStatus.
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("4"));
    EXPECT_EQ(statuses.last(), (std::pair{-4, QStringLiteral("4")}));
    EXPECT_EQ(bytes(), before);
}

TEST_F(Enrolment, theUsersOwnFingerAgainCountsAsEnrolledAndANewOneReplacesIt)
{
    files::write(path(), files::header("RARIR 03", 1) + files::record({12}, {"finger:thumb"}, files::days(Noon)));
    load();
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"), [&](TfrmFPReader &) { touches(QStringLiteral("thumb"), 5); }), -1);
    EXPECT_TRUE(doneShown);
    // Re-enrolling the same finger changes nothing: sequence 1 and the Noon stamp stay.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 1) + files::record({12}, {"finger:thumb"}, files::days(Noon)));
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"), [&](TfrmFPReader &) { touches(QStringLiteral("index"), 5); }), -1);
    // A different finger replaces the template; the sequence goes from 1 to 3 and the record is
    // stamped Later.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 3) + files::record({12}, {"finger:index"}, files::days(Later)));
}

TEST_F(Enrolment, refusalsCancelAndASecondEnrolmentWhileOneRuns)
{
    // -5: the store is not loaded yet.
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"), [](TfrmFPReader &) {}), -5);
    load();
    // -8: user id 0 is refused.
    EXPECT_EQ(enrol(0, QStringLiteral("Nobody"), [](TfrmFPReader &) {}), -8);
    int nested = 0;
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"),
                    [&](TfrmFPReader &f) {
                        // An Enrol request while this dialog is open is refused with -26.
                        nested = reader->runAction(FingerprintReader::Enrol);
                        device->touch(QStringLiteral("thumb"));
                        // The fake ends the capture and emits enrolFailed with its message.
                        device->failEnrolment();
                        EXPECT_EQ(f.lblStatusMsg->text(), QStringLiteral("Enrolment unsuccessful - please try again"));
                        f.btnCancel->click();
                    }),
              -14);
    EXPECT_EQ(nested, -26);
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("Enrolment cancelled"));
    EXPECT_EQ(statuses.last().first, -14);
    // Set directly, with no readerRemoved signal, so the -19 comes from the reader count alone.
    device->readers = 0;
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"), [](TfrmFPReader &) {}), -19);
}

TEST_F(Enrolment, anEnrolmentWhileAnotherStationHoldsTheLockIsRefused)
{
    load();
    FPTemplateStore station2;
    station2.setFileName(path());
    // station2 holds the file's lock for the rest of the test.
    ASSERT_TRUE(station2.takeLock());
    bool shown = false;
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"), [&](TfrmFPReader &) { shown = true; }), -22);
    // The refusal comes before the dialog, so play never runs.
    EXPECT_FALSE(shown);
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("Process already busy on another workstation"));
}

// Work that throws while the reader holds the lock, in verification or in enrolment, is told once as
// -12 with its message, and the lock is free again for every station; the next enrolment runs.
TEST_F(Enrolment, workThatThrowsInVerificationOrEnrolmentIsToldOnceAndTheLockIsFree)
{
    files::write(path(), files::header("RARIR 03", 1) + files::record({4}, {"finger:thumb"}, files::days(Noon)) +
                             files::record({9}, {"finger:index"}, files::days(Noon) + 0.01));
    load();
    FPTemplateStore &store = form().store();
    bool stopped = true;
    // The clock throws only while this store holds the lock, so reading works and only the work
    // done under the lock fails.
    store.now = [&] {
        if (stopped && store.holdsLock())
            throw std::runtime_error("clock stopped");
        return Later;
    };
    // One attempt only, so a held lock shows up at once as false.
    auto lockIsFree = [&] {
        FPTemplateStore station2;
        station2.setFileName(path());
        station2.retries = 1;
        return station2.takeLock();
    };
    const std::pair<int, QString> failure{-12, QStringLiteral("clock stopped")};

    // Verification: the older record is marked used, under the lock.
    ASSERT_EQ(reader->runAction(FingerprintReader::StartVerification), -1);
    // Thumb matches user 4's older record; marking it used under the lock throws.
    device->touch(QStringLiteral("thumb"));
    EXPECT_EQ(statuses, (QList<std::pair<int, QString>>{failure}));
    EXPECT_TRUE(verified.isEmpty());
    EXPECT_TRUE(lockIsFree());
    ASSERT_EQ(reader->runAction(FingerprintReader::StopVerification), -1);

    // Enrolment: the new template is stored under the lock.
    statuses.clear();
    // Ring is a new finger, so storing it takes the lock and throws.
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"), [&](TfrmFPReader &) { touches(QStringLiteral("ring"), 5); }), -12);
    EXPECT_EQ(statuses, (QList<std::pair<int, QString>>{failure}));
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("clock stopped"));
    EXPECT_TRUE(lockIsFree());

    // Nothing is left half-done: the next enrolment runs and stores its finger.
    stopped = false;
    statuses.clear();
    EXPECT_EQ(enrol(12, QStringLiteral("Anna"), [&](TfrmFPReader &) { touches(QStringLiteral("ring"), 5); }), -1);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(doneShown);
}

TEST_F(Enrolment, verificationRunsAgainAfterAnEnrolmentStartedDuringIt)
{
    load();
    ASSERT_EQ(reader->runAction(FingerprintReader::StartVerification), -1);
    enrol(12, QStringLiteral("Anna"), [&](TfrmFPReader &) {
        // Verification is suspended while the dialog runs.
        EXPECT_FALSE(form().verificationActive());
        touches(QStringLiteral("thumb"), 5);
    });
    EXPECT_TRUE(form().verificationActive());
    // Restarted verification uses a gallery that now holds only the new template.
    EXPECT_EQ(device->gallery, QVector<QByteArray>{"finger:thumb"});
    device->touch(QStringLiteral("thumb"));
    EXPECT_EQ(verified, QList<int>{12});
}

TEST_F(FPReader, theStoresActionsRunThroughTheDispatcher)
{
    // The template "finger:thumb" is 12 bytes, which ListRecords shows as "{ 12 }".
    files::write(path(), files::header("RARIR 03", 1) + files::record({4}, {"finger:thumb"}, files::days(Noon)));
    load();
    reader->FPRUserID = 4;
    EXPECT_EQ(reader->runAction(FingerprintReader::UserHasPrints), -1);
    EXPECT_EQ(reader->runAction(FingerprintReader::DeleteUser), -1);
    // After DeleteUser, user 4 has no prints: -3.
    EXPECT_EQ(reader->runAction(FingerprintReader::UserHasPrints), -3);
    EXPECT_EQ(reader->runAction(FingerprintReader::RestoreUser), -1);
    EXPECT_EQ(reader->runAction(FingerprintReader::ListRecords), -1);
    // The listing shows user 4's record stamped at the pinned clock instead of Noon, with its id
    // padded to four places and its template size.
    EXPECT_EQ(reader->FPRStatusText, QStringLiteral("05/03/2024 14:03:22 A {   4 } { 12 }\r\n"));
    EXPECT_EQ(reader->runAction(FingerprintReader::WipeUserId), -1);
    EXPECT_EQ(reader->runAction(FingerprintReader::Pack), -1);
    // WipeUserId and Pack leave only the header, with the sequence at 5 where it started at 1
    // after the four changing actions.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 5));
    reader->FPRUserID = 0;
    // WipeRecord needs a user id; 0 gives -8.
    EXPECT_EQ(reader->runAction(FingerprintReader::WipeRecord), -8);
    EXPECT_EQ(statuses.last(), (std::pair{-8, QStringLiteral("UserId must be supplied")}));
}

} // namespace
