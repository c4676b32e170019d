/*
 * Turns the computed item detail turnover into a standard report. It flattens each item's group of
 * date rows into one table with named fields, then lays out the columns, the per-item sub-totals
 * and the period total. build reads only figures and never the database, so compute must have
 * filled figures before build runs.
 */
#include "DetailTurnList.h"

void TfrmDetailTurnList::build(StandardReport &report)
{
    // Rows are appended group by group, so the table keeps compute's order: all of one item's
    // dates, then the next item's.
    QVector<QVariantList> rows;
    for (const DetailTurnoverGroup &g : figures.groups)
        for (const DetailTurnoverRow &r : g.rows)
            rows.push_back({r.description, r.date, r.noSold, r.turnover, r.avgSell, r.cost, r.profit()});
    report.setData(ReportData({QStringLiteral("InvDetDesc"), QStringLiteral("InvDate"), QStringLiteral("NoSold"), QStringLiteral("Turnover"),
                               QStringLiteral("AvgSell"), QStringLiteral("Cost"), QStringLiteral("Profit")},
                              rows));
    report.setHeaderLines(figures.headerLines);
    const QString money = QStringLiteral("### ##0.00");
    // A row's Cost% comes from that row's own Cost and Turnover.
    auto costPerc = [](const ReportContext &c) { return QVariant(percentOf(c.number(QStringLiteral("Cost")), c.number(QStringLiteral("Turnover")))); };
    // The total's Cost% comes from the summed Cost and Turnover, not from adding percentages. Rows
    // of cost 50 on 100 and cost 10 on 100 total 60 on 200, which gives 30.00, not 60.00.
    auto costPercOfSums = [](const ReportContext &c) { return QVariant(percentOf(c.sum(QStringLiteral("Cost")), c.sum(QStringLiteral("Turnover")))); };
    report.columns({ReportColumn(QStringLiteral("Date"), QStringLiteral("InvDate"), 30),
                    ReportColumn(QStringLiteral("Qty Sold"), QStringLiteral("NoSold"), 25).withMask(QStringLiteral("### ##0.000")).totalled(),
                    ReportColumn(QStringLiteral("Turnover"), QStringLiteral("Turnover"), 27).withMask(money).totalled(),
                    ReportColumn(QStringLiteral("Avg Each"), QStringLiteral("AvgSell"), 25).withMask(money),
                    ReportColumn(QStringLiteral("Cost"), QStringLiteral("Cost"), 27).withMask(money).totalled(),
                    ReportColumn(QStringLiteral("Profit"), QStringLiteral("Profit"), 27).withMask(money).totalled(),
                    ReportColumn(QStringLiteral("Cost%"), 20, costPerc).withMask(QStringLiteral("##0.00")).totalBy(costPercOfSums)});
    // An item's rows can run over several pages; each continuing page names the item again.
    report.groupBy(QStringLiteral("InvDetDesc"), QStringLiteral("SUB-TOTAL")).repeatHeader();
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
}
