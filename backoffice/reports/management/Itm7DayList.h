#pragma once
// TfrmItm7DayList: the 14-day item turnover from ReportDate, landscape: an item per row and a day per
// column.

#include "Itm7DayListRules.h"
#include "backoffice/reports/ReportForm.h"

class TfrmItm7DayList : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item Turnover"); }
    ItemFortnight figures;

protected:
    void compute(const Database &db) override { figures = Itm7DayListRules(db).compute(ReportDate.date()); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};
