#pragma once
// The PIN pad of the login dialogs (back office and kitchen display): what a button does to the typed
// PIN and to its display, which shows a star for each digit and never the digits.

#include <QString>

class QKeyEvent;
class QLabel;

namespace PinPad {

// Button tags: 0-9 digits, 13 Enter, 27 Exit, 90 Clear.
enum class Press { Handled, Enter, Exit };

// A digit joins pin while the display shows fewer than maxDigits stars; Clear empties both. Enter (with
// something shown) and Exit are for the dialog to act on.
Press press(int tag, QString &pin, QLabel *display, int maxDigits);

// The pad button a key stands for: its tag for a digit (0-9) and 13 for Enter or Return; -1 for any
// other key.
int keyTag(const QKeyEvent *event);

} // namespace PinPad
