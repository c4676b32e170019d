#pragma once
// The tables the back office, the mailer, the kitchen display, the upgrader and the tills share.

#include <QString>
#include <QStringView>
#include <vector>

namespace schema {

enum class ColumnType { Varchar, Char, Int, Bit, Float, Money, Numeric, DateTime, Text, Blob };

namespace ColumnFlag {
enum : unsigned {
    Identity = 1, // the database numbers new rows; a deleted row's number is never given again
    Migrated = 2, // added to older databases by the start-up column migration
};
}

struct ColumnDef {
    const char *name;
    ColumnType type;
    int width = 0; // characters of a Varchar/Char, precision of a Numeric
    int scale = 0; // scale of a Numeric
    unsigned flags = 0;

    bool isIdentity() const { return flags & ColumnFlag::Identity; }
    bool isText() const { return type == ColumnType::Varchar || type == ColumnType::Char || type == ColumnType::Text; }
};

struct TableDef {
    const char *name;
    std::vector<ColumnDef> columns;

    // Column names compare without regard to case, as the tills' database always did.
    const ColumnDef *column(QStringView columnName) const;
};

const std::vector<TableDef> &allTables();
const TableDef *findTable(QStringView tableName);

} // namespace schema
