// The Stock reports in the launcher table.

#include "backoffice/reports/LauncherTables.h"

namespace UReports {

QVector<Launcher> stockLaunchers()
{
    return {};
}

} // namespace UReports
