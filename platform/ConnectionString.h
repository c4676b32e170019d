#pragma once
// The stored connection string keeps the "Key=Value;" form the stations always used, with a
// provider for each engine we speak:
//   Provider=QSQLITE;Data Source=<folder of the database files>;Initial Catalog=<database>;
//   Provider=QPSQL;Integrated Security=SSPI;Persist Security Info=False;Data Source=<host or socket folder>[:port];Initial Catalog=<database>;[User ID=<role>;]
// A PostgreSQL login is the station's own (peer or GSSAPI, or the user's password file):
// a password is never part of the string and a string that carries one is refused.

#include <QString>

struct ConnectionParams {
    QString provider;   // "QSQLITE" or "QPSQL"
    QString dataSource; // SQLite: the data folder; PostgreSQL: host name or socket folder
    int port = 0;       // PostgreSQL only; 0 means the server's default
    QString catalog;    // the database name
    QString user;       // PostgreSQL role; empty means the login user's own name

    bool isSqlite() const { return provider.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0; }
    bool isPostgres() const { return provider.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0; }
    bool isValid() const { return (isSqlite() || isPostgres()) && !dataSource.isEmpty(); }
};

namespace ConnectionString {

inline const char *SqliteProvider = "QSQLITE";
inline const char *PostgresProvider = "QPSQL";

// Parses a stored string. Unknown keys are ignored; a "Password" or "PWD" key makes the result invalid.
ConnectionParams parse(const QString &text, QString *error = nullptr);

// The one form the system writes; an empty catalog leaves "Initial Catalog" out.
QString build(const ConnectionParams &params);

// The same server with another catalog: the maintenance database ("master" in the old system)
// is "postgres" on PostgreSQL.
ConnectionParams withCatalog(ConnectionParams params, const QString &catalog);

} // namespace ConnectionString
