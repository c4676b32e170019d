// The real message box, shown offscreen and driven through the show hook: banners, pictures,
// buttons, the wait flag and the self-closing timer, keys and clicks, the size rule, and the
// differences of the other programs' copies.
#include "common/formNotifyForm.h"
#include "common/formWorking.h"
#include "common/Utils.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What a test saw of a box before it closed it.
struct Seen {
    QString banner;
    QColor bannerColour;
    QString image; // "info", "error", "conf" or empty
    bool yesShown = false;
    bool noShown = false;
    QString noCaption;
    QColor noFace;
    bool timerActive = false;
    int timerInterval = 0;
    int width = 0;
    int messageHeight = 0;
    int cellHeight = 0;
    QString text;
    bool modal = false;
};

// Takes a snapshot of the box while the show hook holds it, before the test's action closes it.
// Every later check reads these copies rather than a box that may already be gone.
Seen look(TfrmNotify &box)
{
    Seen s;
    s.banner = box.grpTopBanner->text();
    s.bannerColour = box.grpTopBanner->palette().color(QPalette::Window);
    // The three picture checks append rather than choose, so two visible pictures would give a
    // joined name such as "infoerror" that matches no expected value. Comparing against one word
    // therefore also proves only one picture shows.
    if (box.ImgInfo->isVisible())
        s.image += QStringLiteral("info");
    if (box.ImgError->isVisible())
        s.image += QStringLiteral("error");
    if (box.ImgConf->isVisible())
        s.image += QStringLiteral("conf");
    s.yesShown = box.YesBtn->isVisible();
    s.noShown = box.NoBtn->isVisible();
    s.noCaption = box.NoBtn->text();
    s.noFace = box.NoBtn->palette().color(QPalette::Button);
    s.timerActive = box.Timer1->isActive();
    s.timerInterval = box.Timer1->interval();
    s.width = box.width();
    s.messageHeight = box.lblMsg->height();
    s.cellHeight = box.cellHeight();
    s.text = box.messageText();
    // Counts as modal only while also visible, so a box that is modal but was never shown reads as
    // false.
    s.modal = box.isModal() && box.isVisible();
    return s;
}

// Each test goes through show(), which installs a show hook that records the box and then runs the
// given action. The box is real, so widgets, keys and clicks behave as in the program.
struct NotifyBoxTest : ::testing::Test {
    std::optional<Seen> seen;

    void SetUp() override
    {
        // Clearing the answer hook makes ShowNotify build a real box instead of handing the
        // request to a hook left by an earlier test. The flavour is reset because some tests
        // switch it.
        setNotifyAnswerHook(nullptr);
        setNotifyFlavour(NotifyFlavour::BackOffice);
    }
    void TearDown() override
    {
        // The show hook captures this fixture, so it is cleared before the fixture goes.
        // CloseNotice takes down any timed notice a failing test left open.
        setNotifyShowHook(nullptr);
        setNotifyFlavour(NotifyFlavour::BackOffice);
        CloseNotice();
    }

    // Shows a real box; `act` closes it the way a person would.
    bool show(const QString &text, int kind, int buttons, bool wait, std::function<void(TfrmNotify &)> act)
    {
        // Reset first, so that if ShowNotify never reaches the hook, seen stays empty and
        // ASSERT_TRUE(seen) catches it instead of reading an earlier box.
        seen.reset();
        setNotifyShowHook([this, act](TfrmNotify &box) {
            // look runs before act, so the snapshot shows the box as it opened, not after a click
            // changed it.
            seen = look(box);
            act(box);
        });
        // Passes back ShowNotify's own answer, which the tests expect to be true only for a Yes.
        return ShowNotify(text, kind, buttons, wait);
    }
};

const auto pressYes = [](TfrmNotify &box) { QTest::mouseClick(box.YesBtn, Qt::LeftButton); };
const auto pressNo = [](TfrmNotify &box) { QTest::mouseClick(box.NoBtn, Qt::LeftButton); };
const auto pressEsc = [](TfrmNotify &box) { QTest::keyClick(&box, Qt::Key_Escape); };
const auto pressEnter = [](TfrmNotify &box) { QTest::keyClick(&box, Qt::Key_Return); };
// Calls the timer's slot directly, so a test need not wait out the real interval.
const auto timerFires = [](TfrmNotify &box) { box.Timer1Timer(); };

} // namespace

TEST_F(NotifyBoxTest, eachKindHasItsBannerColourAndPicture)
{
    // Kinds 1 to 3 each have their own banner, colour and picture. 7 and 0 lie outside that range,
    // and both fall back to the "TEST" banner in white with no picture.
    struct {
        int kind;
        const char *banner;
        QColor colour;
        const char *image;
    } kinds[] = {
        {1, "Error", QColor(0xFF, 0x9B, 0x9B), "error"},
        {2, "Information", QColor(0xCA, 0xE6, 0xD7), "info"},
        {3, "Confirmation", QColor(0xE4, 0xD2, 0x9A), "conf"},
        {7, "TEST", QColor(Qt::white), ""},
        {0, "TEST", QColor(Qt::white), ""},
    };
    for (const auto &k : kinds) {
        // Buttons 1 with wait gives a lone Ok, so pressNo closes each box. The answer is not
        // checked here.
        show(QStringLiteral("Message"), k.kind, 1, true, pressNo);
        ASSERT_TRUE(seen) << k.kind;
        EXPECT_TRUE(seen->modal);
        EXPECT_EQ(seen->banner, QString::fromUtf8(k.banner)) << k.kind;
        EXPECT_EQ(seen->bannerColour, k.colour) << k.kind;
        EXPECT_EQ(seen->image, QString::fromUtf8(k.image)) << k.kind;
    }
}

TEST_F(NotifyBoxTest, aQuestionShowsYesAndNoAndIsTrueOnlyForYes)
{
    // Only the Yes click gives true. No, Escape, Enter and clicks on the message area or on the
    // banner all close the box with false. A waiting box runs no timer.
    EXPECT_TRUE(show(QStringLiteral("Delete this record?"), 3, 2, true, pressYes));
    EXPECT_TRUE(seen->yesShown);
    EXPECT_TRUE(seen->noShown);
    EXPECT_EQ(seen->noCaption, QStringLiteral("No"));
    EXPECT_EQ(seen->noFace, Utils::colorFromWindows(5990881));
    EXPECT_FALSE(seen->timerActive);

    EXPECT_FALSE(show(QStringLiteral("Delete this record?"), 3, 2, true, pressNo));
    EXPECT_FALSE(show(QStringLiteral("Delete this record?"), 3, 2, true, pressEsc));
    EXPECT_FALSE(show(QStringLiteral("Delete this record?"), 3, 2, true, pressEnter));
    EXPECT_FALSE(show(QStringLiteral("Delete this record?"), 3, 2, true,
                      [](TfrmNotify &box) { QTest::mouseClick(box.lblMsg->viewport(), Qt::LeftButton); }));
    EXPECT_FALSE(show(QStringLiteral("Delete this record?"), 3, 2, true,
                      [](TfrmNotify &box) { QTest::mouseClick(box.grpTopBanner, Qt::LeftButton); }));
}

TEST_F(NotifyBoxTest, enterOnAFocusedYesButtonStillClosesWithFalse)
{
    // In the back-office flavour Enter answers false even with the focus on Yes; the upgrader test
    // below expects the opposite.
    EXPECT_FALSE(show(QStringLiteral("Apply these changes?"), 3, 2, true, [](TfrmNotify &box) {
        box.YesBtn->setFocus();
        QTest::keyClick(box.YesBtn, Qt::Key_Return);
    }));
}

TEST_F(NotifyBoxTest, buttonsArgumentAndWaitFlagChooseTheButtonsAndTheTimer)
{
    // Read row by row: a waiting box with buttons 2 or 0 shows Yes and No, with 1 a lone Ok, and
    // with -1 nothing. A box that does not wait never shows Yes, captions its one button Ok and
    // runs the timer, and -1 there hides even the Ok.
    struct {
        int buttons;
        bool wait;
        bool yes;
        bool no;
        const char *noCaption;
        bool timer;
    } cases[] = {
        {2, true, true, true, "No", false},
        {0, true, true, true, "No", false},
        {1, true, false, true, "Ok", false},
        {-1, true, false, false, "Ok", false}, // no button, no timer: only a click or key closes it
        {2, false, false, true, "Ok", true},
        {1, false, false, true, "Ok", true},
        {-1, false, false, false, "Ok", true},
    };
    for (const auto &c : cases) {
        // Escape closes every case, including the ones without any button.
        show(QStringLiteral("Message"), 2, c.buttons, c.wait, pressEsc);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->yesShown, c.yes) << c.buttons << " " << c.wait;
        EXPECT_EQ(seen->noShown, c.no) << c.buttons << " " << c.wait;
        // The caption is checked only where the No button shows. The face colour is checked only
        // where that button stands alone as Ok, which has a different colour from the No beside a
        // Yes.
        if (c.no) {
            EXPECT_EQ(seen->noCaption, QString::fromUtf8(c.noCaption)) << c.buttons << " " << c.wait;
        }
        if (c.no && !c.yes) {
            EXPECT_EQ(seen->noFace, Utils::colorFromWindows(7122053)) << c.buttons << " " << c.wait;
        }
        EXPECT_EQ(seen->timerActive, c.timer) << c.buttons << " " << c.wait;
    }
}

TEST_F(NotifyBoxTest, withoutWaitTheBoxClosesItselfAfterTenSecondsReturningFalse)
{
    // The back-office interval is ten seconds. Firing the timer closes the box with false even
    // though it was asked for buttons 2.
    EXPECT_FALSE(show(QStringLiteral("Cannot link. Carcass group is empty"), 1, 2, false, timerFires));
    EXPECT_TRUE(seen->timerActive);
    EXPECT_EQ(seen->timerInterval, 10000);
    EXPECT_FALSE(seen->yesShown);
    EXPECT_EQ(seen->noCaption, QStringLiteral("Ok"));
    // The "Ok" of a box that does not wait answers false like any other close.
    EXPECT_FALSE(show(QStringLiteral("Saved"), 2, 1, false, pressNo));
}

TEST_F(NotifyBoxTest, theMessageAreaHoldsTheLinesAndTwoSpareAndTheBoxIsNeverNarrow)
{
    // Worked example: \r, \r\n and \n each become one break, and the shown text gains a leading
    // empty line, giving six lines. Two spare lines make eight rows, each of cellHeight plus one
    // pixel.
    show(QStringLiteral("one\rtwo\r\nthree\nfour\rfive"), 2, 1, true, pressNo);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, QStringLiteral("\none\ntwo\nthree\nfour\nfive"));
    EXPECT_EQ(seen->messageHeight, 8 * (seen->cellHeight + 1));
    // Compared with formWidth of the primary screen's height, so the check holds whatever size the
    // offscreen screen has.
    EXPECT_EQ(seen->width, TfrmNotify::formWidth(QGuiApplication::primaryScreen()->geometry().height(), NotifyFlavour::BackOffice));

    // An empty text shows only the leading empty line, and a closing line break opens no further line.
    struct {
        const char *text, *shown;
        int lines;
    } ends[] = {{"", "", 1}, {"one\r", "\none", 2}, {"one\r\n", "\none", 2}, {"one\r\r", "\none\n", 3}};
    for (const auto &c : ends) {
        show(QString::fromLatin1(c.text), 2, 1, true, pressNo);
        EXPECT_EQ(seen->text, QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(seen->messageHeight, (c.lines + 2) * (seen->cellHeight + 1)) << c.text;
        EXPECT_GE(seen->width, 315);
    }

    // A long line wraps and the box grows with it; nothing is cut.
    const QString longLine = QStringLiteral("word ").repeated(80);
    show(longLine, 2, 1, true, pressNo);
    EXPECT_GT(seen->messageHeight, 4 * (seen->cellHeight + 1));
    EXPECT_GE(seen->width, 315);
}

TEST(NotifyBoxWidth, scalesWithTheScreenHeightButNeverBelow315AndNotInTheMailer)
{
    // 315 is a floor, reached at heights 600 and 762. The auto-mailer keeps 317 whatever the
    // height, while the kitchen display and the upgrader follow the back-office width.
    struct {
        int screenHeight;
        NotifyFlavour flavour;
        int width;
    } cases[] = {
        {768, NotifyFlavour::BackOffice, 317},  {600, NotifyFlavour::BackOffice, 315},
        {762, NotifyFlavour::BackOffice, 315},  {1080, NotifyFlavour::BackOffice, 446},
        {1080, NotifyFlavour::KitchenDisplay, 446}, {1080, NotifyFlavour::Upgrader, 446},
        {1080, NotifyFlavour::AutoMailer, 317}, {600, NotifyFlavour::AutoMailer, 317},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmNotify::formWidth(c.screenHeight, c.flavour), c.width) << c.screenHeight;
}

TEST_F(NotifyBoxTest, theOtherProgramsCloseAfterFiveSecondsAndTheUpgraderTakesEnterForYes)
{
    // Each of the other flavours closes its box after five seconds instead of ten.
    for (NotifyFlavour f : {NotifyFlavour::AutoMailer, NotifyFlavour::KitchenDisplay, NotifyFlavour::Upgrader}) {
        setNotifyFlavour(f);
        show(QStringLiteral("Notice"), 2, 1, false, timerFires);
        EXPECT_EQ(seen->timerInterval, 5000);
    }

    setNotifyFlavour(NotifyFlavour::AutoMailer);
    show(QStringLiteral("Notice"), 2, 1, true, pressNo);
    EXPECT_EQ(seen->noFace, Utils::colorFromWindows(5990881)); // the Ok keeps the No colour
    // The auto-mailer, like the back office, treats Enter as a close with false.
    EXPECT_FALSE(show(QStringLiteral("Go on?"), 3, 2, true, pressEnter));

    setNotifyFlavour(NotifyFlavour::Upgrader);
    // Only the upgrader answers Enter with true; Escape still gives false there.
    EXPECT_TRUE(show(QStringLiteral("Upgrade now?"), 3, 2, true, pressEnter));
    EXPECT_FALSE(show(QStringLiteral("Upgrade now?"), 3, 2, true, pressEsc));
    EXPECT_TRUE(show(QStringLiteral("Upgrade now?"), 3, 2, true, pressYes));
    // Buttons -1 still shows Ok, in the upgrader's own colour.
    show(QStringLiteral("Done"), 2, -1, true, pressNo);
    // In the back office buttons -1 hid both buttons, but the upgrader keeps the Ok visible.
    EXPECT_TRUE(seen->noShown);
    EXPECT_FALSE(seen->yesShown);
    EXPECT_EQ(seen->noCaption, QStringLiteral("Ok"));
    EXPECT_EQ(seen->noFace, Utils::colorFromWindows(7644032));
}

TEST_F(NotifyBoxTest, anAnswerHookAnswersWithoutShowingAnyBox)
{
    // The show hook only records whether a box was built. The answer hook is expected to take both
    // ShowNotify and ShowTimedNotice before any box exists.
    bool shown = false;
    setNotifyShowHook([&shown](TfrmNotify &box) {
        shown = true;
        box.NoBtnClick();
    });
    QList<NotifyRequest> asked;
    // Records each request and answers true, which ShowNotify returns as its own result.
    setNotifyAnswerHook([&asked](const NotifyRequest &r) {
        asked << r;
        return true;
    });
    EXPECT_TRUE(ShowNotify(QStringLiteral("Delete?"), 3, 2, true));
    ShowTimedNotice(QStringLiteral("Database backup in progress"));
    // Because the answer hook took the timed notice, no notice is left open.
    EXPECT_EQ(currentNotice(), nullptr);
    // Cleared before any ASSERT can end the test, since the hook holds a reference to the local
    // list.
    setNotifyAnswerHook(nullptr);
    EXPECT_FALSE(shown);
    ASSERT_EQ(asked.size(), 2);
    // The timed notice asks as an information box with buttons -1 and no wait.
    EXPECT_EQ(asked[1].text, QStringLiteral("Database backup in progress"));
    EXPECT_EQ(asked[1].kind, 2);
    EXPECT_EQ(asked[1].buttons, -1);
    EXPECT_FALSE(asked[1].wait);
}

TEST_F(NotifyBoxTest, aTimedNoticeStaysUpWhileTheCallerWorksAndGoesOnCloseNotice)
{
    // ShowTimedNotice returns at once. It leaves a box that is not modal, has no button and runs
    // the ten-second timer while the caller works.
    ShowTimedNotice(QStringLiteral("Database backup in progress"));
    // QPointer turns null once the notice is deleted, which the check after CloseNotice relies on.
    QPointer<TfrmNotify> notice = currentNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(notice->grpTopBanner->text(), QStringLiteral("Information"));
    EXPECT_FALSE(notice->YesBtn->isVisible());
    EXPECT_FALSE(notice->NoBtn->isVisible());
    EXPECT_TRUE(notice->Timer1->isActive());
    EXPECT_EQ(notice->Timer1->interval(), 10000);

    // Another box during the work does not end the notice.
    EXPECT_TRUE(show(QStringLiteral("Overwrite?"), 3, 2, true, pressYes));
    EXPECT_TRUE(notice && notice->isVisible());

    CloseNotice();
    EXPECT_EQ(currentNotice(), nullptr);
    // The notice is expected to go by deferred deletion, so the posted deletes are flushed before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
    CloseNotice(); // already closed: nothing happens

    // Its timer and a key close it as well.
    ShowTimedNotice(QStringLiteral("Database restore in progress"));
    // The timer slot closes the notice and clears currentNotice.
    currentNotice()->Timer1Timer();
    EXPECT_EQ(currentNotice(), nullptr);
    ShowTimedNotice(QStringLiteral("Database restore in progress"));
    notice = currentNotice();
    QTest::keyClick(notice, Qt::Key_Escape);
    EXPECT_FALSE(notice->isVisible());
}

TEST(WorkingIndicator, showsThePanelWhileItLives)
{
    // The QPointer lets the test see the form deleted once the indicator that owns it leaves
    // scope.
    QPointer<TfrmWorking> form;
    {
        WorkingIndicator working;
        form = &working.form();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->label()->text(), QStringLiteral("Working ... please wait"));
        EXPECT_GE(form->width(), 179);
        EXPECT_EQ(form->height(), 34);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    }
    EXPECT_TRUE(form.isNull());
}
