#pragma once
// Writing a file whole or not at all: it is written beside its target under a temporary name, flushed
// to the disk, and renamed over the target in one step, so a reader (or a restore after a power cut)
// finds the old file or the complete new one, never half of one. The database backups and their copies
// are written this way.

#include <QByteArray>
#include <QString>

#include <functional>

namespace BackupFiles {

// The mark of the work of a station's process (this process by default): "<station>.<pid>". A backup
// or restore marks what it leaves until it is done with it (temporary files, a database being loaded),
// so that what a killed one left can be told from what another one is doing now.
QString workMark(qint64 process = 0);
// True when mark is this station's and its process no longer runs: what it marked was left behind.
bool isLeftover(const QString &mark);
// A name beside target that nothing else uses: "<target>.part-<work mark>.<random>".
QString temporaryBeside(const QString &target, qint64 process = 0);
// Removes from folder the temporary files (and their SQLite side files) that a backup or restore of this
// station left when it was killed: those whose process no longer runs. Another station's, and those of
// a process still at work, stay.
void clearLeftovers(const QString &folder);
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
