// The Management menu's reports in the launcher table.

#include "HourlySales.h"
#include "ItemTurnCompare.h"
#include "Itm7DayList.h"
#include "SummaryMonthly.h"
#include "SummaryWeekly.h"
#include "TimeSales.h"
#include "TimeSalesSumm.h"
#include "backoffice/reports/LauncherTables.h"
#include "common/GlobVars.h"

namespace UReports {

// Each entry gives an action name, a date picker, a form title, a factory for the form, an input
// step that copies the chosen dates into the form, and a lambda that builds the report label from
// the global date settings.
QVector<Launcher> managementLaunchers()
{
    return {
        {QStringLiteral("ShowWeeklyTurnoverReport"), Picker::ReportDate, QStringLiteral("Weekly Turnover Summary"), make<TfrmSummaryWeekly>(),
         reportDateInput, [] { return QStringLiteral("Weekly Turnover Summary for ") + dayDate(RepFromDate); }},
        {QStringLiteral("ShowMonthlyTurnoverReport"), Picker::MonthYear, QStringLiteral("Monthly Turnover Summary"), make<TfrmSummaryMonthly>(),
         periodInput, [] { return QStringLiteral("Monthly Turnover Summary for ") + dayDate(RepFromDate); }},
        {QStringLiteral("ShowDailyTurnoverCompareReport"), Picker::ReportDate, QStringLiteral("Daily Turnover Compare"),
         make<TfrmItemTurnCompare>(), reportDateInput, [] { return QStringLiteral("Daily Turnover Summary for ") + dayDate(RepFromDate); }},
        {QStringLiteral("ShowFourteenDayTurnoverReport"), Picker::ReportDate, QStringLiteral("14-Day Item Turnover"), make<TfrmItm7DayList>(),
         reportDateInput,
         [] {
             // Thirteen days on from the start, so the label names the last of the fourteen days,
             // the same Days - 1 the report's own title uses.
             return QStringLiteral("14-Day Item Turnover Totals from ") + dayDate(RepFromDate) + QStringLiteral(" to ")
                    + dayDate(RepFromDate.addDays(13));
         }},
        {QStringLiteral("ShowTimeSalesReport"), Picker::TimeSalesOptions, QString(),
         []() -> std::unique_ptr<TReportForm> {
             // The form is chosen when the launcher runs: a non-zero TimeSalesByDate gives the
             // by-date form with a group per day, and zero gives the summary for the period.
             if (GlobVars::TimeSalesByDate != 0.0)
                 return std::make_unique<TfrmTimeSales>();
             return std::make_unique<TfrmTimeSalesSumm>();
         },
         periodInput,
         [] {
             // Tests the same flag as the factory, so the label agrees with the form that was
             // built.
             return fromTo(GlobVars::TimeSalesByDate != 0.0 ? QStringLiteral("Time Sales Analysis by Date for period ")
                                                            : QStringLiteral("Time Sales Analysis Summary for period "),
                           shortDate);
         }},
        {QStringLiteral("ShowHourlySalesReport"), Picker::DateTimeRange, QStringLiteral("Hourly Sales Summary"), make<TfrmHourlySales>(),
         [](TReportForm &form) {
             // This report takes its period from the filter dates, not from the shared period
             // input.
             form.PeriodFrom = GlobVars::FilterDateFrom;
             form.PeriodTo = GlobVars::FilterDateTo;
         },
         [] {
             return QStringLiteral("Hourly Sales Summary by Cashier from ") + dayDate(GlobVars::FilterDateFrom) + QStringLiteral(" to ")
                    + dayDate(GlobVars::FilterDateTo);
         }},
    };
}

} // namespace UReports
