// The embedded database's backup: VACUUM INTO a file beside the target (a consistent copy that the
// tills' writes go on beside, since the database runs in WAL mode), checked, then put in place with its
// digest (BackupDigest::replaceWith). The restore takes the lock file beside the database for itself
// (refused while any other program has the database open), copies the backup beside the database while
// digesting it (the file is read once), checks the copy (its digest, the engine's integrity check, the
// System table) and swaps it in.

#include "BackupDigest.h"
#include "BackupFiles.h"
#include "Database.h"
#include "DialectBackup.h"
#include "SqliteLockFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

QAtomicInt fileCounter;

QString errorText(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

// One database file opened on a connection of its own, closed when the object goes.
class SqliteFile
{
public:
    enum class Mode { ReadWrite, Inspect };

    SqliteFile(const QString &path, Mode mode)
        : m_name(QStringLiteral("marqueta-sqlite-file-%1").arg(fileCounter.fetchAndAddRelaxed(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (mode == Mode::Inspect) {
            // Read as it lies: no lock, no journal or WAL side files made beside a file being looked at.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        } else {
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            db.setDatabaseName(path);
        }
        if (!db.open())
            m_error = errorText(db.lastError());
    }
    ~SqliteFile()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    QString openError() const { return m_error; }
    QSqlDatabase handle() const { return QSqlDatabase::database(m_name, false); }

    // The refusal of a damaged file or, when a Marqueta database is asked for, one without its settings
    // table; empty when it is sound.
    enum class Content { Any, Marqueta };
    QString soundness(Content content = Content::Marqueta) const
    {
        if (!m_error.isEmpty())
            return QStringLiteral("The backup file is damaged: ") + m_error;
        QSqlQuery q(handle());
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
            return QStringLiteral("The backup file is damaged: ") + errorText(q.lastError());
        QStringList problems;
        while (q.next())
            problems << q.value(0).toString();
        if (q.lastError().isValid())
            return QStringLiteral("The backup file is damaged: ") + errorText(q.lastError());
        if (problems != QStringList{QStringLiteral("ok")})
            return QStringLiteral("The backup file is damaged: ") + problems.mid(0, 3).join(QStringLiteral("; "));
        if (content == Content::Any)
            return QString();
        QSqlQuery t(handle());
        if (!t.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'System' COLLATE NOCASE")))
            return QStringLiteral("The backup file is damaged: ") + errorText(t.lastError());
        if (!t.next())
            return QLatin1String(BackupChecks::NoSystemTable);
        return QString();
    }

    void exec(const QString &sql) const
    {
        QSqlQuery q(handle());
        if (!q.exec(sql))
            throw DbError(errorText(q.lastError()));
    }

private:
    QString m_name;
    QString m_error;
};

} // namespace

namespace SqliteBackup {

QString databaseFile(const ConnectionParams &params)
{
    return QDir(params.dataSource).filePath(params.catalog + QStringLiteral(".db"));
}

void backup(const ConnectionParams &params, const QString &target)
{
    BackupFiles::clearLeftovers(QFileInfo(target).absolutePath());
    const QString temporary = BackupFiles::temporaryBeside(target);
    auto cleanup = qScopeGuard([&] { BackupFiles::removeWithSideFiles(temporary); });
    {
        // A connection of its own, so the backup can run beside the program's work (and off its thread).
        Database source;
        source.open(params, QStringLiteral("Marqueta backup"));
        source.exec(QStringLiteral("VACUUM INTO ?"), {temporary});
    }
    {
        SqliteFile copy(temporary, SqliteFile::Mode::ReadWrite);
        if (!copy.openError().isEmpty())
            throw DbError(QStringLiteral("The backup could not be checked: ") + copy.openError());
        // The copy stands alone: no WAL file belongs with it.
        copy.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        const QString refusal = copy.soundness(SqliteFile::Content::Any);
        if (!refusal.isEmpty())
            throw DbError(QStringLiteral("The backup failed its check: ") + refusal);
    }
    QString error;
    if (!BackupDigest::replaceWith(temporary, target, &error))
        throw DbError(error);
    cleanup.dismiss();
}

QString check(const QString &file, bool withoutDigest)
{
    const QString kind = BackupChecks::wrongKind(BackupChecks::kindOf(file), BackupChecks::Kind::Sqlite);
    if (!kind.isEmpty())
        return kind;
    // A file without a digest is left to the engine's own checks only when the manager was warned; a
    // digest that is there must match.
    const QString digest = withoutDigest && BackupDigest::isMissing(file) ? QString() : BackupDigest::refusal(file);
    if (!digest.isEmpty())
        return digest;
    return SqliteFile(file, SqliteFile::Mode::Inspect).soundness();
}

void restore(const ConnectionParams &params, const QString &file, bool withoutDigest)
{
    // The file is read once, into the copy beside the database, and digested as it is copied; the copy
    // is what goes in, so it is the copy that the engine checks. What check() refuses is refused here in
    // the same words, and the database is left as it was.
    const QString kind = BackupChecks::wrongKind(BackupChecks::kindOf(file), BackupChecks::Kind::Sqlite);
    if (!kind.isEmpty())
        throw DbError(kind);
    const bool unvouched = withoutDigest && BackupDigest::isMissing(file);
    QList<QByteArray> vouched;
    if (!unvouched) {
        const QString none = BackupDigest::vouchedFor(file, &vouched);
        if (!none.isEmpty())
            throw DbError(none);
    }
    const QString database = databaseFile(params);
    // From here to the swap no program has the database open, and none opens it.
    const SqliteLockFile::Claim sole = SqliteLockFile::takeSole(database);
    BackupFiles::clearLeftovers(params.dataSource);
    BackupFiles::clearLeftovers(QFileInfo(file).absolutePath());
    const QString temporary = BackupFiles::temporaryBeside(database);
    auto cleanup = qScopeGuard([&] { BackupFiles::removeWithSideFiles(temporary); });
    QString copyError;
    const QByteArray copied = BackupDigest::copyDigesting(file, temporary, &copyError);
    if (copied.isEmpty())
        throw DbError(QStringLiteral("The backup could not be copied beside the database: ") + copyError.replace(temporary, database));
    if (!unvouched) {
        const QString changed = BackupDigest::mismatch(copied, vouched, file);
        if (!changed.isEmpty())
            throw DbError(changed);
    }
    {
        // A database that stands alone (no WAL file belongs with it), sound, and a Marqueta one.
        SqliteFile copy(temporary, SqliteFile::Mode::ReadWrite);
        const QString damaged = copy.soundness();
        if (!damaged.isEmpty())
            throw DbError(damaged);
        copy.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    if (QFile::exists(database)) {
        // Everything the old database committed into its WAL goes into its file first, so that until the
        // swap it is whole on its own; a connection still open elsewhere makes this fail, and nothing
        // has changed.
        SqliteFile old(database, SqliteFile::Mode::ReadWrite);
        if (!old.openError().isEmpty())
            throw DbError(old.openError());
        QSqlQuery q(old.handle());
        if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next() || q.value(0).toInt() != 0)
            throw DbError(QStringLiteral("The database is still in use by another program; close it and try again"));
    }
    // The old WAL and shared-memory files describe the old content: left beside the new file they would
    // be replayed into it.
    QFile::remove(database + QStringLiteral("-wal"));
    QFile::remove(database + QStringLiteral("-shm"));
    QString error;
    if (!BackupFiles::replaceWith(temporary, database, &error))
        throw DbError(error);
    cleanup.dismiss();
}

} // namespace SqliteBackup
