#pragma once
// The one quoting rule of the comma-separated files the system writes for other programs (RFC 4180):
// a field is put in double quotes, its own double quotes doubled, when it holds a comma, a double quote
// or a line end, and written as it is otherwise, so a line without them reads as its fields joined by ",".
//
//     csvField(u"Thandi M")                      // Thandi M
//     csvField(QStringLiteral("M\u00FCller, Hans")) // "Müller, Hans"

#include <QString>
#include <QStringView>

// True when the text must be quoted to stay one field.
bool csvNeedsQuotes(QStringView text);
QString csvField(QStringView text);
