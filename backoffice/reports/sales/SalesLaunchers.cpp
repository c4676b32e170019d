// The Sales menu's reports in the launcher table.

#include "DetailTurnList.h"
#include "SalesLists.h"
#include "backoffice/reports/LauncherTables.h"
#include "common/GlobVars.h"

namespace UReports {

namespace {

// Makes a launcher for a report picked by dates and times of day. It does no extra form setup and
// builds its title with filterTexts. The heading is copied into a QString that the lambda holds,
// so the lambda keeps no char pointer.
Launcher dateTimeList(const char *name, const char *pickerText, std::function<std::unique_ptr<TReportForm>()> form, const char *title)
{
    const QString heading = QString::fromUtf8(title);
    return {QString::fromUtf8(name), Picker::DateTimeRange, QString::fromUtf8(pickerText), std::move(form), {},
            [heading] { return filterTexts(heading); }};
}

// Works like dateTimeList but uses a date-only picker. periodInput prepares the form, and the
// title is the heading followed by the from and to dates in short form.
Launcher dayList(const char *name, const char *pickerText, std::function<std::unique_ptr<TReportForm>()> form, const char *title)
{
    const QString heading = QString::fromUtf8(title);
    return {QString::fromUtf8(name), Picker::DateRange, QString::fromUtf8(pickerText), std::move(form), periodInput,
            [heading] { return fromTo(heading, shortDate); }};
}

} // namespace

// Each entry gives, in the order the helpers above fill them: the action name, the picker with its
// caption, the form factory, a setup step run on the form, and a title function.
QVector<Launcher> salesLaunchers()
{
    return {
        {QStringLiteral("ShowItemDetailTurnoverReport"), Picker::None, QString(), make<TfrmDetailTurnList>(), [](TReportForm &) {},
         [] {
             // The title is worked out when it is asked for, so it reflects the global dates at
             // that moment.
             return QStringLiteral("Item Detail Turnover List from ") + shortDate(GlobVars::FilterDateFrom) + QStringLiteral(" to ")
                    + shortDate(GlobVars::FilterDateTo);
         }},
        {QStringLiteral("ShowSpecificInvoiceReport"), Picker::None, QString(), make<TfrmItmTurnInv>(),
         [](TReportForm &form) {
             // The invoice turnover form is reused here in single-invoice mode, for the invoice
             // number held in the globals.
             as<TfrmItmTurnInv>(form).SingleInvoice = true;
             as<TfrmItmTurnInv>(form).ReportInvoiceNo = GlobVars::SpecificInvNo;
         },
         [] { return QStringLiteral("Specific Invoice Detail"); }},
        dateTimeList("ShowTurnoverByTillPointReport", "Turnover by Till Point", make<TfrmTillTurn>(), "Turnover Summary by TillPoint from "),
        dateTimeList("ShowTurnoverByCashierReport", "Turnover by Cashier", make<TfrmCashierTurn>(), "Turnover Summary by Cashier from "),
        dateTimeList("ShowTurnoverDetailByCashierReport", "Turnover Detail by Cashier", make<TfrmCashierTurnDet>(), "Turnover Detail by Cashier from "),
        dateTimeList("ShowTurnoverByDeptReport", "Turnover Summary by Dept", make<TfrmItmTurnDept>(), "Invoice Turnover Summary by Department from "),
        dateTimeList("ShowTurnoverByInvoiceReport", "Turnover Invoice Detail", make<TfrmItmTurnInv>(), "Invoice Turnover Detail by Invoice from "),
        dateTimeList("ShowInvoiceSummaryReport", "Invoice Summary", make<TfrmInvSummary>(), "Invoice Summary from "),
        dateTimeList("ShowCancelledOrdersReport", "Cancelled Orders", make<TfrmOrdCancelList>(), "Cancelled Orders List from "),
        {QStringLiteral("ShowDiscountVoidReport"), Picker::DateRange, QStringLiteral("Discount Summary"), make<TfrmDiscSummary>(),
         [](TReportForm &form) {
             // The period is set first, and then the transaction type and heading are added on top
             // of it.
             periodInput(form);
             auto &list = as<TfrmDiscSummary>(form);
             list.TranType = RepTranType;
             // "V" selects voids and any other value selects discounts. The title below applies
             // the same test, so the heading and the title always agree.
             list.lblTrHeading = RepTranType == QLatin1String("V") ? QStringLiteral("Void") : QStringLiteral("Discount");
         },
         [] {
             return fromTo(RepTranType == QLatin1String("V") ? QStringLiteral("Line Item Void List for period ")
                                                             : QStringLiteral("Line Item Discount List for period "),
                           shortDate);
         }},
        dayList("ShowPriceOverrideReport", "Price Override Listing", make<TfrmPOverideSummary>(), "Line Item Price Override List for period "),
        dayList("ShowLinkedItemSalesReport", "Grouped/Linked Item Sales", make<TfrmSlaveSales>(), "Grouped/Linked Items Sales for period "),
        dateTimeList("ShowOrderTypeSummaryReport", "Order Type Summary", make<TfrmOrderTypeRep>(), "Order Type Summary for period "),
        dateTimeList("ShowPaymentTypeSummaryReport", "Payment Type Summary", make<TfrmPayTypeRep>(), "Payment Type Summary for period "),
        dateTimeList("ShowPaymentTypeDetailReport", "Payment Type Detail", make<TfrmPayTypeDetRep>(), "Payment Type Detail for period "),
        dayList("ShowTopSalesItemsReport", "Top 30 Sales Items", make<TfrmTopItemsRep>(), "Top 30 Sales Items for period "),
        dayList("ShowDormantItemsReport", "Dormant Items", make<TfrmDormantRep>(), "Dormant Item List for period "),
    };
}

} // namespace UReports
