#include "BackupDigest.h"

#include "BackupFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace BackupDigest {

QString fileOf(const QString &backup)
{
    return backup + QStringLiteral(".sha256");
}

QByteArray digestOf(const QString &file, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(file, f.errorString());
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(file, f.errorString());
        return {};
    }
    return hash.result().toHex();
}

bool write(const QString &content, const QString &backup, QString *error)
{
    const QByteArray digest = digestOf(content, error);
    if (digest.isEmpty())
        return false;
    const QString target = fileOf(backup);
    const QString temporary = BackupFiles::temporaryBeside(target);
    QFile f(temporary);
    const QByteArray line = digest + "  " + QFile::encodeName(QFileInfo(backup).fileName()) + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(line) != line.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("%1 could not be written: %2").arg(target, f.errorString());
        f.close();
        QFile::remove(temporary);
        return false;
    }
    f.close();
    return BackupFiles::replaceWith(temporary, target, error);
}

QString refusal(const QString &file, const QString &madeAs)
{
    const QString backup = madeAs.isEmpty() ? file : madeAs;
    const QString digestFile = fileOf(backup);
    const QString name = QFileInfo(digestFile).fileName();
    QFile f(digestFile);
    if (!f.exists())
        return QStringLiteral("The backup has no digest (%1 is missing beside it), so its content cannot be trusted and it is not restored").arg(name);
    static const QRegularExpression form(QStringLiteral("^([0-9a-f]{64})\\s"));
    const QRegularExpressionMatch digest = f.open(QIODevice::ReadOnly) ? form.match(QString::fromLatin1(f.read(256)).toLower()) : QRegularExpressionMatch();
    if (!digest.hasMatch())
        return QStringLiteral("The backup's digest %1 cannot be read, so its content cannot be trusted and it is not restored").arg(name);
    QString error;
    const QByteArray actual = digestOf(file, &error);
    if (actual.isEmpty())
        return QStringLiteral("The backup file is damaged: ") + error;
    if (actual != digest.captured(1).toLatin1())
        return QStringLiteral("The backup file is damaged or was changed since it was made: its content does not match its digest %1, so it is not restored").arg(name);
    return QString();
}

bool copyWith(const QString &backup, const QString &target, QString *error)
{
    // The digest first: until the backup is in place, the copy's digest refuses whatever stands there.
    if (!BackupFiles::copyWhole(fileOf(backup), fileOf(target), error) || !BackupFiles::copyWhole(backup, target, error))
        return false;
    const QString wrong = refusal(target);
    if (!wrong.isEmpty()) {
        if (error)
            *error = QStringLiteral("The copy %1 is not the backup it was copied from: %2").arg(target, wrong);
        return false;
    }
    return true;
}

} // namespace BackupDigest
