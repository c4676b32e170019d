#pragma once
// Writing a file whole or not at all: it is written beside its target under a temporary name, flushed
// to the disk, and renamed over the target in one step, so a reader (or a restore after a power cut)
// finds the old file or the complete new one, never half of one. The database backups and their copies
// are written this way.

#include <QByteArray>
#include <QString>

#include <functional>

namespace BackupFiles {

// The one rule by which killed work is told from work under way, for every temporary the system makes
// (the files written whole, the backups, their copies and digests, the copy a restore swaps in, scratch
// folders, the databases a PostgreSQL restore works in): each is named, in the step that creates it,
// with its work mark and a unique part, "<station>.<pid>.<unique>", the unique part beginning with the
// process's instance (six hex digits of its boot and start, ProcessInfo::startOf). The next run of the
// same work clears what is this station's and was left: no process runs under its number (or one has
// ended there and waits to be reaped), or the one that runs there now is another, of another instance
// (the system gave the number again, after a restart or to a service started at boot). Another
// station's, and a live process's, are never touched. The server is the witness of a PostgreSQL
// restore's work (PostgresBackup::workRuns), known so from every station.

// The mark of the work of a station's process (this process by default): "<station>.<pid>".
QString workMark(qint64 process = 0);
// The hex digits that follow the mark in a name, `digits` of them (at least 6): the process's instance
// (this process's by default) and then random ones; random ones alone for a process that does not run.
QString uniquePart(int digits, qint64 process = 0);
// This process's mark with its instance, "<station>.<pid>.<instance>": what marks work named by no file
// or database of its own (the comment a restore puts on the database it keeps the stations out of).
QString ownWork();
// True when work ("<station>.<pid>", or followed by "." and its unique part) is this station's and was
// left behind, by the rule above.
bool isLeftover(const QString &work);
// A name beside target that nothing else uses: "<target>.part-<work mark>.<unique part>".
QString temporaryBeside(const QString &target, qint64 process = 0);
// Removes from folder the temporary files (and their SQLite side files) that killed work of this station
// left there, by the rule above: a backup's, a restore's, a copy's, a file written whole.
void clearLeftovers(const QString &folder);
// The same for the temporaries of one target alone (WholeFile's, before it writes the target again).
void clearLeftoversOf(const QString &target);
// Flushes the file's content to the disk. False when it cannot be opened or synced.
bool syncToDisk(const QString &path);
// Renames temporary over target in one step (an existing target is replaced) and makes the rename
// itself durable. On failure temporary is removed and error says why.
bool replaceWith(const QString &temporary, const QString &target, QString *error);
// Copies source into fresh, a new file (none may stand under its name), flushed but not yet synced,
// reading source once: each block read is handed to `seen` as well (for a digest of what was copied).
// On failure fresh is removed and error says why.
bool copyInto(const QString &source, const QString &fresh, QString *error, const std::function<void(const QByteArray &)> &seen = {});
// Removes a file and the side files SQLite may keep beside it ("-wal", "-shm", "-journal").
void removeWithSideFiles(const QString &path);

} // namespace BackupFiles
