/*
 * Runs an account report's statement and turns the result into ReportData. Before any row is read,
 * it fixes each result field's kind from the report's columns. Money fields come back rounded to
 * cents, with a null read as 0. Date fields go through SqlDates. Every other value passes through
 * as read.
 */
#include "AccountRows.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

ReportData readAccountRows(const Database &db, const QString &sql, const QVariantList &values, const QVector<ReportColumn> &columns)
{
    QSqlQuery q = db.exec(sql, values);
    const QSqlRecord record = q.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    // A field named by no column, or by a column with neither a date format nor a mask ending in
    // cents, stays Plain. A later column naming the same field can overwrite an earlier column's
    // kind.
    enum class Kind { Plain, Money, Date };
    QVector<Kind> kinds(fields.size(), Kind::Plain);
    for (const ReportColumn &column : columns) {
        if (column.field.isEmpty())
            continue;
        int i = 0;
        while (i < fields.size() && fields[i].compare(column.field, Qt::CaseInsensitive) != 0)
            ++i;
        if (i == fields.size())
            continue;
        if (!column.dateFormat.isEmpty())
            kinds[i] = Kind::Date;
        else if (column.mask.endsWith(QLatin1String("0.00")))
            kinds[i] = Kind::Money;
    }
    ReportData data(fields);
    while (q.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = q.value(i);
            switch (kinds[i]) {
            case Kind::Money: row << (v.isNull() ? QVariant(0.0) : QVariant(roundMoney(v.toDouble()))); break;
            case Kind::Date: row << SqlDates::toDateTime(v); break;
            case Kind::Plain: row << v; break;
            }
        }
        data.append(row);
    }
    // Checked after the loop, so a read that stopped on an error throws DbError instead of
    // returning the rows read so far.
    db.throwIfReadFailed(q);
    return data;
}
