// The debtor and creditor reports in the launcher table.

#include "backoffice/reports/LauncherTables.h"

namespace UReports {

QVector<Launcher> accountLaunchers()
{
    return {};
}

} // namespace UReports
