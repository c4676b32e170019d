#pragma once
// Writes kitchen orders the way the till sends them to a kitchen display: one KDSHead row per order
// and station (status "C", not held, the placing time and its HHmm as the due time unless the order
// is due later) and the order's lines in KDSDets under the same order number and station, all in one
// transaction. Order numbers are numeric text, as the till writes them.

#include "platform/Database.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct KitchenLine {
    QString desc;
    double qty = 1;
    QString type = QStringLiteral("M"); // "M" an item; anything else a modifier of the item above
    QString plu = QStringLiteral("1001");
};

struct KitchenOrder {
    QString orderNo;  // empty: the next number
    QString station = QStringLiteral("Printer 1");
    QDateTime placed;
    int due = -1;     // HHmm; -1: due at once (the placing time's HHmm)
    QString type = QStringLiteral("T"); // "H" a table order
    QString tableNo;
    QString waiter = QStringLiteral("Anna");
    QString orderType = QStringLiteral("Eat In");
    QString instruction;
    QVector<KitchenLine> lines;
};

class TillKitchenOrders
{
public:
    explicit TillKitchenOrders(Database &db, int firstOrderNo = 1) : m_db(db), m_next(firstOrderNo) {}

    // Writes the order; returns its KDSHead identity.
    qint64 write(const KitchenOrder &order);
    // An order of a few items with a modifier, numbered automatically.
    qint64 writeSimple(const QDateTime &placed, const QString &station = QStringLiteral("Printer 1"), int items = 2);

    // The completed history a busy kitchen leaves: count bumped orders before `before`, with lines.
    void writeHistory(int count, const QDateTime &before, const QString &station, int linesPerOrder = 3);

    int nextOrderNo() const { return m_next; }
    QString lastOrderNo() const { return m_last; }

private:
    Database &m_db;
    int m_next;
    QString m_last;
};
