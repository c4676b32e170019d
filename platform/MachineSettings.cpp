#include "MachineSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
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
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(groupFor(keyPath));
    settings.setValue(valueName, value);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error(("Cannot write the settings file " + file).toStdString());
}

} // namespace MachineSettings
