#pragma once
// A fresh, empty database on the engine this test run was registered for (MARQUETA_TEST_ENGINE):
// a file in a temporary folder for SQLite, a new database on the private PostgreSQL server otherwise.
// The database is dropped again when the object goes.

#include "platform/ConnectionString.h"
#include "platform/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    static bool onPostgres();
    // Where the private PostgreSQL server listens (its socket folder) and its port.
    static QString postgresSocketDir();
    static int postgresPort();

    // The connection settings of the fresh database; its catalog is a name unique to this object.
    const ConnectionParams &params() const { return m_params; }
    QString connectionString() const { return ConnectionString::build(m_params); }
    // Creates the database on the server (when needed) and opens a connection to it.
    Database &open();
    Database &db() { return *m_db; }

private:
    ConnectionParams m_params;
    QTemporaryDir m_folder;
    std::unique_ptr<Database> m_db;
    bool m_created = false;
};
