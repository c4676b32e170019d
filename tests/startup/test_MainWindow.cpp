// The main window's frame: pages and the top bar, the quit with its backup reminder, the about box.
#include "StartupFixture.h"

#include "backoffice/foundation/formAbout.h"
#include "backoffice/foundation/formEndBackup.h"
#include "platform/InvertBits.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// The six top buttons that follow the user's rights; btnAbout and btnCloseApp are not among them
// and stay enabled while a page is open.
const char *MenuButtons[] = {"btnMASterFile", "btnPurchases", "btnReports", "btnSystem", "btnSetup", "btnGeneral"};

struct MainWindowTest : StartupFixture {
    void SetUp() override
    {
        StartupFixture::SetUp();
        auto s = sequence();
        // Each test starts only after the start-up sequence returns -1; a failed assertion here
        // stops the test.
        ASSERT_EQ(start(*s), -1);
        // Messages from the start-up are dropped, so each test sees only its own.
        messages.clear();
        frmMain->show();
    }
    bool menuButtonsEnabled(bool expected)
    {
        bool all = true;
        for (const char *b : MenuButtons)
            all = all && frmMain->topButton(QLatin1String(b))->isEnabled() == expected;
        return all;
    }
    QStringList shownDialogs;
    void answerDialogs(int result)
    {
        // Every dialog shown through the hook is recorded by its class name and answered with
        // result.
        setDialogAnswerHook([this, result](QDialog &d) {
            shownDialogs << QString::fromLatin1(d.metaObject()->className());
            return result;
        });
    }
};

TEST_F(MainWindowTest, openingAPageDisablesTheTopBarAndItsExitBringsTheHomePageBack)
{
    int made = 0;
    // The factory counts its calls, so the test can show that a page is made once and then reused.
    frmMain->registerPage(QStringLiteral("Users"), [&](QWidget *parent) {
        ++made;
        auto *page = new QWidget(parent);
        auto *exit = new QPushButton(QStringLiteral("Exit"), page);
        exit->setObjectName(QStringLiteral("btnClose"));
        QObject::connect(exit, &QPushButton::clicked, frmMain.get(), &TfrmMain::closePage);
        return page;
    });
    ASSERT_TRUE(menuButtonsEnabled(true));
    QWidget *page = frmMain->openPage(QStringLiteral("Users"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(frmMain->currentPage(), page);
    // An open page disables the six menu buttons, while About and Close stay usable.
    EXPECT_TRUE(menuButtonsEnabled(false));
    EXPECT_TRUE(frmMain->topButton(QStringLiteral("btnAbout"))->isEnabled());
    EXPECT_TRUE(frmMain->topButton(QStringLiteral("btnCloseApp"))->isEnabled());

    page->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    EXPECT_TRUE(frmMain->onHomePage());
    EXPECT_TRUE(menuButtonsEnabled(true));

    // The same page object comes back on the next open.
    EXPECT_EQ(frmMain->openPage(QStringLiteral("Users")), page);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(frmMain->page(QStringLiteral("Users")), page);
    // A page name that was never registered opens nothing and returns nullptr.
    EXPECT_EQ(frmMain->openPage(QStringLiteral("Unknown")), nullptr);
}

// The top bar's icons and the default picture are made when the window first shows, not with it.
TEST_F(MainWindowTest, theShownWindowHasEveryTopBarIconAndThePictureTheLogoLeft)
{
    for (const char *b : {"btnCloseApp", "btnMASterFile", "btnPurchases", "btnReports", "btnSystem", "btnAbout", "btnSetup", "btnGeneral"}) {
        const QIcon icon = frmMain->topButton(QLatin1String(b))->icon();
        // Each icon must give a pixmap at 18 by 18; a null pixmap means the icon was never made.
        EXPECT_FALSE(icon.pixmap(18, 18).isNull()) << b;
    }
    // The start-up loaded the (empty) logo, which cleared the picture.
    EXPECT_TRUE(frmMain->findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());

    // A window shown before any logo is loaded has the program's own picture.
    BackOfficeWindow fresh(dm);
    fresh.show();
    EXPECT_EQ(fresh.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().size(), QSize(560, 160));
}

TEST_F(MainWindowTest, theHomePageEnablesButtonsByTheRightsAndGeneralAlways)
{
    // Only MSetup is granted; closePage rebuilds the home page's buttons from the rights, with
    // General enabled whatever the rights.
    GlobVars::UserRights = GlobVars::Rights();
    GlobVars::UserRights.MSetup = true;
    frmMain->closePage();
    EXPECT_TRUE(frmMain->topButton(QStringLiteral("btnSetup"))->isEnabled());
    EXPECT_TRUE(frmMain->topButton(QStringLiteral("btnGeneral"))->isEnabled());
    for (const char *b : {"btnMASterFile", "btnPurchases", "btnReports", "btnSystem"})
        EXPECT_FALSE(frmMain->topButton(QLatin1String(b))->isEnabled()) << b;
}

TEST_F(MainWindowTest, aPageWithARightTheUserLacksDoesNotOpen)
{
    // The page is registered as needing REdit; without it openPage returns nullptr, the home page
    // stays, and one message is shown.
    frmMain->registerPage(QStringLiteral("Stock"), [](QWidget *parent) { return new QWidget(parent); }, &GlobVars::Rights::REdit);
    GlobVars::UserRights.REdit = false;
    EXPECT_EQ(frmMain->openPage(QStringLiteral("Stock")), nullptr);
    EXPECT_TRUE(frmMain->onHomePage());
    EXPECT_EQ(messages, QStringList{QStringLiteral("You are not authorised to open this page")});
}

TEST_F(MainWindowTest, quitAsksFirstAndNoKeepsTheWindowOpen)
{
    answer = false;
    // Answering No to the quit question refuses the close, so close returns false and the window
    // stays visible.
    EXPECT_FALSE(frmMain->close());
    EXPECT_TRUE(frmMain->isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Are you sure you want to quit?")});
    answer = true;
    messages.clear();
    answerDialogs(TfrmEndBackup::No);
    EXPECT_TRUE(frmMain->close());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Are you sure you want to quit?")});
    EXPECT_TRUE(shownDialogs.isEmpty()); // no reminder unless the settings ask for it
}

TEST_F(MainWindowTest, quitRollsBackAnOpenTransaction)
{
    dm.DBConnect.beginTransaction();
    // Company is stored through InvertBits, so the value read back is decoded the same way;
    // FormClose rolls the open transaction back, leaving "My Shop".
    dm.DBConnect.exec(QStringLiteral("UPDATE System SET Company = ?"), {InvertBits(QStringLiteral("Half done"))});
    EXPECT_TRUE(frmMain->FormClose());
    EXPECT_FALSE(dm.DBConnect.inTransaction());
    EXPECT_EQ(InvertBits(dm.DBConnect.scalar(QStringLiteral("SELECT Company FROM System")).toString()), QStringLiteral("My Shop"));
}

TEST_F(MainWindowTest, theBackupReminderLeadsToTheBackupWhichNeverClaimsSuccessItDidNotHave)
{
    // ConfDBback set to 1 is what makes the quit show the backup reminder.
    dm.DBConnect.exec(QStringLiteral("UPDATE System SET ConfDBback = 1"));
    TfrmEndBackup reminder;
    frmMain->setEndBackupForm(&reminder);

    answerDialogs(TfrmEndBackup::No);
    EXPECT_TRUE(frmMain->FormClose());
    EXPECT_EQ(shownDialogs, QStringList{QStringLiteral("TfrmEndBackup")});
    EXPECT_EQ(messages, QStringList{QStringLiteral("Are you sure you want to quit?")});

    messages.clear();
    answerDialogs(TfrmEndBackup::Yes);
    // Answering Yes runs the window's own backup, which adds a second message because no backup
    // path is set.
    EXPECT_TRUE(frmMain->FormClose());
    // The window's own backup runs, and says why it made none.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], QStringLiteral("The backup path has not been set"));

    // Whatever backup command is installed, the reminder reaches it.
    int backups = 0;
    // An installed command replaces the window's own backup and is called once with no extra
    // message; it is static, so it is reset to nullptr for the other tests.
    TfrmMain::setBackupCommand([&] { return ++backups, true; });
    messages.clear();
    EXPECT_TRUE(frmMain->FormClose());
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(messages.size(), 1);
    TfrmMain::setBackupCommand(nullptr);
}

TEST_F(MainWindowTest, theReminderAnswersYesAndNoByItsButtons)
{
    TfrmEndBackup reminder;
    setDialogAnswerHook([](QDialog &d) {
        // The hook clicks a button and returns -1, so the result runModal returns comes from the
        // button pressed, not from the hook.
        static_cast<TfrmEndBackup &>(d).btnYes->click();
        return -1;
    });
    frmMain->setEndBackupForm(&reminder);
    EXPECT_EQ(runModal(reminder), int(TfrmEndBackup::Yes));
    setDialogAnswerHook([](QDialog &d) {
        static_cast<TfrmEndBackup &>(d).btnNo->click();
        return -1;
    });
    EXPECT_EQ(runModal(reminder), int(TfrmEndBackup::No));
}

TEST_F(MainWindowTest, theAboutBoxShowsTheDealerOrTheDesignTexts)
{
    QStringList seen;
    setDialogAnswerHook([&](QDialog &d) {
        auto &about = static_cast<TfrmAbout &>(d);
        seen << about.VarName->text() << about.VarContact->text();
        return QDialog::Accepted;
    });
    // Before a dealer is set the About box shows the design name and contact; after the update it
    // shows the dealer's, which are stored through InvertBits and shown decoded.
    frmMain->btnAboutClick();
    // The condition "1 = 1" updates every System row.
    dm.DBConnect.update(QStringLiteral("System"), {{QStringLiteral("VARName"), InvertBits(QStringLiteral("Till Masters"))},
                                                   {QStringLiteral("VARContact"), InvertBits(QStringLiteral("021 555 0100"))}},
                        QStringLiteral("1 = 1"));
    frmMain->btnAboutClick();
    EXPECT_EQ(seen, (QStringList{QLatin1String(TfrmAbout::DesignName), QLatin1String(TfrmAbout::DesignContact), QStringLiteral("Till Masters"),
                                 QStringLiteral("021 555 0100")}));
}

} // namespace
