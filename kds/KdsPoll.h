#pragma once
// What a poll decides: whether the screen must be redrawn and which orders are new since the last look.
// The screen is redrawn when the orders it would show, or their hold state, differ from what it
// shows now (not only when their number changes), and the new-order sound is due for every order id
// that was not there before.

#include "KdsTypes.h"

#include <QSet>
#include <QVector>

namespace Kds {

struct OrderKey {
    qint64 kdsId = 0;
    bool held = false;
    bool operator==(const OrderKey &other) const = default;
};

struct PollDecision {
    bool redraw = false;
    QVector<qint64> newOrders; // ids not seen by the previous look, in screen order
};

class PollState
{
public:
    // Looks at the orders of the view (page orders, or all of them) and the view's total.
    // force redraws whatever changed; countForSound says whether new ids count as new orders
    // (the current view only).
    PollDecision look(const QVector<Order> &shown, int total, const QVector<qint64> &allIds, bool force, bool countForSound);
    // Forget everything: the next look redraws and every order counts as new (switching to the current view).
    void reset();
    // Take the ids over as known without sounding (after a bump or a recall).
    void acceptKnown(const QVector<qint64> &allIds);

    int knownOrderCount() const { return m_known.size(); }

private:
    QVector<OrderKey> m_shown;
    int m_total = -1;
    QSet<qint64> m_known;
};

} // namespace Kds
