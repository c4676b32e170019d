// The kitchen display's rules without a database: grid geometry, text breaking, ages and colours,
// due times and what a poll decides.
#include "common/Utils.h"
#include "kds/KdsGeometry.h"
#include "kds/KdsPoll.h"
#include "kds/KdsSound.h"
#include "kds/KdsText.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <cmath>
#include <QSet>
#include <gtest/gtest.h>

using namespace Kds;

TEST(KdsGeometry, fiveByTwoOn1024By768MatchesTheLayout)
{
    const ScreenGeometry g = screenGeometry(QSize(1024, 768), 5, 2, CardText{25, 15});
    ASSERT_EQ(g.cells.size(), 10);
    EXPECT_EQ(g.cellWidth, 506); // trunc((1024 - 40) / 2) + 14
    const int H = g.orderPanel.height();
    EXPECT_EQ(H, 768 - DesignHeaderHeight - DesignButtonBarHeight);
    EXPECT_EQ(g.cellHeight, (H - 5 * 6 - 6) / 5);

    // Columns start at 2 and 2 + 506 + 7; rows at 6 and every cell height + 6 further.
    EXPECT_EQ(g.cells[0].header, QRect(2, 6, 506, 60));
    EXPECT_EQ(g.cells[1].header.left(), 515);
    EXPECT_EQ(g.cells[2].header.top(), 6 + g.cellHeight + 6);
    EXPECT_EQ(g.cells[9].header.topLeft(), QPoint(515, 6 + 4 * (g.cellHeight + 6)));

    const CellGeometry &c = g.cells[1];
    EXPECT_EQ(c.body, QRect(515, 66, 506, g.cellHeight - 60));
    EXPECT_EQ(c.downButton, QRect(515 + 506 - 43, 6 + 29, 41, 31));
    EXPECT_EQ(c.upButton, QRect(515 + 506 - 43 - 44, 6 + 28, 41, 32));
    EXPECT_EQ(c.timeLabel, QRect(515 + 506 - 107, 6, 100, 25));
    EXPECT_EQ(c.instruction, QRect(514, 66 + g.cellHeight - 60 - 25, 508, 25));
    EXPECT_EQ(c.instructionFor(1), QRect(514, 66 + g.cellHeight - 60 - 28, 508, 30));
    EXPECT_EQ(c.instructionFor(2), QRect(514, 66 + g.cellHeight - 60 - 48, 508, 50));

    // The last column stays on the screen.
    EXPECT_LE(g.cells[1].header.right(), 1023);
}

TEST(KdsGeometry, otherGridsTruncateTowardZeroAndStayInRange)
{
    const ScreenGeometry g = screenGeometry(QSize(1920, 1080), 3, 7);
    EXPECT_EQ(g.cellWidth, (1920 - 140) / 7 + 14);
    EXPECT_EQ(g.cells.size(), 21);
    EXPECT_EQ(screenGeometry(QSize(1024, 768), 0, 0).cells.size(), 1); // an impossible grid shows one cell
    EXPECT_EQ(screenGeometry(QSize(1024, 768), 9, 20).cells.size(), 6 * 15);
}

TEST(KdsGeometry, aCardHasTheLayoutsSixtyPixelHeaderAndShowsWholeItemLinesOnTheScreensSold)
{
    // Body line heights as a 96-dpi screen draws the station's 15 points.
    const CardText text{25, 15};
    const struct {
        QSize screen;
        int rows, cols;
        int cellHeight;
        int bodyLines; // whole 15-point lines below the first blank line
    } cases[] = {
        {{1366, 768}, 5, 2, 123, 1}, {{1920, 1080}, 5, 2, 177, 4}, {{1366, 768}, 2, 5, 318, 9},
        {{1920, 1080}, 6, 3, 146, 2}, {{1280, 1024}, 4, 3, 211, 5}, {{1024, 768}, 6, 1, 102, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height()) + " " + std::to_string(c.rows) + "x" +
                     std::to_string(c.cols));
        const ScreenGeometry g = screenGeometry(c.screen, c.rows, c.cols, text);
        ASSERT_EQ(g.cells.size(), c.rows * c.cols);
        EXPECT_EQ(g.cellHeight, c.cellHeight);
        EXPECT_EQ(g.cardHeaderHeight, 60);
        for (int n = 0; n < g.cells.size(); ++n) {
            const CellGeometry &cell = g.cells[n];
            const int left = 2 + (n % c.cols) * (g.cellWidth + 7);
            const int top = 6 + (n / c.cols) * (g.cellHeight + 6);
            // The layout's own figures: a header of 60, the body below it, the buttons at the header's foot.
            EXPECT_EQ(cell.header, QRect(left, top, g.cellWidth, 60)) << "cell " << n + 1;
            EXPECT_EQ(cell.body, QRect(left, top + 60, g.cellWidth, g.cellHeight - 60)) << "cell " << n + 1;
            EXPECT_EQ(cell.downButton, QRect(left + g.cellWidth - 43, top + 29, 41, 31)) << "cell " << n + 1;
            EXPECT_EQ(cell.upButton, QRect(left + g.cellWidth - 43 - 44, top + 28, 41, 32)) << "cell " << n + 1;
            EXPECT_EQ(cell.timeLabel, QRect(left + g.cellWidth - 107, top, 100, 25)) << "cell " << n + 1;
            EXPECT_EQ(cell.instruction, QRect(left - 1, top + g.cellHeight - 25, g.cellWidth + 2, 25)) << "cell " << n + 1;
            EXPECT_EQ(cell.bodyLines, c.bodyLines);
            EXPECT_GE(cell.body.height(), text.spacer + cell.bodyLines * text.item);
            // The card and its buttons stay inside the order panel and its own header.
            EXPECT_TRUE(QRect(QPoint(0, 0), g.orderPanel.size()).contains(cell.header.united(cell.body)));
            EXPECT_TRUE(cell.header.contains(cell.downButton));
            EXPECT_TRUE(cell.header.contains(cell.upButton));
        }
    }
}

TEST(KdsGeometry, theHeadersThreeLinesFitIntoItsSixtyPixelsOnEveryScreen)
{
    // A line drawn as tall as its size times the screen's factor, rounded up as the display rounds it.
    const struct {
        double pixelsPerPoint;
        int title, detail; // at 16 and 10 points
        bool shrunk;
    } cases[] = {
        {1.6, 26, 16, false},   // 96 dpi: 58 pixels, nothing changes
        {1.625, 26, 17, false}, // 60 exactly
        {2.03, 33, 21, true}, // 120 dpi: 75 pixels at their own sizes
        {2.44, 40, 25, true}, // 144 dpi: 90
        {4.9, 79, 49, true},  // 288 dpi: 177
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixelsPerPoint);
        const auto lineHeight = [&](double points) { return int(std::ceil(points * c.pixelsPerPoint)); };
        ASSERT_EQ(lineHeight(16), c.title);
        ASSERT_EQ(lineHeight(10), c.detail);
        const HeaderType type = fitHeaderType(CardHeaderHeight, lineHeight);
        // All three lines whole inside the header, drawn as tall as their sizes need.
        EXPECT_LE(type.height(), 60);
        EXPECT_EQ(type.title, lineHeight(type.titlePoints));
        EXPECT_EQ(type.detail, lineHeight(type.detailPoints));
        // Shrunk only when they did not fit, all by one factor, and no more than it takes.
        EXPECT_DOUBLE_EQ(type.titlePoints / type.detailPoints, 1.6);
        if (c.shrunk) {
            EXPECT_LT(type.titlePoints, 16);
            EXPECT_GE(type.height(), 60 - 4);
        } else {
            EXPECT_DOUBLE_EQ(type.titlePoints, 16);
        }
    }
}

TEST(KdsText, breakingFollowsTheColumnLimits)
{
    struct Case {
        const char *text;
        int cols;
        QStringList expected;
    } cases[] = {
        // 30 characters, the 20th a blank, 2 columns (limit 25): 20 and 10 characters.
        {"Grilled chicken and vegetables", 2, {QStringLiteral("Grilled chicken and "), QStringLiteral("vegetables")}},
        {"Short", 2, {QStringLiteral("Short")}},
        {"Exactly twenty-five chars", 1, {QStringLiteral("Exactly twenty-five chars")}},
        // A blank at limit + 1 still breaks there.
        {"aaaaaaaaaaaaaaaaaaaaaaaaa bbb", 2, {QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaa "), QStringLiteral("bbb")}},
        // No blank: cut at the limit, nothing lost.
        {"abcdefghijklmnopqrstuvwxyz0123", 2, {QStringLiteral("abcdefghijklmnopqrstuvwxy"), QStringLiteral("z0123")}},
        {"Seven column dish name", 7, {QStringLiteral("Seven column "), QStringLiteral("dish name")}},
        {"Eight columns never break at all", 8, {QStringLiteral("Eight columns never break at all")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BreakupDesc(QString::fromLatin1(c.text), c.cols), c.expected) << c.text;
    EXPECT_EQ(instructionLimit(5), 40);
    EXPECT_EQ(instructionLimit(6), 30);
    EXPECT_EQ(instructionLimit(7), 20);
    EXPECT_EQ(BreakupInst(QStringLiteral("Allergy: no nuts at all, please check the sauce"), 2).size(), 2);
}

TEST(KdsText, agesAreNeverNegativeAndColourBySlot)
{
    const QDateTime placed(QDate(2026, 5, 1), QTime(12, 0, 0));
    EXPECT_EQ(ageSeconds(placed, placed.addSecs(75 * 60 + 5)), 75 * 60 + 5);
    EXPECT_EQ(FormatElapsed(75 * 60 + 5), QStringLiteral("75:05"));
    EXPECT_EQ(FormatElapsed(0), QStringLiteral("00:00"));
    // The till's clock ahead of ours.
    EXPECT_EQ(ageSeconds(placed, placed.addSecs(-90)), 0);

    AgeSettings age;
    age.limits = {5, 10, 20};
    age.colours = {0x00FF00, 0x00FFFF, 0x0080FF, 0x0000FF};
    EXPECT_EQ(ageColour(0, age), 0x00FF00);
    EXPECT_EQ(ageColour(5 * 60, age), 0x00FF00);     // exactly Slot1 minutes: still Color1
    EXPECT_EQ(ageColour(5 * 60 + 1, age), 0x00FFFF); // one second later: Color2
    EXPECT_EQ(ageColour(20 * 60, age), 0x0080FF);
    EXPECT_EQ(ageColour(20 * 60 + 1, age), 0x0000FF);
}

TEST(KdsText, windowsColoursHaveBlueInTheHighByte)
{
    EXPECT_EQ(Utils::colorFromWindows(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(Utils::colorFromWindows(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(Utils::colorFromWindows(Colour::Aqua), QColor(0, 255, 255));
    EXPECT_EQ(Utils::colorFromWindows(Colour::DarkGreen), QColor(0, 0x53, 0));
}

TEST(KdsText, aCellShowsTheOrderAsTheKitchenReadsIt)
{
    StationConfig cfg;
    cfg.cols = 2;
    cfg.itmSize = 15;
    cfg.itmColour = 0;
    cfg.modSize = 12;
    cfg.modColour = 0xFF0000;
    Order o;
    o.orderNo = QStringLiteral("42");
    o.type = QStringLiteral("H");
    o.tableNo = QStringLiteral("7");
    o.orderType = QStringLiteral("Eat In");
    o.placed = QDateTime(QDate(2026, 5, 1), QTime(12, 34, 56));
    o.instruction = QStringLiteral("Birthday table: bring the dessert with one candle");
    o.lines = {{QStringLiteral("Grilled chicken and vegetables"), 2, true},
               {QStringLiteral("No dressing"), 0, false},
               {QStringLiteral("Side salad"), 0, true},
               {QStringLiteral("Chips"), 0, true},
               {QStringLiteral("Coke"), 1, true}};
    const CellContent c = composeCell(o, ViewMode::Current, cfg);
    ASSERT_EQ(c.header.size(), 3);
    EXPECT_EQ(c.header[0], (RichLine{QStringLiteral(" Tbl#7"), 16, 0}));
    EXPECT_EQ(c.header[1].text, QStringLiteral(" 01/05/2026 12:34  Seq#42"));
    EXPECT_EQ(c.header[2].text, QStringLiteral(" Eat In"));

    const QVector<RichLine> expected{
        {QStringLiteral(" "), 9, 0},
        {QStringLiteral(" 2 x Grilled chicken and "), 15, 0},
        {QStringLiteral("        vegetables"), 15, 0},
        {QStringLiteral("         No dressing"), 12, 0xFF0000},
        {QStringLiteral(" "), 9, 0}, // before the first item without a quantity
        {QStringLiteral("Side salad"), 15, Colour::DarkGreen},
        {QStringLiteral("Chips"), 15, Colour::DarkGreen},
        {QStringLiteral(" "), 9, 0},
        {QStringLiteral(" 1 x Coke"), 15, 0},
        {QStringLiteral(" "), 15, 0}, // the two-line instruction adds one line
    };
    EXPECT_EQ(c.body, expected);
    EXPECT_EQ(c.instruction, (QStringList{QStringLiteral("Birthday table: bring the dessert with "), QStringLiteral("one candle")}));

    o.type = QStringLiteral("T");
    o.completed = QDateTime(QDate(2026, 5, 1), QTime(13, 0));
    const CellContent done = composeCell(o, ViewMode::Completed, cfg);
    EXPECT_EQ(done.header[0].text, QStringLiteral("# 42"));
    EXPECT_EQ(done.header[1].text, QStringLiteral(" 01/05/2026 13:00"));
}

TEST(KdsText, anOrderPlacedBeforeMidnightStaysDueAfterIt)
{
    Order o;
    o.placed = QDateTime(QDate(2026, 5, 1), QTime(23, 50, 10));
    o.due = 2350;
    EXPECT_TRUE(isDue(o, QDateTime(QDate(2026, 5, 2), QTime(0, 5))));
    EXPECT_TRUE(isDue(o, QDateTime(QDate(2026, 5, 1), QTime(23, 50))));
    // Due later: hidden until that minute, also across midnight.
    o.due = 10;
    EXPECT_FALSE(isDue(o, QDateTime(QDate(2026, 5, 1), QTime(23, 59))));
    EXPECT_TRUE(isDue(o, QDateTime(QDate(2026, 5, 2), QTime(0, 10))));
    o.placed = QDateTime(QDate(2026, 5, 1), QTime(14, 0));
    o.due = 1435;
    EXPECT_FALSE(isDue(o, QDateTime(QDate(2026, 5, 1), QTime(14, 34, 59))));
    EXPECT_TRUE(isDue(o, QDateTime(QDate(2026, 5, 1), QTime(14, 35))));
    o.due = -1;
    EXPECT_TRUE(isDue(o, QDateTime(QDate(2026, 5, 1), QTime(14, 0))));
}

namespace {
Order order(qint64 id, bool held = false)
{
    Order o;
    o.kdsId = id;
    o.held = held;
    return o;
}
} // namespace

TEST(KdsPoll, redrawsOnAnyChangeOfOrdersOrHoldAndSoundsForEveryNewId)
{
    PollState poll;
    PollDecision d = poll.look({order(1), order(2)}, 2, {1, 2}, false, true);
    EXPECT_TRUE(d.redraw);
    EXPECT_EQ(d.newOrders, (QVector<qint64>{1, 2}));

    d = poll.look({order(1), order(2)}, 2, {1, 2}, false, true);
    EXPECT_FALSE(d.redraw);
    EXPECT_TRUE(d.newOrders.isEmpty());

    // One bumped elsewhere and one new: the count stays 2, yet the screen and the sound change.
    d = poll.look({order(2), order(3)}, 2, {2, 3}, false, true);
    EXPECT_TRUE(d.redraw);
    EXPECT_EQ(d.newOrders, (QVector<qint64>{3}));

    // Held at another station.
    d = poll.look({order(2, true), order(3)}, 2, {2, 3}, false, true);
    EXPECT_TRUE(d.redraw);
    EXPECT_TRUE(d.newOrders.isEmpty());

    // A forced load redraws unchanged orders; an order off this page still sounds.
    d = poll.look({order(2, true), order(3)}, 3, {2, 3, 4}, true, true);
    EXPECT_TRUE(d.redraw);
    EXPECT_EQ(d.newOrders, (QVector<qint64>{4}));

    // Looks that do not count for the sound leave the known orders alone.
    poll.look({}, 0, {}, false, false);
    d = poll.look({order(2, true), order(3)}, 3, {2, 3, 4}, false, true);
    EXPECT_TRUE(d.newOrders.isEmpty());
}

TEST(KdsSound, indexesNameTheTwelveFiles)
{
    EXPECT_EQ(soundFileName(0), QStringLiteral("sound1.wav"));
    EXPECT_EQ(soundFileName(11), QStringLiteral("sound12.wav"));
    EXPECT_EQ(soundFileName(12), QString());
    EXPECT_EQ(soundFileName(-1), QString());
    // The files ship beside the program, each a distinct PCM sound.
    QSet<QByteArray> distinct;
    for (int i = 0; i < SoundCount; ++i) {
        QFile file(TestPaths::binDir() + QStringLiteral("/") + soundFileName(i));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE");
        distinct.insert(bytes);
    }
    EXPECT_EQ(distinct.size(), SoundCount);
}
