/*
 * Computes the weekly summary and holds the department turnover layout that the weekly and monthly
 * forms share. compute() must run before build(): it fills figures and sets RepLabel to the title
 * line. buildTurnoverSummary puts one data row per department, then stacks the totals, the two
 * comparative blocks and, when hasDayOfWeek is set, the day-of-week table into the summary band. A
 * shared top offset moves down as each line is drawn.
 */
#include "SummaryWeekly.h"

void TfrmSummaryWeekly::compute(const Database &db)
{
    figures = TurnoverSummaryRules(db).weekly(ReportDate.date());
    RepLabel = figures.titleLine;
}

void buildTurnoverSummary(StandardReport &report, const TurnoverSummary &s)
{
    QVector<QVariantList> rows;
    for (const DeptTurnoverRow &r : s.rows)
        rows.push_back({r.category, r.qty, r.total});
    report.setData(ReportData({QStringLiteral("Category"), QStringLiteral("Qty"), QStringLiteral("Total")}, rows));
    report.setShade(ReportShade::Comparison);
    report.columns({ReportColumn(QStringLiteral("Category"), QStringLiteral("Category"), 80),
                    ReportColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 30).withMask(QStringLiteral("### ##0")),
                    ReportColumn(QStringLiteral("Nett Total"), QStringLiteral("Total"), 40).withMask(QStringLiteral("## ### ##0.00"))});

    const QString money = QStringLiteral("## ### ##0.00"), count = QStringLiteral("### ##0.000");
    const QVector<double> widths{80, 30, 40, 20, 20};
    double top = 1;
    Band &summary = report.summary(10);
    // Each call draws one line at the current top and moves top down one row height, so lines
    // print in the order they are called.
    auto line = [&](const QVector<BandValue> &values, bool bold = false) {
        addBandLine(summary, top, values, widths, bold);
        top += StandardReport::RowHeight;
    };
    summary.line(0, 0.5, report.contentWidth(), 0.5, 0.2);
    line({QStringLiteral("Totals"), {s.totals.qty, count}, {s.totals.amount, money}}, true);
    // A gap of two units separates each block.
    top += 2;
    for (const TurnoverComparative *c : {&s.first, &s.second}) {
        line({c->caption}, true);
        line({QString(), QStringLiteral("Qty"), QStringLiteral("Nett Total"), QStringLiteral("Qty %"), QStringLiteral("Total %")}, true);
        line({QString(), {c->figures.qty, count}, {c->figures.amount, money}, {c->qtyPerc, PercentMask}, {c->amountPerc, PercentMask}});
        top += 2;
    }
    if (s.hasDayOfWeek) {
        const DayOfWeekTurnover &d = s.dayOfWeek;
        const QString amount = QStringLiteral("### ##0.00");
        line({d.caption}, true);
        line({QStringLiteral("Day of the Week"), QStringLiteral("This Week"), QStringLiteral("Last Week"), QStringLiteral("% Inc/Dec")}, true);
        for (int day = 0; day < 7; ++day)
            line({DayOfWeekTurnover::dayNames()[day], {d.thisWeek[day], amount}, {d.lastWeek[day], amount}, {d.perc(day), PercentMask}});
        line({QStringLiteral("TOTALS"), {d.thisTotal, amount}, {d.lastTotal, amount}, {d.totalPerc(), PercentMask}}, true);
    }
    // The band height is set last, from where the lines ended plus one, so it fits however many
    // blocks were drawn.
    summary.height(top + 1);
}

void TfrmSummaryWeekly::build(StandardReport &report)
{
    buildTurnoverSummary(report, figures);
}
