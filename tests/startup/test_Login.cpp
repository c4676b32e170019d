// The PIN login: the pad, the order of its refusals, the rights it copies and the fingerprint side.
#include "StartupFixture.h"

#include "common/FingerprintReader.h"

#include <QKeyEvent>
#include <QTest>

namespace {

// Each login test starts from the prepared database with no answer hook, no recorded messages, no
// current user and default rights, so rights copied by one test cannot show up in the next.
struct LoginTest : StartupFixture {
    void SetUp() override
    {
        StartupFixture::SetUp();
        prepareDatabase();
        setLoginAnswerHook(nullptr);
        messages.clear();
        GlobVars::CurrentUser.clear();
        // Rights are reset to a default-constructed value, so the assertions that a right is false
        // (refused logins, the cashier profile) see only what this test's login copied.
        GlobVars::UserRights = GlobVars::Rights();
    }
    void addUser(const QString &name, const QString &pin, const QString &profile)
    {
        // The user's profile is linked by its name, so a user may name a profile that has no
        // UserProfile row, as "Removed profile" does below.
        dm.DBConnect.insert(QStringLiteral("Users"), {{QStringLiteral("Name"), name}, {QStringLiteral("Pin"), pin}, {QStringLiteral("uProfile"), profile}});
    }
    void addProfile(const QString &name, const SqlValues &rights)
    {
        // The rights are appended after the Name column as column and value pairs; a right that is
        // not given keeps the table's default.
        SqlValues values{{QStringLiteral("Name"), name}};
        values += rights;
        dm.DBConnect.insert(QStringLiteral("UserProfile"), values);
    }
    // Reads back the UId the database assigned, so a test can use a user's id without knowing how
    // ids are numbered.
    int userId(const QString &name) { return dm.DBConnect.scalar(QStringLiteral("SELECT UId FROM Users WHERE Name = ?"), {name}).toInt(); }
    // Shows the login and lets body act on it; returns what ShowLogin returned.
    // The body runs once the login is on screen and has started the reader.
    bool showLogin(const std::function<void(TLogin &)> &body)
    {
        // The hook runs while ShowLogin is still running the dialog; pending events are processed
        // first, so queued work from showing the dialog is done before the body clicks anything.
        setLoginAnswerHook([body](TLogin &l) {
            QCoreApplication::processEvents();
            body(l);
        });
        // Passing true asks for the side panel, which the last test checks against a call with
        // false.
        return login->ShowLogin(true);
    }
};

// Each character's digitValue picks the pad button, so "749" clicks buttons 7, 4 and 9 in that
// order.
void press(TLogin &l, const QString &keys)
{
    for (QChar c : keys)
        l.padButton(c.digitValue())->click();
}

TEST_F(LoginTest, theSeededPinLogsInAndCopiesTheRights)
{
    bool open = false;
    EXPECT_TRUE(showLogin([&](TLogin &l) {
        press(l, QStringLiteral("749"));
        // The display masks each digit with one star, so three digits show "***".
        EXPECT_EQ(l.displayText(), QStringLiteral("***"));
        l.padButton(13)->click();
        // Button 13 submits the entry; the dialog is already hidden when the click returns, and
        // ShowLogin returns true.
        open = l.isVisible();
    }));
    EXPECT_FALSE(open);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Super logged in successfully")});
    EXPECT_EQ(GlobVars::CurrentUser, QStringLiteral("Super"));
    const GlobVars::Rights &r = GlobVars::UserRights;
    EXPECT_TRUE(r.Menu && r.RAdd && r.REdit && r.RDel && r.RPrnt && r.MMasterFl && r.MSetup && r.MPurchases && r.MReports && r.MSystem);
    // has looks a right up by its name, here one that is not among the fields checked above.
    EXPECT_TRUE(r.has(QStringLiteral("PriceOver")));
}

// Every refused attempt must leave the dialog visible with the display and the entered identity
// both empty, so the next attempt starts from nothing.
TEST_F(LoginTest, refusalsKeepTheDialogOpenInTheOrderOfTheirChecks)
{
    // The profile refuses login but grants Void, so the final check that Void stays false shows
    // that a refused login copies no rights.
    addProfile(QStringLiteral("Till only"), {{QStringLiteral("RLogin"), false}, {QStringLiteral("Void"), true}});
    addUser(QStringLiteral("Tina"), QStringLiteral("5555"), QStringLiteral("Till only"));
    addUser(QStringLiteral("Ghost"), QStringLiteral("6666"), QStringLiteral("Removed profile"));
    // The Ghost's id is then tried as a PIN, to show that login looks users up by PIN and never by
    // id.
    const int ghostId = userId(QStringLiteral("Ghost"));

    struct Attempt {
        QString pin;
        QString message;
    } attempts[] = {
        {QStringLiteral("1234"), QStringLiteral("Invalid User PIN entered")},
        // A number that is some user's id but nobody's PIN is no PIN.
        {QString::number(ghostId), QStringLiteral("Invalid User PIN entered")},
        {QStringLiteral("6666"), QStringLiteral("Log in not allowed.\r\rUser profile not found")},
        {QStringLiteral("5555"), QStringLiteral("You are not authorised for BackOffice access")},
    };
    // The loop ends with button 27, which closes the dialog with nobody logged in, so ShowLogin
    // returns false.
    EXPECT_FALSE(showLogin([&](TLogin &l) {
        for (const Attempt &a : attempts) {
            // Messages are cleared per attempt, so each attempt must produce exactly its one
            // message.
            messages.clear();
            press(l, a.pin);
            l.padButton(13)->click();
            EXPECT_EQ(messages, QStringList{a.message}) << a.pin.toStdString();
            EXPECT_TRUE(l.isVisible());
            EXPECT_TRUE(l.displayText().isEmpty());
            EXPECT_TRUE(l.enteredIdentity().isEmpty());
        }
        l.padButton(27)->click();
    }));
    EXPECT_TRUE(GlobVars::CurrentUser.isEmpty());
    EXPECT_FALSE(GlobVars::UserRights.Void);
}

TEST_F(LoginTest, thePadKeepsTenDigitsClearsAndIgnoresAnEmptyEnter)
{
    showLogin([&](TLogin &l) {
        l.padButton(13)->click(); // empty display: nothing happens
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(l.isVisible());
        // Eleven digits are pressed; the eleventh is dropped, leaving ten stars and the first ten
        // digits as the identity.
        press(l, QStringLiteral("12345678901"));
        EXPECT_EQ(l.displayText(), QString(10, QLatin1Char('*')));
        EXPECT_EQ(l.enteredIdentity(), QStringLiteral("1234567890"));
        // Button 90 clears both the display and the entered identity.
        l.padButton(90)->click();
        EXPECT_TRUE(l.displayText().isEmpty());
        EXPECT_TRUE(l.enteredIdentity().isEmpty());
        // The keyboard types and enters as the pad does.
        QTest::keyClicks(&l, QStringLiteral("749"));
        QTest::keyClick(&l, Qt::Key_Return);
    });
    EXPECT_EQ(messages, QStringList{QStringLiteral("Super logged in successfully")});
}

TEST_F(LoginTest, copiesExactlyTheProfilesRights)
{
    addProfile(QStringLiteral("Cashier"), {{QStringLiteral("RLogin"), true}, {QStringLiteral("MReports"), true}, {QStringLiteral("RPrnt"), true},
                                           {QStringLiteral("Drawer"), true}, {QStringLiteral("Super"), true}});
    addUser(QStringLiteral("Carla"), QStringLiteral("31"), QStringLiteral("Cashier"));
    EXPECT_TRUE(showLogin([&](TLogin &l) {
        press(l, QStringLiteral("31"));
        l.padButton(13)->click();
    }));
    const GlobVars::Rights &r = GlobVars::UserRights;
    EXPECT_TRUE(r.MReports && r.RPrnt && r.Drawer);
    EXPECT_FALSE(r.MMasterFl || r.MSetup || r.MPurchases || r.MSystem || r.RAdd || r.REdit || r.RDel || r.Menu);
    // The granted names come out as Drawer, RPrnt, MReports, not in the order the profile was
    // written, and Super, though set in the profile, is not among them.
    EXPECT_EQ(r.granted, (QStringList{QStringLiteral("Drawer"), QStringLiteral("RPrnt"), QStringLiteral("MReports")}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Carla logged in successfully")});
}

// A reader that a test drives: it records the actions and lets the test call back.
struct FakeReader : FingerprintReader {
    // Records every action in call order, so tests can compare the exact sequence the login asked
    // of the reader.
    QList<int> actions;
    // When false, starting verification reports NoReader through onStatus, if one is set, and
    // every action returns NoReader.
    bool present = true;
    int runAction(int action) override
    {
        actions << action;
        if (action == StartVerification && !present && callbacks.onStatus)
            callbacks.onStatus(NoReader, QString());
        return present ? Success : NoReader;
    }
};

TEST_F(LoginTest, withoutAReaderThePictureShowsItOffAndPinsStillWork)
{
    // With no reader the picture shows imgFPOff and BiometricActive is false, yet the PIN path
    // still logs in.
    setFPReader(nullptr); // the absent reader
    EXPECT_TRUE(showLogin([&](TLogin &l) {
        EXPECT_EQ(l.frontPicture(), QStringLiteral("imgFPOff"));
        EXPECT_FALSE(GlobVars::BiometricActive);
        press(l, QStringLiteral("749"));
        l.padButton(13)->click();
    }));
}

TEST_F(LoginTest, aFingerprintOfAnEnrolledUserLogsInAndOneOfADeletedUserIsRefused)
{
    // The fixture takes ownership of the reader; the raw pointer is kept to drive its callbacks,
    // and the reader is reset to null at the end of the test.
    auto owned = std::make_unique<FakeReader>();
    FakeReader *reader = owned.get();
    setFPReader(std::move(owned));
    // The store file name is this folder with "FPRDAT.DAT" appended directly, so the folder must
    // end in its separator.
    GlobVars::FPPath = QStringLiteral("/srv/fp/");
    addUser(QStringLiteral("Gone"), QStringLiteral("888"), QStringLiteral("Manager"));
    const int goneId = userId(QStringLiteral("Gone"));
    // The user is deleted after its id is read, so the id is a real number that matches no row.
    dm.DBConnect.exec(QStringLiteral("DELETE FROM Users WHERE UId = ?"), {goneId});

    EXPECT_TRUE(showLogin([&](TLogin &l) {
        EXPECT_EQ(reader->FPRFileName, QStringLiteral("/srv/fp/FPRDAT.DAT"));
        // Showing the login loads the store first and then starts verification, in that order.
        EXPECT_EQ(reader->actions, (QList<int>{FingerprintReader::LoadStore, FingerprintReader::StartVerification}));
        EXPECT_EQ(l.frontPicture(), QStringLiteral("imgFPGray"));
        reader->callbacks.onFingerTouch();
        EXPECT_EQ(l.frontPicture(), QStringLiteral("imgFPBlue"));
        reader->callbacks.onFingerGone();
        press(l, QStringLiteral("12")); // typing, then the finger wins
        // A match for a deleted user is refused with the same message as a wrong PIN, and the
        // dialog stays open.
        reader->callbacks.onVerify(goneId, -1);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Invalid User PIN entered")});
        EXPECT_TRUE(l.isVisible());
        messages.clear();
        // Super's match logs in even though "12" had been typed, and closing stops verification as
        // the reader's last action.
        reader->callbacks.onVerify(userId(QStringLiteral("Super")), -1);
    }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Super logged in successfully")});
    EXPECT_EQ(reader->actions.last(), int(FingerprintReader::StopVerification));
    setFPReader(nullptr);
}

TEST_F(LoginTest, readerStatusCodesShowTheirMessages)
{
    auto owned = std::make_unique<FakeReader>();
    FakeReader *reader = owned.get();
    setFPReader(std::move(owned));
    showLogin([&](TLogin &l) {
        reader->callbacks.onStatus(-14, QString());
        reader->callbacks.onStatus(-3, QString());
        reader->callbacks.onStatus(-4, QString());
        reader->callbacks.onStatus(-9, QString());
        EXPECT_TRUE(GlobVars::BiometricActive);
        // This code turns the reader off: the picture goes to imgFPOff and BiometricActive becomes
        // false, until onReaderConnect brings back imgFPGray.
        reader->callbacks.onStatus(-6, QString());
        EXPECT_EQ(l.frontPicture(), QStringLiteral("imgFPOff"));
        EXPECT_FALSE(GlobVars::BiometricActive);
        reader->callbacks.onStatus(-3, QString()); // ignored once the reader is off
        reader->callbacks.onReaderConnect();
        EXPECT_TRUE(GlobVars::BiometricActive);
        EXPECT_EQ(l.frontPicture(), QStringLiteral("imgFPGray"));
        l.padButton(27)->click();
    });
    // Of all the codes sent, only three produce messages; each text uses \r to break its lines.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Authentication Error. \rInvalid or Un-enroled User\r"),
                                     QStringLiteral("Authentication Error. \rThis fingerprint exists for another user\r"),
                                     QStringLiteral("Authentication Error. Unknown error #-9\rPlease call support\r")}));
    setFPReader(nullptr);
}

TEST_F(LoginTest, theSidePanelIsShownOnlyWhenAsked)
{
    showLogin([&](TLogin &l) { EXPECT_TRUE(l.sidePanelShown()); });
    setLoginAnswerHook([](TLogin &l) { EXPECT_FALSE(l.sidePanelShown()); });
    // With false the side panel stays hidden, and since the hook enters nothing, ShowLogin returns
    // false.
    EXPECT_FALSE(login->ShowLogin(false));
}

} // namespace
