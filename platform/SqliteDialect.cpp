// The embedded default: one database file per database name, "<name>.db" in the data folder.

#include "Database.h"
#include "DialectBackup.h"
#include "SqlDialect.h"
#include "SqliteCaseFold.h"
#include "SqliteItemSearch.h"
#include "SqliteLockFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>

#include <sqlite3.h>

namespace {

// Null when db has no driver or its handle is not a sqlite3*, as with any other driver.
sqlite3 *connectionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

// One kind of value the driver binds the same way: a text as UTF-16, whole numbers as 64-bit, doubles.
bool bindsAsTheDriver(const QVariant &value)
{
    // Whatever storedAsNull accepts is bound as NULL by copyRows, whatever its type.
    if (SqlDialect::storedAsNull(value))
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    // UInt fits in 64 bits, so copyRows binds it through toLongLong unchanged.
    case QMetaType::UInt:
    case QMetaType::Double:
        return true;
    // Any other type, such as a date or a byte array, makes canCopyRows refuse the whole batch.
    default:
        return false;
    }
}

class SqliteDialect final : public SqlDialect
{
public:
    Engine engine() const override { return Engine::SQLite; }
    QString provider() const override { return QStringLiteral("QSQLITE"); }
    QString displayName() const override { return QStringLiteral("Embedded database"); }

    QString columnTypeSql(const schema::ColumnDef &c) const override
    {
        using schema::ColumnType;
        // An identity column becomes SQLite's rowid alias, so SQLite assigns the values;
        // AUTOINCREMENT keeps deleted ones from being handed out again.
        if (c.isIdentity())
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        switch (c.type) {
        case ColumnType::Varchar:
            // Every text type carries NOCASE, so comparisons, indexes and grouping on it ignore
            // the case of A-Z; SQLite stores the width but does not enforce it.
            return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(c.width);
        case ColumnType::Char:
            return QStringLiteral("CHAR(%1) COLLATE NOCASE").arg(c.width);
        case ColumnType::Text:
            return QStringLiteral("TEXT COLLATE NOCASE");
        case ColumnType::Int:
        case ColumnType::Bit:
            return QStringLiteral("INTEGER");
        case ColumnType::Float:
        case ColumnType::Money:
        case ColumnType::Numeric:
            return QStringLiteral("REAL");
        case ColumnType::DateTime:
            return QStringLiteral("DATETIME");
        case ColumnType::Blob:
            return QStringLiteral("BLOB");
        }
        // Reached only for a type value outside the cases above.
        return QStringLiteral("TEXT");
    }

    QString translateType(const QString &oldType) const override
    {
        const QString t = oldType.trimmed().toLower();
        // The declared type keeps its width: " nvarchar(50) " becomes "NVARCHAR(50) COLLATE
        // NOCASE".
        if (t.startsWith(QLatin1String("varchar")) || t.startsWith(QLatin1String("nvarchar")) || t.startsWith(QLatin1String("char")))
            return oldType.trimmed().toUpper() + QStringLiteral(" COLLATE NOCASE");
        if (t == QLatin1String("bit") || t == QLatin1String("int") || t == QLatin1String("integer"))
            return QStringLiteral("INTEGER");
        if (t == QLatin1String("float") || t.startsWith(QLatin1String("numeric")) || t == QLatin1String("money"))
            return QStringLiteral("REAL");
        if (t == QLatin1String("datetime") || t == QLatin1String("date"))
            return QStringLiteral("DATETIME");
        if (t == QLatin1String("image"))
            return QStringLiteral("BLOB");
        // An unknown type becomes text that ignores the case of A-Z.
        return QStringLiteral("TEXT COLLATE NOCASE");
    }

    QString alterColumnTypeSql(const QString &, const QString &, const QString &) const override
    {
        // SQLite keeps whatever is written; the width is enforced by Database::fitValue.
        return QString();
    }

    bool tableExists(const QSqlDatabase &db, const QString &table) const override
    {
        // The name matches in any case of A-Z, as SQLite's own table lookup does.
        return anyRow(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
    }

    bool columnExists(const QSqlDatabase &db, const QString &table, const QString &column) const override
    {
        return anyRow(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {table, column});
    }

    QSet<QString> indexNames(const QSqlDatabase &db) const override
    {
        return firstColumnLowered(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    }

    QSet<QString> columnNames(const QSqlDatabase &db) const override
    {
        // One "table.column" entry for each column of each table.
        return firstColumnLowered(db, QStringLiteral("SELECT m.name || '.' || c.name FROM sqlite_master m JOIN pragma_table_info(m.name) c "
                                                     "WHERE m.type = 'table'"));
    }

    bool createDatabaseIfMissing(const ConnectionParams &params) const override
    {
        // The file is created when it is first opened; the folder must exist.
        if (!QDir().mkpath(params.dataSource))
            throw DbError(QStringLiteral("Cannot create the data folder %1").arg(params.dataSource));
        // True when the file is not there yet, so the next open creates it.
        return !QFileInfo::exists(SqliteBackup::databaseFile(params));
    }

    void dropDatabase(const ConnectionParams &params) const override
    {
        const QString file = SqliteBackup::databaseFile(params);
        // The -wal, -shm and -journal companions go with the file, so none is left behind for a
        // new database of the same name; removal stops at the first failure, with earlier files
        // already gone.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            if (QFileInfo::exists(file + suffix) && !QFile::remove(file + suffix))
                throw DbError(QStringLiteral("Cannot remove %1").arg(file + suffix));
    }

    void configure(QSqlDatabase &db, const ConnectionParams &params, const QString &) const override
    {
        db.setDatabaseName(SqliteBackup::databaseFile(params));
    }

    std::shared_ptr<void> claimWhileOpen(const ConnectionParams &params, int waitMs) const override
    {
        return SqliteLockFile::share(SqliteBackup::databaseFile(params), waitMs);
    }

    // IMMEDIATE takes the write lock at BEGIN, so a busy database is met there, under
    // busy_timeout, and not at a later write.
    QString beginTransactionSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    bool canCopyRows(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const override
    {
        sqlite3 *connection = connectionOf(db);
        // sqlite3_get_autocommit is nonzero outside a transaction, so the direct path is taken
        // only inside one.
        if (!connection || sqlite3_get_autocommit(connection))
            return false;
        for (const QVariantList &row : rows)
            if (!std::all_of(row.cbegin(), row.cend(), bindsAsTheDriver))
                return false;
        return true;
    }

    QString copyRowsSql(const QString &table, const QStringList &columns) const override
    {
        // Table T with columns a and b gives "INSERT INTO T (a, b) VALUES (?, ?)"; names are used
        // as given, unquoted.
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    void copyRows(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const override
    {
        sqlite3 *connection = connectionOf(db);
        if (!connection)
            throw DbError(QStringLiteral("The embedded database gave no connection handle"));
        const QString sql = copyRowsSql(table, columns);
        sqlite3_stmt *statement = nullptr;
        // The length is in bytes: a statement of 40 QChars passes 80.
        if (sqlite3_prepare16_v2(connection, sql.utf16(), int(sql.size() * sizeof(QChar)), &statement, nullptr) != SQLITE_OK) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(connection));
            // The message is copied before finalizing, and finalizing a null statement does
            // nothing.
            sqlite3_finalize(statement);
            throw DbError(error);
        }
        // From here the statement is finalized on every exit, the throws below included.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(statement, sqlite3_finalize);
        for (const QVariantList &row : rows) {
            // SQLite numbers parameters from 1, so column c binds to c + 1.
            for (int c = 0; c < row.size(); ++c) {
                const QVariant &value = row[c];
                int bound;
                if (storedAsNull(value))
                    bound = sqlite3_bind_null(statement, c + 1);
                else if (value.typeId() == QMetaType::QString) {
                    const QString *text = static_cast<const QString *>(value.constData());
                    // SQLITE_STATIC reads the QString's buffer in place; the row stays alive until
                    // after the step that uses it.
                    bound = sqlite3_bind_text16(statement, c + 1, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_STATIC);
                } else if (value.typeId() == QMetaType::Double)
                    bound = sqlite3_bind_double(statement, c + 1, value.toDouble());
                else
                    bound = sqlite3_bind_int64(statement, c + 1, value.toLongLong());
                if (bound != SQLITE_OK)
                    throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
            }
            if (sqlite3_step(statement) != SQLITE_DONE)
                throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
            // Reset readies the statement for the next row; the old bindings remain, but the next
            // row binds every one of its columns again.
            sqlite3_reset(statement);
        }
    }

    void setLockWait(QSqlDatabase &db, int ms) const override
    {
        QSqlQuery q(db);
        // A negative wait becomes 0, which makes a locked database fail at once.
        q.exec(QStringLiteral("PRAGMA busy_timeout = ") + QString::number(qMax(0, ms)));
    }

    bool lockWaitExceeded(const QSqlError &error) const override
    {
        // SQLITE_BUSY, with or without an extended code (a snapshot gone stale, a recovery, a time-out).
        bool ok = false;
        // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
        // SQLITE_BUSY.
        const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
        if (ok && code == 5)
            return true;
        // With no numeric code, the message text decides.
        return error.databaseText().contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
    }

    void afterOpen(QSqlDatabase &db) const override
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        // A search reads the items it finds by their rowid, one here and one there across the table: with
        // the default 2 MB the pages of a large catalogue are read from the file again at every search.
        q.exec(QStringLiteral("PRAGMA cache_size = -32768"));
        // casefold() and the folding like() exist on the connection only after this, and the SQL
        // built below that uses them needs it.
        SqliteCaseFold::install(db);
    }

    bool knowsValueSpread() const override { return false; }
    QString withShare(const QString &condition, double share) const override
    {
        // The share is clamped to 0..1 and printed with four decimals: 0.25 gives
        // "likelihood(cond, 0.2500)", which SQLite takes as the chance that the condition holds.
        return QStringLiteral("likelihood(") + condition + QStringLiteral(", ") + QString::number(std::clamp(share, 0.0, 1.0), 'f', 4) + QLatin1Char(')');
    }

    QString equalsIgnoringCase(const QString &column) const override
    {
        // NOCASE folds A-Z only; casefold() folds every letter, as lower() does on PostgreSQL.
        return QStringLiteral("casefold(") + column + QStringLiteral(") = casefold(?)");
    }

    QString foldedCase(const QString &column) const override { return QStringLiteral("casefold(") + column + QLatin1Char(')'); }
    QString exactSpelling(const QString &expression) const override { return expression + QStringLiteral(" COLLATE BINARY"); }
    QString groupIgnoringCase(const QString &column) const override { return column + QStringLiteral(" COLLATE NOCASE"); }

    // casefold() on both sides would read every row of the inner table for each row of the outer one.
    QString sameIgnoringCase(const QString &left, const QString &right) const override
    {
        // The explicit COLLATE on the right governs the whole comparison, so a NOCASE index on
        // either column can serve the join.
        return left + QStringLiteral(" = ") + right + QStringLiteral(" COLLATE NOCASE");
    }

    // NOCASE, not casefold(): the tills and the sqlite3 shell that write the table know only the built-in
    // collations, and an index on a function they lack would refuse their writes.
    QString ignoringCaseKey(const QString &column) const override { return column + QStringLiteral(" COLLATE NOCASE"); }

    Condition equalsIgnoringCaseIndexed(const QString &column, const QString &text) const override
    {
        // The NOCASE index finds the rows by every spelling that folds as the text does (A-Z already one to
        // NOCASE); casefold() then decides as equalsIgnoringCase() would. A text with too many such
        // spellings is compared row by row.
        const QStringList spellings = SqliteCaseFold::spellings(text, 64);
        if (spellings.isEmpty())
            return SqlDialect::equalsIgnoringCaseIndexed(column, text);
        Condition c;
        c.sql = column + QStringLiteral(" COLLATE NOCASE IN (") + QStringList(spellings.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                QStringLiteral(") AND ") + equalsIgnoringCase(column);
        for (const QString &spelling : spellings)
            c.values << spelling;
        c.values << text;
        return c;
    }

    // A write that changes no row still takes the database's write lock, and at once.
    QString lockKeysSql(const QString &table) const override
    {
        // WHERE 0 matches no row, so nothing changes, yet the statement needs the write lock.
        return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET rowid = rowid WHERE 0");
    }

    QString daysSince(const QString &column) const override
    {
        // The reference date is the placeholder; date() drops the time of day on both sides, so
        // two times of one day give 0.
        return QStringLiteral("CAST(julianday(date(?)) - julianday(date(") + column + QStringLiteral(")) AS INTEGER)");
    }

    // LIKE ignores the case of ASCII letters here, as the old server's collation did.
    QString likeIgnoringCase(const QString &column) const override { return column + QStringLiteral(" LIKE ? ESCAPE '\\'"); }

    QStringList itemSearchIndexSql(bool forRowsAlreadyThere) const override
    {
        // A new table gets only the objects; the triggers then add each row as it is inserted.
        if (!forRowsAlreadyThere)
            return SqliteItemSearch::createSql();
        // What a start cut short may have left goes first; then the whole index, filled once.
        QStringList statements;
        const QStringList names = SqliteItemSearch::objectNames();
        // The FTS table is dropped as a table, every other name as a trigger.
        for (const QString &name : names)
            statements << (name == QLatin1String(SqliteItemSearch::Table) ? QStringLiteral("DROP TABLE IF EXISTS ") : QStringLiteral("DROP TRIGGER IF EXISTS ")) + name;
        // The rebuild fills the index from the Stock rows already there, after the triggers exist.
        return statements + SqliteItemSearch::createSql() + QStringList{SqliteItemSearch::rebuildSql()};
    }

    bool hasItemSearchIndex(const QSqlDatabase &db) const override
    {
        const QStringList names = SqliteItemSearch::objectNames();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN (") + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                  QStringLiteral(") COLLATE NOCASE"));
        for (const QString &name : names)
            q.addBindValue(name);
        if (!q.exec() || !q.next())
            throw DbError(q.lastError().text());
        // True only when every name exists; a partly created index counts as absent.
        return q.value(0).toInt() == names.size();
    }

    Condition itemSearchNarrowing(const QString &idColumn, const QStringList &columns, const QString &text) const override
    {
        const QString match = SqliteItemSearch::matchQuery(columns, text);
        // No usable match query (an unknown column, fewer than three characters, too many
        // spellings) gives an empty Condition.
        if (match.isEmpty())
            return {};
        return {idColumn + QStringLiteral(" IN (SELECT rowid FROM StockSearch WHERE StockSearch MATCH ?)"), {match}};
    }

    Condition itemSearchCandidates(const QStringList &columns, const QString &text, int atMost) const override
    {
        const QString match = SqliteItemSearch::matchQuery(columns, text);
        if (match.isEmpty())
            return {};
        // LIMIT atMost + 1 caps the count: with atMost 200 it stops at 201, which says only that
        // more than 200 rows match.
        return {QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM StockSearch WHERE StockSearch MATCH ? LIMIT ") + QString::number(atMost + 1) +
                    QLatin1Char(')'),
                {match}};
    }

    // SQLite already puts NULL first in ascending order, so the column is used as it is.
    QString nullsFirst(const QString &column) const override { return column; }

    QString otherStationsSql() const override { return QString(); }

    void backupDatabase(const ConnectionParams &params, const QString &target) const override { SqliteBackup::backup(params, target); }
    QString checkBackup(const QString &file, bool withoutDigest) const override { return SqliteBackup::check(file, withoutDigest); }
    void restoreDatabase(const ConnectionParams &params, const QString &file, bool withoutDigest) const override
    {
        SqliteBackup::restore(params, file, withoutDigest);
    }

    QVariant toStored(const QVariant &value) const override
    {
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            // A null date-time becomes a null string-typed value; any other is written as text in
            // SqlDates::StoredForm.
            return value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value.toDateTime().toString(QLatin1String(SqlDates::StoredForm)));
        case QMetaType::QDate:
            // A date alone is stored as its midnight, in the same text form as a date-time.
            return value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value.toDate().startOfDay().toString(QLatin1String(SqlDates::StoredForm)));
        default:
            return SqlDialect::toStored(value);
        }
    }
};

} // namespace

const SqlDialect &SqlDialect::sqlite()
{
    // Built on the first call and shared after it; C++ makes that first construction thread-safe.
    static const SqliteDialect dialect;
    return dialect;
}
