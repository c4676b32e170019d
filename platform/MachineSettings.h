#pragma once
// Stand-in for the registry. Machine-wide keys (the old HKEY_LOCAL_MACHINE) live in one INI file in a
// machine folder: $MARQUETA_MACHINE_DIR when set (tests point it at a temporary folder), else
// /etc/marqueta when this user may write there, else the user's own config folder. Per-user keys
// (HKEY_CURRENT_USER) live in the user's config folder. Values are kept as bytes, so a scrambled
// value reads back exactly as it was written.

#include <QByteArray>
#include <QString>
#include <optional>

namespace MachineSettings {

QString machineFolder();
QString machineFile();
QString userFile();

enum class Hive { LocalMachine, CurrentUser };

// Reads a value of the key ("Software\Kelvoran" style path); nullopt when the key or value is missing.
// A value written by writeValue reads back as its bytes. A value written into the file by hand reads as the
// text after "=" on its line, as typed (UTF-8), commas and semicolons included; one in double quotes as
// QSettings reads it (which keeps blanks at its ends).
std::optional<QByteArray> readValue(Hive hive, const QString &keyPath, const QString &valueName);
// Writes a value, creating the key. Throws std::runtime_error when the file cannot be written.
void writeValue(Hive hive, const QString &keyPath, const QString &valueName, const QByteArray &value);

} // namespace MachineSettings
