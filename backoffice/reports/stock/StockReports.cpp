/*
 * Lays out each stock report once its rows have been read: every build moves the form's rows into
 * the StandardReport, adds any header lines, then lists columns (caption, field, width, optional
 * mask and total) and, where wanted, a per-group header or a totals line. The compute overrides
 * fetch what build needs besides the rows, such as the stock point names or the count's head, and
 * then call the base compute. The three Show functions at the end fill a form's filter, labels and
 * title, call prepare(db) and hand the result to previewReport, which returns the preview.
 */
#include "StockReports.h"

#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/UReports.h"
#include "common/NumberFormat.h"

namespace {

// Display mask shared by the quantity columns: three decimals with space-grouped thousands.
const QString Level = QStringLiteral("### ##0.000");

// A plain column: caption, the row field it prints and its width in the report's layout units.
ReportColumn col(const QString &caption, const char *field, double width)
{
    return ReportColumn(caption, QString::fromUtf8(field), width);
}
// The same column with a display mask on its number.
ReportColumn num(const QString &caption, const char *field, double width, const QString &mask)
{
    return col(caption, field, width).withMask(mask);
}
// Group header expression that reads the field as a date; the default "Day" is the derived column
// that StockRules adds to transfer and adjustment rows.
ReportExpression dayHeader(const char *field = "Day")
{
    const QString name = QString::fromUtf8(field);
    return [name](const ReportContext &c) { return QVariant(c.value(name).toDate()); };
}

} // namespace

// The point names are fetched before the base compute so that build can caption the five stock
// point columns with them.
void TfrmStockHoldingList::compute(const Database &db)
{
    points = StockRules(db).pointNames();
    TDeptListForm::compute(db);
}

void TfrmStockHoldingList::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.setHeaderLines({QStringLiteral("Department: ") + DeptFilter});
    // When all departments are listed, the description shrinks from 75 to 50 to make room for the
    // 25-wide Department column, so the row keeps its width (50 + 25 = 75).
    const bool all = StockRules::allDepartments(DeptFilter);
    QVector<ReportColumn> columns{col(QStringLiteral("Stock Code"), "StkCode", 22), col(QStringLiteral("Description"), "StkDesc", all ? 50 : 75)};
    if (all)
        columns << col(QStringLiteral("Department"), "StkDept", 25);
    columns << num(QStringLiteral("Back Level"), "StkBLevel", 17, Level);
    // Field i is captioned with points[i + 1]: StkLevel takes the name in points[1], StkS5Level
    // the name in points[5]. points[0] is not used here, because Back Level has a fixed caption.
    const char *fields[] = {"StkLevel", "StkS2Level", "StkS3Level", "StkS4Level", "StkS5Level"};
    for (int i = 0; i < 5; ++i)
        columns << num(points[size_t(i + 1)], fields[i], 17, Level);
    // Only Total Cost Value is totalled; TotLevel and TotCost are the derived columns that
    // StockRules::holding adds.
    columns << num(QStringLiteral("Unit Cost"), "StkCost", 18, Masks::Money) << num(QStringLiteral("Total Level"), "TotLevel", 20, Level)
            << num(QStringLiteral("Total Cost Value"), "TotCost", 26, Masks::BigMoney).totalled();
    report.columns(columns);
    report.totals(QStringLiteral("TOTAL COST STOCK HOLDING"));
}

void TfrmCompItemList::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.setHeaderLines({QStringLiteral("Dept: ") + DeptFilter});
    // As in the holding list, "All" trades 25 of the description's width for a Department column
    // (55 + 25 = 80).
    const bool all = StockRules::allDepartments(DeptFilter);
    QVector<ReportColumn> columns{col(QStringLiteral("Stock Code"), "StkCode", 22), col(QStringLiteral("Description"), "StkDesc", all ? 55 : 80)};
    if (all)
        columns << col(QStringLiteral("Department"), "StkDept", 25);
    // Packs, Loose, Units and CostHolding are derived per row by StockRules::composite from the
    // total level and the pack size.
    columns << num(QStringLiteral("Packs"), "Packs", 16, QStringLiteral("### ##0")) << num(QStringLiteral("Loose"), "Loose", 16, QStringLiteral("### ##0"))
            << num(QStringLiteral("Tot Units"), "Units", 18, QStringLiteral("### ##0")) << num(QStringLiteral("Reorder Level"), "StkLowLevel", 22, QStringLiteral("### ##0"))
            << num(QStringLiteral("Cost"), "StkCost", 20, Masks::Money) << num(QStringLiteral("Pack Qty"), "StkUomUnits", 16, QStringLiteral("### ##0"))
            << col(QStringLiteral("Unit of Measure"), "UOMDesc", 24) << num(QStringLiteral("Total Cost Holding"), "CostHolding", 28, QStringLiteral("### ### ##0.00"));
    report.columns(columns);
    // The report total holds the whole units, not the truncated ones the rows show.
    Band &summary = report.summary(StandardReport::RowHeight + 2);
    // Thin rule across the whole content width at the top of the summary band.
    summary.line(0, 0.5, report.contentWidth(), 0.5, 0.2);
    summary.text({0.5, 1, 100, StandardReport::RowHeight}, QStringLiteral("TOTAL STOCK HOLDING")).bold();
    // The sum sits under the last column, Total Cost Holding, inset 0.5 on each side, so its width
    // is that column's width less 1. It sums TotCost rather than the CostHolding column.
    const double left = report.columnLeft(int(columns.size()) - 1);
    summary.sum({left + 0.5, 1, columns.last().width - 1.0, StandardReport::RowHeight}, QStringLiteral("TotCost")).mask(Masks::BigMoney).right().bold();
}

void TfrmStockMvtList::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // A legend only; it explains the last five columns.
    report.setHeaderLines({QStringLiteral("Current Levels: Current, Re-order          Movement for period: Sold, Bought, Adjusted")});
    report.columns({col(QStringLiteral("PLU/Code"), "StkCode", 25), col(QStringLiteral("Description"), "StkDesc", 55), num(QStringLiteral("Current"), "CLevel", 22, Level),
                    num(QStringLiteral("Re-order"), "OLevel", 20, QStringLiteral("### ##0")), num(QStringLiteral("Sold"), "Sold", 22, Level),
                    num(QStringLiteral("Bought"), "Bought", 22, Level), num(QStringLiteral("Adjusted"), "Adjst", 22, Level)});
}

void TfrmReorderRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col(QStringLiteral("Code"), "StkCode", 30), col(QStringLiteral("Description"), "StkDesc", 70), num(QStringLiteral("On Hand"), "StkLevel", 28, Level),
                    num(QStringLiteral("RO/Level"), "StkLowLevel", 28, QStringLiteral("### ##0")), num(QStringLiteral("Short"), "Short", 28, Level)});
    // Rows are grouped by department with its name as the header; reorder sorts by StkDept first,
    // so each department's rows arrive together.
    groupWithHeader(report, QStringLiteral("StkDept"), [](const ReportContext &c) { return c.text(QStringLiteral("StkDept")); });
}

void TfrmStockTake::compute(const Database &db)
{
    const std::array<QString, 6> points = StockRules(db).pointNames();
    // The clamp keeps the index within 0..5: StockPoint 1 gives points[0], the back store name; 0
    // also gives points[0]; 9 gives points[5].
    RepLabel = QStringLiteral("Stock Take list for ") + points[size_t(std::clamp(StockPoint, 1, 6) - 1)];
    TDeptListForm::compute(db);
}

void TfrmStockTake::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Count and Comment have no field, so their cells stay blank for hand entry.
    Band &row = report.columns({col(QStringLiteral("PLU Code"), "StkCode", 30), col(QStringLiteral("Description"), "StkDesc", 75),
                                col(QStringLiteral("Count"), "", 30), col(QStringLiteral("Comment"), "", 55)});
    // Two empty boxes to fill in by hand.
    row.rect({report.columnLeft(2) + 1, 0.3, 28, StandardReport::RowHeight - 0.6}, 0.2).notExported();
    // Each box starts 1 unit inside its column and is 2 narrower than it (28 in 30, 53 in 55),
    // inset 0.3 top and bottom; both are flagged notExported.
    row.rect({report.columnLeft(3) + 1, 0.3, 53, StandardReport::RowHeight - 0.6}, 0.2).notExported();
    // Grouped by department as in the re-order list; countSheet also sorts by StkDept first.
    groupWithHeader(report, QStringLiteral("StkDept"), [](const ReportContext &c) { return c.text(QStringLiteral("StkDept")); });
}

void TfrmRepStkCount::compute(const Database &db)
{
    // count returns a default head when CountId matches no stored count, and the header lines then
    // print empty values.
    head = StockRules(db).count(CountId);
    TListReportForm::compute(db);
}

void TfrmRepStkCount::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // The head's time is printed as stored; only its date goes through dayText.
    report.setHeaderLines({QStringLiteral("Count Name: ") + head.name + QStringLiteral("      Stock Point: ") + head.point,
                           QStringLiteral("Counted by: ") + head.countedBy + QStringLiteral("      Captured by: ") + head.capturedBy,
                           QStringLiteral("Date: ") + DateText::dayText(head.date) + QStringLiteral("      Time: ") + head.time});
    report.columns({col(QStringLiteral("Description"), "StDDesc", 80), num(QStringLiteral("Original"), "StDPrevFLev", 32, Level),
                    num(QStringLiteral("Count"), "StDFCount", 32, Level), num(QStringLiteral("Variance"), "StDFVariance", 32, Level)});
}

void TfrmStkTransfer::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col(QStringLiteral("Code"), "SmPlu", 25), col(QStringLiteral("Description"), "SmDesc", 55), num(QStringLiteral("Qty"), "SmQty", 22, QStringLiteral("#####0.000")),
                    col(QStringLiteral("Direction"), "Direction", 55), col(QStringLiteral("Transferred by"), "SmUser", 33)});
    // Transfers are grouped per day by the derived Day column, and the header shows that date.
    groupWithHeader(report, QStringLiteral("Day"), dayHeader());
}

void TfrmStkAdjust::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col(QStringLiteral("Code"), "AdjCode", 24), col(QStringLiteral("Description"), "AdjDesc", 52), num(QStringLiteral("Prev Level"), "AdjPrevLev", 22, Level),
                    col(QStringLiteral("+/-"), "AdjType", 10).aligned(Qt::AlignCenter), num(QStringLiteral("Adj Qty"), "AdjQty", 22, Level),
                    num(QStringLiteral("New Level"), "AdjNewLev", 22, Level), col(QStringLiteral("Adjusted by"), "AdjUser", 35)});
    // Grouped per day in the same way as transfers; adjustments sort by AdjDate first, so the days
    // arrive in order.
    groupWithHeader(report, QStringLiteral("Day"), dayHeader());
}

void TfrmWriteOffRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Quantity, unit cost and total value are totalled, so each description group gets a SUB-TOTAL
    // line and the report a TOTAL FOR PERIOD line.
    report.columns({col(QStringLiteral("Date"), "WO_Date", 28), col(QStringLiteral("Reason for Write Off"), "WO_Reason", 110),
                    num(QStringLiteral("Quantity"), "WO_Qty", 30, Level).totalled(), num(QStringLiteral("Unit Cost"), "WO_UCost", 30, Masks::BigMoney).totalled(),
                    num(QStringLiteral("Total Value"), "WO_TotVal", 35, Masks::BigMoney).totalled()});
    // writeOffs sorts by WO_Desc first, so each description's rows are contiguous.
    groupWithHeader(report, QStringLiteral("WO_Desc"), [](const ReportContext &c) { return c.text(QStringLiteral("WO_Desc")); }, QStringLiteral("SUB-TOTAL"));
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
}

void TfrmProduceList::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // UnitQty and AvgCost are ratios derived in StockRules::production; the other four are that
    // product's sums.
    report.columns({col(QStringLiteral("Description"), "RMUDesc", 50), num(QStringLiteral("Unit Qty"), "UnitQty", 22, Masks::BigMoney),
                    num(QStringLiteral("Production Qty"), "RMTPQty", 27, Masks::BigMoney), num(QStringLiteral("Product Used"), "RMTQty", 27, Masks::BigMoney),
                    num(QStringLiteral("Total Product Cost"), "RMTCost", 30, Masks::BigMoney), num(QStringLiteral("Average Product Cost"), "AvgCost", 32, Masks::BigMoney)});
    // Groups break on the product code while the header shows the product's description.
    groupWithHeader(report, QStringLiteral("RMUStkCode"), [](const ReportContext &c) { return c.text(QStringLiteral("RMUProdDesc")); });
}

void TfrmRMUsageList::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col(QStringLiteral("Code"), "RMUCode", 30), col(QStringLiteral("Description"), "RMUDesc", 70),
                    num(QStringLiteral("Total Qty"), "RMTQty", 35, Level), num(QStringLiteral("Total Cost"), "RMTCost", 35, Masks::BigMoney)});
}

void TfrmItemPurchHist::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // lblCode and lblDesc are set by ShowItemPurchaseHistoryReport before prepare.
    report.setHeaderLines({QStringLiteral("Code: ") + lblCode, QStringLiteral("Description: ") + lblDesc});
    // Quantity, line total and VAT are totalled; the per-unit cost and retail prices are not.
    report.columns({col(QStringLiteral("Invoice/GRV No"), "PurNo", 32), col(QStringLiteral("Date"), "PurDate", 24), col(QStringLiteral("Purchased From"), "PurName", 60),
                    num(QStringLiteral("Qty"), "PurDetQty", 22, QStringLiteral("###,###,##0")).totalled(), num(QStringLiteral("Cost Price"), "PurDetPrice", 28, Masks::Money),
                    num(QStringLiteral("Total"), "PurDetTotal", 32, Masks::BigMoney).totalled(), num(QStringLiteral("VAT"), "PurDetVAT", 28, Masks::BigMoney).totalled(),
                    num(QStringLiteral("Retail"), "PurDetRetail", 28, Masks::Money)});
    report.totals(QStringLiteral("Totals"));
}

TQRStandardPreview *ShowWriteOffReport(const Database &db, const WriteOffFilter &filter, QWidget *parent)
{
    TfrmWriteOffRep form;
    form.filter = filter;
    // The title shows the search text as given, even when writeOffs ignores it because it is
    // shorter than two characters once trimmed.
    form.RepLabel = QStringLiteral("Inventory Write-Off as at ") + DateText::dayText(filter.from) + QStringLiteral(" to ") + DateText::dayText(filter.to)
                    + QStringLiteral("      Filter: ") + filter.search;
    return previewReport(form.prepare(db), parent);
}

TQRStandardPreview *ShowItemPurchaseHistoryReport(const Database &db, const ItemPurchaseFilter &filter, const QString &description, QWidget *parent)
{
    TfrmItemPurchHist form;
    form.filter = filter;
    form.lblCode = filter.code;
    form.lblDesc = description;
    // The dates go through startOfDay because shortDate is given date-times here.
    form.RepLabel = QStringLiteral("Item Purchases History for period ") + UReports::shortDate(filter.from.startOfDay()) + QStringLiteral(" to ")
                    + UReports::shortDate(filter.to.startOfDay());
    return previewReport(form.prepare(db), parent);
}

TQRStandardPreview *ShowStockCountReport(const Database &db, int countId, QWidget *parent)
{
    TfrmRepStkCount form;
    // No title is set, so the constructor's "Inventory Count" label stays.
    form.CountId = countId;
    return previewReport(form.prepare(db), parent);
}
