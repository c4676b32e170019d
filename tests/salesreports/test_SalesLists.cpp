// The sales lists on a few invoices whose figures are worked out by hand: what each list selects, how
// it groups and orders, its totals and messages, through the launchers with the pickers answered.
#include "ReportRowsCheck.h"
#include "backoffice/reports/DateRange.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/ReportDTFilter.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/sales/SalesLists.h"
#include "backoffice/foundation/DialogHook.h"
#include "common/formNotify.h"
#include "tests/turnover/TurnoverFixture.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QTimeEdit>

namespace {

using Line = TillSimulator::Line;
using Sale = TillSimulator::Sale;

// Builds one till line. The original price starts equal to the price, so a line counts as
// overridden only when the caller changes origPrice afterwards, as the soda lines below do. The
// type defaults to "I"; "V", "D" and "O" mark the void, discount and override lines the lists pick
// out.
Line item(const char *plu, const char *desc, const char *dept, double qty, double price, double cost = 0, const char *type = "I")
{
    Line l;
    l.plu = QString::fromUtf8(plu);
    l.desc = QString::fromUtf8(desc);
    l.dept = QString::fromUtf8(dept);
    l.qty = qty;
    l.price = price;
    l.origPrice = price;
    l.cost = cost;
    l.trnType = QString::fromUtf8(type);
    return l;
}

// The trading date is the calendar day of the sale's moment, so the trading-day filters and the
// time stamps agree for every sale here.
Sale sale(int invNo, QDate day, QTime time, const char *till, const char *cashier, const char *stat, QVector<Line> lines)
{
    Sale s;
    s.invNo = invNo;
    s.when = QDateTime(day, time);
    s.tradingDate = day;
    s.till = QString::fromUtf8(till);
    s.cashier = QString::fromUtf8(cashier);
    s.stat = QString::fromUtf8(stat);
    s.lines = std::move(lines);
    return s;
}


class SalesLists : public ::testing::Test
{
public:
    // Built once for the whole suite. The hand-worked invoice values are: 101 is 2 × 50 less a
    // voided chip of 20 = 80; 102 is 3 × 20 less a discount of 10 = 50; 103 is 12 + 12.499999,
    // about 24.50; 104 is 30; 105 is 2 × 50 less a refunded pie of 30 = 70. Together that is
    // 254.50 over five invoices from Mon to Wed. 106 falls on a later day, outside that period.
    static void SetUpTestSuite()
    {
        // While the suite runs, each notification request is answered false; TearDownTestSuite
        // removes the hook.
        setNotifyAnswerHook([](const NotifyRequest &) { return false; });
        sales = new SalesDatabase;
        sales->open();
        Database &db = sales->db();
        TillSimulator till(db, 5);
        till.setCatalogue({{QStringLiteral("1001"), QStringLiteral("Burger"), QStringLiteral("Grill"), 50, 20},
                           {QStringLiteral("1002"), QStringLiteral("Chips"), QStringLiteral("Sides"), 20, 5},
                           {QStringLiteral("1003"), QStringLiteral("Soda"), QStringLiteral("Drinks"), 15, 6},
                           {QStringLiteral("1004"), QStringLiteral("Pie"), QStringLiteral("Grill"), 30, 10},
                           {QStringLiteral("1005"), QStringLiteral("Salad"), QStringLiteral("Sides"), 25, 8}});
        till.writeCatalogue();
        Sale a = sale(101, Mon, {8, 30}, "TILL1", "Anna", "3",
                      {item("1001", "Burger", "Grill", 2, 50, 20), item("@!", "No onions", "", 0, 0), item("1002", "Chips", "Sides", -1, 20, 5, "V")});
        // The card tender of 90 with 10 given back nets 80, which is the invoice's value; the
        // payment lists show that 80 under Card.
        a.tenders = {{QStringLiteral("Card"), 90, 10}};
        till.writeSale(a);
        till.writeSale(sale(102, Mon, {12, 0}, "TILL2", "Ben", "", {item("1002", "Chips", "Sides", 3, 20, 5), item("DISC01", "Discount", "", 1, -10, 0, "D")}));
        // This soda sells at 12 against an original 15, a 3.00 override. The next soda differs
        // from its original 12.5 by a millionth, less than a cent, so the override list must leave
        // it out.
        Line soda = item("1003", "Soda", "Drinks", 1, 12, 6, "O");
        soda.origPrice = 15;
        Line noise = item("1003", "Soda", "Drinks", 1, 12.499999, 6);
        noise.origPrice = 12.5;
        till.writeSale(sale(103, Tue, {13, 0}, "TILL1", "Anna", "4", {soda, noise}));
        // TILL3 has no station row in PosCfg, so the till lists leave out this pie of 30.
        till.writeSale(sale(104, Tue, {14, 0}, "TILL3", "Chloe", "0", {item("1004", "Pie", "Grill", 1, 30, 10)}));
        // Stat "9" is no named order type and is listed as "Other (9)". The refunded pie brings
        // Pie's Mon to Wed quantity to 1 − 1 = 0.
        till.writeSale(sale(105, Wed, {9, 0}, "TILL1", "Ben", "9", {item("1001", "Burger", "Grill", 2, 50, 20), item("1004", "Pie", "Grill", -1, 30, 10)}));
        // This is the only Salad sale and it falls after Wed. Salad is therefore dormant over Mon
        // to Wed but not over a period that reaches this day.
        till.writeSale(sale(106, QDate(2025, 3, 10), {11, 0}, "TILL2", "Anna", "3", {item("1005", "Salad", "Sides", 1, 25, 8)}));
        // This cancelled line is the only row of the cancelled orders list over Mon to Wed.
        till.writeCancelledLine(103, QDateTime(Tue, {14, 30}), QStringLiteral("Anna"), {QStringLiteral("1002"), QStringLiteral("Chips")}, 2, 3,
                                QStringLiteral("Customer left"));

        // Clearing PosCfg first leaves exactly stations 1 and 2, named Front and Patio. The till
        // headers show these names beside TILL1 and TILL2.
        db.exec(QStringLiteral("DELETE FROM PosCfg"));
        db.insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QStringLiteral("Front")}, {QStringLiteral("PosStn"), QStringLiteral("1")}});
        db.insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QStringLiteral("Patio")}, {QStringLiteral("PosStn"), QStringLiteral("2")}});
        // Each Burger carries half a Salad, so the linked list turns 4 burgers into 4 × 0.5 = 2
        // salads.
        db.insert(QStringLiteral("StockSlave"), {{QStringLiteral("StkSlvMaster"), QStringLiteral("1001")}, {QStringLiteral("StkSlvCode"), QStringLiteral("1005")},
                                                 {QStringLiteral("StkSlvQty"), 0.5}});
        // Purchases feed only the consolidated run. Tue gets two of them, 100 + 50 = 150. Thu's 77
        // has no sales on its day, so that date is dropped.
        auto purchase = [&](const char *no, QDate day, double total) {
            db.insert(QStringLiteral("PurHead"), {{QStringLiteral("PurNo"), QString::fromUtf8(no)}, {QStringLiteral("PurDate"), day.startOfDay()},
                                                  {QStringLiteral("PurTotal"), total}, {QStringLiteral("PurVAT"), 0.0}});
        };
        purchase("GRV1", Tue, 100);
        purchase("GRV2", Tue, 50);
        purchase("GRV3", Thu, 77);
    }
    static void TearDownTestSuite()
    {
        delete sales;
        setNotifyAnswerHook(nullptr);
    }
    // The pickers and pickTimes leave their choices in GlobVars, so both globals are reset before
    // each test; otherwise one test's period would carry into the next.
    void SetUp() override
    {
        GlobVars::reset();
        UReports::reset();
        GlobVars::CompanyName = QStringLiteral("Marqueta Test Bistro");
    }
    // Clears the dialog answerer even when an ASSERT ended the test early, so the next launcher
    // does not meet it.
    void TearDown() override { setDialogAnswerHook(nullptr); }

    static SalesDatabase *sales;
    Database &db() { return sales->db(); }

    // The fixed print moment keeps every prepared document independent of the clock.
    static ReportDocument prepared(TReportForm &form, const QString &title = QStringLiteral("title"))
    {
        form.RepLabel = title;
        return form.prepare(sales->db(), QDateTime(QDate(2025, 3, 20), QTime(9, 15)));
    }
    // The date-and-time picker's choice, as it leaves it.
    static void pickTimes(QDate from, QTime fromTime, QDate to, QTime toTime)
    {
        GlobVars::FilterDateFrom = from.startOfDay();
        GlobVars::FilterDateTo = to.startOfDay();
        GlobVars::FilterTimeFrom = fromTime;
        GlobVars::FilterTimeTo = toTime;
    }
};

SalesDatabase *SalesLists::sales = nullptr;

TEST_F(SalesLists, itemTurnoverByDepartmentDropsItemsRefundedToNothingWhileTheListKeepsThemAtNoAverage)
{
    pickTimes(Mon, {0, 0}, Wed, {23, 59});
    TfrmItmTurnDept byDept;
    const ReportDocument doc = prepared(byDept);
    // Departments come in name order, with the empty one, which holds only the discount line,
    // first. Pie nets to zero, so Grill holds Burger alone.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupHeader)), QStringLiteral("Department: \nDepartment: Drinks\nDepartment: Grill\nDepartment: Sides"));
    // Each row reads quantity, value, average, cost, profit. Soda: 24.50 / 2 = 12.25, and 24.50 −
    // 2 × 6 = 12.50. Burger: 2 + 2 = 4 at 50, cost 80. Chips: 3 − 1 = 2, cost 10.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("Discount|1.000|-10.00|-10.00|0.00|-10.00\n"
                                                                       "Soda|2.000|24.50|12.25|12.00|12.50\n"
                                                                       "Burger|4.000|200.00|50.00|80.00|120.00\n"
                                                                       "Chips|2.000|40.00|20.00|10.00|30.00"));
    EXPECT_EQ(bandTexts(doc, BandKind::GroupFooter).at(2), (QStringList{QStringLiteral("SUB-TOTAL"), QStringLiteral("4.000"), QStringLiteral("200.00"),
                                                                         QStringLiteral("120.00")}));
    // The totals are 1 + 2 + 4 + 2 = 9 items, −10 + 24.50 + 200 + 40 = 254.50 in value, and −10 +
    // 12.50 + 120 + 30 = 152.50 in profit.
    EXPECT_EQ(bandTexts(doc, BandKind::Summary).at(0), (QStringList{QStringLiteral("TOTAL FOR PERIOD"), QStringLiteral("9.000"), QStringLiteral("254.50"),
                                                                     QStringLiteral("152.50")}));
    EXPECT_EQ(doc.title, QStringLiteral("Item Turnover Summary by Dept"));

    TfrmItmTurnList list;
    const QVector<QStringList> rows = bandTexts(prepared(list), BandKind::Detail);
    // The plain list keeps Pie even though it nets to nothing. With zero quantity, its average
    // reads 0.00.
    EXPECT_TRUE(rows.contains(QStringList{QStringLiteral("Pie"), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                                          QStringLiteral("0.00"), QStringLiteral("0.00")}))
        << joined(rows).toStdString();
}

TEST_F(SalesLists, invoicesWithoutAnOrderTypeJoinSitInAndOtherValuesAreNamed)
{
    pickTimes(Mon, {0, 0}, Wed, {23, 59});
    TfrmOrderTypeRep form;
    const ReportDocument doc = prepared(form);
    // Stat "0" is Pick Up (104, 30) and "3" is Counter Sale (101, 80). "4" is Sit In (103, 24.50),
    // joined by 102's empty stat (50), giving 74.50 over 2 = 37.25.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("Pick Up|30.00|1|30.00\nCounter Sale|80.00|1|80.00\n"
                                                                       "Sit In|74.50|2|37.25\nOther (9)|70.00|1|70.00"));
    // The overall average is 254.50 / 5 = 50.90.
    EXPECT_EQ(bandTexts(doc, BandKind::Summary).at(0), (QStringList{QStringLiteral("Totals"), QStringLiteral("254.50"), QStringLiteral("5"), QStringLiteral("50.90")}));
}

TEST_F(SalesLists, tillTurnoverTakesWholeTradingDaysAndLeavesOutTillsOfNoStation)
{
    // A from-time of 10:00 does not drop the 08:30 sale of the first trading day.
    pickTimes(Mon, {10, 0}, Wed, {12, 0});
    TfrmTillTurn form;
    const ReportDocument doc = prepared(form);
    // Only two groups appear because 104's TILL3 has no station.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupHeader)), QStringLiteral("TILL1  (Front)\nTILL2  (Patio)"));
    // TILL1 holds 101 (80) plus 103 (24.50) = 104.50 for their one cashier, and 105 (70) for
    // another; TILL2 holds 102 (50).
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("Anna|2|0.00|104.50\nBen|1|0.00|70.00\nBen|1|0.00|50.00"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupFooter)), QStringLiteral("Sub-Total|174.50\nSub-Total|50.00"));
}

TEST_F(SalesLists, tillTurnoverThroughItsLauncherShowsAStationOfNoNameOverAPeriodWiderThanTheSales)
{
    // One station, its name left empty, and a period of two months around the sales: the menu's run.
    struct Stations {
        Database &db;
        ~Stations()
        {
            db.exec(QStringLiteral("DELETE FROM PosCfg"));
            db.insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QStringLiteral("Front")}, {QStringLiteral("PosStn"), QStringLiteral("1")}});
            db.insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QStringLiteral("Patio")}, {QStringLiteral("PosStn"), QStringLiteral("2")}});
        }
    } restore{db()};
    db().exec(QStringLiteral("DELETE FROM PosCfg"));
    // Station 1 gets an empty name, so its header reads "TILL1  ()". With no row for station 2,
    // TILL2 and its sales drop out, including 106, which the wide period would otherwise take in.
    db().insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QString()}, {QStringLiteral("PosStn"), QStringLiteral("1")}});
    setDialogAnswerHook([](QDialog &d) {
        auto *f = qobject_cast<TfrmReportDTFilter *>(&d);
        EXPECT_NE(f, nullptr);
        f->DateFrom->setDate(QDate(2025, 3, 1));
        f->DateTo->setDate(QDate(2025, 4, 30));
        // The all-times box comes up checked and is left that way, which is why the title runs
        // from 00:00 to 23:59.
        EXPECT_TRUE(f->cbAllTimes->isChecked());
        f->btnOK->click();
        return d.result();
    });
    TQRStandardPreview *preview = UReports::launch(QStringLiteral("ShowTurnoverByTillPointReport"), db());
    setDialogAnswerHook(nullptr);
    ASSERT_NE(preview, nullptr);
    const ReportDocument &doc = preview->document();
    EXPECT_TRUE(allTexts(doc, BandKind::PageHeader).contains(QStringLiteral("Turnover Summary by TillPoint from 2025-03-01 00:00 to 2025-04-30 23:59")));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupHeader)), QStringLiteral("TILL1  ()"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("Anna|2|0.00|104.50\nBen|1|0.00|70.00"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupFooter)), QStringLiteral("Sub-Total|174.50"));
    preview->close();
}

TEST_F(SalesLists, theVoidListTotalsTheLinesItShows)
{
    struct Case {
        QString type, heading, rows, total;
    };
    // Each case runs the same form with a different type. Rows and total carry only lines of that
    // type: 101's voided chips (−20) or 102's discount (−10).
    for (const Case &c : {Case{QStringLiteral("V"), QStringLiteral("Void"), QStringLiteral("101|03/03/2025|08:30|Anna|TILL1|TILL1-101|15.00|-2.61|-20.00"),
                               QStringLiteral("Totals|-2.61|-20.00")},
                          Case{QStringLiteral("D"), QStringLiteral("Discount"), QStringLiteral("102|03/03/2025|12:00|Ben|TILL2|TILL2-102|15.00|-1.30|-10.00"),
                               QStringLiteral("Totals|-1.30|-10.00")}}) {
        SCOPED_TRACE(c.type.toStdString());
        TfrmDiscSummary form;
        form.PeriodFrom = Mon.startOfDay();
        form.PeriodTo = Wed.startOfDay();
        form.TranType = c.type;
        form.lblTrHeading = c.heading;
        const ReportDocument doc = prepared(form);
        EXPECT_TRUE(allTexts(doc, BandKind::PageHeader).contains(c.heading));
        EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), c.rows);
        EXPECT_EQ(joined(bandTexts(doc, BandKind::Summary)), c.total);
    }
}

TEST_F(SalesLists, priceOverridesCompareInCents)
{
    TfrmPOverideSummary form;
    form.PeriodFrom = Mon.startOfDay();
    form.PeriodTo = Wed.startOfDay();
    // Only 103's first soda is listed: 12 against 15 gives −3.00. The second, 12.499999 against
    // 12.5, rounds to the same cents.
    const ReportDocument doc = prepared(form);
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("103|04/03/2025|13:00|Anna|TILL1|TILL1-103|12.00|15.00|-3.00"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Summary)), QStringLiteral("Totals|12.00|15.00|-3.00"));
}

TEST_F(SalesLists, rankingsCountSalesNotRefundsAndDormantItemsAreThoseNotSoldInThePeriod)
{
    TfrmTopItemsRep top;
    top.PeriodFrom = Mon.startOfDay();
    top.PeriodTo = Wed.startOfDay();
    // Refunds do not reduce the ranking. Chips counts 102's 3 but not 101's −1, and Pie counts
    // 104's 1 but not 105's −1. Burger's average is 200 / 4 = 50.
    EXPECT_EQ(joined(bandTexts(prepared(top), BandKind::Detail)), QStringLiteral("1001|Burger|4.000|200.00|50.00\n1002|Chips|3.000|60.00|20.00\n"
                                                                                 "1003|Soda|2.000|24.50|12.25\n1004|Pie|1.000|30.00|30.00"));
    TfrmDormantRep dormant;
    dormant.PeriodFrom = Mon.startOfDay();
    dormant.PeriodTo = Wed.startOfDay();
    // Of the five catalogue items, only Salad has no sale from Mon to Wed.
    EXPECT_EQ(joined(bandTexts(prepared(dormant), BandKind::Detail)), QStringLiteral("1005|Salad"));
    dormant.PeriodTo = QDate(2025, 3, 10).startOfDay();
    // Once the period reaches 106's day, Salad is sold too and no item is left dormant.
    EXPECT_TRUE(prepared(dormant).rowsOf(BandKind::Detail).isEmpty());
}

TEST_F(SalesLists, linkedItemsUseTheRecipeQuantityForEveryItemSold)
{
    TfrmSlaveSales form;
    form.PeriodFrom = Mon.startOfDay();
    form.PeriodTo = Wed.startOfDay();
    const ReportDocument doc = prepared(form);
    // The group header is the master item; the detail row is 4 burgers × 0.5 = 2.000 salads.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupHeader)), QStringLiteral("Burger"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("Salad|4.000|0.500|2.000"));
}

TEST_F(SalesLists, paymentsCountWhatTheTenderBroughtIn)
{
    pickTimes(Mon, {0, 0}, Wed, {23, 59});
    TfrmPayTypeRep summary;
    const ReportDocument doc = prepared(summary);
    // Card shows 101's 90 tendered less 10 given back = 80. The other four invoices set no tenders
    // and make up 254.50 − 80 = 174.50 under Cash.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("Card|80.00\nCash|174.50"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Summary)), QStringLiteral("Totals|254.50"));

    TfrmPayTypeDetRep detail;
    const ReportDocument det = prepared(detail);
    EXPECT_EQ(bandTexts(det, BandKind::Detail).first(), (QStringList{QStringLiteral("03/03/2025 08:30:00"), QStringLiteral("101"), QStringLiteral("Anna"),
                                                                      QStringLiteral("90.00"), QStringLiteral("10.00"), QStringLiteral("80.00")}));
    EXPECT_EQ(joined(bandTexts(det, BandKind::GroupFooter)), QStringLiteral("Sub-Total|80.00\nSub-Total|174.50"));
}

TEST_F(SalesLists, cashierListsAverageOnlyOverWhatThereIs)
{
    pickTimes(Mon, {0, 0}, Mon, {23, 59});
    TfrmCashierTurn form;
    // Anna's 101 has 1 item (2 burgers, 1 void); Ben's 102 has 3 chips.
    EXPECT_EQ(joined(bandTexts(prepared(form), BandKind::Detail)), QStringLiteral("TILL1|1|1.000|80.00|80.00|80.00\nTILL2|1|3.000|50.00|16.67|50.00"));
    TfrmCashierTurnDet detail;
    const ReportDocument doc = prepared(detail);
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("101|1.000|80.00|03/03/2025  08:30:00\n102|3.000|50.00|03/03/2025  12:00:00"));
    // Each invoice closes both a till group and a cashier group, so every pair of footers repeats
    // that one invoice's value.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupFooter)),
              QStringLiteral("Sub-Total for tillpoint|80.00\nSub-Total for Cashier|80.00\nSub-Total for tillpoint|50.00\nSub-Total for Cashier|50.00"));
    // The period total is 80 + 50 = 130.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Summary)), QStringLiteral("Total for Period|130.00"));
}

TEST_F(SalesLists, theSpecificInvoiceListsEveryLineInLineOrderNotesIncluded)
{
    // The invoice number is set in GlobVars before the launcher runs, and no dialog hook is set
    // for this test.
    GlobVars::SpecificInvNo = 101;
    TQRStandardPreview *preview = ShowSpecificInvoiceReport(db());
    ASSERT_NE(preview, nullptr);
    const ReportDocument &doc = preview->document();
    EXPECT_TRUE(allTexts(doc, BandKind::PageHeader).contains(QStringLiteral("Specific Invoice Detail")));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupHeader)), QStringLiteral("Invoice: 101   03/03/2025   08:30   Waitron: Anna"));
    // Lines keep their order on the invoice. Burger costs 2 × 20 = 40 for a profit of 60; Chips at
    // −1 gives cost −5 and profit −15.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)),
              QStringLiteral("Burger|2.000|100.00|50.00|40.00|60.00\nNo onions|0.000|0.00|0.00|0.00|0.00\nChips|-1.000|-20.00|20.00|-5.00|-15.00"));
    // The totals are 2 + 0 − 1 = 1 item and a profit of 60 − 15 = 45.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Summary)), QStringLiteral("TOTAL FOR PERIOD|1.000|80.00|45.00"));
    preview->close();
}

TEST_F(SalesLists, theConsolidatedRunKeepsOnlyDatesWithSalesWithTheirPurchases)
{
    pickTimes(Mon, {0, 0}, Thu, {23, 59});
    // The run covers Mon to Thu, but Thu has purchases and no sales, so only three dates remain.
    ReportData rows = ConsolidatedTurnover(db()).run(FilterPeriod(), ReportPeriod::days(Mon, Thu));
    TfrmConsTurnList form;
    form.consolidatedRows = rows;
    const ReportDocument doc = prepared(form);
    // Mon: 101 + 102 = 130. Tue: 24.50 + 30 = 54.50, with its two purchases of 100 + 50. Wed:
    // 105's 70.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("03/03/2025|130.00|2|0.00|0\n04/03/2025|54.50|2|150.00|2\n05/03/2025|70.00|1|0.00|0"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Summary)), QStringLiteral("TOTAL FOR PERIOD|254.50|5|150.00|2"));
    // The run also stores its rows in Consoldated, one row per date kept.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Consoldated")).toInt(), 3);

    // A second run replaces the rows; a period without sales leaves the table empty.
    pickTimes(QDate(2025, 4, 1), {0, 0}, QDate(2025, 4, 2), {23, 59});
    EXPECT_EQ(ConsolidatedTurnover(db()).run(FilterPeriod(), ReportPeriod::days(QDate(2025, 4, 1), QDate(2025, 4, 2))).rowCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Consoldated")).toInt(), 0);
}

TEST_F(SalesLists, everySalesLauncherAsksItsPickerAndTitlesItsReport)
{
    struct Case {
        const char *launcher, *caption, *title;
        int detailRows;
    };
    // The date-only titles print dates in the system's short format, so the expected text is built
    // the same way. The date-time titles use a fixed form, as written out below.
    const QString from = QLocale::system().toString(Mon, QLocale::ShortFormat), to = QLocale::system().toString(Wed, QLocale::ShortFormat);
    // Each case holds the launcher name, the words after the caption prefix, the start of the
    // title, and the number of detail rows over Mon to Wed.
    const QVector<Case> dateTime = {
        {"ShowTurnoverByTillPointReport", "Turnover by Till Point", "Turnover Summary by TillPoint from ", 3},
        {"ShowTurnoverByCashierReport", "Turnover by Cashier", "Turnover Summary by Cashier from ", 4},
        {"ShowTurnoverDetailByCashierReport", "Turnover Detail by Cashier", "Turnover Detail by Cashier from ", 5},
        {"ShowTurnoverByDeptReport", "Turnover Summary by Dept", "Invoice Turnover Summary by Department from ", 4},
        {"ShowTurnoverByInvoiceReport", "Turnover Invoice Detail", "Invoice Turnover Detail by Invoice from ", 9},
        {"ShowInvoiceSummaryReport", "Invoice Summary", "Invoice Summary from ", 5},
        {"ShowCancelledOrdersReport", "Cancelled Orders", "Cancelled Orders List from ", 1},
        {"ShowOrderTypeSummaryReport", "Order Type Summary", "Order Type Summary for period ", 4},
        {"ShowPaymentTypeSummaryReport", "Payment Type Summary", "Payment Type Summary for period ", 2},
        {"ShowPaymentTypeDetailReport", "Payment Type Detail", "Payment Type Detail for period ", 5},
    };
    for (const Case &c : dateTime) {
        SCOPED_TRACE(c.launcher);
        QString caption;
        // The hook stands in for the user: it records the caption, sets the dates, presses OK and
        // hands back the dialog's result.
        setDialogAnswerHook([&](QDialog &d) {
            auto *f = qobject_cast<TfrmReportDTFilter *>(&d);
            EXPECT_NE(f, nullptr);
            caption = d.windowTitle();
            f->DateFrom->setDate(Mon);
            f->DateTo->setDate(Wed);
            f->btnOK->click();
            return d.result();
        });
        TQRStandardPreview *preview = UReports::launch(QString::fromUtf8(c.launcher), db());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(caption, QStringLiteral("Select filters for ") + QString::fromUtf8(c.caption));
        EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QString::fromUtf8(c.title) + QStringLiteral("2025-03-03 00:00 to 2025-03-05 23:59")));
        EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), c.detailRows);
        // Every list here fits on one page.
        EXPECT_TRUE(allTexts(preview->document(), BandKind::PageFooter).contains(QStringLiteral("Page 1 of 1")));
        preview->close();
    }

    const QVector<Case> days = {
        {"ShowPriceOverrideReport", "Price Override Listing", "Line Item Price Override List for period ", 1},
        {"ShowLinkedItemSalesReport", "Grouped/Linked Item Sales", "Grouped/Linked Items Sales for period ", 1},
        {"ShowTopSalesItemsReport", "Top 30 Sales Items", "Top 30 Sales Items for period ", 4},
        {"ShowDormantItemsReport", "Dormant Items", "Dormant Item List for period ", 1},
    };
    // The date-only launchers show a TfrmDateRange with calendars rather than date edits, so they
    // need their own answer.
    auto answerDates = [&](QString &caption) {
        setDialogAnswerHook([&caption](QDialog &d) {
            auto *f = qobject_cast<TfrmDateRange *>(&d);
            EXPECT_NE(f, nullptr);
            caption = d.windowTitle();
            f->DateFrom->setSelectedDate(Mon);
            f->DateTo->setSelectedDate(Wed);
            f->btnOK->click();
            return d.result();
        });
    };
    for (const Case &c : days) {
        SCOPED_TRACE(c.launcher);
        QString caption;
        answerDates(caption);
        TQRStandardPreview *preview = UReports::launch(QString::fromUtf8(c.launcher), db());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(caption, QStringLiteral("Select date for ") + QString::fromUtf8(c.caption));
        EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QString::fromUtf8(c.title) + from + QStringLiteral(" to ") + to));
        EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), c.detailRows);
        preview->close();
    }

    // ShowDiscountVoidReport takes the line type directly, and its title and heading follow that
    // type.
    for (const char *type : {"D", "V"}) {
        QString caption;
        answerDates(caption);
        TQRStandardPreview *preview = ShowDiscountVoidReport(db(), QString::fromUtf8(type));
        ASSERT_NE(preview, nullptr);
        const QStringList header = allTexts(preview->document(), BandKind::PageHeader);
        const bool voids = QLatin1String(type) == QLatin1String("V");
        EXPECT_TRUE(header.contains((voids ? QStringLiteral("Line Item Void List for period ") : QStringLiteral("Line Item Discount List for period ")) + from
                                    + QStringLiteral(" to ") + to));
        EXPECT_TRUE(header.contains(voids ? QStringLiteral("Void") : QStringLiteral("Discount")));
        preview->close();
    }

    // A cancelled picker: no preview.
    setDialogAnswerHook([](QDialog &) { return int(QDialog::Rejected); });
    // Both kinds of launcher, date-time and date-only, return null when their picker is rejected.
    EXPECT_EQ(ShowInvoiceSummaryReport(db()), nullptr);
    EXPECT_EQ(ShowTopSalesItemsReport(db()), nullptr);
}

} // namespace
