// The weighing dialog against a scale on a pseudo-terminal: the test holds the master side, writes
// the scale's frames on it and reads the line settings the dialog gave the port.
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/carcass/GetWeight.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"

#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Tests ScaleFrameParser on its own, and the TfrmGetWeight dialog through GetScaleWeight against a
// pseudo-terminal. PseudoTerminal opens a master and slave pair, and the Weighing fixture points
// ScaleSettings.portName at the slave's path. answer() installs a dialog hook that waits until the
// dialog's port is open, or the dialog has given up. It then drives the dialog: frames are written
// on the master, the slave's termios settings are read to check the line, and OK, Cancel or the
// simulator button is clicked. The notify hook collects every notice in messages, so a test can
// check which error code ended a weighing. The same table, frameRules(), is run against the parser
// split at every point and against the line with pauses, so both must agree on when a frame is
// whole.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        // O_NOCTTY keeps the pair from becoming the test's controlling terminal. If grantpt or
        // unlockpt fails, m_slave stays -1, ok() is false and SetUp fails.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_path = QString::fromLocal8Bit(ptsname(m_master));
        // Held open so that the pair outlives the dialog's port and its settings can be read.
        m_slave = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    bool ok() const { return m_slave >= 0; }
    // Drops what the port has not read, so that one weighing's rest does not reach the next.
    void drain() const
    {
        // The 20 ms wait lets bytes already written reach the slave's input queue. TCIFLUSH then
        // discards whatever the port has not read.
        QTest::qWait(20);
        tcflush(m_slave, TCIFLUSH);
    }
    QString path() const { return m_path; }
    // Bytes written on the master arrive as input on the slave, where the dialog's port reads
    // them. A short write fails the test.
    void send(const QByteArray &bytes) const { ASSERT_EQ(::write(m_master, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    termios settings() const
    {
        termios t{};
        // The slave shares one terminal device with the dialog's port, so this returns the speed,
        // size, parity and flow flags the dialog set.
        tcgetattr(m_slave, &t);
        return t;
    }

private:
    int m_master = -1, m_slave = -1;
    QString m_path;
};

struct Weighing : ::testing::Test {
    PseudoTerminal scale;
    QStringList messages;
    // Passed to GetScaleWeight. portName is set in SetUp, while frameMode and baudRate are changed
    // by single tests.
    ScaleSettings settings;

    void SetUp() override
    {
        ASSERT_TRUE(scale.ok());
        settings.portName = scale.path();
        // Every notice in these tests must be kind 1 without wait. Returning false answers it.
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            EXPECT_EQ(r.kind, 1);
            EXPECT_FALSE(r.wait);
            return false;
        });
        // A 60 s time-out means weighings that are meant to succeed never time out on a slow run.
        // TearDown restores it after tests that shorten it.
        TfrmGetWeight::TimeoutMs = 60000;
    }
    void TearDown() override
    {
        setDialogAnswerHook(nullptr);
        setNotifyAnswerHook(nullptr);
        TfrmGetWeight::TimeoutMs = 60000;
    }
    // The dialog is answered by act once its port is open (or it gave up).
    void answer(std::function<int(TfrmGetWeight &)> act)
    {
        setDialogAnswerHook([act](QDialog &d) {
            auto &dialog = static_cast<TfrmGetWeight &>(d);
            // Waits up to 2 s. A dialog that has already closed itself, for example one with no
            // port set, is still passed to act so that its result is returned.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.port().isOpen() || !dialog.isVisible(); }, 2000)) << "the port neither opened nor did the dialog give up";
            return act(dialog);
        });
    }
    // Sends the pieces, a short pause between them, and waits until the dialog shows the text.
    static bool sendAndWait(const PseudoTerminal &scale, TfrmGetWeight &dialog, const QList<QByteArray> &pieces, const QString &shown)
    {
        for (const QByteArray &piece : pieces) {
            scale.send(piece);
            // The 20 ms pause lets each piece reach the port as its own read.
            QTest::qWait(20);
        }
        return QTest::qWaitFor([&] { return dialog.weightText() == shown; }, 2000);
    }
};

TEST(ScaleFrames, framesAreReadByTheirMode)
{
    // The weight line is 28 characters, so with 90 dashes and a line end the printout is 120
    // characters.
    const QString printout = QStringLiteral("Net Weight  : S  12.345 kg\r\n") + QString(90, QLatin1Char('-')) + QStringLiteral("\r\n");
    const struct {
        QString frame;
        int mode;
        bool read;
        bool ok;
        QString shown;
    } cases[] = {
        {QStringLiteral("@B 0012.345"), 0, true, true, QStringLiteral("0012.345")},
        {QStringLiteral("\x02@B 0012.345\r\n"), 0, true, true, QStringLiteral("0012.345")},
        {QStringLiteral("@B 0012.345"), 1, false, false, QString()},
        {printout, 1, true, true, QStringLiteral("12.345")},
        {printout, 0, true, false, QString()},
        {QStringLiteral("@B abc"), 0, true, false, QString()},
        {QStringLiteral("@B"), 0, true, false, QString()},
        {QString(), 0, false, false, QString()},
    };
    for (const auto &c : cases) {
        const std::optional<ScaleReading> r = ScaleFrameParser::parse(c.frame, c.mode);
        ASSERT_EQ(r.has_value(), c.read) << c.frame.toStdString();
        if (!r)
            continue;
        // A reading is either a Weight with its shown text or a failure that carries a non-empty
        // error.
        EXPECT_EQ(r->kind == ScaleReading::Weight, c.ok) << c.frame.toStdString();
        if (c.ok)
            EXPECT_EQ(r->shown, c.shown);
        else
            EXPECT_FALSE(r->error.isEmpty());
    }
}

// The frames of each kind as a scale sends them, and the weight each gives.
QByteArray printout(int dashes = 90)
{
    // 28 + dashes + 2 characters: 120 by default, and 50 with the 20 dashes used below.
    return "Net Weight  : S  12.345 kg\r\n" + QByteArray(dashes, '-') + "\r\n";
}

// The frame rules as one table: what a scale sends, in which frame mode, and what comes of it however
// the line splits it. Shown: the weight is shown; Failed: the weighing ends with "$02"; Nothing: nothing
// is shown and the dialog waits for its time-out.
enum class Outcome { Shown, Failed, Nothing };

struct FrameRule {
    const char *what;
    QByteArray sent;
    int mode;
    Outcome outcome;
    QString shown = QString();
};

QByteArray padded(const QByteArray &text, qsizetype size, char pad = ' ')
{
    // Pads text up to size characters. For example, padded(line + "\r\n", 98, '-') is 98 long, and
    // the closing line end makes it 100.
    return text + QByteArray(size - text.size(), pad);
}

std::vector<FrameRule> frameRules()
{
    const QByteArray line = "Net Weight  : S  12.345 kg";
    // 95 characters, so that the weight line after it crosses 100 characters inside its weight.
    const QByteArray heading = padded("MARQUETA BUTCHERY  17/12/2026 08:15  SCALE 2", 93) + "\r\n";
    // As the table expects: in printout mode, 100 characters are not yet a frame and 101 or more
    // are, with or without line ends. A short frame without a line end is whole at its third
    // decimal, so "@B 1 2.5" keeps waiting. The first blank-handling rows expect blanks inside or
    // around the weight to be dropped, while a unit after the number makes the frame fail.
    return {
        {"blanks inside the weight", "\x02@B 1 2.5\x03", 0, Outcome::Shown, QStringLiteral("12.5")},
        {"blanks inside the weight, line end", "@B 00 12.3 45\r\n", 0, Outcome::Shown, QStringLiteral("0012.345")},
        {"blanks around the weight", "@B   0012.345   \r\n", 0, Outcome::Shown, QStringLiteral("0012.345")},
        {"blanks before the marker and after the weight", "\x02  @B 0012.345  \x03", 0, Outcome::Shown, QStringLiteral("0012.345")},
        {"a unit after the weight is no number", "@B 12 kg\r\n", 0, Outcome::Failed},
        {"blanks and no weight", "@B    \x03", 0, Outcome::Failed},
        {"no line end, three decimals", "@B 0012.345", 0, Outcome::Shown, QStringLiteral("0012.345")},
        {"no line end, the weight may go on", "@B 1 2.5", 0, Outcome::Nothing},
        {"a short frame in printout mode", "@B 0012.345\r\n", 1, Outcome::Nothing},
        {"printout with line ends, past 100", printout(), 1, Outcome::Shown, QStringLiteral("12.345")},
        {"printout in short frame mode", printout(), 0, Outcome::Failed},
        {"printout with line ends, 100 characters", padded(line + "\r\n", 98, '-') + "\r\n", 1, Outcome::Nothing},
        {"printout with line ends, 101 characters", padded(line + "\r\n", 99, '-') + "\r\n", 1, Outcome::Shown, QStringLiteral("12.345")},
        {"printout without line end, past 100", padded(line, 120), 1, Outcome::Shown, QStringLiteral("12.345")},
        {"printout without line end, 100 characters", padded(line, 100), 1, Outcome::Nothing},
        {"printout without weight or line end, past 100", padded("Net Weight : kg", 120), 1, Outcome::Failed},
        {"the same in short frame mode", padded("Net Weight : kg", 120), 0, Outcome::Failed},
        {"printout without weight or line end, 100 characters", padded("Net Weight : kg", 100), 1, Outcome::Nothing},
        {"a heading, then the weight line across 100", heading + line + "\r\n", 1, Outcome::Shown, QStringLiteral("12.345")},
        {"a heading, then the weight line without line end", heading + line, 1, Outcome::Shown, QStringLiteral("12.345")},
    };
}

std::string describe(const FrameRule &rule, qsizetype at)
{
    // Names the rule, its mode and its split point in each failure message.
    return std::string(rule.what) + " (mode " + std::to_string(rule.mode) + "), split at " + std::to_string(at);
}

// Each rule's frame split at every point, and one character at a time.
TEST(ScaleFrames, theFrameRulesHoldWhereverTheLineSplitsAFrame)
{
    for (const FrameRule &rule : frameRules()) {
        std::vector<QList<QByteArray>> ways;
        // Splits at every point from 0 to size, including an empty first or last piece. The split
        // point equals the way's index, which describe() uses. The character-by-character way is
        // pushed last.
        for (qsizetype at = 0; at <= rule.sent.size(); ++at)
            ways.push_back({rule.sent.left(at), rule.sent.mid(at)});
        QList<QByteArray> bytes;
        for (char c : rule.sent)
            bytes << QByteArray(1, c);
        ways.push_back(bytes);
        for (std::size_t way = 0; way < ways.size(); ++way) {
            const std::string what = way + 1 < ways.size() ? describe(rule, qsizetype(way)) : std::string(rule.what) + ", a character at a time";
            // A fresh parser for each way, so no partial frame carries from one way into the next.
            ScaleFrameParser parser(rule.mode);
            QVector<ScaleReading> readings;
            for (const QByteArray &piece : ways[way])
                readings += parser.feed(piece);
            if (rule.outcome == Outcome::Nothing) {
                EXPECT_TRUE(readings.isEmpty()) << what << ": read " << readings.value(0).shown.toStdString();
                continue;
            }
            EXPECT_EQ(readings.size(), 1) << what;
            if (readings.size() != 1)
                continue;
            if (rule.outcome == Outcome::Shown) {
                EXPECT_EQ(readings[0].kind, ScaleReading::Weight) << what << ": " << readings[0].error.toStdString();
                EXPECT_EQ(readings[0].shown, rule.shown) << what;
                EXPECT_DOUBLE_EQ(readings[0].kg, rule.shown.toDouble()) << what;
            } else {
                EXPECT_EQ(readings[0].kind, ScaleReading::Failed) << what << ": read " << readings[0].shown.toStdString();
            }
            // Once a whole frame is read, or found unreadable, nothing of it may stay buffered to
            // spoil the next frame.
            EXPECT_FALSE(parser.hasPartialFrame()) << what;
        }
    }
}

TEST(ScaleFrames, aFrameIsReadOnlyOnceWholeWhereverItIsSplit)
{
    const struct {
        QByteArray sent;
        int mode;
        QStringList shown;
    } kinds[] = {
        {"@B 0012.345\r\n", 0, {QStringLiteral("0012.345")}},
        {"\x02@B 0012.345\x03", 0, {QStringLiteral("0012.345")}},
        {"@B 0012.345", 0, {QStringLiteral("0012.345")}}, // no line end: whole at its third decimal
        {"noise 99\r\n@B 0012.345\r\n@B 0001.500\r\n", 0, {QStringLiteral("0012.345"), QStringLiteral("0001.500")}},
        {printout(), 1, {QStringLiteral("12.345")}},
        {"Heading of the scale's printout, sixty characters long....\r\n" + printout(20), 1, {QStringLiteral("12.345")}},
    };
    for (const auto &kind : kinds) {
        for (qsizetype at = 0; at <= kind.sent.size(); ++at) {
            ScaleFrameParser parser(kind.mode);
            QVector<ScaleReading> readings = parser.feed(kind.sent.left(at));
            readings += parser.feed(kind.sent.mid(at));
            QStringList shown;
            for (const ScaleReading &r : readings)
                shown << (r.kind == ScaleReading::Weight ? r.shown : QStringLiteral("failed: ") + r.error);
            EXPECT_EQ(shown, kind.shown) << kind.sent.toStdString() << " split at " << at;
            EXPECT_FALSE(parser.hasPartialFrame()) << kind.sent.toStdString() << " split at " << at;
        }
    }

    // Pieces that never make a whole frame give nothing and wait.
    for (const QByteArray &piece : {QByteArray("@B"), QByteArray("@B 0012."), QByteArray("@B 0012.34"), QByteArray("Net Weight  : S  12."),
                                    QByteArray("Net Weight  : S  12.345 kg\r\n") + QByteArray(40, '-')}) {
        // Each piece's mode follows its start: "@B" pieces in mode 0, printout pieces in mode 1.
        ScaleFrameParser parser(piece.startsWith("@B") ? 0 : 1);
        EXPECT_TRUE(parser.feed(piece).isEmpty()) << piece.toStdString();
        EXPECT_TRUE(parser.hasPartialFrame()) << piece.toStdString();
    }
    // A marker with no weight before its line end is a frame that cannot be read.
    const QVector<ScaleReading> empty = ScaleFrameParser(0).feed("@B\r\n");
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].kind, ScaleReading::Failed);
}

TEST_F(Weighing, aFrameOnTheLineIsShownAndOkReturnsItsWeight)
{
    answer([this](TfrmGetWeight &d) {
        const termios t = scale.settings();
        // With default settings the port runs at 9600 baud with 8 data bits, no parity, one stop
        // bit and no hardware or software flow control.
        EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_FALSE(t.c_cflag & PARENB);
        EXPECT_FALSE(t.c_cflag & CSTOPB);
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
        // Before any frame arrives the dialog shows 0.000.
        EXPECT_EQ(d.weightText(), QStringLiteral("0.000"));
        EXPECT_TRUE(sendAndWait(scale, d, {"@B 0012.345\r\n"}, QStringLiteral("0012.345")));
        EXPECT_TRUE(sendAndWait(scale, d, {"@B 0011.000\r\n"}, QStringLiteral("0011.000"))) << "each frame replaces the weight";
        d.okButton()->click();
        return d.result();
    });
    // OK returns the weight shown last, 11.0, not the first frame's 12.345.
    EXPECT_DOUBLE_EQ(GetScaleWeight(QStringLiteral("Rump"), settings), 11.0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(Weighing, aFrameArrivingInPiecesIsReadWhole)
{
    answer([this](TfrmGetWeight &d) {
        // The pieces split inside the weight, so the dialog must wait for the line end before it
        // shows anything.
        EXPECT_TRUE(sendAndWait(scale, d, {"@B", " 00", "12.345\r\n"}, QStringLiteral("0012.345")));
        d.okButton()->click();
        return d.result();
    });
    EXPECT_DOUBLE_EQ(GetScaleWeight(QStringLiteral("Rump"), settings), 12.345);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// However long the scale pauses inside a frame, the dialog shows nothing of it until it is whole.
TEST_F(Weighing, aFramePausedAnywhereIsReadOnlyWhenWhole)
{
    const struct {
        QByteArray first, rest;
        int mode;
        QString shown;
    } splits[] = {
        {"@B", " 0012.345\r\n", 0, QStringLiteral("0012.345")},
        {"@B 0012.", "345\r\n", 0, QStringLiteral("0012.345")},
        {"Net Weight  : S  12.", "345 kg\r\n" + QByteArray(90, '-') + "\r\n", 1, QStringLiteral("12.345")},
        {"Net Weight  : S  12.345 kg\r\n" + QByteArray(40, '-'), QByteArray(50, '-') + "\r\n", 1, QStringLiteral("12.345")},
    };
    for (const auto &split : splits) {
        // during records what the dialog shows while the scale pauses inside the frame. It must
        // still be 0.000, and a dialog that has closed records "closed" so the check fails
        // visibly.
        for (int pauseMs : {0, 200, 400}) {
            settings.frameMode = split.mode;
            QString during;
            answer([&](TfrmGetWeight &d) {
                scale.send(split.first);
                QTest::qWait(pauseMs);
                during = d.isVisible() ? d.weightText() : QStringLiteral("closed");
                EXPECT_TRUE(sendAndWait(scale, d, {split.rest}, split.shown));
                d.okButton()->click();
                return d.result();
            });
            const std::string what = split.first.toStdString() + " | " + std::to_string(pauseMs) + " ms";
            EXPECT_DOUBLE_EQ(GetScaleWeight(QStringLiteral("Rump"), settings), 12.345) << what;
            EXPECT_EQ(during, QStringLiteral("0.000")) << what;
            EXPECT_TRUE(messages.isEmpty()) << what << ": " << messages.join(QLatin1Char('|')).toStdString();
            messages.clear();
        }
    }
}

// The same rules on the line: each frame split inside its marker, inside its weight and at its end (or
// at 100 characters), the scale pausing 0, 200 and 400 ms between the pieces. Only a whole frame is
// ever shown, a frame that cannot be read ends the weighing with "$02" at once, and a frame that never
// becomes whole leaves the dialog to its time-out.
TEST_F(Weighing, theFrameRulesHoldOnTheLineWhateverTheScalePauses)
{
    for (const FrameRule &rule : frameRules()) {
        const qsizetype size = rule.sent.size();
        // The split points are 1, just after the first digit of the weight, and min(size − 1,
        // 100). For "@B 0012.345" (11 bytes) the first digit is at 3, so the splits are 1, 4 and
        // 10. Points outside 1 to size − 1, or repeats, are dropped.
        const qsizetype net = rule.sent.indexOf("Net Weight");
        qsizetype digit = net >= 0 ? net : std::max(qsizetype(0), rule.sent.indexOf("@B"));
        while (digit < size && !QChar::isDigit(uchar(rule.sent[digit])))
            ++digit;
        QList<qsizetype> points;
        for (qsizetype at : {qsizetype(1), digit + 1, std::min(size - 1, qsizetype(100))})
            if (at > 0 && at < size && !points.contains(at))
                points << at;
        for (qsizetype at : points) {
            for (int pauseMs : {0, 200, 400}) {
                const std::string what = describe(rule, at) + ", " + std::to_string(pauseMs) + " ms";
                settings.frameMode = rule.mode;
                // A frame that never becomes whole waits out a time-out just past the pause.
                TfrmGetWeight::TimeoutMs = rule.outcome == Outcome::Nothing ? pauseMs + 250 : 60000;
                messages.clear();
                // Clears what an earlier case left unread on the line.
                scale.drain();
                QString during, last;
                bool shown = false, ended = false;
                answer([&](TfrmGetWeight &d) {
                    scale.send(rule.sent.left(at));
                    QTest::qWait(pauseMs);
                    during = d.isVisible() ? d.weightText() : QStringLiteral("closed");
                    scale.send(rule.sent.mid(at));
                    // A frame meant to be shown is confirmed with OK once it appears. Otherwise
                    // the test waits up to 3 s for the dialog to close itself on an error or a
                    // time-out.
                    if (rule.outcome == Outcome::Shown) {
                        shown = QTest::qWaitFor([&] { return d.weightText() == rule.shown; }, 2000);
                        d.okButton()->click();
                    } else {
                        ended = QTest::qWaitFor([&] { return !d.isVisible(); }, 3000);
                    }
                    last = d.weightText();
                    return d.result();
                });
                const double kg = GetScaleWeight(QStringLiteral("Rump"), settings);
                switch (rule.outcome) {
                case Outcome::Shown:
                    EXPECT_TRUE(shown) << what << ": shows " << last.toStdString();
                    EXPECT_DOUBLE_EQ(kg, rule.shown.toDouble()) << what;
                    // The pause must not show a partial weight. Either nothing is shown yet, or
                    // the first piece alone already held a whole frame.
                    EXPECT_TRUE(during == QStringLiteral("0.000") || during == rule.shown) << what << ": showed " << during.toStdString();
                    EXPECT_TRUE(messages.isEmpty()) << what << ": " << messages.join(QLatin1Char('|')).toStdString();
                    break;
                case Outcome::Failed:
                    EXPECT_TRUE(ended) << what;
                    EXPECT_EQ(kg, -1) << what;
                    // An unreadable first piece may already have ended the dialog during the
                    // pause.
                    EXPECT_TRUE(during == QStringLiteral("0.000") || during == QStringLiteral("closed")) << what << ": showed " << during.toStdString();
                    // The text of an unreadable frame is never shown: the display stays at 0.000.
                    EXPECT_EQ(last, QStringLiteral("0.000")) << what;
                    EXPECT_EQ(messages.size(), 1) << what;
                    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Data/Communication Error $02\rPlease check the scale or settings\r"))) << what << ": "
                                                                                                                                      << messages.value(0).toStdString();
                    break;
                case Outcome::Nothing:
                    EXPECT_TRUE(ended) << what;
                    EXPECT_EQ(kg, -1) << what;
                    EXPECT_EQ(during, QStringLiteral("0.000")) << what;
                    EXPECT_EQ(last, QStringLiteral("0.000")) << what;
                    EXPECT_EQ(messages, QStringList{QStringLiteral("Data/Communication Error $03\rScale communication timeout")}) << what;
                    break;
                }
            }
        }
    }
}

TEST_F(Weighing, thePrintoutModeReadsTheNetWeightLineAndIgnoresShortFrames)
{
    // Printout frames at 19200 baud, which the port is checked to run at.
    settings.frameMode = 1;
    settings.baudRate = 19200;
    answer([this](TfrmGetWeight &d) {
        const termios t = scale.settings();
        EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
        // A short frame is ignored in printout mode, so after 100 ms the display is still 0.000.
        scale.send("@B 0012.345\r\n");
        QTest::qWait(100);
        EXPECT_EQ(d.weightText(), QStringLiteral("0.000"));
        // The weight line, 110 stars and a line end take the frame past 100 characters, so it is
        // read.
        EXPECT_TRUE(sendAndWait(scale, d, {"Net Weight  : S  12.345 kg\r\n", QByteArray(110, '*') + "\r\n"}, QStringLiteral("12.345")));
        d.okButton()->click();
        return d.result();
    });
    EXPECT_DOUBLE_EQ(GetScaleWeight(QStringLiteral("Side"), settings), 12.345);
}

TEST_F(Weighing, anyOtherSpeedIs9600)
{
    // 4800 is expected to give 9600 on the port.
    settings.baudRate = 4800;
    answer([this](TfrmGetWeight &d) {
        const termios t = scale.settings();
        EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
        d.cancelButton()->click();
        return d.result();
    });
    EXPECT_EQ(GetScaleWeight(QStringLiteral("Side"), settings), -1);
}

TEST_F(Weighing, eachFailureEndsTheDialogWithItsCode)
{
    // Without a port name the dialog ends at once with $01. answer()'s wait then ends because the
    // dialog is no longer visible.
    ScaleSettings none;
    answer([](TfrmGetWeight &d) { return d.result(); });
    EXPECT_EQ(GetScaleWeight(QStringLiteral("Side"), none), -1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Weighing Scale\r\rData/Communication Error $01\rPlease check the scale or settings"));

    answer([this](TfrmGetWeight &d) {
        // "12.3x" is no number, so the dialog ends by itself with $02.
        scale.send("@B 12.3x\r\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 2000)) << "the dialog ends itself";
        return d.result();
    });
    EXPECT_EQ(GetScaleWeight(QStringLiteral("Side"), settings), -1);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Data/Communication Error $02\rPlease check the scale or settings\r"))) << messages[1].toStdString();

    // With nothing sent and a 150 ms time-out, the dialog ends with $03.
    TfrmGetWeight::TimeoutMs = 150;
    answer([](TfrmGetWeight &d) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 2000)) << "the dialog ends itself";
        return d.result();
    });
    EXPECT_EQ(GetScaleWeight(QStringLiteral("Side"), settings), -1);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[2], QStringLiteral("Data/Communication Error $03\rScale communication timeout"));
}

TEST_F(Weighing, cancelAndAWeightOfZeroGiveMinusOne)
{
    QString afterCancel;
    answer([&](TfrmGetWeight &d) {
        EXPECT_TRUE(sendAndWait(scale, d, {"@B 0012.345\r\n"}, QStringLiteral("0012.345")));
        d.cancelButton()->click();
        afterCancel = d.weightText();
        return d.result();
    });
    EXPECT_EQ(GetScaleWeight(QStringLiteral("Side"), settings), -1);
    // Cancel both returns -1 and resets the display, to 000.000 rather than the 0.000 shown at the
    // start.
    EXPECT_EQ(afterCancel, QStringLiteral("000.000"));

    answer([this](TfrmGetWeight &d) {
        // A weight of zero is shown, but OK on it still returns -1.
        EXPECT_TRUE(sendAndWait(scale, d, {"@B 0000.000\r\n"}, QStringLiteral("0000.000")));
        d.okButton()->click();
        return d.result();
    });
    EXPECT_EQ(GetScaleWeight(QStringLiteral("Side"), settings), -1);
}

TEST_F(Weighing, theSimulatorGivesAWeightBelowAHundredToTheGram)
{
    answer([](TfrmGetWeight &d) {
        for (int i = 0; i < 20; ++i) {
            d.simButton()->click();
            const QString text = d.weightText();
            // The position of the point leaves exactly three decimals, that is, a weight to the
            // gram.
            EXPECT_EQ(text.size() - text.indexOf(QLatin1Char('.')), 4) << text.toStdString();
            EXPECT_LT(text.toDouble(), 100.0);
            EXPECT_GE(text.toDouble(), 0.0);
        }
        d.simButton()->click();
        d.okButton()->click();
        return d.result();
    });
    const double kg = GetScaleWeight(QStringLiteral("Side"), settings);
    // The last simulated weight may be zero, and OK turns that into -1. Otherwise it lies between
    // 0 and 100.
    EXPECT_TRUE(kg == -1 || (kg > 0 && kg < 100));
}

TEST_F(Weighing, theStationKeepsItsScaleInTheMachineSettings)
{
    GlobVars::DBName = QStringLiteral("Kelvoran");
    // Before anything is stored, load() gives an empty port name.
    EXPECT_TRUE(ScaleSettings::load().portName.isEmpty());
    ScaleSettings stored{scale.path(), 19200, 1};
    stored.store();
    const ScaleSettings loaded = ScaleSettings::load();
    EXPECT_EQ(loaded.portName, scale.path());
    // The stored 19200 is kept as the speed in use.
    EXPECT_EQ(loaded.effectiveBaudRate(), 19200);
    EXPECT_EQ(loaded.frameMode, 1);
}

} // namespace
