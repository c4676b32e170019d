// The order screen offscreen, on orders written as the till writes them: what the cells show, the
// poll's redraws, sounds and ages, and bump, hold, recall and paging as they land in the database.
#include "KdsFixture.h"
#include "kds/KdsGeometry.h"
#include "kds/KdsOrders.h"
#include "tests/support/ScrambledSettings.h"

#include <QAbstractTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QSqlQuery>
#include <QTextEdit>

using namespace Kds;

namespace {

// Fixture for the screen tests: a till that writes kitchen orders numbered from 101 into the test
// database, an order builder, and small readers of KDSHead columns by KDSID, so each test can
// check what a click or poll stored.
struct KdsScreenTest : KdsFixture {
    TillKitchenOrders till{db(), 101};

    // Builds one order placed at the fixture's clock with three lines: two Beef Burger, a
    // zero-quantity "No onions" line marked "O", and one Chips. The screen draws these as five
    // body lines: a blank line before each counted item, and the marked line indented under the
    // burger.
    KitchenOrder burger(const QString &station = QStringLiteral("Printer 1"))
    {
        KitchenOrder o;
        o.placed = clock;
        o.station = station;
        o.lines = {{QStringLiteral("Beef Burger"), 2}, {QStringLiteral("No onions"), 0, QStringLiteral("O")}, {QStringLiteral("Chips"), 1}};
        return o;
    }
    // Status is trimmed before it is compared; the tests expect "C" while an order is open and "X"
    // once it is bumped.
    QString stat(qint64 id) { return db().scalar(QStringLiteral("SELECT KDSSTat FROM KDSHead WHERE KDSID = ?"), {id}).toString().trimmed(); }
    QDateTime completedAt(qint64 id)
    {
        // Completion time as read back, compared against the fixture clock to see which rows a
        // bump stamped.
        return SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT KdsComplete FROM KDSHead WHERE KDSID = ?"), {id}));
    }
    bool held(qint64 id) { return sqlFlag(db().scalar(QStringLiteral("SELECT KDSHeld FROM KDSHead WHERE KDSID = ?"), {id})); }
    QStringList firstHeaderLines(TfrmMain &d)
    {
        QStringList lines;
        // Walks cells 1 to cellCount in order and skips empty ones, so the list shows which orders
        // are on screen and in what order; each entry is the header's first line, "# 101" for an
        // order or " Tbl#7" for a table.
        for (int i = 1; i <= d.cellCount(); ++i)
            if (d.cellOrder(i))
                lines << d.headerText(i).section(QLatin1Char('\n'), 0, 0);
        return lines;
    }
};

} // namespace

TEST_F(KdsScreenTest, withoutAStoredConnectionTheDisplayTellsAndEnds)
{
    // An empty stored connection leaves the display unconfigured: FormShow returns false and the
    // only notice is the configuration error.
    storeConnection(QString());
    TfrmMain display(environment());
    EXPECT_FALSE(display.FormShow());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("CFG Error: System not configured")});
}

// The connection kept as bytes (as the back office writes it) or as text (as the registry kept it, through
// QSettings or typed into the file) connects alike; one that cannot be read is said, with its line.
TEST_F(KdsScreenTest, theDisplayConnectsWithItsConnectionKeptAsBytesOrAsText)
{
    for (const ScrambledForm form : {ScrambledForm::Bytes, ScrambledForm::QSettingsText, ScrambledForm::TypedText}) {
        SCOPED_TRACE(formName(form));
        // Each form starts clean: the plain connection is cleared so only the scrambled value can
        // connect, and notices are emptied so any message printed with the expectation belongs to
        // this form alone.
        storeConnection(QString());
        storeScrambled(form, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("Connection"), testDb.connectionString());
        notices.clear();
        TfrmMain display(environment());
        EXPECT_TRUE(display.FormShow()) << texts().join(QLatin1Char('|')).toStdString();
    }
    // The machine file gets a second [Software] section whose value is the connection with its
    // bits inverted, written raw rather than through the scrambled writer; the test expects the
    // reader to reject those bytes as not UTF-8 and name the key, its section and the line.
    QFile file(MachineSettings::machineFile());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n[Software]\nKelvoran\\Connection=" + InvertBits(testDb.connectionString().toLatin1()) + "\n");
    file.close();
    notices.clear();
    TfrmMain display(environment());
    EXPECT_FALSE(display.FormShow());
    // Exactly one notice: the unreadable value is reported inside the configuration error, not as
    // a separate box.
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("CFG Error: System not configured\r\rThe stored connection (Kelvoran\\Connection under "
                                                     "[Software]) cannot be read: line ")))
        << texts()[0].toStdString();
    EXPECT_TRUE(texts()[0].contains(QStringLiteral(" is not UTF-8 (the byte "))) << texts()[0].toStdString();
}

TEST_F(KdsScreenTest, theCellsShowThisRoutingsDueOrdersOldestFirst)
{
    // Four current orders plus three history rows; only this order and the table order should
    // reach this Printer 1 screen at first.
    till.write(burger());
    KitchenOrder table = burger();
    table.type = QStringLiteral("H");
    table.tableNo = QStringLiteral("7");
    table.instruction = QStringLiteral("Birthday table: bring the dessert with one candle");
    till.write(table);
    till.write(burger(QStringLiteral("Printer 2")));
    KitchenOrder later = burger();
    // Due is an HHmm number: 1230 keeps the order off the screen until the clock reaches 12:30.
    later.due = 1230;
    till.write(later);
    till.writeHistory(3, clock, QStringLiteral("Printer 1"));

    auto display = startDisplay();
    EXPECT_EQ(display->heading(), QStringLiteral("Printer 1 Section"));
    EXPECT_EQ(display->viewCaption(), QStringLiteral("Current Orders"));
    // Ten cells, the five by two grid given to screenGeometry below, whether or not they hold
    // orders.
    EXPECT_EQ(display->cellCount(), 10);
    // The Printer 2 order, the not-yet-due order and the history rows are all absent; the table
    // order's header leads with its table instead of the order number.
    EXPECT_EQ(firstHeaderLines(*display), (QStringList{QStringLiteral("# 101"), QStringLiteral(" Tbl#7")}));
    EXPECT_EQ(display->headerText(1), QStringLiteral("# 101\n 01/05/2026 12:00\n Eat In"));
    // For a table order the order number moves to the second line as Seq#, after the placed time.
    EXPECT_EQ(display->headerText(2), QStringLiteral(" Tbl#7\n 01/05/2026 12:00  Seq#102\n Eat In"));
    EXPECT_EQ(display->bodyText(1), QStringLiteral(" \n 2 x Beef Burger\n         No onions\n \n 1 x Chips"));
    // The display breaks the instruction onto a second line, after "with ".
    EXPECT_EQ(display->instructionText(2), QStringLiteral("Birthday table: bring the dessert with \none candle"));
    EXPECT_TRUE(display->cellVisible(2));
    // Cell 3 holds no order, so it is hidden while cell 2 shows.
    EXPECT_FALSE(display->cellVisible(3));
    EXPECT_EQ(display->cellOrder(1)->orderNo, QStringLiteral("101"));

    // The grid the screen built is the one worked out for the screen.
    auto *header2 = display->findChild<QTextEdit *>(QStringLiteral("OPanel2"));
    ASSERT_TRUE(header2);
    // cells[1] is the zero-based second cell; the header widget must match the calculated grid,
    // and the next check pins its corner to fixed pixels so a change to the calculation itself
    // also shows.
    EXPECT_EQ(header2->geometry(), screenGeometry(QSize(1024, 768), 5, 2, display->cardText()).cells[1].header);
    EXPECT_EQ(header2->geometry().topLeft(), QPoint(515, 6));

    // The due order appears from its minute.
    clock = QDateTime(QDate(2026, 5, 1), QTime(12, 30));
    display->OrderTimerTimer();
    EXPECT_EQ(firstHeaderLines(*display).size(), 3);
}

TEST_F(KdsScreenTest, agesColourTheHeaderAndNeverRunBackwards)
{
    till.write(burger());
    auto display = startDisplay();
    // The first poll shows an age of 00:00 in the first colour.
    display->OrderTimerTimer();
    EXPECT_EQ(display->headerColour(1), 0x00FF00);
    EXPECT_EQ(display->timeText(1), QStringLiteral("00:00"));

    // Age runs from the placed time; at exactly five minutes the first colour still holds, so that
    // boundary is inclusive.
    clock = clock.addSecs(5 * 60);
    display->OrderTimerTimer();
    EXPECT_EQ(display->headerColour(1), 0x00FF00); // exactly Slot1
    // One second past five minutes the colour changes; the time shows minutes and seconds.
    clock = clock.addSecs(1);
    display->OrderTimerTimer();
    EXPECT_EQ(display->headerColour(1), 0x00FFFF);
    EXPECT_EQ(display->timeText(1), QStringLiteral("05:01"));
    // Total age 300 + 1 + 4204 = 4505 seconds, shown as 75:05: minutes keep counting past an hour
    // instead of rolling over.
    clock = clock.addSecs(70 * 60 + 4);
    display->OrderTimerTimer();
    EXPECT_EQ(display->headerColour(1), 0x0000FF);
    EXPECT_EQ(display->timeText(1), QStringLiteral("75:05"));

    // An order from a till whose clock runs two minutes ahead.
    KitchenOrder ahead = burger();
    // Placed two minutes after the display's clock and due in the current minute, so it shows at
    // once; its age is held at 00:00 with the first colour, not shown as negative.
    ahead.placed = clock.addSecs(120);
    ahead.due = clock.toString(QStringLiteral("HHmm")).toInt();
    till.write(ahead);
    display->OrderTimerTimer();
    EXPECT_EQ(display->timeText(2), QStringLiteral("00:00"));
    EXPECT_EQ(display->headerColour(2), 0x00FF00);
}

TEST_F(KdsScreenTest, everyNewOrderSoundsAndRedrawsEvenWhenTheCountStaysTheSame)
{
    // Two orders before start; the first poll records one play for both, and a poll that finds
    // nothing new plays nothing.
    const qint64 first = till.write(burger());
    till.write(burger());
    auto display = startDisplay();
    display->OrderTimerTimer();
    EXPECT_EQ(sound->played, QVector<int>{3});
    display->OrderTimerTimer();
    EXPECT_EQ(sound->played.size(), 1);

    // Another station bumps the first while the till sends a new one: still two orders.
    KdsOrderStore(db()).bump(QStringLiteral("Printer 1"), QStringLiteral("101"), clock);
    EXPECT_EQ(stat(first), QStringLiteral("X"));
    // The bump and the new order leave two orders, so comparing counts alone would miss the
    // change; the display must still redraw to 102 and 103 and sound once for 103.
    till.write(burger());
    display->OrderTimerTimer();
    EXPECT_EQ(firstHeaderLines(*display), (QStringList{QStringLiteral("# 102"), QStringLiteral("# 103")}));
    EXPECT_EQ(sound->played.size(), 2);

    // With the sound off nothing plays, but the screen still follows.
    display->config().playSound = false;
    till.write(burger());
    display->OrderTimerTimer();
    EXPECT_EQ(sound->played.size(), 2);
    EXPECT_EQ(firstHeaderLines(*display).size(), 3);
}

TEST_F(KdsScreenTest, bumpCompletesOnlyTheOpenRowsOfTheSelectedOrder)
{
    // Yesterday's order 101 at this station, and today's 101 at the bar.
    KitchenOrder old = burger();
    old.orderNo = QStringLiteral("101");
    // Yesterday's row is placed a day before the clock and bumped ten minutes after that, so it is
    // already "X" before the display starts.
    old.placed = clock.addDays(-1);
    const qint64 oldId = till.write(old);
    KdsOrderStore(db()).bump(QStringLiteral("Printer 1"), QStringLiteral("101"), clock.addDays(-1).addSecs(600));
    KitchenOrder today = burger();
    today.orderNo = QStringLiteral("101");
    const qint64 todayId = till.write(today);
    KitchenOrder bar = burger(QStringLiteral("Printer 2"));
    bar.orderNo = QStringLiteral("101");
    const qint64 barId = till.write(bar);
    // A fourth order at this station, numbered 102, that the bump of 101 must leave open.
    const qint64 otherId = till.write(burger());

    auto display = startDisplay();
    // Nothing is selected yet, so the click only tells; no confirmation is asked.
    display->CompleteOrderClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No order selected")});

    notices.clear();
    // Cell 1 holds today's 101, the oldest open order on this routing.
    display->RichEditClick(1);
    EXPECT_EQ(display->selectedOrderNo(), QStringLiteral("101"));
    // The clock moves five minutes so this bump's completion time can be told apart from the
    // earlier stamp.
    clock = clock.addSecs(300);
    display->CompleteOrderClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Confirm completing this order?")});
    EXPECT_EQ(stat(todayId), QStringLiteral("X"));
    EXPECT_EQ(completedAt(todayId), clock);
    // The clock is now 300 seconds on, so yesterday plus 300 here equals the original yesterday
    // plus 600, the earlier bump's time: a row already completed is not stamped again.
    EXPECT_EQ(completedAt(oldId), clock.addDays(-1).addSecs(300)); // history keeps its time
    // The bar's 101 is on another routing and stays open, as does 102.
    EXPECT_EQ(stat(barId), QStringLiteral("C"));
    EXPECT_EQ(stat(otherId), QStringLiteral("C"));
    // After the bump the selection is cleared and the screen redrawn with only 102 left.
    EXPECT_EQ(display->selectedCell(), 0);
    EXPECT_EQ(firstHeaderLines(*display), QStringList{QStringLiteral("# 102")});

    // "No" leaves the order open.
    answer = false;
    display->RichEditClick(1);
    display->CompleteOrderClick();
    EXPECT_EQ(stat(otherId), QStringLiteral("C"));
    EXPECT_EQ(display->selectedCell(), 0);
}

TEST_F(KdsScreenTest, theSelectionStaysWithItsOrderWhenTheScreenRedraws)
{
    const qint64 a = till.write(burger());
    const qint64 b = till.write(burger());
    auto display = startDisplay();
    display->RichEditClick(2);
    // Ties cell 2 to row b before the screen shifts.
    ASSERT_EQ(display->cellOrder(2)->kdsId, b);
    // Another display bumps the first order; ours moves the second into cell 1.
    KdsOrderStore(db()).bump(QStringLiteral("Printer 1"), QStringLiteral("101"), clock);
    display->OrderTimerTimer();
    // After the poll b sits in cell 1, and the selection followed it there instead of staying on
    // cell 2.
    EXPECT_EQ(display->selectedCell(), 1);
    // The bump therefore completes b, the selected order, not whatever now fills cell 2.
    display->CompleteOrderClick();
    EXPECT_EQ(stat(a), QStringLiteral("X"));
    EXPECT_EQ(stat(b), QStringLiteral("X"));
}

TEST_F(KdsScreenTest, aHeldOrderCannotBeBumpedAndAnotherDisplaySeesItHeld)
{
    const qint64 id = till.write(burger());
    auto display = startDisplay();
    // A second display under another station name, polled once so it has the order before the
    // hold.
    auto other = startDisplay(QStringLiteral("KDS-PASS"));
    other->OrderTimerTimer();

    display->RichEditClick(1);
    // Hold on a selected order stores the held flag, shows HELD in place of the age and clears the
    // selection.
    display->HoldOrderClick();
    EXPECT_TRUE(held(id));
    EXPECT_EQ(display->timeText(1), QStringLiteral("HELD"));
    EXPECT_EQ(display->selectedCell(), 0);
    display->OrderTimerTimer();
    EXPECT_EQ(display->headerColour(1), Colour::Aqua);

    display->RichEditClick(1);
    // Completing a held order is refused with a notice and the row stays "C".
    display->CompleteOrderClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("This order is on hold")});
    EXPECT_EQ(stat(id), QStringLiteral("C"));

    // The other display learns of the hold only through the database, on its own poll.
    other->OrderTimerTimer();
    EXPECT_EQ(other->timeText(1), QStringLiteral("HELD"));
    EXPECT_EQ(other->headerColour(1), Colour::Aqua);

    // Release, then bump at the other display; ours follows on its next poll.
    display->RichEditClick(1);
    // A second Hold on the held order releases it.
    display->HoldOrderClick();
    EXPECT_FALSE(held(id));
    other->OrderTimerTimer();
    other->RichEditClick(1);
    other->CompleteOrderClick();
    EXPECT_EQ(stat(id), QStringLiteral("X"));
    // After the other display's bump, this one empties cell 1 on its next poll.
    display->OrderTimerTimer();
    EXPECT_FALSE(display->cellOrder(1));
}

TEST_F(KdsScreenTest, recallNeedsThePinAndBringsBackTheSelectedOrderOnly)
{
    KitchenOrder first = burger();
    first.orderNo = QStringLiteral("101");
    const qint64 earlier = till.write(first);
    KdsOrderStore(db()).bump(QStringLiteral("Printer 1"), QStringLiteral("101"), clock);
    // The same number is written again after the first was bumped, and the two rows are bumped a
    // minute apart, so the completed list holds two 101s and recall must act on the selected row
    // only.
    const qint64 later = till.write(first); // the number came round again
    KdsOrderStore(db()).bump(QStringLiteral("Printer 1"), QStringLiteral("101"), clock.addSecs(60));

    auto display = startDisplay();
    // Bump, Hold and scrolling act on current orders; Recall only on completed ones.
    const auto buttonsFit = [&](bool current) {
        for (const char *name : {"btnBump", "btnHold", "btnScrollUp", "btnScrollDown"})
            EXPECT_EQ(display->button(QLatin1String(name))->isEnabled(), current) << name;
        EXPECT_EQ(display->button(QStringLiteral("btnHold"))->isVisibleTo(display.get()), current);
        EXPECT_EQ(display->button(QStringLiteral("btnRecall"))->isVisibleTo(display.get()), !current);
        EXPECT_EQ(display->button(QStringLiteral("btnView"))->text(), current ? QStringLiteral("View Complete") : QStringLiteral("View Current"));
    };
    buttonsFit(true);
    // Switching to completed orders turns the poll timer off.
    display->ViewOrdersClick();
    EXPECT_EQ(display->viewCaption(), QStringLiteral("Completed Orders"));
    EXPECT_FALSE(display->timerEnabled());
    buttonsFit(false);
    EXPECT_EQ(display->headerColour(1), Colour::CompletedHeader);
    // Cell 2 holds the later row; its second header line reads 12:01, when it was bumped, although
    // it was placed at 12:00.
    EXPECT_EQ(display->headerText(2).section(QLatin1Char('\n'), 1, 1), QStringLiteral(" 01/05/2026 12:01"));

    // With the login refused the recall changes nothing and asks no confirmation.
    loginAnswer = false;
    display->RichEditClick(2);
    display->RecallClick();
    EXPECT_EQ(stat(later), QStringLiteral("X"));
    EXPECT_TRUE(notices.isEmpty());

    loginAnswer = true;
    // With the login granted the recall confirms and reopens only the selected row; the earlier
    // 101 stays completed, and the login was asked both times.
    display->RecallClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Recall this order?")});
    EXPECT_EQ(stat(later), QStringLiteral("C"));
    EXPECT_EQ(stat(earlier), QStringLiteral("X"));
    EXPECT_EQ(logins, 2);

    // Back in the current view the timer runs again and the recalled row is the only current
    // order, in cell 1.
    display->ViewOrdersClick();
    EXPECT_TRUE(display->timerEnabled());
    EXPECT_EQ(display->viewCaption(), QStringLiteral("Current Orders"));
    buttonsFit(true);
    EXPECT_EQ(display->cellOrder(1)->kdsId, later);
}

TEST_F(KdsScreenTest, pagesHoldRowsTimesColumnsOrders)
{
    // Twelve orders, 101 to 112, for ten cells a page.
    for (int i = 0; i < 12; ++i)
        till.write(burger());
    auto display = startDisplay();
    EXPECT_EQ(firstHeaderLines(*display).size(), 10);
    // The next page starts at offset 10 and holds only 111 and 112.
    display->NextPageClick();
    EXPECT_EQ(firstHeaderLines(*display), (QStringList{QStringLiteral("# 111"), QStringLiteral("# 112")}));
    EXPECT_EQ(display->pageOffset(), 10);
    // There is no third page, so the offset stays at 10; the previous page likewise stops at 0.
    display->NextPageClick();
    EXPECT_EQ(display->pageOffset(), 10);
    display->PrevPageClick();
    EXPECT_EQ(display->pageOffset(), 0);
    EXPECT_EQ(firstHeaderLines(*display).first(), QStringLiteral("# 101"));
    display->PrevPageClick();
    EXPECT_EQ(display->pageOffset(), 0);
}

TEST_F(KdsScreenTest, anOrderStillOpenAfterMidnightStays)
{
    // Placed at 23:50; a poll at 00:05 the next day still shows it, its age taken across midnight
    // as 15 minutes.
    clock = QDateTime(QDate(2026, 5, 1), QTime(23, 50));
    till.write(burger());
    auto display = startDisplay();
    clock = QDateTime(QDate(2026, 5, 2), QTime(0, 5));
    display->OrderTimerTimer();
    ASSERT_TRUE(display->cellOrder(1));
    EXPECT_EQ(display->timeText(1), QStringLiteral("15:00"));
}

TEST_F(KdsScreenTest, aFailedPollShowsWithoutABoxAndTheNextOneRecovers)
{
    till.write(burger());
    auto display = startDisplay();
    display->OrderTimerTimer();
    // Renaming the table makes the display's read fail on the next poll.
    db().execDirect(QStringLiteral("ALTER TABLE KDSHead RENAME TO KDSHeadAway"));
    display->OrderTimerTimer();
    // The failure shows as error text on the screen, the timer keeps running, no notice box
    // appears, and a second failing poll keeps the error.
    EXPECT_TRUE(display->errorText().startsWith(QStringLiteral("Cannot read the orders: "))) << display->errorText().toStdString();
    EXPECT_TRUE(display->timerEnabled());
    display->OrderTimerTimer();
    EXPECT_FALSE(display->errorText().isEmpty());
    EXPECT_TRUE(notices.isEmpty());

    // With the table back and one more order, the next poll clears the error and shows both.
    db().execDirect(QStringLiteral("ALTER TABLE KDSHeadAway RENAME TO KDSHead"));
    till.write(burger());
    display->OrderTimerTimer();
    EXPECT_TRUE(display->errorText().isEmpty());
    EXPECT_EQ(firstHeaderLines(*display).size(), 2);
    EXPECT_TRUE(display->timerEnabled());
}

// A poll that fails at any of its statements (the heads read, the lines not) says so, and the next one
// shows what the kitchen has then, sounding for the order that is new: the failed poll took over nothing.
TEST_F(KdsScreenTest, aPollThatFailsAtAnyOfItsStatementsSaysSoAndTheNextOneShowsEveryOrder)
{
    // Each case says whether an order is bumped elsewhere before the failing poll and which
    // statement of that poll throws.
    const struct {
        const char *name;
        bool bumpElsewhere;
        int failing; // the statement of the poll that fails, from 1
    } cases[] = {
        {"a new order, the heads' read failing", false, 1},
        {"a new order, the lines' read failing", false, 2},
        {"a new order and one bumped elsewhere, the heads' read failing", true, 1},
        {"a new order and one bumped elsewhere, the lines' read failing", true, 2},
    };
    const qint64 first = till.write(burger());
    auto display = startDisplay();
    display->OrderTimerTimer();
    // open keeps the expected ids in screen order, oldest first; bumping the order in cell 1
    // removes the first id.
    QVector<qint64> open{first};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bumpElsewhere) {
            KdsOrderStore(db()).bump(QStringLiteral("Printer 1"), display->cellOrder(1)->orderNo, clock);
            open.removeFirst();
        }
        open << till.write(burger());
        // The recovery poll must add exactly one play, for the order written this round.
        const qsizetype soundsBefore = sound->played.size();
        int seen = 0;
        // The hook counts the poll's statements and throws before the chosen one, so case 2 fails
        // after the heads were read; seen starts at zero for each case.
        display->database().beforeStatement = [&](const QString &) {
            if (++seen == c.failing)
                throw DbError(QStringLiteral("server closed the connection unexpectedly"));
        };
        display->OrderTimerTimer();
        // The hook is removed so the next poll runs against the database as it is.
        display->database().beforeStatement = nullptr;
        EXPECT_EQ(display->errorText(), QStringLiteral("Cannot read the orders: server closed the connection unexpectedly"));

        display->OrderTimerTimer();
        EXPECT_TRUE(display->errorText().isEmpty()) << display->errorText().toStdString();
        QVector<qint64> shown;
        for (int cell = 1; cell <= display->cellCount(); ++cell)
            if (const Order *order = display->cellOrder(cell)) {
                shown << order->kdsId;
                // Every shown order has all five body lines, so no order is drawn from a heads'
                // read without its lines.
                EXPECT_EQ(display->bodyLineCount(cell), 5) << cell;
            }
        EXPECT_EQ(shown, open);
        EXPECT_EQ(sound->played.size(), soundsBefore + 1);
    }
}

TEST_F(KdsScreenTest, anOrderNumberWithQuotesIsOnlyAValue)
{
    KitchenOrder odd = burger();
    // The order number holds quotes and SQL text.
    odd.orderNo = QStringLiteral("1' OR '1'='1");
    const qint64 oddId = till.write(odd);
    const qint64 plain = till.write(burger());
    auto display = startDisplay();
    display->RichEditClick(1);
    // The display keeps the first ten characters of the order number, and the selection holds that
    // cut value.
    ASSERT_EQ(display->selectedOrderNo(), odd.orderNo.left(10));
    // The number is matched as a value: only the odd order is bumped and the plain one stays open.
    display->CompleteOrderClick();
    EXPECT_EQ(stat(oddId), QStringLiteral("X"));
    EXPECT_EQ(stat(plain), QStringLiteral("C"));
}

TEST_F(KdsScreenTest, aCardShowsItsHeaderWholeAndWholeLinesOnTheScreensSoldAlsoAfterABump)
{
    // Whole lines of a text box: those that end within it.
    const auto wholeLines = [](QTextEdit *edit) {
        int whole = 0;
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
            const qreal top = edit->document()->documentLayout()->blockBoundingRect(b).top();
            if (top + b.blockFormat().lineHeight() <= edit->viewport()->height())
                ++whole;
        }
        return whole;
    };
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        // Each screen size starts from empty tables so the three orders written are the only ones,
        // while the till's numbering carries on.
        db().exec(QStringLiteral("DELETE FROM KDSHead"));
        db().exec(QStringLiteral("DELETE FROM KDSDets"));
        KitchenOrder big = burger();
        // big has the three burger lines plus three more, and a "Take Away" type that must show as
        // the header's third line.
        big.orderType = QStringLiteral("Take Away");
        big.lines << KitchenLine{QStringLiteral("Chicken Wrap"), 1} << KitchenLine{QStringLiteral("Garden Salad"), 1}
                  << KitchenLine{QStringLiteral("Milkshake"), 2};
        till.write(burger());
        till.write(big);
        till.write(burger());
        // The display runs as KDS-GRILL, claimed and routed to Printer 1, built with the screen
        // size set in its environment.
        Kds::claimStation(db(), QStringLiteral("KDS-GRILL"));
        db().exec(QStringLiteral("UPDATE KdsCfg SET KdsRouting = ? WHERE KdsName = ?"), {QStringLiteral("Printer 1"), QStringLiteral("KDS-GRILL")});
        Kds::KdsEnvironment env = environment();
        env.screen = screen;
        TfrmMain display(env);
        ASSERT_TRUE(display.FormShow());
        // Shown so that isVisible can report the scroll buttons; it is false while the window is
        // hidden.
        display.show();
        // From the first load on, a card whose lines do not all fit has its own scroll buttons, and a
        // card whose lines fit has none.
        EXPECT_TRUE(display.findChild<QToolButton *>(QStringLiteral("UpBtn2"))->isVisible());
        const bool burgerFits = screen.height() > 1000; // five lines: 105 pixels
        EXPECT_EQ(display.findChild<QToolButton *>(QStringLiteral("UpBtn3"))->isVisible(), !burgerFits);

        // The first order is bumped: the big one moves into the first card and is drawn again.
        display.RichEditClick(1);
        display.CompleteOrderClick();
        // big was second of the three written this round, so its number is nextOrderNo() minus 2.
        ASSERT_EQ(display.cellOrder(1)->orderNo, QStringLiteral("%1").arg(till.nextOrderNo() - 2));
        auto *header = display.findChild<QTextEdit *>(QStringLiteral("OPanel1"));
        auto *body = display.findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
        ASSERT_TRUE(header && body);
        // The header redrawn for the new order is scrolled to its top.
        EXPECT_EQ(header->verticalScrollBar()->value(), 0);
        // The header is the layout's 60 pixels with the buttons at its foot, and its three lines fit in it.
        const QRect headerRect = header->geometry();
        EXPECT_EQ(headerRect.height(), 60);
        EXPECT_EQ(body->geometry().top(), headerRect.top() + 60);
        // Up spans top+28 to top+60 and Down top+29 to top+60, side by side at the right, so both
        // end at the header's foot where the body starts.
        EXPECT_EQ(display.findChild<QToolButton *>(QStringLiteral("UpBtn1"))->geometry(), QRect(headerRect.right() - 86, headerRect.top() + 28, 41, 32));
        EXPECT_EQ(display.findChild<QToolButton *>(QStringLiteral("DnBtn1"))->geometry(), QRect(headerRect.right() - 42, headerRect.top() + 29, 41, 31));
        EXPECT_EQ(wholeLines(header), 3) << "the order type in the heading is not cut off";
        EXPECT_LE(header->document()->size().height(), 60);
        EXPECT_EQ(display.headerText(1).section(QLatin1Char('\n'), 2), QStringLiteral(" Take Away"));
        // The body shows its blank line and the whole item lines the card has room for at the station's
        // 15 points: one below a 60-pixel header on the smaller screen, four on the larger.
        const int bodyLines = display.geometryUsed().cells[0].bodyLines;
        // bodyLines is what the geometry allotted: one item line on 768 pixels, four on 1080.
        EXPECT_EQ(bodyLines, screen.height() > 1000 ? 4 : 1);
        // The body shows at least its blank first line plus that many item lines whole.
        EXPECT_GE(wholeLines(body), 1 + bodyLines);
        // Its lines do not all fit: the card's own scroll buttons show.
        EXPECT_TRUE(display.findChild<QToolButton *>(QStringLiteral("UpBtn1"))->isVisible());
        EXPECT_TRUE(display.findChild<QToolButton *>(QStringLiteral("DnBtn1"))->isVisible());
    }
}
