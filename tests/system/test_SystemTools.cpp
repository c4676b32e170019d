// The System menu's tools in the real main window: the rotating backup (shared with the report mailer),
// the restore page, the log viewer, the notepad and the clearing of the tills' logins.
#include "backoffice/foundation/BackupRotation.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/system/LogPage.h"
#include "backoffice/system/NotePadPage.h"
#include "backoffice/system/RestorePage.h"
#include "backoffice/system/SystemTools.h"
#include "platform/BackupDigest.h"
#include "tests/support/BackOfficeFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QDate Today(2026, 6, 15);

// Fixture that opens the real main window over the fixture's database with System rights. The
// dialog hook records the object name of each dialog shown through it and hands the dialog to
// onDialog. Questions raised as notices are answered by answerNotice.
struct SystemToolsTest : BackOfficeFixture {
    // Owned here so TearDown can destroy the window while the dialog hook still records into this
    // fixture; the hook is cleared only after that.
    std::unique_ptr<TfrmMain> main;
    // Object names of the dialogs in the order they were shown, filled by the hook installed in
    // SetUp.
    QStringList dialogs;
    // Per-test handler for each dialog. The default rejects, so a test that sets no handler sees
    // every dialog cancelled.
    std::function<int(QDialog &)> onDialog = [](QDialog &) { return int(QDialog::Rejected); };
    // Fallback answer for every question while answer is unset; tests set it to false to take the
    // No path.
    bool answerYes = true;

    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // The window's clock reads 10:30 on Today; the mailer rotation later gets its own clock at
        // 23:00, and the time in its outcome shows which clock named the file.
        dm.Now = [] { return QDateTime(Today, QTime(10, 30)); };
        // The user and the System right are set before the window is created below.
        GlobVars::CurrentUser = QStringLiteral("Anna");
        GlobVars::UserRights.MSystem = true;
        // Installed before the window is constructed, so a dialog shown while it is built is also
        // recorded and answered.
        setDialogAnswerHook([this](QDialog &dialog) {
            dialogs << dialog.objectName();
            return onDialog(dialog);
        });
        main = std::make_unique<BackOfficeWindow>(dm);
    }
    void TearDown() override
    {
        main.reset();
        setDialogAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }
    // The answer to each question; answerYes when not set.
    std::function<bool(const NotifyRequest &)> answer;
    // A per-request answer wins over the single yes/no flag, so one test can refuse just one of
    // several questions.
    bool answerNotice(const NotifyRequest &request) override { return answer ? answer(request) : answerYes; }

    // Creates the named subfolder of the temporary folder if it is missing and returns its path;
    // mkpath also succeeds when the folder already exists.
    QString dir(const QString &name) const
    {
        QDir(folder.path()).mkpath(name);
        return QDir(folder.path()).filePath(name);
    }
    // Writes up to three backup folders and the SHOP prefix into the System row. The prefix starts
    // every backup name made from the menu, as in SHOP-Bak1.bak. Unused copy folders are stored as
    // empty strings.
    void setBackupFolders(const QVariant &first, const QVariant &second = QString(), const QVariant &third = QString())
    {
        db().exec(QStringLiteral("UPDATE System SET BackupFolder = ?, BackupFolder2 = ?, BackupFolder3 = ?, SysPrefix = ?"),
                  {first, second, third, QStringLiteral("SHOP")});
    }
    // The counter shared by the menu backup and the mailer, read raw so a NULL can be seen.
    QVariant backupIdx() { return db().scalar(QStringLiteral("SELECT BackupIdx FROM System")); }
    // Runs a menu command by its slash-separated path. Because ASSERT_NE sits in a void helper, a
    // missing command ends only this helper, not the calling test.
    void trigger(const char *path)
    {
        QAction *action = main->menuCommand(QLatin1String(path));
        ASSERT_NE(action, nullptr) << path;
        action->trigger();
    }
    // Adds one SysLog row of type 1 dated at midnight of the given day with a fixed time text, so
    // rows differ only in date, function and message.
    void addLog(const QDate &date, const QString &func, const QString &msg)
    {
        db().insert(QStringLiteral("SysLog"), {{QStringLiteral("LogType"), 1},
                                               {QStringLiteral("LogFunc"), func},
                                               {QStringLiteral("LogMsg"), msg},
                                               {QStringLiteral("LogDate"), QDateTime(date, QTime(0, 0))},
                                               {QStringLiteral("LogTime"), QStringLiteral("10:00")}});
    }
};

TEST_F(SystemToolsTest, backupsRotateThroughSevenFilesSharedWithTheMailerAndAreCopiedWhole)
{
    const QString first = dir(QStringLiteral("bak1")), second = dir(QStringLiteral("bak2")), third = dir(QStringLiteral("bak3"));
    setBackupFolders(first, second, third);

    // 7 is the last slot, so the next backup wraps round to number 1 and is named SHOP-Bak1.bak.
    db().exec(QStringLiteral("UPDATE System SET BackupIdx = 7"));
    trigger("System/Database/Backup Data");
    EXPECT_EQ(backupIdx().toInt(), 1);
    // Each copy takes the backup's digest with it, and restores from its own folder.
    for (const QString &folder : {first, second, third}) {
        // Exactly two files in each folder: the backup and its .sha256 digest.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{QStringLiteral("SHOP-Bak1.bak"), QStringLiteral("SHOP-Bak1.bak.sha256")}));
        // The dialect's check runs on each copy's own path and returns no reason, so every copy
        // can serve as a restore on its own.
        EXPECT_EQ(db().dialect().checkBackup(QDir(folder).filePath(QStringLiteral("SHOP-Bak1.bak"))), QString());
    }
    // A successful backup shows only the progress notice and no closing message.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Database backup in progress")});
    EXPECT_TRUE(main->topButton(QStringLiteral("btnSystem"))->isEnabled());

    // The mailer takes the next number of the same counter, under its own name.
    QStringList told;
    BackupNotifier tell;
    // Records the file name with the hour and minute it was made, so both the name and the clock
    // used are checked in one string.
    tell.finished = [&](const BackupOutcome &o) { told << QFileInfo(o.file).fileName() + QLatin1Char('@') + o.madeAt.toString(QStringLiteral("HH:mm")); };
    tell.failed = [&](BackupFailure, const QString &reason) { told << reason; };
    // The menu backup left the counter at 1, so the mailer run takes 2. It names the file in its
    // own style and stamps it with its own 23:00 clock.
    EXPECT_TRUE(BackupRotation(db(), BackupNaming::Mailer, [] { return QDateTime(Today, QTime(23, 0)); }, tell).run());
    EXPECT_EQ(told, QStringList{QStringLiteral("MarquetaBackup2.bak@23:00")});
    EXPECT_EQ(backupIdx().toInt(), 2);

    // A null counter starts at 1.
    db().exec(QStringLiteral("UPDATE System SET BackupIdx = NULL"));
    // BackupClick returns whether a backup was made. With the counter NULL, the first number used
    // is 1.
    EXPECT_TRUE(BackupClick(*main));
    EXPECT_EQ(backupIdx().toInt(), 1);
}

TEST_F(SystemToolsTest, aBackupThatCannotBeMadeChangesNeitherTheCounterNorTheFileOfItsNumber)
{
    // No folder: nothing is tried.
    setBackupFolders(QString());
    // The counter is set to 3 so the test can show that a refused backup leaves it as it was.
    db().exec(QStringLiteral("UPDATE System SET BackupIdx = 3"));
    // With no folder set, only the path notice appears: there is no progress notice, and the
    // counter keeps its value.
    EXPECT_FALSE(BackupClick(*main));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("The backup path has not been set")});
    EXPECT_EQ(backupIdx().toInt(), 3);

    // A folder that does not exist: the failure is shown and logged, and the counter stays.
    notices.clear();
    // A path inside the temporary folder that is never created.
    setBackupFolders(QDir(folder.path()).filePath(QStringLiteral("no/such/folder")));
    db().exec(QStringLiteral("UPDATE System SET BackupIdx = 3"));
    EXPECT_FALSE(BackupClick(*main));
    // The progress notice comes first, then the failure notice. The failure text is checked only
    // up to the two \r that come before its reason.
    ASSERT_EQ(texts().size(), 2);
    EXPECT_EQ(texts()[0], QStringLiteral("Database backup in progress"));
    EXPECT_TRUE(texts()[1].startsWith(QStringLiteral("Backup Failed. Please try again\r\r"))) << texts()[1].toStdString();
    EXPECT_EQ(backupIdx().toInt(), 3);
    // Exactly one log row records the failure under the Backup function.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogFunc = 'Backup' AND LogMsg LIKE 'Backup failed: %'")), 1);
    EXPECT_TRUE(main->topButton(QStringLiteral("btnSystem"))->isEnabled());

    // A copy folder that cannot be written: the backup stands, the counter moves, the manager is told.
    notices.clear();
    const QString first = dir(QStringLiteral("ok"));
    // The main folder exists but the first copy folder does not.
    setBackupFolders(first, QDir(folder.path()).filePath(QStringLiteral("missing-copy")));
    // The backup in the main folder stands, so the click reports success and the counter moves
    // from 3 to 4.
    EXPECT_TRUE(BackupClick(*main));
    EXPECT_EQ(backupIdx().toInt(), 4);
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts()[1].startsWith(QStringLiteral("The backup was made, but it could not be copied"))) << texts()[1].toStdString();
}

TEST_F(SystemToolsTest, theRestorePageBringsBackTheBackedUpRowsAfterTheWarning)
{
    const QString first = dir(QStringLiteral("bak"));
    setBackupFolders(first);
    // This row is in the backup; the After row added later is not, so a restore must remove it.
    addLog(Today, QStringLiteral("Before"), QStringLiteral("kept"));
    ASSERT_TRUE(BackupClick(*main));
    addLog(Today, QStringLiteral("After"), QStringLiteral("gone"));
    // The row count kept here shows below that answering No writes nothing, not even a log row.
    const int logRows = count(QStringLiteral("SELECT count(*) FROM SysLog"));

    trigger("System/Database/Restore Data");
    auto *page = qobject_cast<RestorePage *>(main->currentPage());
    ASSERT_NE(page, nullptr);
    // The restorer's mailer steps are replaced with stubs, so the restore runs without them;
    // closeMailer answers false.
    page->restorer.closeMailer = [] { return false; };
    page->restorer.applyMailerRule = [](bool) {};
    // The page opens on the first backup folder, given as an absolute path.
    EXPECT_EQ(page->folder(), QDir(first).absolutePath());
    // The folder also holds the .sha256 digest, so one entry means digests are not listed.
    ASSERT_EQ(page->FileListBox1->count(), 1);
    EXPECT_EQ(page->FileListBox1->item(0)->text(), QStringLiteral("SHOP-Bak1.bak"));

    // Nothing chosen; then the warning answered No.
    notices.clear();
    // With no row chosen, the page stops at a notice before any warning.
    page->btnRestoreDB->click();
    EXPECT_EQ(texts().last(), QStringLiteral("The backup file has not been selected"));
    page->FileListBox1->setCurrentRow(0);
    answerYes = false;
    page->btnRestoreDB->click();
    // An unchanged count shows that No restored nothing and logged nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SysLog")), logRows);

    answerYes = true;
    notices.clear();
    page->btnRestoreDB->click();
    // The warning, the progress notice and the result, in that order.
    ASSERT_EQ(texts().size(), 3) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("*** Warning***")));
    EXPECT_EQ(texts()[1], QStringLiteral("Database restore in progress"));
    EXPECT_EQ(texts()[2], QStringLiteral("The database was restored from SHOP-Bak1.bak"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogFunc = 'After'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogFunc = 'Before'")), 1);
    // The Restore log row is written after the restore, so it survives in the restored data.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogFunc = 'Restore'")), 1);
    EXPECT_TRUE(main->topButton(QStringLiteral("btnSystem"))->isEnabled());

    // A file that is no backup is refused with its reason, and the database stays.
    QFile junk(QDir(first).filePath(QStringLiteral("junk.bak")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    // Reloading the folder makes the new file appear in the list.
    page->setFolder(first);
    // Selects junk.bak's row, or row -1 (no selection) if the file is not listed.
    page->FileListBox1->setCurrentRow(page->FileListBox1->findItems(QStringLiteral("junk.bak"), Qt::MatchExactly).value(0)
                                          ? page->FileListBox1->row(page->FileListBox1->findItems(QStringLiteral("junk.bak"), Qt::MatchExactly)[0])
                                          : -1);
    notices.clear();
    page->btnRestoreDB->click();
    // The refusal gives its reason after a \r.
    EXPECT_EQ(texts().last(), QStringLiteral("Restore Failed.\rThe file is not a database backup"));
    // The Before row is still there once, so the refused file changed nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogFunc = 'Before'")), 1);
}

// A backup whose digest was not copied with it is restored only after the database's own checks pass
// and the manager accepts a second warning that no digest vouches for it; No changes nothing. One whose
// digest does not match is refused without a question.
TEST_F(SystemToolsTest, aBackupWithoutItsDigestIsRestoredOnlyAfterTheManagerAcceptsTheWarning)
{
    const QString first = dir(QStringLiteral("bak"));
    setBackupFolders(first);
    addLog(Today, QStringLiteral("Before"), QStringLiteral("kept"));
    ASSERT_TRUE(BackupClick(*main));
    addLog(Today, QStringLiteral("After"), QStringLiteral("gone"));
    const QString backup = QDir(first).filePath(QStringLiteral("SHOP-Bak1.bak"));
    // The digest file sits beside the backup. Its content is kept so it can be written back later
    // for the mismatch case.
    const QString digest = BackupDigest::fileOf(backup);
    QFile digestFile(digest);
    ASSERT_TRUE(digestFile.open(QIODevice::ReadOnly));
    const QByteArray digestLine = digestFile.readAll();
    digestFile.close();
    // With the digest removed, only the database's own checks stand behind the backup.
    ASSERT_TRUE(QFile::remove(digest));

    trigger("System/Database/Restore Data");
    auto *page = qobject_cast<RestorePage *>(main->currentPage());
    ASSERT_NE(page, nullptr);
    page->restorer.closeMailer = [] { return false; };
    page->restorer.applyMailerRule = [](bool) {};
    page->FileListBox1->setCurrentRow(0);
    // The exact second warning, which names the missing digest file.
    const QString warning = QStringLiteral("*** Warning***\rNo digest vouches for this backup: SHOP-Bak1.bak.sha256 is missing beside it, so nothing "
                                           "shows that its content is still what was backed up. The file passed the database's own checks.\r\rRestore it anyway?");
    // Counts the After rows: 1 while nothing was restored, 0 once the backup is back.
    const auto after = [&] { return count(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogFunc = 'After'")); };

    // No to the second warning: nothing is restored.
    answer = [&](const NotifyRequest &r) { return !r.text.startsWith(QStringLiteral("*** Warning***\rNo digest")); };
    notices.clear();
    page->btnRestoreDB->click();
    // The first warning and the no-digest warning; nothing follows the No.
    ASSERT_EQ(texts().size(), 2) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts()[1], warning);
    EXPECT_EQ(notices[1].kind, 3);
    EXPECT_EQ(after(), 1);

    // Yes to both: restored.
    answer = nullptr;
    notices.clear();
    page->btnRestoreDB->click();
    // Both warnings, then the progress notice and the result.
    ASSERT_EQ(texts().size(), 4) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts()[1], warning);
    EXPECT_EQ(texts()[3], QStringLiteral("The database was restored from SHOP-Bak1.bak"));
    EXPECT_EQ(after(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogFunc = 'Before'")), 1);

    // A file without a digest that the database's checks refuse: refused before the question.
    QFile junk(QDir(first).filePath(QStringLiteral("junk.bak")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    page->setFolder(first);
    // Selects junk.bak's row; it has no digest beside it.
    page->FileListBox1->setCurrentRow(page->FileListBox1->row(page->FileListBox1->findItems(QStringLiteral("junk.bak"), Qt::MatchExactly).value(0)));
    notices.clear();
    page->btnRestoreDB->click();
    // The first warning and then the refusal. The no-digest question never appears because the
    // database's checks fail first.
    ASSERT_EQ(texts().size(), 2) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts()[1], QStringLiteral("Restore Failed.\rThe file is not a database backup"));

    // A digest that does not match: refused, never asked.
    addLog(Today, QStringLiteral("After"), QStringLiteral("stays"));
    QFile changed(backup);
    // Appending bytes changes the backup, so its content no longer matches the digest written back
    // next.
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("appended");
    changed.close();
    QFile back(digest);
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    // The original digest line, recorded before the backup was changed.
    back.write(digestLine);
    back.close();
    page->setFolder(first);
    page->FileListBox1->setCurrentRow(page->FileListBox1->row(page->FileListBox1->findItems(QStringLiteral("SHOP-Bak1.bak"), Qt::MatchExactly).value(0)));
    notices.clear();
    page->btnRestoreDB->click();
    // Three notices, the third being the refusal. No no-digest question is asked, since a digest
    // is present.
    ASSERT_EQ(texts().size(), 3) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts()[2].startsWith(QStringLiteral("Restore Failed.\rThe backup file is damaged or was changed since it was made"))) << texts()[2].toStdString();
    // The row added above is still the only After row, so nothing was restored.
    EXPECT_EQ(after(), 1);
}

TEST_F(SystemToolsTest, theLogListsWholeDaysNewestFirstAndSearchesFunctionAndDetails)
{
    // Five rows over three days; two of today's rows share the Sales function.
    addLog(Today.addDays(-2), QStringLiteral("Old"), QStringLiteral("two days ago"));
    addLog(Today.addDays(-1), QStringLiteral("Stock"), QStringLiteral("O'Brien's order"));
    addLog(Today, QStringLiteral("Login"), QStringLiteral("Anna logged in"));
    addLog(Today, QStringLiteral("Sales"), QStringLiteral("50% off on cheese"));
    addLog(Today, QStringLiteral("Sales"), QStringLiteral("500 rands off"));

    trigger("System/View Log File");
    auto *page = qobject_cast<LogPage *>(main->currentPage());
    ASSERT_NE(page, nullptr);
    // The start date defaults to today, so only today's three rows are listed.
    EXPECT_EQ(page->dtLogSt->date(), Today);
    ASSERT_EQ(page->rowCount(), 3);
    // All of today's rows share a date and a time, and the one added last is on top.
    EXPECT_EQ(page->cell(0, QStringLiteral("Details")), QStringLiteral("500 rands off"));
    // Dates are shown as dd/MM/yyyy.
    EXPECT_EQ(page->cell(0, QStringLiteral("Date")), Today.toString(QStringLiteral("dd/MM/yyyy")));

    page->dtLogSt->setDate(Today.addDays(-1));
    // From yesterday to today lists four rows. The row from two days ago falls outside the range.
    page->btnRefresh->click();
    // Each search text with the number of rows it must leave.
    const struct {
        const char *search;
        int rows;
    } cases[] = {
        {"", 4},          {"Sal", 4},          // under four characters: the dates alone
        {"sales", 2},     {"LOGGED", 1},       // case ignored, in function or details
        {"O'Brien", 1},   {"50% o", 1},        // a quote and a wildcard are plain characters
        {"nothing here", 0},
    };
    for (const auto &c : cases) {
        // Setting the text filters at once, without pressing Refresh.
        page->edtLogSearch->setText(QLatin1String(c.search));
        EXPECT_EQ(page->rowCount(), c.rows) << c.search;
    }
    // Clearing the search empties the box and brings back every row in the date range.
    page->btnClearSearch->click();
    EXPECT_EQ(page->edtLogSearch->text(), QString());
    EXPECT_EQ(page->rowCount(), 4);

    // An end before the start is refused and the rows stay.
    notices.clear();
    // An end date two days back is before the start date set above (yesterday).
    page->dtLogEnd->setDate(Today.addDays(-2));
    page->btnRefresh->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Invalid date sequence")});
    EXPECT_EQ(page->rowCount(), 4);

    // Leaving the page returns the window to its home page.
    page->btnLogExit->click();
    EXPECT_TRUE(main->onHomePage());
}

TEST_F(SystemToolsTest, theNotepadAsksANameKeepsTextOnlyWhenPostedAndAsksBeforeDroppingAChange)
{
    trigger("System/Note Pad");
    auto *page = qobject_cast<NotePadPage *>(main->currentPage());
    ASSERT_NE(page, nullptr);
    // With no note yet, the text cannot be typed into.
    EXPECT_TRUE(page->memNoteData->isReadOnly());

    // An empty name keeps the dialog open; Cancel then adds nothing.
    QStringList titles;
    // Shows the name dialog, enters a blank name and presses OK. The dialog is then reported as
    // rejected, as if the manager cancelled after the refusal.
    onDialog = [&](QDialog &dialog) {
        auto &note = dynamic_cast<TfrmNewNote &>(dialog);
        note.FormShow();
        titles << note.windowTitle();
        // Two spaces count as no name.
        note.edtModName->setText(QStringLiteral("  "));
        note.BtnOK->click();
        return int(QDialog::Rejected);
    };
    page->navButton(NotePadPage::NavButton::Append)->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please enter a document name")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM NotePad")), 0);

    // A 44-character name, pressed OK; the dialog's own result is returned, so an accepted name
    // reaches the page.
    onDialog = [&](QDialog &dialog) {
        auto &note = dynamic_cast<TfrmNewNote &>(dialog);
        note.FormShow();
        titles << note.windowTitle();
        note.edtModName->setText(QStringLiteral("Supplier phone numbers and the long name cut"));
        note.BtnOK->click();
        return dialog.result();
    };
    page->navButton(NotePadPage::NavButton::Append)->click();
    // The name is cut to its first 30 characters, ending at "the".
    EXPECT_EQ(page->names(), QStringList{QStringLiteral("Supplier phone numbers and the")});
    // A new note opens straight for typing.
    EXPECT_FALSE(page->memNoteData->isReadOnly());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE NoteData = ''")), 1) << "a new note holds an empty text, not NULL";
    page->memNoteData->setPlainText(QStringLiteral("Dairy: 021 555 0100"));
    // Posting stores the text and makes the note read-only again.
    page->navButton(NotePadPage::NavButton::Post)->click();
    EXPECT_TRUE(page->memNoteData->isReadOnly());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NoteData FROM NotePad")).toString(), QStringLiteral("Dairy: 021 555 0100"));

    // Edit, type, then leave: the question comes first, and No stays on the page with the text.
    page->navButton(NotePadPage::NavButton::Edit)->click();
    // The Edit button opens the same dialog, titled for editing; the handler records the title.
    EXPECT_EQ(titles.last(), QStringLiteral("Edit Document"));
    page->memNoteData->setPlainText(QStringLiteral("changed"));
    notices.clear();
    answerYes = false;
    // With unposted text, leaving first asks whether to abandon it.
    page->btnExit->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Abandon changes?")});
    EXPECT_FALSE(main->onHomePage());
    // No keeps the page and the typed text.
    EXPECT_EQ(page->memNoteData->toPlainText(), QStringLiteral("changed"));
    answerYes = true;
    // Yes leaves without saving, so the stored text is still the posted one.
    page->btnExit->click();
    EXPECT_TRUE(main->onHomePage());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NoteData FROM NotePad")).toString(), QStringLiteral("Dairy: 021 555 0100"));
    EXPECT_EQ(titles.first(), QStringLiteral("New Document"));
}

TEST_F(SystemToolsTest, clearingTheTillLoginsAsksFirstAndLogsIt)
{
    // One till row that is logged in.
    db().insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QStringLiteral("TILL1")}, {QStringLiteral("LoggedIn"), 1}});
    answerYes = false;
    // Called directly with the answer No: the login stays.
    ClearPOSlogins1Click(dm);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PosCfg WHERE LoggedIn <> 0")), 1);
    answerYes = true;
    notices.clear();
    // Through the menu with Yes, every login is cleared, a notice confirms it and one System log
    // row is written.
    trigger("System/View POS Config/Clear POS Logins");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PosCfg WHERE LoggedIn <> 0")), 0);
    EXPECT_EQ(texts().last(), QStringLiteral("Logins cleared"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SysLog WHERE LogMsg = 'POS Logins cleared' AND LogFunc = 'System'")), 1);
}

} // namespace
