#include "BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace BackupFiles {

namespace {

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString temporaryBeside(const QString &target)
{
    return target + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

bool syncToDisk(const QString &path)
{
    return syncPath(path, O_RDONLY);
}

bool replaceWith(const QString &temporary, const QString &target, QString *error)
{
    if (!syncToDisk(temporary)) {
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("%1 could not be written to the disk").arg(temporary);
        return false;
    }
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("%1 could not be written: %2").arg(target, why);
        return false;
    }
    // The folder's entry is what a restart reads: make the rename itself durable.
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool copyWhole(const QString &source, const QString &target, QString *error)
{
    const QString temporary = temporaryBeside(target);
    QFile from(source);
    QFile to(temporary);
    if (!from.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(source, from.errorString());
        return false;
    }
    if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = QStringLiteral("%1 could not be written: %2").arg(target, to.errorString());
        return false;
    }
    QByteArray buffer;
    while (!from.atEnd()) {
        buffer = from.read(1 << 20);
        if (buffer.isEmpty() && from.error() != QFileDevice::NoError)
            break;
        if (to.write(buffer) != buffer.size()) {
            const QString why = to.errorString();
            to.close();
            QFile::remove(temporary);
            if (error)
                *error = QStringLiteral("%1 could not be written: %2").arg(target, why);
            return false;
        }
    }
    if (from.error() != QFileDevice::NoError || !to.flush()) {
        const QString why = from.error() != QFileDevice::NoError ? from.errorString() : to.errorString();
        to.close();
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("%1 could not be copied: %2").arg(source, why);
        return false;
    }
    to.close();
    return replaceWith(temporary, target, error);
}

void removeWithSideFiles(const QString &path)
{
    QFile::remove(path);
    for (const char *side : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(side));
}

} // namespace BackupFiles
