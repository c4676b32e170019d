// The petty cash, layby, commission and the other reports in the launcher table.

#include "backoffice/reports/LauncherTables.h"

namespace UReports {

QVector<Launcher> otherLaunchers()
{
    return {};
}

} // namespace UReports
