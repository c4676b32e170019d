#pragma once
// Everything that differs between the database engines lives behind this class: creating a database,
// the catalogue questions (does a table or column exist), column types, adding and widening columns,
// row limits, date arithmetic and the stations connected. Everything else is plain SQL with bound values.
// A third dialect (T-SQL through QODBC) would be one more subclass.

#include "ConnectionString.h"
#include "schema/SchemaIndexes.h"
#include "schema/SchemaTables.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <QVariant>

class SqlDialect
{
public:
    enum class Engine { SQLite, PostgreSQL };

    virtual ~SqlDialect() = default;

    static const SqlDialect &sqlite();
    static const SqlDialect &postgres();
    // The dialect of a provider name ("QSQLITE", "QPSQL"); nullptr for an unknown one.
    static const SqlDialect *forProvider(const QString &provider);

    virtual Engine engine() const = 0;
    virtual QString provider() const = 0;
    // The name shown to people ("Embedded database", "PostgreSQL").
    virtual QString displayName() const = 0;

    // DDL
    virtual QString columnTypeSql(const schema::ColumnDef &column) const = 0;
    QString createTableSql(const schema::TableDef &table) const;
    // "CREATE [UNIQUE] INDEX [CONCURRENTLY] [IF NOT EXISTS] ... [WHERE ...]" of one index of the schema; CONCURRENTLY
    // only where the engine has it (see schema::createIndexSql). Empty for an index the engine does
    // not need (a case-free twin where the plain index compares without case already).
    QString createIndexSql(const schema::IndexDef &index, bool ifMissing, bool concurrently = false) const;
    // The condition of a partial index (the one its rows keep), as a statement asks it to be served by
    // the index; empty for an index of every row.
    QString indexCondition(const schema::IndexDef &index) const;
    // True when the column holds the constant text in any case, keyed as ignoringCaseKey(column) keys
    // it (NOCASE on SQLite, lower() on PostgreSQL, the text folded). The text is one of the program's
    // own, not a value typed (those are bound: equalsIgnoringCase).
    QString textIgnoringCase(const schema::CaseFreeText &condition) const;
    // The key of an index that compares column without regard to case, as equalsIgnoringCase() does for
    // the characters of codes ("StkCode COLLATE NOCASE", "lower(StkCode)"). Only built-in functions: the
    // tills and other tools writing the table must be able to keep the index.
    virtual QString ignoringCaseKey(const QString &column) const = 0;
    // The migration names types the way the old server did ("varchar(10)", "bit", "datetime", "numeric(7,2)").
    virtual QString translateType(const QString &oldServerType) const = 0;
    virtual QString addColumnSql(const QString &table, const QString &column, const QString &type) const;
    // Empty when the engine does not enforce the type (SQLite), so nothing needs to change.
    virtual QString alterColumnTypeSql(const QString &table, const QString &column, const QString &type) const = 0;

    // Catalogue, with bound names
    virtual bool tableExists(const QSqlDatabase &db, const QString &table) const = 0;
    virtual bool columnExists(const QSqlDatabase &db, const QString &table, const QString &column) const = 0;
    // The usable indexes of the database, names in lower case: one catalogue read for the start-up's check.
    virtual QSet<QString> indexNames(const QSqlDatabase &db) const = 0;
    bool indexExists(const QSqlDatabase &db, const QString &index) const { return indexNames(db).contains(index.toLower()); }
    // Every column of the database's tables as "table.column" in lower case: one catalogue read for the
    // start-up's check of the columns it adds.
    virtual QSet<QString> columnNames(const QSqlDatabase &db) const = 0;
    // True when the column already holds what the type asks (as translateType gives it; a text column at
    // least that wide), so it is left as it is. False when the engine cannot tell.
    virtual bool columnHasType(const QSqlDatabase &db, const QString &table, const QString &column, const QString &type) const
    {
        return false;
    }
    // The width of every bounded text column of the database's tables by "table.column" in lower case: one
    // catalogue read that answers columnHasType for each column the start-up widens. Empty where the engine
    // keeps no widths.
    virtual QHash<QString, int> textColumnWidths(const QSqlDatabase &db) const { return {}; }
    // What the start-up asks of the catalogue: columnNames, textColumnWidths and indexNames, and where the
    // engine tells them in the same read, the tables as tableExists finds them (lower case). Throws DbError.
    struct Catalogue {
        QSet<QString> columns;
        QHash<QString, int> widths;
        QSet<QString> indexes;
        std::optional<QSet<QString>> tables;
    };
    virtual Catalogue catalogue(const QSqlDatabase &db) const
    {
        return {.columns = columnNames(db), .widths = textColumnWidths(db), .indexes = indexNames(db), .tables = std::nullopt};
    }
    // The width a VARCHAR(n) type asks for; nullopt for any other type.
    static std::optional<int> varcharWidth(const QString &type);

    // Connecting
    // Creates the database named in params.catalog when the server lacks it; true when it made it.
    // Throws DbError.
    virtual bool createDatabaseIfMissing(const ConnectionParams &params) const = 0;
    // How long a connection waits for a server that does not answer, in milliseconds, where the engine
    // refuses a connection to a database it lacks (PostgreSQL); 0 where connecting makes the database
    // (SQLite). Where it is not 0, a connection to the database that opens proves the database is there.
    virtual int connectWaitMs() const { return 0; }
    // Removes the database params.catalog; no connection may be open on it. Throws DbError.
    virtual void dropDatabase(const ConnectionParams &params) const = 0;
    // Starts loading the engine's client library on a thread of its own, for a program that will connect
    // soon: the loading overlaps the program's work before the connection. Going, the result waits for the
    // thread. Null where there is nothing to load.
    virtual std::shared_ptr<void> loadClientAhead() const { return {}; }
    // Sets up an unopened QSqlDatabase for params; applicationName names this station to the server.
    virtual void configure(QSqlDatabase &db, const ConnectionParams &params, const QString &applicationName) const = 0;
    // Runs once after a connection opened (pragmas, session settings).
    virtual void afterOpen(QSqlDatabase &db) const {}
    // What a connection to the database of params holds besides itself while it is open, let go when the
    // result goes; null where the server keeps track of its connections. On SQLite a shared lock on the
    // lock file beside the database, which a restore needs for itself: waited for at most waitMs while a
    // restore runs. Throws DbError when it cannot be had.
    virtual std::shared_ptr<void> claimWhileOpen(const ConnectionParams &params, int waitMs) const { return {}; }
    // When the server refused to open the database of params with error: true when what kept the
    // connection out is gone now (a restore of this station killed while it kept the stations out has
    // been undone), so a second try may open it; else false, and *refusal is the text to show (the
    // server's own when it stays empty).
    virtual bool mayOpenAfterRefusal(const ConnectionParams &params, const QSqlError &error, QString *refusal) const { return false; }

    // Transactions
    // The statement that starts a transaction, or empty for the driver's own. SQLite's is BEGIN IMMEDIATE:
    // it takes the database's write lock at once and waits its turn for it like any write, where a
    // transaction that read first would find the lock taken at its first write and fail without waiting.
    virtual QString beginTransactionSql() const { return QString(); }
    // How long a statement of db waits for a lock that another connection holds, in milliseconds; nothing
    // where the server decides (PostgreSQL waits for a row lock until it is released).
    virtual void setLockWait(QSqlDatabase &db, int ms) const {}
    // True when error says that another connection held a lock for longer than this one waited for it
    // (SQLite's "database is locked"): nothing of the statement or its transaction was stored.
    virtual bool lockWaitExceeded(const QSqlError &error) const { return false; }

    // SQL fragments
    virtual QString limitClause(int rows) const { return QStringLiteral(" LIMIT ") + QString::number(rows); }
    // Whether the planner knows how a column's values spread (PostgreSQL keeps a histogram of each);
    // where it does not (SQLite), a condition tells it the share of the rows it holds: withShare().
    virtual bool knowsValueSpread() const { return true; }
    // The condition, with the share (0 to 1) of the rows it is expected to hold told to the planner where
    // it does not know the spread; the same rows either way.
    virtual QString withShare(const QString &condition, double share) const
    {
        Q_UNUSED(share);
        return condition;
    }
    // The day of a date-time column, for a list read a row at a time: SqlDates::toDate reads it back as the
    // column's own day. On PostgreSQL the date alone, which the driver reads without working out a time of
    // day for every row; the column itself where it is stored as text (SQLite).
    virtual QString dayOf(const QString &column) const { return column; }
    // Ends a SELECT inside a transaction so that the rows read stay locked until it ends (" FOR UPDATE");
    // empty where the engine locks the whole database for a writing transaction (SQLite, whose write
    // after a stale read fails instead of overwriting).
    virtual QString lockRowsClause() const { return QString(); }
    // An expression that is true when column equals the bound text, without regard to case.
    virtual QString equalsIgnoringCase(const QString &column) const = 0;
    // The text of column with its case folded as equalsIgnoringCase() folds it: rows that compare equal
    // share it (for GROUP BY).
    virtual QString foldedCase(const QString &column) const = 0;
    // The text expression as it is spelt, byte for byte: GROUP BY, DISTINCT and ORDER BY over it keep
    // "CARD" and "Card" apart and give them one order on every engine, whatever the column's collation
    // (SQLite's NOCASE) or the server's locale. Select it as written here to group by it.
    virtual QString exactSpelling(const QString &expression) const = 0;
    // The key that groups and orders a text column without regard to the case of A-Z, the same groups
    // in the same order on both engines: on SQLite the NOCASE collation every text column has (a covering
    // index keyed on the column still gives the order), on PostgreSQL the column with A-Z folded as NOCASE
    // folds them, ordered by its bytes. Use it in GROUP BY and ORDER BY alike, and show the group by
    // groupSpelling().
    virtual QString groupIgnoringCase(const QString &column) const = 0;
    // "a, b, ..." of groupIgnoringCase(column) for each column: an ORDER BY of text columns in one order on
    // both engines.
    QString orderIgnoringCase(const QStringList &columns) const
    {
        QStringList keys;
        for (const QString &column : columns)
            keys << groupIgnoringCase(column);
        return keys.join(QStringLiteral(", "));
    }
    // The spelling a group of groupIgnoringCase(column) shows: the first of its spellings by their bytes,
    // on every engine (a bare column would show any row's).
    QString groupSpelling(const QString &column) const { return QStringLiteral("MIN(") + exactSpelling(column) + QLatin1Char(')'); }
    // The same spelling for every group of a statement that groups finer than by the column (a department
    // and its items): the first over all the rows whose keys (groupIgnoringCase) are those of the group.
    QString groupSpellingOver(const QString &column, const QStringList &keys) const
    {
        return QStringLiteral("MIN(") + groupSpelling(column) + QStringLiteral(") OVER (PARTITION BY ") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // equalsIgnoringCase(column) for the text, with its values, written so that an index keyed by
    // ignoringCaseKey(column) finds the rows instead of a scan of the table. The same rows either way.
    struct Condition {
        QString sql;
        QVariantList values;
    };
    virtual Condition equalsIgnoringCaseIndexed(const QString &column, const QString &text) const
    {
        return {equalsIgnoringCase(column), {text}};
    }
    // An expression that is true when two text expressions (columns of two tables, most often) are equal
    // without regard to case, written so that an index on either column still finds the rows: on SQLite
    // the NOCASE collation every text column has (it folds A-Z only: codes and names that differ in
    // another letter's case stay apart there), on PostgreSQL lower() of both, which the case-free
    // indexes (ignoringCaseKey) serve.
    virtual QString sameIgnoringCase(const QString &left, const QString &right) const = 0;
    // An expression that is true when column matches the bound LIKE pattern, without regard to case;
    // a backslash in the pattern makes the character after it plain (see containsPattern).
    virtual QString likeIgnoringCase(const QString &column) const = 0;
    // The LIKE pattern of likeIgnoringCase that matches any text holding text: text between two "%", its
    // %, _ and backslashes made plain, so "50%" finds "50%" and a quote is just a quote.
    static QString containsPattern(const QString &text);
    // "(a LIKE ?) OR (b LIKE ?) ...": true when any of columns holds text as likeIgnoringCase() finds it,
    // the containsPattern of text bound once per column. What every search text of a list goes through.
    Condition anyContains(const QStringList &columns, const QString &text) const;

    // The index that narrows the item searches (description, code and department of Stock) before their
    // LIKE test, where the engine needs one beside its plain indexes (SQLite, see SqliteItemSearch.h;
    // PostgreSQL's trigram index serves ILIKE by itself). The statements that make it for a new database,
    // or, with forRowsAlreadyThere, that replace whatever part of it a database holds and fill it from the
    // rows already there; empty where the engine has none.
    virtual QStringList itemSearchIndexSql(bool forRowsAlreadyThere) const { return {}; }
    // True when the database holds the whole of that index. Throws DbError.
    virtual bool hasItemSearchIndex(const QSqlDatabase &db) const { return false; }
    // A condition true for at least every row of Stock (its ID in idColumn) where one of columns (StkDesc,
    // StkCode, StkDept) holds text as likeIgnoringCase() finds it, answered from that index; empty where
    // the index cannot narrow the search. Only a narrowing: the LIKE test still decides.
    virtual Condition itemSearchNarrowing(const QString &idColumn, const QStringList &columns, const QString &text) const { return {}; }

    // A count of the rows of Stock that itemSearchNarrowing lets through for the text, counted no further
    // than atMost + 1: a statement of one row and column; empty where that narrowing is.
    virtual Condition itemSearchCandidates(const QStringList &columns, const QString &text, int atMost) const { return {}; }

    // Reading a list a page at a time, in the ascending order of some columns that ends in a unique one,
    // a null before every value on both engines. The key of that order for column, in an ORDER BY or an
    // index ("StkDesc NULLS FIRST"; SQLite sorts so already and takes no such words in an index).
    virtual QString nullsFirst(const QString &column) const { return column + QStringLiteral(" NULLS FIRST"); }
    // The rows after the one whose values of columns are key, in that order; written so that an index on
    // the columns in that order starts at the key rather than at the top.
    Condition rowsAfter(const QStringList &columns, const QVariantList &key) const;

    // Inside a transaction: the statement that keeps other writers off the table until it ends, or empty
    // where a write transaction holds the whole database already (SQLite).
    virtual QString lockTableSql(const QString &table) const { Q_UNUSED(table); return {}; }
    // The first statement of a transaction that checks a new key of table (a code, an account, a name)
    // and then stores it: from here until the transaction ends no other station that runs the same
    // statement gets past it, and the checks that follow see every row stored before. SQLite takes its
    // write lock at once (a read first would leave the transaction on a snapshot it could not write
    // from); PostgreSQL takes a lock named for the table, which only these saves take, so the tills'
    // own writes to the table never wait on it.
    virtual QString lockKeysSql(const QString &table) const = 0;
    // An expression for the whole days from the day of the date-time column to the day bound as ?
    // (the old server's DATEDIFF(d, column, ?)); null when the column is.
    virtual QString daysSince(const QString &column) const = 0;
    // The query that lists the other stations connected to this database (hostname column),
    // or empty when the engine has no such notion (one embedded file).
    virtual QString otherStationsSql() const = 0;

    // The start's index builds, which several stations may begin at the same moment. The station that
    // builds holds a lock of its session that the server keeps until it is let go or the session ends (a
    // killed program, a power failure): the server, not a station, knows whether a build is under way.
    // Empty where the engine lets one station at a time change the schema anyway (SQLite).
    // One row, true when this session holds the lock named by the bound text now; never waits for it.
    virtual QString tryLockForSessionSql() const { return {}; }
    // Lets this session's lock named by the bound text go.
    virtual QString unlockForSessionSql() const { return {}; }
    // The indexes (lower case) that a build which failed or was killed left under their names, unusable,
    // and that no session is building now; none where a build never leaves one. Throws DbError.
    virtual QSet<QString> abandonedIndexNames(const QSqlDatabase &db) const
    {
        Q_UNUSED(db);
        return {};
    }
    // Removes an index (one such, or one nothing asks for any more) without holding up the writes to its table.
    virtual QString dropIndexSql(const QString &index) const { return QStringLiteral("DROP INDEX IF EXISTS ") + index; }
    // The first statement of a transaction in which a start adds a table or column or widens one, when it
    // is still missing once this statement returns: a second station starting at the same moment waits
    // here until the first commits, and its check then finds the change made. Empty where the transaction
    // takes the write lock of the whole database as it begins (SQLite).
    virtual QString lockSchemaChangeSql() const { return {}; }

    // Backup and restore. The station itself writes and reads the file, never the server.
    // Writes a copy of the database of params to target. The copy is made beside it under a temporary
    // name, checked, its digest written beside target (BackupDigest), and only then renamed over target:
    // target is the old file or a complete, checked new one. What a killed backup or restore of this
    // station left beside target (or on the server) is cleared first. Throws DbError.
    virtual void backupDatabase(const ConnectionParams &params, const QString &target) const = 0;
    // Why file cannot restore a database of this engine (another engine's backup, no digest or another
    // content than its digest says, damaged, no System table); empty when it can. withoutDigest: a file
    // with no digest beside it is judged by the engine's checks alone (the manager has been warned that
    // nothing vouches for its content); a digest that is there must still match.
    virtual QString checkBackup(const QString &file, bool withoutDigest = false) const = 0;
    // Replaces the database of params with the content of file, which it checks as checkBackup does,
    // refusing in the same words (so there is no need to call checkBackup first, which reads the whole
    // file once more). The program's own connection must be closed (and reopened after, whatever the
    // outcome); any other connection makes it fail, naming what holds it, and on a server no station is
    // let in from its start until the swap is done or undone. A restored server database has its planner
    // statistics when this returns. A failure leaves the database as it was. Throws DbError.
    // withoutDigest as for checkBackup.
    virtual void restoreDatabase(const ConnectionParams &params, const QString &file, bool withoutDigest = false) const = 0;

    // Values
    // Converts a value to the form this engine stores: flags as 0/1, dates in the fixed text form on SQLite.
    virtual QVariant toStored(const QVariant &value) const;
    // Whether copyRows can write these rows into the columns of table: false where the engine has no bulk
    // path, where a value is not a text, an integer or a double, on PostgreSQL where a column is not a text,
    // integer or floating one of the schema (a decimal or a date could be read otherwise than a bound value
    // is) or while the connection is still busy with a statement, and on SQLite outside a transaction (a
    // row at a time would each be a transaction of its own).
    virtual bool canCopyRows(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const
    {
        return false;
    }
    // Writes rows into the columns of table through the engine's bulk path (PostgreSQL's COPY, SQLite's own
    // statement bound row by row), the values sent as data, never as SQL text; the values are in stored
    // form and cut to their columns' widths, a null text stored as null as a bound one is. Throws DbError
    // with the engine's text.
    virtual void copyRows(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const {}
    // The statement copyRows sends.
    virtual QString copyRowsSql(const QString &table, const QStringList &columns) const { return QString(); }
    // True for a value stored as null: none, or a null text (as the drivers bind it).
    static bool storedAsNull(const QVariant &value)
    {
        return value.isNull() || (value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull());
    }

    // Splits a batch into single statements: a statement ends with ";" at the end of a line.
    static QStringList splitBatch(const QString &batch);

protected:
    // Runs a catalogue query with the values bound in order; true when it gives a row. Throws DbError.
    static bool anyRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values);
    // Runs a catalogue query and gives its first column's texts in lower case. Throws DbError.
    static QSet<QString> firstColumnLowered(const QSqlDatabase &db, const QString &sql);
};

// The fixed text form of a date and time on SQLite, and how the system's SQL texts show a date.
namespace SqlDates {
inline const char *StoredForm = "yyyy-MM-dd HH:mm:ss";
// Reads a stored date-time whichever engine it came from; an empty or unreadable value is invalid.
QDateTime toDateTime(const QVariant &value);
// The same date and time as written, held without a time zone (Qt::UTC): differences between two of
// them are plain wall-clock arithmetic, as the tills meant them, and cost no time-zone look-up.
QDateTime toWallClock(const QVariant &value);
QDate toDate(const QVariant &value);
}

// Any non-zero value is true, as the tills always wrote flags.
bool sqlFlag(const QVariant &value);

// A stored value as the text it shows, blank for a null on every engine: PostgreSQL's driver gives a
// null number as a null of its type, whose text is "0".
inline QString sqlText(const QVariant &value)
{
    return value.isNull() ? QString(QLatin1String("")) : value.toString();
}
