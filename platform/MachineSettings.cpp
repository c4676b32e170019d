#include "MachineSettings.h"

#include "WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>

namespace MachineSettings {

namespace {

QString groupFor(const QString &keyPath)
{
    QString group = keyPath;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    return group;
}

QString fileFor(Hive hive)
{
    return hive == Hive::LocalMachine ? machineFile() : userFile();
}

} // namespace

QString machineFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("MARQUETA_MACHINE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QFileInfo etc(QStringLiteral("/etc/marqueta"));
    if (etc.isDir() && etc.isWritable())
        return etc.filePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/marqueta/machine");
}

QString machineFile()
{
    return machineFolder() + QStringLiteral("/registry.ini");
}

QString userFile()
{
    const QString fromEnvironment = qEnvironmentVariable("MARQUETA_MACHINE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment + QStringLiteral("/user-registry.ini");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/marqueta/user-registry.ini");
}

std::optional<QByteArray> readValue(Hive hive, const QString &keyPath, const QString &valueName)
{
    const QString file = fileFor(hive);
    if (!QFileInfo::exists(file))
        return std::nullopt;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(groupFor(keyPath));
    if (!settings.contains(valueName))
        return std::nullopt;
    const QVariant value = settings.value(valueName);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toLatin1();
}

void writeValue(Hive hive, const QString &keyPath, const QString &valueName, const QByteArray &value)
{
    const QString file = fileFor(hive);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw std::runtime_error(("Cannot create the settings folder for " + file).toStdString());
    // QSettings writes through QSaveFile, whose commit misses a failed flush: on a full disk it leaves an
    // empty file and reports success. So the new file is composed aside, read back by a reader of its
    // own to be sure every value is in it, and only then written whole over the settings file.
    const auto failed = [&file](const QString &why) {
        return std::runtime_error(QStringLiteral("Cannot write the settings file %1: %2").arg(file, why).toStdString());
    };
    QTemporaryDir scratch(scratchFolderTemplate(QDir::tempPath(), QStringLiteral("Marqueta-settings")));
    if (!scratch.isValid())
        throw failed(scratch.errorString());
    const QString draft = scratch.filePath(QStringLiteral("draft.ini"));
    if (QFileInfo::exists(file) && !QFile::copy(file, draft))
        throw failed(QStringLiteral("it cannot be read"));
    QMap<QString, QVariant> expected;
    {
        QSettings settings(draft, QSettings::IniFormat);
        settings.beginGroup(groupFor(keyPath));
        settings.setValue(valueName, value);
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw failed(QStringLiteral("the new settings could not be composed"));
        for (const QString &key : settings.allKeys())
            expected.insert(key, settings.value(key));
    }
    QFile composed(draft);
    if (!composed.open(QIODevice::ReadOnly))
        throw failed(composed.errorString());
    const QByteArray bytes = composed.readAll();
    // A reader of its own, on a name it has never seen, reads the bytes themselves.
    const QString check = scratch.filePath(QStringLiteral("check.ini"));
    QFile copy(check);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.flush())
        throw failed(QStringLiteral("the new settings could not be composed in %1").arg(QDir::tempPath()));
    copy.close();
    QSettings reread(check, QSettings::IniFormat);
    const QStringList keys = reread.allKeys();
    const bool complete = keys.size() == expected.size() && std::all_of(keys.begin(), keys.end(), [&](const QString &key) {
        return expected.contains(key) && reread.value(key) == expected.value(key);
    });
    if (!complete)
        throw failed(QStringLiteral("the new settings could not be composed in full in %1").arg(QDir::tempPath()));
    const QFileInfo earlier(file);
    const qint64 earlierSize = earlier.exists() ? earlier.size() : -1;
    const QDateTime earlierTime = earlier.lastModified();
    const QString written = writeWholeFile(file, bytes);
    if (!written.isEmpty())
        throw std::runtime_error(written.toStdString());
    // QSettings keeps what it read of a file until the file's size or time changes: a new file of the
    // same size written within the same millisecond must not read as the old one.
    const QFileInfo now(file);
    if (now.size() == earlierSize && now.lastModified() == earlierTime) {
        QFile replaced(file);
        if (replaced.open(QIODevice::ReadWrite))
            replaced.setFileTime(earlierTime.addMSecs(1), QFileDevice::FileModificationTime);
    }
}

} // namespace MachineSettings
