#pragma once
// Recipes (bills of materials) and production, below their pages.
//
// A product (an item without "Recipe Item?") has recipe lines in RMComps: the raw materials (items with
// "Recipe Item?") and the quantity of each that one unit needs. A line's cost is its quantity times the
// raw material's unit cost; a product's recipe cost is the sum of its lines. Producing a quantity adds it
// to the product's back-store level, takes the raw materials off theirs and writes a usage row (RMUProd)
// per raw material. The "# to Produce" entries are this station's own work until produced (StationWork):
// another station's production or stock count never clears or produces them.
//
// Each change runs in one transaction; messages go through ShowNotify: refusals kind 1 and notices
// kind 2 without a wait, questions kind 3 that wait.

#include "backoffice/catalogue/CatalogueSearch.h"
#include "backoffice/stock/Operation.h"
#include "backoffice/stock/StationWork.h"

#include <QString>

class Recipes
{
public:
    // station: whose production entries these are; empty for this program's station.
    explicit Recipes(Database &db, Operation::Clock clock = {}, QString station = QString());

    // ---- The recipe page ----
    // Back-fills a null "Recipe Item?" as not set and checks that a product exists ("No non-recipe
    // Inventory items on file"). False when refused or failed.
    bool openSetup();
    // The products (items that are not raw materials), by description; with three or more characters
    // those whose description or code holds the text.
    SqlStatement products(const QString &search = QString()) const;
    // The raw materials not yet in the product's recipe, never the product itself; with three or more
    // characters those whose description or code holds the text.
    SqlStatement rawMaterials(const QString &product, const QString &search) const;
    // A product's lines.
    SqlStatement lines(const QString &product) const;

    // Adds a raw material to a product's recipe with quantity 1 at its cost price. Refuses one already
    // in the recipe (and the product itself) with "Item is already on the group".
    bool addLine(const QString &product, const QString &rawItem);
    // "Qty Req" edited: the line's cost follows (RMCost = RMQty x RMUnitCost).
    void setLineQty(const QString &product, const QString &rawItem, double qty);
    // Asks "Delete selected Raw Material item?" and deletes the line on Yes.
    bool deleteLine(const QString &product, const QString &rawItem);
    // "Save": after both questions every product with a recipe becomes uncontrolled and takes its
    // recipe cost. True when the costs were updated.
    bool saveCosts();

    // ---- Re-costing ----
    // "Re-Cost": asks, re-costs and says so. True when it ran.
    bool ReCOst1Click();
    // The re-costing itself, in one transaction: every line takes its raw material's current cost, then
    // every product the sum of its lines. A product that is itself a raw material of another recipe
    // reaches that recipe at the next run: one level a run.
    void recost();
    // The second step alone: every product's cost from its lines (the GRV save runs it in its own
    // transaction).
    static void recostProducts(const Database &db);

    // ---- Production ----
    // Checks that some product has a recipe ("No Recipes on file") and clears this station's entries.
    bool openProduction();
    // The products with a recipe, by description: "# to Produce" (StkTake1) is this station's entry.
    SqlStatement productionList() const;
    void setToProduce(qint64 id, double qty);
    enum class Produced { Stay, Leave, LeaveProduced };
    // "Save": "Apply these changes?" (No: stay); then, when entries exist and the warning is answered
    // Yes, produces every entry of this station and consumes them. The page leaves unless the first
    // question was answered No.
    Produced btnRMProdClick();

private:
    // The recipe line of the raw item in the product, whatever the case of either code.
    SqlDialect::Condition lineOf(const QString &product, const QString &rawItem) const;
    StationWork production() const;

    Database &m_db;
    Operation::Clock m_clock;
    QString m_station;
};
