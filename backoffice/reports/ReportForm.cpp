#include "ReportForm.h"

#include "common/GlobVars.h"

ReportDocument TReportForm::prepare(const Database &db, const QDateTime &printedAt)
{
    compute(db);
    StandardReport report(reportTitle(), GlobVars::CompanyName, RepLabel, orientation());
    build(report);
    ReportDocument document = report.layout(printedAt);
    PageTotal = document.pageCount();
    return document;
}

BandItem &addBandValue(Band &band, const QRectF &rect, const BandValue &value)
{
    if (value.mask.isEmpty())
        return band.text(rect, value.value.toString());
    return band.value(rect, value.value).mask(value.mask);
}

void addBandLine(Band &band, double top, const QVector<BandValue> &values, const QVector<double> &widths, bool bold)
{
    double left = 0;
    for (int i = 0; i < values.size() && i < widths.size(); ++i) {
        BandItem &item = addBandValue(band, {left + 0.5, top, widths[i] - 1.0, StandardReport::RowHeight}, values[i]);
        if (i > 0)
            item.right();
        item.bold(bold);
        left += widths[i];
    }
}
