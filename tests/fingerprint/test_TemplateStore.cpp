// The template store on real files: the current layout byte for byte, the conversion of the three old
// layouts, the record actions, the lock file, the sequence number, and two stations being two stores
// on one folder.
#include "StoreFiles.h"

#include "backoffice/foundation/FPTemplateStore.h"
#include "common/formNotify.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {


// Each test gets its own folder and a store with a fixed clock, station name OFFICE1 and a 2 ms
// retry delay; notices gathers the text of each notice and reported gathers each status code the
// store reports.
struct TemplateStore : ::testing::Test {
    QTemporaryDir dir;
    FPTemplateStore store;
    FPCache cache;
    QStringList notices;
    QList<int> reported;

    // Names default to the data file, so bytes() with no argument reads FPRDAT.DAT.
    QString path(const QString &name = QStringLiteral("FPRDAT.DAT")) const { return QDir(dir.path()).filePath(name); }
    QByteArray bytes(const QString &name = QStringLiteral("FPRDAT.DAT")) const { return files::read(path(name)); }

    void SetUp() override
    {
        // Each notice is recorded and answered with true, so a Retry prompt never blocks.
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            notices << r.text;
            return true;
        });
        prepare(store);
        store.onStatus = [this](int code, const QString &) { reported << code; };
        FPTemplateStore::setTraceFolder(dir.path());
        // Tracing is off unless a test turns it on, so a trace file appears only where a test
        // expects one.
        FPTemplateStore::setTraceOn(false);
    }
    void TearDown() override
    {
        setNotifyAnswerHook(nullptr);
        FPTemplateStore::setTraceOn(false);
        FPTemplateStore::setTraceFolder(QString());
    }
    void prepare(FPTemplateStore &s) const
    {
        // Every time the store writes is Later, so the expected bytes can use files::days(Later).
        s.now = [] { return Later; };
        s.computerName = QStringLiteral("OFFICE1");
        // A short delay keeps lock retries from slowing the tests.
        s.retryDelayMs = 2;
    }
    bool load() { return store.load(path(), cache); }
};

TEST_F(TemplateStore, aMissingFileIsCreatedWithItsHeaderAndLoadsEmpty)
{
    ASSERT_TRUE(load());
    // A missing file becomes just the header of the current layout with sequence 0.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 0));
    EXPECT_TRUE(store.loaded);
    EXPECT_TRUE(cache.entries.isEmpty());
    EXPECT_EQ(cache.sequence, 0);
}

TEST_F(TemplateStore, aFileTooShortForItsHeaderIsGivenANewOne)
{
    // Five bytes cannot hold a header, so the file is rewritten as a fresh empty one.
    files::write(path(), "RARIR");
    ASSERT_TRUE(load());
    EXPECT_EQ(bytes(), files::header("RARIR 03", 0));
    EXPECT_TRUE(cache.entries.isEmpty());
}

TEST_F(TemplateStore, aCurrentFileIsReadWithoutEmptyOrDeletedRecords)
{
    // An empty record keeps its length: the reader skips it by that length.
    QByteArray wiped = files::record({}, {}, 0, true) + QByteArray(24, '\0');
    // The length byte 64 covers the empty head and the 24 zero bytes behind it, so a reader that
    // steps by that length lands on the next record.
    wiped[0] = char(64);
    // The lower-case tag is still read as the current layout; of the four records only the live
    // ones for user 5 and users 9, -1 are kept, and the sequence is taken from the header.
    files::write(path(), files::header("rarir 03", 7) + files::record({5}, {"aaaa", "bb"}, files::days(Noon)) + wiped +
                             files::record({6}, {"cc"}, files::days(Noon), true) + files::record({9, -1}, {"dd"}, files::days(Later)));
    ASSERT_TRUE(load());
    ASSERT_EQ(cache.entries.size(), 2);
    EXPECT_EQ(cache.entries[0].userIds, (QVector<qint32>{5}));
    EXPECT_EQ(cache.entries[0].templates, (QVector<QByteArray>{"aaaa", "bb"}));
    EXPECT_EQ(cache.entries[1].userIds, (QVector<qint32>{9, -1}));
    EXPECT_EQ(cache.sequence, 7);
    // Keys run from the least to the most recently used.
    EXPECT_EQ(cache.keys, (QStringList{QStringLiteral("20240305120000 0000000000"), QStringLiteral("20240305140322 0000000001")}));
    // mostRecentFirst lists indexes into entries: user 9's record (Later) comes before user 5's
    // (Noon); each key's suffix is the entry's index in entries, 1 for user 9 although it is the
    // fourth record in the file.
    EXPECT_EQ(cache.mostRecentFirst(), (QVector<int>{1, 0}));
}

// One named file per case, so a failing case reports which corruption it was.
struct CorruptCase {
    const char *what;
    QByteArray file;
};

TEST_F(TemplateStore, aCorruptRecordStopsReadingAndKeepsWhatWasRead)
{
    // Each case appends one bad record after this valid record for user 1, which must survive the
    // failed load.
    const QByteArray good = files::header("RARIR 03", 1) + files::record({1}, {"x"}, 1);
    QByteArray elevenIds = files::record({1}, {"x"}, 1);
    // Setting byte 18 to 11 gives the record eleven user ids, which the reader refuses.
    elevenIds[18] = 11;
    QByteArray runsPast = files::record({2}, {"yyyy"}, 1);
    // Raising the length byte by 10 makes the record claim bytes past the end of the file.
    runsPast[0] = char(runsPast[0] + 10);
    QByteArray zeroLength = files::record({}, {}, 0);
    // A length of 0 would never move the reader forward, so it counts as corruption.
    zeroLength[0] = 0;
    const CorruptCase cases[] = {
        {"eleven user ids", good + elevenIds},
        {"a length past the end", good + runsPast},
        {"an empty record of length 0", good + zeroLength},
        {"a head cut short", good + files::record({3}, {"z"}, 1).left(30)},
        {"a template cut short", good + files::record({3}, {"zzzz"}, 1).chopped(2)},
    };
    // A new store and cache for every case keep one case's state out of the next.
    for (const CorruptCase &c : cases) {
        files::write(path(), c.file);
        FPTemplateStore s;
        prepare(s);
        FPCache read;
        EXPECT_FALSE(s.load(path(), read)) << c.what;
        EXPECT_EQ(s.status, -11) << c.what;
        EXPECT_EQ(s.statusText, QStringLiteral("Data Corruption: Fingerprint Templates load error")) << c.what;
        ASSERT_EQ(read.entries.size(), 1) << c.what;
        EXPECT_EQ(read.entries[0].userIds.first(), 1) << c.what;
    }
}

TEST_F(TemplateStore, aFirstLayoutFileIsBackedUpOnceAndRewrittenInTheCurrentLayout)
{
    // Of the four old records, the one whose id is -1 and the deleted one are dropped; the rest
    // become current-layout records with their times kept.
    const QByteArray old = files::header("RARIR 01", 4) + files::recordV1(7, "AAAA", files::days(Noon)) +
                           files::recordV1(-1, "BB", files::days(Noon)) + files::recordV1(8, "CC", files::days(Noon), true) +
                           files::recordV1(9, "DDDDDD", files::days(Later));
    files::write(path(), old);
    ASSERT_TRUE(load());
    // Conversion starts the sequence again at 0.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 0) + files::record({7}, {"AAAA"}, files::days(Noon)) +
                           files::record({9}, {"DDDDDD"}, files::days(Later)));
    EXPECT_EQ(bytes(QStringLiteral("FPRDAT.DAT.03.bck")), old);
    EXPECT_EQ(cache.entries.size(), 2);

    // A second old file finds the backup there and leaves it alone.
    files::write(path(), old);
    FPTemplateStore again;
    prepare(again);
    FPCache read;
    // The backup is replaced by a marker before the second load, so an untouched marker shows that
    // an existing backup is never overwritten.
    files::write(path(QStringLiteral("FPRDAT.DAT.03.bck")), "the first backup");
    ASSERT_TRUE(again.load(path(), read));
    EXPECT_EQ(bytes(QStringLiteral("FPRDAT.DAT.03.bck")), QByteArray("the first backup"));
}

TEST_F(TemplateStore, aSecondLayoutFileKeepsSingleFingerRecordsAndListsTheUsersWhoMustEnrolAgain)
{
    files::write(path(QStringLiteral("FPRdelete.dat")), "old list\n");
    // Only user 4's record has one id and one template; the two-user record, the two-template
    // record, the deleted record and the empty one are all dropped.
    const QByteArray old = files::header("RARIR 02", 9) + files::record({12, 3}, {"two users"}, files::days(Noon)) +
                           files::record({4}, {"kept"}, files::days(Noon)) + files::record({12}, {"deleted"}, files::days(Noon), true) +
                           files::record({20}, {"a", "b"}, files::days(Noon)) + files::record({}, {}, 0, true);
    files::write(path(), old);
    ASSERT_TRUE(load());
    // The new file is exactly its records: nothing of the longer old file is left behind it.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 0) + files::record({4}, {"kept"}, files::days(Noon)));
    // The list replaces the old one and names each user of a dropped record once, 12 then 20 then
    // 3, which is their order as text.
    EXPECT_EQ(bytes(QStringLiteral("FPRdelete.dat")), QByteArray("12\n20\n3\n"));
}

TEST_F(TemplateStore, headerlessFilesAreReadByTheirFixedRecords)
{
    // Fixed records keep the first id, or the second when the first is 0; the deleted record and
    // the record with both ids 0 are dropped, and the 100 trailing bytes, too few for a record,
    // are ignored.
    const QByteArray old = files::recordV0(false, 5, 0, 'a', files::days(Noon)) + files::recordV0(true, 6, 0, 'b', 0) +
                           files::recordV0(false, 0, 7, 'c', files::days(Later)) + files::recordV0(false, 0, 0, 'd', 0) + QByteArray(100, 'x');
    files::write(path(), old);
    ASSERT_TRUE(load());
    // Each kept template comes out as 300 bytes of its fill character.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 0) + files::record({5}, {QByteArray(300, 'a')}, files::days(Noon)) +
                           files::record({7}, {QByteArray(300, 'c')}, files::days(Later)));

    // In the validation file only the first id counts.
    files::write(path(QStringLiteral("FpVal.dat")), old);
    FPTemplateStore validation;
    prepare(validation);
    FPCache read;
    ASSERT_TRUE(validation.load(path(QStringLiteral("FpVal.dat")), read));
    EXPECT_EQ(bytes(QStringLiteral("FpVal.dat")), files::header("RARIR 03", 0) + files::record({5}, {QByteArray(300, 'a')}, files::days(Noon)));
}

TEST_F(TemplateStore, anUnknownLayoutIsRefusedAndTheFileLeftAsItIs)
{
    files::write(path(), files::header("RARIR 09", 1) + "whatever");
    // An unknown version fails the load with status -10, leaves the store unloaded and leaves the
    // file byte for byte as it was.
    EXPECT_FALSE(load());
    EXPECT_FALSE(store.loaded);
    EXPECT_EQ(store.status, -10);
    EXPECT_EQ(store.statusText, QLatin1Char('\'') + path() + QStringLiteral("' is not a valid fingerprint data file"));
    EXPECT_EQ(bytes(), files::header("RARIR 09", 1) + "whatever");
}

// Starts each test from a loaded file with sequence 3 and two records: user 5 with two templates,
// and users 6 and 16 sharing one template.
struct Prepared : TemplateStore {
    QByteArray five = files::record({5}, {"five-a", "five-b"}, files::days(Noon));
    QByteArray six = files::record({6, 16}, {"six"}, files::days(Noon));
    void SetUp() override
    {
        TemplateStore::SetUp();
        files::write(path(), files::header("RARIR 03", 3) + five + six);
        ASSERT_TRUE(load());
    }
    // Reads only the byte at offset 8 of the file, the low byte of the header's sequence, which is
    // enough for the small numbers used here.
    qint32 sequence() const { return qint32(quint8(bytes()[8])); }
};

TEST_F(Prepared, deletingAndRestoringAUserKeepsTheTemplatesAndRaisesTheSequence)
{
    // 16 sits in the record's second slot and still finds it; the record is only marked deleted
    // with the current time, its templates stay, and the sequence goes from 3 to 4.
    EXPECT_EQ(store.deleteUser(16, false), -1);
    QByteArray expected = files::header("RARIR 03", 4) + five + files::record({6, 16}, {"six"}, files::days(Later), true);
    EXPECT_EQ(bytes(), expected);
    // Restoring clears the mark, writes the time again and raises the sequence to 5.
    EXPECT_EQ(store.deleteUser(16, true), -1);
    expected = files::header("RARIR 03", 5) + five + files::record({6, 16}, {"six"}, files::days(Later));
    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".new")));
}

TEST_F(Prepared, theRecordActionsNeedALoadedStoreAndAUser)
{
    // User 0 and user -3 are refused with -8.
    EXPECT_EQ(store.deleteUser(0, false), -8);
    EXPECT_EQ(store.wipeRecord(-3), -8);
    FPTemplateStore notLoaded;
    prepare(notLoaded);
    notLoaded.setFileName(path());
    // A store that only has a file name, without a load, refuses each action with -5 and writes
    // nothing, so the file's sequence stays 3.
    EXPECT_EQ(notLoaded.deleteUser(5, false), -5);
    EXPECT_EQ(notLoaded.pack(), -5);
    EXPECT_EQ(notLoaded.listRecords(), -5);
    EXPECT_EQ(sequence(), 3);
}

TEST_F(Prepared, aWipedRecordIsZeroedUnderAnEmptyHeadAndAPackRemovesIt)
{
    // The whole record becomes zero bytes except its length, kept so readers can step over it, and
    // byte 16, set to 1 as in every wiped record; the sequence rises to 4.
    EXPECT_EQ(store.wipeRecord(5), -1);
    QByteArray wiped(five.size(), '\0');
    wiped[0] = char(five.size());
    wiped[16] = 1;
    EXPECT_EQ(bytes(), files::header("RARIR 03", 4) + wiped + six);
    // Pack drops the wiped record, leaving only six, and raises the sequence to 5.
    EXPECT_EQ(store.pack(), -1);
    EXPECT_EQ(bytes(), files::header("RARIR 03", 5) + six);
}

TEST_F(Prepared, wipingAUserIdEmptiesItsSlotAndTheRecordOnlyWhenNoIdIsLeft)
{
    // User 6 is in slot 0, so that slot becomes -1 and the record gets the current time but stays,
    // as 16 is still in it.
    EXPECT_EQ(store.wipeUserId(6), -1);
    EXPECT_EQ(bytes(), files::header("RARIR 03", 4) + five + files::record({-1, 16}, {"six"}, files::days(Later)));
    // 16 is not in slot 0 of any record: nothing changes.
    EXPECT_EQ(store.wipeUserId(16), -1);
    // A call that changes nothing does not raise the sequence.
    EXPECT_EQ(sequence(), 4);
    // User 5 was the record's only id, so the whole record is wiped.
    EXPECT_EQ(store.wipeUserId(5), -1);
    QByteArray wiped(five.size(), '\0');
    wiped[0] = char(five.size());
    wiped[16] = 1;
    EXPECT_EQ(bytes(), files::header("RARIR 03", 5) + wiped + files::record({-1, 16}, {"six"}, files::days(Later)));
}

TEST_F(Prepared, theListingShowsEveryRecordAndTheSequenceActionReadsTheNumber)
{
    // Each line shows date, time, A or D for live or deleted, the ids in four-wide columns and
    // each template's length: user 5's two templates of 6 bytes give { 6 6 }, and the deleted
    // record carries the time of its deletion.
    store.deleteUser(6, false);
    EXPECT_EQ(store.listRecords(), -1);
    EXPECT_EQ(store.statusText, QStringLiteral("05/03/2024 12:00:00 A {   5 } { 6 6 }\r\n05/03/2024 14:03:22 D {   6   16 } { 3 }\r\n"));
    // The sequence is 4 after the one deletion.
    EXPECT_EQ(store.sequenceAction(), 4);
    EXPECT_EQ(store.userHasPrints(5), -1);
    // A deleted record counts for nothing, so user 6 gets -3.
    EXPECT_EQ(store.userHasPrints(6), -3) << "a deleted record counts for nothing";
    QFile::remove(path());
    // With the file gone the sequence cannot be read and the result is -18.
    EXPECT_EQ(store.sequenceAction(), -18);
}

TEST_F(Prepared, markingARecordUsedWritesItsTimeAndKeepsTheCacheCurrent)
{
    // Both records carry Noon, so their keys differ only by index and entry 1 sorts first.
    ASSERT_EQ(cache.mostRecentFirst(), (QVector<int>{1, 0}));
    ASSERT_TRUE(store.markUsed(cache, 0));
    // Only user 5's time changes, to Later; the sequence rises to 4.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 4) + files::record({5}, {"five-a", "five-b"}, files::days(Later)) + six);
    EXPECT_EQ(cache.mostRecentFirst(), (QVector<int>{0, 1}));
    EXPECT_EQ(cache.sequence, 4) << "its own change does not make the cache read again";
    // The most recent entry is left alone.
    ASSERT_TRUE(store.markUsed(cache, 0));
    EXPECT_EQ(sequence(), 4);
    // A record that changed meanwhile is not overwritten.
    files::write(path(), files::header("RARIR 03", 9) + five + files::record({7, 16}, {"six"}, files::days(Noon)));
    EXPECT_FALSE(store.markUsed(cache, 1));
}

TEST_F(Prepared, theLockIsHeldByOneStationAtATime)
{
    ASSERT_TRUE(store.takeLock());
    // The lock file holds the date, the time to milliseconds and the station name.
    EXPECT_EQ(bytes(QStringLiteral("FPRlock.dat")), QByteArray("20240305 14:03:22.125 OFFICE1"));
    FPTemplateStore other;
    prepare(other);
    other.computerName = QStringLiteral("BO2");
    FPCache otherCache;
    ASSERT_TRUE(other.load(path(), otherCache));
    // A second store on the same folder is refused with -22, and so is a record action that needs
    // the lock.
    EXPECT_FALSE(other.takeLock());
    EXPECT_EQ(other.status, -22);
    EXPECT_EQ(other.statusText, QStringLiteral("Process already busy on another workstation"));
    EXPECT_EQ(other.deleteUser(5, false), -22);
    store.releaseLock();
    ASSERT_TRUE(other.takeLock());
    // The file is not cut: the longer text of the first station stays behind the shorter one.
    EXPECT_EQ(bytes(QStringLiteral("FPRlock.dat")), QByteArray("20240305 14:03:22.125 BO2ICE1"));
    other.releaseLock();
}

// Work that throws under the lock (here the clock, as any step might) ends with status -12 and the
// exception's message, told once, with the lock given back: another station enrols at once.
TEST_F(Prepared, workThatThrowsUnderTheLockIsReportedOnceAndLetsGoOfTheLock)
{
    // The clock throws only while the lock is held, so each action fails inside its locked work.
    const QByteArray before = bytes();
    store.now = [this] {
        if (store.holdsLock())
            throw std::runtime_error("clock stopped");
        return Later;
    };
    const struct {
        const char *what;
        std::function<int()> run;
    } cases[] = {
        {"delete", [this] { return store.deleteUser(5, false); }},
        {"restore", [this] { return store.deleteUser(6, true); }},
        {"wipe a user id", [this] { return store.wipeUserId(6); }},
    };
    for (const auto &c : cases) {
        reported.clear();
        // Every case must give -12 with the exception's text, report it once and leave the lock
        // free.
        EXPECT_EQ(c.run(), -12) << c.what;
        EXPECT_EQ(store.statusText, QStringLiteral("clock stopped")) << c.what;
        EXPECT_EQ(reported, QList<int>{-12}) << c.what;
        EXPECT_FALSE(store.holdsLock()) << c.what;
        FPTemplateStore other;
        prepare(other);
        other.setFileName(path());
        // A single try is enough for the other store, so the lock must already be free and not
        // just freed after a retry.
        other.retries = 1;
        EXPECT_TRUE(other.takeLock()) << c.what;
    }
    // None of the failed actions changed the data file.
    EXPECT_EQ(bytes(), before);
}

// A rewrite on a full disk keeps the templates as they were and says why.
TEST_F(TemplateStore, aPackOnAFullDiskKeepsTheTemplatesAndSaysWhy)
{
    FullDisk disk;
    const QString file = disk.filePath(QStringLiteral("FPRDAT.DAT"));
    // A wiped record gives pack something to remove, so pack must rewrite the file.
    QByteArray wiped = files::record({}, {}, 0, true) + QByteArray(24, '\0');
    wiped[0] = char(64);
    files::write(file, files::header("RARIR 03", 2) + files::record({5}, {"five"}, files::days(Noon)) + wiped);
    ASSERT_TRUE(store.load(file, cache));
    ASSERT_TRUE(store.takeLock()); // the lock file is made before the disk fills
    store.releaseLock();
    const QByteArray before = files::read(file);
    {
        const auto full = disk.fill(0);
        // Pack fails with -9 on the full disk.
        EXPECT_EQ(store.pack(), -9);
    }
    EXPECT_EQ(store.statusText, QStringLiteral("BlockWrite of file %1 failed: No space left on device").arg(file));
    EXPECT_EQ(reported, QList<int>{-9});
    // The data file is as before, the lock is free, and only the data file and the lock file are
    // in the folder.
    EXPECT_EQ(files::read(file), before);
    EXPECT_FALSE(store.holdsLock());
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"FPRDAT.DAT", "FPRlock.dat"}));
}

TEST_F(Prepared, aDataFileAnotherStationHoldsGivesDatabaseBusy)
{
    FPTemplateStore other;
    prepare(other);
    // The other store locks the data file itself rather than the lock file.
    ASSERT_EQ(other.lockFile(path()), -1);
    FPCache read;
    // A read of the locked file fails with -20 and shows the Database Busy notice once.
    EXPECT_FALSE(store.readCache(read, false, false));
    EXPECT_EQ(store.status, -20);
    EXPECT_EQ(notices, QStringList{QStringLiteral("Database Busy\n\nPlease wait a few seconds and then Retry.")});
    EXPECT_EQ(other.unlockFile(path()), -1);
    // Once the file is unlocked the same read succeeds.
    EXPECT_TRUE(store.readCache(read, false, false));
    // Locking a file that does not exist gives -18.
    EXPECT_EQ(other.lockFile(path(QStringLiteral("nothing.dat"))), -18);
}

TEST_F(Prepared, aTemplateTooLargeForItsSizeFieldIsRefusedAndNothingIsWritten)
{
    const QByteArray before = bytes();
    ASSERT_TRUE(store.takeLock());
    // A 70000-byte template is refused with -9, and the file is the same as before.
    EXPECT_FALSE(store.saveTemplate(5, QByteArray(70000, 't'), {5}, cache));
    store.releaseLock();
    EXPECT_EQ(store.status, -9);
    EXPECT_TRUE(store.statusText.contains(QStringLiteral("70000 bytes cannot be stored")));
    EXPECT_EQ(bytes(), before);
}

TEST_F(Prepared, savingReplacesTheUsersFirstTemplateOrAddsARecord)
{
    // Every save here runs while the store holds the lock.
    ASSERT_TRUE(store.takeLock());
    // Same size, found by its slots: written over itself.
    ASSERT_TRUE(store.saveTemplate(6, "SIX", {6, 16}, cache));
    // The new template has the old one's size, so it is written in place; the sequence goes from 3
    // to 5.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 5) + five + files::record({6, 16}, {"SIX"}, files::days(Later)));
    // Another size: the old place is emptied and the record goes to the end.
    ASSERT_TRUE(store.saveTemplate(5, "new five", {5}, cache));
    QByteArray emptied(five.size(), '\0');
    // The old place keeps an empty head stamped with the current time and its own length, with
    // zero bytes after it.
    emptied.replace(0, 40, files::record({}, {}, files::days(Later)).left(40));
    emptied[0] = char(five.size());
    // Only the first template is replaced: five-b moves with it to the new record at the end, and
    // the sequence reaches 7.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 7) + emptied + files::record({6, 16}, {"SIX"}, files::days(Later)) +
                           files::record({5}, {"new five", "five-b"}, files::days(Later)));
    // A new user gets a record of one id and one template.
    ASSERT_TRUE(store.saveTemplate(30, "thirty", {}, cache));
    store.releaseLock();
    // After the third save the emptied record is gone, user 30's new record is last, and the
    // sequence is 9.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 9) + files::record({6, 16}, {"SIX"}, files::days(Later)) +
                           files::record({5}, {"new five", "five-b"}, files::days(Later)) + files::record({30}, {"thirty"}, files::days(Later)));
    EXPECT_EQ(cache.entries.size(), 3);
}

TEST_F(Prepared, duplicatesOfTheEnrollingUserAreWipedAndAnotherUsersFingerIsRefused)
{
    // User 5 has a second record, and a deleted record of user 8 has the same template as user 6.
    files::write(path(), files::header("RARIR 03", 3) + five + files::record({5}, {"second five"}, files::days(Noon)) + six +
                             files::record({8}, {"six"}, files::days(Noon) - 1, true));
    ASSERT_TRUE(store.readCache(cache, false, true));
    ASSERT_TRUE(store.takeLock());
    // Enrolling user 5 with user 6's template finds the other user, reported as status -4 with the
    // id as text.
    const FPTemplateStore::DuplicateResult r = store.handleDuplicates(5, {"six"}, cache);
    store.releaseLock();
    EXPECT_EQ(r.outcome, FPTemplateStore::Duplicate::OtherUser);
    EXPECT_EQ(r.otherUser, 6);
    EXPECT_EQ(store.status, -4);
    EXPECT_EQ(store.statusText, QStringLiteral("6"));
    // The user's second record and the deleted record of the same finger are gone.
    QByteArray second = files::record({5}, {"second five"}, 0);
    // The record is built only for its size; its time does not matter because the wipe replaces
    // every byte but the length and byte 16.
    QByteArray wiped(second.size(), '\0');
    wiped[0] = char(second.size());
    wiped[16] = 1;
    QByteArray deleted = files::record({8}, {"six"}, 0);
    QByteArray wipedDeleted(deleted.size(), '\0');
    wipedDeleted[0] = char(deleted.size());
    wipedDeleted[16] = 1;
    // Only the sequence rises, to 4; user 5's first record and user 6's record are untouched.
    EXPECT_EQ(bytes(), files::header("RARIR 03", 4) + five + wiped + six + wipedDeleted);
}

TEST_F(Prepared, theTraceWritesItsLinesWhenSwitchedOnAndErrorsAlways)
{
    // With tracing off a normal action leaves no trace file.
    store.deleteUser(5, false);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("FPRTrace.txt"))));
    FPTemplateStore::setTraceOn(true);
    store.deleteUser(5, true);
    FPTemplateStore::setTraceOn(false);
    store.setFileName(path(QStringLiteral("missing/FPRDAT.DAT")));
    FPCache none;
    // This read fails on a missing folder, and the error is traced although tracing is off again.
    store.readCache(none, false, false);
    // Each trace line starts with the date, the time without colons to milliseconds and the
    // station name.
    const QString prefix = QStringLiteral("20240305 140322.125 OFFICE1 ");
    EXPECT_EQ(QString::fromUtf8(bytes(QStringLiteral("FPRTrace.txt"))),
              prefix + QStringLiteral("UnDeleteUser: Code 5 (0)\n") + prefix + QStringLiteral("Lock Get\n") + prefix + QStringLiteral("Lock Released\n") +
                  prefix + QStringLiteral("Reset of file ") + path(QStringLiteral("missing/FPRDAT.DAT")) +
                  QStringLiteral(" failed: No such file or directory\n"));
    // The switch needs a leading / or - and is matched without regard to case.
    EXPECT_TRUE(FPTemplateStore::traceSwitchGiven({QStringLiteral("prog"), QStringLiteral("/traceon")}));
    EXPECT_TRUE(FPTemplateStore::traceSwitchGiven({QStringLiteral("prog"), QStringLiteral("-TRACEON")}));
    EXPECT_FALSE(FPTemplateStore::traceSwitchGiven({QStringLiteral("prog"), QStringLiteral("TraceOn")}));
}

} // namespace

namespace {

// A record time is the wall clock's: on the morning the clocks go forward it keeps its hour, and a
// fraction that rounds up to midnight is the next day.
TEST(FileTimes, aRecordTimeKeepsItsWallClockOnAClockChangeDayAndRoundsIntoTheNextDay)
{
    // The old value of TZ is kept so it can be put back after the test.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/London");
    tzset();
    const double morning = files::days(QDateTime(QDate(2024, 3, 31), QTime(10, 15, 30)));
    EXPECT_EQ(FPTemplateStore::fromFileTime(morning), QDateTime(QDate(2024, 3, 31), QTime(10, 15, 30)));
    EXPECT_EQ(FPCache::keyOf(morning, 42), QStringLiteral("20240331101530 0000000042"));
    // 1e-12 of a day is about 86 ns, so the time rounds up to midnight and both the date and the
    // key move to 6 March.
    const double justBeforeMidnight = files::days(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) + 1 - 1e-12;
    EXPECT_EQ(FPTemplateStore::fromFileTime(justBeforeMidnight), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    EXPECT_EQ(FPCache::keyOf(justBeforeMidnight, 1), QStringLiteral("20240306000000 0000000001"));
    // TZ is restored as it was, and removed if it was not set before.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

} // namespace
