// The VAT Return menu's reports in the launcher table.

#include "backoffice/reports/LauncherTables.h"

namespace UReports {

QVector<Launcher> vatLaunchers()
{
    return {};
}

} // namespace UReports
