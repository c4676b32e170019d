// A PostgreSQL database's backup and restore with the server's own tools, run on this station with an
// argument list (never through a shell): pg_dump writes a custom-format archive beside the target,
// which is read back (pg_restore --list) before it is renamed over the target. The restore loads the
// archive into a new database and, only when that worked whole, swaps the two by renaming them on the
// maintenance database, so a failed restore leaves the database as it was. Before the swap the loaded
// copy is vacuumed and analysed, so the first reports after a restore are as quick as before it. From
// its start until the swap is done or undone the database takes no new connection, so no station can
// store work in it that the swap would throw away. The databases it works in are named with its work
// (BackupFiles.h) as they are created, and the restoring connection holds its work's lock on the server
// from before the first of them until its end: the server, the one witness every station shares, tells
// a killed restore's leftovers from live work, and the next restore of any station drops them whole.

#include "BackupDigest.h"
#include "BackupFiles.h"
#include "Database.h"
#include "DialectBackup.h"
#include "ProcessInfo.h"

#include <QCollator>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The tool of the newest client installed: it reads and writes the archives of every older server.
QString pgTool(const QString &name)
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &version : versions) {
        const QString path = root.filePath(version + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QStandardPaths::findExecutable(name);
}

// How the tools reach the server: the same host (or socket folder), port and role as the program,
// never asking for a password (a station's login is its own: peer, Kerberos or its password file).
QStringList serverArguments(const ConnectionParams &params)
{
    QStringList args{QStringLiteral("--no-password"), QStringLiteral("--host=") + params.dataSource};
    if (params.port > 0)
        args << QStringLiteral("--port=") + QString::number(params.port);
    if (!params.user.isEmpty())
        args << QStringLiteral("--username=") + params.user;
    return args;
}

struct ToolRun {
    bool ok = false;
    QString output;
    QString error;
};

// doing ("reading it") says what the tool was at, for a failure without words of its own.
ToolRun runTool(const QString &name, const QStringList &arguments, const QString &doing = QString())
{
    ToolRun run;
    const QString program = pgTool(name);
    if (program.isEmpty()) {
        run.error = QStringLiteral("%1 was not found; install the PostgreSQL client tools").arg(name);
        return run;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("Marqueta backup"));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    // What a tool writes is on the disk when it ends, whatever the server's own setting: a restore is
    // done only once its load is durable, and only rows whose commit is on the disk can be marked visible
    // to all by the vacuum that follows the load.
    env.insert(QStringLiteral("PGOPTIONS"), (env.value(QStringLiteral("PGOPTIONS")) + QStringLiteral(" -c synchronous_commit=on")).trimmed());
    process.setProcessEnvironment(env);
    // The tool ends with the program: one killed mid-restore leaves no tool loading a database that no
    // one will swap in (and that its connection would keep the next restore from dropping).
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        run.error = QStringLiteral("%1 could not be started: %2").arg(name, process.errorString());
        return run;
    }
    process.closeWriteChannel();
    process.waitForFinished(-1);
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    const QString failure = ProcessInfo::failureOf(name, process, doing);
    run.ok = failure.isEmpty();
    // A crash is said as such, whatever the tool wrote before it.
    if (process.exitStatus() == QProcess::CrashExit)
        run.error = errors.isEmpty() ? failure : failure + QLatin1Char('\n') + errors;
    else if (!run.ok)
        run.error = errors.isEmpty() ? failure : errors;
    return run;
}

// The server's error lines without the tool's own prefix.
QString firstLines(const QString &text, int lines = 3)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(0, lines).join(QLatin1Char(' '));
}

const QString WorkComment = QStringLiteral("Marqueta restore work of ");

void markAsWork(const Database &admin, const QString &database)
{
    // COMMENT takes no bound value: the mark is made of letters, digits, "-", "_" and ".".
    admin.execDirect(QStringLiteral("COMMENT ON DATABASE ") + PostgresBackup::quoteIdentifier(database) + QStringLiteral(" IS '") +
                     PostgresBackup::workComment(BackupFiles::ownWork()) + QLatin1Char('\''));
}

// Lets stations into the database again after a restore kept them out, and clears its mark.
void openAgain(const Database &admin, const QString &database)
{
    try {
        admin.execDirect(QStringLiteral("ALTER DATABASE ") + PostgresBackup::quoteIdentifier(database) + QStringLiteral(" WITH ALLOW_CONNECTIONS true"));
        admin.execDirect(QStringLiteral("COMMENT ON DATABASE ") + PostgresBackup::quoteIdentifier(database) + QStringLiteral(" IS NULL"));
    } catch (const DbError &) {
        // The failure already being reported matters more; the next backup or restore tries again.
    }
}

// Held while a backup or restore of this station changes whether params.catalog takes connections (and
// whose mark is on it), and while a refused connection looks whether a killed restore closed it: so that
// one never opens the database just after a new restore closed it. A session lock on the maintenance
// database, which goes with the session of a killed program.
class DoorLock
{
public:
    DoorLock(const Database &admin, const QString &catalog) : m_admin(admin), m_key(QStringLiteral("marqueta restore door ") + catalog)
    {
        m_admin.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"), {m_key});
    }
    ~DoorLock()
    {
        try {
            m_admin.exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"), {m_key});
        } catch (const DbError &) {
            // The session went, and the lock with it.
        }
    }
    DoorLock(const DoorLock &) = delete;
    DoorLock &operator=(const DoorLock &) = delete;

private:
    const Database &m_admin;
    const QString m_key;
};

// The restore work a mark or a work database's name carries, as its restore's lock names it:
// "<station>.<pid>.<instance>" (the unique part of a name begins with the instance).
QString lockedWork(const QString &work)
{
    const QString mark = work.section(QLatin1Char('.'), 0, 1);
    const QString unique = work.section(QLatin1Char('.'), 2);
    return unique.isEmpty() ? mark : mark + QLatin1Char('.') + unique.left(6);
}

QString workLockKey(const QString &work)
{
    return QStringLiteral("marqueta restore work ") + lockedWork(work);
}

// The server ends the session of a station switched off mid-restore (and lets go of its work's lock)
// within a minute, where the system's default would keep it for hours. A Unix socket takes no keepalives,
// and needs none: its station is the server's own.
void endWithItsStation(const Database &admin)
{
    admin.execDirect(QStringLiteral("SET tcp_keepalives_idle = 30"));
    admin.execDirect(QStringLiteral("SET tcp_keepalives_interval = 10"));
    admin.execDirect(QStringLiteral("SET tcp_keepalives_count = 3"));
}

// The stations (their application names, else the server's process) connected to database besides
// this connection. The server's own workers are not stations.
QStringList stationsOn(const Database &admin, const QString &database)
{
    QStringList stations;
    QSqlQuery q = admin.exec(QStringLiteral("SELECT DISTINCT coalesce(nullif(application_name, ''), 'process ' || pid) FROM pg_stat_activity "
                                            "WHERE datname = ? AND pid <> pg_backend_pid() AND backend_type = 'client backend' ORDER BY 1"),
                             {database});
    while (q.next())
        stations << q.value(0).toString();
    admin.throwIfReadFailed(q);
    return stations;
}

void refuseWhileConnected(const Database &admin, const QString &database)
{
    const QStringList stations = stationsOn(admin, database);
    if (!stations.isEmpty())
        throw DbError(QStringLiteral("These stations are still connected to the database:\r") + stations.join(QStringLiteral(", ")) +
                      QStringLiteral("\rClose the programs on them and try again."));
}

// The work of the restore whose database name is (the copy it was loading, or the one it had just
// replaced), by the name itself or, for one an earlier version left, by its comment; the work marked on
// catalog itself when a restore closed it. Empty when name is none of these.
QString restoreWorkOf(const QString &name, const QString &comment, const QString &catalog)
{
    const QString named = PostgresBackup::workOf(name, catalog);
    if (!named.isEmpty())
        return named;
    const QString stem = catalog.left(40);
    if ((name == catalog || name.startsWith(stem + QStringLiteral("_restore_")) || name.startsWith(stem + QStringLiteral("_replaced_"))) &&
        comment.startsWith(WorkComment))
        return comment.mid(WorkComment.size());
    return QString();
}

// Whether the server still holds the lock of a restore's work. A restore of this station whose process
// is gone (killed, or its number another program's now) may still hold it for an instant: the server ends
// a session once it notices its client is gone, or once the statement it runs is done. So for this
// station's dead work the server is given a few seconds to let go before its word is taken.
bool restoreStillRuns(const Database &admin, const QString &work)
{
    if (!PostgresBackup::workRuns(admin, work))
        return false;
    if (!BackupFiles::isLeftover(work))
        return true;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QThread::msleep(50);
        if (!PostgresBackup::workRuns(admin, work))
            return false;
    }
    return true;
}

// Drops whole the databases that a restore left when it was killed, of this station or another (the copy
// it was loading, or the one it had just replaced), ending what the server still runs in them (a tool's
// load, a vacuum that goes on after its program was killed), and lets stations into catalog again when
// such a restore was keeping them out. A restore at work, of any station, is never touched: the server
// holds its lock.
void dropLeftovers(const Database &admin, const QString &catalog)
{
    QList<std::pair<QString, QString>> marked;
    QSqlQuery q = admin.exec(QStringLiteral("SELECT datname, coalesce(shobj_description(oid, 'pg_database'), '') FROM pg_database"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString work = restoreWorkOf(name, q.value(1).toString(), catalog);
        if (!work.isEmpty())
            marked << std::pair{name, work};
    }
    admin.throwIfReadFailed(q);
    // Asked once the list is read: the connection runs one statement at a time.
    QStringList left;
    for (const auto &[name, work] : marked)
        if (!restoreStillRuns(admin, work))
            left << name;
    if (left.removeAll(catalog) > 0)
        openAgain(admin, catalog);
    for (const QString &name : left) {
        try {
            admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + PostgresBackup::quoteIdentifier(name) + QStringLiteral(" WITH (FORCE)"));
        } catch (const DbError &) {
            // The server refused (a role that may not end another's session): the next one tries again.
        }
    }
}

// What a backup or restore left behind beside the files it writes (this station's) and on the server.
void clearLeftovers(const ConnectionParams &params, const QString &folder)
{
    BackupFiles::clearLeftovers(folder);
    try {
        Database admin;
        admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")), QStringLiteral("Marqueta backup"));
        DoorLock door(admin, params.catalog);
        dropLeftovers(admin, params.catalog);
    } catch (const DbError &) {
        // A backup does not fail for what an earlier one left on the server.
    }
}

} // namespace

namespace PostgresBackup {

namespace {

// The longest start of text whose UTF-8 takes at most bytes, never half a character.
QString fitted(const QString &text, qsizetype bytes)
{
    qsizetype end = text.size();
    while (end > 0 && (QStringView(text).left(end).toUtf8().size() > bytes || text.at(end - 1).isHighSurrogate()))
        --end;
    return text.left(end);
}

// A PostgreSQL name holds at most 63 bytes; a longer one is cut by the server.
constexpr qsizetype NameBytes = 63;

} // namespace

QString workDatabase(const QString &catalog, const QString &role, const QString &work)
{
    const QString tail = QLatin1Char('_') + role + QLatin1Char('_') + work;
    return fitted(catalog, NameBytes - tail.toUtf8().size()) + tail;
}

QString workOf(const QString &name, const QString &catalog)
{
    static const QRegularExpression tail(QStringLiteral("^_(?:restore|replaced)_([A-Za-z0-9_-]+\\.\\d+\\.[0-9a-f]{10})$"));
    for (const QString &role : {QStringLiteral("_restore_"), QStringLiteral("_replaced_")}) {
        for (qsizetype at = name.indexOf(role); at >= 0; at = name.indexOf(role, at + 1)) {
            const QString end = name.mid(at);
            const QRegularExpressionMatch m = tail.match(end);
            if (m.hasMatch() && name.left(at) == fitted(catalog, NameBytes - end.toUtf8().size()))
                return m.captured(1);
        }
    }
    return QString();
}

QString workComment(const QString &mark)
{
    return WorkComment + mark;
}

bool holdWork(const Database &admin, const QString &work)
{
    return admin.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtextextended(?, 0))"), {workLockKey(work)}).toBool();
}

bool workRuns(const Database &admin, const QString &work)
{
    // A lock of a bigint key shows its high half as classid and its low half as objid.
    return admin
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND objsubid = 1 "
                               "AND ((classid::bigint << 32) | objid::bigint) = hashtextextended(?, 0))"),
                {workLockKey(work)})
        .toBool();
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void backup(const ConnectionParams &params, const QString &target)
{
    clearLeftovers(params, QFileInfo(target).absolutePath());
    const QString temporary = BackupFiles::temporaryBeside(target);
    auto cleanup = qScopeGuard([&] { QFile::remove(temporary); });
    const ToolRun dump = runTool(QStringLiteral("pg_dump"), serverArguments(params) << QStringLiteral("--format=custom")
                                                                                     << QStringLiteral("--file=") + temporary
                                                                                     << QStringLiteral("--dbname=") + params.catalog);
    if (!dump.ok)
        throw DbError(firstLines(dump.error));
    // Read back whole, every data block unpacked: an archive cut short or damaged fails here.
    const ToolRun list = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--file=/dev/null"), temporary}, QStringLiteral("reading it"));
    if (!list.ok || BackupChecks::kindOf(temporary) != BackupChecks::Kind::PostgresArchive)
        throw DbError(QStringLiteral("The backup failed its check: ") + firstLines(list.error));
    QString error;
    if (!BackupDigest::replaceWith(temporary, target, &error))
        throw DbError(error);
    cleanup.dismiss();
}

QString check(const QString &file, bool withoutDigest)
{
    const QString kind = BackupChecks::wrongKind(BackupChecks::kindOf(file), BackupChecks::Kind::PostgresArchive);
    if (!kind.isEmpty())
        return kind;
    // A file without a digest is left to the engine's own checks only when the manager was warned; a
    // digest that is there must match.
    const QString digest = withoutDigest && BackupDigest::isMissing(file) ? QString() : BackupDigest::refusal(file);
    if (!digest.isEmpty())
        return digest;
    // A tool that crashes on the file is no less a sign of its damage: said as a crash, with the signal.
    const ToolRun list = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, QStringLiteral("reading it"));
    if (!list.ok)
        return QStringLiteral("The backup file is damaged: ") + firstLines(list.error);
    static const QRegularExpression systemTable(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ system "),
                                                QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    if (!systemTable.match(list.output).hasMatch())
        return QLatin1String(BackupChecks::NoSystemTable);
    return QString();
}

void restore(const ConnectionParams &params, const QString &file, bool withoutDigest)
{
    const QString refusal = check(file, withoutDigest);
    if (!refusal.isEmpty())
        throw DbError(refusal);

    Database admin;
    admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")), QStringLiteral("Marqueta restore"));
    // Held by this session until the restore ends, before anything carries its work: its marks are then
    // the leftovers of a dead restore as soon as the session is gone, to every station.
    endWithItsStation(admin);
    if (!holdWork(admin, BackupFiles::ownWork()))
        throw DbError(QStringLiteral("A restore of this program is already at work; try again when it is done."));
    std::optional<DoorLock> door(std::in_place, admin, params.catalog);
    dropLeftovers(admin, params.catalog);
    BackupFiles::clearLeftovers(QFileInfo(file).absolutePath());

    // From here until the swap is done or undone the server refuses every new connection to the database,
    // so no station can store work there that the swap would then throw away. Marked as this restore's
    // work, so that when it is killed meanwhile the next connection, backup or restore undoes it.
    bool swapped = false;
    auto reopen = qScopeGuard([&] {
        if (!swapped)
            openAgain(admin, params.catalog);
    });
    markAsWork(admin, params.catalog);
    admin.execDirect(QStringLiteral("ALTER DATABASE ") + quoteIdentifier(params.catalog) + QStringLiteral(" WITH ALLOW_CONNECTIONS false"));
    door.reset();
    // A station that connected before the door closed is named, and nothing is done.
    refuseWhileConnected(admin, params.catalog);

    // The copy is loaded into a database whose name carries this restore's work from the moment it
    // exists, so that when this program is killed at any point the next restore drops it.
    const QString work = BackupFiles::workMark() + QLatin1Char('.') + BackupFiles::uniquePart(10);
    const QString incoming = workDatabase(params.catalog, QStringLiteral("restore"), work);
    const QString outgoing = workDatabase(params.catalog, QStringLiteral("replaced"), work);
    admin.execDirect(QStringLiteral("CREATE DATABASE ") + quoteIdentifier(incoming));
    auto dropIncoming = qScopeGuard([&] {
        if (swapped)
            return;
        try {
            admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(incoming) + QStringLiteral(" WITH (FORCE)"));
        } catch (const DbError &) {
            // The failure already being reported matters more than the leftover.
        }
    });
    const ToolRun load = runTool(QStringLiteral("pg_restore"),
                                 serverArguments(params) << QStringLiteral("--no-owner") << QStringLiteral("--exit-on-error")
                                                         << QStringLiteral("--single-transaction") << QStringLiteral("--dbname=") + incoming
                                                         << file,
                                 QStringLiteral("loading the backup"));
    if (!load.ok)
        throw DbError(firstLines(load.error));
    {
        Database loaded;
        loaded.open(ConnectionString::withCatalog(params, incoming), QStringLiteral("Marqueta restore"));
        if (!loaded.dialect().tableExists(loaded.handle(), QStringLiteral("System")))
            throw DbError(QLatin1String(BackupChecks::NoSystemTable));
        // A fresh load has no planner statistics and no visibility map: until autovacuum came by, the
        // first reports would read whole tables where an index answers them. The restore is done only
        // when the database is as quick as the one backed up.
        try {
            loaded.execDirect(QStringLiteral("VACUUM (ANALYZE)"));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("The restored database could not be analysed for its reports: ") + e.message());
        }
    }

    // Both renames or neither. No station can have connected since the start; one that is connected all
    // the same stops the swap, named.
    {
        Transaction swap(admin);
        refuseWhileConnected(admin, params.catalog);
        admin.execDirect(QStringLiteral("ALTER DATABASE ") + quoteIdentifier(params.catalog) + QStringLiteral(" RENAME TO ") + quoteIdentifier(outgoing));
        admin.execDirect(QStringLiteral("ALTER DATABASE ") + quoteIdentifier(incoming) + QStringLiteral(" RENAME TO ") + quoteIdentifier(params.catalog));
        admin.execDirect(QStringLiteral("COMMENT ON DATABASE ") + quoteIdentifier(params.catalog) + QStringLiteral(" IS NULL"));
        swap.commit();
    }
    swapped = true;
    try {
        admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteIdentifier(outgoing) + QStringLiteral(" WITH (FORCE)"));
    } catch (const DbError &) {
        // The restore itself is done; the replaced copy stays under its own name.
    }
}

KeptOut afterRefusal(const ConnectionParams &params, QString *station)
{
    try {
        Database admin;
        admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")), QStringLiteral("Marqueta setup"));
        DoorLock door(admin, params.catalog);
        QSqlQuery q = admin.exec(QStringLiteral("SELECT datallowconn, shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = ?"),
                                 {params.catalog});
        if (!q.next())
            return KeptOut::Closed;
        if (q.value(0).toBool())
            return KeptOut::Open; // the restore was done between the refusal and now
        const QString comment = q.value(1).toString();
        if (!comment.startsWith(WorkComment))
            return KeptOut::Closed;
        const QString work = comment.mid(WorkComment.size());
        if (restoreStillRuns(admin, work)) {
            if (station)
                *station = work.section(QLatin1Char('.'), 0, 0);
            return KeptOut::Restoring;
        }
        // The restore that closed it is gone, on whichever station it ran: nothing will open it again but this.
        admin.execDirect(QStringLiteral("ALTER DATABASE ") + quoteIdentifier(params.catalog) + QStringLiteral(" WITH ALLOW_CONNECTIONS true"));
        try {
            admin.execDirect(QStringLiteral("COMMENT ON DATABASE ") + quoteIdentifier(params.catalog) + QStringLiteral(" IS NULL"));
        } catch (const DbError &) {
            // Open all the same; the next backup or restore clears the mark of the dead process.
        }
        return KeptOut::Open;
    } catch (const DbError &) {
        return KeptOut::Closed;
    }
}

QString restoringOn(const QString &station)
{
    return QStringLiteral("The database is being restored from a backup on %1; nothing was opened. Try again when the restore is done.").arg(station);
}

} // namespace PostgresBackup
