/*
 * Tells which engine wrote a backup file from its first sixteen bytes, and words the refusal when
 * that engine is not the one doing the restore.
 */
#include "DialectBackup.h"

#include <QFile>

namespace BackupChecks {

Kind kindOf(const QString &file)
{
    QFile f(file);
    if (!f.exists())
        return Kind::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return Kind::Unknown;
    // A file shorter than sixteen bytes never matches the SQLite header; one that exists but
    // cannot be opened counts as Unknown, not Missing.
    const QByteArray head = f.read(16);
    if (head == QByteArray("SQLite format 3\0", 16))
        return Kind::Sqlite;
    if (head.startsWith("PGDMP"))
        return Kind::PostgresArchive;
    return Kind::Unknown;
}

QString wrongKind(Kind found, Kind own)
{
    if (found == own)
        return QString();
    switch (found) {
    case Kind::Missing:
        return QStringLiteral("The backup file was not found");
    case Kind::Sqlite:
        return QStringLiteral("The file is a backup of an embedded database, not of a PostgreSQL database");
    case Kind::PostgresArchive:
        return QStringLiteral("The file is a backup of a PostgreSQL database, not of an embedded database");
    // Unknown drops to the general refusal.
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("The file is not a database backup");
}

} // namespace BackupChecks
