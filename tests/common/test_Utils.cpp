// The small shared routines: slip padding and trimming, the address check, day numbers, the
// running-process test, the message-pumping wait, field colours and the start-up requirement; and how a
// text of any length and content is shown inside a message.
#include "common/Utils.h"
#include "common/formNotify.h"
#include "common/formNotifyForm.h"
#include "platform/ProcessInfo.h"
#include "platform/TextRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Utils;

TEST(ShownText, controlCharactersBecomeVisibleAndALongTextIsCutAfterFortyCharacters)
{
    const QString forty = QString(40, QLatin1Char('x'));
    const struct {
        const char *name;
        QString text, shown;
    } cases[] = {
        {"short", QStringLiteral("Kelvoran"), QStringLiteral("Kelvoran")},
        {"exactly forty", forty, forty},
        {"forty-one", forty + QLatin1Char('y'), forty + QStringLiteral("\u2026")},
        {"a megabyte", QString(1 << 20, QLatin1Char('z')), QString(40, QLatin1Char('z')) + QStringLiteral("\u2026")},
        {"controls", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b\r\n\x7f\u0085c"), QStringLiteral("a\u2400b\u240d\u240a\u2421\ufffdc")},
        {"spaces and letters stay", QStringLiteral("Caf\u00e9 \u00c4\u00d6"), QStringLiteral("Caf\u00e9 \u00c4\u00d6")},
        // A character of two places at the cut goes whole.
        {"pair at the cut", QString(39, QLatin1Char('x')) + QStringLiteral("\U0001F600") + QStringLiteral("x"), QString(39, QLatin1Char('x')) + QStringLiteral("\u2026")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextRules::shown(c.text).toStdString(), c.shown.toStdString()) << c.name;
    EXPECT_TRUE(TextRules::holdsNul(QStringLiteral("a") + QChar(u'\0')));
    EXPECT_FALSE(TextRules::holdsNul(QStringLiteral("a0")));
}

// A text file from another program: UTF-8 when all of it is, Windows-1252 when none of it is, damaged
// (with the line of its first bad byte) when it holds both.
TEST(TextFiles, areReadAsUtf8OrWindows1252AndAFileHoldingBothIsDamagedAtItsFirstBadByte)
{
    using E = TextRules::DecodedFile::Encoding;
    const struct {
        const char *name;
        QByteArray bytes;
        E encoding;
        QString text;
        int badLine;
        unsigned char badByte;
        QString badLineText;
    } cases[] = {
        {"empty", "", E::Utf8, "", 0, 0, ""},
        {"ASCII", "Code;Desc\r\n", E::Utf8, "Code;Desc\r\n", 0, 0, ""},
        {"UTF-8 led by a byte-order mark", "\xEF\xBB\xBF" "Cr\xC3\xA8me", E::Utf8, "Cr\u00E8me", 0, 0, ""},
        {"four-byte letter", "\xF0\x9F\x98\x80", E::Utf8, "\U0001F600", 0, 0, ""},
        {"Windows-1252", "Cr\xE8me \x80\x96\x93", E::Windows1252, "Cr\u00E8me \u20AC\u2013\u201C", 0, 0, ""},
        {"surrogate and beyond U+10FFFF are no UTF-8", "\xED\xA0\x80\xF4\x90\x80\x80", E::Windows1252,
         "\u00ED\u00A0\u20AC\u00F4\u0090\u20AC\u20AC", 0, 0, ""},
        {"stray byte on a later line", "Code\r\nCr\xC3\xA8me\r\nCr\xE8me;x\r\nend", E::Utf8, "", 3, 0xE8, "Cr\uFFFDme;x"},
        {"stray byte before the first UTF-8 letter", "Descripci\xF3n\nCr\xC3\xA8me", E::Utf8, "", 1, 0xF3, "Descripci\uFFFDn"},
        {"overlong form", "\xC0\x80 \xC3\xA9", E::Utf8, "", 1, 0xC0, "\uFFFD\uFFFD \u00E9"},
        {"letter cut at the end", "\xC3\xA9\xC3", E::Utf8, "", 1, 0xC3, "\u00E9\uFFFD"},
    };
    for (const auto &c : cases) {
        const TextRules::DecodedFile file = TextRules::decodeTextFile(c.bytes);
        EXPECT_EQ(file.damaged(), c.badLine > 0) << c.name;
        EXPECT_EQ(file.badLine, c.badLine) << c.name;
        EXPECT_EQ(file.badByte, c.badByte) << c.name;
        EXPECT_EQ(file.badLineText.toStdString(), c.badLineText.toStdString()) << c.name;
        if (!file.damaged()) {
            EXPECT_EQ(file.encoding, c.encoding) << c.name;
            EXPECT_EQ(file.text.toStdString(), c.text.toStdString()) << c.name;
        }
    }
}

TEST(Windows1252, everyByteReadsBackAsItselfAndWhatTheCodePageLacksIsTold)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString read = TextRules::fromWindows1252(all);
    EXPECT_EQ(TextRules::toWindows1252(read).toHex(), all.toHex());
    EXPECT_TRUE(TextRules::fitsWindows1252(read));
    const struct {
        QString text;
        bool fits;
    } cases[] = {
        {"Cr\u00E8me \u20AC5 \u201Cx\u201D \u0160", true},
        {"?", true},
        {"\u0141\u00F3d\u017A", false},
        {"\U0001F600", false},
        {QString(QChar(char16_t(0x80))), false}, // a control that would be read back as the euro sign
        {QString(QChar(char16_t(0x81))), true},  // a byte the code page leaves free
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextRules::fitsWindows1252(c.text), c.fits) << c.text.toStdString();
}

TEST(NameList, namesEachOnceCutToFortyAndNoMoreThanItsLimit)
{
    QStringList names{"Anna", "Ben", "Anna"};
    EXPECT_EQ(TextRules::nameList(names), QStringLiteral("Anna\rBen"));
    names << QString(100, QLatin1Char('x'));
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("Name %1").arg(i);
    const QString list = TextRules::nameList(names);
    EXPECT_EQ(list, QStringLiteral("Anna\rBen\r") + QString(40, QLatin1Char('x')) +
                        QStringLiteral("\u2026\rName 1\rName 2\rName 3\rName 4\rName 5\r... and 5 more"));
    EXPECT_TRUE(TextRules::notWrittenExactly(QStringLiteral("ClockingExport.txt"), {}).isEmpty());

    // The longest such notice still shows whole in the message box on a 1366x768 screen.
    QStringList longest;
    for (int i = 0; i < 500; ++i)
        longest << QStringLiteral("\u0141").repeated(60) + QString::number(i);
    TfrmNotify box(NotifyFlavour::BackOffice);
    box.prepare(TextRules::notWrittenExactly(QStringLiteral("ClockingExport.txt"), longest, QStringLiteral("/home/manager/.local/share/marqueta/station")), 2,
                1, true);
    box.adjustSize();
    EXPECT_LE(box.height(), 768) << box.messageLines() << " lines";
}

TEST(PadText, padsByModeAndNeverCutsALongerText)
{
    struct Case {
        const char *text;
        int width;
        const char *mode;
        const char *expected;
    } cases[] = {
        {"ab", 7, "C", "  ab"},         // (7 - 2) / 2 blanks, in front only
        {"ab", 7, "L", "     ab"},      // right-aligned
        {"ab", 7, "R", "ab     "},      // left-aligned
        {"abcdefgh", 4, "R", "abcdefgh"},
        {"abcdefgh", 4, "L", "abcdefgh"},
        {"abcdefgh", 4, "C", "abcdefgh"},
        {"abc", 4, "C", "abc"},         // one blank halved to none
        {"ab", 7, "X", "ab"},           // unknown mode adds nothing
        {"ab", 7, "l", "ab"},           // modes are upper-case letters
        {"", 3, "L", "   "},
        {"12.50", 8, "L", "   12.50"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PadText(QString::fromUtf8(c.text), c.width, QString::fromUtf8(c.mode)), QString::fromUtf8(c.expected))
            << c.text << " " << c.width << " " << c.mode;
}

TEST(TrimAndStrip, stripTakesOnlyLeadingBlanksWhileTrimTakesControlCharactersOnBothSides)
{
    EXPECT_EQ(StripLeadingBlanks(QStringLiteral("   a b  ")), QStringLiteral("a b  "));
    EXPECT_EQ(StripLeadingBlanks(QStringLiteral("\t a")), QStringLiteral("\t a"));
    EXPECT_EQ(StripLeadingBlanks(QStringLiteral("    ")), QString());
    EXPECT_EQ(TrimText(QStringLiteral(" \t\r\n a b \x01\r\n")), QStringLiteral("a b"));
    EXPECT_EQ(TrimText(QStringLiteral("\t\r\n ")), QString());
    EXPECT_EQ(TrimText(QStringLiteral("x")), QStringLiteral("x"));
}

TEST(CountChar, countsLettersWithoutRegardToCase)
{
    EXPECT_EQ(CountChar(QStringLiteral("aAa"), QLatin1Char('a')), 3);
    EXPECT_EQ(CountChar(QStringLiteral("aAa"), QLatin1Char('A')), 3);
    EXPECT_EQ(CountChar(QStringLiteral("1,2,,3"), QLatin1Char(',')), 3);
    EXPECT_EQ(CountChar(QString(), QLatin1Char('a')), 0);
}

TEST(IsBadEmailAddress, acceptsAPlainAddressAndRefusesEachMalformedOne)
{
    EXPECT_FALSE(IsBadEmailAddress(QStringLiteral("jo@ab.cd")));
    EXPECT_FALSE(IsBadEmailAddress(QStringLiteral("Jo.Smith@Mail.Example.co.za")));
    EXPECT_FALSE(IsBadEmailAddress(QStringLiteral("jo@a.b")));
    const char *refused[] = {
        "",            "   ",          "jo@ab.",      "jo@.ab.cd",  "@ab.cd",     "j o@ab.cd",
        "jo@a@b.cd",   "jo@abcd",      "joab.cd",     "jo@",        "jo@a",       "jo @ab.cd ",
        "jo@ab.cd ",   "j\xc3\xa4@ab.cd", "JO\xc3\x9c@ab.cd", "jo[1]@ab.cd", "jo(x)@ab.cd", "jo:x@ab.cd",
        "jo@ab.cd\r\nRCPT TO:<x@y.z>", "jo@ab.cd\n", "jo\t@ab.cd",
    };
    for (const char *address : refused)
        EXPECT_TRUE(IsBadEmailAddress(QString::fromUtf8(address))) << address;
}

TEST(DateToDayNumber, givesTheJulianDayNumber)
{
    EXPECT_EQ(DateToDayNumber(QStringLiteral("01/01/2000")), 2451545);
    EXPECT_EQ(DateToDayNumber(QStringLiteral("01/03/2024")) - DateToDayNumber(QStringLiteral("28/02/2024")), 2);
    EXPECT_EQ(DateToDayNumber(QStringLiteral("01/03/2023")) - DateToDayNumber(QStringLiteral("28/02/2023")), 1);
    EXPECT_EQ(DateToDayNumber(QStringLiteral("01/01/2025")) - DateToDayNumber(QStringLiteral("31/12/2024")), 1);
    // Agrees with Qt's own day numbers over a spread of dates.
    for (QDate d(1999, 12, 25); d < QDate(2030, 1, 10); d = d.addDays(37))
        EXPECT_EQ(DateToDayNumber(d.toString(QStringLiteral("dd/MM/yyyy"))), d.toJulianDay()) << d.toString().toStdString();
    // An unreadable part counts as 0: the day number of day 0 is the day before the 1st.
    EXPECT_EQ(DateToDayNumber(QStringLiteral("xx/01/2000")), 2451544);
    EXPECT_EQ(DateToDayNumber(QString()), DateToDayNumber(QStringLiteral("00/00/0000")));
}

TEST(ProcessInfo, executableNamesMatchWithoutCaseAndWithOrWithoutExe)
{
    using ProcessInfo::sameExecutableName;
    EXPECT_TRUE(sameExecutableName(QStringLiteral("Marqueta_Auto"), QStringLiteral("Marqueta_Auto.exe")));
    EXPECT_TRUE(sameExecutableName(QStringLiteral("Marqueta_Auto"), QStringLiteral("marqueta_auto.EXE")));
    EXPECT_TRUE(sameExecutableName(QStringLiteral("Marqueta_Auto.exe"), QStringLiteral("MARQUETA_AUTO")));
    EXPECT_FALSE(sameExecutableName(QStringLiteral("Marqueta_Auto"), QStringLiteral("Marqueta_AutoX.exe")));
    EXPECT_FALSE(sameExecutableName(QStringLiteral("Marqueta_Auto2"), QStringLiteral("Marqueta_Auto")));
    EXPECT_FALSE(sameExecutableName(QString(), QString()));
}

namespace {

// A copy of sleep under the name of one of our programs, in the build folder (/tmp may be noexec). The name
// carries this test process's number, so that a real copy of the program running on the machine (a station's
// own mailer, another build's tests) is never taken for the one the test started, nor the other way round.
struct ProgramCopy {
    QTemporaryDir folder{QCoreApplication::applicationDirPath() + QStringLiteral("/proc-XXXXXX")};
    QString name;
    QString path;

    explicit ProgramCopy(const QString &program) : name(program + QStringLiteral("_T%1").arg(QCoreApplication::applicationPid())), path(folder.filePath(name))
    {
        place(path);
    }
    // Puts a fresh copy at file.
    static bool place(const QString &file)
    {
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        return !sleep.isEmpty() && QFile::copy(sleep, file) &&
               QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ok() const { return QFileInfo(path).isExecutable(); }
};

// Runs program until it ends and leaves it unreaped: a zombie in the process table until waitpid.
pid_t endedButUnreaped(const QString &program)
{
    const QByteArray file = QFile::encodeName(program);
    const QByteArray name = QFile::encodeName(QFileInfo(program).fileName());
    const pid_t pid = fork();
    if (pid == 0) {
        execl(file.constData(), name.constData(), "0", static_cast<char *>(nullptr));
        _exit(127);
    }
    siginfo_t info{};
    if (pid < 0 || waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0)
        return -1;
    return pid;
}

} // namespace

TEST(IsProcessRunning, findsTheMailerStartedUnderItsMixedCaseNameByItsLowerCaseName)
{
    const ProgramCopy mailer(QStringLiteral("Marqueta_Auto"));
    ASSERT_TRUE(mailer.ok());
    const QString lowerCaseExe = mailer.name.toLower() + QStringLiteral(".exe");

    EXPECT_FALSE(IsProcessRunning(lowerCaseExe));
    QProcess process;
    process.start(mailer.path, {QStringLiteral("30")});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_TRUE(IsProcessRunning(lowerCaseExe));
    EXPECT_TRUE(IsProcessRunning(mailer.name));
    EXPECT_FALSE(IsProcessRunning(mailer.name.chopped(1)));
    process.kill();
    process.waitForFinished();
    EXPECT_FALSE(IsProcessRunning(lowerCaseExe));
}

TEST(IsProcessRunning, aProgramReplacedWhileItRunsIsStillFoundByItsName)
{
    // The upgrader replaces the file of a running program; the link then reads "... (deleted)".
    const ProgramCopy kds(QStringLiteral("Marqueta_KDS"));
    ASSERT_TRUE(kds.ok());
    QProcess process;
    process.start(kds.path, {QStringLiteral("30")});
    ASSERT_TRUE(process.waitForStarted());
    QFile::remove(kds.path);
    EXPECT_TRUE(IsProcessRunning(kds.name + QStringLiteral(".exe")));
    process.kill();
    process.waitForFinished();
}

TEST(IsProcessRunning, aProgramThatHasEndedButIsNotYetReapedIsNotRunning)
{
    const ProgramCopy mailer(QStringLiteral("Marqueta_Auto"));
    ASSERT_TRUE(mailer.ok());
    const pid_t pid = endedButUnreaped(mailer.path);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(IsProcessRunning(mailer.name + QStringLiteral(".exe")));
    waitpid(pid, nullptr, 0);
}

TEST(ProcessInfo, theCopiesOfAProgramAreFoundWhenReplacedLeftOutWhenEndedAndEndedOnRequest)
{
    // The upgrader's view: this user's copies of one program file, by its full path.
    const ProgramCopy program(QStringLiteral("Marqueta_POS"));
    ASSERT_TRUE(program.ok());
    const pid_t ended = endedButUnreaped(program.path);
    ASSERT_GT(ended, 0);

    QProcess running;
    running.start(program.path, {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    // Replaced under it, as an upgrade does: the new file takes the old one's name.
    const QString replacement = program.folder.filePath(QStringLiteral("new"));
    ASSERT_TRUE(ProgramCopy::place(replacement));
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(program.path).constData()), 0);

    EXPECT_EQ(ProcessInfo::runningCopies(program.path), QList<qint64>{running.processId()});
    EXPECT_TRUE(ProcessInfo::endCopies(program.path, 2000));
    EXPECT_TRUE(running.waitForFinished(2000));
    EXPECT_TRUE(ProcessInfo::runningCopies(program.path).isEmpty());
    waitpid(ended, nullptr, 0);
}

// What tells a process from another that had its number: set while it runs, the same each time asked,
// its own; nothing once it has ended.
TEST(ProcessInfo, aProcessStartIsItsOwnWhileItRunsAndNoneOnceItEnded)
{
    QProcess first, second;
    for (QProcess *p : {&first, &second}) {
        p->start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(p->waitForStarted());
    }
    const QString start = ProcessInfo::startOf(first.processId());
    EXPECT_FALSE(start.isEmpty());
    EXPECT_EQ(ProcessInfo::startOf(first.processId()), start);
    EXPECT_NE(ProcessInfo::startOf(::getpid()), start);
    const qint64 ended = first.processId();
    first.kill();
    first.waitForFinished();
    EXPECT_EQ(ProcessInfo::startOf(ended), QString());
    second.kill();
    second.waitForFinished();
}

// How a tool ended, in the words a message gives: a signal that ended it is said as a crash, never as
// an exit code of the same number.
TEST(ProcessInfo, aProcessThatASignalEndedIsSaidToHaveCrashed)
{
    const struct {
        const char *script;
        const char *doing;
        QString words;
    } cases[] = {
        {"exit 0", "", QString()},
        {"exit 11", "", QStringLiteral("tool failed (exit code 11)")},
        {"exit 3", "reading it", QStringLiteral("tool failed reading it (exit code 3)")},
        {"kill -SEGV $$", "reading it", QStringLiteral("tool crashed reading it (signal 11, Segmentation fault)")},
        {"kill -KILL $$", "", QStringLiteral("tool crashed (signal 9, Killed)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        QProcess tool;
        tool.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QLatin1String(c.script)});
        ASSERT_TRUE(tool.waitForFinished(10000));
        EXPECT_EQ(ProcessInfo::failureOf(QStringLiteral("tool"), tool, QLatin1String(c.doing)), c.words);
    }
}

TEST(WaitProcessingMessages, keepsTimersRunningForTheTimeAsked)
{
    // A timer due early in the wait arms a second one due near its end. Both fire inside the wait only
    // when it serves timers for all of its time: a sleep with a pass of events at either end, or both,
    // misses the second. The second's due time is read off the clock, so a loaded machine that runs this
    // process seldom makes the timers late but does not lose them; it only needs one turn in the 130 ms
    // between the two.
    QElapsedTimer clock;
    qint64 firstAt = -1;
    qint64 secondAt = -1;
    QObject context;
    clock.start();
    QTimer::singleShot(20, Qt::PreciseTimer, &context, [&] {
        firstAt = clock.elapsed();
        QTimer::singleShot(std::max<qint64>(1, 140 - firstAt), Qt::PreciseTimer, &context, [&] { secondAt = clock.elapsed(); });
    });
    WaitProcessingMessages(150);
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 145);
    EXPECT_LT(elapsed, 2000); // not the old 5 s when nothing else happens
    EXPECT_GE(firstAt, 20);
    EXPECT_GE(secondAt, 140);
    EXPECT_LE(secondAt, elapsed);
}

TEST(EditColours, colourTheEditorsAndLeaveOtherWidgetsAlone)
{
    EXPECT_EQ(colorFromWindows(13812125), QColor(0x9D, 0xC1, 0xD2));
    EXPECT_EQ(colorFromWindows(255), QColor(Qt::red));
    EXPECT_EQ(colorFromWindows(0xFF0000), QColor(Qt::blue));

    const QColor active = colorFromWindows(ActiveFieldColour);
    QLineEdit line;
    QComboBox combo;
    QComboBox editableCombo;
    editableCombo.setEditable(true);
    QSpinBox spin;
    QDoubleSpinBox money;
    QDateEdit date;
    QCheckBox check;
    QWidget *editors[] = {&line, &combo, &editableCombo, &spin, &money, &date, &check};
    for (QWidget *editor : editors) {
        EditEnterColour(editor);
        const QPalette::ColorRole role = qobject_cast<QCheckBox *>(editor) ? QPalette::Window : QPalette::Base;
        EXPECT_EQ(editor->palette().color(role), active) << editor->metaObject()->className();
        EditExitColour(editor);
        EXPECT_EQ(editor->palette().color(role), QColor(Qt::white)) << editor->metaObject()->className();
    }
    EditEnterColour(&editableCombo);
    EXPECT_EQ(editableCombo.lineEdit()->palette().color(QPalette::Base), active);

    QLabel label;
    QPlainTextEdit memo;
    const QPalette labelBefore = label.palette();
    const QPalette memoBefore = memo.palette();
    EditEnterColour(&label);
    EditEnterColour(&memo);
    EditEnterColour(nullptr);
    EXPECT_EQ(label.palette(), labelBefore);
    EXPECT_EQ(memo.palette(), memoBefore);
}

TEST(GetTerminalName, isTheHostNameCutTo20Characters)
{
    qputenv("MARQUETA_STATION_NAME", "BACKOFFICE-PC-NUMBER-TWELVE");
    EXPECT_EQ(GetTerminalName(), QStringLiteral("BACKOFFICE-PC-NUMBER"));
    qputenv("MARQUETA_STATION_NAME", "Till3");
    EXPECT_EQ(GetTerminalName(), QStringLiteral("Till3"));
    qunsetenv("MARQUETA_STATION_NAME");
    EXPECT_FALSE(GetTerminalName().isEmpty());
    EXPECT_LE(GetTerminalName().size(), 20);
}

TEST(CheckRequiredComponent, missingLibraryShowsTheSystemErrorAndPresentOnePasses)
{
    QList<NotifyRequest> shown;
    setNotifyAnswerHook([&shown](const NotifyRequest &r) {
        shown << r;
        return false;
    });
    QTemporaryDir folder;
    EXPECT_FALSE(CheckRequiredComponent(QDir(folder.path())));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("SYSTEM ERROR 01\rA critical required component was not found"));
    EXPECT_EQ(shown[0].kind, 1);
    EXPECT_EQ(shown[0].buttons, 1);
    EXPECT_TRUE(shown[0].wait);

    // A folder of that name is not the file.
    QDir(folder.path()).mkdir(QStringLiteral("inpout32.dll"));
    EXPECT_FALSE(CheckRequiredComponent(QDir(folder.path())));
    QDir(folder.path()).rmdir(QStringLiteral("inpout32.dll"));

    shown.clear();
    for (const QString &name : {QStringLiteral("inpout32.dll"), QStringLiteral("InpOut32.DLL")}) {
        QTemporaryDir install;
        QFile file(QDir(install.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_TRUE(CheckRequiredComponent(QDir(install.path()))) << name.toStdString();
    }
    EXPECT_TRUE(shown.isEmpty());
    setNotifyAnswerHook(nullptr);
}

// An installed station: the files ship beside the programs and the station folder may hold its own copy.
TEST(StationOrProgramFile, theStationFolderComesFirstThenTheProgramFolder)
{
    struct Case {
        const char *what;
        QString inStation, inProgram; // the name each folder holds, empty for none
        bool programHasAFolderOfThatName;
        const char *expected;         // "station", "program" or "" for not found
    };
    const QString name = QStringLiteral("POS-Schema.txt");
    const Case cases[] = {
        {"only the station folder", name, {}, false, "station"},
        {"only the program folder", {}, name, false, "program"},
        {"both: the station's own copy", name, name, false, "station"},
        {"the program folder's in another case", {}, QStringLiteral("pos-schema.TXT"), false, "program"},
        {"neither", {}, {}, false, ""},
        {"a folder of that name beside the program", {}, {}, true, ""},
    };
    for (const Case &c : cases) {
        QTemporaryDir station, program;
        auto put = [](const QTemporaryDir &dir, const QString &file) {
            QFile f(QDir(dir.path()).filePath(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        };
        if (!c.inStation.isEmpty())
            put(station, c.inStation);
        if (!c.inProgram.isEmpty())
            put(program, c.inProgram);
        if (c.programHasAFolderOfThatName)
            QDir(program.path()).mkdir(name);
        const QString found = StationOrProgramFile(QDir(station.path()), name, program.path());
        const QString expected = QLatin1String(c.expected) == QLatin1String("station")
                                     ? QDir(station.path()).filePath(c.inStation)
                                 : QLatin1String(c.expected) == QLatin1String("program")
                                     ? QDir(program.path()).filePath(c.inProgram)
                                     : QString();
        EXPECT_EQ(found, expected) << c.what;
    }
}

TEST(CheckRequiredComponent, theComponentBesideTheInstalledProgramServesAnEmptyStationFolder)
{
    QList<NotifyRequest> shown;
    setNotifyAnswerHook([&shown](const NotifyRequest &r) {
        shown << r;
        return false;
    });
    QTemporaryDir station, program;
    QFile component(QDir(program.path()).filePath(QStringLiteral("inpout32.dll")));
    ASSERT_TRUE(component.open(QIODevice::WriteOnly));
    component.close();
    EXPECT_TRUE(CheckRequiredComponent(QDir(station.path()), program.path()));
    EXPECT_TRUE(shown.isEmpty());
    // Without it there either, the program ends as before; this test program's own folder has none.
    ASSERT_TRUE(component.remove());
    EXPECT_FALSE(CheckRequiredComponent(QDir(station.path()), program.path()));
    EXPECT_FALSE(CheckRequiredComponent(QDir(station.path())));
    EXPECT_EQ(shown.size(), 2);
    setNotifyAnswerHook(nullptr);
}
