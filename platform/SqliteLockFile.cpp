#include "SqliteLockFile.h"

#include "Database.h"
#include "ProcessInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SqliteLockFile {

Lock::~Lock()
{
    ::close(m_fd);
}

namespace {

int openLockFile(const QString &databaseFile)
{
    const QString path = lockFileOf(databaseFile);
    // Every user's programs share the file: it is made writable for all (less the umask).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw DbError(QStringLiteral("The lock file %1 beside the database cannot be opened: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return fd;
}

// True when the lock was had; false when another holds one that stands in its way.
bool tryLock(int fd, int operation)
{
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

QString lockFileOf(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".lock");
}

Claim share(const QString &databaseFile, int waitMs)
{
    auto lock = std::make_unique<Lock>(openLockFile(databaseFile));
    // Only a restore holds the lock exclusive, and not for long: wait for it as for any lock.
    for (QDeadlineTimer deadline(qMax(0, waitMs));;) {
        if (tryLock(lock->fd(), LOCK_SH))
            return lock;
        if (errno != EWOULDBLOCK)
            throw DbError(QStringLiteral("The lock file %1 beside the database cannot be locked: %2")
                              .arg(lockFileOf(databaseFile), QString::fromLocal8Bit(std::strerror(errno))));
        if (deadline.hasExpired())
            throw DbError(QStringLiteral("The database is being restored from a backup; nothing was opened. Try again when the restore is done."));
        QThread::msleep(20);
    }
}

Claim takeSole(const QString &databaseFile)
{
    auto lock = std::make_unique<Lock>(openLockFile(databaseFile));
    const bool had = tryLock(lock->fd(), LOCK_EX);
    // A program that does not take the lock file (the sqlite3 shell, a till of another make) still has
    // the database file open.
    const QStringList others = programsUsing(databaseFile, lock.get());
    if (had && others.isEmpty())
        return lock;
    if (others.isEmpty())
        throw DbError(QStringLiteral("Another program still has the database open; close it and try again."));
    throw DbError(QStringLiteral("These programs still have the database open:\r") + others.join(QStringLiteral(", ")) +
                  QStringLiteral("\rClose them and try again."));
}

QStringList programsUsing(const QString &databaseFile, const Lock *own)
{
    const qint64 self = QCoreApplication::applicationPid();
    QStringList names;
    QList<qint64> seen;
    for (const ProcessInfo::OpenFile &open : ProcessInfo::openFilesOf({databaseFile, lockFileOf(databaseFile)})) {
        if ((open.pid == self && own && open.fd == own->fd()) || seen.contains(open.pid))
            continue;
        seen << open.pid;
        if (open.pid == self) {
            names << QStringLiteral("this program");
            continue;
        }
        const QString program = ProcessInfo::executableName(open.pid);
        names << QStringLiteral("%1 (process %2)").arg(program.isEmpty() ? QStringLiteral("a program") : program).arg(open.pid);
    }
    return names;
}

} // namespace SqliteLockFile
