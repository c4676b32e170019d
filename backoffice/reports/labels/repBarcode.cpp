/*
 * Lays out the A4 barcode sheet. prepare reads code and description for one department or for all,
 * in the chosen order, and builds a three-column report whose detail band is one label. The
 * one-argument overload stamps the layout with the data module's clock.
 */
#include "repBarcode.h"

#include "Barcodes.h"
#include "backoffice/foundation/DModule.h"
#include "platform/Database.h"

ReportDocument TfrmBarCode::prepare(const Database &db) const
{
    return prepare(db, TDM::programNow());
}

ReportDocument TfrmBarCode::prepare(const Database &db, const QDateTime &printedAt) const
{
    // The sort column comes from the picker's fixed list; anything else sorts by code.
    static const QStringList sortable = {QStringLiteral("StkCode"), QStringLiteral("StkDesc"), QStringLiteral("StkDept")};
    // The order column is spliced into the SQL rather than bound, so only the three listed names
    // get through; "StkPrice1", for example, sorts by StkCode.
    const QString order = sortable.contains(sortColumn) ? sortColumn : QStringLiteral("StkCode");
    QString sql = QStringLiteral("SELECT StkCode, StkDesc FROM Stock");
    QVariantList values;
    if (!dept.isEmpty()) {
        // dept is bound as a value and compared ignoring case, so "grocery" matches "Grocery".
        sql += QStringLiteral(" WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("StkDept"));
        values << dept;
    }
    // ID breaks ties, so rows with equal sort keys keep a fixed order.
    sql += QStringLiteral(" ORDER BY ") + order + QStringLiteral(", ID");
    ReportData items = ReportData::fromQuery(db, sql, values);

    Report report(QStringLiteral("Barcode Printing"));
    // A department with no items still prints a page with its heading.
    report.setPrintIfEmpty(true);
    report.setColumns(Columns);
    report.setData(std::move(items));
    const double width = report.columnWidth();
    report.pageHeader(12).text({0, 0, report.contentWidth(), 8}, lblBCName).bold().size(14);
    // Sizes are in millimetres: 92 pixels at 96 an inch is about 24.3 mm.
    Band &label = report.detail(92 * PixelMm);
    label.field({2, 1, width - 4, 5}, QStringLiteral("StkCode")).bold().clip();
    label.expr({2, 6, width - 4, 5}, [](const ReportContext &row) { return row.text(QStringLiteral("StkDesc")).left(25); }).clip();
    label.image({2, 12, width - 4, BarHeightPx * PixelMm}, [](const ReportContext &row) {
        return Barcodes::code39(row.text(QStringLiteral("StkCode")), BarHeightPx);
    }).notExported();
    return report.layout(printedAt);
}
