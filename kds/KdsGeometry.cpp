/*
 * Computes the order screen's rectangles from the screen size, the grid and the line heights. The
 * three bands come first, then a cell size and each cell's controls at fixed offsets.
 */
#include "KdsGeometry.h"

#include <algorithm>

namespace Kds {

QRect CellGeometry::instructionFor(int lineCount) const
{
    QRect r = instruction;
    // setTop keeps the bottom and setHeight then measures from the new top, so this order matters.
    // Two lines give a label 50 high whose top is 48 above the body's bottom; one line gives 30
    // high, 28 above. Left and width stay those of instruction.
    if (lineCount >= 2) {
        r.setTop(body.top() + body.height() - 48);
        r.setHeight(50);
    } else {
        r.setTop(body.top() + body.height() - 28);
        r.setHeight(30);
    }
    return r;
}

// Example: a limit of 60 with lines measured at 30 and 20 needs 70, so the next factor is
// min(0.99, 60 / 70) ≈ 0.857. The loop repeats until the lines fit.
HeaderType fitHeaderType(int height, const std::function<int(double points)> &lineHeight)
{
    HeaderType type;
    double factor = 1.0;
    for (;;) {
        type.titlePoints = 16 * factor;
        type.detailPoints = 10 * factor;
        type.title = lineHeight(type.titlePoints);
        type.detail = lineHeight(type.detailPoints);
        const int needed = type.height();
        // Below a point the lines are gone anyway: stop there.
        if (needed <= height || type.detailPoints <= 1)
            return type;
        // Heights round up to whole pixels, so the share alone may fall just short: at least a step less.
        factor = std::min(factor - 0.01, factor * height / needed);
    }
}

ScreenGeometry screenGeometry(const QSize &screen, int rows, int cols, const CardText &text)
{
    ScreenGeometry g;
    // Rows are held to 1 through 6 and columns to 1 through 15 before any division, so neither is
    // ever zero.
    rows = std::clamp(rows, 1, 6);
    cols = std::clamp(cols, 1, 15);
    // A screen of zero height keeps the design scale of 1.
    g.scale = screen.height() > 0 ? screen.height() / 768.0 : 1.0;
    const int headerHeight = int(DesignHeaderHeight * g.scale);
    const int buttonHeight = int(DesignButtonBarHeight * g.scale);
    const int W = screen.width();
    g.headerBar = QRect(0, 0, W, headerHeight);
    g.orderPanel = QRect(0, headerHeight, W, std::max(0, screen.height() - headerHeight - buttonHeight));
    g.buttonBar = QRect(0, g.orderPanel.bottom() + 1, W, buttonHeight);
    const int H = g.orderPanel.height();

    // Integer division truncates toward zero, as the layout always did.
    g.cellWidth = (W - cols * 20) / cols + 14;
    g.cellHeight = (H - rows * 6 - 6) / rows;

    // On a card smaller than its header the body keeps nothing.
    const int cardHeader = std::min(g.cellHeight, CardHeaderHeight);
    g.cardHeaderHeight = cardHeader;
    const int bodyHeight = std::max(0, g.cellHeight - cardHeader);
    // In the 318-high example the body is 258 high and shows (258 - 15) / 25 = 9 lines. An item
    // height of zero gives no lines.
    const int bodyLines = text.item > 0 ? std::max(0, bodyHeight - text.spacer) / text.item : 0;

    int top = 6;
    for (int r = 0; r < rows; ++r) {
        // Cells start 2 pixels in and step cellWidth + 7 across; rows start at 6 and step
        // cellHeight + 6 down.
        int left = 2;
        for (int c = 0; c < cols; ++c) {
            CellGeometry cell;
            cell.header = QRect(left, top, g.cellWidth, cardHeader);
            cell.body = QRect(left, top + cardHeader, g.cellWidth, bodyHeight);
            cell.bodyLines = bodyLines;
            // The buttons are placed from the header's right edge: down 43 in, up 44 further left.
            cell.downButton = QRect(cell.header.left() + cell.header.width() - 43, cell.header.top() + 29, 41, 31);
            cell.upButton = QRect(cell.downButton.left() - 44, cell.header.top() + 28, 41, 32);
            cell.timeLabel = QRect(cell.header.left() + cell.header.width() - 107, top, 100, 25);
            cell.instruction = QRect(cell.body.left() - 1, cell.body.top() + cell.body.height() - 25, cell.body.width() + 2, 25);
            g.cells << cell;
            left += g.cellWidth + 7;
        }
        top += g.cellHeight + 6;
    }
    return g;
}

} // namespace Kds
