/*
 * Runs the back-office stock operations against the Stock table: quantity adjustments, stock
 * counts, write-offs and transfers between stock points. Each capture flow has a fixed order. A
 * start call resets the scratch columns (StkBCount/StkAdj or StkTake1). List queries then feed the
 * page, setters store each row's entry, and an apply call turns every captured row into level
 * changes plus history rows inside one transaction. Write-off and transfer work on one Item read
 * by item(). They check its level twice: once against the level the page holds, then again against
 * the row locked inside the transaction. Database failures are caught as DbError and passed to
 * failure() instead of propagating.
 */
#include "StockOperations.h"

#include "common/GlobVars.h"
#include "common/NumberFormat.h"

#include <QSqlQuery>

using namespace Operation;

namespace {

// The order matters: item() reads indexes 0–3 as code, description, cost and StkRMode, and index 4
// + i as the level of stock point i. The level columns must therefore stay in StockPoints'
// numbering.
const QString ItemColumns = QStringLiteral("StkCode, StkDesc, StkCost, StkRMode, StkBLevel, StkLevel, StkS2Level, StkS3Level, StkS4Level, StkS5Level");

} // namespace

StockOperations::StockOperations(Database &db, Clock clock) : m_db(db), m_clock(std::move(clock)) {}

// ---- Quantity adjustment ----

bool StockOperations::startAdjustment()
{
    try {
        // An empty Stock table stops the adjustment before any row is touched.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock")).toInt() == 0) {
            error(QStringLiteral("No Inventory Items on file"), false);
            return false;
        }
        // Clears every row's quantity and sign. A row only counts as captured again once both are
        // set since this start.
        m_db.exec(QStringLiteral("UPDATE Stock SET StkBCount = 0, StkAdj = NULL"));
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

SqlStatement StockOperations::adjustmentList(const QString &search) const
{
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ID, StkCode, StkDesc, StkDept, StkBLevel, StkBCount, StkAdj FROM Stock");
    // Only a search of three or more characters filters. Shorter text lists every item. The LIKE
    // condition's bound values become the statement's only values.
    if (search.size() > 2) {
        const SqlStatement like = CatalogueSearch::itemsContaining(m_db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")}, search);
        s.sql += QStringLiteral(" WHERE ") + like.sql;
        s.values = like.values;
    }
    s.sql += QStringLiteral(" ORDER BY StkDept, StkDesc, ID");
    return s;
}

void StockOperations::setAdjustBy(qint64 id, double qty)
{
    // Stores the unsigned quantity. Its direction lives separately in StkAdj.
    m_db.update(QStringLiteral("Stock"), {{QStringLiteral("StkBCount"), qty}}, QStringLiteral("ID = ?"), {id});
}

void StockOperations::setAdjustSign(qint64 id, const QString &sign)
{
    // Any sign other than "+" or "-" stores a typed null string. That takes the row out of
    // applyAdjustments' captured set even if it has a quantity.
    const bool valid = sign == QLatin1String("+") || sign == QLatin1String("-");
    m_db.update(QStringLiteral("Stock"), {{QStringLiteral("StkAdj"), valid ? QVariant(sign) : QVariant(QMetaType(QMetaType::QString))}},
                QStringLiteral("ID = ?"), {id});
}

bool StockOperations::applyAdjustments()
{
    // A row is captured only with a non-zero quantity and a sign. Either one alone is ignored.
    const QString captured = QStringLiteral("FROM Stock WHERE StkBCount <> 0 AND StkAdj IS NOT NULL");
    try {
        // Checks for at least one captured row without counting them all; an invalid scalar means
        // no row came back.
        if (!m_db.scalar(QStringLiteral("SELECT 1 ") + captured + m_db.dialect().limitClause(1)).isValid()) {
            error(QStringLiteral("No adjustments have been captured"), true);
            return false;
        }
        if (!question(QStringLiteral("*** Warning***\rInventory levels will be updated\rOk to apply adjustment?")))
            return false;

        // The date is taken once, so every history row of this run carries the same day.
        const QDate today = now(m_clock).date();
        Transaction transaction(m_db);
        // The rows as they stand now, held until the commit: the levels logged are those the update changes.
        QVector<std::pair<QString, double>> deltas;
        QVector<QVariantList> history;
        // Row locks, where the dialect gives them, keep the read levels from changing before
        // addToLevels runs. For example, StkBCount 3, StkAdj "-" and StkBLevel 10 give delta −3
        // and a history row logging 10 → 7.
        for (QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkCode, StkDesc, StkBCount, StkAdj, StkBLevel ") + captured + QStringLiteral(" ORDER BY ID") +
                                     m_db.dialect().lockRowsClause());
             q.next();) {
            const QString code = q.value(0).toString();
            const double qty = q.value(2).toDouble();
            const QString sign = q.value(3).toString();
            const double before = q.value(4).toDouble();
            const double delta = sign == QLatin1String("+") ? qty : -qty;
            deltas.push_back({code, delta});
            history.push_back({code, q.value(1).toString(), qty, sign, today, GlobVars::CurrentUser, before,
                               before + delta});
        }
        // Every adjustment goes to the back-store level, whatever point the item is held at.
        StockLevels::addToLevels(m_db, StockPoints::BackStore, deltas);
        // The history columns follow the order of the values pushed in the loop above.
        m_db.insertRows(QStringLiteral("StkAdjustHist"),
                        {QStringLiteral("AdjCode"), QStringLiteral("AdjDesc"), QStringLiteral("AdjQty"), QStringLiteral("AdjType"), QStringLiteral("AdjDate"),
                         QStringLiteral("AdjUser"), QStringLiteral("AdjPrevLev"), QStringLiteral("AdjNewLev")},
                        history);
        // Levels and history are committed together. A DbError before this leaves neither in
        // place.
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
        // Only items with a non-zero StkSCount take part in counting. A null StkSCount counts as
        // zero.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE COALESCE(StkSCount, 0) <> 0")).toInt() == 0) {
            error(QStringLiteral("No countable Inventory Items on file"), false);
            return false;
        }
        // Clears every row's count, including rows that are not countable, so no count from an
        // earlier take carries over.
        m_db.exec(QStringLiteral("UPDATE Stock SET StkTake1 = 0"));
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

SqlStatement StockOperations::countList(const QString &dept) const
{
    SqlStatement s;
    // Lists the countable items only; an empty dept lists them all.
    s.sql = QStringLiteral("SELECT ID, StkCode, StkDesc, StkDept, StkTake1 FROM Stock WHERE COALESCE(StkSCount, 0) <> 0");
    if (!dept.isEmpty()) {
        // The department match ignores case, with the department bound as the one value.
        s.sql += QStringLiteral(" AND ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("StkDept"));
        s.values << dept;
    }
    s.sql += QStringLiteral(" ORDER BY StkDept, StkCode");
    return s;
}

SqlStatement StockOperations::countSearch(const QString &text) const
{
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ID, StkCode, StkDesc, StkDept, StkTake1 FROM Stock");
    // Unlike countList, this searches every item, countable or not, and only by description and
    // code. Shorter text than three characters returns the whole table.
    if (text.size() >= 3) {
        const SqlStatement like = CatalogueSearch::itemsContaining(m_db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode")}, text);
        s.sql += QStringLiteral(" WHERE ") + like.sql;
        s.values = like.values;
    }
    s.sql += QStringLiteral(" ORDER BY StkDept, StkCode");
    return s;
}

void StockOperations::setCount(qint64 id, double count)
{
    m_db.update(QStringLiteral("Stock"), {{QStringLiteral("StkTake1"), count}}, QStringLiteral("ID = ?"), {id});
}

StockOperations::CountResult StockOperations::applyCount(int point, const QString &pointName, const QString &countName, const QString &countedBy)
{
    CountResult r;
    // A count of zero is the same as not counted. An item counted at zero is left out of the take
    // and keeps its level.
    const QString counted = QStringLiteral("FROM Stock WHERE StkTake1 <> 0");
    try {
        const QString level = StockPoints::levelColumn(point);
        if (!m_db.scalar(QStringLiteral("SELECT 1 ") + counted + m_db.dialect().limitClause(1)).isValid()) {
            error(QStringLiteral("No counts have been captured"), true);
            return r;
        }
        // The checks run in a fixed order, and the first failure sets focus. A missing count name
        // is reported before a missing counter.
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
        // The head row is inserted first so its id can key every detail row.
        const qint64 head = m_db.insert(QStringLiteral("StkTakeHead"), {{QStringLiteral("StMDept"), countName},
                                                                        {QStringLiteral("StMDate"), at},
                                                                        {QStringLiteral("StMTime"), DateText::shortTimeText(at.time())},
                                                                        {QStringLiteral("StMCountBy"), countedBy},
                                                                        {QStringLiteral("StMCapBy"), GlobVars::CurrentUser},
                                                                        {QStringLiteral("StMPoint"), pointName}});
        QVector<QVariantList> details;
        QVector<std::pair<QString, double>> levels;
        // Reads the level of the chosen point as column 3. The locked rows hold it steady until
        // setLevels writes the counts.
        for (QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkCode, StkDesc, StkTake1, ") + level + QLatin1Char(' ') + counted + QStringLiteral(" ORDER BY ID") +
                                     m_db.dialect().lockRowsClause());
             q.next();) {
            const double count = q.value(2).toDouble();
            const double before = q.value(3).toDouble();
            // Variance is count minus the level before. For example, counting 8 against a level of
            // 10 gives −2.
            details.push_back({head, q.value(1).toString(), count, before, count - before});
            levels.push_back({q.value(0).toString(), count});
        }
        m_db.insertRows(QStringLiteral("StkTakeDet"),
                        {QStringLiteral("StMId"), QStringLiteral("StDDesc"), QStringLiteral("StDFCount"), QStringLiteral("StDPrevFLev"), QStringLiteral("StDFVariance")},
                        details);
        // The counted quantity replaces the point's level outright, not as a delta.
        StockLevels::setLevels(m_db, point, levels);
        transaction.commit();
        r.applied = true;
        // headId is set only after commit, so a caller sees it only on a take that was stored.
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
    // The code match ignores case. If several rows match, only the first returned is used.
    const SqlDialect::Condition same = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), code);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + ItemColumns + QStringLiteral(" FROM Stock WHERE ") + same.sql, same.values);
    if (!q.next())
        return std::nullopt;
    Item item;
    item.code = q.value(0).toString();
    item.desc = q.value(1).toString();
    item.cost = q.value(2).toDouble();
    // StkRMode decides whether a write-off moves the level at all; see recordWriteOff.
    item.controlled = sqlFlag(q.value(3));
    for (int i = 0; i < StockPoints::Count; ++i)
        item.levels[size_t(i)] = q.value(4 + i).toDouble();
    return item;
}

StockOperations::WriteOffResult StockOperations::recordWriteOff(const Item &item, int point, const QString &reason, const QString &qtyText)
{
    WriteOffResult r;
    // Each refusal shows its message, sets the field to focus and returns r. It also serves inside
    // the transaction, where it returns before the commit.
    const auto refuse = [&r](const QString &text, Field field) {
        error(text, true);
        r.focus = field;
        return r;
    };
    // An out-of-range stock point falls back to the back store instead of failing.
    if (point < 0 || point >= StockPoints::Count)
        point = StockPoints::BackStore;
    if (reason.trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Write-Off reason"), Field::Reason);
    const BoundedNumber qty = readNumber(qtyText, NumberField::quantity(QStringLiteral("Write-Off Qty"), NumberField::Sign::Any));
    // Nothing below 0 can be written off: it would raise the level without any record of where stock came from.
    if (!qty.isNumber() || roundTo(qty.value, 3) <= 0)
        return refuse(QStringLiteral("Please enter a Write-Off quantity"), Field::Quantity);
    // Bounds are checked only after the positive check, so a negative entry gets the quantity
    // message, not the bounds refusal.
    if (qty.outOfBounds())
        return refuse(qty.refusal, Field::Quantity);
    const QString overLevel = QStringLiteral("Write-Off qty cannot be > Qty on Hand");
    // First check, against the level the page read; the locked level is checked again below.
    if (StockLevels::exceeds(qty.value, item.levels[size_t(point)]))
        return refuse(overLevel, Field::Quantity);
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
        if (StockLevels::exceeds(qty.value, levels.value(item.code)))
            return refuse(overLevel, Field::Quantity);
        // The reason is cut to WriteOffReasonLength. The total value is qty × unit cost, for
        // example 2.5 × 4.00 = 10.00.
        m_db.insert(QStringLiteral("WriteOff"), {{QStringLiteral("WO_Plu"), item.code},
                                                 {QStringLiteral("WO_Desc"), item.desc},
                                                 {QStringLiteral("WO_Reason"), reason.left(WriteOffReasonLength)},
                                                 {QStringLiteral("WO_Qty"), qty.value},
                                                 {QStringLiteral("WO_Date"), DateText::sqlDayText(now(m_clock).date())},
                                                 {QStringLiteral("WO_UCost"), item.cost},
                                                 {QStringLiteral("WO_TotVal"), qty.value * item.cost}});
        // Only items with the StkRMode flag set lose stock. For the others the write-off is
        // recorded with the level unchanged.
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
    // Both ends of the date range are inclusive, compared as day text.
    s.sql = QStringLiteral("SELECT WO_Id, WO_Date, WO_Plu, WO_Desc, WO_Reason, WO_Qty, WO_UCost, WO_TotVal FROM WriteOff WHERE WO_Date >= ? AND WO_Date <= ?");
    s.values << DateText::sqlDayText(filter.from) << DateText::sqlDayText(filter.to);
    // A search of two or more characters adds a match on description or reason. Its values follow
    // the two dates, in the order of the placeholders.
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
    // The same stock point on both sides is refused before the quantity is even read.
    if (from.index == to.index) {
        error(QStringLiteral("Destination Stock Point\rCannot transfer items to itself"), false);
        return r;
    }
    const BoundedNumber qty = readNumber(qtyText, NumberField::quantity(QStringLiteral("Quantity to Transfer"), NumberField::Sign::Any));
    if (!qty.isNumber() || roundTo(qty.value, 3) <= 0 || qty.outOfBounds()) {
        // The bounds refusal is shown only for a positive quantity outside the bounds. Every other
        // failure gets the generic message.
        error(qty.outOfBounds() && roundTo(qty.value, 3) > 0 ? qty.refusal : QStringLiteral("Please enter a valid transfer quantity"), false);
        r.focus = Field::Quantity;
        return r;
    }
    const QString overLevel = QStringLiteral("Transfer quantity cannot exceed source Stock level");
    // A source index outside the stock points is refused with the same over-level message.
    if (from.index < 0 || from.index >= StockPoints::Count || StockLevels::exceeds(qty.value, item.levels[size_t(from.index)])) {
        error(overLevel, false);
        r.focus = Field::Quantity;
        return r;
    }
    try {
        const QString source = StockPoints::levelColumn(from.index);
        const QString destination = StockPoints::levelColumn(to.index);
        Transaction transaction(m_db);
        // Locks the source level for this item, so a sale in the meantime cannot take it below the
        // quantity moved.
        const QHash<QString, double> levels = StockLevels::lockLevels(m_db, from.index, {item.code});
        if (!levels.contains(item.code))
            throw DbError(QStringLiteral("Item %1 is no longer on file").arg(item.code));
        if (StockLevels::exceeds(qty.value, levels.value(item.code))) {
            error(overLevel, false);
            r.focus = Field::Quantity;
            return r;
        }
        const SqlDialect::Condition same = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), item.code);
        // Both levels change in one statement, and null levels count as zero. For example, a
        // source of 10, a null destination and a quantity of 4 end as 6 and 4. The two quantity
        // values bind in the order destination, then source.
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
    r.done = true;
    information(QStringLiteral("Stock transfer completed"));
    return r;
}
