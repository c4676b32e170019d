// The petty cash, layby, commission and the other reports in the launcher table.

#include "OtherReports.h"
#include "backoffice/reports/LauncherTables.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"

namespace UReports {

// Entries have the same fields as the management table: action name, picker, title, form factory,
// input step and label.
QVector<Launcher> otherLaunchers()
{
    return {
        {QStringLiteral("ShowLaybySummaryReport"), Picker::DateRange, QStringLiteral("Layby Summary"), make<TfrmLBSummary>(),
         [](TReportForm &form) {
             // The shared period input runs first, and the status filter is set after it.
             periodInput(form);
             // Only the first character of LaybyStatus goes to the form as its status filter.
             as<TfrmLBSummary>(form).StatusFilter = LaybyStatus.left(1);
         },
         [] { return fromTo(QStringLiteral("Layby Summary from "), shortDate); }},
        {QStringLiteral("ShowLaybyOverdueReport"), Picker::None, QString(), make<TfrmLBODSummary>(), {}, [] { return QStringLiteral("Layby Overdue Summary"); }},
        {QStringLiteral("ShowPettyCashSummaryReport"), Picker::None, QString(), make<TfrmPettySummary>(),
         [](TReportForm &form) {
             periodInput(form);
             // The petty cash summary keeps its own copy of the dates and the reason, and its
             // compute() builds the label from them, so this input must run before it.
             as<TfrmPettySummary>(form).filter = {RepFromDate.date(), RepToDate.date(), GlobVars::PettyReasonText};
         },
         {}},
        {QStringLiteral("ShowPettyCashVoucher"), Picker::None, QString(), make<TfrmPettyVoucher>(),
         [](TReportForm &form) { as<TfrmPettyVoucher>(form).VoucherTrackNo = PettyTrackNo; }, {}},
        {QStringLiteral("ShowRoyaltyDeclarationReport"), Picker::DateRange, QStringLiteral("Royalty Declaration"), make<TfrmRoyalty>(), periodInput,
         [] { return fromTo(QStringLiteral("Royalty Declaration for period "), shortDate); }},
        {QStringLiteral("ShowTipStatementReport"), Picker::DateRange, QStringLiteral("Tips Payable Statement"), make<TfrmTipStatement>(), periodInput,
         [] { return fromTo(QStringLiteral("Tip Statement for period "), dayDate); }},
        {QStringLiteral("ShowClientListReport"), Picker::None, QString(), make<TfrmClientListRep>(), {},
         [] { return QStringLiteral("Client List as at ") + DateText::dayText(TDM::programNow().date()); }},
        {QStringLiteral("ShowLogPrintReport"), Picker::None, QString(), make<TfrmLogPrint>(),
         [](TReportForm &form) { as<TfrmLogPrint>(form).filter = {RepLogFrom, RepLogTo, RepLogSearch}; }, {}},
    };
}

} // namespace UReports
