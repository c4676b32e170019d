/*
 * Turns the stored "Key=Value;" string into ConnectionParams and back. parse lowercases each key,
 * maps its aliases onto one field, refuses any password, and for PostgreSQL splits a trailing port
 * off the data source; build writes the one form the system uses, adding the fixed security keys
 * and the user only for PostgreSQL; withCatalog gives a copy that differs only in its database
 * name.
 */
#include "ConnectionString.h"

#include <QStringList>

namespace ConnectionString {

ConnectionParams parse(const QString &text, QString *error)
{
    ConnectionParams params;
    // Empty pieces from ";;" or a trailing ";" are dropped; pieces without "=" are ignored below.
    const QStringList pairs = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        // Only the first "=" splits, so a value may itself hold "=".
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = pair.left(eq).trimmed().toLower();
        const QString value = pair.mid(eq + 1).trimmed();
        // A key given twice keeps its last value.
        if (key == QLatin1String("provider")) {
            params.provider = value;
        } else if (key == QLatin1String("data source") || key == QLatin1String("server")) {
            params.dataSource = value;
        } else if (key == QLatin1String("initial catalog") || key == QLatin1String("database")) {
            params.catalog = value;
        } else if (key == QLatin1String("user id") || key == QLatin1String("uid")) {
            params.user = value;
        } else if (key == QLatin1String("password") || key == QLatin1String("pwd")) {
            // Everything parsed so far is dropped: the empty result fails isValid.
            if (error)
                *error = QStringLiteral("A connection string must not hold a password");
            return {};
        }
    }
    if (params.isPostgres()) {
        // "host:port"; a socket folder may itself hold no colon
        const int colon = params.dataSource.lastIndexOf(QLatin1Char(':'));
        // A colon at position 0 is not split. "db:5433" gives dataSource "db" and port 5433;
        // "db:x" stays whole because toInt fails.
        if (colon > 0) {
            bool ok = false;
            const int port = params.dataSource.mid(colon + 1).toInt(&ok);
            if (ok) {
                params.port = port;
                params.dataSource.truncate(colon);
            }
        }
    }
    if (error && !params.isValid())
        *error = QStringLiteral("The connection string names no known provider and data source");
    return params;
}

QString build(const ConnectionParams &params)
{
    QString text = QStringLiteral("Provider=") + params.provider + QLatin1Char(';');
    if (params.isPostgres())
        text += QStringLiteral("Integrated Security=SSPI;Persist Security Info=False;");
    text += QStringLiteral("Data Source=") + params.dataSource;
    // Port 0 is left out, so parsing the result gives 0 again.
    if (params.isPostgres() && params.port > 0)
        text += QLatin1Char(':') + QString::number(params.port);
    text += QLatin1Char(';');
    if (!params.catalog.isEmpty())
        text += QStringLiteral("Initial Catalog=") + params.catalog + QLatin1Char(';');
    // The user is written for PostgreSQL alone; a SQLite user is dropped.
    if (params.isPostgres() && !params.user.isEmpty())
        text += QStringLiteral("User ID=") + params.user + QLatin1Char(';');
    return text;
}

ConnectionParams withCatalog(ConnectionParams params, const QString &catalog)
{
    params.catalog = catalog;
    return params;
}

} // namespace ConnectionString
