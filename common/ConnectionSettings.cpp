#include "ConnectionSettings.h"

#include "GlobVars.h"
#include "platform/MachineSettings.h"

#include <stdexcept>

namespace Utils {

QString connectionKeyPath(const QString &databaseName)
{
    return QStringLiteral("\\Software\\") + databaseName;
}

void ReadConnectionSettings()
{
    using namespace MachineSettings;
    ConnectionString.clear();
    const QString key = connectionKeyPath(GlobVars::DBName);
    if (const auto connection = readValue(Hive::LocalMachine, key, QStringLiteral("Connection")))
        ConnectionString = QString::fromLatin1(InvertBits(*connection));
    if (const auto startMode = readValue(Hive::LocalMachine, key, QStringLiteral("StartMode")))
        StartModeValue = QString::fromLatin1(InvertBits(*startMode));
}

void WriteConnectionSettings()
{
    using namespace MachineSettings;
    const QString key = connectionKeyPath(GlobVars::DBName);
    std::exception_ptr failure;
    try {
        writeValue(Hive::LocalMachine, key, QStringLiteral("Connection"), InvertBits(ConnectionString.toLatin1()));
        writeValue(Hive::LocalMachine, key, QStringLiteral("StartMode"), InvertBits(StartModeValue.toLatin1()));
    } catch (...) {
        failure = std::current_exception();
    }
    ReadConnectionSettings();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Utils
