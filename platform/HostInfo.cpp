/*
 * Gives the station name: an environment override or else the host name, its domain part dropped,
 * cut to maxLength.
 */
#include "HostInfo.h"

#include <QSysInfo>

namespace HostInfo {

QString computerName(int maxLength)
{
    QString name = qEnvironmentVariable("MARQUETA_STATION_NAME");
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name.left(maxLength);
}

} // namespace HostInfo
