/*
 * Builds the comparison report: one row per item, then a summary band on a page of its own. The
 * line helper places each line at a shared top offset and moves that offset down, so the lines
 * stack in call order. The band's height is set from where the last line ended.
 */
#include "ItemTurnCompare.h"

void TfrmItemTurnCompare::build(StandardReport &report)
{
    QVector<QVariantList> rows;
    for (const ItemDayTurnover &r : figures.rows)
        rows.push_back({r.description, r.qty, r.total, r.vat, r.discount});
    report.setData(ReportData({QStringLiteral("InvDetDesc"), QStringLiteral("TQty"), QStringLiteral("Total"), QStringLiteral("TVat"),
                               QStringLiteral("Discount")},
                              rows));
    report.setShade(ReportShade::Comparison);
    const QString money = QStringLiteral("### ##0.00");
    report.columns({ReportColumn(QStringLiteral("Description"), QStringLiteral("InvDetDesc"), 110),
                    ReportColumn(QStringLiteral("# Sold"), QStringLiteral("TQty"), 30).withMask(QStringLiteral("### ##0")),
                    ReportColumn(QStringLiteral("Turnover"), QStringLiteral("Total"), 35).withMask(money),
                    ReportColumn(QStringLiteral("VAT"), QStringLiteral("TVat"), 35).withMask(money),
                    ReportColumn(QStringLiteral("Discount"), QStringLiteral("Discount"), 35).withMask(money)});

    // The height of 10 is replaced at the end by the height the lines need.
    Band &summary = report.summary(10).newPage();
    const QVector<double> widths{110, 30, 35, 35, 35};
    double top = 1;
    // Places one line at top and moves top down by one row; bold marks headings.
    auto line = [&](const QVector<BandValue> &values, bool bold = false) {
        addBandLine(summary, top, values, widths, bold);
        top += StandardReport::RowHeight;
    };
    auto totals = [&](const ItemDayTurnover &t) {
        // The VAT column is left empty in the summary lines.
        line({QString(), {t.qty, QStringLiteral("### ##0")}, {t.total, money}, QString(), {t.discount, money}});
    };
    line({QStringLiteral("COMPARATIVES SUMMARY")}, true);
    line({figures.dayCaption, QStringLiteral("# Sold"), QStringLiteral("Turnover"), QString(), QStringLiteral("Discount")}, true);
    totals(figures.totals);
    for (const DayComparative *c : {&figures.weekAgo, &figures.monthAgo}) {
        // 2 extra units separate each comparative block from the one above.
        top += 2;
        line({c->caption, QStringLiteral("# Sold"), QStringLiteral("Turnover"), QString(), QStringLiteral("Discount")}, true);
        totals(c->totals);
        line({QStringLiteral("% Inc/Dec"), {c->qtyPerc, PercentMask}, {c->totalPerc, PercentMask}, QString(), {c->discountPerc, PercentMask}});
    }
    // top ends at 1 + 9 rows + 2 × 2 (three heading lines and two blocks of three lines), so the
    // height is 9 rows plus 6.
    summary.height(top + 1);
}
