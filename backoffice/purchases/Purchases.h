#pragma once
// Goods-received vouchers (GRVs) below their pages: the GRV list with its staged GRVs, the capture of a
// new GRV line by line, its save, and an item's purchase history.
//
// A GRV exists in two stages: its lines (PurDets) are stored as they are entered, its head (PurHead)
// when it is saved. Only the save moves stock, costs and recipes, all in one transaction:
//     Purchases purchases(db);
//     GrvLine line{.invNo = "INV-1", .code = "FLOUR", .qty = 3, .price = 80};
//     purchases.storeLine(line);                       // checks the item, works out the total and VAT
//     purchases.SaveInvBtnClick({"Millers", "INV-1", today, false, Purchases::CostRule::Average});
// A staged GRV (written by a till) is booked into stock once, when it is un-staged.
//
// Messages go through ShowNotify: errors kind 1 and notices kind 2 closing themselves, questions kind 3.

#include "backoffice/catalogue/CatalogueSearch.h"
#include "backoffice/catalogue/ItemCatalogue.h"
#include "backoffice/stock/Operation.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class QSqlQuery;

struct GrvLine {
    qint64 id = 0; // 0 until stored
    QString invNo, code, desc;
    double qty = 0;   // packs bought
    double price = 0; // cost of one pack
    bool vatable = false;
    double retail = 0;
};

class Purchases
{
public:
    explicit Purchases(Database &db, Operation::Clock clock = {});

    // ---- The GRV list ----
    // Removes rows left without a number, as the list has always done when it opens.
    void removeIncompleteRows();
    // Every GRV, newest first (key PurID).
    SqlStatement grvList() const;
    // A GRV's lines with the pack name and units of each item (key PurDetID).
    SqlStatement grvLines(const QString &purNo) const;
    bool isStaged(qint64 purId) const;
    // Corrects a line of a staged GRV ("Edit Invoice"): packs and pack cost; the line's total and VAT
    // and the GRV's totals follow. Refused (false) when the GRV is no longer staged.
    bool setStagedLine(qint64 lineId, std::optional<double> qty, std::optional<double> price);
    // "Update and Unstage": asks, then books every line into the back store (packs x the item's own
    // pack size) and marks the GRV booked, in one transaction. A GRV no longer staged changes nothing
    // and is said so. True when booked.
    bool btnUnstageClick(qint64 purId);

    // ---- Capture ----
    struct Purchasable {
        QString code, desc;
        double cost = 0;
        bool vat = false;
        int uom = -1; // the pack size index (Stock.StkUOM)
    };
    // The purchasable items, by description.
    QVector<Purchasable> purchasable() const;
    // Leaving "GRV Number": false (after "This GRV is already on file") when a GRV of that number exists.
    bool numberFree(const QString &number);
    // The lines already stored under a number, newest first.
    SqlStatement captureLines(const QString &number) const;
    // A new line's defaults once an item is chosen: code, description, pack cost and VAT flag.
    void chooseItem(GrvLine &line, const Purchasable &item) const;

    struct Computed {
        QString packName;
        int unitsInPack = 0;
        double totalUnits = 0;
        double unitCost = 0;
    };
    // The values the capture grid works out for a line, never stored.
    Computed computed(const GrvLine &line) const;
    static Computed computed(const GrvLine &line, const PackSize &size);

    // Stores a line (qPurDetBeforePost): refuses an item not on file ("Please enter an existing
    // Inventory code"); total = pack cost x packs, VAT contained in it at System.VatRate when vatable.
    bool storeLine(GrvLine &line);
    // Asks "Delete this item?" and deletes the stored line on Yes.
    bool deleteLine(qint64 lineId);

    enum class CostRule { Keep, Overwrite, Average };
    // The "Update Mode" captions, in CostRule order.
    static QStringList costRuleCaptions();
    struct GrvHead {
        QString supplierCompany, number;
        QDate date;
        bool autoTender = false;
        CostRule rule = CostRule::Keep;
    };
    enum class Field { None, Supplier, Number, Lines };
    struct SaveResult {
        bool saved = false;
        Field focus = Field::None;
    };
    // Checks, asks and books the GRV: new costs by the rule, back-store levels, recipe lines' costs,
    // the head row (auto-tendered or not) and every recipe product's cost; "Information updated".
    SaveResult SaveInvBtnClick(const GrvHead &head);

    // ---- Item purchase history ----
    // The item's GRV lines of GRVs dated from..to (both days included).
    SqlStatement itemHistory(const QString &code, const QDate &from, const QDate &to) const;

private:
    double vatRate() const;
    static double lineVat(double total, bool vatable, double rate);
    // A GRV of this number is on file, whatever the case of its letters.
    bool numberTaken(const QString &number) const;
    // The sum of price times quantity and of VAT over the GRV's lines.
    QSqlQuery lineSums(const QString &number) const;

    Database &m_db;
    Operation::Clock m_clock;
};
