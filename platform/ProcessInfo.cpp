#include "ProcessInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ProcessInfo {

namespace {

QString withoutExeSuffix(QString name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// The file name of the program a process runs. A program replaced while it runs (the upgrader does
// that) shows as "name (deleted)" in the link.
// A process that has ended but was not yet reaped runs nothing.
bool isZombie(const QString &procDir)
{
    QFile stat(procDir + QLatin1String("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(1024);
    const qsizetype end = line.lastIndexOf(')'); // the name in parentheses may hold blanks
    return end >= 0 && line.size() > end + 2 && line.at(end + 2) == 'Z';
}

QString executableNameOf(const QString &procDir)
{
    if (isZombie(procDir))
        return QString();
    QString target = QFile::symLinkTarget(procDir + QLatin1String("/exe"));
    if (!target.isEmpty()) {
        const QLatin1String deleted(" (deleted)");
        if (target.endsWith(deleted))
            target.chop(deleted.size());
        return QFileInfo(target).fileName();
    }
    // Processes of other users hide their exe link; argv[0] and comm stay readable.
    QFile cmdline(procDir + QLatin1String("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray args = cmdline.read(4096);
        const QByteArray first = args.left(args.indexOf('\0'));
        if (!first.isEmpty())
            return QFileInfo(QString::fromLocal8Bit(first)).fileName();
    }
    QFile comm(procDir + QLatin1String("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return QString();
}

} // namespace

QStringList runningExecutableNames()
{
    QStringList names;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString name = executableNameOf(proc.filePath(entry));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool sameExecutableName(const QString &processName, const QString &wanted)
{
    if (processName.isEmpty() || wanted.isEmpty())
        return false;
    return withoutExeSuffix(processName).compare(withoutExeSuffix(wanted), Qt::CaseInsensitive) == 0;
}

bool isRunning(const QString &exeName)
{
    const QStringList names = runningExecutableNames();
    for (const QString &name : names) {
        if (sameExecutableName(name, exeName))
            return true;
    }
    return false;
}

} // namespace ProcessInfo
