#pragma once
// TfrmHourlySales: every invoice line of the period by trading date, with its time, quantity, amount
// and cashier; landscape, no totals.

#include "HourlySalesRules.h"
#include "backoffice/reports/ReportForm.h"

class TfrmHourlySales : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Time Sales Analysis"); }
    QVector<HourlySalesLine> lines;

protected:
    void compute(const Database &db) override { lines = HourlySalesRules(db).compute(PeriodFrom.date(), PeriodTo.date()); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};
