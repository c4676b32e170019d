// The Stock reports in the launcher table.

#include "StockReports.h"
#include "backoffice/reports/LauncherTables.h"
#include "common/NumberFormat.h"

namespace UReports {

// Each entry gives the launcher name, the picker kind and its text, a factory for the report form,
// a function that copies the chosen inputs into the form, and a function that builds the title
// line; an empty title function ({}) keeps the form's own RepLabel.
QVector<Launcher> stockLaunchers()
{
    // Builds a date-range launcher: periodInput copies the period into the form, and the title is
    // the heading followed by the from and to dates in short form. The heading is converted once
    // and captured by value, so the title function keeps no pointer to the caller's text.
    auto history = [](const char *name, const char *pickerText, std::function<std::unique_ptr<TReportForm>()> form, const char *title) {
        const QString heading = QString::fromUtf8(title);
        return Launcher{QString::fromUtf8(name), Picker::DateRange, QString::fromUtf8(pickerText), std::move(form), periodInput,
                        [heading] { return fromTo(heading, shortDate); }};
    };
    // An empty RepStockDept becomes "All", so an unset department lists every department; four
    // launchers use this, and the stock-take sheet wraps it.
    auto department = [](TReportForm &form) { as<TDeptListForm>(form).DeptFilter = RepStockDept.isEmpty() ? QStringLiteral("All") : RepStockDept; };
    return {
        {QStringLiteral("ShowStockMovementReport"), Picker::DateRangeZero, QStringLiteral("Stock Movement"), make<TfrmStockMvtList>(),
         [](TReportForm &form) {
             // The movement list needs both the period and the zero filter, which read() passes to
             // StockRules::movement as excludeZero.
             periodInput(form);
             as<TfrmStockMvtList>(form).ZeroFilter = RepZeroFilter;
         },
         [] { return fromTo(QStringLiteral("Stock Movement List from "), shortDate); }},
        {QStringLiteral("ShowReorderReport"), Picker::None, QString(), make<TfrmReorderRep>(), department,
         [] { return QStringLiteral("Inventory Re-Order Report for ") + DateText::dayText(TDM::programNow().date()); }},
        {QStringLiteral("ShowStockTakeSheet"), Picker::None, QString(), make<TfrmStockTake>(),
         [department](TReportForm &form) {
             // Besides the department, the sheet takes the stock point; TfrmStockTake::compute
             // clamps it into 1..6 when it picks the title's point name.
             department(form);
             as<TfrmStockTake>(form).StockPoint = RepStockPoint;
         },
         {}},
        {QStringLiteral("ShowCompositeItemListReport"), Picker::None, QString(), make<TfrmCompItemList>(), department, {}},
        {QStringLiteral("ShowStockHoldingReport"), Picker::None, QString(), make<TfrmStockHoldingList>(), department, {}},
        history("ShowStockTransferReport", "Stock Transfer History", make<TfrmStkTransfer>(), "Stock Transfer History for period "),
        history("ShowStockAdjustmentReport", "Qty Adjustment History", make<TfrmStkAdjust>(), "Iventory Level Adjustment History for period "),
        history("ShowRawMaterialUsageReport", "Raw Material Usage", make<TfrmRMUsageList>(), "Raw Material Usage for period "),
        history("ShowProductionReport", "Inventory Production", make<TfrmProduceList>(), "Inventory Produced for period "),
    };
}

} // namespace UReports
