#pragma once
// What a cell shows, worked out without a window: the broken-up item and instruction texts, the
// header and body lines with their sizes and colours, the age colour and the elapsed time.

#include "KdsTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Kds {

// One line of a header or body: always bold, in a size (points) and a Windows colour.
struct RichLine {
    QString text;
    int pointSize = 10;
    int colour = 0;
    bool operator==(const RichLine &other) const = default;
};

struct CellContent {
    QVector<RichLine> header;
    QVector<RichLine> body;
    QStringList instruction; // empty, one line or two
};

// The limits by column count: descriptions break at 25 (1-5 columns), 22 (6), 15 (7), never from 8.
int descriptionLimit(int cols);
int instructionLimit(int cols);

// Splits a text longer than limit into two at the last blank within the first limit + 1 characters;
// the blank stays with part one. A text without such a blank is cut at the limit, so nothing is lost.
// limit 0 means no break.
QStringList breakText(const QString &text, int limit);
inline QStringList BreakupDesc(const QString &text, int cols) { return breakText(text, descriptionLimit(cols)); }
inline QStringList BreakupInst(const QString &text, int cols) { return breakText(text, instructionLimit(cols)); }

// Whole seconds from placed to now; never negative, when the till's clock runs ahead of ours.
qint64 ageSeconds(const QDateTime &placed, const QDateTime &now);
// "mm:ss" with total minutes ("75:05").
QString FormatElapsed(qint64 seconds);
// The age colour: up to and including Slot1 minutes Color1, then Color2, Color3, and older Color4.
int ageColour(qint64 seconds, const AgeSettings &age);

// The order's header and body as the screen draws them.
CellContent composeCell(const Order &order, ViewMode view, const StationConfig &cfg);

// An open order is shown from its due time: KdsDue as HHmm on the day it was placed (the next day
// when that lies well before the placing time, for an order placed before midnight and due after it).
// An order without a due time, or without a placing time, is due at once / by today's HHmm.
QDateTime dueMoment(const Order &order);
bool isDue(const Order &order, const QDateTime &now);

} // namespace Kds
