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

void observeStatement(const QString &sql, const QVariantList &values)
{
    if (observer())
        observer()(sql, values);
}

ReportData readReportRows(const Database &db, const QString &sql, const QVariantList &values, const RowShape &shape)
{
    observeStatement(sql, values);
    QSqlQuery query = db.exec(sql, values);
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    const FieldLookup index(fields);
    const int read = int(fields.size());
    enum class Kind : quint8 { Plain, Day, Stamp };
    QVector<Kind> kinds(read, Kind::Plain);
    for (const QString &f : shape.days)
        if (const int i = index.index(f); i >= 0)
            kinds[i] = Kind::Day;
    for (const QString &f : shape.stamps)
        if (const int i = index.index(f); i >= 0)
            kinds[i] = Kind::Stamp;
    for (const DerivedColumn &c : shape.derived)
        fields << c.name;
    ReportData data(fields);
    // A list's rows repeat their neighbours' dates (an invoice's on each of its lines): a stored date
    // the same as the row before's shares the day or date-time made of it.
    QVariantList previousRead(read), previousKept(read);
    auto sameText = [](const QVariant &a, const QVariant &b) {
        if (a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString || a.isNull() || b.isNull())
            return false;
        const QString &x = *static_cast<const QString *>(a.constData());
        const QString &y = *static_cast<const QString *>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    };
    while (query.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < read; ++i) {
            QVariant value = query.value(i);
            if (kinds[i] == Kind::Plain) {
                row << std::move(value);
                continue;
            }
            if (sameText(value, previousRead[i])) {
                row << previousKept[i];
                continue;
            }
            QVariant kept = kinds[i] == Kind::Day ? QVariant(SqlDates::toDate(value)) : QVariant(SqlDates::toWallClock(value));
            previousRead[i] = std::move(value);
            previousKept[i] = kept;
            row << std::move(kept);
        }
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
