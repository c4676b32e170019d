#pragma once
// TfrmSummaryWeekly: the weekly department summary of the week that holds ReportDate, with the week
// ago and month ago comparatives and the turnover by day of the week.

#include "backoffice/reports/ReportForm.h"
#include "TurnoverSummary.h"

class TfrmSummaryWeekly : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Weekly Turnover Summary"); }
    TurnoverSummary figures;

protected:
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
};

// The department columns and the comparative summary the weekly and monthly summaries share.
void buildTurnoverSummary(StandardReport &report, const TurnoverSummary &figures);
