#pragma once
// Reading a prepared report the way a user reads it: the texts of its bands, row by row.
#include "backoffice/reports/engine/ReportDocument.h"
#include "tests/support/QStringPrinter.h"

#include <QStringList>
#include <QVector>
#include <ostream>

inline QVector<QStringList> bandTexts(const ReportDocument &doc, BandKind band)
{
    QVector<QStringList> rows;
    for (const LaidRow &row : doc.rowsOf(band))
        rows.push_back(row.texts());
    return rows;
}

inline QStringList allTexts(const ReportDocument &doc, BandKind band)
{
    QStringList all;
    for (const LaidRow &row : doc.rowsOf(band))
        all << row.texts();
    return all;
}

inline QString joined(const QVector<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &r : rows)
        lines << r.join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n'));
}
