/*
 * Reads and writes a station's connection string and start mode as bit-inverted values under the
 * machine-wide key named after the current database. Writing always ends with a read-back, so the
 * globals hold what the key actually contains.
 */
#include "ConnectionSettings.h"

#include "GlobVars.h"
#include "platform/MachineSettings.h"

#include <stdexcept>

namespace Utils {

QString connectionKeyPath(const QString &databaseName)
{
    // For example, DBName "Shop" gives "\Software\Shop".
    return QStringLiteral("\\Software\\") + databaseName;
}

void ReadConnectionSettings()
{
    using namespace MachineSettings;
    // The string is cleared first, so a missing or unreadable value leaves it empty.
    ConnectionString.clear();
    const QString key = connectionKeyPath(GlobVars::DBName);
    // A stored connection that cannot be read is none: the server dialog asks for one and stores it over it.
    if (const Reading connection = readScrambledValue(Hive::LocalMachine, key, QStringLiteral("Connection")); connection.value)
        ConnectionString = QString::fromLatin1(InvertBits(*connection.value));
    // StartModeValue is set only when a value was read. A read problem sets "1"; a plain absence
    // leaves the old value.
    if (const Reading startMode = readScrambledValue(Hive::LocalMachine, key, QStringLiteral("StartMode")); startMode.value)
        StartModeValue = QString::fromLatin1(InvertBits(*startMode.value));
    else if (!startMode.problem.isEmpty())
        StartModeValue = QStringLiteral("1");
}

void WriteConnectionSettings()
{
    using namespace MachineSettings;
    const QString key = connectionKeyPath(GlobVars::DBName);
    // The exception is held so the read-back still runs after a failed write. If the first write
    // throws, StartMode is not written.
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
