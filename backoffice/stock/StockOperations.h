#pragma once
// The four stock operations outside sales and purchases, below their pages:
// - the quantity adjustment: a quantity to add to or take from the back-store level of any number of
//   items, entered as "Adjust by" and "+"/"-" (the lists show them as StkBCount and StkAdj), applied at
//   once and logged in StkAdjustHist;
// - the stock count: counts of one stock point (shown as StkTake1), which then replace that point's
//   levels, stored as a StkTakeHead row with a StkTakeDet row per counted item;
// - the write-off of one item's quantity at a chosen point with a reason (a WriteOff row);
// - the transfer of a quantity of one item from one stock point to another (an SMTransfer row).
//
// The adjustment and the count are this station's own work until applied (StationWork): another
// station's start or apply never clears or applies them, and an apply consumes what it applied.
// Each change runs in one transaction, levels read under their rows' lock, and its message comes after
// the commit; a failure shows the database's text and leaves stock as it was. Messages go through
// ShowNotify with the kinds and wait flags the pages have always used.

#include "Operation.h"
#include "StationWork.h"
#include "backoffice/stocklevels/StockLevels.h"
#include "backoffice/catalogue/CatalogueSearch.h"
#include "backoffice/reports/stock/StockRules.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

class StockOperations
{
public:
    // station: whose adjustment and count these are; empty for this program's station.
    explicit StockOperations(Database &db, Operation::Clock clock = {}, QString station = QString());

    // ---- Quantity adjustment ----
    // Starts one: refuses an empty item file ("No Inventory Items on file"), else clears this station's
    // entries. False when refused or failed.
    bool startAdjustment();
    // The adjustment list: with more than two characters the items whose description, code or
    // department holds the text, else every item; by department. Key ID first.
    SqlStatement adjustmentList(const QString &search) const;
    // Stores an item's "Adjust by" / "+/-" at once; a sign other than "+" or "-" is none.
    void setAdjustBy(qint64 id, double qty);
    void setAdjustSign(qint64 id, const QString &sign);
    // Applies every adjustment this station captured after the warning, and consumes them. True only
    // when something was applied ("No adjustments have been captured" otherwise).
    bool applyAdjustments();

    // ---- Stock count ----
    // Starts one: refuses a file without countable items ("No countable Inventory Items on file"), else
    // clears this station's counts. False when refused or failed.
    bool startCount();
    // The countable items, of one department when dept is not empty; by department and code.
    SqlStatement countList(const QString &dept) const;
    // The count page's search: with three or more characters every item whose description or code holds
    // the text, else every item.
    SqlStatement countSearch(const QString &text) const;
    void setCount(qint64 id, double count);
    enum class CountField { None, Name, CountedBy };
    struct CountResult {
        bool applied = false;
        CountField focus = CountField::None;
        qint64 headId = 0;
    };
    // Applies every count this station entered (whatever the list shows) to the point's levels after the
    // checks and the warning, and consumes them.
    CountResult applyCount(int point, const QString &pointName, const QString &countName, const QString &countedBy);

    // ---- Write-off and transfer ----
    struct Item {
        QString code, desc;
        double cost = 0;
        std::array<double, StockPoints::Count> levels{};
        bool controlled = false; // StkRMode: only then does a write-off lower the level
    };
    std::optional<Item> item(const QString &code) const;

    enum class Field { None, Reason, Quantity };
    struct WriteOffResult {
        bool recorded = false;
        bool confirmed = false; // the question was asked and answered (either way)
        Field focus = Field::None;
    };
    // Checks the reason and the quantity against the level shown at the point, asks, and records.
    WriteOffResult recordWriteOff(const Item &item, int point, const QString &reason, const QString &qtyText);
    // Write-off history: the days from..to (both included, compared as the stored "yyyy-MM-dd" text);
    // with two or more characters also the description or reason holds the text. The write-off list
    // report prints from the same filter.
    SqlStatement writeOffHistory(const WriteOffFilter &filter) const;

    struct TransferResult {
        bool done = false;
        Field focus = Field::None;
    };
    // Moves qty of the item from one named point to another, bounded by the source level shown.
    TransferResult transfer(const Item &item, const StockPoints::Choice &from, const StockPoints::Choice &to, const QString &qtyText);

    static constexpr int WriteOffReasonLength = 50;

private:
    StationWork adjustments() const;
    StationWork counts() const;
    // The count list's rows that meet where (S is Stock), each with this station's count.
    SqlStatement countRows(const QString &where, const QVariantList &values) const;

    Database &m_db;
    Operation::Clock m_clock;
    QString m_station;
};
