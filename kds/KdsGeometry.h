#pragma once
// The order screen's geometry: the window's three bands and every control of every cell, worked out
// from the screen size, the grid and how tall the cards' lines are drawn, so that it can be checked
// without a window.
//
// The cell rectangles follow the layout of the order screen: a card's header is 60 pixels whatever the
// screen's font, its scroll buttons stand at its foot, and the body takes the rest of the card. The
// header's three lines (16, 10 and 10 points) are fitted into those 60 pixels: where the screen's font
// draws them taller, all three are drawn smaller together, never cut.

#include <QRect>
#include <QSize>
#include <QVector>
#include <functional>

namespace Kds {

// How tall the body's lines are drawn on this screen, in pixels.
struct CardText {
    int item = 25;   // an item or modifier line of the body
    int spacer = 15; // the blank 9-point line before an item with a quantity
};

// The header's three lines as drawn: the point sizes and the pixel heights of line 1 and of lines 2
// and 3.
struct HeaderType {
    double titlePoints = 16;
    double detailPoints = 10;
    int title = 0;
    int detail = 0;
    int height() const { return title + 2 * detail; }
};

// The header's lines at their own sizes when they fit into height, else all three shrunk by one factor
// until they do. lineHeight gives how tall a line of the point size is drawn on this screen.
HeaderType fitHeaderType(int height, const std::function<int(double points)> &lineHeight);

struct CellGeometry {
    QRect header;      // OPanel n
    QRect body;        // RichEdit n
    QRect downButton;  // DnBtn n
    QRect upButton;    // UpBtn n
    QRect timeLabel;   // lblTime n
    QRect instruction; // lblInst n, one short line
    int bodyLines = 0; // whole item lines the body shows below its first blank line
    // The instruction label for an instruction of one or two lines.
    QRect instructionFor(int lineCount) const;
};

struct ScreenGeometry {
    double scale = 1.0; // screen height / 768, the design height
    QRect headerBar;    // HeaderPanel: heading, clock, view
    QRect orderPanel;   // OrderPanel, holding the cells (cell rectangles are relative to it)
    QRect buttonBar;    // ButtonPanel with pnlButtons centred in it
    int cellWidth = 0;
    int cellHeight = 0;
    int cardHeaderHeight = 0;
    QVector<CellGeometry> cells; // cell 1 first, row by row
};

// Heights of the header and button bars on the 768-pixel design screen.
inline constexpr int DesignHeaderHeight = 41;
inline constexpr int DesignButtonBarHeight = 72;
// A card's header, in pixels on every screen: the age label (25) over the up button (32) and a little.
inline constexpr int CardHeaderHeight = 60;

ScreenGeometry screenGeometry(const QSize &screen, int rows, int cols, const CardText &text = CardText());

} // namespace Kds
