/*
 * Writes kitchen-display orders into KDSHead and KDSDets for tests, numbering them from a counter
 * that also follows explicit order numbers. write stores one order with its lines; writeSimple
 * builds an order from a small dish list and passes it to write; writeHistory writes many
 * completed orders directly. All three advance the same counter, so automatically numbered orders
 * from mixed calls do not repeat one another.
 */
#include "TillKitchenOrders.h"

qint64 TillKitchenOrders::write(const KitchenOrder &order)
{
    QString number = order.orderNo;
    // An explicit number at or above the counter moves the counter past it: with the counter at 5,
    // order "12" sets it to 13. Text that is not a number reads as 0 and leaves the counter alone.
    if (number.isEmpty())
        number = QString::number(m_next++);
    else if (number.toInt() >= m_next)
        m_next = number.toInt() + 1;
    m_last = number;
    // By default an order is placed now and is due at once: placed at 14:05, it gets due 1405.
    const QDateTime placed = order.placed.isValid() ? order.placed : QDateTime::currentDateTime();
    const int due = order.due >= 0 ? order.due : placed.toString(QStringLiteral("HHmm")).toInt();

    // The head and its lines are committed together, once all of them are inserted.
    Transaction t(m_db);
    const qint64 id = m_db.insert(QStringLiteral("KDSHead"), {{QStringLiteral("KDSTime"), placed},
                                                              {QStringLiteral("KDSWtr"), order.waiter},
                                                              {QStringLiteral("KDSSTat"), QStringLiteral("C")},
                                                              {QStringLiteral("KDSStation"), order.station},
                                                              {QStringLiteral("KDSHeld"), false},
                                                              {QStringLiteral("KDSTblNo"), order.tableNo},
                                                              {QStringLiteral("KDSOrdNo"), number},
                                                              {QStringLiteral("KDSType"), order.type},
                                                              {QStringLiteral("KDSSeqNo"), number},
                                                              {QStringLiteral("KdsOrdType"), order.orderType},
                                                              {QStringLiteral("KdsInstr"), order.instruction},
                                                              {QStringLiteral("KdsDue"), due}});
    // Each line carries the order number and the station rather than the head's id; that pair is
    // what ties the lines to the head.
    for (const KitchenLine &line : order.lines)
        m_db.insert(QStringLiteral("KDSDets"), {{QStringLiteral("KDSPLU"), line.plu},
                                                {QStringLiteral("KDSDesc"), line.desc},
                                                {QStringLiteral("KDSQty"), line.qty},
                                                {QStringLiteral("KDSType"), line.type},
                                                {QStringLiteral("KDSOrdNo"), number},
                                                {QStringLiteral("KDSStation"), order.station}});
    t.commit();
    return id;
}

qint64 TillKitchenOrders::writeSimple(const QDateTime &placed, const QString &station, int items)
{
    static const char *dishes[] = {"Beef Burger", "Chicken Wrap", "Greek Salad", "Fish and Chips", "Pepper Steak", "Soup of the Day"};
    KitchenOrder order;
    order.placed = placed;
    order.station = station;
    for (int i = 0; i < items; ++i) {
        // The dish index starts at the counter, which write has not yet advanced, so consecutive
        // orders open with different dishes. Quantities alternate 1, 2, 1 and so on.
        order.lines << KitchenLine{QString::fromLatin1(dishes[(m_next + i) % 6]), double(1 + i % 2)};
        // Only the first item gets a modifier line (type O, quantity 0), so two items give dish,
        // modifier, dish.
        if (i == 0)
            order.lines << KitchenLine{QStringLiteral("No onions"), 0, QStringLiteral("O"), QString()};
    }
    return write(order);
}

void TillKitchenOrders::writeHistory(int count, const QDateTime &before, const QString &station, int linesPerOrder)
{
    // All count orders are committed together at the end.
    Transaction t(m_db);
    for (int i = 0; i < count; ++i) {
        // Orders are one minute apart and the last is one minute before `before`: a count of 3
        // places them 3, 2 and 1 minutes earlier.
        const QDateTime placed = before.addSecs(-qint64(count - i) * 60);
        // Takes numbers from the same counter as write, but leaves lastOrderNo unchanged.
        const QString number = QString::number(m_next++);
        // Status X and a completion time ten minutes after placing make each order one that has
        // already been bumped.
        m_db.insert(QStringLiteral("KDSHead"), {{QStringLiteral("KDSTime"), placed},
                                                {QStringLiteral("KDSWtr"), QStringLiteral("Anna")},
                                                {QStringLiteral("KDSSTat"), QStringLiteral("X")},
                                                {QStringLiteral("KDSStation"), station},
                                                {QStringLiteral("KDSHeld"), false},
                                                {QStringLiteral("KdsComplete"), placed.addSecs(600)},
                                                {QStringLiteral("KDSTblNo"), QString()},
                                                {QStringLiteral("KDSOrdNo"), number},
                                                {QStringLiteral("KDSType"), QStringLiteral("T")},
                                                {QStringLiteral("KDSSeqNo"), number},
                                                {QStringLiteral("KdsOrdType"), QStringLiteral("Eat In")},
                                                {QStringLiteral("KdsInstr"), QString()},
                                                {QStringLiteral("KdsDue"), placed.toString(QStringLiteral("HHmm")).toInt()}});
        // The first line of each order is the item (M); the rest are modifiers (O).
        for (int l = 0; l < linesPerOrder; ++l)
            m_db.insert(QStringLiteral("KDSDets"), {{QStringLiteral("KDSPLU"), QStringLiteral("1001")},
                                                    {QStringLiteral("KDSDesc"), QStringLiteral("Beef Burger")},
                                                    {QStringLiteral("KDSQty"), 1.0},
                                                    {QStringLiteral("KDSType"), l == 0 ? QStringLiteral("M") : QStringLiteral("O")},
                                                    {QStringLiteral("KDSOrdNo"), number},
                                                    {QStringLiteral("KDSStation"), station}});
    }
    t.commit();
}
