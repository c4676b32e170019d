/*
 * Keeps the promotions in the Specials table. check validates a period against the injected clock
 * and, only when it passes, cuts the period's times to the minute in place; add runs check and
 * then inserts one row per item inside a single transaction. The remaining methods list the rows
 * in id order, set a promotion's price, delete one or all, and delete those ended before the
 * clock's current second.
 */
#include "Specials.h"

#include "common/NumberFormat.h"

#include <QSqlQuery>

namespace {

QDateTime toMinute(const QDateTime &t)
{
    // Drops seconds and milliseconds: 10:15:42.300 becomes 10:15:00.
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

} // namespace

QString Specials::refusalText(Refusal r)
{
    switch (r) {
    // None gives empty text.
    case Refusal::None: return QString();
    case Refusal::Sequence: return QStringLiteral("Invalid date or time sequence");
    case Refusal::PastPeriod: return QStringLiteral("Cannot set promotion for period gone by");
    case Refusal::Quantity: return QStringLiteral("Please specify a valid quantity");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString Specials::weekdayText(const std::array<bool, 7> &ticks)
{
    // Index 0 is Sunday: Sunday and Saturday ticked give "1000001", no tick gives "0000000".
    QString text(7, QLatin1Char('0'));
    for (int i = 0; i < 7; ++i)
        if (ticks[size_t(i)])
            text[i] = QLatin1Char('1');
    return text;
}

Specials::Refusal Specials::check(Period &period) const
{
    // Checked first, so a reversed period is reported as such even when it also lies in the past;
    // an end equal to the start passes.
    if (period.end < period.start)
        return Refusal::Sequence;
    // The start is compared before it is cut to the minute, so a start earlier in the current
    // minute than now is refused.
    if (period.start < m_now())
        return Refusal::PastPeriod;
    // The quantity is stored after its "> " or "* " in spQty: at most five digits, and at least 1.
    if (period.mode == Mode::Quantity && !readNumber(period.quantity, NumberField::whole(QStringLiteral("Quantity"), 1, MaxQuantity)))
        return Refusal::Quantity;
    // The period is changed only once every check has passed.
    period.start = toMinute(period.start);
    period.end = toMinute(period.end);
    return Refusal::None;
}

Specials::Refusal Specials::add(Period &period, const QVector<Item> &items)
{
    const Refusal refusal = check(period);
    if (refusal != Refusal::None)
        return refusal;
    QString qty;
    if (period.mode == Mode::Quantity)
        qty = (period.qtyKind == QtyKind::GreaterThan ? QStringLiteral("> ") : QStringLiteral("* ")) + period.quantity.trimmed();
    // Only the specific-days mode keeps the weekday text.
    const QString days = period.mode == Mode::SpecificDays ? period.days : QStringLiteral("0000000");
    QVector<QVariantList> rows;
    for (const Item &item : items)
        rows.push_back({item.code, item.desc, period.start, period.end, 0.0, 0.0, 0.0, int(period.mode), days, qty, 0.0, 0.0, 0.0});
    Transaction t(m_db);
    m_db.insertRows(QStringLiteral("Specials"),
                    {QStringLiteral("SpCode"), QStringLiteral("SpDesc"), QStringLiteral("SpStart"), QStringLiteral("SpEnd"), QStringLiteral("SpPrice1"),
                     QStringLiteral("SpPrice2"), QStringLiteral("SpPrice3"), QStringLiteral("SpMode"), QStringLiteral("SpDays"), QStringLiteral("spQty"),
                     QStringLiteral("SpOPrice1"), QStringLiteral("SpOPrice2"), QStringLiteral("SpOPrice3")},
                    rows);
    // The commit comes only after every row has been inserted.
    t.commit();
    return Refusal::None;
}

QVector<Specials::Promotion> Specials::promotions() const
{
    QVector<Promotion> list;
    // Only SpPrice1 is read as the promotion's price.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT SpId, SpCode, SpDesc, SpStart, SpEnd, SpPrice1, SpMode, SpDays, spQty FROM Specials ORDER BY SpId"));
    while (q.next())
        list << Promotion{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), SqlDates::toDateTime(q.value(3)),
                          SqlDates::toDateTime(q.value(4)), q.value(5).toDouble(), q.value(6).toInt(), q.value(7).toString(), q.value(8).toString()};
    m_db.throwIfReadFailed(q);
    return list;
}

void Specials::setPrice(qint64 id, double price)
{
    m_db.update(QStringLiteral("Specials"), {{QStringLiteral("SpPrice1"), price}}, QStringLiteral("SpId = ?"), {id});
}

void Specials::deleteOne(qint64 id)
{
    m_db.exec(QStringLiteral("DELETE FROM Specials WHERE SpId = ?"), {id});
}

void Specials::clearExpired()
{
    const QDateTime now = m_now();
    // Now is taken to the whole second; a promotion whose SpEnd equals that second stays.
    m_db.exec(QStringLiteral("DELETE FROM Specials WHERE SpEnd < ?"), {QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))});
}

void Specials::clearAll()
{
    m_db.exec(QStringLiteral("DELETE FROM Specials"));
}
