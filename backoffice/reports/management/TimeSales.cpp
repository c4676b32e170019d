/*
 * Lays out the time-sales figures as one row per hour slot, with item count and turnover columns
 * that are both totalled for the period. In the by-date form the date field groups the rows, and
 * each group is headed by its date and closed with its own totals. In the summary form the date
 * value is empty and no group is made.
 */
#include "TimeSales.h"

void TfrmTimeSales::build(StandardReport &report)
{
    QVector<QVariantList> rows;
    for (const TimeSlotRow &r : figures.rows)
        rows.push_back({figures.byDate ? QVariant(r.date) : QVariant(), r.slot(), r.numItems, r.turnover});
    report.setData(ReportData({QStringLiteral("InvDate"), QStringLiteral("Hour"), QStringLiteral("NumItems"), QStringLiteral("TurnOver")}, rows));
    report.setShade(ReportShade::SubDetail);
    report.columns({ReportColumn(QStringLiteral("Time"), QStringLiteral("Hour"), 60),
                    ReportColumn(QStringLiteral("No. Items"), QStringLiteral("NumItems"), 45).withMask(QStringLiteral("### ### ##0.000")).totalled(),
                    ReportColumn(QStringLiteral("Turnover"), QStringLiteral("TurnOver"), 45).withMask(QStringLiteral("### ### ##0.00")).totalled()});
    if (figures.byDate) {
        ReportGroup &date = report.group(QStringLiteral("InvDate"));
        // A day's hours can run onto the next page, which names the day again.
        date.restartShading().repeatHeader();
        date.header(StandardReport::RowHeight + 1).field({0.5, 0.5, 100, StandardReport::RowHeight}, QStringLiteral("InvDate")).bold();
        // Each day's footer repeats the totalled columns, captioned with the prefix "Total for ".
        report.addTotals(date.footer(StandardReport::RowHeight + 2), QStringLiteral("Total for "));
    }
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
}
