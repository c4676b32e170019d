// The VAT and stock reports on small fixtures worked out by hand: the VAT return's blocks and sign,
// the sales VAT by department, holdings and composite packs, movements matched by description, the
// re-order and count sheets, a stored count printed from its dialog, and the histories.
#include "ReportRowsCheck.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/DateRange.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/stock/PrintStkTake.h"
#include "backoffice/reports/stock/StockReports.h"
#include "backoffice/reports/vat/VatReports.h"
#include "common/formNotify.h"
#include "tests/turnover/TurnoverFixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

namespace {


// Every test in the suite reads one SalesDatabase built once in SetUpTestSuite, so the expected
// figures are all worked from the rows inserted there. A test that changes a table, as the
// count-dialog test does, changes it for every test that runs after it.
class VatStock : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // Every notification question is answered no without waiting on a user, so a report that
        // asks something still runs headless. TearDownTestSuite clears the hook again.
        setNotifyAnswerHook([](const NotifyRequest &) { return false; });
        data = new SalesDatabase;
        data->open();
        Database &db = data->db();
        // Each stock row gets StkUOM 1, which points at the single UOM row inserted below. The
        // back and level figures add up to an item's holding, as the worked 25 x 2.50 for A100 (20
        // + 5) shows. The count flag puts the item on the stock-take sheets.
        auto stock = [&](const char *code, const char *desc, const char *dept, double back, double level, double low, double cost, int units,
                         const char *link = "", bool count = false) {
            db.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QString::fromUtf8(code)}, {QStringLiteral("StkDesc"), QString::fromUtf8(desc)},
                                                {QStringLiteral("StkDept"), QString::fromUtf8(dept)}, {QStringLiteral("StkBLevel"), back},
                                                {QStringLiteral("StkLevel"), level}, {QStringLiteral("StkLowLevel"), low}, {QStringLiteral("StkCost"), cost},
                                                {QStringLiteral("StkUomUnits"), units}, {QStringLiteral("StkUOM"), 1},
                                                {QStringLiteral("StkLinkCode"), QString::fromUtf8(link)}, {QStringLiteral("StkSCount"), count ? 1 : 0}});
        };
        // A100 holds 20 + 5 = 25 with a pack of 12, which the composite list shows as 2 packs and
        // 1 loose. Its level of 5 is under its low level of 12, so the re-order report asks for 7.
        stock("A100", "Cola 330ml Can", "Drinks", 20, 5, 12, 2.5, 12, "", true);
        // A101 is linked to A100 and has no pack size, so all 7.6 units are loose. The composite
        // list shows 7 of them, valued at 7 x 3.00 = 21.00, while the holding list keeps 7.6 x
        // 3.00 = 22.80.
        stock("A101", "Cola 330ml Single", "Drinks", 0, 7.6, 0, 3, 0, "A100");
        // B200's 3 back-store units at 80.00 make up 240.00 of the 325.30 holding total. The
        // purchase and the write-off below both use this code.
        stock("B200", "Flour 10kg", "Dry", 3, 0, 0, 80, 1);
        // The description is longer than the 30 characters the adjustment rows keep. Even so, the
        // movement list credits C300 with the net +6 - 2 = 4 from those rows. Its low level of 4
        // against a level of 0 puts it on the re-order report needing 4.
        stock("C300", "Chocolate chip cookie dough ice cream 1 litre tub", "Dry", 0, 0, 4, 1, 0, "", true);
        // The UOM table is emptied and given one row, so StkUOM 1 resolves to "Each", the unit
        // that column 9 of the composite list checks.
        db.exec(QStringLiteral("DELETE FROM UOM"));
        db.insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Each")}, {QStringLiteral("UOMIdx"), 1}});
        // The back point is named Store and only the first two sale points are named. The holding
        // header lists Bar and Kitchen. Stock-take sheet point 1 prints as Store and point 2
        // prints as Bar.
        db.exec(QStringLiteral("UPDATE System SET BackPoint = 'Store', SPoint1 = 'Bar', SPoint2 = 'Kitchen', SPoint3 = '', SPoint4 = '', SPoint5 = ''"));

        TillSimulator till(db, 3);
        // Monday's sale of 4 A100 at 11.50 (46.00) is the only sold line with an item on file, so
        // it alone makes the Drinks row of sales VAT by department. With Tuesday's 23.00 added,
        // turnover is 69.00 over 2 invoices and the quantity sold is 5.
        TillSimulator::Sale sale = oneLineSale(QDateTime(Mon, {12, 0}), QStringLiteral("A100"), QStringLiteral("Cola 330ml Can"), QStringLiteral("Drinks"), 4, 11.5);
        till.writeSale(sale);
        // A line whose item is no longer on file counts in the totals, not in the departments.
        till.writeSale(oneLineSale(QDateTime(Tue, {12, 0}), QStringLiteral("Z999"), QStringLiteral("Gone"), QStringLiteral("Old"), 1, 23));
        // One purchase invoice on Tuesday carries 15.00 VAT. The VAT return sets it against the
        // sales VAT, and because that comes below 15.00 here, the return reads VAT Claimable.
        db.insert(QStringLiteral("PurHead"), {{QStringLiteral("PurNo"), QStringLiteral("G1")}, {QStringLiteral("PurDate"), Tue.startOfDay()},
                                              {QStringLiteral("PurTotal"), 115.0}, {QStringLiteral("PurVAT"), 15.0}});
        // Its single line of 2 flour at 50.00 is the 2.000 purchased in the movement list. It is
        // also the 2|100.00|15.00 totals of B200's purchase history.
        db.insert(QStringLiteral("PurDets"), {{QStringLiteral("PurDetInvNo"), QStringLiteral("G1")}, {QStringLiteral("PurDetStkCode"), QStringLiteral("B200")},
                                              {QStringLiteral("PurDetStkDesc"), QStringLiteral("Flour 10kg")}, {QStringLiteral("PurDetQty"), 2.0},
                                              {QStringLiteral("PurDetPrice"), 50.0}, {QStringLiteral("PurDetTotal"), 100.0}, {QStringLiteral("PurDetVAT"), 15.0},
                                              {QStringLiteral("PurDetRetail"), 0.0}});
        // Each adjustment is for C300 at 09:00 with both levels zero, so only the quantity and
        // type reach the reports. +6 on Monday and -2 on Wednesday net to the 4.000 in the
        // movement list and give the adjustment history its two date groups.
        auto adjust = [&](const char *desc, const char *type, double qty, QDate day) {
            db.insert(QStringLiteral("StkAdjustHist"), {{QStringLiteral("AdjCode"), QStringLiteral("C300")}, {QStringLiteral("AdjDesc"), QString::fromUtf8(desc)},
                                                        {QStringLiteral("AdjQty"), qty}, {QStringLiteral("AdjType"), QString::fromUtf8(type)},
                                                        {QStringLiteral("AdjDate"), QDateTime(day, {9, 0})}, {QStringLiteral("AdjUser"), QStringLiteral("Super")},
                                                        {QStringLiteral("AdjPrevLev"), 0.0}, {QStringLiteral("AdjNewLev"), 0.0}});
        };
        adjust("Chocolate chip cookie dough ic", "+", 6, Mon); // the stored description keeps 30 characters
        adjust("Chocolate chip cookie dough ic", "-", 2, Wed);
        // The new head's id links the detail row below. The print dialog lists this head as
        // "Drinks count" at Bar.
        const qint64 count = db.insert(QStringLiteral("StkTakeHead"), {{QStringLiteral("StMDept"), QStringLiteral("Drinks count")}, {QStringLiteral("StMPoint"), QStringLiteral("Bar")},
                                                                       {QStringLiteral("StMDate"), Tue.startOfDay()}, {QStringLiteral("StMTime"), QStringLiteral("08:00")},
                                                                       {QStringLiteral("StMCountBy"), QStringLiteral("Ben")}, {QStringLiteral("StMCapBy"), QStringLiteral("Anna")}});
        // Previous level 5, counted 4, variance -1: the stored count report prints these as
        // 5.000|4.000|-1.000.
        db.insert(QStringLiteral("StkTakeDet"), {{QStringLiteral("StMId"), count}, {QStringLiteral("StDDesc"), QStringLiteral("Cola 330ml Can")},
                                                 {QStringLiteral("StDPrevFLev"), 5.0}, {QStringLiteral("StDFCount"), 4.0}, {QStringLiteral("StDFVariance"), -1.0}});
        // There are two write-offs: Tuesday's 1 flour at 80.00 and Wednesday's 2 cans at 2.50.
        // Together they come to 3.000 units and 85.00, and their unit costs sum to the 82.50 on
        // the period total row.
        db.insert(QStringLiteral("WriteOff"), {{QStringLiteral("WO_Plu"), QStringLiteral("B200")}, {QStringLiteral("WO_Desc"), QStringLiteral("Flour 10kg")},
                                               {QStringLiteral("WO_Reason"), QStringLiteral("Weevils")}, {QStringLiteral("WO_Qty"), 1.0},
                                               {QStringLiteral("WO_Date"), QStringLiteral("2025-03-04")}, {QStringLiteral("WO_UCost"), 80.0},
                                               {QStringLiteral("WO_TotVal"), 80.0}});
        // The reason holds an apostrophe and a semicolon, and it is the only write-off the "it's"
        // filter must match.
        db.insert(QStringLiteral("WriteOff"), {{QStringLiteral("WO_Plu"), QStringLiteral("A100")}, {QStringLiteral("WO_Desc"), QStringLiteral("Cola 330ml Can")},
                                               {QStringLiteral("WO_Reason"), QStringLiteral("Dented; it's leaking")}, {QStringLiteral("WO_Qty"), 2.0},
                                               {QStringLiteral("WO_Date"), QStringLiteral("2025-03-05")}, {QStringLiteral("WO_UCost"), 2.5},
                                               {QStringLiteral("WO_TotVal"), 5.0}});
        // A production row with every quantity and cost at zero, so every figure the produce list
        // derives from it must come out as 0.00.
        db.insert(QStringLiteral("RMUProd"), {{QStringLiteral("RMUStkCode"), QStringLiteral("P1")}, {QStringLiteral("RMUProduct"), QStringLiteral("B200")},
                                              {QStringLiteral("RMUProdDesc"), QStringLiteral("Bread")}, {QStringLiteral("RMUDesc"), QStringLiteral("Flour 10kg")},
                                              {QStringLiteral("RMUQty"), 0.0}, {QStringLiteral("RMUCost"), 0.0}, {QStringLiteral("RMUProdQty"), 0.0},
                                              {QStringLiteral("RMUDate"), Tue.startOfDay()}});
    }
    static void TearDownTestSuite()
    {
        // Frees the shared database after the last test. The notify hook is cleared so that other
        // suites start without it.
        delete data;
        setNotifyAnswerHook(nullptr);
    }
    void SetUp() override
    {
        // GlobVars and UReports are reset before each test so that settings from one report cannot
        // reach the next. The company name gives page headers a fixed value.
        GlobVars::reset();
        UReports::reset();
        GlobVars::CompanyName = QStringLiteral("Marqueta Test Bistro");
    }
    // The launcher test installs a dialog hook that captures its locals by reference. Clearing the
    // hook here keeps any later dialog from calling into a lambda whose test has already finished.
    void TearDown() override { setDialogAnswerHook(nullptr); }
    static SalesDatabase *data;
    Database &db() { return data->db(); }
    // Both bounds are set to the start of their day, yet Wednesday's 09:00 adjustment is still
    // expected, so PeriodTo counts as the whole of its day. The default Mon..Wed range covers
    // every dated fixture row.
    static ReportDocument prepared(TReportForm &form, QDate from = Mon, QDate to = Wed)
    {
        form.PeriodFrom = from.startOfDay();
        form.PeriodTo = to.startOfDay();
        return form.prepare(data->db());
    }
};

SalesDatabase *VatStock::data = nullptr;

TEST_F(VatStock, theVatReturnSetsSalesAgainstPurchasesAndNamesTheSign)
{
    TfrmVatReturn form;
    const QStringList summary = allTexts(prepared(form), BandKind::Summary);
    // The sales VAT is worked out from the same two gross sales the till wrote, 46.00 and 23.00 at
    // 15%. The expected text therefore follows whatever vatIncluded returns.
    const double salesVat = TillSimulator::vatIncluded(46, 15) + TillSimulator::vatIncluded(23, 15);
    EXPECT_TRUE(summary.contains(QStringLiteral("SALES VAT TOTALS")));
    // "69.00" is 46.00 + 23.00, with the line for the item no longer on file still counted. "2" is
    // the number of sale invoices.
    for (const QString &text : {QStringLiteral("    Total Turnover for period"), QStringLiteral("69.00"), QStringLiteral("    Total Invoice Count for period"),
                                FormatFloat(QStringLiteral("##0.00"), salesVat), QStringLiteral("PURCHASES VAT TOTALS"), QStringLiteral("NETT VAT INDICATION"),
                                QStringLiteral("2"), QStringLiteral("1")})
        EXPECT_TRUE(summary.contains(text)) << text.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("115.00")));
    EXPECT_TRUE(summary.contains(QStringLiteral("VAT Claimable")));
    // The nett figure is the sales VAT minus the 15.00 of purchase VAT, the amount behind the
    // Claimable caption above.
    EXPECT_TRUE(summary.contains(FormatFloat(QStringLiteral("##0.00"), salesVat - 15)));

    // Cents decide the sign: a nil balance with binary noise is payable.
    EXPECT_EQ(VatRules::nettCaption(150.0, 200.0), QStringLiteral("VAT Claimable"));
    EXPECT_EQ(VatRules::nettCaption(0.1 + 0.2, 0.3), QStringLiteral("VAT Payable"));
    // A purchase side larger by 0.0000001 still rounds to the same cent. The balance is therefore
    // nil, and nil reads as payable.
    EXPECT_EQ(VatRules::nettCaption(0.3, 0.1 + 0.2 + 0.0000001), QStringLiteral("VAT Payable"));

    // A period in 2024 holds no sales and no purchases, so the return prints 0.00, and the nil
    // balance is payable.
    TfrmVatReturn empty;
    const QStringList none = allTexts(prepared(empty, QDate(2024, 1, 1), QDate(2024, 1, 2)), BandKind::Summary);
    EXPECT_TRUE(none.contains(QStringLiteral("VAT Payable")));
    EXPECT_TRUE(none.contains(QStringLiteral("0.00")));
}

TEST_F(VatStock, salesVatByDepartmentCountsOnlyItemsOnFileWhileTheOtherListsCountEverySale)
{
    TfrmSalesVatRep byDept;
    const ReportDocument doc = prepared(byDept);
    // Of the two sold items only A100 is on file, so there is a single Drinks row of 46.00 with
    // its VAT, and Z999's 23.00 is absent.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("Drinks|46.00|") + FormatFloat(QStringLiteral("##0.00"), TillSimulator::vatIncluded(46, 15)));
    TfrmInvSalesVatRep byInvoice;
    // The invoice list keeps both sales, including the one for Z999.
    EXPECT_EQ(prepared(byInvoice).rowsOf(BandKind::Detail).size(), 2);
    TfrmSummSalesVatRep summary;
    const QStringList texts = allTexts(prepared(summary), BandKind::Summary);
    EXPECT_TRUE(texts.contains(QStringLiteral("69.00")));
    // 5.000 is the quantity of both lines: 4 cans plus 1 Z999.
    EXPECT_TRUE(texts.contains(QStringLiteral("5.000"))) << texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(VatStock, holdingsAndCompositePacksAreWorkedOutFromTheSixLevels)
{
    TfrmStockHoldingList holding;
    const ReportDocument doc = prepared(holding);
    const QStringList header = allTexts(doc, BandKind::PageHeader);
    // No department filter has been set, so the header says All.
    EXPECT_TRUE(header.contains(QStringLiteral("Department: All")));
    EXPECT_TRUE(header.contains(QStringLiteral("Bar")));
    EXPECT_TRUE(header.contains(QStringLiteral("Kitchen")));
    // Row 2 is A101: back 0, level 7.6, four more levels at zero, cost 3.00, a total of 7.600 and
    // a value of 7.6 x 3.00 = 22.80.
    EXPECT_EQ(bandTexts(doc, BandKind::Detail).at(2),
              (QStringList{QStringLiteral("A101"), QStringLiteral("Cola 330ml Single"), QStringLiteral("Drinks"), QStringLiteral("0.000"), QStringLiteral("7.600"),
                           QStringLiteral("0.000"), QStringLiteral("0.000"), QStringLiteral("0.000"), QStringLiteral("0.000"), QStringLiteral("3.00"),
                           QStringLiteral("7.600"), QStringLiteral("22.80")}));
    // 25 x 2.50 + 7.6 x 3 + 3 x 80 + 0
    EXPECT_EQ(bandTexts(doc, BandKind::Summary).first().last(), QStringLiteral("325.30"));

    TfrmCompItemList composite;
    const ReportDocument comp = prepared(composite);
    const QVector<QStringList> rows = bandTexts(comp, BandKind::Detail);
    // With no department chosen, all four stock items are listed.
    ASSERT_EQ(rows.size(), 4);
    // 25 units in packs of 12 give 2 packs, 1 loose and 25 in all.
    EXPECT_EQ(rows[0].mid(0, 6), (QStringList{QStringLiteral("A100"), QStringLiteral("Cola 330ml Can"), QStringLiteral("Drinks"), QStringLiteral("2"), QStringLiteral("1"),
                                             QStringLiteral("25")}));
    EXPECT_EQ(rows[1].mid(0, 6), (QStringList{QStringLiteral("A101"), QStringLiteral("Cola 330ml Single"), QStringLiteral("Drinks"), QStringLiteral("0"), QStringLiteral("7"),
                                             QStringLiteral("7")}))
        << "a linked item follows its master; no pack size: all loose";
    EXPECT_EQ(rows[1].last(), QStringLiteral("21.00")) << "the truncated units";
    EXPECT_EQ(rows[0].at(9), QStringLiteral("Each"));
    EXPECT_EQ(bandTexts(comp, BandKind::Summary).first().last(), QStringLiteral("325.30")) << "the whole units";

    // Only B200 and C300 are in Dry.
    composite.DeptFilter = QStringLiteral("Dry");
    EXPECT_EQ(prepared(composite).rowsOf(BandKind::Detail).size(), 2) << "a chosen department restricts the list";
    // This is the split both lists show: 25 in packs of 12 is 2 packs and 1 loose, and with a pack
    // size of 0 all 25 are loose and no packs are counted.
    EXPECT_EQ(StockRules::packsAndLoose(25, 12), std::make_pair(2.0, 1.0));
    EXPECT_EQ(StockRules::packsAndLoose(25, 0), std::make_pair(0.0, 25.0));
}

TEST_F(VatStock, movementsMatchByDescriptionAndTheZeroFilterKeepsOnlyWhatMoved)
{
    TfrmStockMvtList form;
    // The columns after the holding are the low level, then sold, purchased and adjusted. A100
    // sold 4, B200 bought 2, and C300 was adjusted by +6 - 2 = 4.
    form.ZeroFilter = true;
    EXPECT_EQ(joined(bandTexts(prepared(form), BandKind::Detail)),
              QStringLiteral("A100|Cola 330ml Can|25.000|12|4.000|0.000|0.000\n"
                             "B200|Flour 10kg|3.000|0|0.000|2.000|0.000\n"
                             "C300|Chocolate chip cookie dough ice cream 1 litre tub|0.000|4|0.000|0.000|4.000\n"
                             "A101|Cola 330ml Single|7.600|0|0.000|0.000|0.000"));
}

TEST_F(VatStock, reorderAndCountSheetsTakeTheirDepartmentAndStockPoint)
{
    TfrmReorderRep reorder;
    const ReportDocument doc = prepared(reorder);
    // A100 needs 12 - 5 = 7 and C300 needs 4 - 0 = 4. B200 and A101 have a low level of 0 and do
    // not appear.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("A100|Cola 330ml Can|5.000|12|7.000\nC300|Chocolate chip cookie dough ice cream 1 litre tub|0.000|4|4.000"));
    // There is one group header per department, Drinks before Dry.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupHeader)), QStringLiteral("Drinks\nDry"));
    reorder.DeptFilter = QStringLiteral("Dry");
    EXPECT_EQ(prepared(reorder).rowsOf(BandKind::Detail).size(), 1);

    // "All" at point 1 puts the back point's name, Store, in the header. The two rows are the two
    // items flagged for counting, A100 and C300.
    TQRStandardPreview *preview = ShowStockTakeSheet(db(), QStringLiteral("All"), 1);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Stock Take list for Store")));
    EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), 2);
    preview->close();
    // Drinks at point 2 gives the Bar header and only A100, the one counted Drinks item.
    preview = ShowStockTakeSheet(db(), QStringLiteral("Drinks"), 2);
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Stock Take list for Bar")));
    EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), 1);
    preview->close();
}

TEST_F(VatStock, theCountDialogPrintsTheChosenCount)
{
    TfrmPrintStkTake dialog(db());
    // FormShow loads the heads from StkTakeHead. The one fixture count fills both grids and
    // enables printing.
    dialog.FormShow();
    ASSERT_EQ(dialog.gridHeads->rowCount(), 1);
    EXPECT_EQ(dialog.gridHeads->item(0, 0)->text(), QStringLiteral("Drinks count"));
    EXPECT_EQ(dialog.gridLines->rowCount(), 1);
    EXPECT_TRUE(dialog.btnPrint->isEnabled());
    // currentCount is the head selected in the dialog, which is the only one here.
    TQRStandardPreview *preview = ShowStockCountReport(db(), dialog.currentCount());
    const QStringList header = allTexts(preview->document(), BandKind::PageHeader);
    // The count's name and its stock point both come from the head, separated by six spaces.
    EXPECT_TRUE(header.contains(QStringLiteral("Count Name: Drinks count      Stock Point: Bar")));
    EXPECT_EQ(joined(bandTexts(preview->document(), BandKind::Detail)), QStringLiteral("Cola 330ml Can|5.000|4.000|-1.000"));
    preview->close();

    // These tables stay empty for every test that runs after this one in the same suite run.
    db().exec(QStringLiteral("DELETE FROM StkTakeDet"));
    db().exec(QStringLiteral("DELETE FROM StkTakeHead"));
    dialog.FormShow();
    // With no head left, FormShow leaves the print button disabled.
    EXPECT_FALSE(dialog.btnPrint->isEnabled()) << "no count: nothing to print";
}

TEST_F(VatStock, historiesListTheirPeriodAndTheWriteOffsTheirFilter)
{
    // The filter text holds an apostrophe. Only Wednesday's can write-off contains "it's", so just
    // one row is listed.
    TQRStandardPreview *preview = ShowWriteOffReport(db(), {Mon, Wed, QStringLiteral("it's")});
    ASSERT_NE(preview, nullptr);
    const ReportDocument &doc = preview->document();
    // Mon and Wed print as 03/03/2025 and 05/03/2025, which fixes the fixture's Monday as 3 March
    // 2025.
    EXPECT_TRUE(allTexts(doc, BandKind::PageHeader).contains(QStringLiteral("Inventory Write-Off as at 03/03/2025 to 05/03/2025      Filter: it's")));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("2025-03-05|Dented; it's leaking|2.000|2.50|5.00"));
    preview->close();
    // With "x" both write-offs are listed, each under its own sub-total, the can first.
    preview = ShowWriteOffReport(db(), {Mon, Wed, QStringLiteral("x")});
    EXPECT_EQ(joined(bandTexts(preview->document(), BandKind::GroupFooter)), QStringLiteral("SUB-TOTAL|2.000|2.50|5.00\nSUB-TOTAL|1.000|80.00|80.00"));
    // Quantities 2 + 1, unit costs 2.50 + 80.00 and values 5.00 + 80.00.
    EXPECT_EQ(joined(bandTexts(preview->document(), BandKind::Summary)), QStringLiteral("TOTAL FOR PERIOD|3.000|82.50|85.00"));
    preview->close();

    TfrmStkAdjust adjust;
    const ReportDocument adj = prepared(adjust);
    // There is one group per day that had an adjustment, Monday and Wednesday.
    EXPECT_EQ(joined(bandTexts(adj, BandKind::GroupHeader)), QStringLiteral("03/03/2025\n05/03/2025"));

    TfrmProduceList produce;
    EXPECT_EQ(bandTexts(prepared(produce), BandKind::Detail).first(),
              (QStringList{QStringLiteral("Flour 10kg"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00")}))
        << "no division by zero";

    preview = ShowItemPurchaseHistoryReport(db(), {QStringLiteral("B200"), Mon, Wed}, QStringLiteral("Flour 10kg"));
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Code: B200")));
    // Quantity 2, total 100.00 and VAT 15.00 all come from the single purchase line.
    EXPECT_EQ(joined(bandTexts(preview->document(), BandKind::Summary)), QStringLiteral("Totals|2|100.00|15.00"));
    preview->close();
}

TEST_F(VatStock, theVatAndStockLaunchersAskTheirPickers)
{
    // Each case holds the name that UReports::launch looks up, the caption the date picker must
    // carry, and the header title that the period follows.
    struct Case {
        const char *launcher, *caption, *title;
    };
    // The header prints the period in the system locale's short date format, so the expected text
    // is built the same way instead of being fixed.
    const QString from = QLocale::system().toString(Mon, QLocale::ShortFormat), to = QLocale::system().toString(Wed, QLocale::ShortFormat);
    for (const Case &c : {Case{"ShowSalesVatByInvoiceReport", "Select date for VAT Sales Invoice List", "Sales VAT by Invoice for period "},
                          Case{"ShowSalesVatByDeptReport", "Select date for VAT Sales by Dept", "Sales VAT by Dept for period "},
                          Case{"ShowSalesVatSummaryReport", "Select date for VAT Sales Summary", "Sales VAT Summary for period "},
                          Case{"ShowVatReturnReport", "Select date for VAT Return Summary", "VAT Return Summary for period "},
                          Case{"ShowStockMovementReport", "Select date/filter for Stock Movement", "Stock Movement List from "},
                          Case{"ShowStockTransferReport", "Select date for Stock Transfer History", "Stock Transfer History for period "},
                          Case{"ShowStockAdjustmentReport", "Select date for Qty Adjustment History", "Iventory Level Adjustment History for period "},
                          Case{"ShowRawMaterialUsageReport", "Select date for Raw Material Usage", "Raw Material Usage for period "},
                          Case{"ShowProductionReport", "Select date for Inventory Production", "Inventory Produced for period "}}) {
        SCOPED_TRACE(c.launcher);
        QString caption;
        // The hook stands in for the user: it records the picker's caption, picks Mon to Wed,
        // presses OK and returns the result the click set.
        setDialogAnswerHook([&](QDialog &d) {
            auto *f = qobject_cast<TfrmDateRange *>(&d);
            caption = d.windowTitle();
            f->DateFrom->setSelectedDate(Mon);
            f->DateTo->setSelectedDate(Wed);
            f->btnOK->click();
            return d.result();
        });
        // Each of the nine names must lead through the picker to a preview.
        TQRStandardPreview *preview = UReports::launch(QString::fromUtf8(c.launcher), db());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QString::fromUtf8(c.title) + from + QStringLiteral(" to ") + to));
        preview->close();
    }
    TQRStandardPreview *preview = ShowReorderReport(db(), QStringLiteral("All"));
    // The re-order report takes no period; its header carries today's date.
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Inventory Re-Order Report for ") + DateText::dayText(QDate::currentDate())));
    preview->close();
    // Both launchers share one signature. With Drinks chosen, each lists A100 and A101.
    for (auto show : {ShowCompositeItemListReport, ShowStockHoldingReport}) {
        preview = show(db(), QStringLiteral("Drinks"), nullptr);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), 2);
        preview->close();
    }
}

} // namespace
