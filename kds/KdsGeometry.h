#pragma once
// The order screen's geometry: the window's three bands and every control of every cell, worked out
// from the screen size, the grid and how tall the cards' lines are drawn, so that it can be checked
// without a window.
//
// The cell rectangles follow the layout of the order screen. A card's header is as tall as its three
// lines at their sizes (16, 10 and 10 points; 60 pixels in the layout's own font), so that none of them
// is ever cut, and the body takes the rest of the card: the more of it, the more lines a cook sees.

#include <QRect>
#include <QSize>
#include <QVector>

namespace Kds {

// How tall the card's lines are drawn on this screen, in pixels.
struct CardText {
    int title = 26;  // header line 1, 16 points
    int detail = 16; // header lines 2 and 3, 10 points
    int item = 25;   // an item or modifier line of the body
    int spacer = 15; // the blank 9-point line before an item with a quantity
};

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

// Heights of the header and button bars on the 768-pixel design screen, and of a card's header.
inline constexpr int DesignHeaderHeight = 41;
inline constexpr int DesignButtonBarHeight = 72;
inline constexpr int DesignCardHeaderHeight = 60;
// The least a card's header holds: the age label (25) over the up button (32).
inline constexpr int CardHeaderMinimum = 25 + 32;

ScreenGeometry screenGeometry(const QSize &screen, int rows, int cols, const CardText &text = CardText());

} // namespace Kds
