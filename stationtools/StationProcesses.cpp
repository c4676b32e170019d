/*
 * Finds, ends and starts copies of a program on Linux by reading /proc. A process counts as a copy
 * when it belongs to this user and its exe link names the program's canonical path, also after
 * that file was replaced. endCopies signals each copy through a pidfd, so a process number given
 * again to another process is never hit, and waits on one shared deadline before killing the
 * copies still running.
 */
#include "StationProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <climits>
#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The executable of pid when it is this user's process, else empty.
QByteArray ownExecutable(pid_t pid)
{
    // A process of another user, or one gone between the listing and this stat, gives an empty
    // name and so is never a copy.
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    struct stat st;
    if (stat(dir.constData(), &st) != 0 || st.st_uid != geteuid())
        return {};
    char link[PATH_MAX];
    // readlink writes no terminating zero, so the length n builds the array.
    const ssize_t n = readlink((dir + "/exe").constData(), link, sizeof link);
    return n > 0 ? QByteArray(link, n) : QByteArray();
}

bool isCopyOf(const QByteArray &exe, const QByteArray &program)
{
    // The kernel adds " (deleted)" to the exe link of a process whose file was removed or
    // replaced, so a copy started before the new file took the name still matches.
    return !exe.isEmpty() && (exe == program || exe == program + " (deleted)");
}

QByteArray canonical(const QString &programPath)
{
    const QFileInfo info(programPath);
    // A path that does not exist cannot be canonicalised; its absolute form is used and matches
    // only a link that names it exactly.
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QFile::encodeName(path);
}

// A handle on the process itself, so that a number given again to another process is never signalled.
int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool signalPidFd(int fd, int sig)
{
#ifdef SYS_pidfd_send_signal
    return syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0) == 0;
#else
    return false;
#endif
}

// Waits until the process behind fd has ended (a pidfd turns readable then).
bool waitPidFd(int fd, const QDeadlineTimer &deadline)
{
    for (;;) {
        struct pollfd p{fd, POLLIN, 0};
        const qint64 left = deadline.remainingTime();
        // A deadline without end gives a negative remaining time, which poll takes as waiting with
        // no limit.
        const int rc = poll(&p, 1, left < 0 ? -1 : int(left));
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        // A signal interrupting poll retries with the time still left; any other error counts as
        // not ended.
        if (errno != EINTR)
            return false;
    }
}

} // namespace

QList<qint64> LinuxStationProcesses::runningCopies(const QString &programPath)
{
    const QByteArray program = canonical(programPath);
    QList<qint64> pids;
    const pid_t self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toLongLong(&numeric));
        // Entries that are not numbers are not processes, and this process itself is left out.
        if (!numeric || pid == self)
            continue;
        if (isCopyOf(ownExecutable(pid), program))
            pids << pid;
    }
    return pids;
}

bool LinuxStationProcesses::endCopies(const QString &programPath, int timeoutMs)
{
    const QByteArray program = canonical(programPath);
    struct Target {
        pid_t pid;
        int fd;
    };
    QList<Target> targets;
    for (qint64 pid : runningCopies(programPath)) {
        // A process that ended after the listing cannot be opened and is skipped.
        const int fd = openPidFd(pid_t(pid));
        if (fd < 0)
            continue; // already gone
        // Checked again through the handle: it is still our copy of the program.
        if (isCopyOf(ownExecutable(pid_t(pid)), program) && signalPidFd(fd, SIGTERM))
            targets << Target{pid_t(pid), fd};
        else
            close(fd);
    }
    bool allEnded = true;
    // One deadline covers all copies together: with 5000 ms and two copies, the second gets only
    // what the first left of it.
    const QDeadlineTimer deadline(timeoutMs);
    for (const Target &t : targets) {
        if (!waitPidFd(t.fd, deadline)) {
            // A copy still running at the deadline gets SIGKILL and 2 s more; only one still alive
            // after that makes the result false.
            signalPidFd(t.fd, SIGKILL);
            if (!waitPidFd(t.fd, QDeadlineTimer(2000)))
                allEnded = false;
        }
        close(t.fd);
    }
    return allEnded;
}

bool LinuxStationProcesses::startProgram(const QString &programPath, const QString &workingFolder, QString *error)
{
    QProcess process;
    process.setProgram(QFileInfo(programPath).absoluteFilePath());
    process.setWorkingDirectory(workingFolder);
    // Starts the program detached, in the working folder set above; on failure the process's error
    // text goes to error when given.
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}
