// The dashboard's figures for a day the tills wrote: every list in its key's order, T, C, P and the
// credits, each label and bar height for a full bar of 200 pixels, the month grid and the clockings.
#include "DashboardDay.h"
#include "backoffice/cashup/dashboard/DashboardFigures.h"
#include "common/NumberFormat.h"
#include "tests/cashup/CashupFixture.h"
#include "tests/support/QueryPlans.h"

using namespace dashboardday;

namespace {

struct DashboardFiguresTest : CashupFixture {
    static constexpr int Full = 200;
    DashboardFigures figures(const QDate &day = Day) { return DashboardFigures(db(), day, Full); }
};

QStringList names(const QVector<NamedAmount> &rows)
{
    QStringList out;
    for (const NamedAmount &r : rows)
        out << r.name + QLatin1Char('=') + FormatFloat(QStringLiteral("0.00"), r.amount);
    return out;
}

} // namespace

TEST_F(DashboardFiguresTest, aDayGivesItsListsTotalsLabelsAndBars)
{
    writeDay(db());
    DashboardFigures f = figures();
    f.DoQuery();

    // One row per tender, newest invoice first; each amount in the column of its mode, case aside.
    ASSERT_EQ(f.invoices.size(), 5);
    QStringList rows;
    for (const DashboardInvoiceRow &r : f.invoices)
        rows << QStringLiteral("%1 %2 %3 %4 | %5 %6 %7 %8 %9 %10")
                    .arg(r.invNo)
                    .arg(r.cashier, r.time)
                    .arg(r.total)
                    .arg(r.cash)
                    .arg(r.card)
                    .arg(r.eft)
                    .arg(r.types456[0])
                    .arg(r.types456[1])
                    .arg(r.types456[2]);
    EXPECT_EQ(rows, (QStringList{"3004 Ben 13:40 138 | 0 0 0 138 0 0", "3003 Ben 12:45 45 | 0 0 45 0 0 0", "3002 anna 11:20 180 | 180 0 0 0 0 0",
                                 "3001 Anna 09:05 370 | 300 0 0 0 0 0", "3001 Anna 09:05 370 | 0 70 0 0 0 0"}));
    EXPECT_DOUBLE_EQ(f.invoices[0].items, 2);

    // The invoices count once each, however many tenders paid them.
    EXPECT_DOUBLE_EQ(f.T, 733);
    EXPECT_EQ(f.invoiceCount, 4);
    EXPECT_DOUBLE_EQ(f.C, 276);
    EXPECT_DOUBLE_EQ(f.P, 457);
    EXPECT_DOUBLE_EQ(f.V, -45);
    EXPECT_DOUBLE_EQ(f.D, 5);
    EXPECT_DOUBLE_EQ(f.O, -35);
    EXPECT_DOUBLE_EQ(f.S, 733);
    EXPECT_EQ(f.lblCloseTot(), QStringLiteral("733.00"));
    EXPECT_EQ(f.lblOTCount(), QStringLiteral("4"));
    EXPECT_EQ(f.lblGPA(), QStringLiteral("GP (62.35%)"));
    EXPECT_EQ(f.lblCostA(), QStringLiteral("Cost (37.65%)"));
    QStringList amounts;
    for (int bar = 0; bar < 6; ++bar)
        amounts << f.amountLabel(DashboardFigures::SummaryBar(bar));
    EXPECT_EQ(amounts, (QStringList{"733.00", "276.00", "457.00", "5.00", "45.00", "35.00"}));
    // Turnover, cost, profit, discounts (1 pixel computed, shown as 3), voids, overrides.
    EXPECT_EQ(f.summaryHeights, (std::array<int, 6>{200, 75, 124, 3, 12, 9}));

    // Payment modes: "Cash" and "CASH" are one mode, spelt as its first tender; in the key's order.
    EXPECT_EQ(names(f.payModes), (QStringList{"Card=70.00", "Cash=480.00", "EFT=45.00", "Voucher=138.00"}));
    EXPECT_EQ(f.payHeights, (std::array<int, 6>{19, 130, 12, 37, 0, 0}));
    EXPECT_EQ(f.payLabels, (std::array<QString, 6>{"Card (9.55%)", "Cash (65.48%)", "EFT (6.14%)", "Voucher (18.83%)", "<none>", "<none>"}));

    // Credits: voids, discounts, overrides and a type the system does not know, which is no override.
    QStringList credits;
    for (const CreditRow &c : f.credits)
        credits << c.trnType + QLatin1Char('/') + c.cType() + QLatin1Char('/') + FormatFloat(QStringLiteral("0.00"), c.dAmount());
    EXPECT_EQ(credits, (QStringList{"D/Discounts/5.00", "O/Overrides/35.00", "V/Voids/45.00", "X//12.00"}));

    QStringList cashiers;
    for (const CashierStat &s : f.cashiers)
        cashiers << QStringLiteral("%1 %2 %3").arg(s.cashier).arg(s.bills).arg(s.turnover);
    EXPECT_EQ(cashiers, (QStringList{"Anna 2 550", "Ben 2 183"}));

    // Tills by station name, a till without a station row first, under its own name.
    EXPECT_EQ(names(f.stations), (QStringList{"TILL2=180.00", "TILL9=138.00", "Bar=45.00", "Front Till=370.00"}));

    ASSERT_EQ(f.payouts.size(), 2);
    EXPECT_EQ(f.payouts[0].trackNo, QStringLiteral("T002"));
    EXPECT_EQ(f.payouts[1].user, QStringLiteral("Mary Jane Watson-Par")); // as the column holds it
    EXPECT_EQ(names(f.payoutStations), (QStringList{"TILL1=50.00", "TILL2=20.50"}));
    EXPECT_EQ(f.typeNames, (std::array<QString, 4>{"EFT", "Voucher", "", ""}));
}

TEST_F(DashboardFiguresTest, aDayWithoutSalesShowsZerosSliversAndNone)
{
    writeDay(db());
    DashboardFigures f = figures(QDate(2026, 4, 1));
    f.DoQuery();
    EXPECT_TRUE(f.invoices.isEmpty());
    EXPECT_TRUE(f.payModes.isEmpty());
    EXPECT_TRUE(f.credits.isEmpty());
    EXPECT_TRUE(f.stations.isEmpty());
    for (int bar = 0; bar < 6; ++bar)
        EXPECT_EQ(f.amountLabel(DashboardFigures::SummaryBar(bar)), QStringLiteral("0.00"));
    EXPECT_EQ(f.summaryHeights, (std::array<int, 6>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(f.lblGPA(), QStringLiteral("GP (0.00%)"));
    EXPECT_EQ(f.lblCostA(), QStringLiteral("Cost (0.00%)"));
    EXPECT_EQ(f.payLabels[0], QStringLiteral("<none>"));
    EXPECT_EQ(f.payHeights, (std::array<int, 6>{}));
}

TEST_F(DashboardFiguresTest, theScaleFollowsTheLargerOfTurnoverProfitAndCost)
{
    struct Case {
        double price, cost, discount;
        std::array<int, 6> heights;
        const char *profit, *gp, *costPercent, *discountLabel;
    };
    // T 100 and C 300: the cost has the full bar, the turnover a third, the profit two thirds.
    // T 1000 and C 400: 40 % and 60 %. A discount of -25.00 shows as 25.00; one whose bar comes to
    // less than 2 pixels is drawn 3 high.
    const Case cases[] = {
        {100, 300, 0, {66, 200, 133, 1, 1, 0}, "-200.00", "GP (-200.00%)", "Cost (300.00%)", "0.00"},
        {1000, 400, 0, {200, 80, 120, 1, 1, 0}, "600.00", "GP (60.00%)", "Cost (40.00%)", "0.00"},
        {1000, 400, -25, {200, 80, 120, 5, 1, 0}, "600.00", "GP (60.00%)", "Cost (40.00%)", "25.00"},
        {1000, 400, -2.5, {200, 80, 120, 3, 1, 0}, "600.00", "GP (60.00%)", "Cost (40.00%)", "2.50"},
    };
    int invNo = 5000;
    for (const Case &c : cases) {
        const QDate day = Day.addDays(invNo - 4990);
        TillSimulator till(db(), 3);
        TillSimulator::Line item = line("1001", "Beef Burger", 1, c.price, c.cost);
        QVector<TillSimulator::Line> lines{item};
        if (c.discount != 0) {
            TillSimulator::Line disc = line("DISC", "Discount", 1, 0, 0, "D");
            disc.discount = c.discount;
            lines << disc;
        }
        till.writeSale(sale(++invNo, day, QTime(10, 0), "Anna", "TILL1", lines, {tender("Cash", c.price)}));
        DashboardFigures f = figures(day);
        f.DoQuery();
        EXPECT_EQ(f.summaryHeights, c.heights) << c.price << " " << c.cost;
        EXPECT_EQ(f.amountLabel(DashboardFigures::Profit), QLatin1String(c.profit));
        EXPECT_EQ(f.lblGPA(), QLatin1String(c.gp));
        EXPECT_EQ(f.lblCostA(), QLatin1String(c.costPercent));
        EXPECT_EQ(f.amountLabel(DashboardFigures::Discounts), QLatin1String(c.discountLabel));
    }
}

TEST_F(DashboardFiguresTest, sevenPaymentModesGiveSixBarsAndAHalfIsFiftyPercent)
{
    TillSimulator till(db(), 5);
    const char *modes[] = {"A-Mode", "B-Mode", "C-Mode", "D-Mode", "E-Mode", "F-Mode", "G-Mode"};
    // A takes half the turnover, the other six share the rest.
    till.writeSale(sale(6001, Day, QTime(10, 0), "Anna", "TILL1", {line("1001", "Beef Burger", 1, 1200, 0)},
                        {tender(modes[0], 600), tender(modes[1], 100), tender(modes[2], 100), tender(modes[3], 100), tender(modes[4], 100),
                         tender(modes[5], 100), tender(modes[6], 100)}));
    DashboardFigures f = figures();
    f.DoQuery();
    EXPECT_EQ(f.payModes.size(), 7);
    EXPECT_EQ(f.payLabels[0], QStringLiteral("A-Mode (50.00%)"));
    EXPECT_EQ(f.payLabels[5], QStringLiteral("F-Mode (8.33%)"));
    EXPECT_EQ(f.payHeights, (std::array<int, 6>{100, 16, 16, 16, 16, 16}));
}

TEST_F(DashboardFiguresTest, theMonthGraphComparesTwelveMonthsOfTwoYears)
{
    DashboardFigures f = figures();
    EXPECT_TRUE(f.DoYoYQuery(2026).noData) << "no invoice at all";

    writeDay(db());
    const DashboardFigures::MonthGraph g = f.DoYoYQuery(2026);
    EXPECT_FALSE(g.noData);
    EXPECT_EQ(g.year, 2026);
    EXPECT_DOUBLE_EQ(g.thisYear[4], 733 + 185); // May 2026: the day and the day before
    EXPECT_DOUBLE_EQ(g.lastYear[4], 500);
    EXPECT_DOUBLE_EQ(g.max, 918);
    EXPECT_EQ(g.thisHeights[4], 200);
    EXPECT_EQ(g.lastHeights[4], 108); // 500 / 918 x 200 = 108.9
    for (int m = 0; m < 12; ++m) {
        if (m != 4) {
            EXPECT_EQ(g.thisHeights[size_t(m)] + g.lastHeights[size_t(m)], 0) << m;
        }
    }
    EXPECT_EQ(DashboardFigures::monthNames().front(), QStringLiteral("JAN"));
    EXPECT_EQ(DashboardFigures::monthNames().back(), QStringLiteral("DEC"));

    // A year whose own and previous year sold nothing, while others did: every bar 0.
    const DashboardFigures::MonthGraph empty = f.DoYoYQuery(2022);
    EXPECT_FALSE(empty.noData);
    EXPECT_EQ(empty.max, 0);
    EXPECT_EQ(empty.thisHeights, (std::array<int, 12>{}));
    EXPECT_EQ(empty.lastHeights, (std::array<int, 12>{}));
    // January 2024 counts for 2025's previous year only.
    EXPECT_DOUBLE_EQ(f.DoYoYQuery(2025).lastYear[0], 99);
}

TEST_F(DashboardFiguresTest, clockingsOverAYearEndWithTheirWorkedTime)
{
    writeDay(db());
    DashboardFigures f = figures();
    const QVector<Clocking> out = f.ClockQuery(QDate(2025, 12, 28), QDate(2026, 1, 3));
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].name, QStringLiteral("Anna"));
    EXPECT_EQ((std::array<int, 3>{out[0].hours, out[0].mins, out[0].secs}), (std::array<int, 3>{8, 30, 0}));
    EXPECT_EQ(out[0].inTime(), QStringLiteral("08:00:00"));
    EXPECT_EQ(out[0].outTime(), QStringLiteral("16:30:00"));
    EXPECT_EQ(out[0].inDate(), QStringLiteral("28/12/2025"));
    EXPECT_EQ(out[1].name, QStringLiteral("Ben"));
    EXPECT_EQ((std::array<int, 3>{out[1].hours, out[1].mins, out[1].secs}), (std::array<int, 3>{8, 15, 30}));
    const QVector<Clocking> in = f.clockedIn();
    ASSERT_EQ(in.size(), 1);
    EXPECT_EQ(in[0].name, QStringLiteral("Dave"));
    EXPECT_EQ(in[0].inTime(), QStringLiteral("10:00:00"));
    EXPECT_EQ(in[0].inDate(), QStringLiteral("03/01/2026"));
}

TEST_F(DashboardFiguresTest, theDaysFiguresAndWhoIsClockedInAreFoundThroughIndexes)
{
    writeDay(db());
    queryplans::StatementLog log(db());
    DashboardFigures f = figures();
    f.DoQuery();
    EXPECT_EQ(f.clockedIn().size(), 1);
    EXPECT_EQ(queryplans::wholeReads(db(), log.statements()), QStringList());
}
