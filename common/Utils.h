#pragma once
// Small routines every program may use: padding and trimming of slip text, the e-mail address check,
// the computer name, the running-process test, a message-pumping wait, the day number of a date text
// and the colouring of the field being edited. Also the station's own program-wide values.

#include "common/ConnectionSettings.h"
#include "platform/InvertBits.h"

#include <QColor>
#include <QString>

class QDir;
class QWidget;

namespace Utils {

inline QString TerminalName;    // this computer's name, at most 30 characters
inline QString SlipPrinterName; // the slip printer, at most 30 characters
inline QString A4PrinterName;   // the A4/A5 invoice printer; nothing sets it, so the default printer is used

// Back to the start-of-run values (tests call it between cases).
void reset();

// A colour as the settings and the old forms store it: blue, green and red bytes from high to low.
inline QColor colorFromWindows(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The background of the field that has the focus.
inline constexpr int ActiveFieldColour = 13812125;

// Keeps the window messages flowing for that long (timers, repaints, printing callbacks).
void WaitProcessingMessages(int milliseconds);

// True when a running process has that executable file name (case ignored; "X.exe" also finds "X").
bool IsProcessRunning(const QString &exeName);

// Removes leading blanks (character 32 only).
QString StripLeadingBlanks(const QString &text);
// Removes leading and trailing blanks and control characters.
QString TrimText(const QString &text);
// How often ch occurs in text, letters compared without regard to case.
int CountChar(const QString &text, QChar ch);
// Pads with blanks to width: "L" in front (right-aligns), "R" behind (left-aligns), "C" half the
// blanks in front only. A longer text comes back whole; any other mode adds nothing.
QString PadText(const QString &text, int width, const QString &mode);
// True when the address cannot be used to send mail.
bool IsBadEmailAddress(const QString &address);

// The active-field colour on an editor (line edit, combo box, spin or date edit, check box) and
// white again; any other widget is left alone.
void EditEnterColour(QWidget *edit);
void EditExitColour(QWidget *edit);

// This computer's name, cut to 20 characters.
QString GetTerminalName();

// The Julian day number of a "dd/MM/yyyy" text; a part that cannot be read counts as 0.
int DateToDayNumber(const QString &text);

// A file a station may keep its own copy of (the schema file, the required component, the kitchen's
// sounds): the one in folder, the station folder, when it has one, else the one in the program's own
// folder, where the install puts it (programFolder, the running program's folder unless given). Windows
// did not mind the case of a name, and a station copied from there may keep its own. Empty when neither has it.
QString StationOrProgramFile(const QDir &folder, const QString &name, const QString &programFolder = {});

// The start-up requirement of the back office and the mailer: "inpout32.dll" in the station folder or
// in the program's own folder. When it is missing the user is told and false comes back; the caller then
// ends the program.
bool CheckRequiredComponent(const QDir &folder, const QString &programFolder = {});

} // namespace Utils
