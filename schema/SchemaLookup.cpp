/*
 * Finds a table in allTables, or a column in a table, by name without regard to case, walking the
 * list in order: the first match wins, and no match gives null.
 */
#include "SchemaTables.h"

namespace schema {

const ColumnDef *TableDef::column(QStringView columnName) const
{
    for (const ColumnDef &c : columns) {
        if (columnName.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const TableDef *findTable(QStringView tableName)
{
    for (const TableDef &t : allTables()) {
        if (tableName.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

} // namespace schema
