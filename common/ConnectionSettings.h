#pragma once
// The stored connection of a station: the values "Connection" and "StartMode" in the machine-wide key
// "\Software\" + the database name, each stored scrambled (InvertBits).

#include "platform/InvertBits.h"

#include <QString>

namespace Utils {

inline QString ConnectionString; // the connection string of the current database; empty when none is stored
inline QString StartModeValue;   // kept and written back; no other meaning

QString connectionKeyPath(const QString &databaseName);

// Fills ConnectionString and StartModeValue from the key of GlobVars::DBName, each kept as bytes or as text
// (MachineSettings::readScrambledValue). A missing key or value, or one that cannot be read, leaves
// ConnectionString empty; a missing StartMode leaves StartModeValue as it was, one that cannot be read makes it "1".
void ReadConnectionSettings();
// Stores both, then reads them back. A write error is thrown (std::runtime_error) after the read-back.
void WriteConnectionSettings();

} // namespace Utils
