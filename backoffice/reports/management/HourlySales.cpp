/*
 * Turns the computed invoice lines into the report. The rows are copied into ReportData under the
 * invoice column names that the columns refer to; then the five columns are set and the rows are
 * grouped by InvDate.
 */
#include "HourlySales.h"

#include "common/NumberFormat.h"

void TfrmHourlySales::build(StandardReport &report)
{
    QVector<QVariantList> rows;
    for (const HourlySalesLine &l : lines)
        rows.push_back({l.date, l.time, l.description, l.qty, l.amount, l.cashier});
    report.setData(ReportData({QStringLiteral("InvDate"), QStringLiteral("InvTime"), QStringLiteral("InvDetDesc"), QStringLiteral("InvDetQty"),
                               QStringLiteral("InvDetTotal"), QStringLiteral("InvCashier")},
                              rows));
    report.setShade(ReportShade::SubDetail);
    report.columns({ReportColumn(QStringLiteral("Time"), QStringLiteral("InvTime"), 25).withDateFormat(DateText::ShortTimeFormat),
                    ReportColumn(QStringLiteral("Description"), QStringLiteral("InvDetDesc"), 110),
                    ReportColumn(QStringLiteral("Qty"), QStringLiteral("InvDetQty"), 30).withMask(QStringLiteral("### ##0.00")),
                    ReportColumn(QStringLiteral("Amount"), QStringLiteral("InvDetTotal"), 35).withMask(QStringLiteral("### ##0.00")),
                    ReportColumn(QStringLiteral("Cashier"), QStringLiteral("InvCashier"), 40).aligned(Qt::AlignRight | Qt::AlignVCenter)});
    // InvDate has no column of its own and only drives the grouping; the rows already arrive
    // sorted by date from the query.
    report.groupBy(QStringLiteral("InvDate"));
}
