#pragma once
// The digest of a backup's whole content, written when the backup is made and checked before any
// restore. The engines' own checks see a file's structure, not its content: a backup with bytes changed
// in the middle of a table still opens and passes them. The digest lies beside the backup in a file of
// the form sha256sum writes ("<backup>.sha256", one line "<hex>  <file name>"), so it goes wherever the
// backup is copied and a shop can check a copy by hand with `sha256sum -c`.
//
//     BackupDigest::write(temporaryBackup, target, &error);   // before the backup takes its name
//     QString why = BackupDigest::refusal(backup);             // empty when the content is as made

#include <QByteArray>
#include <QString>

namespace BackupDigest {

// The digest file of a backup.
QString fileOf(const QString &backup);
// The SHA-256 of file's whole content in hex; empty, with error saying why, when it cannot be read.
QByteArray digestOf(const QString &file, QString *error = nullptr);
// Writes the digest of content, the backup that will be named backup, whole to fileOf(backup).
bool write(const QString &content, const QString &backup, QString *error);
// Why the content of file does not match the digest written for the backup `madeAs` (file itself by
// default; a copy of it otherwise): no digest, one that cannot be read, or another content. Empty when
// it matches.
QString refusal(const QString &file, const QString &madeAs = QString());
// Copies a backup with its digest to target, each whole, and checks the copy against the digest: a
// backup copied into another folder can be restored from there. error says why on failure.
bool copyWith(const QString &backup, const QString &target, QString *error);

} // namespace BackupDigest
