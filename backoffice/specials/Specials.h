#pragma once
// Promotions ("specials"): an item's promotional price for a period, kept in Specials for the tills,
// which apply it when they sell. The page adds promotions for the items dropped on it, with the period
// chosen; the price is then typed in. Nothing is applied here.

#include "platform/Database.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <array>
#include <functional>

class Specials
{
public:
    using Clock = std::function<QDateTime()>;
    Specials(Database &db, Clock now) : m_db(db), m_now(std::move(now)) {}

    enum class Mode { Period = 1, SpecificDays = 2, Quantity = 3 };
    enum class QtyKind { GreaterThan, MultiplesOf, UpTo };
    struct Period {
        QDateTime start, end;
        Mode mode = Mode::Period;
        QString days = QStringLiteral("0000000"); // Sunday first
        QtyKind qtyKind = QtyKind::GreaterThan;
        QString quantity;
    };
    struct Item {
        QString code, desc;
    };
    struct Promotion {
        qint64 id = 0;
        QString code, desc;
        QDateTime start, end;
        double price = 0;
        int mode = 1;
        QString days, qty;
    };
    enum class Refusal { None, Sequence, PastPeriod, Quantity };
    static constexpr int MaxQuantity = 99999; // "> " or "* " and the digits fill spQty
    static QString refusalText(Refusal r);

    // The weekday text of the ticks, Sunday first: "1" for a ticked day, "0" for the others.
    static QString weekdayText(const std::array<bool, 7> &ticks);
    // The page's width bounds for the promotions grid.
    static int gridWidth(int wanted) { return qBound(666, wanted, 853); }

    // The checks of a drop, in order; on none the period's times are cut to the minute.
    Refusal check(Period &period) const;
    // Adds one promotion per item, all or none. Checks first; returns the refusal (nothing added then).
    Refusal add(Period &period, const QVector<Item> &items);
    QVector<Promotion> promotions() const;
    void setPrice(qint64 id, double price);
    void deleteOne(qint64 id);
    // Promotions that ended before now; one that ends later today stays.
    void clearExpired();
    void clearAll();

private:
    Database &m_db;
    Clock m_now;
};
