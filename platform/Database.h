#pragma once
// The one connection a program works on, with the few helpers every page uses: statements with bound
// values that throw DbError on failure, inserts and updates that cut text to the column's width and store
// values in the engine's form, and transactions that roll back unless committed. A bound text that holds
// a NUL character is refused with DbError before anything is sent.

#include "ConnectionString.h"
#include "SqlDialect.h"

#include <QHash>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A column name and the value to write.
using SqlValues = QVector<std::pair<QString, QVariant>>;

// A statement whose rows are read a little at a time while other work goes on over the connection (a
// preview laying out a long list): see Database::execHeld().
class HeldQuery
{
public:
    ~HeldQuery();
    HeldQuery(const HeldQuery &) = delete;
    HeldQuery &operator=(const HeldQuery &) = delete;
    QSqlQuery &query() { return m_query; }

    // A second connection to the embedded database, for held statements only.
    struct Connection {
        QString name;
        bool busy = false; // a held statement reads on it, and its snapshot with it
        ~Connection();
    };

private:
    friend class Database;
    HeldQuery() = default;
    QSqlQuery m_query;
    std::shared_ptr<Connection> m_connection; // none when it runs on the shared one
};

// Throws DbError with the engine's text when the rows of query stopped because reading them failed, not
// because there were no more: for a query run on a connection of its own (a backup's, the catalogue's).
// A query run through a Database is asked through Database::throwIfReadFailed. Called after the last next().
void throwIfReadFailed(const QSqlQuery &query);

class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the connection described by params. Throws DbError with the server's text on failure.
    // A statement outside a transaction that finds the session ended by the server (a restart ends every
    // one) opens the connection once more with the same settings and runs once more on it, so the user
    // never sees the restart; when the server refuses the new connection, its DbError says so with the
    // server's text, and the statement after tries again. Inside a transaction the statement fails (the
    // work before it went with the session), and the next statement outside one opens it again.
    // A connection closed with close() stays closed.
    void open(const ConnectionParams &params, const QString &applicationName = QString());
    void open(const QString &connectionString, const QString &applicationName = QString());
    void close();
    bool isOpen() const;

    // How long a write waits for another station's write lock before it gives up with
    // AnotherStationSaving (SQLite; a PostgreSQL row lock is waited for until it is released). A longer
    // save of another station (a day end) fits in the default; kept across reconnections.
    static constexpr int DefaultLockWaitMs = 10000;
    void setLockWait(int ms);
    int lockWait() const { return m_lockWaitMs; }
    // The start of a failure's text when another station held the lock for longer than the wait; the
    // engine's own text follows it after a blank line.
    static constexpr const char *AnotherStationSaving = "Another station is saving; nothing was stored, please try again";

    const SqlDialect &dialect() const { return *m_dialect; }
    const ConnectionParams &params() const { return m_params; }
    QSqlDatabase handle() const;

    // Prepares sql, binds values in order and runs it (sql without values is run as it is). Throws DbError.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    // exec() for a result read over a while, other statements running on this connection in between. On
    // SQLite it runs on a connection of its own, so the snapshot its unread rows keep never makes a write
    // here fail as stale; on PostgreSQL the client takes the whole result at once, since the driver drops a
    // row-by-row result's unread rows when another statement runs. Throws DbError.
    std::unique_ptr<HeldQuery> execHeld(const QString &sql, const QVariantList &values = {}) const;
    // Statements that each read a share of a large table, read to the end at once and all as the database
    // stood at one moment. On SQLite on a few threads with a connection each, since the engine reads one
    // statement on one core: their transactions are begun while this station holds the write lock for that
    // instant (a few steps), so no commit falls between them; behind another station's long save they run
    // one after the other in one read transaction here. On PostgreSQL, which shares a scan among its own
    // workers, one after the other in one transaction that sees one moment. The field names of the first,
    // and every statement's rows. Inside a transaction they run on this connection and see what it sees.
    // Throws DbError.
    using Statement = std::pair<QString, QVariantList>;
    struct SharedReading {
        QStringList fields;
        QVector<QVector<QVariantList>> rows;
    };
    SharedReading readSharesAtOnce(const QVector<Statement> &statements) const;
    // The same, the shares made by sharesOf from the rows of listing (the kinds a table holds, say), which
    // is read at the very moment the shares read.
    using SharesOf = std::function<QVector<Statement>(const QVector<QVariantList> &listed)>;
    SharedReading readSharesAtOnce(const Statement &listing, const SharesOf &sharesOf) const;
    // Throws DbError when the rows of a query run here stopped because reading them failed, not because
    // there were no more: on PostgreSQL the rows come one at a time, and a session the server ends part-way
    // only stops them. Called after the last next().
    void throwIfReadFailed(const QSqlQuery &query) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // The first row by column name in lower case; empty when there is no row.
    QVariantMap firstRow(const QString &sql, const QVariantList &values = {}) const;
    // Runs a statement without preparing it (DDL, batches of one statement); the statements kept
    // prepared are dropped first, so that none outlives a change of the schema. Throws DbError.
    void execDirect(const QString &sql) const;

    // INSERT of one row; text is cut to the column width known from the schema. Returns the new
    // identity value when the table has one (0 otherwise).
    qint64 insert(const QString &table, const SqlValues &values) const;
    // INSERT of many rows that give the same columns in the same order, a hundred rows a statement;
    // text is cut to the columns' widths as insert() cuts it. An identity column takes its values as
    // for single inserts. Throws DbError; inside a transaction a failure leaves it to be rolled back.
    void insertRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const;
    // The rows of insertRows, the same values stored, by the engine's bulk path where it has one for these
    // columns (SqlDialect::copyRows): for a table filled with many rows at once. Throws DbError.
    void insertBulk(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const;
    // UPDATE table SET ... WHERE where; returns the rows changed.
    int update(const QString &table, const SqlValues &values, const QString &where, const QVariantList &whereValues = {}) const;
    // Cuts text to the column's width, as the old server's datasets did, and converts to stored form.
    QVariant fitValue(const QString &table, const QString &column, const QVariant &value) const;

    // Called with each statement's text before it runs (and "COMMIT" before a commit). For tests: a
    // hook that throws DbError makes that step fail as the server would.
    std::function<void(const QString &sql)> beforeStatement;

    // A transaction takes the engine's write lock when it begins where the engine has one for the whole
    // database (SQLite), so it waits its turn behind another station's save instead of failing part-way.
    bool inTransaction() const { return m_transactionDepth > 0; }
    // Counts the outermost transactions begun on this connection.
    quint64 transactionSerial() const { return m_transactionSerial; }
    void beginTransaction();
    void commit();
    void rollback();

private:
    // The prepared statement of sql, kept for the connection's life so that writes repeated many times
    // (slip rows, log entries) are parsed and planned once. Only for statements whose results are read
    // at once: a second use of the same text starts it again.
    QSqlQuery &prepared(const QString &sql) const;
    // exec() on this connection, its result read row by row from the server or held whole by the client.
    QSqlQuery execOnShared(const QString &sql, const QVariantList &values, bool forwardOnly) const;
    // SQLite on a file: a second connection sees the same database, and reads there keep out of this one's way.
    bool readsOnASecondConnection() const;
    // Opens db, added under a name of its own, to this connection's database with its settings.
    bool openSecondConnection(QSqlDatabase &db) const;
    // readSharesAtOnce() on this connection alone, in one read transaction unless one is open already.
    SharedReading readSharesInTurn(const Statement &listing, const SharesOf &sharesOf) const;
    // readSharesAtOnce() on as many threads, where a second connection can read.
    SharedReading readSharesOnThreads(const Statement &listing, const SharesOf &sharesOf, int workerCount) const;
    // Prepares sql, binds values in order and runs it; false with the query's error when it failed.
    bool prepareAndRun(QSqlQuery &query, const QString &sql, const QVariantList &values) const;
    // Runs a prepared statement with values bound in order; a kept statement (sql) that failed is
    // dropped from the cache.
    void run(QSqlQuery &query, const QString &sql, const QVariantList &values) const;
    // The kept statement of sql run with values, once more on a new session when the server ended this one.
    QSqlQuery &runKept(const QString &sql, const QVariantList &values) const;
    // Runs attempt; outside a transaction, when it failed because the session is gone, opens the
    // connection again and runs it once more.
    template <typename Attempt>
    auto againIfLost(Attempt attempt) const -> decltype(attempt());
    bool connectionStands() const;
    void reopenLost() const;
    void closeConnection();
    // The checks insertRows makes before anything is sent; the schema's columns, null where it has none.
    QVector<const schema::ColumnDef *> checkedRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const;
    // The DbError of a failed statement; marks the connection to be checked before the next one.
    DbError failed(const QSqlError &error) const;
    void reconnectIfLost() const;
    void aboutToRun(const QString &sql) const
    {
        if (beforeStatement)
            beforeStatement(sql);
    }

    QString m_connectionName;
    // The second connection execHeld() keeps for the next held statement while none reads on it.
    mutable std::shared_ptr<HeldQuery::Connection> m_heldConnection;
    mutable QHash<QString, QSqlQuery> m_prepared;
    ConnectionParams m_params;
    QString m_applicationName;
    mutable bool m_mayBeLost = false;
    bool m_wanted = false; // opened, and not closed since
    std::shared_ptr<void> m_claim; // what the dialect holds while the connection is open
    int m_lockWaitMs = DefaultLockWaitMs;
    const SqlDialect *m_dialect = nullptr;
    int m_transactionDepth = 0;
    quint64 m_transactionSerial = 0;
};

// Rolls back unless commit() was called; nests inside an open transaction without committing it early.
// A nested one that rolls back undoes the whole transaction: committing an outer one after that throws
// DbError instead of reporting work as stored that is not.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();

private:
    Database &m_db;
    quint64 m_serial = 0;
    bool m_done = false;
};
