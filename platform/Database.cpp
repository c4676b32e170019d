#include "Database.h"

#include "TextRules.h"
#include "schema/SchemaTables.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

QAtomicInt connectionCounter;

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    if (text.isEmpty())
        text = error.text();
    text = text.trimmed();
    // A broken connection can fail a statement with no text at all; a box must still say something.
    if (text.isEmpty())
        text = QStringLiteral("The database gave no reason for the failure");
    return text;
}

// A text with U+0000 reaches PostgreSQL cut short at it (the server then finds an unterminated quoted
// string) and SQLite keeps a character no other program reads back: it is refused before anything is sent.
void refuseNul(const QVariant &value, const QString &column = QString())
{
    if (value.typeId() != QMetaType::QString || !TextRules::holdsNul(value.toString()))
        return;
    const QString what = column.isEmpty() ? QStringLiteral("A text value") : QStringLiteral("The text for ") + column;
    throw DbError(what + QStringLiteral(" holds a NUL character (U+0000), which the database cannot take, so nothing was sent: \"") +
                  TextRules::shown(value.toString()) + QLatin1Char('"'));
}

// Text cut to the column's width; col is the schema's column or null when the schema does not know it.
QVariant fitStored(const schema::ColumnDef *col, QVariant stored)
{
    if (stored.isNull() || !col)
        return stored;
    if ((col->type == schema::ColumnType::Varchar || col->type == schema::ColumnType::Char) && col->width > 0 &&
        stored.typeId() != QMetaType::QByteArray) {
        QString text = stored.toString();
        if (text.size() > col->width)
            text.truncate(col->width);
        stored = text;
    }
    return stored;
}

const schema::ColumnDef *findColumn(const QString &table, const QString &column)
{
    const schema::TableDef *def = schema::findTable(table);
    return def ? def->column(column) : nullptr;
}

// Enough statements for every table's writes; past it the cache starts again rather than grow.
constexpr int PreparedCacheSize = 64;
// Rows a statement in insertRows, and the most values one statement binds (the lowest limit of the
// engines we run on).
constexpr int RowsPerStatement = 100;
constexpr int MaxBoundValues = 999;

} // namespace

Database::Database()
    : m_connectionName(QStringLiteral("marqueta-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
    , m_dialect(&SqlDialect::sqlite())
{
}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::open(const QString &connectionString, const QString &applicationName)
{
    QString error;
    const ConnectionParams params = ConnectionString::parse(connectionString, &error);
    if (!params.isValid())
        throw DbError(error);
    open(params, applicationName);
}

void Database::open(const ConnectionParams &params, const QString &applicationName)
{
    closeConnection();
    m_mayBeLost = false;
    const SqlDialect *dialect = SqlDialect::forProvider(params.provider);
    if (!dialect)
        throw DbError(QStringLiteral("Unknown database provider \"%1\"").arg(params.provider));
    m_dialect = dialect;
    m_params = params;
    m_applicationName = applicationName;
    // A connection made for another engine (a server chosen before this one) keeps its driver: it goes.
    if (QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).driverName() != dialect->provider())
        QSqlDatabase::removeDatabase(m_connectionName);
    {
        QSqlDatabase db = QSqlDatabase::contains(m_connectionName) ? QSqlDatabase::database(m_connectionName, false)
                                                                   : QSqlDatabase::addDatabase(dialect->provider(), m_connectionName);
        dialect->configure(db, params, applicationName);
        m_claim = dialect->claimWhileOpen(params, m_lockWaitMs);
        if (!db.open()) {
            QString refusal;
            const bool again = dialect->mayOpenAfterRefusal(params, db.lastError(), &refusal);
            if (!again || !db.open()) {
                m_claim.reset();
                throw DbError(!again && !refusal.isEmpty() ? refusal : errorText(db.lastError()));
            }
        }
        // Before the connection's first statements, which may wait for a lock already.
        dialect->setLockWait(db, m_lockWaitMs);
        dialect->afterOpen(db);
    }
    m_wanted = true;
}

void Database::setLockWait(int ms)
{
    m_lockWaitMs = ms;
    if (isOpen()) {
        QSqlDatabase db = handle();
        m_dialect->setLockWait(db, ms);
    }
}

void Database::close()
{
    m_wanted = false;
    closeConnection();
}

void Database::closeConnection()
{
    // A held statement still reading keeps its connection until it ends; the next one opens afresh.
    m_heldConnection.reset();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    m_prepared.clear();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen()) {
        if (m_transactionDepth > 0)
            db.rollback();
        db.close();
    }
    m_claim.reset();
    m_transactionDepth = 0;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

DbError Database::failed(const QSqlError &error) const
{
    m_mayBeLost = true;
    if (m_dialect->lockWaitExceeded(error))
        return DbError(QLatin1String(AnotherStationSaving) + QStringLiteral("\r\r") + errorText(error));
    return DbError(errorText(error));
}

bool Database::connectionStands() const
{
    QSqlDatabase db = handle();
    if (!db.isOpen())
        return false;
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("SELECT 1"));
}

void Database::reopenLost() const
{
    // The server ended the session (a restart does that to every one): open it again with the settings
    // it was opened with.
    m_mayBeLost = false;
    try {
        const_cast<Database *>(this)->open(m_params, m_applicationName);
    } catch (const DbError &e) {
        m_mayBeLost = true;
        throw DbError(QStringLiteral("The connection to the database was lost and cannot be made again: ") + e.message());
    }
}

void Database::reconnectIfLost() const
{
    if (!m_mayBeLost || m_transactionDepth > 0 || !m_wanted)
        return;
    m_mayBeLost = false;
    if (!connectionStands())
        reopenLost();
}

template <typename Attempt>
auto Database::againIfLost(Attempt attempt) const -> decltype(attempt())
{
    try {
        return attempt();
    } catch (const DbError &) {
        // Inside a transaction the work before this statement went with the session: the transaction
        // fails. A connection closed on purpose stays closed, and one that still answers gave a real failure.
        if (m_transactionDepth > 0 || !m_wanted || connectionStands())
            throw;
    }
    // The statement never reached a session that could run it: once more on a new one.
    reopenLost();
    return attempt();
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values) const
{
    return execOnShared(sql, values, true);
}

QSqlQuery Database::execOnShared(const QString &sql, const QVariantList &values, bool forwardOnly) const
{
    for (const QVariant &value : values)
        refuseNul(value);
    reconnectIfLost();
    return againIfLost([&] {
        aboutToRun(sql);
        QSqlQuery query(handle());
        query.setForwardOnly(forwardOnly);
        if (!prepareAndRun(query, sql, values))
            throw failed(query.lastError());
        return query;
    });
}

bool Database::prepareAndRun(QSqlQuery &query, const QString &sql, const QVariantList &values) const
{
    // A statement without values goes as it is: on PostgreSQL the driver's prepare is a round trip of
    // its own, and another to drop it when the query goes.
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(m_dialect->toStored(value));
    return query.exec();
}

bool Database::readsOnASecondConnection() const
{
    if (m_dialect->engine() != SqlDialect::Engine::SQLite)
        return false;
    const QString file = handle().databaseName();
    return !file.isEmpty() && file != QLatin1String(":memory:") && !file.contains(QLatin1String("mode=memory"));
}

bool Database::openSecondConnection(QSqlDatabase &db) const
{
    m_dialect->configure(db, m_params, m_applicationName);
    if (!db.open())
        return false;
    m_dialect->setLockWait(db, m_lockWaitMs);
    m_dialect->afterOpen(db);
    return true;
}

HeldQuery::Connection::~Connection()
{
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

HeldQuery::~HeldQuery()
{
    m_query = QSqlQuery(); // its statement ends, and the snapshot it held
    if (m_connection)
        m_connection->busy = false;
}

std::unique_ptr<HeldQuery> Database::execHeld(const QString &sql, const QVariantList &values) const
{
    std::unique_ptr<HeldQuery> held(new HeldQuery);
    if (!readsOnASecondConnection()) {
        // A database in memory has no second connection to it; one statement of SQLite's keeps its rows
        // apart from the others' on the same connection.
        held->m_query = execOnShared(sql, values, m_dialect->engine() == SqlDialect::Engine::SQLite);
        return held;
    }
    for (const QVariant &value : values)
        refuseNul(value);
    aboutToRun(sql);
    // The kept second connection when no held statement reads on it: one that does would show the next
    // statement the database as it was when it began.
    std::shared_ptr<HeldQuery::Connection> connection = m_heldConnection && !m_heldConnection->busy ? m_heldConnection : nullptr;
    if (!connection) {
        connection = std::make_shared<HeldQuery::Connection>();
        connection->name = m_connectionName + QStringLiteral("-held-") + QString::number(connectionCounter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->provider(), connection->name);
        if (!openSecondConnection(db))
            throw DbError(errorText(db.lastError()));
        if (!m_heldConnection)
            m_heldConnection = connection;
    }
    connection->busy = true;
    held->m_connection = connection;
    held->m_query = QSqlQuery(QSqlDatabase::database(connection->name, false));
    held->m_query.setForwardOnly(true);
    if (!prepareAndRun(held->m_query, sql, values))
        throw DbError(errorText(held->m_query.lastError()));
    return held;
}

namespace {
// Reads every row of a run query into `into`; the field names too when asked for.
bool readRows(QSqlQuery &query, QVector<QVariantList> &into, QStringList *fields)
{
    const QSqlRecord record = query.record();
    if (fields)
        for (int i = 0; i < record.count(); ++i)
            *fields << record.fieldName(i);
    const int width = record.count();
    // A failed read is the caller's failure: false.
    while (query.next()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row << query.value(i);
        into.append(std::move(row));
    }
    return !query.lastError().isValid();
}
} // namespace

Database::SharedReading Database::readSharesAtOnce(const QVector<Statement> &statements) const
{
    return readSharesOnThreads(Statement(), [&](const QVector<QVariantList> &) { return statements; },
                               int(std::min<qsizetype>(statements.size(), std::max(2, QThread::idealThreadCount()))));
}

Database::SharedReading Database::readSharesAtOnce(const Statement &listing, const SharesOf &sharesOf) const
{
    return readSharesOnThreads(listing, sharesOf, std::max(2, QThread::idealThreadCount()));
}

Database::SharedReading Database::readSharesInTurn(const Statement &listing, const SharesOf &sharesOf) const
{
    reconnectIfLost();
    QSqlDatabase db = handle();
    const auto run = [&](const QString &sql) {
        aboutToRun(sql);
        QSqlQuery query(db);
        if (!query.exec(sql))
            throw failed(query.lastError());
    };
    const auto readInto = [&](const Statement &statement, QVector<QVariantList> &into, QStringList *fields) {
        for (const QVariant &value : statement.second)
            refuseNul(value);
        aboutToRun(statement.first);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!prepareAndRun(query, statement.first, statement.second) || !readRows(query, into, fields))
            throw failed(query.lastError());
    };
    // Outside a transaction each statement would see the database as it stands when it runs; one read
    // transaction sees it as it stood at its first read (PostgreSQL's default gives each statement its own).
    const bool own = m_transactionDepth == 0;
    if (own)
        run(m_dialect->engine() == SqlDialect::Engine::PostgreSQL ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY")
                                                                  : QStringLiteral("BEGIN"));
    try {
        QVector<QVariantList> listed;
        if (!listing.first.isEmpty())
            readInto(listing, listed, nullptr);
        const QVector<Statement> shares = sharesOf(listed);
        SharedReading read;
        read.rows.resize(shares.size());
        for (qsizetype i = 0; i < shares.size(); ++i)
            readInto(shares[i], read.rows[i], i == 0 ? &read.fields : nullptr);
        if (own)
            run(QStringLiteral("COMMIT"));
        return read;
    } catch (...) {
        if (own)
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

namespace {
// What the workers of one shared reading and the thread that leads them tell each other.
struct SharedMoment {
    std::mutex mutex;
    std::condition_variable changed;
    int begun = 0;          // workers whose connection stands in a transaction that has read nothing (or failed)
    bool read = false;      // every transaction has read once: read the shares
    bool abandoned = false; // read nothing
    QVector<sqlite3 *> connections;
    // Given before read, and only read by the workers (a share's rows each its own worker's).
    QVector<Database::Statement> shares;
    QVector<QVariantList> *rows = nullptr;
    std::atomic<qsizetype> next{0};
    QVector<QString> failures;

    void tell(const std::function<void()> &change)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            change();
        }
        changed.notify_all();
    }
    void await(const std::function<bool()> &done)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, done);
    }
    QString firstFailure()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const QString &failure : failures)
            if (!failure.isEmpty())
                return failure;
        return {};
    }
};

sqlite3 *sqliteOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

// The most the write lock that fixes the moment is waited for: behind another station's long save the
// shares are read in turn on one connection instead, which waits for nothing.
constexpr int MomentLockWaitMs = 1000;
} // namespace

Database::SharedReading Database::readSharesOnThreads(const Statement &listing, const SharesOf &sharesOf, int workerCount) const
{
    if (!readsOnASecondConnection() || m_transactionDepth > 0 || workerCount < 2)
        return readSharesInTurn(listing, sharesOf);

    // Each worker begins a transaction on a connection of its own and waits. This station then takes the
    // write lock on one more connection, so that no station commits meanwhile, reads the listing there and
    // reads once in every worker's transaction, which fixes the database that transaction sees: all see the
    // same. The lock goes at once, and the workers read their shares as the database stood then. The engine
    // lets a connection be used by one thread and then another, never by two at once: a worker waits
    // while its connection reads here.
    SharedMoment moment;
    moment.failures.resize(workerCount);
    moment.connections.resize(workerCount);
    SharedReading read;
    const auto work = [&](int w) {
        // Qt lets a connection be used only in the thread that made it: each worker opens and closes its own.
        const QString name = m_connectionName + QStringLiteral("-share-") + QString::number(connectionCounter.fetchAndAddRelaxed(1));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->provider(), name);
            QString failure;
            const bool opened = openSecondConnection(db);
            if (!opened) {
                failure = errorText(db.lastError());
            } else {
                QSqlQuery begin(db);
                if (!begin.exec(QStringLiteral("BEGIN")))
                    failure = errorText(begin.lastError());
                else if (!sqliteOf(db))
                    failure = QStringLiteral("The embedded database gave no connection handle");
            }
            moment.tell([&] {
                moment.failures[w] = failure;
                moment.connections[w] = failure.isEmpty() ? sqliteOf(db) : nullptr;
                ++moment.begun;
            });
            moment.await([&] { return moment.read || moment.abandoned; });
            if (failure.isEmpty() && !moment.abandoned)
                for (qsizetype k; (k = moment.next.fetch_add(1)) < moment.shares.size();) {
                    const Statement &share = moment.shares.at(k);
                    QSqlQuery query(db);
                    query.setForwardOnly(true);
                    if (!prepareAndRun(query, share.first, share.second) || !readRows(query, moment.rows[k], k == 0 ? &read.fields : nullptr)) {
                        const QString why = errorText(query.lastError());
                        moment.tell([&] { moment.failures[w] = why; });
                        break;
                    }
                }
            if (opened)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };

    std::vector<std::thread> workers;
    // However this ends, the workers are let go and waited for, after the write lock has gone.
    struct Joined {
        SharedMoment &moment;
        std::vector<std::thread> &workers;
        ~Joined()
        {
            moment.tell([&] { moment.abandoned = true; });
            for (std::thread &worker : workers)
                worker.join();
        }
    } joined{moment, workers};
    for (int w = 0; w < workerCount; ++w)
        workers.emplace_back(work, w);
    moment.await([&] { return moment.begun == workerCount; });
    if (const QString failure = moment.firstFailure(); !failure.isEmpty())
        throw DbError(failure);

    const QString lockName = m_connectionName + QStringLiteral("-moment-") + QString::number(connectionCounter.fetchAndAddRelaxed(1));
    struct Removed {
        QString name;
        ~Removed() { QSqlDatabase::removeDatabase(name); }
    } removed{lockName};
    bool locked = false;
    {
        QSqlDatabase lockDb = QSqlDatabase::addDatabase(m_dialect->provider(), lockName);
        if (!openSecondConnection(lockDb))
            throw DbError(errorText(lockDb.lastError()));
        m_dialect->setLockWait(lockDb, std::min(m_lockWaitMs, MomentLockWaitMs));
        aboutToRun(QStringLiteral("BEGIN IMMEDIATE"));
        locked = QSqlQuery(lockDb).exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (locked) {
            const auto release = [&] {
                QSqlQuery(lockDb).exec(QStringLiteral("ROLLBACK"));
                lockDb.close();
            };
            try {
                QVector<QVariantList> listed;
                if (!listing.first.isEmpty()) {
                    for (const QVariant &value : listing.second)
                        refuseNul(value);
                    aboutToRun(listing.first);
                    QSqlQuery query(lockDb);
                    query.setForwardOnly(true);
                    if (!prepareAndRun(query, listing.first, listing.second) || !readRows(query, listed, nullptr))
                        throw DbError(errorText(query.lastError()));
                }
                QVector<Statement> shares = sharesOf(listed);
                for (const Statement &statement : shares) {
                    for (const QVariant &value : statement.second)
                        refuseNul(value);
                    aboutToRun(statement.first);
                }
                for (sqlite3 *connection : std::as_const(moment.connections))
                    if (sqlite3_exec(connection, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK)
                        throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
                release();
                read.rows.resize(shares.size());
                moment.tell([&] {
                    moment.shares = std::move(shares);
                    moment.rows = read.rows.data();
                    moment.read = true;
                });
            } catch (...) {
                release();
                throw;
            }
        }
        lockDb.close();
    }
    if (!locked) {
        // Another station's long save holds the lock (or this station may only read the file).
        moment.tell([&] { moment.abandoned = true; });
        return readSharesInTurn(listing, sharesOf);
    }
    for (std::thread &worker : workers)
        worker.join();
    workers.clear();
    if (const QString failure = moment.firstFailure(); !failure.isEmpty())
        throw DbError(failure);
    return read;
}

void throwIfReadFailed(const QSqlQuery &query)
{
    if (query.lastError().isValid())
        throw DbError(errorText(query.lastError()));
}

void Database::throwIfReadFailed(const QSqlQuery &query) const
{
    if (query.lastError().isValid())
        throw failed(query.lastError());
}

QVariant Database::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = exec(sql, values);
    if (query.next())
        return query.value(0);
    throwIfReadFailed(query);
    return {};
}

QVariantMap Database::firstRow(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = exec(sql, values);
    QVariantMap row;
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toLower(), query.value(i));
    } else {
        throwIfReadFailed(query);
    }
    return row;
}

void Database::execDirect(const QString &sql) const
{
    // Schema changes come this way; a statement kept from before one may no longer fit the table
    // (PostgreSQL refuses one whose result changed type), so all are prepared afresh after it.
    reconnectIfLost();
    againIfLost([&] {
        m_prepared.clear();
        aboutToRun(sql);
        QSqlQuery query(handle());
        if (!query.exec(sql))
            throw failed(query.lastError());
    });
}

QSqlQuery &Database::prepared(const QString &sql) const
{
    reconnectIfLost();
    auto found = m_prepared.find(sql);
    if (found != m_prepared.end())
        return *found;
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failed(query.lastError());
    if (m_prepared.size() >= PreparedCacheSize)
        m_prepared.clear();
    return *m_prepared.insert(sql, query);
}

QSqlQuery &Database::runKept(const QString &sql, const QVariantList &values) const
{
    return *againIfLost([&] {
        QSqlQuery &query = prepared(sql);
        run(query, sql, values);
        return &query;
    });
}

void Database::run(QSqlQuery &query, const QString &sql, const QVariantList &values) const
{
    for (const QVariant &value : values)
        refuseNul(value);
    aboutToRun(sql.isEmpty() ? query.lastQuery() : sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec()) {
        const DbError error = failed(query.lastError());
        if (!sql.isEmpty())
            m_prepared.remove(sql);
        throw error;
    }
}

QVariant Database::fitValue(const QString &table, const QString &column, const QVariant &value) const
{
    return fitStored(findColumn(table, column), m_dialect->toStored(value));
}

qint64 Database::insert(const QString &table, const SqlValues &values) const
{
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        refuseNul(value, column);
        columns << column;
        marks << QStringLiteral("?");
        bound << fitValue(table, column, value);
    }
    QString sql = QStringLiteral("INSERT INTO ") + table;
    if (columns.isEmpty())
        sql += QStringLiteral(" DEFAULT VALUES");
    else
        sql += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               marks.join(QStringLiteral(", ")) + QLatin1Char(')');

    const schema::TableDef *def = schema::findTable(table);
    const schema::ColumnDef *identity = nullptr;
    if (def) {
        for (const schema::ColumnDef &c : def->columns)
            if (c.isIdentity())
                identity = &c;
    }
    if (identity && m_dialect->engine() == SqlDialect::Engine::PostgreSQL)
        sql += QStringLiteral(" RETURNING ") + QLatin1String(identity->name);

    QSqlQuery &query = runKept(sql, bound);
    if (!identity)
        return 0;
    if (m_dialect->engine() == SqlDialect::Engine::PostgreSQL)
        return query.next() ? query.value(0).toLongLong() : 0;
    return query.lastInsertId().toLongLong();
}

void Database::insertRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const
{
    if (rows.isEmpty())
        return;
    reconnectIfLost();
    const QVector<const schema::ColumnDef *> defs = checkedRows(table, columns, rows);
    const int perStatement = std::max(1, std::min<int>(RowsPerStatement, MaxBoundValues / int(columns.size())));
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    const QString oneRow = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString full = head + QStringList(perStatement, oneRow).join(QStringLiteral(", "));

    QVariantList bound;
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const int count = int(std::min<qsizetype>(perStatement, rows.size() - start));
        bound.clear();
        bound.reserve(count * columns.size());
        for (qsizetype r = start; r < start + count; ++r)
            for (int c = 0; c < columns.size(); ++c)
                bound << fitStored(defs[c], m_dialect->toStored(rows[r][c]));
        if (count == perStatement) {
            runKept(full, bound);
        } else {
            // The last, shorter statement differs from one call to the next: not worth keeping.
            againIfLost([&] {
                QSqlQuery query(handle());
                if (!query.prepare(head + QStringList(count, oneRow).join(QStringLiteral(", "))))
                    throw failed(query.lastError());
                run(query, QString(), bound);
            });
        }
    }
}

QVector<const schema::ColumnDef *> Database::checkedRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const
{
    if (columns.isEmpty())
        throw DbError(QStringLiteral("No columns given for the rows of %1").arg(table));
    for (const QVariantList &row : rows) {
        if (row.size() != columns.size())
            throw DbError(QStringLiteral("A row of %1 gives %2 values for %3 columns").arg(table).arg(row.size()).arg(columns.size()));
        for (int c = 0; c < columns.size(); ++c)
            refuseNul(row[c], columns[c]);
    }
    QVector<const schema::ColumnDef *> defs;
    defs.reserve(columns.size());
    for (const QString &column : columns)
        defs << findColumn(table, column);
    return defs;
}

void Database::insertBulk(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows) const
{
    if (rows.isEmpty())
        return;
    reconnectIfLost();
    const QVector<const schema::ColumnDef *> defs = checkedRows(table, columns, rows);
    QVector<QVariantList> stored;
    stored.reserve(rows.size());
    for (const QVariantList &row : rows) {
        QVariantList values;
        values.reserve(row.size());
        for (int c = 0; c < columns.size(); ++c)
            values << fitStored(defs[c], m_dialect->toStored(row[c]));
        stored << std::move(values);
    }
    if (!m_dialect->canCopyRows(handle(), table, columns, stored)) {
        insertRows(table, columns, rows);
        return;
    }
    againIfLost([&] {
        aboutToRun(m_dialect->copyRowsSql(table, columns));
        try {
            m_dialect->copyRows(handle(), table, columns, stored);
        } catch (const DbError &) {
            m_mayBeLost = true;
            throw;
        }
    });
}

int Database::update(const QString &table, const SqlValues &values, const QString &where, const QVariantList &whereValues) const
{
    QStringList sets;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        refuseNul(value, column);
        sets << column + QStringLiteral(" = ?");
        bound << fitValue(table, column, value);
    }
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    bound << whereValues;
    QSqlQuery query = exec(sql, bound);
    return query.numRowsAffected();
}

void Database::beginTransaction()
{
    if (m_transactionDepth == 0) {
        reconnectIfLost();
        const QString begin = m_dialect->beginTransactionSql();
        againIfLost([&] {
            aboutToRun(begin.isEmpty() ? QStringLiteral("BEGIN") : begin);
            if (begin.isEmpty()) {
                if (!handle().transaction())
                    throw failed(handle().lastError());
            } else {
                QSqlQuery query(handle());
                if (!query.exec(begin))
                    throw failed(query.lastError());
            }
        });
        ++m_transactionSerial;
    }
    ++m_transactionDepth;
}

void Database::commit()
{
    if (m_transactionDepth == 0)
        return;
    if (m_transactionDepth == 1) {
        QString failure;
        try {
            aboutToRun(QStringLiteral("COMMIT"));
            if (!handle().commit())
                failure = failed(handle().lastError()).message();
        } catch (const DbError &e) {
            failure = e.message();
        }
        if (!failure.isNull()) {
            handle().rollback();
            m_transactionDepth = 0;
            throw DbError(failure);
        }
    }
    --m_transactionDepth;
}

void Database::rollback()
{
    if (m_transactionDepth == 0)
        return;
    handle().rollback();
    m_transactionDepth = 0;
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.beginTransaction();
    m_serial = m_db.transactionSerial();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_db.inTransaction() || m_db.transactionSerial() != m_serial)
        throw DbError(QStringLiteral("The changes were undone after an earlier error; nothing was stored"));
    m_db.commit();
}
