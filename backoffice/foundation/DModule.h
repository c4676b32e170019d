#pragma once
// TDM: the back office's data module. It owns the one connection every page works on and brings a
// database up to date at start-up: create it when the server lacks it, build the schema from
// "POS-Schema.txt" when table System is missing, seed an empty database, and migrate the columns.

#include "platform/Database.h"

#include <QDir>
#include <QString>

class TDM
{
public:
    TDM() = default;

    Database DBConnect;

    // "CnctDbx.txt" in folder: the first line, complemented, is the database name. A missing file
    // is written with the complemented default "Kelvoran". Returns the name; throws std::runtime_error
    // when the file cannot be read or written.
    static QString ReadDatabaseName(const QDir &folder = QDir::current());
    static inline const char *DefaultDatabaseName = "Kelvoran";
    // A database name must be a plain identifier, since it names a file or a server database.
    static bool IsValidDatabaseName(const QString &name);

    // Creates the database GlobVars::DBName on the server of Utils::ConnectionString when it is missing.
    // Throws DbError.
    void CreateDBOnly();
    // Shows the server dialog until a choice connects (then stores it and returns true) or it is cancelled.
    bool SetupServer(const QString &stationName);
    // Connects DBConnect with Utils::ConnectionString. Throws DbError.
    void Connect(const QString &stationName);
    // Builds the schema from "POS-Schema.txt" in folder when table System is missing. A missing or
    // failing script is reported and ends the program (ProgramEnd).
    void CreateDatabase(const QDir &folder = QDir::current());
    // Adds a column the table lacks / changes a column's type; a failure is reported and the caller goes on.
    void CreateColumn(const QString &tableName, const QString &columnName, const QString &columnType);
    void ModifyColumn(const QString &tableName, const QString &columnName, const QString &columnType);
    void CreateModFields();
    void DBDefaultValues();

    // The PIN the first user is seeded with: a machine setting whose shipped value is "749".
    static QString InitialPin();
};
