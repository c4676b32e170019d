/*
 * Builds the SQL the recipe and production pages load, and performs their writes on RMComps,
 * Stock, this station's production work and RMUProd. Query builders return SqlStatement text with
 * bound values in placeholder order, and codes are matched case-insensitively through the database
 * dialect. Each write catches DbError and reports it through failure; writes of more than one
 * statement run in a Transaction that commits only at the end. Production reads this station's
 * non-zero entries, reads every recipe line of those products in one pass, adjusts back-store
 * levels and writes one usage row per line.
 */
#include "Recipes.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/stocklevels/StockLevels.h"

#include <QHash>
#include <QSqlQuery>

using namespace Operation;

namespace {

// Column list used by lines(). RMUnitCost is kept so a quantity edit can recompute RMCost, and
// RecipePage::loadLines relies on the statement beginning with "SELECT ".
const QString LineColumns = QStringLiteral("RMRawItem, RMStock, RMRawDesc, RMQty, RMCost, RMUnitCost");

// True when the item S has recipe lines.
QString hasRecipe(const Database &db)
{
    // A correlated test that needs the outer Stock table aliased as S.
    return QStringLiteral("EXISTS (SELECT 1 FROM RMComps R WHERE ") + db.dialect().sameIgnoringCase(QStringLiteral("R.RMStock"), QStringLiteral("S.StkCode")) +
           QLatin1Char(')');
}

// " WHERE" the item S has recipe lines.
QString withRecipe(const Database &db)
{
    return QStringLiteral(" WHERE ") + hasRecipe(db);
}

} // namespace

Recipes::Recipes(Database &db, Clock clock, QString station) : m_db(db), m_clock(std::move(clock)), m_station(std::move(station)) {}

// A new StationWork for each call, always scoped to this object's station, so production entries
// never mix between stations.
StationWork Recipes::production() const
{
    return StationWork(m_db, StationWork::Kind::Production, m_station);
}

// ---- The recipe page ----

bool Recipes::openSetup()
{
    try {
        // Nulls become 0 first. Otherwise "StkRecipe <> 0" in rawMaterials is unknown for null
        // rows, and the counts below are not the only place null must mean "not a raw material".
        m_db.exec(QStringLiteral("UPDATE Stock SET StkRecipe = 0 WHERE StkRecipe IS NULL"));
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE COALESCE(StkRecipe, 0) = 0")).toInt() == 0) {
            error(QStringLiteral("No non-recipe Inventory items on file"), false);
            return false;
        }
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

// A search of one or two characters is ignored; for example, "ab" lists every product. The
// search's values are the statement's only values.
SqlStatement Recipes::products(const QString &search) const
{
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ID, StkCode, StkDesc, StkCost FROM Stock WHERE COALESCE(StkRecipe, 0) = 0");
    if (search.size() >= 3) {
        const SqlStatement like = CatalogueSearch::itemsContaining(m_db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode")}, search);
        s.sql += QStringLiteral(" AND ") + like.sql;
        s.values = like.values;
    }
    s.sql += QStringLiteral(" ORDER BY StkDesc, StkCode");
    return s;
}

SqlStatement Recipes::rawMaterials(const QString &product, const QString &search) const
{
    SqlStatement s;
    const SqlDialect &dialect = m_db.dialect();
    const SqlDialect::Condition ofProduct = dialect.equalsIgnoringCaseIndexed(QStringLiteral("RMStock"), product);
    // The placeholders fill in the text order: the product condition inside NOT EXISTS, then the
    // bare product for the S.StkCode comparison that excludes the product itself, then any search
    // values.
    s.sql = QStringLiteral("SELECT ID, StkCode, StkDesc, StkCost FROM Stock S WHERE NOT EXISTS (SELECT 1 FROM RMComps WHERE ") +
            dialect.sameIgnoringCase(QStringLiteral("RMRawItem"), QStringLiteral("S.StkCode")) + QStringLiteral(" AND ") + ofProduct.sql + QStringLiteral(") AND NOT (") +
            dialect.equalsIgnoringCase(QStringLiteral("S.StkCode")) + QLatin1Char(')');
    s.values << ofProduct.values << product;
    if (search.size() >= 3) {
        const SqlStatement like = CatalogueSearch::itemsContaining(m_db, {QStringLiteral("S.StkDesc"), QStringLiteral("S.StkCode")}, search);
        s.sql += QStringLiteral(" AND ") + like.sql;
        s.values << like.values;
    }
    // Only items flagged as recipe items are raw materials.
    s.sql += QStringLiteral(" AND S.StkRecipe <> 0 ORDER BY S.StkDesc, S.StkCode");
    return s;
}

SqlStatement Recipes::lines(const QString &product) const
{
    const SqlDialect::Condition ofProduct = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("RMStock"), product);
    return {QStringLiteral("SELECT ") + LineColumns + QStringLiteral(" FROM RMComps WHERE ") + ofProduct.sql + QStringLiteral(" ORDER BY RMRawDesc, RMRawItem"),
            ofProduct.values};
}

bool Recipes::addLine(const QString &product, const QString &rawItem)
{
    try {
        const SqlDialect::Condition line = lineOf(product, rawItem);
        // The product itself and a raw item already in its recipe are both refused with the same
        // message, whatever the case of the codes.
        if (product.compare(rawItem, Qt::CaseInsensitive) == 0 || m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM RMComps WHERE ") + line.sql, line.values).toInt() > 0) {
            error(QStringLiteral("Item is already on the group"), false);
            return false;
        }
        const SqlDialect::Condition item = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), rawItem);
        QSqlQuery raw = m_db.exec(QStringLiteral("SELECT StkDesc, StkCost FROM Stock WHERE ") + item.sql, item.values);
        // A raw item deleted since the list loaded turns into a DbError, which is reported by
        // failure below.
        if (!raw.next())
            throw DbError(QStringLiteral("Item %1 is no longer on file").arg(rawItem));
        const double cost = raw.value(1).toDouble();
        const double qty = 1;
        // A new line starts at quantity 1 at the item's current cost price. RMCost uses the same
        // TDM::qRMCompBeforePost as a quantity edit, so both paths agree.
        m_db.insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), product},
                                                {QStringLiteral("RMRawItem"), rawItem},
                                                {QStringLiteral("RMRawDesc"), raw.value(0).toString()},
                                                {QStringLiteral("RMQty"), qty},
                                                {QStringLiteral("RMUnitCost"), cost},
                                                {QStringLiteral("RMCost"), TDM::qRMCompBeforePost(qty, cost)}});
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

// The values follow the placeholders: the product first, then the raw item.
SqlDialect::Condition Recipes::lineOf(const QString &product, const QString &rawItem) const
{
    SqlDialect::Condition line = m_db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("RMStock"), product);
    line.sql += QStringLiteral(" AND ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("RMRawItem"));
    line.values << rawItem;
    return line;
}

// This has no try block, so a DbError reaches the caller; RecipePage wraps the call in
// showingDbErrors and keeps the old quantity on failure.
void Recipes::setLineQty(const QString &product, const QString &rawItem, double qty)
{
    const SqlDialect::Condition line = lineOf(product, rawItem);
    const double unitCost = m_db.scalar(QStringLiteral("SELECT RMUnitCost FROM RMComps WHERE ") + line.sql, line.values).toDouble();
    m_db.update(QStringLiteral("RMComps"), {{QStringLiteral("RMQty"), qty}, {QStringLiteral("RMCost"), TDM::qRMCompBeforePost(qty, unitCost)}}, line.sql,
                line.values);
}

bool Recipes::deleteLine(const QString &product, const QString &rawItem)
{
    // The question comes before any database work, so No changes nothing.
    if (!question(QStringLiteral("Delete selected Raw Material item?")))
        return false;
    try {
        const SqlDialect::Condition line = lineOf(product, rawItem);
        m_db.exec(QStringLiteral("DELETE FROM RMComps WHERE ") + line.sql, line.values);
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

bool Recipes::saveCosts()
{
    if (!question(QStringLiteral("Apply these changes?")))
        return false;
    if (!question(QStringLiteral("Note that Inventory items with Recipes/Bill of Materials will be set \"Uncontrolled\"\r\rUpdate cost prices of inventory items?")))
        return false;
    try {
        Transaction transaction(m_db);
        // Sets every product that has lines to uncontrolled (StkRMode 0), with the sum of its
        // RMCost as its cost; products without lines are untouched. For example, lines of 2 × 1.50
        // and 1 × 4.00 give StkCost 7.00.
        m_db.exec(QStringLiteral("UPDATE Stock SET StkRMode = 0, StkCost = R.NCost FROM (SELECT RMStock, SUM(RMCost) AS NCost FROM RMComps GROUP BY RMStock) AS R "
                                 "WHERE ") +
                  m_db.dialect().sameIgnoringCase(QStringLiteral("Stock.StkCode"), QStringLiteral("R.RMStock")));
        transaction.commit();
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

// ---- Re-costing ----

bool Recipes::ReCOst1Click()
{
    // Refuses with false on No. A failure inside recost is reported and also returns false, with
    // no "updated" notice.
    if (!question(QStringLiteral("Re-cost recipe costings?\r\rCurrent cost prices will be used")))
        return false;
    try {
        recost();
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
    information(QStringLiteral("Recipe costings updated"));
    return true;
}

void Recipes::recost()
{
    Transaction transaction(m_db);
    // Line costs are refreshed first because the product step sums RMCost. For example, RMQty 3 of
    // an item now costing 2.00 gives RMCost 6.00.
    m_db.exec(QStringLiteral("UPDATE RMComps SET RMUnitCost = S.StkCost, RMCost = RMComps.RMQty * S.StkCost FROM Stock AS S WHERE ") +
              m_db.dialect().sameIgnoringCase(QStringLiteral("S.StkCode"), QStringLiteral("RMComps.RMRawItem")));
    recostProducts(m_db);
    transaction.commit();
}

// Opens no transaction of its own; it runs inside the caller's.
void Recipes::recostProducts(const Database &db)
{
    db.exec(QStringLiteral("UPDATE Stock SET StkCost = R.NCost FROM (SELECT RMStock, SUM(RMCost) AS NCost FROM RMComps GROUP BY RMStock) AS R WHERE ") +
            db.dialect().sameIgnoringCase(QStringLiteral("Stock.StkCode"), QStringLiteral("R.RMStock")));
}

// ---- Production ----

bool Recipes::openProduction()
{
    try {
        // Refuses when no item has any recipe line. The clear below runs only after that check
        // passes.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock S") + withRecipe(m_db)).toInt() == 0) {
            error(QStringLiteral("No Recipes on file"), false);
            return false;
        }
        production().clear();
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

SqlStatement Recipes::productionList() const
{
    // The left join supplies W.WkQty; a product with no entry shows 0.
    const SqlStatement work = production().leftJoin(QStringLiteral("S.ID"));
    return {QStringLiteral("SELECT S.ID, S.StkCode, S.StkDept, S.StkDesc, S.StkBLevel, COALESCE(W.WkQty, 0) AS StkTake1 FROM Stock S") + work.sql + withRecipe(m_db) +
                QStringLiteral(" ORDER BY S.StkDesc, S.StkCode"),
            work.values};
}

void Recipes::setToProduce(qint64 id, double qty)
{
    production().setQty(id, qty);
}

Recipes::Produced Recipes::btnRMProdClick()
{
    if (!question(QStringLiteral("Apply these changes?")))
        return Produced::Stay;
    try {
        const StationWork work = production();
        // Only non-zero entries of products that still have recipe lines are produced.
        const SqlStatement entered = work.entries(QStringLiteral("Stock"), QStringLiteral("S"), QStringLiteral("ID"), QStringLiteral("W.WkQty <> 0 AND ") + hasRecipe(m_db));
        // With nothing entered, the page leaves without the warning.
        if (!work.any(entered))
            return Produced::Leave;
        if (!question(QStringLiteral("*** WARNING ***\rInventory levels and Raw Material usage levels will be updated. Continue?")))
            return Produced::Leave;

        // The usage date comes from the injected clock.
        const QDate today = now(m_clock).date();
        Transaction transaction(m_db);
        struct Product {
            QString code, desc;
            double qty;
        };
        QVector<Product> products;
        // Maps each product code to its index in products. A recipe line whose RMStock is not
        // exactly one of these strings is skipped in the read below.
        QHash<QString, qsizetype> at;
        QSqlQuery q = work.read(QStringLiteral("S.StkCode, S.StkDesc, W.WkQty"), entered, QStringLiteral("S.StkDesc, S.StkCode"));
        while (q.next()) {
            at.insert(q.value(0).toString(), products.size());
            products.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()});
        }
        // Raises a read failure as DbError, so the transaction never commits on a partial list.
        m_db.throwIfReadFailed(q);
        // Produced meanwhile from this station's other window: nothing is produced twice.
        if (products.isEmpty())
            return Produced::Leave;
        // Every product's lines in one read, kept in the products' order.
        QVector<QVector<QVariantList>> usage(products.size());
        // Each product gets +qty first, then each of its raw materials −used. A negative quantity
        // reverses both.
        QVector<std::pair<QString, double>> deltas;
        for (const Product &p : products)
            deltas.push_back({p.code, p.qty});
        QStringList codes;
        for (const Product &p : products)
            codes << p.code;
        StockLevels::forEachIn(m_db, QStringLiteral("SELECT RMStock, RMRawItem, RMRawDesc, RMQty, RMUnitCost FROM RMComps WHERE RMStock IN "), codes, false,
                               [&](const QSqlQuery &q) {
                                   const qsizetype i = at.value(q.value(0).toString(), -1);
                                   if (i < 0)
                                       return;
                                   const Product &p = products[i];
                                   // For example, producing 10 of a product whose line needs 0.5
                                   // at unit cost 2.00 uses 5, costs 10.00, and gives the raw item
                                   // a delta of −5.
                                   const double used = p.qty * q.value(3).toDouble();
                                   // The cost of what was used: the quantity used at the raw material's unit cost.
                                   const double cost = used * q.value(4).toDouble();
                                   deltas.push_back({q.value(1).toString(), -used});
                                   usage[i].push_back({p.code, q.value(1).toString(), p.desc, q.value(2).toString(), used, cost, p.qty, today});
                               });
        QVector<QVariantList> rows;
        // Usage rows are flattened product by product in description order, whatever order the
        // lines were read in.
        for (const QVector<QVariantList> &productRows : usage)
            rows << productRows;
        StockLevels::addToLevels(m_db, StockPoints::BackStore, deltas);
        m_db.insertRows(QStringLiteral("RMUProd"),
                        {QStringLiteral("RMUStkCode"), QStringLiteral("RMUProduct"), QStringLiteral("RMUProdDesc"), QStringLiteral("RMUDesc"),
                         QStringLiteral("RMUQty"), QStringLiteral("RMUCost"), QStringLiteral("RMUProdQty"), QStringLiteral("RMUDate")},
                        rows);
        // The entries are consumed in the same transaction, so a failure before the commit leaves
        // them in place for another try.
        work.clear();
        transaction.commit();
        return Produced::LeaveProduced;
    } catch (const DbError &e) {
        failure(e);
        return Produced::Leave;
    }
}
