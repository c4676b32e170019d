#pragma once
// The values the kitchen display works with: an order as the till wrote it, the station's own settings
// from its KdsCfg row, and the shared age limits and colours from System. Colours are Windows colour
// values throughout (blue in the high byte, red in the low byte); Utils::colorFromWindows turns them
// into a QColor for painting.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace Kds {

// "C" shows the current (open) orders, "X" the completed (bumped) ones.
enum class ViewMode { Current, Completed };

struct OrderLine {
    QString desc;
    double qty = 0;
    bool main = false; // KDSType "M"; any other line is a modifier of the item above it
};

struct Order {
    qint64 kdsId = 0;
    QString orderNo;
    QDateTime placed;    // KDSTime
    QDateTime completed; // KdsComplete
    bool held = false;
    QString type; // "H" is a table order
    QString tableNo;
    QString orderType;
    QString instruction;
    int due = -1; // KdsDue as HHmm; -1 when the till left it empty
    QVector<OrderLine> lines;

    bool isTable() const { return type.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0; }
};

// The station's KdsCfg row as the screen uses it.
struct StationConfig {
    qint64 id = 0;
    QString name;
    QString routing;
    int rows = 5;
    int cols = 2;
    int backColour = 0;
    bool playSound = true;
    int soundIdx = 3;
    bool maxScr = true;
    bool lockScr = false;
    int itmSize = 15;
    int itmColour = 0;
    int modSize = 15;
    int modColour = 0xFF0000;
};

// Age limits in minutes and the four age colours, shared by every display (System).
struct AgeSettings {
    std::array<int, 3> limits{0, 0, 0}; // Slot1 to Slot3
    std::array<int, 4> colours{0, 0, 0, 0};
};

// Windows colour values the screen paints with.
namespace Colour {
inline constexpr int Aqua = 0xFFFF00;           // a held order
inline constexpr int DarkGreen = 21248;         // an item without a quantity
inline constexpr int CompletedHeader = 9292755; // header of a completed order
inline constexpr int CompletedPoll = 8257535;   // header of a completed order after a poll
inline constexpr int SelectedBody = 12966600;
inline constexpr int InstructionBack = 14798781;
inline constexpr int ReleasedTime = 9418902;
inline constexpr int CurrentView = 8238472;
inline constexpr int CompletedView = 7060423;
inline constexpr int White = 0xFFFFFF;
} // namespace Colour

} // namespace Kds
