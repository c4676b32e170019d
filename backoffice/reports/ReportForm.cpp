#include "ReportForm.h"

#include "ReportRows.h"

#include "backoffice/foundation/DModule.h"
#include "common/GlobVars.h"

namespace {
// How long the layout of a long report may hold the preview back once its first page is laid out.
constexpr int FirstLayoutMs = 120;
}

ReportDocument TReportForm::prepare(const Database &db)
{
    return prepare(db, TDM::programNow());
}

ReportDocument TReportForm::prepare(const Database &db, const QDateTime &printedAt)
{
    compute(db);
    StandardReport report(reportTitle(), GlobVars::CompanyName, RepLabel, orientation());
    build(report);
    ReportDocument document = report.layout(printedAt);
    PageTotal = document.pageCount();
    return document;
}

std::shared_ptr<ReportLayoutJob> TReportForm::prepareInStages(std::shared_ptr<TReportForm> form, const Database &db)
{
    return prepareInStages(std::move(form), db, TDM::programNow());
}

std::shared_ptr<ReportLayoutJob> TReportForm::prepareInStages(std::shared_ptr<TReportForm> form, const Database &db,
                                                              const QDateTime &printedAt)
{
    {
        // A long list's rows are read on as the layout reaches them: the first page waits only for its own.
        const StagedRowReading staged;
        form->compute(db);
    }
    auto report = std::make_shared<StandardReport>(form->reportTitle(), GlobVars::CompanyName, form->RepLabel,
                                                   form->orientation());
    form->build(*report);
    TReportForm *self = form.get();
    auto job = std::make_shared<ReportLayoutJob>(report, printedAt, std::move(form));
    // A short report is laid out whole at once; a long one (its first page less than a hundredth of its
    // rows, or rows still being read) shows its first page without waiting and lays out the rest while
    // it is shown.
    job->layoutPages(1);
    if (job->percentDone() > 0)
        job->layoutFor(FirstLayoutMs);
    if (job->isComplete())
        self->PageTotal = job->document()->pageCount();
    return job;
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
