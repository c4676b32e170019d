#pragma once
// The running processes, read from /proc: what the process snapshot gave on Windows.

#include <QString>
#include <QStringList>

namespace ProcessInfo {

// The executable file name of every process we can see (the name of /proc/<pid>/exe, else the name
// in argv[0] or comm). The list is empty when /proc cannot be read.
QStringList runningExecutableNames();

// True when the two executable names are the same program: letters compared without regard to case,
// and a trailing ".exe" on either side ignored, so "Marqueta_Auto.exe" names the Linux "Marqueta_Auto".
bool sameExecutableName(const QString &processName, const QString &wanted);

// True when a process with that executable name is running.
bool isRunning(const QString &exeName);

} // namespace ProcessInfo
