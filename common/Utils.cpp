/*
 * Implements the shared helpers declared in Utils: trimming, padding and counting for slip text,
 * the e-mail address check, editor colouring, a wait that keeps the event loop running, the
 * date-to-day-number formula and the lookup of files a station may keep its own copy of. Most
 * routines stand alone. StationOrProgramFile is built on the private fileIn lookup, and
 * CheckRequiredComponent is built on StationOrProgramFile and reports a miss through ShowNotify.
 * reset empties the program-wide strings so each test case starts from empty values.
 */
#include "Utils.h"

#include "common/formNotify.h"
#include "platform/HostInfo.h"
#include "platform/ProcessInfo.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPalette>
#include <QThread>
#include <QTimer>

namespace Utils {

void reset()
{
    ConnectionString.clear();
    StartModeValue.clear();
    TerminalName.clear();
    SlipPrinterName.clear();
    A4PrinterName.clear();
}

void WaitProcessingMessages(int milliseconds)
{
    // A zero or negative wait returns at once. Without an application object there is no event
    // loop to run, so the thread only sleeps.
    if (milliseconds <= 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    // The old wait ran to 5 s whenever no input arrived; the callers want their own time, with the
    // program kept alive meanwhile.
    // A precise timer: a coarse one may end the wait up to 5 % early.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // Blocks here while timers, repaints and input are still dispatched. The timer, tied to this
    // loop, ends it.
    loop.exec();
}

bool IsProcessRunning(const QString &exeName)
{
    return ProcessInfo::isRunning(exeName);
}

QString StripLeadingBlanks(const QString &text)
{
    // Only character 32 is skipped: "\t ab" comes back unchanged, and "  ab " becomes "ab ".
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

QString TrimText(const QString &text)
{
    // Any code unit at or below 32 counts as blank, so tabs, CR and LF go too. An all-blank text
    // ends with start meeting end and gives an empty string.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}

int CountChar(const QString &text, QChar ch)
{
    // Case is ignored, so counting 'a' in "Aa" gives 2.
    return static_cast<int>(text.count(ch, Qt::CaseInsensitive));
}

QString PadText(const QString &text, int width, const QString &mode)
{
    // "C" halves the shortfall before the test. For width 10 and "abcd": 6 / 2 = 3 blanks in
    // front, giving "   abcd", and none behind. With a shortfall of 1, 1 / 2 = 0, so the text
    // comes back as it was.
    int count = width - static_cast<int>(text.size());
    if (mode == QLatin1String("C"))
        count /= 2;
    if (count <= 0)
        return text;
    const QString blanks(count, QLatin1Char(' '));
    if (mode == QLatin1String("C") || mode == QLatin1String("L"))
        return blanks + text;
    if (mode == QLatin1String("R"))
        return text + blanks;
    return text;
}

bool IsBadEmailAddress(const QString &address)
{
    if (TrimText(address).isEmpty())
        return true;
    // Lower-casing lets the refused list catch upper-case forms of its letters too.
    const QString lower = address.toLower();
    static const QString refused = QStringLiteral(" \u00E4\u00F6\u00FC\u00DF[]():");
    for (const QChar c : lower) {
        // A line break or other control character would end the mail command it is put into.
        if (refused.contains(c) || c.unicode() < 32 || c.unicode() == 127)
            return true;
    }
    const qsizetype at = lower.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == lower.size() - 1)
        return true;
    const QString domain = lower.mid(at + 1);
    if (domain.contains(QLatin1Char('@')))
        return true;
    if (domain.size() < 2)
        return true;
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot == 0)
        return true;
    if (dot == domain.size() - 1)
        return true;
    return false;
}

namespace {

void setEditColour(QWidget *edit, const QColor &colour)
{
    if (!edit)
        return;
    // QDateEdit and the other spin boxes derive from QAbstractSpinBox, so they count as editors. A
    // null pointer or any other widget keeps its colours.
    const bool isEditor = qobject_cast<QLineEdit *>(edit) || qobject_cast<QComboBox *>(edit)
                          || qobject_cast<QAbstractSpinBox *>(edit) || qobject_cast<QCheckBox *>(edit);
    if (!isEditor)
        return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    if (qobject_cast<QComboBox *>(edit))
        palette.setColor(QPalette::Button, colour);
    if (qobject_cast<QCheckBox *>(edit)) {
        palette.setColor(QPalette::Window, colour);
        // A check box has no Base area of its own, so its Window colour only shows with auto-fill
        // on.
        edit->setAutoFillBackground(true);
    }
    edit->setPalette(palette);
    // An editable combo box draws its text in its own line edit.
    if (auto *combo = qobject_cast<QComboBox *>(edit); combo && combo->lineEdit()) {
        QPalette inner = combo->lineEdit()->palette();
        inner.setColor(QPalette::Base, colour);
        combo->lineEdit()->setPalette(inner);
    }
}

} // namespace

void EditEnterColour(QWidget *edit)
{
    // ActiveFieldColour is read as blue, green and red bytes through colorFromWindows.
    setEditColour(edit, colorFromWindows(ActiveFieldColour));
}

void EditExitColour(QWidget *edit)
{
    setEditColour(edit, QColor(Qt::white));
}

QString GetTerminalName()
{
    return HostInfo::computerName(20);
}

int DateToDayNumber(const QString &text)
{
    // Fixed positions: day at 0, month at 3, year at 6. The separators are never checked.
    auto part = [&text](int from, int length) {
        bool ok = false;
        const int value = text.mid(from, length).toInt(&ok);
        return ok ? value : 0;
    };
    const int day = part(0, 2);
    const int month = part(3, 2);
    const int year = part(6, 4);
    // a is -1 for January and February and 0 for months 3 to 12, because integer division
    // truncates toward zero: (1 - 14) / 12 = -1 and (3 - 14) / 12 = 0. Traced through the formula,
    // "01/01/2000" gives 2451545.
    const int a = (month - 14) / 12;
    return day - 32075 + 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12
           - 3 * ((year + 4900 + a) / 100) / 4;
}

namespace {

QString fileIn(const QDir &folder, const QString &name)
{
    // The exact name is tried first. Only then is the folder scanned with case ignored, and the
    // first match in entryList's order is taken. An empty result means neither was found.
    const QString exact = folder.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString &file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    return {};
}

} // namespace

QString StationOrProgramFile(const QDir &folder, const QString &name, const QString &programFolder)
{
    const QString inStation = fileIn(folder, name);
    if (!inStation.isEmpty())
        return inStation;
    // An empty programFolder falls back to the running program's directory.
    return fileIn(QDir(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder), name);
}

bool CheckRequiredComponent(const QDir &folder, const QString &programFolder)
{
    const bool found = !StationOrProgramFile(folder, QStringLiteral("inpout32.dll"), programFolder).isEmpty();
    // Kind 1 (error), one button and waiting: the auto-close timer stays off, so the box stays
    // until the user answers it.
    if (!found)
        ShowNotify(QStringLiteral("SYSTEM ERROR 01\rA critical required component was not found"), 1, 1, true);
    return found;
}

} // namespace Utils
