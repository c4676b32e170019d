/*
 * Draws groups of bars standing on one baseline. The caller gives each bar's height in pixels, and
 * the widget works out each group's slot and each bar's place within it. paintEvent draws the
 * optional 0–100 % scale first, then shaded bars with an outline, a wrapped caption under each
 * group, and the baseline last. Each setter stores its value and asks for a repaint. setFullHeight
 * also fixes the widget's height.
 */
#include "BarGraph.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int TopRoom = 14;     // above the full bar: a bar a little higher than 100 % still shows
constexpr int CaptionRoom = 34; // under the baseline: the captions, up to two lines
} // namespace

BarGraph::BarGraph(QWidget *parent) : QWidget(parent)
{
    setFullHeight(m_full);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarGraph::setFullHeight(int pixels)
{
    // At least 1 pixel. At 150 the widget is 14 + 150 + 34 = 198 pixels tall.
    m_full = std::max(1, pixels);
    setFixedHeight(TopRoom + m_full + CaptionRoom);
    update();
}

void BarGraph::setScale(bool shown)
{
    m_scale = shown;
    update();
}

void BarGraph::setGroups(const QVector<GraphGroup> &groups)
{
    m_groups = groups;
    update();
}

int BarGraph::baseline() const
{
    return TopRoom + m_full;
}

int BarGraph::plotLeft() const
{
    // 44 pixels leaves room on the left for the scale's percent labels.
    return m_scale ? 44 : 6;
}

int BarGraph::groupWidth() const
{
    const int count = std::max<int>(1, int(m_groups.size()));
    // Each group gets an equal share of the plot width, at least 8. At width 406, without a scale
    // and with 4 groups: (406 - 6 - 6) / 4 = 98.
    return std::max(8, (width() - plotLeft() - 6) / count);
}

QRect BarGraph::barRect(int group, int bar) const
{
    if (group < 0 || group >= m_groups.size() || bar < 0 || bar >= m_groups[group].bars.size())
        return QRect();
    const int slot = groupWidth();
    const int bars = int(m_groups[group].bars.size());
    // The bars take three fifths of the slot and are centred. For a slot of 98 with 2 bars, each
    // is 58 / 2 = 29 wide, starting (98 - 58) / 2 = 20 in. With more than one bar, 2 pixels are
    // trimmed as a gap.
    const int barWidth = std::max(3, (slot * 3 / 5) / bars);
    const int left = plotLeft() + group * slot + (slot - barWidth * bars) / 2 + bar * barWidth;
    const int height = m_groups[group].bars[bar].height;
    return QRect(left, baseline() - height, barWidth - (bars > 1 ? 2 : 0), height);
}

void BarGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int right = width() - 6;
    if (m_scale) {
        // 0 % to 100 % in steps of ten, with faint guide lines.
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        p.setFont(small);
        for (int step = 0; step <= 10; ++step) {
            // Step 5 with a full height of 150 lies 75 pixels above the baseline.
            const int y = baseline() - m_full * step / 10;
            p.setPen(QColor(0xdd, 0xe2, 0xe8));
            p.drawLine(plotLeft(), y, right, y);
            p.setPen(palette().color(QPalette::Text));
            p.drawText(QRect(0, y - 7, plotLeft() - 4, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(step * 10));
        }
        p.setFont(font());
    }
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int b = 0; b < m_groups[g].bars.size(); ++b) {
            const QRect r = barRect(g, b);
            // Bars of zero or negative height are not drawn, but their group's caption still is.
            if (r.height() <= 0)
                continue;
            const QColor colour = m_groups[g].bars[b].colour;
            // A left-to-right gradient, lighter to darker, shades the bar.
            QLinearGradient shade(r.topLeft(), r.topRight());
            shade.setColorAt(0, colour.lighter(115));
            shade.setColorAt(1, colour.darker(110));
            p.fillRect(r, shade);
            p.setPen(colour.darker(140));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        const int slot = groupWidth();
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(plotLeft() + g * slot, baseline() + 3, slot, CaptionRoom - 4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   m_groups[g].caption);
    }
    p.setPen(QPen(palette().color(QPalette::Text), 1));
    p.drawLine(plotLeft(), baseline(), right, baseline());
}
