/*
 * Gives each test its own database with a unique catalog name. The database is created on the
 * first open(), and on PostgreSQL it is dropped again in the destructor; a SQLite file goes with
 * the temporary folder.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QUuid>

bool TestDatabase::onPostgres()
{
    // Any other value, or no value at all, means SQLite.
    return qEnvironmentVariable("MARQUETA_TEST_ENGINE") == QLatin1String("postgresql");
}

QString TestDatabase::postgresSocketDir()
{
    return qEnvironmentVariable("MARQUETA_TEST_SERVICES") + QStringLiteral("/pg");
}

int TestDatabase::postgresPort()
{
    return 5439;
}

TestDatabase::TestDatabase()
{
    // Twelve hex digits of a fresh UUID keep tests that share one server from sharing a catalog.
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (onPostgres()) {
        m_params.provider = QStringLiteral("QPSQL");
        m_params.dataSource = postgresSocketDir();
        m_params.port = postgresPort();
        m_params.user = QStringLiteral("postgres");
        m_params.catalog = QStringLiteral("t_") + unique;
    } else {
        m_params.provider = QStringLiteral("QSQLITE");
        m_params.dataSource = m_folder.path();
        m_params.catalog = QStringLiteral("t_") + unique;
    }
}

TestDatabase::~TestDatabase()
{
    // The test's own connection is closed first, so the forced drop below only has to end other
    // sessions.
    if (m_db)
        m_db->close();
    m_db.reset();
    if (onPostgres()) {
        // Drop what this test made, so that a long run leaves the server as it found it.
        Database admin;
        try {
            // Connects to the postgres catalog because a database cannot be dropped from inside
            // itself. Failures are swallowed so the destructor never throws.
            admin.open(ConnectionString::withCatalog(m_params, QStringLiteral("postgres")));
            admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_params.catalog));
        } catch (const DbError &) {
        }
    }
}

Database &TestDatabase::open()
{
    if (!m_created) {
        SqlDialect::forProvider(m_params.provider)->createDatabaseIfMissing(m_params);
        m_created = true;
    }
    if (!m_db)
        m_db = std::make_unique<Database>();
    if (!m_db->isOpen())
        m_db->open(m_params, QStringLiteral("test"));
    return *m_db;
}
