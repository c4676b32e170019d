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

void addBandLine(Band &band, double top, const QStringList &texts, const QVector<double> &widths, bool bold)
{
    double left = 0;
    for (int i = 0; i < texts.size() && i < widths.size(); ++i) {
        BandItem &item = band.text({left + 0.5, top, widths[i] - 1.0, StandardReport::RowHeight}, texts[i]);
        if (i > 0)
            item.right();
        item.bold(bold);
        left += widths[i];
    }
}
