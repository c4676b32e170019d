#pragma once
// TfrmBarCode: the A4 sheet of Code 39 barcodes of the stock list's "Print A4 Barcodes": one label per item
// (its code, its description cut to 25 characters, and the barcode of its code) flowing in three columns
// down each page, under the heading of the department or "All Inventory Items". A code Code 39 cannot
// carry leaves its label without a barcode; the sheet still prints.
//
//     TfrmBarCode sheet;
//     sheet.lblBCName = QStringLiteral("All Inventory Items");
//     sheet.sortColumn = QStringLiteral("StkDesc");
//     previewReport(sheet.prepare(db));

#include "backoffice/reports/engine/ReportEngine.h"

#include <QString>

class Database;

class TfrmBarCode
{
public:
    static constexpr int Columns = 3;
    // The label as the old sheet drew it at 96 pixels an inch: 241 x 92 pixels, the barcode 40 pixels high.
    static constexpr double PixelMm = 25.4 / 96.0;
    static constexpr int BarHeightPx = 40;

    QString lblBCName; // the page heading
    QString dept;      // one department, or empty for all
    QString sortColumn = QStringLiteral("StkCode"); // "StkCode", "StkDesc" or "StkDept"

    // Reads the items (qStkBC) and lays the sheet out. Throws DbError.
    // "Printed:" at printedAt, the data module's clock when none is given.
    ReportDocument prepare(const Database &db) const;
    ReportDocument prepare(const Database &db, const QDateTime &printedAt) const;
};
