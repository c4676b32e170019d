#pragma once
// TfrmDetailTurnList: the item detail turnover list by the report filter's choices: a group per item,
// a row per date, sub-totals and the period's totals with the cost percentage of the sums.

#include "DetailTurnListRules.h"
#include "backoffice/reports/ReportForm.h"

class TfrmDetailTurnList : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item Detail Turnover"); }
    DetailTurnoverFilter filter = DetailTurnoverFilter::fromGlobals();
    DetailTurnover figures;

protected:
    void compute(const Database &db) override { figures = DetailTurnListRules(db).compute(filter); }
    void build(StandardReport &report) override;
};
