#include "ProcessInfo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ProcessInfo {

namespace {

QString withoutExeSuffix(QString name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// Calls visit(pid, "/proc/<pid>") for every process in /proc.
template <typename Visit>
void forEachProcess(Visit visit)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const pid_t pid = pid_t(entry.toLongLong(&isPid));
        if (isPid)
            visit(pid, QByteArray("/proc/") + entry.toLatin1());
    }
}

// A process that has ended but was not yet reaped runs nothing.
bool isZombie(const QByteArray &procDir)
{
    QFile stat(QString::fromLatin1(procDir + "/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(1024);
    const qsizetype end = line.lastIndexOf(')'); // the name in parentheses may hold blanks
    return end >= 0 && line.size() > end + 2 && line.at(end + 2) == 'Z';
}

bool isOwnProcess(const QByteArray &procDir)
{
    struct stat st;
    return stat(procDir.constData(), &st) == 0 && st.st_uid == geteuid();
}

// The program file a process runs, as the kernel names it, without the " (deleted)" that a file
// replaced under a running process gets. Empty when the link cannot be read (another user's process,
// a kernel thread, a process that has ended).
QByteArray executablePath(const QByteArray &procDir)
{
    char link[PATH_MAX];
    const ssize_t n = readlink((procDir + "/exe").constData(), link, sizeof link);
    if (n <= 0)
        return {};
    QByteArray target(link, n);
    static const QByteArray deleted(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

QString executableNameOf(const QByteArray &procDir)
{
    if (isZombie(procDir))
        return QString();
    const QByteArray target = executablePath(procDir);
    if (!target.isEmpty())
        return QFileInfo(QFile::decodeName(target)).fileName();
    // Processes of other users hide their exe link; argv[0] and comm stay readable.
    QFile cmdline(QString::fromLatin1(procDir + "/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray args = cmdline.read(4096);
        const QByteArray first = args.left(args.indexOf('\0'));
        if (!first.isEmpty())
            return QFileInfo(QString::fromLocal8Bit(first)).fileName();
    }
    QFile comm(QString::fromLatin1(procDir + "/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return QString();
}

QByteArray canonical(const QString &programPath)
{
    const QFileInfo info(programPath);
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QFile::encodeName(path);
}

// This user's running process pid of program (the canonical path).
bool isOwnCopy(pid_t pid, const QByteArray &program)
{
    const QByteArray dir = QByteArray("/proc/") + QByteArray::number(pid);
    return isOwnProcess(dir) && executablePath(dir) == program && !isZombie(dir);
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
        const int rc = poll(&p, 1, left < 0 ? -1 : int(left));
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

QStringList runningExecutableNames()
{
    QStringList names;
    forEachProcess([&names](pid_t, const QByteArray &dir) {
        const QString name = executableNameOf(dir);
        if (!name.isEmpty())
            names.append(name);
    });
    return names;
}

bool runs(qint64 pid)
{
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    return !isZombie(QByteArray("/proc/") + QByteArray::number(pid));
}

QString executableName(qint64 pid)
{
    return executableNameOf(QByteArray("/proc/") + QByteArray::number(pid));
}

QString startOf(qint64 pid)
{
    static const QString boot = [] {
        QFile id(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return id.open(QIODevice::ReadOnly) ? QString::fromLatin1(id.readAll()).trimmed() : QString();
    }();
    if (!runs(pid))
        return QString();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = stat.read(4096);
    // After the name in parentheses (which may hold blanks): the state, field 3, ... the start, field 22.
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return QString();
    const QList<QByteArray> fields = line.mid(end + 1).simplified().split(' ');
    if (fields.size() < 20)
        return QString();
    return boot + QLatin1Char('/') + QString::fromLatin1(fields.at(19));
}

QString failureOf(const QString &name, const QProcess &process, const QString &doing)
{
    if (process.exitStatus() == QProcess::CrashExit) {
        const int signal = process.exitCode();
        const QString crashed = doing.isEmpty() ? name + QStringLiteral(" crashed") : name + QStringLiteral(" crashed ") + doing;
        if (signal <= 0)
            return crashed;
        return QStringLiteral("%1 (signal %2, %3)").arg(crashed).arg(signal).arg(QString::fromLocal8Bit(::strsignal(signal)));
    }
    if (process.exitCode() != 0) {
        const QString failed = doing.isEmpty() ? name + QStringLiteral(" failed") : name + QStringLiteral(" failed ") + doing;
        return QStringLiteral("%1 (exit code %2)").arg(failed).arg(process.exitCode());
    }
    return QString();
}

QList<OpenFile> openFilesOf(const QStringList &paths)
{
    QSet<QByteArray> wanted;
    for (const QString &path : paths) {
        // The kernel names an open file by its real path.
        const QFileInfo info(path);
        wanted << QFile::encodeName(info.exists() ? info.canonicalFilePath() : info.absoluteFilePath());
    }
    QList<OpenFile> found;
    forEachProcess([&](pid_t pid, const QByteArray &dir) {
        const QStringList fds = QDir(QString::fromLatin1(dir + "/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : fds) {
            char link[PATH_MAX];
            const ssize_t n = readlink((dir + "/fd/" + fd.toLatin1()).constData(), link, sizeof link);
            if (n > 0 && wanted.contains(QByteArray(link, n)))
                found << OpenFile{pid, fd.toInt()};
        }
    });
    return found;
}

bool sameExecutableName(const QString &processName, const QString &wanted)
{
    if (processName.isEmpty() || wanted.isEmpty())
        return false;
    return withoutExeSuffix(processName).compare(withoutExeSuffix(wanted), Qt::CaseInsensitive) == 0;
}

bool isRunning(const QString &exeName)
{
    const QStringList names = runningExecutableNames();
    for (const QString &name : names) {
        if (sameExecutableName(name, exeName))
            return true;
    }
    return false;
}

QList<qint64> runningCopies(const QString &programPath)
{
    const QByteArray program = canonical(programPath);
    const pid_t self = getpid();
    QList<qint64> pids;
    forEachProcess([&](pid_t pid, const QByteArray &) {
        if (pid != self && isOwnCopy(pid, program))
            pids << pid;
    });
    return pids;
}

bool endCopies(const QString &programPath, int timeoutMs)
{
    const QByteArray program = canonical(programPath);
    struct Target {
        pid_t pid;
        int fd;
    };
    QList<Target> targets;
    for (qint64 pid : runningCopies(programPath)) {
        const int fd = openPidFd(pid_t(pid));
        if (fd < 0)
            continue; // gone, or no pidfd here: the check at the end tells
        // Checked again through the handle: it is still our copy of the program.
        if (isOwnCopy(pid_t(pid), program) && signalPidFd(fd, SIGTERM))
            targets << Target{pid_t(pid), fd};
        else
            close(fd);
    }
    bool allEnded = true;
    const QDeadlineTimer deadline(timeoutMs);
    for (const Target &t : targets) {
        if (!waitPidFd(t.fd, deadline)) {
            signalPidFd(t.fd, SIGKILL);
            if (!waitPidFd(t.fd, QDeadlineTimer(2000)))
                allEnded = false;
        }
        close(t.fd);
    }
    // A copy that could not be signalled is still there: that is no success.
    return allEnded && runningCopies(programPath).isEmpty();
}

bool startDetached(const QString &programPath, const QString &workingFolder, QString *error)
{
    QProcess process;
    process.setProgram(QFileInfo(programPath).absoluteFilePath());
    process.setWorkingDirectory(workingFolder);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

} // namespace ProcessInfo
