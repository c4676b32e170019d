#pragma once
// The stored connection of a station: the values "Connection" and "StartMode" in the machine-wide key
// "\Software\" + the database name, each stored scrambled (InvertBits).

#include "platform/InvertBits.h"

#include <QString>

namespace Utils {

inline QString ConnectionString; // the connection string of the current database; empty when none is stored
inline QString StartModeValue;   // kept and written back; no other meaning

QString connectionKeyPath(const QString &databaseName);

// Fills ConnectionString and StartModeValue from the key of GlobVars::DBName. A missing key or value
// leaves ConnectionString empty (StartModeValue as it was).
void ReadConnectionSettings();
// Stores both, then reads them back. A write error is thrown (std::runtime_error) after the read-back.
void WriteConnectionSettings();

} // namespace Utils
