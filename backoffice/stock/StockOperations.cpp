/*
 * Carries out back-office stock operations against the database. Quantity adjustments and stock
 * counts are captured through StationWork and applied in one transaction, while write-offs and
 * transfers between stock points are applied directly. Each start checks that items exist and
 * clears this station's entries of its kind. The list builders return SQL with the join's values
 * before their own. Each apply checks for entries, asks for confirmation, reads them under row
 * lock, writes levels and history, clears the entries and commits. A DbError is reported through
 * failure, and messages go through error, question and information.
 */
#include "StockOperations.h"

#include "common/GlobVars.h"
#include "common/NumberFormat.h"

#include <QSqlQuery>

using namespace Operation;

namespace {

// item reads these by position: code, description, cost and StkRMode at 0 to 3, then one level per
// stock point from 4, so the level columns must follow the StockPoints index order.
const QString ItemColumns = QStringLiteral("StkCode, StkDesc, StkCost, StkRMode, StkBLevel, StkLevel, StkS2Level, StkS3Level, StkS4Level, StkS5Level");

} // namespace

StockOperations::StockOperations(Database &db, Clock clock, QString station) : m_db(db), m_clock(std::move(clock)), m_station(std::move(station)) {}

// ---- Quantity adjustment ----

StationWork StockOperations::adjustments() const
{
    return StationWork(m_db, StationWork::Kind::Adjustment, m_station);
}

StationWork StockOperations::counts() const
{
    return StationWork(m_db, StationWork::Kind::Count, m_station);
}

bool StockOperations::startAdjustment()
{
    try {
        // An empty Stock table refuses the start, and no entries are cleared.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock")).toInt() == 0) {
            error(QStringLiteral("No Inventory Items on file"), false);
            return false;
        }
        adjustments().clear();
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

SqlStatement StockOperations::adjustmentList(const QString &search) const
{
    // The join's placeholders come before those of the WHERE in the text, so its values are placed
    // first.
    const SqlStatement work = adjustments().leftJoin(QStringLiteral("S.ID"));
    SqlStatement s;
    s.sql = QStringLiteral("SELECT S.ID, S.StkCode, S.StkDesc, S.StkDept, S.StkBLevel, COALESCE(W.WkQty, 0) AS StkBCount, W.WkSign AS StkAdj FROM Stock S") +
            work.sql;
    s.values = work.values;
    // More than two characters are needed to filter: "ab" lists every item, while "abc" filters by
    // description, code and department.
    if (search.size() > 2) {
        const SqlStatement like =
            CatalogueSearch::itemsContaining(m_db, {QStringLiteral("S.StkDesc"), QStringLiteral("S.StkCode"), QStringLiteral("S.StkDept")}, search);
        s.sql += QStringLiteral(" WHERE ") + like.sql;
        s.values << like.values;
    }
    // S.ID breaks ties between items that share a department and description, which keeps the row
    // order stable across reloads.
    s.sql += QStringLiteral(" ORDER BY S.StkDept, S.StkDesc, S.ID");
    return s;
}

void StockOperations::setAdjustBy(qint64 id, double qty)
{
    adjustments().setQty(id, qty);
}

void StockOperations::setAdjustSign(qint64 id, const QString &sign)
{
    // Any text other than "+" or "-", the empty text included, is stored as no sign, so the entry
    // is left out of the apply.
    const bool valid = sign == QLatin1String("+") || sign == QLatin1String("-");
    adjustments().setSign(id, valid ? QVariant(sign) : QVariant());
}

bool StockOperations::applyAdjustments()
{
    const StationWork work = adjustments();
    // Only entries that have both a nonzero quantity and a sign are applied; the others stay
    // stored.
    const SqlStatement captured = work.entries(QStringLiteral("Stock"), QStringLiteral("S"), QStringLiteral("ID"), QStringLiteral("W.WkQty <> 0 AND W.WkSign IS NOT NULL"));
    const QString nothing = QStringLiteral("No adjustments have been captured");
    try {
        if (!work.any(captured)) {
            error(nothing, true);
            return false;
        }
        if (!question(QStringLiteral("*** Warning***\rInventory levels will be updated\rOk to apply adjustment?")))
            return false;

        const QDate today = now(m_clock).date();
        Transaction transaction(m_db);
        // The entries and levels as they stand now, held until the commit: the levels logged are those
        // the update changes, and what is applied is consumed with it.
        QVector<std::pair<QString, double>> deltas;
        QVector<QVariantList> history;
        // Reads in ID order under the row lock, so the logged previous level is the one the update
        // then changes.
        QSqlQuery q = work.read(QStringLiteral("S.StkCode, S.StkDesc, W.WkQty, W.WkSign, S.StkBLevel"), captured, QStringLiteral("S.ID"));
        while (q.next()) {
            const QString code = q.value(0).toString();
            const double qty = q.value(2).toDouble();
            const QString sign = q.value(3).toString();
            const double before = q.value(4).toDouble();
            // For example, an entry of 2.5 with "-" against a StkBLevel of 10 gives a delta of
            // -2.5 and a history row with previous level 10 and new level 7.5.
            const double delta = sign == QLatin1String("+") ? qty : -qty;
            deltas.push_back({code, delta});
            history.push_back({code, q.value(1).toString(), qty, sign, today, GlobVars::CurrentUser, before, before + delta});
        }
        m_db.throwIfReadFailed(q);
        if (history.isEmpty()) {
            // Applied meanwhile from this station's other window: nothing of it is stored twice.
            error(nothing, true);
            return false;
        }
        // Every adjustment goes to the back store point; the history's levels are taken from
        // StkBLevel.
        StockLevels::addToLevels(m_db, StockPoints::BackStore, deltas);
        m_db.insertRows(QStringLiteral("StkAdjustHist"),
                        {QStringLiteral("AdjCode"), QStringLiteral("AdjDesc"), QStringLiteral("AdjQty"), QStringLiteral("AdjType"), QStringLiteral("AdjDate"),
                         QStringLiteral("AdjUser"), QStringLiteral("AdjPrevLev"), QStringLiteral("AdjNewLev")},
                        history);
        // Cleared inside the same transaction, so the entries are consumed only together with the
        // level and history writes that commit with them.
        work.clear();
        transaction.commit();
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

// ---- Stock count ----

bool StockOperations::startCount()
{
    try {
        // Countable means StkSCount is neither null nor zero; the same test filters countList.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE COALESCE(StkSCount, 0) <> 0")).toInt() == 0) {
            error(QStringLiteral("No countable Inventory Items on file"), false);
            return false;
        }
        counts().clear();
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

SqlStatement StockOperations::countRows(const QString &where, const QVariantList &values) const
{
    const SqlStatement work = counts().leftJoin(QStringLiteral("S.ID"));
    SqlStatement s;
    // Rows are ordered by department and code, whereas the adjustment list orders by department
    // and description.
    s.sql = QStringLiteral("SELECT S.ID, S.StkCode, S.StkDesc, S.StkDept, COALESCE(W.WkQty, 0) AS StkTake1 FROM Stock S") + work.sql +
            (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + QStringLiteral(" ORDER BY S.StkDept, S.StkCode");
    // The join's values go first and the caller's WHERE values after them, matching their order in
    // the text.
    s.values = work.values + values;
    return s;
}

SqlStatement StockOperations::countList(const QString &dept) const
{
    QString where = QStringLiteral("COALESCE(S.StkSCount, 0) <> 0");
    QVariantList values;
    if (!dept.isEmpty()) {
        where += QStringLiteral(" AND ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("S.StkDept"));
        values << dept;
    }
    return countRows(where, values);
}

SqlStatement StockOperations::countSearch(const QString &text) const
{
    // Fewer than three characters gives every Stock row, countable or not.
    if (text.size() < 3)
        return countRows(QString(), {});
    const SqlStatement like = CatalogueSearch::itemsContaining(m_db, {QStringLiteral("S.StkDesc"), QStringLiteral("S.StkCode")}, text);
    return countRows(like.sql, like.values);
}

void StockOperations::setCount(qint64 id, double count)
{
    counts().setQty(id, count);
}

StockOperations::CountResult StockOperations::applyCount(int point, const QString &pointName, const QString &countName, const QString &countedBy)
{
    CountResult r;
    const StationWork work = counts();
    // A count of zero is never applied: typing 0 for an item leaves its level untouched, because
    // the entry fails W.WkQty <> 0.
    const SqlStatement counted = work.entries(QStringLiteral("Stock"), QStringLiteral("S"), QStringLiteral("ID"), QStringLiteral("W.WkQty <> 0"));
    const QString nothing = QStringLiteral("No counts have been captured");
    try {
        const QString level = StockPoints::levelColumn(point);
        if (!work.any(counted)) {
            error(nothing, true);
            return r;
        }
        // Checked only after entries are known to exist, so with nothing captured the
        // missing-entries message comes first.
        if (countName.trimmed().isEmpty()) {
            error(QStringLiteral("Please enter the name of the Stock Count"), true);
            r.focus = CountField::Name;
            return r;
        }
        if (countedBy.trimmed().isEmpty()) {
            error(QStringLiteral("Please specify who did the count"), true);
            r.focus = CountField::CountedBy;
            return r;
        }
        if (!question(QStringLiteral("*** Warning***\rInventory levels may be updated\rOk to apply stock count?")))
            return r;

        const QDateTime at = now(m_clock);
        Transaction transaction(m_db);
        struct Counted {
            QString code, desc;
            double count, before;
        };
        QVector<Counted> items;
        // The counted point's current level is read as the previous level, locked until the
        // commit.
        QSqlQuery q = work.read(QStringLiteral("S.StkCode, S.StkDesc, W.WkQty, S.") + level, counted, QStringLiteral("S.ID"));
        while (q.next())
            items.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()});
        m_db.throwIfReadFailed(q);
        if (items.isEmpty()) {
            error(nothing, true);
            return r;
        }
        // The returned id becomes StMId on every detail row of this count.
        const qint64 head = m_db.insert(QStringLiteral("StkTakeHead"), {{QStringLiteral("StMDept"), countName},
                                                                        {QStringLiteral("StMDate"), at},
                                                                        {QStringLiteral("StMTime"), DateText::shortTimeText(at.time())},
                                                                        {QStringLiteral("StMCountBy"), countedBy},
                                                                        {QStringLiteral("StMCapBy"), GlobVars::CurrentUser},
                                                                        {QStringLiteral("StMPoint"), pointName}});
        QVector<QVariantList> details;
        QVector<std::pair<QString, double>> levels;
        for (const Counted &c : items) {
            // The variance is the count minus the previous level; a count of 12 against a level of
            // 15 stores -3.
            details.push_back({head, c.desc, c.count, c.before, c.count - c.before});
            levels.push_back({c.code, c.count});
        }
        m_db.insertRows(QStringLiteral("StkTakeDet"),
                        {QStringLiteral("StMId"), QStringLiteral("StDDesc"), QStringLiteral("StDFCount"), QStringLiteral("StDPrevFLev"), QStringLiteral("StDFVariance")},
                        details);
        // Levels are replaced by the counts rather than adjusted, and only for the counted items.
        StockLevels::setLevels(m_db, point, levels);
        work.clear();
        transaction.commit();
        r.applied = true;
        r.headId = head;
        return r;
    } catch (const DbError &e) {
        failure(e);
        return r;
    }
}

// ---- Write-off and transfer ----

std::optional<StockOperations::Item> StockOperations::item(const QString &code) const
{
    // The code is matched case-insensitively, and only the first row returned is used.
    const SqlDialect::Condition same = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), code);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + ItemColumns + QStringLiteral(" FROM Stock WHERE ") + same.sql, same.values);
    if (!q.next())
        return std::nullopt;
    Item item;
    item.code = q.value(0).toString();
    item.desc = q.value(1).toString();
    item.cost = q.value(2).toDouble();
    // Only items with this flag set have their levels lowered by a write-off.
    item.controlled = sqlFlag(q.value(3));
    for (int i = 0; i < StockPoints::Count; ++i)
        item.levels[size_t(i)] = q.value(4 + i).toDouble();
    return item;
}

StockOperations::WriteOffResult StockOperations::recordWriteOff(const Item &item, int point, const QString &reason, const QString &qtyText)
{
    WriteOffResult r;
    // Shows the message, sets the field to focus and returns a copy of r, with recorded false.
    const auto refuse = [&r](const QString &text, Field field) {
        error(text, true);
        r.focus = field;
        return r;
    };
    // An out-of-range point falls back to the back store rather than being refused.
    if (point < 0 || point >= StockPoints::Count)
        point = StockPoints::BackStore;
    if (reason.trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Write-Off reason"), Field::Reason);
    // Nothing below 0 can be written off: it would raise the level without any record of where stock came from.
    const BoundedNumber qty = readNumber(qtyText, NumberField::quantity(QStringLiteral("Write-Off Qty"), NumberField::Sign::Positive));
    // The quantity is rounded to three decimals before the zero test, so 0.0004 rounds to 0 and is
    // refused.
    if (!qty.isNumber() || roundTo(qty.value, 3) <= 0)
        return refuse(QStringLiteral("Please enter a Write-Off quantity"), Field::Quantity);
    if (qty.outOfBounds())
        return refuse(qty.refusal, Field::Quantity);
    const QString overLevel = QStringLiteral("Write-Off qty cannot be > Qty on Hand");
    // First checked against the level the page holds, then checked again under lock below.
    if (StockLevels::exceeds(qty.value, item.levels[size_t(point)]))
        return refuse(overLevel, Field::Quantity);
    // confirmed is set to true whether the answer is yes or no; only recorded tells whether the
    // write-off was stored.
    if (!question(QStringLiteral("Record this Inventory Write-Off?"))) {
        r.confirmed = true;
        return r;
    }
    r.confirmed = true;
    try {
        Transaction transaction(m_db);
        // The level may have moved since the page showed it (a till sold some): the bound is the level now.
        const QHash<QString, double> levels = StockLevels::lockLevels(m_db, point, {item.code});
        if (!levels.contains(item.code))
            throw DbError(QStringLiteral("Item %1 is no longer on file").arg(item.code));
        // This refusal returns from inside the transaction without committing it.
        if (StockLevels::exceeds(qty.value, levels.value(item.code)))
            return refuse(overLevel, Field::Quantity);
        m_db.insert(QStringLiteral("WriteOff"), {{QStringLiteral("WO_Plu"), item.code},
                                                 {QStringLiteral("WO_Desc"), item.desc},
                                                 {QStringLiteral("WO_Reason"), reason.left(WriteOffReasonLength)},
                                                 {QStringLiteral("WO_Qty"), qty.value},
                                                 {QStringLiteral("WO_Date"), DateText::sqlDayText(now(m_clock).date())},
                                                 {QStringLiteral("WO_UCost"), item.cost},
                                                 {QStringLiteral("WO_TotVal"), qty.value * item.cost}});
        // The write-off row is stored for every item, but only a flagged item has its level
        // lowered.
        if (item.controlled)
            StockLevels::addToLevels(m_db, point, {{item.code, -qty.value}});
        transaction.commit();
    } catch (const DbError &e) {
        failure(e);
        return r;
    }
    r.recorded = true;
    information(QStringLiteral("Inventory write-off recorded"));
    return r;
}

SqlStatement StockOperations::writeOffHistory(const WriteOffFilter &filter) const
{
    SqlStatement s;
    s.sql = QStringLiteral("SELECT WO_Id, WO_Date, WO_Plu, WO_Desc, WO_Reason, WO_Qty, WO_UCost, WO_TotVal FROM WriteOff WHERE WO_Date >= ? AND WO_Date <= ?");
    // Both dates are bound as day text, and both ends of the range are included.
    s.values << DateText::sqlDayText(filter.from) << DateText::sqlDayText(filter.to);
    // Here two characters are enough to filter, unlike the three the item lists need.
    if (filter.search.size() >= 2) {
        const SqlStatement like = CatalogueSearch::anyColumnContains(m_db, {QStringLiteral("WO_Desc"), QStringLiteral("WO_Reason")}, filter.search);
        s.sql += QStringLiteral(" AND ") + like.sql;
        s.values << like.values;
    }
    s.sql += QStringLiteral(" ORDER BY WO_Date, WO_Id");
    return s;
}

StockOperations::TransferResult StockOperations::transfer(const Item &item, const StockPoints::Choice &from, const StockPoints::Choice &to,
                                                          const QString &qtyText)
{
    TransferResult r;
    if (from.index == to.index) {
        error(QStringLiteral("Destination Stock Point\rCannot transfer items to itself"), false);
        return r;
    }
    const BoundedNumber qty = readNumber(qtyText, NumberField::quantity(QStringLiteral("Quantity to Transfer"), NumberField::Sign::Positive));
    if (!qty.isNumber() || roundTo(qty.value, 3) <= 0 || qty.outOfBounds()) {
        // A positive quantity out of bounds gets that bound's own refusal; anything else gets the
        // generic message.
        error(qty.outOfBounds() && roundTo(qty.value, 3) > 0 ? qty.refusal : QStringLiteral("Please enter a valid transfer quantity"), false);
        r.focus = Field::Quantity;
        return r;
    }
    const QString overLevel = QStringLiteral("Transfer quantity cannot exceed source Stock level");
    // An invalid source index is refused with the same over-level message.
    if (from.index < 0 || from.index >= StockPoints::Count || StockLevels::exceeds(qty.value, item.levels[size_t(from.index)])) {
        error(overLevel, false);
        r.focus = Field::Quantity;
        return r;
    }
    try {
        const QString source = StockPoints::levelColumn(from.index);
        const QString destination = StockPoints::levelColumn(to.index);
        Transaction transaction(m_db);
        // Only the source level is locked and rechecked, since the destination only grows.
        const QHash<QString, double> levels = StockLevels::lockLevels(m_db, from.index, {item.code});
        if (!levels.contains(item.code))
            throw DbError(QStringLiteral("Item %1 is no longer on file").arg(item.code));
        if (StockLevels::exceeds(qty.value, levels.value(item.code))) {
            error(overLevel, false);
            r.focus = Field::Quantity;
            return r;
        }
        const SqlDialect::Condition same = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), item.code);
        // One UPDATE moves both levels, each null taken as 0. For example, moving 5 with source 8
        // and destination null leaves source 3 and destination 5.
        m_db.exec(QStringLiteral("UPDATE Stock SET ") + destination + QStringLiteral(" = COALESCE(") + destination + QStringLiteral(", 0) + ?, ") + source +
                      QStringLiteral(" = COALESCE(") + source + QStringLiteral(", 0) - ? WHERE ") + same.sql,
                  QVariantList{qty.value, qty.value} + same.values);
        m_db.insert(QStringLiteral("SMTransfer"), {{QStringLiteral("SmPlu"), item.code},
                                                   {QStringLiteral("SmDesc"), item.desc},
                                                   {QStringLiteral("SmQty"), qty.value},
                                                   {QStringLiteral("SmDate"), now(m_clock).date()},
                                                   {QStringLiteral("SmFrom"), from.name},
                                                   {QStringLiteral("SmTo"), to.name},
                                                   {QStringLiteral("SmUser"), GlobVars::CurrentUser}});
        transaction.commit();
    } catch (const DbError &e) {
        failure(e);
        return r;
    }
    // done is set only after the commit; each refusal or failure above returns with it false.
    r.done = true;
    information(QStringLiteral("Stock transfer completed"));
    return r;
}
