#pragma once
// TfrmCarcBreakRep: one saved carcass breakdown ("Carcass Breakdown History"): the template, when and by
// whom, the total and breakdown weights, their difference and the yield, then each cut's code,
// description and weight on alternately shaded lines.

#include "CarcassBreakdown.h"
#include "backoffice/reports/ReportForm.h"

class TfrmCarcBreakRep : public TReportForm
{
public:
    int Serial = 0; // the breakdown printed
    QString reportTitle() const override { return QStringLiteral("Carcass Breakdown History"); }

    std::optional<CarcassBreakdown::Head> head;
    QVector<CarcassBreakdown::Detail> cuts;
    // The lines under the title, as the report shows them.
    QStringList headerLines() const;

protected:
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
};
