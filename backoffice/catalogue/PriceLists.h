#pragma once
// The percentage change of the quantity price lists (PriceMatrix), for all items or one department,
// with its rounding options. TfrmPriceIncrease reads its controls into a Request and calls apply().

#include "platform/Database.h"

#include <QString>

class PriceLists
{
public:
    enum class Rounding { AsCalculated = 0, WholeUnits = 1, NinetyNine = 2, Custom = 3 };
    // Which price columns change: none chosen yet, all three, or one.
    enum class PriceList { None = -1, All = 0, List1 = 1, List2 = 2, List3 = 3 };

    struct Request {
        bool allItems = true;
        QString dept;          // with allItems false
        QString percentText;   // as typed
        PriceList priceList = PriceList::None;
        Rounding rounding = Rounding::AsCalculated;
        QString decimalText;   // the two "Decimal" digits of custom rounding
    };

    explicit PriceLists(Database &db) : m_db(db) {}

    // The rounding option's caption on the confirmation.
    static QString roundingCaption(Rounding rounding, const QString &decimalText);
    static QString confirmationText(const Request &request);
    // A new price from an old one by the factor and rounding (cents from the "Decimal" digits for custom).
    static double newPrice(double price, double factor, Rounding rounding, int customCents);
    // Round half away from zero to the given decimals.
    static double roundTo(double value, int decimals);

    struct Result {
        bool applied = false;
        int rows = 0;
        QString message; // the refusal, failure or "Prices updated successfully"
    };
    // Checks the request, asks for confirmation and changes the prices in one transaction.
    Result apply(const Request &request);

private:
    Database &m_db;
};
