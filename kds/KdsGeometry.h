#pragma once
// The order screen's geometry: the window's three bands and every control of every cell, worked out
// from the screen size and the grid alone, so that it can be checked without a window.

#include <QRect>
#include <QSize>
#include <QVector>

namespace Kds {

struct CellGeometry {
    QRect header;      // OPanel n
    QRect body;        // RichEdit n
    QRect downButton;  // DnBtn n
    QRect upButton;    // UpBtn n
    QRect timeLabel;   // lblTime n
    QRect instruction; // lblInst n, one short line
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
    QVector<CellGeometry> cells; // cell 1 first, row by row
};

// Heights of the header and button bars on the 768-pixel design screen.
inline constexpr int DesignHeaderHeight = 41;
inline constexpr int DesignButtonBarHeight = 72;

ScreenGeometry screenGeometry(const QSize &screen, int rows, int cols);

} // namespace Kds
