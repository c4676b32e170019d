// The small shared dialogs: date picker, folder picker, number pad, e-mail details, station lists.
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/foundation/DirSelect.h"
#include "backoffice/foundation/EmailSendInfo.h"
#include "backoffice/foundation/formNumber.h"
#include "backoffice/foundation/formPosConfig.h"
#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"
#include "tests/support/TestDatabase.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each notification's text is recorded in messages and answered with false. TearDown removes both
// hooks so a later test's dialog never reaches a lambda whose by-reference captures belong to a
// finished test.
struct DialogTest : ::testing::Test {
    // These are the notification texts in the order they were shown, and tests compare the whole
    // list.
    QStringList messages;
    void SetUp() override
    {
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            return false;
        });
    }
    void TearDown() override
    {
        // Several tests set the dialog hook directly rather than through answer(), so it is
        // cleared here as well as the notify hook.
        setDialogAnswerHook(nullptr);
        setNotifyAnswerHook(nullptr);
    }
    // Installs a dialog hook that casts the shown dialog to Form and returns body's result as the
    // dialog result. A dialog of any other class fails the test with its class name and is
    // answered Rejected.
    template <class Form>
    void answer(std::function<int(Form &)> body)
    {
        setDialogAnswerHook([body](QDialog &d) {
            Form *form = qobject_cast<Form *>(&d);
            EXPECT_NE(form, nullptr) << d.metaObject()->className();
            return form ? body(*form) : int(QDialog::Rejected);
        });
    }
};

TEST_F(DialogTest, theDatePickerReturnsTheChosenDayAndCancelLeavesTheDateAlone)
{
    TfrmDateSelect form;
    // The test registers its own form so it can inspect the same instance before and between
    // calls. The registration is cleared before the form leaves scope.
    setFrmDateSelect(&form);
    // A form that has never been shown starts on today's date.
    EXPECT_EQ(form.dateNavigator()->selectedDate(), QDate::currentDate());
    QString caption;
    answer<TfrmDateSelect>([&](TfrmDateSelect &f) {
        caption = f.lblCaption->text();
        f.dateNavigator()->setSelectedDate(QDate(2026, 2, 27));
        return int(QDialog::Accepted);
    });
    QDate chosen;
    EXPECT_TRUE(SelectReportDate(QStringLiteral("Day End"), chosen));
    // The caption is "Select date for " followed by the title passed to SelectReportDate.
    EXPECT_EQ(caption, QStringLiteral("Select date for Day End"));
    EXPECT_EQ(chosen, QDate(2026, 2, 27));

    QDate selectionSeen;
    // The date passed in (2025-05-05) does not preset the navigator: the hook still sees
    // 2026-02-27, the last accepted choice.
    answer<TfrmDateSelect>([&](TfrmDateSelect &f) {
        selectionSeen = f.dateNavigator()->selectedDate(); // kept from the last call
        f.dateNavigator()->setSelectedDate(QDate(2020, 1, 1));
        return int(QDialog::Rejected);
    });
    QDate untouched(2025, 5, 5);
    // When the dialog is rejected, SelectReportDate returns false and leaves the out date alone,
    // even though the navigator was moved to 2020-01-01.
    EXPECT_FALSE(SelectReportDate(QStringLiteral("x"), untouched));
    EXPECT_EQ(untouched, QDate(2025, 5, 5));
    EXPECT_EQ(selectionSeen, QDate(2026, 2, 27));
    setFrmDateSelect(nullptr);
}

TEST(NumberEntry, followsThePadsRules)
{
    NumberEntry e;
    // The eleventh key, 7, is dropped, which leaves ten digits.
    for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 7})
        e.digit(d);
    EXPECT_EQ(e.text(), QStringLiteral("1234567890"));
    EXPECT_EQ(e.value(), 1234567890);
    e.clear();
    // Ten nines, 9999999999, fill the text but give no value, while 1234567890 above did give one.
    for (int i = 0; i < 10; ++i)
        e.digit(9);
    EXPECT_FALSE(e.value().has_value()); // beyond what a whole number holds
    e.clear();
    e.digit(4);
    e.point();
    e.point();
    // With the keys 4 . . - - 5, the second point is ignored. The two dashes leave a single minus,
    // placed in front of digits typed before it, so the text is "-4.5".
    e.dash();
    e.dash();
    e.digit(5);
    EXPECT_EQ(e.text(), QStringLiteral("-4.5"));
    e.clear();
    // With both keys disabled, point and dash do nothing, so the text stays "2".
    e.pointEnabled = e.dashEnabled = false;
    e.digit(2);
    e.point();
    e.dash();
    EXPECT_EQ(e.text(), QStringLiteral("2"));
    e.clear();
    // Enter on an empty entry gives the value 0, not an empty value.
    e.enter();
    EXPECT_EQ(e.value(), 0);
}

TEST_F(DialogTest, askNumberReturnsTheEntryAndZeroForExitOrAnEmptyEnter)
{
    struct Case {
        QString keys;
        int expected;
    } cases[] = {{QStringLiteral("42E"), 42}, {QStringLiteral("E"), 0}, {QStringLiteral("42X"), 0}, {QStringLiteral("9.-5E"), 95}};
    for (const Case &c : cases) {
        QString caption;
        answer<TfrmNumber>([&](TfrmNumber &f) {
            caption = f.lblCaption->text();
            EXPECT_FALSE(f.PointBtn->isEnabled());
            for (QChar k : c.keys) {
                const QString name = k == u'E' ? QStringLiteral("Enter") : k == u'X' ? QStringLiteral("Exit") : QString(k);
                f.press(name);
            }
            // The dialog's own result, set by the Enter or Exit press, is what AskNumber sees.
            return f.result();
        });
        EXPECT_EQ(AskNumber(QStringLiteral("How many labels?")), c.expected) << c.keys.toStdString();
        EXPECT_EQ(caption, QStringLiteral("How many labels?"));
    }
}

TEST_F(DialogTest, aNumberTooLargeIsRefusedAndThePadStaysOpen)
{
    answer<TfrmNumber>([&](TfrmNumber &f) {
        // Ten nines followed by Return do not close the pad. The display is emptied and a single
        // "too large" notification is raised.
        QTest::keyClicks(&f, QStringLiteral("9999999999"));
        QTest::keyClick(&f, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.edtNumber->text().isEmpty());
        QTest::keyClicks(&f, QStringLiteral("12"));
        QTest::keyClick(&f, Qt::Key_Backspace); // empties the whole display
        QTest::keyClicks(&f, QStringLiteral("7"));
        // Enter on the keypad accepts just as Return does.
        QTest::keyClick(&f, Qt::Key_Enter);
        return f.result();
    });
    EXPECT_EQ(AskNumber(QStringLiteral("Qty")), 7);
    // Exactly one message is expected: the accepted 7 raises none.
    EXPECT_EQ(messages, QStringList{QStringLiteral("The number entered is too large")});
}

TEST(FolderRule, refusesEmptyExistingAndUnsafeNames)
{
    QTemporaryDir root;
    using R = FolderRule::Result;
    EXPECT_EQ(FolderRule::createSubFolder(root.path(), QString()), R::EmptyName);
    // A name is BadName whenever it contains "/" or "..", even in the middle, as in "x..y".
    EXPECT_EQ(FolderRule::createSubFolder(root.path(), QStringLiteral("a/b")), R::BadName);
    EXPECT_EQ(FolderRule::createSubFolder(root.path(), QStringLiteral("..")), R::BadName);
    EXPECT_EQ(FolderRule::createSubFolder(root.path(), QStringLiteral("x..y")), R::BadName);
    EXPECT_EQ(FolderRule::createSubFolder(root.path(), QStringLiteral("Backups")), R::Created);
    EXPECT_TRUE(QDir(root.path()).exists(QStringLiteral("Backups")));
    EXPECT_EQ(FolderRule::createSubFolder(root.path(), QStringLiteral("Backups")), R::Exists);
    EXPECT_EQ(FolderRule::message(R::EmptyName), QStringLiteral("Please enter a folder name"));
    EXPECT_EQ(FolderRule::message(R::Exists), QStringLiteral("This folder already exists"));
    EXPECT_EQ(FolderRule::message(R::Failed), QStringLiteral("Error creating this folder"));
    // Only Backups exists afterwards, so none of the refused names created anything.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Backups")});
}

TEST_F(DialogTest, theFolderPickerCreatesASubFolderAndReturnsTheTreesFolder)
{
    QTemporaryDir root;
    // The picker opens at the folder passed in, and on acceptance that variable receives the
    // tree's folder.
    QString folder = root.path();
    answer<TfrmDirectory>([&](TfrmDirectory &f) {
        EXPECT_EQ(f.lblCaption->text(), QStringLiteral("Backup folder"));
        f.btnCreateClick(); // empty name
        f.edtFolder->setText(QStringLiteral("../escape"));
        f.btnCreateClick();
        f.edtFolder->setText(QStringLiteral("Nightly"));
        // A successful create empties the name field and moves the tree to the new folder, which
        // is why the accepted folder is root/Nightly.
        f.btnCreateClick();
        EXPECT_TRUE(f.edtFolder->text().isEmpty());
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(SelectDirectory(QStringLiteral("Backup folder"), folder));
    EXPECT_EQ(folder, QDir(root.path()).filePath(QStringLiteral("Nightly")));
    // Two messages are expected, one for the empty name and one for "../escape"; the successful
    // create raises none.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Please enter a folder name"), QStringLiteral("A folder name may not contain \"/\" or \"..\"")}));
    EXPECT_FALSE(QDir(root.path()).exists(QStringLiteral("../escape")));
}

TEST_F(DialogTest, theFolderPickerOpensAtTheRootForAFolderThatDoesNotExistAndReportsItAfterCancel)
{
    QString folder = QStringLiteral("/no/such/folder/here");
    answer<TfrmDirectory>([](TfrmDirectory &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(SelectDirectory(QStringLiteral("Folder"), folder));
    // Even after a cancel, the folder is replaced by the root the picker opened at, because the
    // requested folder does not exist.
    EXPECT_EQ(folder, QDir::rootPath());
}

TEST_F(DialogTest, theEmailDetailsRefuseABadAddressAndStayOpen)
{
    TfrmEmailInfo form;
    // The hook works on the captured local form rather than on its QDialog argument.
    setDialogAnswerHook([&](QDialog &) {
        // Each bad address raises one notification and keeps the dialog open, which gives the 8
        // messages checked below. The good address closes it as Accepted.
        for (const char *bad : {"", "no-at-sign", "@x.com", "a@b", "a@.com", "a b@c.com", "a@b@c.com", "a@b."}) {
            form.edtSendAddy->setText(QLatin1String(bad));
            form.btnOKClick();
            EXPECT_TRUE(form.isVisible()) << bad;
        }
        form.edtSendAddy->setText(QStringLiteral("owner@shop.co.za"));
        form.btnOKClick();
        return form.result();
    });
    EXPECT_EQ(runModal(form), int(QDialog::Accepted));
    EXPECT_EQ(messages.size(), 8);
    EXPECT_EQ(messages.value(0), QStringLiteral("Invalid e-mail address format"));
}

TEST_F(DialogTest, theStationListsFillOnShowAndEmptyOnClose)
{
    TestDatabase testDb;
    Database &db = testDb.open();
    db.execDirect(QStringLiteral("CREATE TABLE PosCfg (PosStn varchar(10), PosName varchar(20))"));
    // Station 2 is inserted before station 1.
    db.exec(QStringLiteral("INSERT INTO PosCfg (PosStn, PosName) VALUES (?, ?), (?, ?)"),
            {QStringLiteral("2"), QStringLiteral("Bar"), QStringLiteral("1"), QStringLiteral("Front")});
    TfrmPosConfig stations(db);
    QStringList rows;
    setDialogAnswerHook([&](QDialog &) {
        for (int r = 0; r < stations.rowCount(); ++r)
            rows << stations.cell(r, 0) + QLatin1Char(' ') + stations.cell(r, 1);
        return int(QDialog::Rejected);
    });
    runModal(stations);
    // The rows come back in PosStn order: station 1 "Front" comes before station 2 "Bar", against
    // the insert order and against name order.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 Front"), QStringLiteral("2 Bar")}));
    // After runModal returns, the list is empty again.
    EXPECT_EQ(stations.rowCount(), 0);

    // Connected stations: none besides this one on a fresh database.
    TfrmActivePos active(db, QStringLiteral("test"));
    // The value -1 stays only if the hook never ran.
    int seen = -1;
    // The comma operator records the row count and then answers Rejected.
    setDialogAnswerHook([&](QDialog &) { return seen = active.rowCount(), int(QDialog::Rejected); });
    runModal(active);
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

} // namespace
