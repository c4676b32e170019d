#pragma once
// The lock file beside an embedded database ("<catalog>.db.lock"): every connection of our programs
// holds a shared lock on it while it is open, and a restore takes it exclusive for the whole swap. So a
// restore is refused while any other program (a till, the mailer, another back office) still has the
// database open, and no program opens it half-way through a restore. The locks are the kernel's
// (flock): a program that ends, or is killed, lets go of its lock with it.
//
//     SqliteLockFile::Claim claim = SqliteLockFile::share(databaseFile, waitMs); // throws DbError
//     ... the connection ...
//
//     SqliteLockFile::Claim sole = SqliteLockFile::takeSole(databaseFile);       // throws DbError
//     ... swap the file; nobody opens it meanwhile ...

#include <QString>
#include <QStringList>
#include <memory>

namespace SqliteLockFile {

// The lock file of a database file.
QString lockFileOf(const QString &databaseFile);

// A lock held on the lock file; let go when it is destroyed.
class Lock
{
public:
    explicit Lock(int fd) : m_fd(fd) {}
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};
using Claim = std::unique_ptr<Lock>;

// A shared lock for a connection that opens databaseFile, waited for while a restore holds it, at most
// waitMs. Throws DbError when it cannot be had (a restore running all that time, a folder that cannot
// take the file).
Claim share(const QString &databaseFile, int waitMs);

// The lock alone, for a restore: had only while no other connection, of this program or another, holds
// one and no other program has the database file itself open. Throws DbError naming what still has the
// database open.
Claim takeSole(const QString &databaseFile);

// The programs other than the caller's lock that have the database (or its lock file) open, each as
// "<program> (process <pid>)", "this program" for the caller's own. Only the processes this user may
// look at are seen.
QStringList programsUsing(const QString &databaseFile, const Lock *own = nullptr);

} // namespace SqliteLockFile
