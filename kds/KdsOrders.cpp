/*
 * Reads and writes one station's kitchen orders in KDSHead and KDSDets. Every head query is built
 * from ofStation, which matches the routing whatever its case and filters by a state letter: "C"
 * for open, "X" for completed. All values are bound. readHead turns a row of HeadColumns into an
 * Order, using a fast time parser. Open orders are filtered by isDue in code, completed orders are
 * paged in SQL, and loadLines then fills the lines of whichever orders were read. The writes
 * return the row count from update, so 0 means the order was no longer in the expected state.
 */
#include "KdsOrders.h"

#include "KdsText.h"

#include <QHash>
#include <QSqlQuery>

namespace Kds {

namespace {

// readHead reads these by index 0 to 9, so adding or moving a column means changing both.
const QString HeadColumns = QStringLiteral("KDSID, KDSTime, KDSHeld, KdsComplete, KDSTblNo, KDSOrdNo, KDSType, KdsOrdType, KdsInstr, KdsDue");

// The heads of the station's orders in a state; the station's name matches whatever its case, as the
// tills and the station's own settings may spell it differently.
SqlDialect::Condition ofStation(const Database &db, const QString &routing, const char *state)
{
    // The routing's value comes first and the state letter second, matching the order of the
    // placeholders in the SQL.
    SqlDialect::Condition c = db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("KDSStation"), routing);
    c.sql += QStringLiteral(" AND KDSSTat = ?");
    c.values << QLatin1String(state);
    return c;
}

// The stored form "yyyy-MM-dd HH:mm:ss" read field by field: the poll reads every open order's time
// on each tick, and the general parser is many times slower.
QDateTime readTime(const QVariant &value)
{
    // Only a string in exactly the stored layout takes the fast path; a native date value, another
    // layout or a non-digit falls through to SqlDates::toDateTime.
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString();
        if (t.size() == 19 && t[4] == u'-' && t[7] == u'-' && t[10] == u' ' && t[13] == u':' && t[16] == u':') {
            // Returns -1 on any non-digit, which makes the QDate or QTime invalid. For example
            // "12:3x:00" gives minute -1, so the value goes to the general parser.
            auto number = [&t](int from, int length) {
                int n = 0;
                for (int i = from; i < from + length; ++i) {
                    const char16_t c = t[i].unicode();
                    if (c < u'0' || c > u'9')
                        return -1;
                    n = n * 10 + (c - u'0');
                }
                return n;
            };
            const QDate date(number(0, 4), number(5, 2), number(8, 2));
            const QTime time(number(11, 2), number(14, 2), number(17, 2));
            if (date.isValid() && time.isValid())
                return QDateTime(date, time);
        }
    }
    return SqlDates::toDateTime(value);
}

Order readHead(const QSqlQuery &q)
{
    Order o;
    o.kdsId = q.value(0).toLongLong();
    o.placed = readTime(q.value(1));
    o.held = sqlFlag(q.value(2));
    o.completed = readTime(q.value(3));
    o.tableNo = q.value(4).toString().trimmed();
    o.orderNo = q.value(5).toString().trimmed();
    o.type = q.value(6).toString().trimmed();
    o.orderType = q.value(7).toString();
    o.instruction = q.value(8).toString();
    bool ok = false;
    const int due = q.value(9).toInt(&ok);
    // -1 marks "no due time": both NULL and a value that is not an integer map to it, so a real
    // due of 0 stays distinct.
    o.due = (q.value(9).isNull() || !ok) ? -1 : due;
    return o;
}

} // namespace

// All open heads of the station are fetched in KDSID order, so the oldest come first, and then
// filtered by isDue against now.
QVector<Order> KdsOrderStore::openOrders(const QString &routing, const QDateTime &now) const
{
    // The open orders of a station are few; the due time is compared here, where a day boundary
    // can be seen (an order placed before midnight stays due after it).
    const SqlDialect::Condition open = ofStation(m_db, routing, "C");
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + HeadColumns + QStringLiteral(" FROM KDSHead WHERE ") + open.sql + QStringLiteral(" ORDER BY KDSID"), open.values);
    QVector<Order> orders;
    while (q.next()) {
        Order o = readHead(q);
        if (isDue(o, now))
            orders << o;
    }
    // Checked after the loop, so a read cut short throws DbError instead of returning a shorter
    // list.
    m_db.throwIfReadFailed(q);
    return orders;
}

OrderPage KdsOrderStore::completedOrders(const QString &routing, int offset, int count) const
{
    OrderPage page;
    const SqlDialect::Condition completed = ofStation(m_db, routing, "X");
    // The total is counted on its own so the pager knows the full count even when the page is
    // empty. With count 0, or an offset at or past the end (offset 20 with total 20), only the
    // total comes back.
    page.total = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM KDSHead WHERE ") + completed.sql, completed.values).toInt();
    if (count <= 0 || offset >= page.total)
        return page;
    // KDSID order keeps consecutive offsets on consecutive pages. A negative offset is read as 0.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + HeadColumns + QStringLiteral(" FROM KDSHead WHERE ") + completed.sql + QStringLiteral(" ORDER BY KDSID") +
                                m_db.dialect().limitClause(count) + QStringLiteral(" OFFSET ") + QString::number(std::max(0, offset)),
                            completed.values);
    while (q.next())
        page.orders << readHead(q);
    m_db.throwIfReadFailed(q);
    return page;
}

// Reads the lines of all given orders in one query rather than one query per order.
void KdsOrderStore::loadLines(const QString &routing, QVector<Order> &orders) const
{
    if (orders.isEmpty())
        return;
    // Maps each order number to every index holding it. A repeated number gets one placeholder,
    // but its lines are copied into each order. For example, orders A, B, A bind {routing, A, B}
    // with marks "?, ?", and A's lines go to indexes 0 and 2.
    QHash<QString, QVector<int>> byNumber;
    QVariantList values{routing};
    QStringList marks;
    for (int i = 0; i < orders.size(); ++i) {
        // Cleared first, so reading again replaces the lines instead of appending to them.
        orders[i].lines.clear();
        if (!byNumber.contains(orders[i].orderNo)) {
            values << orders[i].orderNo;
            marks << QStringLiteral("?");
        }
        byNumber[orders[i].orderNo] << i;
    }
    // ORDER BY KDSID keeps each order's lines in the order they were written.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT KDSOrdNo, KDSDesc, KDSQty, KDSType FROM KDSDets WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("KDSStation")) +
                                QStringLiteral(" AND KDSOrdNo IN (") +
                                marks.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY KDSID"),
                            values);
    while (q.next()) {
        OrderLine line;
        line.desc = q.value(1).toString().trimmed();
        line.qty = q.value(2).toDouble();
        // A line is a main item only when its type is "M", whatever its case; every other type
        // counts as not main.
        line.main = q.value(3).toString().trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
        // The number is trimmed to match the trimmed orderNo keys from readHead. A number matching
        // no order gives an empty list, and the line is dropped.
        for (int i : byNumber.value(q.value(0).toString().trimmed()))
            orders[i].lines << line;
    }
    m_db.throwIfReadFailed(q);
}

// Only rows still open are changed, so bumping an order that is already completed changes 0 rows.
// KdsComplete records now.
int KdsOrderStore::bump(const QString &routing, const QString &orderNo, const QDateTime &now) const
{
    const SqlDialect::Condition open = ofStation(m_db, routing, "C");
    return m_db.update(QStringLiteral("KDSHead"), {{QStringLiteral("KDSSTat"), QStringLiteral("X")}, {QStringLiteral("KdsComplete"), now}},
                       QStringLiteral("KDSOrdNo = ? AND ") + open.sql, QVariantList{orderNo} + open.values);
}

// Like bump, this touches only open rows, so a completed order cannot be held.
int KdsOrderStore::setHeld(const QString &routing, const QString &orderNo, bool held) const
{
    const SqlDialect::Condition open = ofStation(m_db, routing, "C");
    return m_db.update(QStringLiteral("KDSHead"), {{QStringLiteral("KDSHeld"), held}}, QStringLiteral("KDSOrdNo = ? AND ") + open.sql, QVariantList{orderNo} + open.values);
}

// Works on one row by KDSID and only while it is completed, so recalling an open row changes 0
// rows.
int KdsOrderStore::recall(qint64 kdsId) const
{
    return m_db.update(QStringLiteral("KDSHead"), {{QStringLiteral("KDSSTat"), QStringLiteral("C")}},
                       QStringLiteral("KDSID = ? AND KDSSTat = ?"), {kdsId, QStringLiteral("X")});
}

} // namespace Kds
