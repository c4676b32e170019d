/*
 * Keeps a waiter's cash-up capture in scratch tables keyed by station: card slips in CapWork, and
 * petty-cash amounts in StationWork under the kind "Petty". start clears the old capture, and
 * loadCardTenders fills CapWork from the open card tenders. The slip forms read rows with slips,
 * write the typed amounts with setCaptured and total them with slipTotal. setPetty replaces the
 * petty list, which petty and pettyTotal read. Each statement binds the station through stationIn,
 * so the rows written match the rows read. CaptureRules holds the parsing, validators and
 * denominations the forms share.
 */
#include "CaptureWork.h"

#include "backoffice/cashup/OpenTenders.h"
#include "common/NumberFormat.h"
#include "common/Utils.h"
#include "platform/Database.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <algorithm>

namespace CaptureVars {
void reset()
{
    CapSlipTotal = 0;
    CapPettyTotal = 0;
    // Assigning a default CaptureResults zeroes all eight results at once.
    FullCashup = CaptureResults();
}
} // namespace CaptureVars

namespace CaptureRules {

const std::array<Denomination, 12> &denominations()
{
    static const std::array<Denomination, 12> all{{{"R200", 20000},
                                                   {"R100", 10000},
                                                   {"R50", 5000},
                                                   {"R20", 2000},
                                                   {"R10", 1000},
                                                   {"R5", 500},
                                                   {"R2", 200},
                                                   {"R1", 100},
                                                   {"50c", 50},
                                                   {"20c", 20},
                                                   {"10c", 10},
                                                   {"5c", 5}}};
    return all;
}

QString countValue(int count, int cents)
{
    // The count is widened to 64 bits before it is multiplied by the cents. For example, 3 R50
    // notes give 15000 cents, which shows as 150.00.
    return FormatFloat(QStringLiteral("#######0.00"), double(qint64(count) * cents) / 100.0);
}

BoundedNumber readAmount(const QString &text, const QString &caption, NumberField::Sign sign)
{
    // orBlankAsZero makes an empty edit read as 0 instead of being refused.
    return readNumber(text, NumberField::money(caption, sign).orBlankAsZero());
}

BoundedNumber readCount(const QString &text, const QString &caption)
{
    // Counts run from 0 to 99999, which matches the five digits that countValidator admits.
    return readNumber(text, NumberField::whole(caption, 0, 99999).orBlankAsZero());
}

QValidator *countValidator(QObject *parent)
{
    // Anchored at both ends, so only up to five digits pass. An empty text is allowed while
    // typing, and readCount then takes it as 0.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,5}$")), parent);
}

double amount(const QString &text)
{
    // Sign::Any is used so that no sign the form has already accepted is refused here.
    return readAmount(text, QString(), NumberField::Sign::Any).value;
}

QValidator *amountValidator(QObject *parent, NumberField::Sign sign)
{
    const QString minus = sign == NumberField::Sign::Any ? QStringLiteral("-?") : QString();
    // While typing, "12,5", "-3." and "" all pass; a third decimal or a second separator is
    // blocked. The minus is offered only for Sign::Any.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^") + minus + QStringLiteral("\\d{0,9}([.,]\\d{0,2})?$")), parent);
}

CaptureResults results(double cash, double card, const std::array<double, 4> &types, double petty)
{
    CaptureResults r;
    r.cash = cash;
    r.card = card;
    r.types = types;
    r.petty = petty;
    // Card and the four types are added in whole cents, so 0.10 + 0.20 gives exactly 30 cents,
    // 0.30. Cash and petty cash are not part of nonCash.
    qint64 nonCash = roundCents(card);
    for (double t : types)
        nonCash += roundCents(t);
    r.nonCash = double(nonCash) / 100.0;
    return r;
}

} // namespace CaptureRules

namespace {
// Waiter names compare without regard to case, as the cash-up compares them.
bool sameWaiter(const QString &a, const QString &b) { return a.toCaseFolded() == b.toCaseFolded(); }
// The station's slips of the waiter, and of the slip kind when one is given; the station comes first
// among the values.
QString ofWaiter(const Database &db, bool ofKind)
{
    // The waiter is compared without case through the engine's own expression, as sameWaiter
    // compares it; the station is compared exactly. The placeholders run station, waiter, then
    // kind, which is the order slipKey supplies plus an appended type.
    return QStringLiteral("WkStation = ? AND ") + db.dialect().equalsIgnoringCase(QStringLiteral("WkWtr")) +
           (ofKind ? QStringLiteral(" AND WkType = ?") : QString());
}
} // namespace

CaptureWork::CaptureWork(Database &db, QString station) : m_db(db), m_station(std::move(station)) {}

QVariant CaptureWork::stationIn(const QString &table) const
{
    // Stored as the column holds the station's name, so the rows written are the rows read back.
    const QString station = m_station.isEmpty() ? Utils::TerminalName : m_station;
    // Falls back to this terminal's name when no station was given. A null name is passed as an
    // empty, non-null string.
    return m_db.fitValue(table, QStringLiteral("WkStation"), station.isNull() ? QString(QLatin1String("")) : station);
}

QVariantList CaptureWork::pettyKey() const
{
    // The station's petty-cash entries in the table of captured work (the kind the stock pages use
    // there never is "Petty").
    return {stationIn(QStringLiteral("StationWork")), QStringLiteral("Petty")};
}

QVariantList CaptureWork::slipKey(const QString &waiter) const
{
    return {stationIn(QStringLiteral("CapWork")), waiter};
}

void CaptureWork::clearPetty() const
{
    m_db.exec(QStringLiteral("DELETE FROM StationWork WHERE WkStation = ? AND WkKind = ?"), pettyKey());
}

void CaptureWork::start(const QString &waiter)
{
    // One transaction, so the three clears happen together or not at all.
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM CapWork WHERE ") + ofWaiter(m_db, false), slipKey(waiter));
    m_db.exec(QStringLiteral("DELETE FROM Work1"));
    clearPetty();
    transaction.commit();
}

void CaptureWork::clearSlips(const QString &waiter, const QString &type)
{
    // Appending the kind to the key fills the third placeholder that ofWaiter adds.
    m_db.exec(QStringLiteral("DELETE FROM CapWork WHERE ") + ofWaiter(m_db, true), slipKey(waiter) << type);
}

void CaptureWork::loadCardTenders(const QString &waiter)
{
    Transaction transaction(m_db);
    // The waiter's old card slips are deleted first, in the same transaction, so reloading never
    // doubles the list.
    clearSlips(waiter, QStringLiteral("C"));
    // A tender whose mark is null is not cashed up, exactly as one marked 0. The mode is the tills'
    // exact spelling, the waiter any spelling of the name, as the cash-up reads them. The open tenders
    // come from their own index (the day's few among years of tenders) and are put in the order the till
    // wrote them here: asked of the engine, that order would have it read every tender ever written.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT PayId, PayAmount, PayWaiter, PayInvNo, PayMode FROM InvTender WHERE ") + QLatin1String(OpenTender));
    const QVariant station = stationIn(QStringLiteral("CapWork"));
    QVector<std::pair<qint64, QVariantList>> found;
    // Filtering happens here: the mode must be exactly "Card", while the waiter matches in any
    // case. Each row stores the waiter as passed in, so later lookups under that name find it.
    while (q.next())
        if (q.value(4).toString() == QLatin1String("Card") && sameWaiter(q.value(2).toString(), waiter))
            found.push_back({q.value(0).toLongLong(), {station, q.value(1).toDouble(), waiter, QStringLiteral("C"), q.value(3).toLongLong()}});
    m_db.throwIfReadFailed(q);
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVector<QVariantList> rows;
    rows.reserve(found.size());
    for (auto &[id, row] : found)
        rows.push_back(std::move(row));
    // The insert is skipped when no tender matched.
    if (!rows.isEmpty())
        m_db.insertRows(QStringLiteral("CapWork"),
                        {QStringLiteral("WkStation"), QStringLiteral("WkAmt"), QStringLiteral("WkWtr"), QStringLiteral("WkType"), QStringLiteral("WkInvoice")}, rows);
    transaction.commit();
}

QVector<CapSlip> CaptureWork::slips(const QString &waiter, const QString &type) const
{
    QVector<CapSlip> out;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT WkId, WkInvoice, WkAmt, WkCapAmt FROM CapWork WHERE ") + ofWaiter(m_db, true) + QStringLiteral(" ORDER BY WkId"),
                            slipKey(waiter) << type);
    while (q.next())
        out.push_back({q.value(0).toLongLong(), qint64(q.value(1).toDouble()), q.value(2).toDouble(), q.value(3).toDouble()});
    m_db.throwIfReadFailed(q);
    return out;
}

void CaptureWork::setCaptured(const QVector<CapSlip> &slips)
{
    const QVariant station = stationIn(QStringLiteral("CapWork"));
    Transaction transaction(m_db);
    for (const CapSlip &s : slips)
        m_db.exec(QStringLiteral("UPDATE CapWork SET WkCapAmt = ? WHERE WkId = ? AND WkStation = ?"), {s.captured, s.id, station});
    transaction.commit();
}

double CaptureWork::slipTotal(const QString &waiter, const QString &type) const
{
    return m_db.scalar(QStringLiteral("SELECT SUM(WkCapAmt) FROM CapWork WHERE ") + ofWaiter(m_db, true), slipKey(waiter) << type).toDouble();
}

void CaptureWork::setPetty(const QVector<double> &amounts)
{
    const QVariantList key = pettyKey();
    Transaction transaction(m_db);
    // The list replaces the old rows: they are deleted and the new ones inserted inside one
    // transaction.
    clearPetty();
    QVector<QVariantList> rows;
    for (double a : amounts)
        rows.push_back({key[0], key[1], qint64(rows.size() + 1), a});
    if (!rows.isEmpty())
        m_db.insertRows(QStringLiteral("StationWork"), {QStringLiteral("WkStation"), QStringLiteral("WkKind"), QStringLiteral("WkRow"), QStringLiteral("WkQty")},
                        rows);
    transaction.commit();
}

QVector<double> CaptureWork::petty() const
{
    QVector<double> out;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT WkQty FROM StationWork WHERE WkStation = ? AND WkKind = ? ORDER BY WkRow"), pettyKey());
    while (q.next())
        out.push_back(q.value(0).toDouble());
    m_db.throwIfReadFailed(q);
    return out;
}

double CaptureWork::pettyTotal() const
{
    qint64 cents = 0;
    // Each amount is rounded to cents before it is added, so 0.1, 0.2 and 0.3 give exactly 60
    // cents, 0.60.
    for (double a : petty())
        cents += roundCents(a);
    return double(cents) / 100.0;
}
