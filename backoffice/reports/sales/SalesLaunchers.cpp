// The Sales menu's reports in the launcher table.

#include "DetailTurnList.h"
#include "backoffice/reports/LauncherTables.h"
#include "common/GlobVars.h"

namespace UReports {

QVector<Launcher> salesLaunchers()
{
    return {
        {QStringLiteral("ShowItemDetailTurnoverReport"), Picker::None, QString(), make<TfrmDetailTurnList>(), [](TReportForm &) {},
         [] {
             return QStringLiteral("Item Detail Turnover List from ") + shortDate(GlobVars::FilterDateFrom) + QStringLiteral(" to ")
                    + shortDate(GlobVars::FilterDateTo);
         }},
    };
}

} // namespace UReports
