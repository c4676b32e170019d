/*
 * Backs the GRV pages with database work: the list of GRVs and their lines, the correction and
 * un-staging of staged GRVs, line-by-line capture, the save, and an item's purchase history.
 * Captured lines are written to PurDets one by one through storeLine; SaveInvBtnClick then reads
 * them back under the GRV number and, in one transaction, moves item costs, back-store levels and
 * recipe costs and inserts the PurHead row. GRV numbers are compared ignoring case everywhere, so
 * lines and heads are joined by the same rule. lineSums and lineVat are shared by the staged-line
 * correction, the capture and the save, so all three total a GRV the same way.
 */
#include "Purchases.h"

#include "Suppliers.h"
#include "backoffice/recipes/Recipes.h"
#include "backoffice/stocklevels/StockLevels.h"
#include "common/GlobVars.h"

#include <QHash>
#include <QSqlQuery>

using namespace Operation;

namespace {

// An item's cost and pack size index as the save reads them; -1 stands for an item without a pack
// size, as in Purchasable.
struct ItemCost {
    double cost = 0;
    int uom = -1;
};

} // namespace

Purchases::Purchases(Database &db, Clock clock) : m_db(db), m_clock(std::move(clock)) {}

double Purchases::vatRate() const
{
    // The first System row alone gives the rate; the limit clause comes from the dialect because
    // databases spell it differently.
    return m_db.scalar(QStringLiteral("SELECT VatRate FROM System") + m_db.dialect().limitClause(1)).toDouble();
}

double Purchases::lineVat(double total, bool vatable, double rate)
{
    // Extracts the VAT already contained in a VAT-inclusive total: 115 at 15% gives 115 * 15 / 115
    // = 15. A line that is not vatable gives 0, and so does a rate of -100, which would divide by
    // zero.
    return vatable && 100.0 + rate != 0 ? total * rate / (100.0 + rate) : 0.0;
}

// ---- The GRV list ----

void Purchases::removeIncompleteRows()
{
    // Both deletes commit together or not at all.
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM PurHead WHERE PurNo IS NULL"));
    m_db.exec(QStringLiteral("DELETE FROM PurDets WHERE PurDetInvNo IS NULL"));
    transaction.commit();
}

SqlStatement Purchases::grvList() const
{
    return {QStringLiteral("SELECT PurID, PurNo, PurName, PurDate, PurTotal, PurVAT, PurPaid, PurStaged, PurSupplier FROM PurHead ORDER BY PurID DESC"), {}};
}

SqlStatement Purchases::grvLines(const QString &purNo) const
{
    // The pack name and units in one read with the lines, found as the item page finds them.
    const SqlDialect &dialect = m_db.dialect();
    // The condition's SQL and its bound values travel together; the values are appended to the
    // statement's own.
    const SqlDialect::Condition ofGrv = dialect.equalsIgnoringCaseIndexed(QStringLiteral("D.PurDetInvNo"), purNo);
    // Left joins keep a line whose item or pack size is gone, with its pack name and units null.
    // The pack is matched on UOMIdx, or on UOMId when the index is null.
    return {QStringLiteral("SELECT D.PurDetID, D.PurDetStkCode, D.PurDetStkDesc, D.PurDetQty, D.PurDetPrice, D.PurDetTotal, D.PurDetRetail, "
                           "U.UOMName, U.UOMUnits FROM PurDets D LEFT JOIN Stock S ON ") +
                dialect.sameIgnoringCase(QStringLiteral("S.StkCode"), QStringLiteral("D.PurDetStkCode")) +
                QStringLiteral(" LEFT JOIN UOM U ON COALESCE(U.UOMIdx, U.UOMId) = S.StkUOM WHERE ") + ofGrv.sql + QStringLiteral(" ORDER BY D.PurDetID"),
            ofGrv.values};
}

bool Purchases::isStaged(qint64 purId) const
{
    return sqlFlag(m_db.scalar(QStringLiteral("SELECT PurStaged FROM PurHead WHERE PurID = ?"), {purId}));
}

bool Purchases::setStagedLine(qint64 lineId, std::optional<double> qty, std::optional<double> price)
{
    Transaction transaction(m_db);
    // The join on a staged head means a line of a booked GRV, or an unknown line id, finds no row,
    // and the call returns false without writing anything.
    QSqlQuery line = m_db.exec(QStringLiteral("SELECT D.PurDetInvNo, D.PurDetQty, D.PurDetPrice, D.PurDetVatable, H.PurID FROM PurDets D JOIN PurHead H ON ") +
                                   m_db.dialect().sameIgnoringCase(QStringLiteral("H.PurNo"), QStringLiteral("D.PurDetInvNo")) +
                                   QStringLiteral(" WHERE D.PurDetID = ? AND H.PurStaged <> 0"),
                               {lineId});
    if (!line.next())
        return false;
    const QString invNo = line.value(0).toString();
    // An absent quantity or price keeps the stored one: changing only the price of a 3-pack line
    // to 80 makes the total 3 x 80 = 240.
    const double newQty = qty.value_or(line.value(1).toDouble());
    const double newPrice = price.value_or(line.value(2).toDouble());
    const bool vatable = sqlFlag(line.value(3));
    const qint64 purId = line.value(4).toLongLong();
    // Frees the read before the writes that follow.
    line.finish();
    const double total = newPrice * newQty;
    m_db.update(QStringLiteral("PurDets"),
                {{QStringLiteral("PurDetQty"), newQty}, {QStringLiteral("PurDetPrice"), newPrice}, {QStringLiteral("PurDetTotal"), total},
                 {QStringLiteral("PurDetVAT"), lineVat(total, vatable, vatRate())}},
                QStringLiteral("PurDetID = ?"), {lineId});
    // The GRV's totals are those of its lines, as a saved GRV's are.
    QSqlQuery sums = lineSums(invNo);
    // The sums query always returns one row; SUM over no lines is null and reads as 0.
    sums.next();
    m_db.update(QStringLiteral("PurHead"), {{QStringLiteral("PurTotal"), sums.value(0).toDouble()}, {QStringLiteral("PurVAT"), sums.value(1).toDouble()}},
                QStringLiteral("PurID = ?"), {purId});
    transaction.commit();
    return true;
}

bool Purchases::btnUnstageClick(qint64 purId)
{
    // Declining the question changes nothing.
    if (!question(QStringLiteral("GRV UPDATE\rAre you sure you want to update and un-stage this GRV?")))
        return false;
    try {
        Transaction transaction(m_db);
        // Marking it booked first holds the GRV: a second station un-staging it finds it booked already.
        if (m_db.exec(QStringLiteral("UPDATE PurHead SET PurStaged = 0 WHERE PurID = ? AND PurStaged <> 0"), {purId}).numRowsAffected() <= 0) {
            // The claim failed because another station already booked it; committing ends the
            // transaction, which has written nothing.
            transaction.commit();
            error(QStringLiteral("This GRV has already been booked into stock"), false);
            return false;
        }
        const QString purNo = m_db.scalar(QStringLiteral("SELECT PurNo FROM PurHead WHERE PurID = ?"), {purId}).toString();
        QVector<QVariantList> packs;
        // Maps each code to its row in packs, so several lines of one item are booked as one row
        // with their packs added: lines of 2 and 3 packs of FLOUR give one row FLOUR 5.
        QHash<QString, qsizetype> at;
        const SqlDialect::Condition ofGrv = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurDetInvNo"), purNo);
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT PurDetStkCode, PurDetQty FROM PurDets WHERE ") + ofGrv.sql + QStringLiteral(" ORDER BY PurDetID"), ofGrv.values);
        while (q.next()) {
            const QString code = q.value(0).toString();
            const auto found = at.constFind(code);
            if (found != at.constEnd()) {
                packs[*found][1] = packs[*found][1].toDouble() + q.value(1).toDouble();
                continue;
            }
            at.insert(code, packs.size());
            packs.push_back({code, q.value(1).toDouble()});
        }
        // A failed read raises DbError, which reaches the catch below before any stock is touched.
        m_db.throwIfReadFailed(q);
        // Each item's own pack size; one without a size counts its packs as single units.
        StockLevels::updateFromValues(m_db, QStringLiteral("Stock"), QStringLiteral("StkCode"),
                                      QStringLiteral("StkBLevel = COALESCE(StkBLevel, 0) + COALESCE(StkUomUnits, 1) * v.column2"),
                                      {QStringLiteral("VARCHAR(20)"), QStringLiteral("DOUBLE PRECISION")}, packs);
        transaction.commit();
        return true;
    } catch (const DbError &e) {
        // Every database error, including one from the claim, leaves the transaction uncommitted
        // and returns false.
        failure(e);
        return false;
    }
}

// ---- Capture ----

QVector<Purchases::Purchasable> Purchases::purchasable() const
{
    QVector<Purchasable> items;
    // Only items flagged as purchasable are offered; a null pack size index becomes -1.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StkCode, StkDesc, StkCost, StkVAT, StkUOM FROM Stock WHERE StkPurch <> 0 ORDER BY StkDesc, StkCode"));
    while (q.next())
        items.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), sqlFlag(q.value(3)), q.value(4).isNull() ? -1 : q.value(4).toInt()});
    m_db.throwIfReadFailed(q);
    return items;
}

bool Purchases::numberTaken(const QString &number) const
{
    const SqlDialect::Condition same = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurNo"), number);
    // Counts heads only: lines stored under a number before its save do not make it taken.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PurHead WHERE ") + same.sql, same.values).toInt() > 0;
}

QSqlQuery Purchases::lineSums(const QString &number) const
{
    const SqlDialect::Condition ofGrv = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurDetInvNo"), number);
    // Returns the query before its first row; callers must call next() before reading the
    // price-times-quantity sum and the VAT sum.
    return m_db.exec(QStringLiteral("SELECT SUM(PurDetPrice * PurDetQty), SUM(PurDetVAT) FROM PurDets WHERE ") + ofGrv.sql, ofGrv.values);
}

bool Purchases::numberFree(const QString &number)
{
    if (!numberTaken(number))
        return true;
    // Any GRV of the number, whatever its case, refuses it.
    error(QStringLiteral("This GRV is already on file"), false);
    return false;
}

SqlStatement Purchases::captureLines(const QString &number) const
{
    const SqlDialect::Condition ofGrv = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurDetInvNo"), number);
    // The newest line comes first, so a line just stored heads the grid.
    return {QStringLiteral("SELECT PurDetID, PurDetInvNo, PurDetStkCode, PurDetStkDesc, PurDetQty, PurDetPrice, PurDetTotal, PurDetVatable, PurDetVAT, "
                           "PurDetRetail FROM PurDets WHERE ") +
                ofGrv.sql + QStringLiteral(" ORDER BY PurDetID DESC"),
            ofGrv.values};
}

void Purchases::chooseItem(GrvLine &line, const Purchasable &item) const
{
    // The line's quantity and id are left as they are; retail is reset to 0 for each newly chosen
    // item.
    line.code = item.code;
    line.desc = item.desc;
    line.price = item.cost;
    line.vatable = item.vat;
    line.retail = 0;
}

Purchases::Computed Purchases::computed(const GrvLine &line, const PackSize &size)
{
    Computed c;
    c.packName = size.name;
    c.unitsInPack = size.units;
    // Packs of weighed goods are booked as bought: 2.5 packs of 12 are 30 units, not 24 or 36.
    c.totalUnits = line.qty * size.units;
    // Cost of one unit is the pack cost over units per pack: 120 for a pack of 12 gives 10. A zero
    // quantity or a pack of zero units gives 0 rather than a division by zero.
    c.unitCost = c.totalUnits != 0 && size.units != 0 ? line.price / size.units : 0.0;
    return c;
}

Purchases::Computed Purchases::computed(const GrvLine &line) const
{
    const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), line.code);
    const QVariant uom = m_db.scalar(QStringLiteral("SELECT StkUOM FROM Stock WHERE ") + item.sql, item.values);
    // An invalid result is taken as no item of that code, which gives an empty Computed with no
    // pack name and all numbers 0.
    if (!uom.isValid())
        return {};
    ItemCatalogue catalogue(m_db, CatalogueSettings());
    // A null pack size index is passed as -1, as elsewhere in this file.
    return computed(line, catalogue.packSizeOf(uom.isNull() ? -1 : uom.toInt()));
}

bool Purchases::storeLine(GrvLine &line)
{
    try {
        const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), line.code);
        // An empty code never reaches the database and is refused like an unknown one.
        const QVariant code = line.code.isEmpty() ? QVariant() : m_db.scalar(QStringLiteral("SELECT StkCode FROM Stock WHERE ") + item.sql, item.values);
        if (!code.isValid()) {
            error(QStringLiteral("Please enter an existing Inventory code"), false);
            return false;
        }
        // The line names the item as the item list spells it, so the save finds it among the items it reads.
        line.code = code.toString();
        // Example: 3 packs at 80 give a total of 240, and when vatable at 15% the VAT is 240 * 15
        // / 115 = 31.30.
        const double total = line.price * line.qty;
        const SqlValues values{{QStringLiteral("PurDetInvNo"), line.invNo}, {QStringLiteral("PurDetStkCode"), line.code},
                               {QStringLiteral("PurDetStkDesc"), line.desc}, {QStringLiteral("PurDetQty"), line.qty},
                               {QStringLiteral("PurDetPrice"), line.price}, {QStringLiteral("PurDetTotal"), total},
                               {QStringLiteral("PurDetVatable"), line.vatable}, {QStringLiteral("PurDetVAT"), lineVat(total, line.vatable, vatRate())},
                               {QStringLiteral("PurDetRetail"), line.retail}};
        // An id of 0 inserts and takes the new row's id into the line, so the next store of the
        // same line updates it instead.
        if (line.id == 0)
            line.id = m_db.insert(QStringLiteral("PurDets"), values);
        else
            m_db.update(QStringLiteral("PurDets"), values, QStringLiteral("PurDetID = ?"), {line.id});
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

bool Purchases::deleteLine(qint64 lineId)
{
    // No transaction is needed for a single delete; answering No leaves the line.
    if (!question(QStringLiteral("Delete this item?")))
        return false;
    try {
        m_db.exec(QStringLiteral("DELETE FROM PurDets WHERE PurDetID = ?"), {lineId});
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

QStringList Purchases::costRuleCaptions()
{
    // The doubled ampersand is shown as one "&" where Qt reads a single one as a shortcut marker.
    return {QStringLiteral("Do not update Cost Price"), QStringLiteral("Overwrite Cost Price"), QStringLiteral("Average current && new cost")};
}

Purchases::SaveResult Purchases::SaveInvBtnClick(const GrvHead &head)
{
    SaveResult r;
    // Shows the message, names the field to focus and hands back r with saved still false.
    const auto refuse = [&r](const QString &text, Field field) {
        error(text, false);
        r.focus = field;
        return r;
    };
    try {
        // A blank company is refused without a lookup; so is a company that Suppliers does not
        // find.
        const std::optional<SupplierRecord> supplier = head.supplierCompany.isEmpty() ? std::nullopt : Suppliers(m_db).byCompany(head.supplierCompany);
        if (!supplier)
            return refuse(QStringLiteral("Please select a Supplier"), Field::Supplier);
        const QString number = head.number.trimmed();
        if (number.isEmpty())
            return refuse(QStringLiteral("Please enter the Supplier Invoice number"), Field::Number);
        const SqlDialect::Condition ofGrv = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("PurDetInvNo"), number);
        // The lines must already be stored under the trimmed number, as storeLine wrote them.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PurDets WHERE ") + ofGrv.sql, ofGrv.values).toInt() == 0)
            return refuse(QStringLiteral("Please enter at least one purchased item"), Field::Lines);
        if (!question(QStringLiteral("Costings for items and recipes will be updated\r\rAre you sure you want to save this GRV?")))
            return r;

        Transaction transaction(m_db);
        // Another station may have saved a GRV of this number since it was typed; none can between this
        // check and the insert below.
        m_db.exec(m_db.dialect().lockKeysSql(QStringLiteral("PurHead")));
        // A refusal here returns with the transaction uncommitted, so the lock ends and nothing is
        // written.
        if (numberTaken(number))
            return refuse(QStringLiteral("This GRV is already on file"), Field::Number);

        struct Line {
            QString code;
            double qty, price;
        };
        QVector<Line> lines;
        QStringList codes;
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT PurDetStkCode, PurDetQty, PurDetPrice FROM PurDets WHERE ") + ofGrv.sql + QStringLiteral(" ORDER BY PurDetID"),
                                ofGrv.values);
        while (q.next()) {
            lines.push_back({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()});
            codes << q.value(0).toString();
        }
        m_db.throwIfReadFailed(q);
        // Each item is read once however many lines name it.
        codes.removeDuplicates();
        QHash<QString, ItemCost> items;
        // Only the items on this GRV are loaded, keyed by code as Stock spells it.
        StockLevels::forEachIn(m_db, QStringLiteral("SELECT StkCode, StkCost, StkUOM FROM Stock WHERE StkCode IN "), codes, true, [&](const QSqlQuery &q) {
            items.insert(q.value(0).toString(), {q.value(1).toDouble(), q.value(2).isNull() ? -1 : q.value(2).toInt()});
        });
        // All pack sizes are read once so each line's size is found in memory rather than by a
        // query per line.
        const QVector<PackSize> sizes = ItemCatalogue(m_db, CatalogueSettings()).packSizes();

        // Line by line in their order: a second line of an item starts from the cost the first gave it.
        QHash<QString, qsizetype> at;
        QVector<QVariantList> stock;     // code, new cost, units added
        for (const Line &line : lines) {
            const auto item = items.find(line.code);
            if (item == items.end())
                throw DbError(QStringLiteral("Item %1 is no longer on file").arg(line.code));
            double cost = item->cost;
            switch (head.rule) {
            case CostRule::Keep:
                break;
            case CostRule::Overwrite:
                cost = line.price;
                break;
            case CostRule::Average:
                // The item's cost is updated in the hash, so with a cost of 10 and Average, lines
                // at 20 and then 30 give 15 and then (15 + 30) / 2 = 22.5.
                cost = (item->cost + line.price) / 2.0;
                break;
            }
            item->cost = cost;
            // Units added are packs times the item's pack units, as the capture grid shows them;
            // 2.5 packs of 12 add 30.
            const double units = computed(GrvLine{0, number, line.code, QString(), line.qty, line.price}, ItemCatalogue::packSizeOf(sizes, item->uom)).totalUnits;
            const auto row = at.constFind(line.code);
            if (row == at.constEnd()) {
                at.insert(line.code, stock.size());
                stock.push_back({line.code, cost, units});
            } else {
                // A later line of an item replaces the cost with the latest result and adds its
                // units to those already counted.
                stock[*row][1] = cost;
                stock[*row][2] = stock[*row][2].toDouble() + units;
            }
        }
        QVector<QVariantList> components;
        for (const QVariantList &row : stock)
            components.push_back({row[0], row[1]});
        // Sets each item's new cost and adds the units to its back-store level, a null level
        // counting as 0.
        StockLevels::updateFromValues(m_db, QStringLiteral("Stock"), QStringLiteral("StkCode"),
                                      QStringLiteral("StkCost = v.column2, StkBLevel = COALESCE(StkBLevel, 0) + v.column3"),
                                      {QStringLiteral("VARCHAR(20)"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("DOUBLE PRECISION")}, stock);
        // Every recipe line using one of these items as its raw item takes the new unit cost, and
        // its cost becomes that unit cost times its quantity.
        StockLevels::updateFromValues(m_db, QStringLiteral("RMComps"), QStringLiteral("RMRawItem"),
                                      QStringLiteral("RMUnitCost = v.column2, RMCost = v.column2 * RMQty"),
                                      {QStringLiteral("VARCHAR(20)"), QStringLiteral("DOUBLE PRECISION")}, components);

        QSqlQuery sums = lineSums(number);
        sums.next();
        const double total = sums.value(0).toDouble();
        const double vat = sums.value(1).toDouble();
        // Frees the read before the head is inserted.
        sums.finish();
        m_db.insert(QStringLiteral("PurHead"), {{QStringLiteral("PurNo"), number},
                                                {QStringLiteral("PurDate"), head.date},
                                                {QStringLiteral("PurSupplier"), supplier->acc},
                                                {QStringLiteral("PurName"), supplier->company},
                                                {QStringLiteral("PurChargeVAT"), true},
                                                {QStringLiteral("PurVatPerc"), GlobVars::VatPercent},
                                                {QStringLiteral("PurTotal"), total},
                                                {QStringLiteral("PurVAT"), vat},
                                                {QStringLiteral("PurPaid"), head.autoTender ? total : 0.0},
                                                {QStringLiteral("PurTend"), head.autoTender ? total : 0.0},
                                                {QStringLiteral("PurCredits"), 0.0},
                                                {QStringLiteral("PurStaged"), false}});
        // Runs after the recipe lines carry their new costs, inside the same transaction.
        Recipes::recostProducts(m_db);
        transaction.commit();
    } catch (const DbError &e) {
        failure(e);
        return r;
    }
    // Reached only after a commit; a refusal or an error returned earlier.
    r.saved = true;
    information(QStringLiteral("Information updated"));
    return r;
}

// ---- Item purchase history ----

SqlStatement Purchases::itemHistory(const QString &code, const QDate &from, const QDate &to) const
{
    // Lines are joined to their heads ignoring the case of the GRV number, as the capture stores
    // them.
    const SqlDialect &dialect = m_db.dialect();
    const SqlDialect::Condition ofItem = dialect.equalsIgnoringCaseIndexed(QStringLiteral("D.PurDetStkCode"), code);
    return {QStringLiteral("SELECT D.PurDetID, D.PurDetQty, D.PurDetPrice, D.PurDetTotal, D.PurDetVAT, D.PurDetRetail, P.PurNo, P.PurDate, P.PurName "
                           "FROM PurDets D LEFT JOIN PurHead P ON ") +
                dialect.sameIgnoringCase(QStringLiteral("D.PurDetInvNo"), QStringLiteral("P.PurNo")) + QStringLiteral(" WHERE ") + ofItem.sql +
                QStringLiteral(" AND P.PurDate >= ? AND P.PurDate < ? ORDER BY P.PurDate, D.PurDetID"),
            ofItem.values + QVariantList{from.startOfDay(), to.addDays(1).startOfDay()}};
}
