// The station's KdsCfg row, the display settings and configuration saves, and the PIN login.
#include "KdsFixture.h"
#include "kds/KdsLogin.h"
#include "kds/KdsStation.h"
#include "kds/OptionsMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTimer>
#include <thread>

using namespace Kds;

namespace {
// What Qt writes on standard error while a test runs.
QStringList qtMessages;
// Message handler for the last test: it appends the text of every Qt message to qtMessages and
// drops the type and context. The list keeps growing until a test clears it, so that test clears
// it before installing the handler.
void keepQtMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    qtMessages << text;
}

// Adds two KdsCfg row counts on top of the fixture's count helper, which the tests use to read one
// integer from a query, with optional bound values.
struct KdsStationTest : KdsFixture {
    int cfgRows() { return count(QStringLiteral("SELECT COUNT(*) FROM KdsCfg")); }
    // The name is bound as a parameter, so only rows whose KdsName equals it exactly are counted.
    int rowsNamed(const QString &name) { return count(QStringLiteral("SELECT COUNT(*) FROM KdsCfg WHERE KdsName = ?"), {name}); }
};
} // namespace

// A first claim takes the free row with the lowest KDSID, writes the display defaults into it, and
// keeps that row's routing and panel colour. A second claim under the same name must find that row
// by name instead of taking another one.
TEST_F(KdsStationTest, aNewStationClaimsAFreeRowWithTheDefaultsAndARestartFindsIt)
{
    // Six free rows from the fixture's database; the later counts depend on this starting point.
    ASSERT_EQ(cfgRows(), 6);
    // Seeds the row that the first claim takes with a routing and a colour. The checks after the
    // claim can then show that claimStation overwrites the display fields but leaves these two
    // columns as they were.
    db().exec(QStringLiteral("UPDATE KdsCfg SET KdsRouting = ?, KdsBackCol = ? WHERE KDSID = (SELECT MIN(KDSID) FROM KdsCfg)"),
              {QStringLiteral("Printer 2"), 4210752});
    const StationConfig first = claimStation(db(), QStringLiteral("GRILL"));
    EXPECT_EQ(first.name, QStringLiteral("GRILL"));
    EXPECT_EQ(first.rows, 5);
    EXPECT_EQ(first.cols, 2);
    EXPECT_TRUE(first.playSound);
    EXPECT_EQ(first.soundIdx, 3);
    EXPECT_TRUE(first.maxScr);
    EXPECT_FALSE(first.lockScr);
    EXPECT_EQ(first.itmSize, 15);
    EXPECT_EQ(first.itmColour, 0);
    EXPECT_EQ(first.modSize, 15);
    EXPECT_EQ(first.modColour, 0xFF0000);
    // Routing and panel colour stay as the row held them.
    EXPECT_EQ(first.routing, QStringLiteral("Printer 2"));
    EXPECT_EQ(first.backColour, 4210752);

    // Same name again: the id is unchanged, GRILL appears once, and the table still has six rows,
    // so nothing was inserted.
    const StationConfig again = claimStation(db(), QStringLiteral("GRILL"));
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(rowsNamed(QStringLiteral("GRILL")), 1);
    EXPECT_EQ(cfgRows(), 6);
}

// stationName cuts the computer name to its first 20 characters, which is the form KdsCfg is
// expected to store. A restart that cuts the name the same way therefore matches the row by name.
TEST_F(KdsStationTest, aLongComputerNameIsCutToTheColumnSoARestartClaimsNoSecondRow)
{
    const QString longName = QStringLiteral("KITCHEN-DISPLAY-NUMBER-ONE-AT-THE-PASS");
    const QString name = stationName(longName);
    // Worked example: the 38-character name becomes "KITCHEN-DISPLAY-NUMB".
    EXPECT_EQ(name, longName.left(20));
    const qint64 id = claimStation(db(), name).id;
    // Cutting the name again gives the same 20 characters, so the second claim returns the first
    // id and adds no row.
    EXPECT_EQ(claimStation(db(), stationName(longName)).id, id);
    EXPECT_EQ(rowsNamed(name), 1);
}

// KDS1 to KDS6 use up every free row, and the count stays at six. KDS7 must insert a seventh row
// with the same defaults. Claiming KDS7 again finds that row instead of inserting an eighth.
TEST_F(KdsStationTest, withNoFreeRowAStationAddsOne)
{
    for (int i = 1; i <= 6; ++i)
        claimStation(db(), QStringLiteral("KDS%1").arg(i));
    ASSERT_EQ(cfgRows(), 6);
    const StationConfig seventh = claimStation(db(), QStringLiteral("KDS7"));
    EXPECT_EQ(cfgRows(), 7);
    EXPECT_EQ(seventh.rows, 5);
    EXPECT_EQ(seventh.soundIdx, 3);
    EXPECT_EQ(claimStation(db(), QStringLiteral("KDS7")).id, seventh.id);
    EXPECT_EQ(cfgRows(), 7);
}

TEST_F(KdsStationTest, aRowTakenByAnotherStationFirstIsNotTakenAgain)
{
    // Both stations saw the same free row; the second update finds it taken and claims the next.
    const qint64 freeId = db().scalar(QStringLiteral("SELECT MIN(KDSID) FROM KdsCfg")).toLongLong();
    // The row is still free, so the claim succeeds and returns true.
    EXPECT_TRUE(claimFreeRow(db(), QStringLiteral("FRYER"), freeId));
    // The same id now carries FRYER's name, so the claim returns false and leaves the name
    // unchanged.
    EXPECT_FALSE(claimFreeRow(db(), QStringLiteral("GRILL"), freeId));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KdsName FROM KdsCfg WHERE KDSID = ?"), {freeId}).toString(), QStringLiteral("FRYER"));
    // A full claim for GRILL moves past the taken row to another one.
    EXPECT_NE(claimStation(db(), QStringLiteral("GRILL")).id, freeId);
}

// Eight threads claim eight different names at the same time, against only six free rows. Every
// claim must succeed with a distinct id. The two stations that find no free row must each add
// exactly one row.
TEST_F(KdsStationTest, stationsStartingTogetherGetARowEach)
{
    const int stations = 8; // two more than the free rows
    // Each thread writes only its own slot, selected by i. The vectors are read only after every
    // join, so they need no lock.
    std::vector<qint64> ids(stations, 0);
    std::vector<std::string> errors(stations);
    std::vector<std::thread> threads;
    for (int i = 0; i < stations; ++i) {
        // i is captured by value so that each thread keeps its own index. Everything else is
        // captured by reference, which holds because all threads are joined before the test body
        // returns.
        threads.emplace_back([&, i] {
            try {
                // Each thread opens its own connection, named kds<i>, because a Qt database
                // connection is used only from the thread that opened it.
                Database own;
                own.open(testDb.params(), QStringLiteral("kds%1").arg(i));
                ids[i] = claimStation(own, QStringLiteral("KDS%1").arg(i)).id;
                own.close();
            } catch (const std::exception &e) {
                errors[i] = e.what();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < stations; ++i)
        EXPECT_TRUE(errors[i].empty()) << errors[i];
    // The set has eight members only if all eight ids differ. A failed thread leaves 0 in its
    // slot, which would also shrink the set.
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), stations);
    // Eight rows means six free rows were claimed and exactly two were added.
    EXPECT_EQ(cfgRows(), stations);
    for (int i = 0; i < stations; ++i)
        EXPECT_EQ(rowsNamed(QStringLiteral("KDS%1").arg(i)), 1);
}

// checkSlots returns the number of the first slot that fails, 1 to 3, with its message, or 0 and
// an empty message when all pass. The table shows the rules: a first limit above the second fails
// Slot1, and a second limit above the third fails Slot2. A third limit of 99 passes but 100 fails
// Slot3. Equal limits and zeros pass. In {30,20,10} both of the first two checks fail, and only
// Slot1 is reported.
TEST(KdsSlots, theLimitsAreCheckedInOrder)
{
    struct Case {
        int s1, s2, s3, failed;
        const char *message;
    } cases[] = {
        {10, 10, 20, 0, ""},
        {15, 10, 20, 1, "Slot1: Invalid range"},
        {5, 30, 20, 2, "Slot2: Invalid range"},
        {5, 10, 100, 3, "Slot3: Invalid range"},
        {0, 0, 99, 0, ""},
        {30, 20, 10, 1, "Slot1: Invalid range"},
    };
    for (const Case &c : cases) {
        const SlotCheck check = checkSlots(c.s1, c.s2, c.s3);
        EXPECT_EQ(check.failedSlot, c.failed);
        EXPECT_EQ(check.message, QString::fromLatin1(c.message));
    }
}

TEST_F(KdsStationTest, theSettingsDialogRefusesABadRangeAndSavesAGoodOne)
{
    auto display = startDisplay();
    TfrmColours dialog(*display);
    // FormShow loads the stored limits, colours and sound choice into the controls. The combo box
    // offers 13 sounds, and index 3 is the default.
    dialog.FormShow();
    EXPECT_EQ(dialog.S1T->value(), 5);
    EXPECT_EQ(dialog.S3T->value(), 20);
    EXPECT_EQ(dialog.Col2->value(), 0x00FFFF);
    EXPECT_EQ(dialog.cmbSound->currentIndex(), 3);
    EXPECT_EQ(dialog.cmbSound->count(), 13);

    // A first limit of 15 is above the second limit the dialog loaded, so Slot1 fails. Col1 is
    // changed as well, so the test can show that nothing is written on a refusal.
    dialog.S1T->setValue(15);
    dialog.Col1->setValue(0x123456);
    // The refused save shows one notice of kind 1 and leaves the result at 0, which keeps the
    // dialog open. It writes nothing: Slot1 and Color1 keep their stored values even though Col1
    // was edited.
    dialog.btnSaveClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Slot1: Invalid range")});
    EXPECT_EQ(notices.first().kind, 1);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Slot1 FROM System")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT Color1 FROM System")), 0x00FF00);

    // Equal limits are allowed; only colours and fonts change, so no restart.
    notices.clear();
    // Both limits are 10, which passes, as in the {10,10,20} slot case.
    dialog.S1T->setValue(10);
    dialog.S2T->setValue(10);
    dialog.ModSize->setValue(11);
    dialog.btnSaveClick();
    // If a notice does appear, its texts are joined with '|' and printed in the failure message.
    EXPECT_TRUE(notices.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Slot1 FROM System")), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT Color1 FROM System")), 0x123456);
    EXPECT_EQ(count(QStringLiteral("SELECT ModSize FROM KdsCfg WHERE KdsName = ?"), {QStringLiteral("KDS-GRILL")}), 11);
    // The running display's age settings take the new first colour and first limit at once,
    // without a restart.
    EXPECT_EQ(display->age().colours[0], 0x123456);
    EXPECT_EQ(display->age().limits[0], 10);

    // Three columns instead of two: the grid cannot change while running.
    dialog.FormShow();
    dialog.Cols->setValue(3);
    dialog.btnSaveClick();
    // A change to the column count shows RestartMessage and counts one restart. The new count is
    // still written to KdsCfg, so the next start reads 3.
    EXPECT_EQ(texts().last(), QString::fromLatin1(RestartMessage));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT KdsCols FROM KdsCfg WHERE KdsName = ?"), {QStringLiteral("KDS-GRILL")}), 3);
}

TEST_F(KdsStationTest, theConfigurationRestartsOnlyForARoutingOrLockOutChange)
{
    auto display = startDisplay();
    TfrmConfig dialog(*display);
    dialog.FormShow();
    // Every printer name, none empty, in the order of System.
    db().exec(QStringLiteral("UPDATE System SET Printer4 = ?"), {QString(QLatin1String(""))});
    dialog.FormShow();
    QStringList offered;
    for (int i = 0; i < dialog.cmbRouting->count(); ++i)
        offered << dialog.cmbRouting->itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Printer 1"), QStringLiteral("Printer 2"), QStringLiteral("Printer 3"),
                                    QStringLiteral("Printer 5"), QStringLiteral("Printer 6")}));
    EXPECT_EQ(dialog.cmbRouting->currentText(), QStringLiteral("Printer 1"));
    EXPECT_TRUE(dialog.ckMaxScr->isChecked());

    // Maximise-screen is neither a routing nor a lock-out change. Unchecking it therefore updates
    // both the running display's config and KdsMaxScr without a restart.
    dialog.ckMaxScr->setChecked(false);
    dialog.btnSaveClick();
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(display->config().maxScr);
    EXPECT_FALSE(sqlFlag(db().scalar(QStringLiteral("SELECT KdsMaxScr FROM KdsCfg WHERE KdsName = ?"), {QStringLiteral("KDS-GRILL")})));

    dialog.FormShow();
    // Index -1 leaves no routing selected. The save is refused with a notice and does not restart,
    // because the restart count is still expected to be 1 after the next save.
    dialog.cmbRouting->setCurrentIndex(-1);
    notices.clear();
    dialog.btnSaveClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please select a routing")});

    // A new routing restarts the program (which disconnects first).
    dialog.FormShow();
    // Index 1 is Printer 2 in the list checked above. That routing is stored, and the program
    // restarts.
    dialog.cmbRouting->setCurrentIndex(1);
    dialog.btnSaveClick();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(texts().last(), QString::fromLatin1(RestartMessage));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KdsRouting FROM KdsCfg WHERE KdsName = ?"), {QStringLiteral("KDS-GRILL")}).toString(),
              QStringLiteral("Printer 2"));
}

TEST_F(KdsStationTest, thePinMustBelongToAUserWithTheKdsSetupRight)
{
    // Ben's profile exists but lacks KdsSetup. Cleo's profile name matches no UserProfile row.
    // Dee's PIN has only two digits. The test expects the fixture to supply 749 as the PIN of a
    // user who has the right.
    db().insert(QStringLiteral("UserProfile"), {{QStringLiteral("Name"), QStringLiteral("Waiter")}, {QStringLiteral("KdsSetup"), false}});
    db().insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Ben")}, {QStringLiteral("uProfile"), QStringLiteral("Waiter")},
                                          {QStringLiteral("Pin"), QStringLiteral("2468")}});
    db().insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Cleo")}, {QStringLiteral("uProfile"), QStringLiteral("Gone")},
                                          {QStringLiteral("Pin"), QStringLiteral("1357")}});
    db().insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Dee")}, {QStringLiteral("uProfile"), QStringLiteral("Manager")},
                                          {QStringLiteral("Pin"), QStringLiteral("12")}});
    struct Case {
        const char *pin;
        PinResult result;
        const char *message;
    } cases[] = {
        {"749", PinResult::Accepted, ""},
        {"2468", PinResult::NotAuthorised, "You are not authorised for KDS Setup"},
        {"1357", PinResult::NoProfile, "Log in not allowed.\r\rUser profile not found"},
        {"12", PinResult::InvalidPin, "Invalid User PIN entered"}, // two digits: refused whoever has it
        {"9999", PinResult::InvalidPin, "Invalid User PIN entered"},
        {"' OR '1'='1", PinResult::InvalidPin, "Invalid User PIN entered"},
    };
    for (const Case &c : cases) {
        const PinResult result = checkKdsPin(db(), QString::fromLatin1(c.pin));
        EXPECT_EQ(result, c.result) << c.pin;
        // pinMessage maps each result to its text, and Accepted maps to an empty string.
        EXPECT_EQ(pinMessage(result), QString::fromLatin1(c.message)) << c.pin;
    }
}

TEST_F(KdsStationTest, theKeypadTakesTenDigitsAndReportsARefusalThatClosesByItself)
{
    TLogin login(db());
    login.FormShow();
    // ZeroBtnClick takes a key code: digits for digit keys, 13 for Enter and 90 for clear.
    login.ZeroBtnClick(13); // Enter on an empty display does nothing
    EXPECT_TRUE(notices.isEmpty());
    // Eleven presses leave ten digits, because the eleventh is dropped. The display shows one '*'
    // for each digit typed.
    for (int i = 0; i < 11; ++i)
        login.ZeroBtnClick(1);
    EXPECT_EQ(login.displayText(), QString(10, QLatin1Char('*')));
    EXPECT_EQ(login.typedLength(), 10);
    // A refused PIN shows one notice of kind 1 that does not wait. It clears the display and
    // leaves the result at 0, so the keypad stays open for another try.
    login.ZeroBtnClick(13);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Invalid User PIN entered"));
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_FALSE(notices[0].wait);
    EXPECT_EQ(login.displayText(), QString());
    EXPECT_EQ(login.result(), 0);

    for (int digit : {7, 4, 9})
        login.ZeroBtnClick(digit);
    // Key 90 clears the typed digits, so 749 must be typed again before Enter is pressed.
    login.ZeroBtnClick(90);
    EXPECT_EQ(login.typedLength(), 0);
    for (int digit : {7, 4, 9})
        login.ZeroBtnClick(digit);
    login.ZeroBtnClick(13);
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

TEST_F(KdsStationTest, exitNeedsThePinAndAYes)
{
    auto display = startDisplay();
    TfrmOptionsMenu menu(*display);
    // If the PIN login is declined, nothing is asked and nothing quits.
    loginAnswer = false;
    menu.btnExitClick();
    EXPECT_TRUE(quits.isEmpty());
    EXPECT_TRUE(notices.isEmpty());

    loginAnswer = true;
    // After the PIN is accepted, the yes/no question appears. Answering no keeps the program
    // running.
    answer = false;
    menu.btnExitClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Exit this application?")});
    EXPECT_TRUE(quits.isEmpty());

    answer = true;
    menu.btnExitClick();
    // Answering yes quits with code 0 and closes the display's database.
    EXPECT_EQ(quits, QVector<int>{0});
    EXPECT_FALSE(display->database().isOpen());
}

TEST_F(KdsStationTest, aRestartClosesThisCopyAndLeavesTheNewOneToMainOnceTheLockIsFree)
{
    // Claims the row under KDS-GRILL, the name the other tests read back for this display, before
    // the display starts.
    Kds::claimStation(db(), QStringLiteral("KDS-GRILL"));
    Kds::KdsEnvironment env = environment();
    // With no restart hook in the environment, Restart takes the built-in path that the test
    // checks below.
    env.restart = nullptr; // the program's own way
    Kds::TfrmMain display(env);
    ASSERT_TRUE(display.FormShow());
    EXPECT_FALSE(display.restartRequested());
    // Restart only sets the flag, leaves the event loop with code 0 and closes the connection. It
    // is left to main to start the next copy.
    display.Restart();
    EXPECT_TRUE(display.restartRequested());
    EXPECT_EQ(quits, QVector<int>{0}) << "this copy leaves its event loop; main starts the next one";
    EXPECT_FALSE(display.database().isOpen());
}

// A new station's first start: it claims a free row, which names no routing, shows its orders, and the
// cook chooses the routing under Options > Config, which restarts the program. This copy has disconnected
// by then, and nothing after the dialog reads through the closed connection ("QSqlQuery::prepare: database
// not open" on standard error, and a failure on the screen as it ends) or starts the poll again.
TEST_F(KdsStationTest, theFirstStartAndItsRoutingChoiceReadNothingThroughTheClosedConnection)
{
    // The scope guard restores Qt's default handler when the test leaves, including an early
    // return from a failed ASSERT.
    qtMessages.clear();
    qInstallMessageHandler(keepQtMessage);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(nullptr); });
    Kds::KdsEnvironment env = environment();
    env.restart = nullptr; // the program's own way
    TfrmMain display(env);
    ASSERT_TRUE(display.FormShow());
    // Without an earlier claim, the display takes a free row, and that row has no routing.
    EXPECT_EQ(display.config().routing, QString());
    // One poll tick on the open connection before the dialog, with no routing chosen.
    display.OrderTimerTimer();

    TfrmOptionsMenu menu(display);
    // The single-shot is queued before btnSettingsClick. It is expected to fire inside the modal
    // loop that the settings click runs, where it finds the config dialog among the menu's
    // children and saves routing index 0. A failed ASSERT inside the lambda returns only from the
    // lambda.
    QTimer::singleShot(0, &menu, [&menu] {
        auto *config = menu.findChild<TfrmConfig *>();
        ASSERT_TRUE(config);
        config->cmbRouting->setCurrentIndex(0);
        config->btnSaveClick();
    });
    menu.btnSettingsClick();
    EXPECT_TRUE(display.restartRequested());
    EXPECT_EQ(quits, QVector<int>{0});
    EXPECT_FALSE(display.database().isOpen());
    EXPECT_TRUE(display.errorText().isEmpty()) << display.errorText().toStdString();
    // The order timer is off after the restart, so the poll does not start again.
    EXPECT_FALSE(display.timerEnabled());
    // A tick that was queued before the timer stopped must neither reopen the connection nor read
    // through it.
    display.OrderTimerTimer(); // a tick already queued
    EXPECT_FALSE(display.database().isOpen());
    EXPECT_EQ(texts(), QStringList{QString::fromLatin1(RestartMessage)});
    // Any message that mentions QSql or a database fails the test and is printed with the failure.
    for (const QString &message : std::as_const(qtMessages))
        EXPECT_FALSE(message.contains(QLatin1String("QSql")) || message.contains(QLatin1String("database"), Qt::CaseInsensitive)) << message.toStdString();
    // The fixture's own connection is still open and shows that Printer 1 was saved before this
    // copy disconnected.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KdsRouting FROM KdsCfg WHERE KdsName = ?"), {QStringLiteral("KDS-GRILL")}).toString(),
              QStringLiteral("Printer 1"));
}
