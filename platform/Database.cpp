#include "Database.h"

#include "schema/SchemaTables.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

namespace {

QAtomicInt connectionCounter;

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    if (text.isEmpty())
        text = error.text();
    return text.trimmed();
}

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
    close();
    const SqlDialect *dialect = SqlDialect::forProvider(params.provider);
    if (!dialect)
        throw DbError(QStringLiteral("Unknown database provider \"%1\"").arg(params.provider));
    m_dialect = dialect;
    m_params = params;
    {
        QSqlDatabase db = QSqlDatabase::contains(m_connectionName) ? QSqlDatabase::database(m_connectionName, false)
                                                                   : QSqlDatabase::addDatabase(dialect->provider(), m_connectionName);
        dialect->configure(db, params, applicationName);
        if (!db.open())
            throw DbError(errorText(db.lastError()));
        dialect->afterOpen(db);
    }
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen()) {
        if (m_transactionDepth > 0)
            db.rollback();
        db.close();
    }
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

QSqlQuery Database::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(m_dialect->toStored(value));
    if (!query.exec())
        throw DbError(errorText(query.lastError()));
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = exec(sql, values);
    if (query.next())
        return query.value(0);
    return {};
}

void Database::execDirect(const QString &sql) const
{
    QSqlQuery query(handle());
    if (!query.exec(sql))
        throw DbError(errorText(query.lastError()));
}

QVariant Database::fitValue(const QString &table, const QString &column, const QVariant &value) const
{
    QVariant stored = m_dialect->toStored(value);
    if (stored.isNull())
        return stored;
    const schema::TableDef *def = schema::findTable(table);
    const schema::ColumnDef *col = def ? def->column(column) : nullptr;
    if (col && (col->type == schema::ColumnType::Varchar || col->type == schema::ColumnType::Char) && col->width > 0 &&
        stored.typeId() != QMetaType::QByteArray) {
        QString text = stored.toString();
        if (text.size() > col->width)
            text.truncate(col->width);
        stored = text;
    }
    return stored;
}

qint64 Database::insert(const QString &table, const SqlValues &values) const
{
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (const auto &[column, value] : values) {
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

    QSqlQuery query(handle());
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()));
    for (const QVariant &value : bound)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(errorText(query.lastError()));
    if (!identity)
        return 0;
    if (m_dialect->engine() == SqlDialect::Engine::PostgreSQL)
        return query.next() ? query.value(0).toLongLong() : 0;
    return query.lastInsertId().toLongLong();
}

int Database::update(const QString &table, const SqlValues &values, const QString &where, const QVariantList &whereValues) const
{
    QStringList sets;
    QVariantList bound;
    for (const auto &[column, value] : values) {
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
        if (!handle().transaction())
            throw DbError(errorText(handle().lastError()));
        ++m_transactionSerial;
    }
    ++m_transactionDepth;
}

void Database::commit()
{
    if (m_transactionDepth == 0)
        return;
    if (m_transactionDepth == 1 && !handle().commit()) {
        const QString text = errorText(handle().lastError());
        handle().rollback();
        m_transactionDepth = 0;
        throw DbError(text);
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
