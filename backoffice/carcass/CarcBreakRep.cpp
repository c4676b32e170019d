/*
 * Prints one saved carcass breakdown. compute loads the head and the cut lines for Serial, and
 * headerLines formats the head into four lines. build feeds the cuts into the standard report as
 * rows with a totalled weight column. compute must run before build, because build reads what
 * compute loaded.
 */
#include "CarcBreakRep.h"

#include "common/NumberFormat.h"


void TfrmCarcBreakRep::compute(const Database &db)
{
    head = CarcassBreakdown::head(db, Serial);
    cuts = CarcassBreakdown::details(db, Serial);
    // The default label is used only when the caller left RepLabel empty.
    if (RepLabel.isEmpty())
        RepLabel = QStringLiteral("Carcass Breakdown History");
}

QStringList TfrmCarcBreakRep::headerLines() const
{
    // No head for that serial gives no header lines; the cut rows, if any, still print.
    if (!head)
        return {};
    const QString kg = QStringLiteral("###0.000");
    return {QStringLiteral("Carcass Template  ") + head->name,
            QStringLiteral("Date: ") + head->date + QStringLiteral("    Time: ") + head->time + QStringLiteral("    Serial No: ") +
                QString::number(head->serial) + QStringLiteral("    Captured by: ") + head->user,
            QStringLiteral("Total Carcass Weight: ") + FormatFloat(kg, head->totalWeight) +
                QStringLiteral("    Total Breakdown Weight: ") + FormatFloat(kg, head->capturedWeight),
            QStringLiteral("Weight Difference ") + FormatFloat(kg, head->totalWeight - head->capturedWeight) +
                QStringLiteral("    Yield (%) ") + FormatFloat(QStringLiteral("##0.00"), head->yield())};
}

void TfrmCarcBreakRep::build(StandardReport &report)
{
    QVector<QVariantList> rows;
    for (const CarcassBreakdown::Detail &d : cuts)
        rows.push_back({d.code, d.desc, d.weight});
    report.setHeaderLines(headerLines());
    report.setShade(ReportShade::Standard);
    // The field names tie each data column to the report column of the same name below.
    report.setData(ReportData({QStringLiteral("CcCode"), QStringLiteral("CcDesc"), QStringLiteral("CcWeight")}, rows));
    report.columns({ReportColumn(QStringLiteral("Code"), QStringLiteral("CcCode"), 30),
                    ReportColumn(QStringLiteral("Item Description"), QStringLiteral("CcDesc"), 100),
                    ReportColumn(QStringLiteral("Captured Weight"), QStringLiteral("CcWeight"), 35).withMask(QStringLiteral("###0.000")).totalled()});
    report.totals(QStringLiteral("Total Breakdown Weight"));
}
