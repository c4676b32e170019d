#pragma once
// The rules of the item list and item edit pages: what the buttons may do, what the code field takes,
// how an item is checked and saved (with its automatic code and its place on the tills' touch screen),
// the retail prices from cost and mark-up, the bulk link, delete, and the item import file.
// Messages go through ShowNotify exactly as the pages show them and are also returned to the caller.

#include "common/NumberFormat.h"
#include "common/GlobVars.h"
#include "platform/Database.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// The System values the catalogue pages work with, read when a page opens.
struct CatalogueSettings {
    bool autoPlu = false; // System.AutoPLU: new items take their code from the department counter
    bool loyalty = false; // System.Loyalty: the loyalty points field is shown
    double vatFactor = 1.15;
    std::array<QString, 6> printerNames;   // KitchenPrinter, BarPrinter, Printer3..Printer6
    std::array<QString, 6> stockPointNames; // BackPoint, SPoint1..SPoint5

    static CatalogueSettings load(const Database &db);
};

// One item as the edit page holds it (a row of Stock).
struct ItemRecord {
    qint64 id = 0; // 0 while being added
    QString code, barCode, desc, dept;
    double cost = 0;
    bool vat = true;
    std::array<double, 6> levels{};    // back store, stock points 1-5 (shown only)
    std::array<int, 6> lowLevels{};    // re-order levels in the same order
    std::array<bool, 6> printers{};    // kitchen, bar, printers 3-6
    bool purch = true, retail = true, recipe = false;
    QString avail = QStringLiteral("1111111"); // Sunday first
    int uom = 1;       // pack size index (UOM.UOMIdx); -1 when none is chosen
    int uomUnits = 1;
    QString linkCode, linkDesc;
    bool sCount = false, weigh = false;
    int scaleMode = 1; // 0 "Weighed", 1 "Unit"
    bool getWeight = false, retailPrompt = false;
    bool status = true; // Active
    QString binLoc;
    int points = 0;
    std::array<double, 3> prices{};
    std::array<double, 3> markups{};
    bool rMode = true; // controlled item
    bool label = false;
    QString stkMode;
};

// A pack size as the edit page offers it.
struct PackSize {
    int index = 0; // what Stock.StkUOM holds
    QString name, symbol;
    int units = 1;
};

class ItemCatalogue
{
public:
    enum class Mode { Add, Edit };
    // Where a refusal sends the user.
    enum class Field { None, Code, Barcode, Description, Department, Cost, Controlled, PackSize, BinLocation };
    enum class Tab { StockItem, PriceLevels };

    struct Buttons {
        bool add = false, edit = false, del = false, print = false, rawMaterial = false, purchasesHistory = false, writeOff = false;
    };
    // The item list page's buttons by the user's rights.
    static Buttons listButtons(const GlobVars::Rights &rights, bool listEmpty);

    // The code field: letters, digits and "-" only, upper case, at most 16 characters. cleanCode keeps
    // those (a code that holds others is refused by ItemTextRules before it is stored).
    static constexpr int CodeLength = 16;
    static bool isCodeCharacter(QChar c);
    static QString cleanCode(const QString &typed);
    // The typed text with the letters a-z in upper case and nothing else changed.
    static QString upperCaseCode(const QString &typed);

    // Status colours (Active light green, Inactive pink).
    static QColor statusColour(bool active);

    // Retail prices from the cost and the mark-ups: price i = cost x (1 + mark-up i / 100) x VAT factor,
    // as "#####0.00". A mark-up of 0 keeps its price; a cost of 0 changes nothing.
    static std::array<QString, 3> retailPrices(double cost, const std::array<double, 3> &markups, const std::array<QString, 3> &prices,
                                               double vatFactor);
    static QString formatPrice(double value);
    // The cost the cost field stands for. The field shows the cost to 2 decimals only: while it still shows
    // shownCost so formatted, the exact shownCost is meant (a unit cost of 10.00 / 12 stays 0.8333...);
    // otherwise the typed text as costField() takes it. nullopt when the text is empty, no number or
    // beyond the field.
    static std::optional<double> costFromField(const QString &fieldText, double shownCost);
    static NumberField costField();
    // The retail prices and markups of the price tab (a markup may be below 0: sold under cost).
    static NumberField priceField(int list) { return NumberField::money(QStringLiteral("Price %1").arg(list + 1)); }
    static NumberField markupField(int list)
    {
        return {QStringLiteral("Markup % of Price %1").arg(list + 1), -NumberField::PercentLimit, NumberField::PercentLimit, 2};
    }

    ItemCatalogue(Database &db, CatalogueSettings settings);

    const CatalogueSettings &settings() const { return m_settings; }
    void setSettings(CatalogueSettings settings) { m_settings = std::move(settings); }

    // Presets of a new item; nullopt (after "Please set up at least 1 Department") without departments.
    std::optional<ItemRecord> newItem();
    // The code offered when a department is chosen for a new item with automatic codes on; empty otherwise.
    QString proposedCode(const QString &dept, Mode mode) const;

    std::optional<ItemRecord> load(qint64 id) const;
    // Sum of the recipe's RMComps.RMCost; 0 without a recipe.
    double recipeCost(const QString &code) const;

    QStringList departments() const;
    QVector<PackSize> packSizes() const; // by units ascending
    // The item's pack size, or the "Each" row when its index is unknown.
    PackSize packSizeOf(int index) const;
    // The same from pack sizes read once (a GRV looks up each of its lines).
    static PackSize packSizeOf(const QVector<PackSize> &sizes, int index);
    static QString packUnitsText(const PackSize &size, bool afterChoice);

    // The leaving check of the code field once Save was pressed: the message or empty.
    QString checkCodeOnLeave(const QString &code) const;

    struct SaveResult {
        bool saved = false;
        QString message; // the refusal or failure shown; empty when a question was answered No. When the item
                         // was stored but a later step failed, saved is true and this holds that notice.
        Field field = Field::None;
        Tab tab = Tab::StockItem;
        QString code; // the code stored (an automatic code is only known here)
    };
    // Checks and stores the item. costText is the cost field as typed, item.cost the cost it was filled with
    // (see costFromField). Asks the questions through ShowNotify. On success item.id, item.code and item.cost
    // hold what was stored. A database failure is shown, never thrown.
    SaveResult save(ItemRecord &item, Mode mode, const QString &costText);

    // Re-costs the recipes using an item; set by the recipe pages. Only while it is set does a save ask
    // whether to re-cost the recipes the item is part of; called after Yes.
    std::function<void(const QString &rawItemCode)> recostRecipes;

    // Places a retail item on the touch screen; the save calls it. Returns the notices shown.
    void placeOnTouchScreen(const ItemRecord &item);

    // Bulk link: links item to the bulk item bulkId. Refuses the item itself ("You cannot link an item to
    // itself") and a bulk item whose description the link cannot keep whole; takes the bulk item's cost per
    // unit. Returns false when refused (the link is then cleared).
    bool linkBulk(ItemRecord &item, qint64 bulkId) const;
    // "Clear link to Bulk item": asks first when a link exists; clears the link and the cost.
    bool clearBulkLink(ItemRecord &item) const;
    struct BulkItem {
        qint64 id;
        QString code, desc;
    };
    QVector<BulkItem> bulkItems() const; // every item by description

    // Deletes the items (after "Delete this/these record(s)?") and frees their touch buttons.
    // Nothing without RDel. Returns the number deleted.
    int deleteItems(const QStringList &codes, const GlobVars::Rights &rights);

    struct ImportResult {
        int updated = 0, skipped = 0;
        bool failed = false;
        QString message; // "Import failed:\r..." on failure
    };
    // The item import file: "; "-separated lines after a heading line; updates pack size and bulk link.
    // The file is read as UTF-8, or as Windows-1252 when it holds no UTF-8 letter; a file that holds both
    // UTF-8 letters and bytes that are not UTF-8, or a NUL character, is refused whole. The first line that
    // fails (an unknown pack size, a bulk description its column cannot keep whole) stops the import, the
    // lines before it stay done; the message quotes the line cut to a length the message box shows.
    ImportResult importFile(const QString &path);
    ImportResult importText(const QString &text);

    // Unbound repair: looks up every item's bulk code again by the bulk description.
    int repairBulkLinks();

private:
    QString takeAutomaticCode(const QString &dept);
    bool codeOnFile(const QString &code, qint64 exceptId) const;
    bool barcodeOnFile(const QString &barcode, qint64 exceptId) const;
    // The save's code and barcode checks again, inside its transaction: the field whose value another
    // station stored since, Field::None when both are still free.
    Field keyTakenMeanwhile(const ItemRecord &item, bool adding, bool manualCode) const;
    // After a failed insert: whether another item holds the code now (false when that cannot be read).
    bool codeHeldElsewhere(const QString &code) const;
    // The code of the first item (by ID) of this description, whatever its case; invalid when none.
    QVariant codeOfDescription(const QString &desc) const;
    SqlValues storedValues(const ItemRecord &item, bool adding) const;

    Database &m_db;
    CatalogueSettings m_settings;
};
