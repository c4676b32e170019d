/*
 * Extends the stock fixture with helpers that write purchase rows straight into the database:
 * suppliers, buyable stock items, recipe components, GRV headers and GRV lines. SetUp runs the
 * stock fixture's SetUp first, then sets VAT to 15 and adds a Case unit. The helpers do not check
 * one another: a test must keep a header's PurTotal in line with its lines itself.
 */
#pragma once
// The stock fixture with suppliers, pack sizes, GRVs and recipe lines to buy and pay against.
#include "tests/stock/StockFixture.h"

struct PurchaseFixture : StockFixture {
    void SetUp() override
    {
        StockFixture::SetUp();
        // Set both in GlobVars and in System.VatRate, so code reading either one sees the same
        // 15%.
        GlobVars::VatPercent = 15;
        db().exec(QStringLiteral("UPDATE System SET VatRate = 15"));
        // A case of 12 besides the seeded "Each".
        db().insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Case")}, {QStringLiteral("UOMUnits"), 12},
                                            {QStringLiteral("UOMSymbol"), QStringLiteral("cs")}, {QStringLiteral("UOMIdx"), 12}});
    }
    qint64 supplier(const QString &acc, const QString &company, const QString &add1 = QString())
    {
        // Mobile and contact are filled because the supplier form refuses to save without a mobile
        // number.
        return db().insert(QStringLiteral("Supplier"), {{QStringLiteral("SuppAcc"), acc}, {QStringLiteral("SuppCompany"), company},
                                                         {QStringLiteral("SuppAdd1"), add1}, {QStringLiteral("SuppMobile"), QStringLiteral("0821234567")},
                                                         {QStringLiteral("SuppContact"), QStringLiteral("Jo")}});
    }
    // An item bought in packs of `units` (pack index 12 for 12, else "Each").
    void buyable(const QString &code, const QString &desc, double cost, int units = 1, double level = 0, bool vat = true)
    {
        add({code, desc, QStringLiteral("Grocery"), cost, {level}});
        // StkUOM points at the Case unit only for exactly 12 units. Any other pack size keeps
        // index 1 while StkUomUnits holds the real count: units 6 gives StkUOM 1 and StkUomUnits
        // 6.
        db().exec(QStringLiteral("UPDATE Stock SET StkPurch = 1, StkVAT = ?, StkUOM = ?, StkUomUnits = ?, StkRecipe = 1 WHERE StkCode = ?"),
                  {vat, units == 12 ? 12 : 1, units, code});
    }
    void recipeLine(const QString &product, const QString &raw, double qty, double unitCost)
    {
        db().insert(QStringLiteral("RMComps"), {{QStringLiteral("RMStock"), product}, {QStringLiteral("RMRawItem"), raw}, {QStringLiteral("RMRawDesc"), raw},
                                                {QStringLiteral("RMQty"), qty}, {QStringLiteral("RMUnitCost"), unitCost}, {QStringLiteral("RMCost"), qty * unitCost}});
    }
    qint64 grv(const QString &no, const QString &acc, double total, double paid, bool staged = false, const QDate &date = QDate(2024, 3, 10),
               double tend = 0)
    {
        // The header is written as given: total and paid are not derived from any grvLine rows,
        // and PurVAT is always 0.
        return db().insert(QStringLiteral("PurHead"), {{QStringLiteral("PurNo"), no}, {QStringLiteral("PurDate"), date}, {QStringLiteral("PurSupplier"), acc},
                                                       {QStringLiteral("PurName"), acc + QStringLiteral(" Ltd")}, {QStringLiteral("PurTotal"), total},
                                                       {QStringLiteral("PurVAT"), 0.0}, {QStringLiteral("PurPaid"), paid}, {QStringLiteral("PurTend"), tend},
                                                       {QStringLiteral("PurStaged"), staged}});
    }
    void grvLine(const QString &no, const QString &code, double qty, double price)
    {
        // PurDetTotal is qty × price, e.g. 2 × 2.5 = 5; every line is vatable, with PurDetVAT left
        // at 0.
        db().insert(QStringLiteral("PurDets"), {{QStringLiteral("PurDetInvNo"), no}, {QStringLiteral("PurDetStkCode"), code}, {QStringLiteral("PurDetStkDesc"), code},
                                                {QStringLiteral("PurDetQty"), qty}, {QStringLiteral("PurDetPrice"), price}, {QStringLiteral("PurDetTotal"), qty * price},
                                                {QStringLiteral("PurDetVatable"), true}, {QStringLiteral("PurDetVAT"), 0.0}});
    }
};
