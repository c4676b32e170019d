#pragma once
// The kitchen orders of one station in KDSHead and KDSDets: reading them for the screen and writing
// back their state (bumped, held, recalled). Every value is bound; the order numbers come from the till.

#include "KdsTypes.h"
#include "platform/Database.h"

#include <QDateTime>
#include <QVector>

namespace Kds {

// One view's orders as the poll sees them: the orders of the page (heads only), and how many the
// view holds in all.
struct OrderPage {
    QVector<Order> orders;
    int total = 0;
};

class KdsOrderStore
{
public:
    explicit KdsOrderStore(const Database &db) : m_db(db) {}

    // The open orders of the routing that are due by now, oldest first (heads only).
    QVector<Order> openOrders(const QString &routing, const QDateTime &now) const;
    // A page of the completed orders, oldest first, and their count.
    OrderPage completedOrders(const QString &routing, int offset, int count) const;
    // Fills the lines of the given orders, in the order the till wrote them.
    void loadLines(const QString &routing, QVector<Order> &orders) const;

    // Bumps the open rows of the order; returns the rows changed.
    int bump(const QString &routing, const QString &orderNo, const QDateTime &now) const;
    // Holds or releases the open rows of the order; returns the rows changed.
    int setHeld(const QString &routing, const QString &orderNo, bool held) const;
    // Brings the one completed row back to the current orders; returns the rows changed.
    int recall(qint64 kdsId) const;

private:
    const Database &m_db;
};

} // namespace Kds
