/*
 * Stores and queries a station's captured work in table StationWork, keyed by station text, kind
 * text and row id. put tries an update first and inserts only when no row changed, so setQty and
 * setSign each keep the entry's other field. leftJoin and entries build SQL fragments bound to the
 * same key pair, and any and read run those fragments. Every key passes through keyValues, so the
 * rows written, deleted and read are matched by the same stored text.
 */
#include "StationWork.h"

#include "common/Utils.h"

namespace {
const QString Table = QStringLiteral("StationWork");
// Shared by the join and entries fragments; its two placeholders take keyValues in order, station
// first and kind second.
const QString Mine = QStringLiteral("W.WkStation = ? AND W.WkKind = ?");
} // namespace

StationWork::StationWork(const Database &db, Kind kind, QString station) : m_db(db), m_kind(kind), m_station(std::move(station)) {}

QString StationWork::station() const
{
    // The fallback is read at each call rather than at construction, so an instance made with an
    // empty station follows the terminal name current at the time of use.
    const QString station = m_station.isEmpty() ? Utils::TerminalName : m_station;
    // A station without a name is still one station: its key is the empty text, never null.
    return station.isNull() ? QString(QLatin1String("")) : station;
}

QString StationWork::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Adjustment:
        return QStringLiteral("Adjust");
    case Kind::Count:
        return QStringLiteral("Count");
    case Kind::Production:
        return QStringLiteral("Produce");
    case Kind::Payment:
        return QStringLiteral("Payment");
    case Kind::CarcassCut:
        return QStringLiteral("Carcass");
    }
    // Reached only for a value outside the enum, which then keys with the empty text.
    return QString();
}

QVariantList StationWork::keyValues() const
{
    // Stored as the column holds it, so that the key written and the key looked for are the same text.
    return {m_db.fitValue(Table, QStringLiteral("WkStation"), station()), kindName(m_kind)};
}

void StationWork::clear() const
{
    m_db.exec(QStringLiteral("DELETE FROM StationWork WHERE WkStation = ? AND WkKind = ?"), keyValues());
}

void StationWork::put(qint64 row, const QString &column, const QVariant &value) const
{
    const QVariantList key = keyValues();
    // A changed row count above zero means the entry already existed; zero falls through to the
    // insert.
    if (m_db.update(Table, {{column, value}}, QStringLiteral("WkStation = ? AND WkKind = ? AND WkRow = ?"), key + QVariantList{row}) > 0)
        return;
    SqlValues entry{{QStringLiteral("WkStation"), key[0]}, {QStringLiteral("WkKind"), key[1]}, {QStringLiteral("WkRow"), row}};
    // An entry first made by setSign gets WkQty 0, so the lists show zero and the apply conditions
    // on W.WkQty <> 0 skip it until a quantity is typed.
    if (column.compare(QLatin1String("WkQty"), Qt::CaseInsensitive) != 0)
        entry.push_back({QStringLiteral("WkQty"), 0.0});
    entry.push_back({column, value});
    m_db.insert(Table, entry);
}

void StationWork::setQty(qint64 row, double qty) const
{
    put(row, QStringLiteral("WkQty"), qty);
}

void StationWork::setSign(qint64 row, const QVariant &sign) const
{
    // A null sign is passed as a null of string type, so the column is set to NULL instead of
    // being given an untyped variant.
    put(row, QStringLiteral("WkSign"), sign.isNull() ? QVariant(QMetaType(QMetaType::QString)) : sign);
}

SqlStatement StationWork::leftJoin(const QString &rowKey) const
{
    return {QStringLiteral(" LEFT JOIN StationWork W ON W.WkRow = ") + rowKey + QStringLiteral(" AND ") + Mine, keyValues()};
}

SqlStatement StationWork::entries(const QString &table, const QString &alias, const QString &key, const QString &condition) const
{
    return {QStringLiteral(" FROM StationWork W JOIN ") + table + QLatin1Char(' ') + alias + QStringLiteral(" ON ") + alias + QLatin1Char('.') + key +
                QStringLiteral(" = W.WkRow AND ") + Mine + QStringLiteral(" WHERE ") + condition,
            keyValues()};
}

bool StationWork::any(const SqlStatement &entries) const
{
    // Any matching row yields the selected 1; with none the scalar is expected to be invalid,
    // which gives false.
    return m_db.scalar(QStringLiteral("SELECT 1") + entries.sql + m_db.dialect().limitClause(1), entries.values).isValid();
}

QSqlQuery StationWork::read(const QString &columns, const SqlStatement &entries, const QString &order) const
{
    return m_db.exec(QStringLiteral("SELECT ") + columns + entries.sql + QStringLiteral(" ORDER BY ") + order + m_db.dialect().lockRowsClause(), entries.values);
}
