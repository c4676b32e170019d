#pragma once
// TfrmTimeSales and TfrmTimeSalesSumm: the time-sales analysis by date (a group per trading date with
// its totals) and for the period as a whole.

#include "backoffice/reports/ReportForm.h"
#include "TimeSalesRules.h"

class TfrmTimeSales : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Time Sales Analysis"); }
    TimeSales figures;

protected:
    virtual bool byDate() const { return true; }
    void compute(const Database &db) override { figures = TimeSalesRules(db).compute(PeriodFrom.date(), PeriodTo.date(), byDate()); }
    void build(StandardReport &report) override;
};
