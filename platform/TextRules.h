#pragma once
// Rules for text that people type and files bring: what no database column can hold, and how a text of
// any length is shown inside a message without filling the screen.

#include <QString>

namespace TextRules {

// True when text holds U+0000. PostgreSQL ends a text there and other programs read it as the end, so no
// column stores it.
bool holdsNul(const QString &text);

// The text as a message shows it: each control character as its visible picture (NUL as "␀", a line
// break as "␊"), other characters that print as nothing as "�", and no more than `visible` characters,
// the rest given as "…".
QString shown(const QString &text, int visible = 40);

} // namespace TextRules
