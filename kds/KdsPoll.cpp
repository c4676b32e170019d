/*
 * PollState::look compares the ids and hold flags of the orders to show, and the view's total,
 * with the last look to decide whether to redraw. When asked, it also diffs all ids against the
 * known set to list new ones. reset and acceptKnown adjust that remembered state between looks.
 */
#include "KdsPoll.h"

namespace Kds {

PollDecision PollState::look(const QVector<Order> &shown, int total, const QVector<qint64> &allIds, bool force, bool countForSound)
{
    PollDecision decision;
    QVector<OrderKey> keys;
    keys.reserve(shown.size());
    for (const Order &o : shown)
        keys << OrderKey{o.kdsId, o.held};
    // m_total starts at -1, so the first look after construction or reset always redraws, even
    // with no orders.
    decision.redraw = force || keys != m_shown || total != m_total;
    m_shown = keys;
    m_total = total;

    if (countForSound) {
        QSet<qint64> now;
        for (qint64 id : allIds) {
            now.insert(id);
            if (!m_known.contains(id))
                decision.newOrders << id;
        }
        // Replaced rather than merged, so an id that leaves and comes back counts as new again.
        m_known = now;
    }
    return decision;
}

void PollState::reset()
{
    m_shown.clear();
    m_total = -1;
    m_known.clear();
}

void PollState::acceptKnown(const QVector<qint64> &allIds)
{
    m_known = QSet<qint64>(allIds.begin(), allIds.end());
}

} // namespace Kds
