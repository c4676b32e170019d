/*
 * Manages carcass templates and their cuts, the weights this station captures for those cuts, and
 * the saved breakdowns. Captured weights live in a StationWork table keyed by the terminal name
 * and are left-joined onto the cuts whenever the cuts are read. startCapture clears them and
 * setCutWeight fills them. save reads them once, writes the head and details, adds each weight to
 * its item's stock level and clears them, all in one transaction. Totals and comparisons work in
 * whole grams, so float sums cannot drift.
 */
#include "CarcassBreakdown.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/stock/StationWork.h"

#include <QSqlQuery>
#include <cmath>

CarcassBreakdown::CarcassBreakdown(TDM &dm) : m_dm(dm), m_db(dm.DBConnect) {}

double CarcassBreakdown::yield(double captured, double total)
{
    // A total that rounds to 0 grams gives a yield of 0 instead of dividing by it; for example,
    // 0.0004 kg gives 0.
    return grams(total) == 0 ? 0.0 : captured / total * 100.0;
}

qint64 CarcassBreakdown::grams(double kg)
{
    // Rounds to the nearest gram, halves away from zero; for example, 2.5004 kg gives 2500.
    return std::llround(kg * 1000.0);
}

QVector<CarcassBreakdown::Template> CarcassBreakdown::templates() const
{
    QVector<Template> list;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CarcID, CarcName FROM CarcGroup ORDER BY CarcID"));
    while (q.next())
        list << Template{q.value(0).toLongLong(), q.value(1).toString()};
    // The query is passed to throwIfReadFailed after the loop, so a failed read is not returned as
    // a shorter list.
    m_db.throwIfReadFailed(q);
    return list;
}

CarcassBreakdown::Template CarcassBreakdown::addTemplate(const QString &name)
{
    Template t;
    t.id = m_db.insert(QStringLiteral("CarcGroup"), {{QStringLiteral("CarcName"), name}});
    // The returned name is the value fitValue gives for the column, which may differ from what was
    // typed.
    t.name = m_db.fitValue(QStringLiteral("CarcGroup"), QStringLiteral("CarcName"), name).toString();
    return t;
}

void CarcassBreakdown::renameTemplate(qint64 id, const QString &name)
{
    m_db.update(QStringLiteral("CarcGroup"), {{QStringLiteral("CarcName"), name}}, QStringLiteral("CarcID = ?"), {id});
}

void CarcassBreakdown::deleteTemplate(qint64 id)
{
    // The cuts and their template are deleted together or not at all.
    Transaction t(m_db);
    m_db.exec(QStringLiteral("DELETE FROM CarcComps WHERE CarcHeadID = ?"), {id});
    m_db.exec(QStringLiteral("DELETE FROM CarcGroup WHERE CarcID = ?"), {id});
    t.commit();
}

StationWork CarcassBreakdown::weights() const
{
    return StationWork(m_db, StationWork::Kind::CarcassCut, m_dm.TerminalName());
}

QVector<CarcassBreakdown::Cut> CarcassBreakdown::cuts(qint64 templateId) const
{
    QVector<Cut> list;
    // A cut with no captured weight at this station reads as 0 through COALESCE.
    const SqlStatement work = weights().leftJoin(QStringLiteral("C.CarcDId"));
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT C.CarcDId, C.CarcDCode, C.CarcDesc, C.CarcHeadID, COALESCE(W.WkQty, 0) FROM CarcComps C") + work.sql +
                                QStringLiteral(" WHERE C.CarcHeadID = ? ORDER BY C.CarcDId"),
                            work.values + QVariantList{templateId});
    while (q.next())
        list << Cut{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(), q.value(4).toDouble()};
    m_db.throwIfReadFailed(q);
    return list;
}

bool CarcassBreakdown::addCut(qint64 templateId, const QString &itemCode)
{
    // A template id of 0 or less means no template is chosen. An unknown item code also returns
    // false without inserting.
    if (templateId <= 0)
        return false;
    const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), itemCode);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkCode, StkDesc FROM Stock WHERE ") + item.sql, item.values);
    if (!q.next())
        return false;
    // The code and description are stored as Stock spells them, not as typed, because the match
    // ignores case.
    m_db.insert(QStringLiteral("CarcComps"), {{QStringLiteral("CarcDCode"), q.value(0).toString()},
                                              {QStringLiteral("CarcDesc"), q.value(1).toString()},
                                              {QStringLiteral("CarcHeadID"), templateId},
                                              {QStringLiteral("CarcDQty"), 0.0}});
    return true;
}

void CarcassBreakdown::deleteCut(qint64 cutId)
{
    m_db.exec(QStringLiteral("DELETE FROM CarcComps WHERE CarcDId = ?"), {cutId});
}

QVector<CarcassBreakdown::Cut> CarcassBreakdown::startCapture(qint64 templateId)
{
    // Clears this station's weights for every cut, not only those of this template.
    weights().clear();
    return cuts(templateId);
}

void CarcassBreakdown::setCutWeight(qint64 cutId, double kg)
{
    weights().setQty(cutId, kg);
}

double CarcassBreakdown::sumOf(const QVector<Cut> &list)
{
    // Summing in grams keeps totals exact; for example, 0.1 and 0.2 become 100 and 200, giving
    // 0.300.
    qint64 total = 0;
    for (const Cut &c : list)
        total += grams(c.weight);
    return double(total) / 1000.0;
}

double CarcassBreakdown::capturedWeight(qint64 templateId) const
{
    return sumOf(cuts(templateId));
}

bool CarcassBreakdown::cutsFit(qint64 templateId, double totalWeight) const
{
    // Compared in grams, so a breakdown equal to the total within rounding still fits.
    return grams(capturedWeight(templateId)) <= grams(totalWeight);
}

int CarcassBreakdown::save(qint64 templateId, const QString &templateName, double totalWeight, const QString &user, const QDateTime &at)
{
    Transaction t(m_db);
    // The weights as this station captured them, read once: what the head totals is what the levels get.
    const QVector<Cut> list = cuts(templateId);
    const double captured = sumOf(list);
    // The serial is taken inside the transaction, so a failed save rolls back with everything
    // else.
    const int serial = m_dm.TakeCounter(TDM::Counter::CarcSeq);
    m_db.insert(QStringLiteral("CCHead"), {{QStringLiteral("ChSerial"), serial},
                                           {QStringLiteral("ChName"), templateName},
                                           {QStringLiteral("ChDate"), at.date().toString(QStringLiteral("yyyy-MM-dd"))},
                                           {QStringLiteral("ChTime"), at.time().toString(QStringLiteral("HH:mm:ss"))},
                                           {QStringLiteral("ChTotalWeight"), totalWeight},
                                           {QStringLiteral("ChCapTot"), captured},
                                           {QStringLiteral("ChUser"), user}});
    QVector<QVariantList> rows;
    for (const Cut &c : list) {
        // An item whose level was never set starts from 0.
        const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), c.code);
        m_db.exec(QStringLiteral("UPDATE Stock SET StkBLevel = COALESCE(StkBLevel, 0) + ? WHERE ") + item.sql, QVariantList{c.weight} + item.values);
        rows.push_back({c.code, c.desc, c.weight, serial});
    }
    // A template with no cuts saves a head only.
    if (!rows.isEmpty())
        m_db.insertRows(QStringLiteral("CCDetails"),
                        {QStringLiteral("CcCode"), QStringLiteral("CcDesc"), QStringLiteral("CcWeight"), QStringLiteral("CcHeadLink")}, rows);
    // Saved once: the weights are consumed with the breakdown they made.
    weights().clear();
    t.commit();
    return serial;
}

namespace {

CarcassBreakdown::Head headOf(const QSqlQuery &q)
{
    CarcassBreakdown::Head h;
    h.id = q.value(0).toLongLong();
    h.serial = q.value(1).toInt();
    h.name = q.value(2).toString();
    h.date = q.value(3).toString();
    h.time = q.value(4).toString();
    h.totalWeight = q.value(5).toDouble();
    h.capturedWeight = q.value(6).toDouble();
    h.user = q.value(7).toString();
    return h;
}

// The column order must match the indices that headOf reads.
const QString HeadColumns = QStringLiteral("SELECT CHId, ChSerial, ChName, ChDate, ChTime, ChTotalWeight, ChCapTot, ChUser FROM CCHead");

} // namespace

QVector<CarcassBreakdown::Head> CarcassBreakdown::history() const
{
    QVector<Head> list;
    // Newest serial first; heads sharing a serial are ordered by id.
    QSqlQuery q = m_db.exec(HeadColumns + QStringLiteral(" ORDER BY ChSerial DESC, CHId DESC"));
    while (q.next())
        list << headOf(q);
    m_db.throwIfReadFailed(q);
    return list;
}

std::optional<CarcassBreakdown::Head> CarcassBreakdown::head(const Database &db, int serial)
{
    // If several heads share a serial, the one with the lowest CHId is returned.
    QSqlQuery q = db.exec(HeadColumns + QStringLiteral(" WHERE ChSerial = ? ORDER BY CHId"), {serial});
    if (!q.next())
        return std::nullopt;
    return headOf(q);
}

QVector<CarcassBreakdown::Detail> CarcassBreakdown::details(const Database &db, int serial)
{
    QVector<Detail> list;
    // Details are linked to their head by serial, not by the head's id.
    QSqlQuery q = db.exec(QStringLiteral("SELECT CcCode, CcDesc, CcWeight FROM CCDetails WHERE CcHeadLink = ? ORDER BY CcID"), {serial});
    while (q.next())
        list << Detail{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()};
    db.throwIfReadFailed(q);
    return list;
}
