/*
 * Maintains the delivery areas table, Areas, where each row holds a name and a charge. Input typed
 * on the page is checked here. add, rename and setCharge return a message for the user instead of
 * writing when the name is blank or the charge cannot be read, and return an empty message once
 * the row is written. remove deletes the row and then calls ensureOne inside one transaction, so
 * the table keeps at least the row "None" at charge 0.
 */
#include "DeliveryAreas.h"
#include "common/NumberFormat.h"

#include "platform/Database.h"

#include <QLocale>
#include <QSqlQuery>
#include <optional>

namespace {

const QString Table = QStringLiteral("Areas");

const QString NotANumber = QStringLiteral("Please enter the delivery charge as a number");

// The charge as typed (empty: none); the refusal when it is no number or one the field cannot hold.
std::optional<double> chargeOf(const QString &text, QString *refusal)
{
    // The money field decides what is accepted. Outside its bounds the field's own refusal is
    // shown; any other unreadable text gets NotANumber.
    const BoundedNumber typed = readNumber(text, NumberField::money(QStringLiteral("Delivery Charge")).orBlankAsZero());
    if (!typed)
        *refusal = typed.outOfBounds() ? typed.refusal : NotANumber;
    return typed ? std::optional<double>(typed.value) : std::nullopt;
}
const QString NoName = QStringLiteral("Please enter the name of the delivery area");

} // namespace

void DeliveryAreas::ensureOne() const
{
    // The table is counted first, so "None" is added only to an empty table and never beside other
    // areas.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Areas")).toInt() == 0)
        m_db.insert(Table, {{QStringLiteral("AreaName"), QStringLiteral("None")}, {QStringLiteral("AreaAmt"), 0.0}});
}

QVector<DeliveryArea> DeliveryAreas::list() const
{
    QVector<DeliveryArea> areas;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT AreaID, AreaName, AreaAmt FROM Areas ORDER BY AreaID"));
    // Areas come back in AreaID order.
    while (q.next())
        areas.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()});
    m_db.throwIfReadFailed(q);
    return areas;
}

QString DeliveryAreas::add(const QString &name, const QString &charge) const
{
    // Blank or all-space names are refused. The stored name is trimmed, so " North " is saved as
    // "North".
    if (name.trimmed().isEmpty())
        return NoName;
    QString refusal;
    const std::optional<double> amount = chargeOf(charge, &refusal);
    if (!amount)
        return refusal;
    m_db.insert(Table, {{QStringLiteral("AreaName"), name.trimmed()}, {QStringLiteral("AreaAmt"), *amount}});
    return QString();
}

QString DeliveryAreas::rename(qint64 id, const QString &name) const
{
    if (name.trimmed().isEmpty())
        return NoName;
    // An id that matches no row updates nothing and still returns an empty message.
    m_db.update(Table, {{QStringLiteral("AreaName"), name.trimmed()}}, QStringLiteral("AreaID = ?"), {id});
    return QString();
}

QString DeliveryAreas::setCharge(qint64 id, const QString &charge) const
{
    QString refusal;
    const std::optional<double> amount = chargeOf(charge, &refusal);
    if (!amount)
        return refusal;
    m_db.update(Table, {{QStringLiteral("AreaAmt"), *amount}}, QStringLiteral("AreaID = ?"), {id});
    return QString();
}

void DeliveryAreas::remove(qint64 id) const
{
    // The delete and the refill commit together: removing the only area leaves "None" in its
    // place.
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM Areas WHERE AreaID = ?"), {id});
    ensureOne();
    transaction.commit();
}
