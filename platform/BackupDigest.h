#pragma once
// The digest of a backup's whole content, written when the backup is made and checked before any
// restore. The engines' own checks see a file's structure, not its content: a backup with bytes changed
// in the middle of a table still opens and passes them. The digest lies beside the backup in a file of
// the form sha256sum writes ("<backup>.sha256", one line "<hex>  <file name>"), so it goes wherever the
// backup is copied and a shop can check a copy by hand with `sha256sum -c`.
//
// A new backup takes its name in three steps, so that whatever stands under the name at any moment (and
// after a kill or power cut at any point) matches the digest file beside it: the digest file first lists
// the old digest and the new one, then the new file is renamed over the old, then the digest file lists
// the new one alone.
//
//     BackupDigest::replaceWith(temporaryBackup, target, &error);   // the backup and its digest in place
//     QString why = BackupDigest::refusal(backup);                   // empty when the content is as made

#include <QByteArray>
#include <QList>
#include <QString>

namespace BackupDigest {

// The digest file of a backup.
QString fileOf(const QString &backup);
// True when no digest file lies beside the backup (one copied without it, or made before digests).
bool isMissing(const QString &backup);
// The SHA-256 of file's whole content in hex; empty, with error saying why, when it cannot be read.
QByteArray digestOf(const QString &file, QString *error = nullptr);
// Writes the digest of content, the backup that will be named backup, whole to fileOf(backup).
bool write(const QString &content, const QString &backup, QString *error);
// Renames temporary, a complete and checked backup beside target, over target and writes its digest,
// in the order above. On failure temporary is removed, what stands under target still matches its
// digest, and error says why.
bool replaceWith(const QString &temporary, const QString &target, QString *error);
// Why the content of file does not match the digest written for the backup `madeAs` (file itself by
// default; a copy of it otherwise): no digest, one that cannot be read, or another content. Empty when
// it matches.
QString refusal(const QString &file, const QString &madeAs = QString());
// The same in two steps, for work that reads the backup once (a copy that digests what it copies): why
// no digest vouches for backup's content (none, or one that cannot be read), and otherwise, with the
// digests it vouches for in *vouched, empty.
QString vouchedFor(const QString &backup, QList<QByteArray> *vouched);
// Why content whose digest is actual is not what vouched (from vouchedFor(backup)) vouches for; empty
// when it is.
QString mismatch(const QByteArray &actual, const QList<QByteArray> &vouched, const QString &backup);
// Copies file into fresh, a new file beside its target (BackupFiles::copyInto), reading file once, and
// gives the digest of what was copied; empty, with fresh removed and error saying why, on failure.
QByteArray copyDigesting(const QString &file, const QString &fresh, QString *error);
// Copies a backup with its digest to target, each whole, reading the backup once: the copy is checked
// against the backup's digest before it takes target's name, so a backup copied into another folder can
// be restored from there. What a killed copy (or backup) of this station left in target's folder goes
// first (BackupFiles::clearLeftovers). error says why on failure.
bool copyWith(const QString &backup, const QString &target, QString *error);

} // namespace BackupDigest
