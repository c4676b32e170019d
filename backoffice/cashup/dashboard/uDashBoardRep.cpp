/*
 * Lays out the dashboard's graphical summary as a landscape report. prepare first turns the
 * dashboard's bar heights into shape heights in tenths and stores them in summaryShapes and
 * payShapes. It then fills a page header with the company and trading date, and a title band with
 * the amount and payment bar charts. A summary band holds four memo columns side by side, and a
 * footer shows the print time. The memo helper draws one column and returns its height, so prepare
 * can size the summary band to the tallest column before calling layout.
 */
#include "uDashBoardRep.h"

#include "DashboardColours.h"
#include "common/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// A column of memo lines: descriptions left, amounts right. Returns the height it took.
constexpr int MemoLines = 34; // what one page holds; a longer list says how many more there are
// Draws a bold heading and rule, then rows 4.5 apart starting at 7. After MemoLines rows, one
// italic line stands in for the rest. For example, 40 entries show 34 rows and "... and 6 more",
// returning 7 + 35 × 4.5 + 2 = 166.5.
double memo(Band &band, double left, double width, const QString &heading, const DashboardPrintInput::Lines &lines)
{
    band.text({left, 0, width, 6}, heading).bold().size(10);
    band.line(left, 6, left + width, 6, 0.2);
    double y = 7;
    int shown = 0;
    for (const auto &[desc, amount] : lines) {
        if (shown == MemoLines) {
            band.text({left, y, width, 4.5}, QStringLiteral("... and %1 more").arg(lines.size() - shown)).size(8).italic();
            y += 4.5;
            break;
        }
        // The description gets 62 % of the column and is clipped, and the amount is right-aligned
        // in the remaining 38 %.
        band.text({left, y, width * 0.62, 4.5}, desc).size(8).clip();
        band.text({left + width * 0.62, y, width * 0.38, 4.5}, amount).size(8).right();
        y += 4.5;
        ++shown;
    }
    return y + 2;
}

} // namespace

ReportDocument TfrmDashBoardRep::prepare(const DashboardPrintInput &in, const QDateTime &printedAt)
{
    // Every shape scales by the turnover bar: ratio = design height / the dashboard's turnover bar.
    const double ratio = in.summaryBars[0] > 0 ? DesignHeight * 10.0 / in.summaryBars[0] : 0.0;
    // Shapes are in tenths, and the ratio makes the turnover bar exactly DesignHeight × 10 tenths,
    // the full graph height. Other bars scale with it and are truncated toward zero. A zero or
    // negative turnover bar gives a ratio of 0, so every shape is 0.
    for (int i = 0; i < 6; ++i) {
        summaryShapes[size_t(i)] = int(std::trunc(in.summaryBars[size_t(i)] * ratio));
        payShapes[size_t(i)] = int(std::trunc(in.payBars[size_t(i)] * ratio));
    }

    Report report(reportTitle());
    report.setLandscape();
    report.setData(ReportData());
    const double width = report.contentWidth();
    Band &header = report.pageHeader(16);
    header.text({0, 0, width, 7}, in.company).bold().size(13);
    header.text({0, 7, 80, 6}, QStringLiteral("Transaction dashboard for trading date: ")).size(10);
    header.text({80, 7, 40, 6}, DateText::dayText(in.tradingDate)).bold().size(10);
    header.line(0, 14, width, 14, 0.3);

    Band &band = report.titleBand(DesignTop + DesignHeight + 40);
    const double baseline = DesignTop + DesignHeight;
    // The shapes stand on the baseline; one taller than the band allows is cut at the band's top.
    auto shape = [&](double left, double barWidth, int tenths, const QColor &colour) {
        // Tenths become page units, capped at the baseline's distance from the band top. A shape
        // of zero or below draws nothing.
        const double h = std::min(tenths / 10.0, baseline);
        if (h > 0)
            band.rect({left, baseline - h, barWidth, h}, 0.2).fill(colour);
    };

    // Amount Summary, on a scale of 0 % to 100 %.
    band.text({0, 0, 130, 7}, QStringLiteral("Amount Summary")).bold().size(11);
    // Eleven gridlines run from 0 % on the baseline to 100 % at DesignHeight above it, one per
    // tenth. The 0 % label is space-padded.
    for (int step = 0; step <= 10; ++step) {
        const double y = baseline - DesignHeight * step / 10.0;
        band.text({0, y - 2, 11, 4}, step == 0 ? QStringLiteral("    0%") : QStringLiteral("%1%").arg(step * 10)).size(6).right();
        band.line(12, y, 128, y, 0.05).color(QColor(0xcc, 0xcc, 0xcc));
    }
    const QString under[6] = {QStringLiteral("Turnover"), in.costPercent, in.gpPercent, QStringLiteral("Discounts"), QStringLiteral("Voids"),
                              QStringLiteral("Overrides")};
    // The order on the page: turnover, cost, profit, discounts, voids, overrides.
    for (int i = 0; i < 6; ++i) {
        // Bars are 13 wide at a pitch of 19 from 15. Each label spans the full 19-wide slot,
        // starting 3 left of its bar, so it centres under the bar.
        const double left = 15 + i * 19;
        shape(left, 13, summaryShapes[size_t(i)], DashboardColours::Summary[i]);
        band.text({left - 3, baseline + 1, 19, 4.5}, under[i]).size(7).center();
    }
    band.line(12, baseline, 128, baseline, 0.3);
    const QString beside[6] = {QStringLiteral("Turnover"), QStringLiteral("Cost"), QStringLiteral("Gross Profit"), QStringLiteral("Discounts"),
                               QStringLiteral("Voids"), QStringLiteral("Override Diff")};
    for (int i = 0; i < 6; ++i) {
        const double y = baseline + 8 + i * 5;
        band.rect({15, y + 1, 3, 3}, 0.1).fill(DashboardColours::Summary[i]);
        band.text({20, y, 35, 5}, beside[i]).size(8.5);
        band.text({55, y, 35, 5}, in.amounts[size_t(i)]).size(8.5).right();
    }

    // Payment Type Summary.
    const double payLeft = 145;
    band.text({payLeft, 0, 130, 7}, QStringLiteral("Payment Type Summary")).bold().size(11);
    for (int i = 0; i < 6; ++i) {
        // Payment bars are 14 wide at a pitch of 21, offset 4 into the chart. Their labels are 8
        // high so a label can wrap to two lines.
        const double left = payLeft + 4 + i * 21;
        shape(left, 14, payShapes[size_t(i)], DashboardColours::Pay[i]);
        band.text({left - 3.5, baseline + 1, 21, 8}, in.payLabels[size_t(i)]).size(6.5).center();
    }
    band.line(payLeft, baseline, payLeft + 130, baseline, 0.3);

    // The payment modes and the three summaries side by side under the graphs.
    Band &lists = report.summary(10);
    // The four columns share the content width less three 5-wide gaps.
    const double column = (width - 15) / 4;
    double tallest = 0;
    const std::pair<QString, const DashboardPrintInput::Lines *> memos[] = {{QStringLiteral("Payment Modes"), &in.payModes},
                                                                           {QStringLiteral("Tillpoint Summary"), &in.stations},
                                                                           {QStringLiteral("Cashier Summary"), &in.users},
                                                                           {QStringLiteral("Payouts Summary"), &in.payouts}};
    for (int i = 0; i < 4; ++i)
        tallest = std::max(tallest, memo(lists, i * (column + 5), column, memos[i].first, *memos[i].second));
    // The band takes the height of the tallest column so no list is cut short.
    lists.height(tallest);

    Band &footer = report.pageFooter(6);
    footer.line(0, 0.5, width, 0.5, 0.2);
    // The text is computed at layout time from the context, so it shows the printedAt passed to
    // layout rather than the time prepare ran.
    footer.expr({0, 1, width / 2, 5}, [](const ReportContext &context) {
        return QStringLiteral("Printed: ") + DateText::format(context.printedAt(), QStringLiteral("dd/MM/yyyy  HH:mm"));
    }).size(8);
    return report.layout(printedAt);
}
