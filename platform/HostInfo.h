#pragma once
// The computer name: the host name, cut to the width of the station columns.

#include <QString>

namespace HostInfo {
// At most maxLength characters of the host name (the old computer-name buffer held 20).
QString computerName(int maxLength = 20);
}
