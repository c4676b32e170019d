#include "BackupFiles.h"

#include "HostInfo.h"
#include "ProcessInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>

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

// The station part of a mark: the computer name with nothing a file name or the mark's own dot could be
// confused by.
QString stationTag()
{
    QString tag = HostInfo::computerName();
    for (QChar &c : tag)
        if (!(c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              c == QLatin1Char('-') || c == QLatin1Char('_')))
            c = QLatin1Char('_');
    return tag.isEmpty() ? QStringLiteral("station") : tag;
}

// The instance of a running process: six hex digits of a digest of its boot and start, which no process
// that had its number before, or gets it after, shares but by a chance of one in sixteen million. Empty
// when it does not run.
QString instanceFrom(const QString &start)
{
    if (start.isEmpty())
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(start.toUtf8(), QCryptographicHash::Sha256).toHex().left(6));
}

// This process's instance, worked out once; drawn at random where /proc cannot tell its start.
const QString &instance()
{
    static const QString own = [] {
        const QString fromStart = instanceFrom(ProcessInfo::startOf(::getpid()));
        return fromStart.isEmpty() ? QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1u << 24), 6, 16, QLatin1Char('0')) : fromStart;
    }();
    return own;
}

// The instance of process, this one's or another's; empty when it does not run.
QString instanceOf(qint64 process)
{
    return process == qint64(::getpid()) ? instance() : instanceFrom(ProcessInfo::startOf(process));
}

QString randomHex(int digits)
{
    QString hex;
    while (hex.size() < digits)
        hex += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return hex.left(digits);
}

// A temporary file's name: the target's name, ".part-", its work, and the side file SQLite may keep.
const QRegularExpression &temporaryName()
{
    static const QRegularExpression name(QStringLiteral("^(.*)\\.part-([A-Za-z0-9_-]+\\.\\d+\\.[0-9a-f]{12})(?:-wal|-shm|-journal)?$"));
    return name;
}

void clearMatching(const QString &folder, const QString &target)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = temporaryName().match(entry);
        if (m.hasMatch() && (target.isNull() || m.captured(1) == target) && isLeftover(m.captured(2)))
            QFile::remove(dir.filePath(entry));
    }
}

} // namespace

QString workMark(qint64 process)
{
    return stationTag() + QLatin1Char('.') + QString::number(process > 0 ? process : qint64(::getpid()));
}

QString uniquePart(int digits, qint64 process)
{
    const QString running = instanceOf(process > 0 ? process : qint64(::getpid()));
    return (running.isEmpty() ? randomHex(6) : running) + randomHex(qMax(0, digits - 6));
}

QString ownWork()
{
    return workMark() + QLatin1Char('.') + instance();
}

bool isLeftover(const QString &work)
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9_-]+)\\.(\\d+)(?:\\.(.+))?$"));
    const QRegularExpressionMatch m = form.match(work);
    if (!m.hasMatch() || m.captured(1) != stationTag())
        return false;
    // The number alone says nothing: another program may have it now. The instance says whether the
    // process that runs under it is the one that did the work.
    const qint64 pid = m.captured(2).toLongLong();
    const QString running = instanceOf(pid);
    if (running.isEmpty())
        return true;
    const QString unique = m.captured(3);
    // A mark without an instance is not this process's; another's is kept while its number runs.
    if (unique.size() < 6)
        return pid == qint64(::getpid());
    return !unique.startsWith(running);
}

QString temporaryBeside(const QString &target, qint64 process)
{
    return target + QStringLiteral(".part-") + workMark(process) + QLatin1Char('.') + uniquePart(12, process);
}

void clearLeftovers(const QString &folder)
{
    clearMatching(folder, QString());
}

void clearLeftoversOf(const QString &target)
{
    const QFileInfo info(target);
    clearMatching(info.absolutePath(), info.fileName());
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

bool copyInto(const QString &source, const QString &fresh, QString *error, const std::function<void(const QByteArray &)> &seen)
{
    QFile from(source);
    QFile to(fresh);
    if (!from.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(source, from.errorString());
        return false;
    }
    if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = QStringLiteral("%1 could not be written: %2").arg(fresh, to.errorString());
        return false;
    }
    QByteArray buffer;
    while (!from.atEnd()) {
        buffer = from.read(4 << 20);
        if (buffer.isEmpty() && from.error() != QFileDevice::NoError)
            break;
        if (seen)
            seen(buffer);
        if (to.write(buffer) != buffer.size()) {
            const QString why = to.errorString();
            to.close();
            QFile::remove(fresh);
            if (error)
                *error = QStringLiteral("%1 could not be written: %2").arg(fresh, why);
            return false;
        }
    }
    if (from.error() != QFileDevice::NoError || !to.flush()) {
        const QString why = from.error() != QFileDevice::NoError ? from.errorString() : to.errorString();
        to.close();
        QFile::remove(fresh);
        if (error)
            *error = QStringLiteral("%1 could not be copied: %2").arg(source, why);
        return false;
    }
    to.close();
    return true;
}

void removeWithSideFiles(const QString &path)
{
    QFile::remove(path);
    for (const char *side : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(side));
}

} // namespace BackupFiles
