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

// The text after "=" on the last line of file that gives the value, when it is written there plainly: not in
// double quotes, not as bytes (@ByteArray), not continued on the next line. QSettings would read such a text
// as a list where it holds a comma (and give no text at all) and end it at a semicolon; a person writing the
// file by hand means the whole line.
std::optional<QString> plainText(const QString &file, const QString &group, const QString &valueName)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString wanted = group + QLatin1Char('/') + valueName;
    QString section;
    std::optional<QString> found;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (section == QLatin1String("General"))
                section.clear();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString key = line.left(equals).trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!section.isEmpty())
            key = section + QLatin1Char('/') + key;
        if (key == wanted)
            found = line.mid(equals + 1).trimmed();
    }
    if (found && (found->startsWith(QLatin1Char('"')) || found->startsWith(QLatin1Char('@')) || found->endsWith(QLatin1Char('\\'))))
        return std::nullopt;
    return found;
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
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (const auto typed = plainText(file, groupFor(keyPath), valueName))
        return typed->toUtf8();
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toUtf8();
    return value.toString().toUtf8();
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
