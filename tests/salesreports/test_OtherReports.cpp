// The cash removal, commission, layby and remaining reports on rows worked out by hand: the petty-cash
// dialog with its messages and prints, the commission's pro-rata targets, the layby groups and overdue
// days, the royalty, the tips extract and statement, the log print and the client list.
#include "ReportRowsCheck.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/DateRange.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/ReportPickers.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/other/OtherReports.h"
#include "backoffice/reports/other/PettyCash.h"
#include "common/NumberFormat.h"
#include "common/formNotify.h"
#include "tests/turnover/TurnoverFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The day every picker and overdue count treats as today. `SetUp` installs it as the picker clock.
const QDate Today{2025, 6, 30};

// The database is built once for the whole suite and shared by every test. Expected totals
// therefore include every row written in `SetUpTestSuite`, and a test that writes more does so
// inside a `Transaction`.
class OtherReports : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // Each message the code under test shows is recorded in `notices` and answered with false,
        // so no message blocks. Tests read the messages by their index, in the order they were
        // shown.
        setNotifyAnswerHook([](const NotifyRequest &r) {
            notices << r.text;
            return false;
        });
        data = new SalesDatabase;
        data->open();
        Database &db = data->db();
        TillSimulator till(db, 9);
        // Three payouts: 50 on the 28th, then 120.50 and 30 on the 29th. They add up to the 200.50
        // in the summary, and two of them share the reason Milk.
        till.writePayout(QDate(2025, 6, 28), {9, 0}, QStringLiteral("TILL1"), QStringLiteral("Anna"), 50, QStringLiteral("Milk"), QStringLiteral("2 litres"),
                         QStringLiteral("Boss"), QStringLiteral("PC1"));
        till.writePayout(QDate(2025, 6, 29), {10, 0}, QStringLiteral("TILL2"), QStringLiteral("Ben"), 120.5, QStringLiteral("Cash drop"), QString(),
                         QStringLiteral("Boss"), QStringLiteral("PC2"));
        till.writePayout(QDate(2025, 6, 29), {15, 30}, QStringLiteral("TILL1"), QStringLiteral("Anna"), 30, QStringLiteral("Milk"), QString(), QStringLiteral("Boss"),
                         QStringLiteral("PC3"));
        // The reasons are replaced by exactly two, so the dialog's reason box holds "All" and
        // these, three entries in all.
        db.exec(QStringLiteral("DELETE FROM PettyReason"));
        for (const char *reason : {"Milk", "Cash drop"})
            db.insert(QStringLiteral("PettyReason"), {{QStringLiteral("PDesc"), QString::fromUtf8(reason)}});

        // Commission: a rep whose name fills the column, with a monthly target.
        const QString rep = QStringLiteral("Bartholomew Jenkins");
        db.insert(QStringLiteral("SalesReps"), {{QStringLiteral("RepName"), rep}, {QStringLiteral("RepTarget"), 10000.0}});
        // Writes a one-line sale at noon, then sets the rep and the commission percentage on that
        // invoice.
        auto repSale = [&](QDate day, double total, double comm, const QString &who) {
            const int no = till.writeSale(oneLineSale(QDateTime(day, {12, 0}), QStringLiteral("X1"), QStringLiteral("Sofa"), QStringLiteral("Home"), 1, total));
            db.exec(QStringLiteral("UPDATE InvHead SET InvSalesRep = ?, InvComm = ? WHERE InvNo = ?"), {who, comm, no});
        };
        // For the rep: 8000 at 5% gives 400, and a -500 return at 5% gives -25, so 375 net. 7500
        // against the 10,000 target is 75.00%. Zoe's 1000 at 10% gives 100.
        repSale(QDate(2025, 6, 1), 8000, 5, rep);
        repSale(QDate(2025, 6, 15), -500, 5, rep);
        repSale(QDate(2025, 6, 20), 1000, 10, QStringLiteral("Zoe"));
        repSale(QDate(2025, 6, 30), 999, 5, rep); // on the last day: not in the statement

        // Layby 1 is paid ("P") in full at 500. Layby 2 is active, 300 with 100 paid. Layby 3 is
        // cancelled ("C"), 200 with 50 paid. The totals come to 1000, 650 and 350.
        till.writeLayby(1, QDateTime(QDate(2025, 5, 30), {10, 0}), QStringLiteral("Mrs Naidoo"), QStringLiteral("0825550142"), 500, 500, QStringLiteral("P"), 77);
        till.writeLayby(2, QDateTime(QDate(2025, 5, 31), {10, 0}), QStringLiteral("Mr Dube"), QStringLiteral("0825550143"), 300, 100);
        till.writeLayby(3, QDateTime(QDate(2025, 6, 10), {10, 0}), QStringLiteral("Ms Pillay"), QStringLiteral("0825550144"), 200, 50, QStringLiteral("C"));
        db.exec(QStringLiteral("UPDATE LaybyHead SET OrdPaidDate = ? WHERE OrdNo = 1"), {QDate(2025, 6, 5).startOfDay()});
        // Allows 30 layby days and a 4% royalty, and names payment types 3 to 6. Type 5's name
        // shows up as a tip statement column.
        db.exec(QStringLiteral("UPDATE System SET LBMaxDays = 30, Royalty = 4, CompLine1 = 'Franchise Row 1', PType3 = 'Voucher', PType4 = 'Acc', PType5 = 'Zapper', PType6 = 'Snap'"));

        // Zanele has a spend and a last order date, while Andile has neither. The client list puts
        // Andile first because it sorts by name.
        db.insert(QStringLiteral("Clients"), {{QStringLiteral("CltName"), QStringLiteral("Zanele")}, {QStringLiteral("CltPhone"), QStringLiteral("0821112222")},
                                              {QStringLiteral("CltSpend"), 1234.5}, {QStringLiteral("CltLastOrd"), QDate(2025, 6, 1).startOfDay()}});
        db.insert(QStringLiteral("Clients"), {{QStringLiteral("CltName"), QStringLiteral("Andile")}, {QStringLiteral("CltPhone"), QStringLiteral("0823334444")},
                                              {QStringLiteral("CltSpend"), 0.0}});
        // Adds one log entry at 09:00 on the given day. Two entries fall on the 29th and one on
        // the 20th, and both "Price" entries are within June.
        auto log = [&](const char *func, const char *msg, QDate day) {
            db.insert(QStringLiteral("SysLog"), {{QStringLiteral("LogType"), 1}, {QStringLiteral("LogMsg"), QString::fromUtf8(msg)}, {QStringLiteral("LogTerm"), QStringLiteral("OFFICE")},
                                                 {QStringLiteral("LogUser"), QStringLiteral("Super")}, {QStringLiteral("LogFunc"), QString::fromUtf8(func)},
                                                 {QStringLiteral("LogDate"), day.startOfDay()}, {QStringLiteral("LogTime"), QStringLiteral("09:00")}});
        };
        log("Day End", "Day end run", QDate(2025, 6, 29));
        log("Price", "Price of Sofa changed", QDate(2025, 6, 29));
        log("Price", "Price of Bed changed", QDate(2025, 6, 20));
    }
    static void TearDownTestSuite()
    {
        delete data;
        setNotifyAnswerHook(nullptr);
    }
    // Globals and report state are reset before every test, since dialogs and launchers read and
    // write them.
    void SetUp() override
    {
        GlobVars::reset();
        UReports::reset();
        notices.clear();
        GlobVars::CompanyName = QStringLiteral("Marqueta Test Bistro");
        setPickerClock([] { return Today; });
    }
    void TearDown() override
    {
        setDialogAnswerHook(nullptr);
        setPickerClock(nullptr);
    }
    static SalesDatabase *data;
    static QStringList notices;
    Database &db() { return data->db(); }
    // Sets the form's period to midnight of each given day and prepares it against the shared
    // database.
    static ReportDocument prepared(TReportForm &form, QDate from, QDate to)
    {
        form.PeriodFrom = from.startOfDay();
        form.PeriodTo = to.startOfDay();
        return form.prepare(data->db());
    }
};

SalesDatabase *OtherReports::data = nullptr;
QStringList OtherReports::notices;

TEST_F(OtherReports, thePettyCashDialogListsNewestFirstAndPrintsTheVoucherOrTheSummary)
{
    // The dialog opens on Today, which has no payouts, so printing the summary gives the "nothing
    // to print" message.
    TfrmPettyCash dialog(db());
    dialog.FormShow();
    EXPECT_EQ(dialog.cbReason->count(), 3);
    EXPECT_EQ(dialog.cbReason->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(dialog.grid->rowCount(), 0) << "today has no payouts";
    dialog.btnPrintSummary->click();
    EXPECT_EQ(notices.value(0), QStringLiteral("No information to print"));

    // From the 28th all three payouts are listed, newest first. Row 0 is the 29th at 15:30, and
    // row 2 is the 28th's Milk payout.
    dialog.dtFrom->setDate(QDate(2025, 6, 28));
    dialog.LoadList();
    ASSERT_EQ(dialog.grid->rowCount(), 3);
    EXPECT_EQ(dialog.grid->item(0, 2)->text(), QStringLiteral("15:30"));
    EXPECT_EQ(dialog.grid->item(2, 3)->text(), QStringLiteral("Milk"));

    // A to-date before the from-date: the message, and the list stays.
    dialog.dtTo->setDate(QDate(2025, 6, 1));
    dialog.LoadList();
    EXPECT_EQ(notices.value(1), QStringLiteral("Incorrect Date Sequence"));
    EXPECT_EQ(dialog.grid->rowCount(), 3);
    dialog.dtTo->setDate(Today);

    // Index 1, the first reason after "All", leaves the two Milk payouts.
    dialog.cbReason->setCurrentIndex(1);
    dialog.LoadList();
    EXPECT_EQ(dialog.grid->rowCount(), 2);
    dialog.btnPrintSelected->click();
    EXPECT_EQ(notices.value(2), QStringLiteral("Please select a voucher to print"));

    // Newest first, row 1 of the Milk list is the 28th's payout, PC1, so its voucher is printed.
    dialog.grid->selectRow(1);
    dialog.btnPrintSelected->click();
    EXPECT_EQ(UReports::PettyTrackNo, QStringLiteral("PC1"));
    TQRStandardPreview *voucher = nullptr;
    // The voucher opens as its own visible preview, found among the top-level widgets by its
    // title.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TQRStandardPreview *>(w); p && p->isVisible() && p->document().title == QLatin1String("Petty Cash Voucher"))
            voucher = p;
    ASSERT_NE(voucher, nullptr);
    const QStringList texts = allTexts(voucher->document(), BandKind::Detail);
    for (const char *t : {"Document Details", "Reason/Details", "PC1", "2 litres", "50.00", "Boss", "28/06/2025"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    voucher->close();

    // The header's dates use the system's short date format, so the expected text is built with
    // the same locale call.
    TQRStandardPreview *summary = ShowPettyCashSummaryReport(db(), {QDate(2025, 6, 28), Today, QStringLiteral("All")});
    const QString from = QLocale::system().toString(QDate(2025, 6, 28), QLocale::ShortFormat);
    const QStringList header = allTexts(summary->document(), BandKind::PageHeader);
    EXPECT_TRUE(header.contains(QStringLiteral("Cash Removed/Cash Payout from ") + from + QStringLiteral(" to ") + QLocale::system().toString(Today, QLocale::ShortFormat)));
    EXPECT_TRUE(header.contains(QStringLiteral("Reason: All")));
    EXPECT_EQ(joined(bandTexts(summary->document(), BandKind::Summary)), QStringLiteral("Total for Period: |200.50"));
    summary->close();
}

TEST_F(OtherReports, commissionTargetsArePartsOfAMonthAndTheLastDayIsLeftOut)
{
    struct Case {
        QDate from, to;
        double factor;
    };
    // Every case here equals the period's days, counted inclusively, over 30. June gives 30/30 and
    // July gives 31/30. One day gives 1/30. January 1 to March 1 is 31 + 28 + 1 = 60 days.
    for (const Case &c : {Case{{2025, 6, 1}, {2025, 6, 30}, 1.0}, Case{{2025, 7, 1}, {2025, 7, 31}, 31.0 / 30}, Case{{2025, 7, 1}, {2025, 7, 1}, 1.0 / 30},
                          Case{{2025, 1, 1}, {2025, 3, 1}, 60.0 / 30}})
        EXPECT_DOUBLE_EQ(OtherRules::proRataFactor(c.from, c.to), c.factor);

    GlobVars::SelectedSalesRep = QStringLiteral("Bartholomew Jenkins");
    TQRStandardPreview *preview = ShowSalesCommissionReport(db(), QDate(2025, 6, 1), QDate(2025, 6, 30));
    ASSERT_NE(preview, nullptr);
    const ReportDocument &doc = preview->document();
    EXPECT_TRUE(allTexts(doc, BandKind::PageHeader).contains(QStringLiteral("Commission Statement for Bartholomew Jenkins from 01/06/2025 to 30/06/2025")));
    // One row per invoice: the 8000 sale earns 400 and the -500 return earns -25. The 999 sale on
    // the 30th does not appear.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("|5.00|8 000.00|400.00|0.00|0.00|400.00\n|5.00|0.00|0.00|-500.00|-25.00|-25.00"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Summary)),
              QStringLiteral("Totals|Sales Target|10 000.00|8 000.00|400.00|% of  Target|-500.00|75.00|-25.00|375.00"));
    preview->close();

    // With "All", each rep gets one summary row. Zoe has no target, so her target and percentage
    // are 0.00.
    GlobVars::SelectedSalesRep = QStringLiteral("All");
    preview = ShowSalesCommissionReport(db(), QDate(2025, 6, 1), QDate(2025, 6, 30));
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Commission Summary from 01/06/2025 to 30/06/2025")));
    EXPECT_EQ(joined(bandTexts(preview->document(), BandKind::Detail)),
              QStringLiteral("Bartholomew Jenkins|5.00|8 000.00|400.00|-500.00|-25.00|375.00|10 000.00|75.00\nZoe|10.00|1 000.00|100.00|0.00|0.00|100.00|0.00|0.00"));
    preview->close();
}

TEST_F(OtherReports, laybysGroupByStatusAndTheOverdueListCountsDays)
{
    TfrmLBSummary all;
    const ReportDocument doc = prepared(all, QDate(2025, 5, 1), Today);
    // Groups come in the order Active, Cancelled, Paid/Collected, each holding the one layby with
    // that status.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupHeader)), QStringLiteral("Active\nCancelled\nPaid/Collected"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)),
              QStringLiteral("2|31/05/2025|10:00|Mr Dube|0825550143|0|Active||300.00|100.00|200.00\n"
                             "3|10/06/2025|10:00|Ms Pillay|0825550144|0|Cancelled||200.00|50.00|150.00\n"
                             "1|30/05/2025|10:00|Mrs Naidoo|0825550142|77|Paid/Collected|05/06/2025|500.00|500.00|0.00"));
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Summary)), QStringLiteral("Totals|1,000.00|650.00|350.00"));
    TfrmLBSummary cancelled;
    // With the filter on "C", only the cancelled layby is left.
    cancelled.StatusFilter = QStringLiteral("C");
    EXPECT_EQ(prepared(cancelled, QDate(2025, 5, 1), Today).rowsOf(BandKind::Detail).size(), 1);

    // Thirty days allowed: opened 31 days ago is overdue even when paid; 30 days ago is not.
    TfrmLBODSummary overdue;
    overdue.today = Today;
    // Layby 1 was opened on 30 May, 31 days before Today, which is one past the 30 allowed. It is
    // listed with 31 in its days column.
    EXPECT_EQ(joined(bandTexts(prepared(overdue, Today, Today), BandKind::Detail)),
              QStringLiteral("1|30/05/2025|10:00|Mrs Naidoo|0825550142|77|31|500.00|500.00|0.00"));
}

TEST_F(OtherReports, theRoyaltyIsItsPercentageOfThePeriodsTurnover)
{
    // The period's turnover is 8000 - 500 + 1000 + 999 = 9499, and 4% of that is 379.96.
    TfrmRoyalty form;
    const QStringList texts = allTexts(prepared(form, QDate(2025, 6, 1), QDate(2025, 6, 30)), BandKind::Summary);
    for (const char *t : {"ROYALTY DECLARATION", "Franchise Name", "Marqueta Test Bistro", "Franchise Row 1", "9,499.00", "4.00", "379.96"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
}

TEST_F(OtherReports, theTipsExtractFillsTipTrackAndTheStatementListsOnlyDaysWithTips)
{
    Database &d = db();
    Transaction t(d);
    TillSimulator till(d, 11);
    // Two sales for Chloe on 2 June with automatic tips of 20 and 5. `invNo` is reset before the
    // second write.
    TillSimulator::Sale sale = oneLineSale(QDateTime(QDate(2025, 6, 2), {20, 0}), QStringLiteral("F1"), QStringLiteral("Steak"), QStringLiteral("Grill"), 1, 200);
    sale.autoTip = 20;
    sale.cashier = QStringLiteral("Chloe");
    till.writeSale(sale);
    sale.invNo = 0;
    sale.autoTip = 5;
    till.writeSale(sale);
    // A tip row already exists for Chloe on that day, with 12 in `TipPt2` and 0 in `TipAuto`.
    d.insert(QStringLiteral("TipTrack"), {{QStringLiteral("TipWaiter"), QStringLiteral("Chloe")}, {QStringLiteral("TipDate"), QDate(2025, 6, 2).startOfDay()},
                                          {QStringLiteral("TipCUSerial"), 7}, {QStringLiteral("TipPt2"), 12.0}, {QStringLiteral("TipAuto"), 0.0}});
    EXPECT_GT(ExtractTips(d), 0);
    // The extract adds the two automatic tips, 20 + 5 = 25, into that row instead of adding a
    // second row.
    EXPECT_DOUBLE_EQ(d.scalar(QStringLiteral("SELECT TipAuto FROM TipTrack WHERE TipWaiter = 'Chloe'")).toDouble(), 25.0) << "the day's row is updated";
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM TipTrack WHERE TipWaiter = 'Chloe'")).toInt(), 1);

    TfrmTipStatement form;
    const ReportDocument doc = prepared(form, QDate(2025, 6, 1), QDate(2025, 6, 3));
    EXPECT_TRUE(allTexts(doc, BandKind::PageHeader).contains(QStringLiteral("Zapper")));
    // The statement's one day totals 12 + 25 = 37. The rep sales' days are left out because they
    // have no tips.
    EXPECT_EQ(joined(bandTexts(doc, BandKind::Detail)), QStringLiteral("02/06/2025|7|12.00|0.00|0.00|0.00|0.00|25.00|0.00|37.00")) << "the rep sales' days have no tips";
    EXPECT_EQ(joined(bandTexts(doc, BandKind::GroupFooter)), QStringLiteral("Sub-Total|37.00"));
}

TEST_F(OtherReports, theLogPrintSearchesFourOrMoreCharactersAndTheClientListIsByName)
{
    // 29 June with no search text lists both of that day's entries.
    TQRStandardPreview *preview = ShowLogPrintReport(db(), QDate(2025, 6, 29), QDate(2025, 6, 29), QString());
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Search: ALL")));
    EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), 2);
    preview->close();
    // Searching "Price" from 1 June finds both price changes, oldest first.
    preview = ShowLogPrintReport(db(), QDate(2025, 6, 1), QDate(2025, 6, 29), QStringLiteral("Price"));
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Date: 01/06/2025 to 29/06/2025")));
    EXPECT_EQ(joined(bandTexts(preview->document(), BandKind::Detail)),
              QStringLiteral("20/06/2025|09:00|OFFICE|Super||Price|Price of Bed changed\n29/06/2025|09:00|OFFICE|Super||Price|Price of Sofa changed"));
    EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), 2);
    preview->close();

    preview = ShowClientListReport(db());
    // The client list is dated by the real current date, not by the picker clock.
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Client List as at ") + DateText::dayText(QDate::currentDate())));
    EXPECT_EQ(joined(bandTexts(preview->document(), BandKind::Detail)), QStringLiteral("Andile|0823334444||0.00\nZanele|0821112222|01/06/2025|1 234.50"));
    preview->close();
}

TEST_F(OtherReports, theLaybyAndOtherLaunchersTakeTheirPickers)
{
    // Every date-range dialog gets 1 May to Today and is closed with OK, and the launcher receives
    // its result.
    setDialogAnswerHook([](QDialog &d) {
        auto *f = qobject_cast<TfrmDateRange *>(&d);
        f->DateFrom->setSelectedDate(QDate(2025, 5, 1));
        f->DateTo->setSelectedDate(Today);
        f->btnOK->click();
        return d.result();
    });
    const QString from = QLocale::system().toString(QDate(2025, 5, 1), QLocale::ShortFormat), to = QLocale::system().toString(Today, QLocale::ShortFormat);
    // The layby launcher reads its status filter from here, so only the cancelled layby shows.
    UReports::LaybyStatus = QStringLiteral("C");
    TQRStandardPreview *preview = ShowLaybySummaryReport(db());
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Layby Summary from ") + from + QStringLiteral(" to ") + to));
    EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), 1);
    preview->close();
    preview = ShowTipStatementReport(db());
    // The tip statement writes its dates as dd/mm/yyyy, unlike the system short format used in the
    // other headers.
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Tip Statement for period 01/05/2025 to 30/06/2025")));
    preview->close();
    preview = ShowRoyaltyDeclarationReport(db());
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Royalty Declaration for period ") + from + QStringLiteral(" to ") + to));
    preview->close();
    preview = ShowLaybyOverdueReport(db());
    EXPECT_TRUE(allTexts(preview->document(), BandKind::PageHeader).contains(QStringLiteral("Layby Overdue Summary")));
    preview->close();
}

} // namespace
