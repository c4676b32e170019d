/*
 * Keeps recipes as RMComps rows, each linking a product (RMStock) to one raw item with a quantity,
 * a unit cost and a line cost, and derives product costs and production from them. The recipe page
 * lists candidate products and raw items, adds, re-quantities and deletes lines, and can copy
 * summed line costs into Stock; re-costing first refreshes every line from current stock costs.
 * Production clears StkTake1 on opening and collects entered quantities. In one transaction it
 * then raises product levels, lowers raw-item levels and logs usage in RMUProd. Most actions catch
 * DbError and report it through failure().
 */
#include "Recipes.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/mainwindow/stock/StockLevels.h"

#include <QHash>
#include <QSqlQuery>

using namespace Operation;

namespace {

const QString LineColumns = QStringLiteral("RMRawItem, RMStock, RMRawDesc, RMQty, RMCost, RMUnitCost");

} // namespace

Recipes::Recipes(Database &db, Clock clock) : m_db(db), m_clock(std::move(clock)) {}

// ---- The recipe page ----

bool Recipes::openSetup()
{
    try {
        m_db.exec(QStringLiteral("UPDATE Stock SET StkRecipe = 0 WHERE StkRecipe IS NULL"));
        // The page needs at least one non-recipe item; with none it reports so and does not open.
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

SqlStatement Recipes::products(const QString &search) const
{
    SqlStatement s;
    s.sql = QStringLiteral("SELECT ID, StkCode, StkDesc, StkCost FROM Stock WHERE COALESCE(StkRecipe, 0) = 0");
    // Under 3 characters, all non-recipe items are listed. Otherwise the item search narrows them
    // on description or code, and its bound values are taken over whole.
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
    // The candidates exclude the product itself and items already on its recipe. The product code
    // is bound twice, once per placeholder, before any search values.
    s.sql = QStringLiteral("SELECT ID, StkCode, StkDesc, StkCost FROM Stock S WHERE NOT EXISTS (SELECT 1 FROM RMComps WHERE RMRawItem = S.StkCode AND "
                           "RMStock = ?) AND S.StkCode <> ?");
    s.values << product << product;
    if (search.size() >= 3) {
        const SqlStatement like = CatalogueSearch::itemsContaining(m_db, {QStringLiteral("S.StkDesc"), QStringLiteral("S.StkCode")}, search);
        s.sql += QStringLiteral(" AND ") + like.sql;
        s.values << like.values;
    }
    s.sql += QStringLiteral(" AND S.StkRecipe <> 0 ORDER BY S.StkDesc, S.StkCode");
    return s;
}

SqlStatement Recipes::lines(const QString &product) const
{
    return {QStringLiteral("SELECT ") + LineColumns + QStringLiteral(" FROM RMComps WHERE RMStock = ? ORDER BY RMRawDesc, RMRawItem"), {product}};
}

bool Recipes::addLine(const QString &product, const QString &rawItem)
{
    try {
        // Adding a product to itself, or a raw item already on it, is refused with a message
        // rather than an exception.
        if (product == rawItem ||
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM RMComps WHERE RMStock = ? AND RMRawItem = ?"), {product, rawItem}).toInt() > 0) {
            error(QStringLiteral("Item is already on the group"), false);
            return false;
        }
        QSqlQuery raw = m_db.exec(QStringLiteral("SELECT StkDesc, StkCost FROM Stock WHERE StkCode = ?"), {rawItem});
        // A raw item gone from Stock is raised as a DbError so that the common failure path
        // reports it.
        if (!raw.next())
            throw DbError(QStringLiteral("Item %1 is no longer on file").arg(rawItem));
        const double cost = raw.value(1).toDouble();
        // A new line starts at quantity 1, with the raw item's current cost as its unit cost;
        // qRMCompBeforePost gives the line cost.
        const double qty = 1;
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

void Recipes::setLineQty(const QString &product, const QString &rawItem, double qty)
{
    // The line cost is recomputed from the stored unit cost, not the raw item's current cost.
    // DbError is not caught here and reaches the caller.
    const double unitCost =
        m_db.scalar(QStringLiteral("SELECT RMUnitCost FROM RMComps WHERE RMStock = ? AND RMRawItem = ?"), {product, rawItem}).toDouble();
    m_db.update(QStringLiteral("RMComps"), {{QStringLiteral("RMQty"), qty}, {QStringLiteral("RMCost"), TDM::qRMCompBeforePost(qty, unitCost)}},
                QStringLiteral("RMStock = ? AND RMRawItem = ?"), {product, rawItem});
}

bool Recipes::deleteLine(const QString &product, const QString &rawItem)
{
    if (!question(QStringLiteral("Delete selected Raw Material item?")))
        return false;
    try {
        m_db.exec(QStringLiteral("DELETE FROM RMComps WHERE RMStock = ? AND RMRawItem = ?"), {product, rawItem});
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
        // Each product with at least one line gets StkRMode 0 and a cost equal to the sum of its
        // line costs; products without lines keep theirs. For lines costing 3 and 4.5, the product
        // cost becomes 7.5.
        m_db.exec(QStringLiteral("UPDATE Stock SET StkRMode = 0, StkCost = R.NCost FROM (SELECT RMStock, SUM(RMCost) AS NCost FROM RMComps GROUP BY RMStock) AS R "
                                 "WHERE Stock.StkCode = R.RMStock"));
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
    // Line unit costs are refreshed before the product sums are taken, so the products pick up the
    // new line costs. A line whose raw item has left Stock keeps its old figures. A line with
    // quantity 2 at a stock cost of 1.25 becomes 2.5.
    m_db.exec(QStringLiteral("UPDATE RMComps SET RMUnitCost = S.StkCost, RMCost = RMComps.RMQty * S.StkCost FROM Stock AS S WHERE S.StkCode = RMComps.RMRawItem"));
    recostProducts(m_db);
    transaction.commit();
}

void Recipes::recostProducts(const Database &db)
{
    // This runs on the given Database, here inside recost's transaction, and changes only products
    // that have lines.
    db.exec(QStringLiteral("UPDATE Stock SET StkCost = R.NCost FROM (SELECT RMStock, SUM(RMCost) AS NCost FROM RMComps GROUP BY RMStock) AS R "
                           "WHERE Stock.StkCode = R.RMStock"));
}

// ---- Production ----

bool Recipes::openProduction()
{
    try {
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Stock S WHERE EXISTS (SELECT 1 FROM RMComps R WHERE R.RMStock = S.StkCode)")).toInt() == 0) {
            error(QStringLiteral("No Recipes on file"), false);
            return false;
        }
        // Every item's StkTake1 is cleared, recipe or not, so entries start from zero on each
        // opening.
        m_db.exec(QStringLiteral("UPDATE Stock SET StkTake1 = 0"));
        return true;
    } catch (const DbError &e) {
        failure(e);
        return false;
    }
}

SqlStatement Recipes::productionList() const
{
    return {QStringLiteral("SELECT ID, StkCode, StkDept, StkDesc, StkBLevel, StkTake1 FROM Stock S WHERE EXISTS (SELECT 1 FROM RMComps R WHERE "
                           "R.RMStock = S.StkCode) ORDER BY StkDesc, StkCode"),
            {}};
}

void Recipes::setToProduce(qint64 id, double qty)
{
    // The quantity is stored at once by row ID; btnRMProdClick later reads every nonzero one.
    m_db.update(QStringLiteral("Stock"), {{QStringLiteral("StkTake1"), qty}}, QStringLiteral("ID = ?"), {id});
}

Recipes::Produced Recipes::btnRMProdClick()
{
    if (!question(QStringLiteral("Apply these changes?")))
        return Produced::Stay;
    try {
        const QString entered = QStringLiteral(" FROM Stock S WHERE S.StkTake1 <> 0 AND EXISTS (SELECT 1 FROM RMComps R WHERE R.RMStock = S.StkCode)");
        // With no nonzero quantity on a recipe product the page just closes; an invalid scalar is
        // taken to mean no row.
        if (!m_db.scalar(QStringLiteral("SELECT 1") + entered + m_db.dialect().limitClause(1)).isValid())
            return Produced::Leave;
        if (!question(QStringLiteral("*** WARNING ***\rInventory levels and Raw Material usage levels will be updated. Continue?")))
            return Produced::Leave;

        const QDate today = now(m_clock).date();
        Transaction transaction(m_db);
        struct Product {
            QString code, desc;
            double qty;
        };
        QVector<Product> products;
        QHash<QString, qsizetype> at;
        // Products are read in description order with the dialect's row lock, and at maps each
        // code to its index.
        for (QSqlQuery q = m_db.exec(QStringLiteral("SELECT S.StkCode, S.StkDesc, S.StkTake1") + entered + QStringLiteral(" ORDER BY S.StkDesc, S.StkCode") +
                                     m_db.dialect().lockRowsClause());
             q.next();) {
            at.insert(q.value(0).toString(), products.size());
            products.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()});
        }
        // Every product's lines in one read, kept in the products' order.
        QVector<QVector<QVariantList>> usage(products.size());
        QVector<std::pair<QString, double>> deltas;
        // Deltas start with each product's own quantity, which is added to back-store levels; the
        // raw items follow as negative figures.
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
                                   // For example, producing 10 at 0.5 of a raw item costing 2 uses
                                   // 5, costs 10 and lowers that item's level by 5.
                                   const double used = p.qty * q.value(3).toDouble();
                                   // The cost of what was used: the quantity used at the raw material's unit cost.
                                   const double cost = used * q.value(4).toDouble();
                                   deltas.push_back({q.value(1).toString(), -used});
                                   // Fields follow the RMUProd column list below: product code,
                                   // raw item code, product description, raw description, quantity
                                   // used, cost, quantity produced, date.
                                   usage[i].push_back({p.code, q.value(1).toString(), p.desc, q.value(2).toString(), used, cost, p.qty, today});
                               });
        QVector<QVariantList> rows;
        // Usage rows are joined product by product, so the log follows product order whatever
        // order the lines arrived in.
        for (const QVector<QVariantList> &productRows : usage)
            rows << productRows;
        StockLevels::addToLevels(m_db, StockPoints::BackStore, deltas);
        m_db.insertRows(QStringLiteral("RMUProd"),
                        {QStringLiteral("RMUStkCode"), QStringLiteral("RMUProduct"), QStringLiteral("RMUProdDesc"), QStringLiteral("RMUDesc"),
                         QStringLiteral("RMUQty"), QStringLiteral("RMUCost"), QStringLiteral("RMUProdQty"), QStringLiteral("RMUDate")},
                        rows);
        transaction.commit();
        // LeaveProduced reports that production went through. Leave closes without change, and
        // Stay keeps the page open.
        return Produced::LeaveProduced;
    } catch (const DbError &e) {
        failure(e);
        return Produced::Leave;
    }
}
