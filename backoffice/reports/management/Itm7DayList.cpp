/*
 * Turns the computed fourteen-day figures into report data and columns: one row per item with its
 * description followed by one value per day, and for each day a 16-wide column captioned with that
 * day's date and masked to three decimals.
 */
#include "Itm7DayList.h"

void TfrmItm7DayList::build(StandardReport &report)
{
    QStringList fields{QStringLiteral("InvDetDesc")};
    for (int k = 1; k <= Itm7DayListRules::Days; ++k)
        fields << QStringLiteral("D%1").arg(k);
    QVector<QVariantList> rows;
    for (const ItemFortnightRow &r : figures.rows) {
        QVariantList row{r.description};
        for (const auto &day : r.days)
            row << (day ? QVariant(*day) : QVariant()); // empty when nothing sold that day
        rows.push_back(row);
    }
    report.setData(ReportData(fields, rows));
    QVector<ReportColumn> columns{ReportColumn(QStringLiteral("Item Description"), QStringLiteral("InvDetDesc"), 53)};
    for (int k = 0; k < Itm7DayListRules::Days; ++k)
        columns << ReportColumn(figures.captions[k], fields[k + 1], 16).withMask(QStringLiteral("##0.###")).withCaptionDate(figures.first.addDays(k));
    report.columns(columns);
}
