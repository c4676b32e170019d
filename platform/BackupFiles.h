#pragma once
// Writing a file whole or not at all: it is written beside its target under a temporary name, flushed
// to the disk, and renamed over the target in one step, so a reader (or a restore after a power cut)
// finds the old file or the complete new one, never half of one. The database backups and their copies
// are written this way.

#include <QString>

namespace BackupFiles {

// A name beside target that nothing else uses ("<target>.part-<random>").
QString temporaryBeside(const QString &target);
// Flushes the file's content to the disk. False when it cannot be opened or synced.
bool syncToDisk(const QString &path);
// Renames temporary over target in one step (an existing target is replaced) and makes the rename
// itself durable. On failure temporary is removed and error says why.
bool replaceWith(const QString &temporary, const QString &target, QString *error);
// Copies source to target whole: a failed copy leaves target as it was. error says why on failure.
bool copyWhole(const QString &source, const QString &target, QString *error);
// Removes a file and the side files SQLite may keep beside it ("-wal", "-shm", "-journal").
void removeWithSideFiles(const QString &path);

} // namespace BackupFiles
