// The debtor and creditor reports in the launcher table.

#include "AccountLists.h"
#include "AccountReports.h"
#include "DbStatement.h"
#include "backoffice/reports/LauncherTables.h"

#include <QDate>

namespace UReports {

// Supplies the launcher rows for the debtor and creditor reports. The debtor statement asks for a
// report date, and purchases by invoice asks for a date range. The three lists ask nothing and
// give no inputs or title. The creditor balance report needs no picker and builds its title from
// the program's current date, taken at whole-day precision.
QVector<Launcher> accountLaunchers()
{
    return {
        // The account is the caller's: GlobVars::StatementAcc.
        {QStringLiteral("ShowDebtorStatementReport"), Picker::ReportDate, QStringLiteral("Debtor Statement"), make<TfrmDbStatement>(),
         reportDateInput, nullptr},
        {QStringLiteral("ShowDebtorListReport"), Picker::None, QString(), make<TfrmDebtorList>(), nullptr, nullptr},
        {QStringLiteral("ShowCreditorListReport"), Picker::None, QString(), make<TfrmCreditorList>(), nullptr, nullptr},
        {QStringLiteral("ShowCreditorBalanceReport"), Picker::None, QString(), make<TfrmCreditorStat>(), nullptr,
         [] { return QStringLiteral("Creditor Balance Status as at ") + dayDate(TDM::programNow().date().startOfDay()); }},
        {QStringLiteral("ShowPurchasesByInvoiceReport"), Picker::DateRange, QStringLiteral("Purchases Invoice/GRV List"), make<TfrmPurchSummary>(),
         [](TReportForm &form) {
             // The cast holds because this row's form comes from make<TfrmPurchSummary>().
             // OneAccount is cleared and the filter emptied before periodInput, so the statement
             // covers every supplier rather than one.
             auto &report = static_cast<TfrmPurchSummary &>(form);
             report.OneAccount = false;
             report.AccountFilter.clear();
             periodInput(form);
         },
         [] { return fromTo(QStringLiteral("Purchases by Invoice/GRV for period "), shortDate); }},
    };
}

} // namespace UReports
