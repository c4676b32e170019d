#pragma once
// The backup and restore of each engine, behind SqlDialect's three operations (see SqlDialect.h).

#include "ConnectionString.h"

#include <QString>

class Database;

namespace SqliteBackup {
// The database file of params: "<data folder>/<catalog>.db".
QString databaseFile(const ConnectionParams &params);
void backup(const ConnectionParams &params, const QString &target);
QString check(const QString &file, bool withoutDigest = false);
void restore(const ConnectionParams &params, const QString &file, bool withoutDigest = false);
} // namespace SqliteBackup

namespace PostgresBackup {
// A name quoted as a PostgreSQL identifier, its case kept.
QString quoteIdentifier(const QString &name);
// The comment on the database that a restore keeps the stations out of, naming the work it belongs to
// (BackupFiles::ownWork), so that when that restore is killed the next backup or restore of any station
// (or the next connection, afterRefusal) lets them in again. An earlier version marked its work
// databases so as well.
QString workComment(const QString &mark);
// The server's witness of a restore: its connection to the maintenance database (admin) holds the lock
// of its work (BackupFiles::ownWork) from before it makes the first thing that carries the work until it
// ends, and the lock goes with that session (a killed program's at once; a switched-off station's once
// the server's keepalives give up on it). holdWork takes it for admin's session, false when another
// session holds it. workRuns is true while some session holds the lock of work: a work mark or a work
// database's work ("<station>.<pid>.<unique>", whose unique part begins with the instance); a mark of an
// earlier version, which took no lock, is of no work that runs. Asked of the server, so the same on every
// station, whatever process now has the number in the mark.
bool holdWork(const Database &admin, const QString &work);
bool workRuns(const Database &admin, const QString &work);
// The name of a database that a restore of catalog works in, in role "restore" (the copy it loads) or
// "replaced" (the database it has just swapped out): "<catalog>_<role>_<work>", work being the restore's
// work mark and unique part (BackupFiles.h), the catalog cut so that the whole fits the server's 63
// bytes. The work is in the name from the moment the database exists, so a restore killed at any point
// leaves nothing that the next one cannot tell as a leftover (workRuns).
QString workDatabase(const QString &catalog, const QString &role, const QString &work);
// The work in name when it is such a database of catalog; empty otherwise.
QString workOf(const QString &name, const QString &catalog);
void backup(const ConnectionParams &params, const QString &target);
QString check(const QString &file, bool withoutDigest = false);
void restore(const ConnectionParams &params, const QString &file, bool withoutDigest = false);
// What to make of a connection to params.catalog that the server refused because the database takes
// none, asked of the maintenance database. Open: it takes connections (again): connect once more; a
// restore that was killed while it kept the stations out (no session holds its work's lock, whichever
// station ran it) has been undone for that. Restoring: a restore is at work, on the station put in
// *station, and nothing was changed. Closed: no restore's mark is on it, or the server could not be
// asked: the server's refusal stands. Throws nothing.
enum class KeptOut { Open, Restoring, Closed };
KeptOut afterRefusal(const ConnectionParams &params, QString *station);
// The words a station refused while a restore on station runs is told first, the server's text after.
QString restoringOn(const QString &station);
} // namespace PostgresBackup

namespace BackupChecks {
// What the first bytes of a file say it is.
enum class Kind { Missing, Unknown, Sqlite, PostgresArchive };
Kind kindOf(const QString &file);
// The refusal of a file of the wrong kind for an engine that writes `own`; empty when it is of that kind.
QString wrongKind(Kind found, Kind own);
inline const char *NoSystemTable = "The backup does not hold a Marqueta database (it has no System table)";
} // namespace BackupChecks
