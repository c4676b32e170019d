#pragma once
// TfrmItemTurnCompare: the daily turnover comparison of ReportDate, landscape, with its comparatives
// summary on a page of its own.

#include "ItemTurnCompareRules.h"
#include "backoffice/reports/ReportForm.h"

class TfrmItemTurnCompare : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item Turnover Comparative"); }
    ItemTurnCompare figures;

protected:
    void compute(const Database &db) override { figures = ItemTurnCompareRules(db).compute(ReportDate.date()); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};
