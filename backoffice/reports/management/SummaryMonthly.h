#pragma once
// TfrmSummaryMonthly: the monthly department summary of PeriodFrom to PeriodTo, with the month ago and
// year ago comparatives.

#include "backoffice/reports/ReportForm.h"
#include "TurnoverSummary.h"

class TfrmSummaryMonthly : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Monthly Turnover Summary"); }
    TurnoverSummary figures;

protected:
    void compute(const Database &db) override
    {
        figures = TurnoverSummaryRules(db).monthly(PeriodFrom.date(), PeriodTo.date());
        RepLabel = figures.titleLine;
    }
    void build(StandardReport &report) override;
};
