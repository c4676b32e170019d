#pragma once
// The running processes, read from /proc: what the process snapshot gave on Windows, and what the
// upgrader needs to end the running copies of a program and start it again.
//
// A process that has ended but was not yet reaped by its parent runs nothing and is never listed.
// A program replaced while it runs (the upgrader does that) shows as "<path> (deleted)" in its exe
// link and still counts as that program.

#include <QList>
#include <QString>
#include <QStringList>

class QProcess;

namespace ProcessInfo {

// The executable file name of every process we can see (the name of /proc/<pid>/exe, else the name
// in argv[0] or comm). The list is empty when /proc cannot be read.
QStringList runningExecutableNames();

// True when the two executable names are the same program: letters compared without regard to case,
// and a trailing ".exe" on either side ignored, so "Marqueta_Auto.exe" names the Linux "Marqueta_Auto".
bool sameExecutableName(const QString &processName, const QString &wanted);

// True when a process with that executable name is running.
bool isRunning(const QString &exeName);

// True while process pid runs (of any user): one that has ended, reaped or not, does not.
bool runs(qint64 pid);

// The executable file name of process pid (as runningExecutableNames() names it); empty when it has ended.
QString executableName(qint64 pid);

// What tells process pid from every other that had or will have its number, on this computer: the boot
// it runs in and the moment it started in that boot, "<boot id>/<start time in clock ticks>". A number
// given again, after a restart or once the numbers wrapped, comes with another start. Empty when the
// process does not run (runs()).
QString startOf(qint64 pid);

// How a finished process ended, in words for a message: empty when it exited with status 0; "<name>
// failed <doing> (exit code N)" for another status; "<name> crashed <doing> (signal N, <what the signal
// is>)" when a signal ended it (Qt then gives the signal's number as its exit code). doing ("reading
// it") may be empty.
QString failureOf(const QString &name, const QProcess &process, const QString &doing = QString());

// A file a process has open: the process and its descriptor.
struct OpenFile {
    qint64 pid;
    int fd;
};
// Every descriptor, of the processes we can see (this one included), open on one of the files (absolute
// paths; a file renamed since it was opened is not found by its old name).
QList<OpenFile> openFilesOf(const QStringList &paths);

// The processes of this user whose executable is programPath (also when that file has since been
// replaced under them). Never this process itself.
QList<qint64> runningCopies(const QString &programPath);

// Asks each running copy to end (SIGTERM), waits at most timeoutMs, then kills those left. Signals go
// through a pidfd, so a process number given again to another process is never signalled. True when
// no copy is left running.
bool endCopies(const QString &programPath, int timeoutMs);

// Starts programPath (absolute) with no arguments in workingFolder, not as a child that we wait for.
bool startDetached(const QString &programPath, const QString &workingFolder, QString *error);

} // namespace ProcessInfo
