#include "ReportRows.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlRecord>

namespace {
StatementObserver &observer()
{
    static StatementObserver o;
    return o;
}
} // namespace

void setStatementObserver(StatementObserver o)
{
    observer() = std::move(o);
}

ReportData readReportRows(const Database &db, const QString &sql, const QVariantList &values, const RowShape &shape)
{
    if (observer())
        observer()(sql, values);
    QSqlQuery query = db.exec(sql, values);
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    const FieldLookup index(fields);
    const int read = int(fields.size());
    QVector<int> days, stamps;
    for (const QString &f : shape.days)
        days << index.index(f);
    for (const QString &f : shape.stamps)
        stamps << index.index(f);
    for (const DerivedColumn &c : shape.derived)
        fields << c.name;
    ReportData data(fields);
    while (query.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < read; ++i)
            row << query.value(i);
        for (int i : days)
            if (i >= 0)
                row[i] = SqlDates::toDate(row[i]);
        for (int i : stamps)
            if (i >= 0)
                row[i] = SqlDates::toDateTime(row[i]);
        const RowValues values(index, row);
        for (const DerivedColumn &c : shape.derived)
            row.append(c.value(values)); // the derived columns see only the columns read
        data.append(std::move(row));
    }
    return data;
}

double ratio(double a, double b)
{
    return roundTo(b, 9) == 0.0 ? 0.0 : a / b;
}

ReportGroup &groupWithHeader(StandardReport &report, const QString &key, ReportExpression header, const QString &footerCaption)
{
    ReportGroup &g = report.group(key);
    g.header(StandardReport::RowHeight + 1).expr({0.5, 0.5, report.contentWidth() - 1.0, StandardReport::RowHeight}, std::move(header)).bold();
    if (!footerCaption.isEmpty())
        report.addTotals(g.footer(StandardReport::RowHeight + 2), footerCaption);
    return g;
}

double addSummaryBlock(Band &band, double top, const QString &heading, const QVector<std::pair<QString, BandValue>> &lines)
{
    const double row = StandardReport::RowHeight;
    if (!heading.isEmpty()) {
        band.text({0.5, top, 120, row}, heading).bold();
        top += row;
    }
    for (const auto &[caption, value] : lines) {
        band.text({0.5, top, 90, row}, caption);
        addBandValue(band, {90, top, 45, row}, value).right();
        top += row;
    }
    return top + 2;
}
