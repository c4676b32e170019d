// The dashboard's slips through the private cupsd: each list under the common header and footer as one
// "TblList" job, "Print Summary" as one slip of five lists, byte for byte; a printer that fails says so.
#include "DashboardDay.h"
#include "backoffice/cashup/dashboard/formTableStats.h"
#include "tests/cashup/CashupFixture.h"
#include "tests/support/CupsTestQueue.h"

#include <QDateEdit>
#include <QPushButton>

using namespace dashboardday;

namespace {

// Each expected slip starts with these four tagged lines: the company name large and centred, then
// the title in bold. Each job is compared with them after expanded().
const QStringList Header{"<BoldLarge><JCentre>Marqueta Deli", "<NormalBold> ", "TRADING STATISTICS/DASHBOARD<Normal>", "<JLeft>"};
// Its first line follows GlobVars::TradingDate, which SetUp sets to Day. The test for an empty day
// therefore swaps in 01/04/2026. The slip ends with one CutPaper.
const QStringList Footer{"<Normal>Trading Date: 10/05/2026", "Printed     : 10/05/2026 21:30", " ", " ", " ", " ", "<CutPaper>"};

// Lists one row per tender, like the figures' invoice list, so invoice 3001 paid by two tenders
// prints twice with its whole 370.00. The TOTAL of 733.00 and the count of 4 still count it once.
const QStringList Invoices{
    "<NormalBold>CLOSED INVOICE LIST<Normal>",
    "Invoice#    Time      #Items        Amount",
    "----------  -----  ---------  ------------",
    "3004        13:40      2.000        138.00",
    "3003        12:45      2.000         45.00",
    "3002        11:20      1.000        180.00",
    "3001        09:05      2.000        370.00",
    "3001        09:05      2.000        370.00",
    "                              ------------",
    "                        TOTAL       733.00",
    "               No of Invoices            4",
    "                              ============",
    " ",
    " ",
};
// Anna has 370 + 180 = 550 over two invoices and Ben has 45 + 138 = 183.
const QStringList Cashiers{
    "<NormalBold>CASHIER STATISTICS<Normal>",
    "Cashier              #Invoices      Amount",
    "-------------------- --------- -----------",
    "Anna                         2      550.00",
    "Ben                          2      183.00",
    " ",
    " ",
};
// The modes add up to 70 + 480 + 45 + 138 = 733.00, the day's turnover. "Cash" and "CASH" share
// one row.
const QStringList PayModes{
    "<NormalBold>PAYMENT MODE TOTALS<Normal>",
    "Description                         Amount",
    "------------------------------- ----------",
    "Card                                 70.00",
    "Cash                                480.00",
    "EFT                                  45.00",
    "Voucher                             138.00",
    "                                ----------",
    "                          TOTAL     733.00",
    "                                ==========",
    " ",
    " ",
};
// The row with no description is the unknown credit type. It is still counted, so the total is 5 +
// 35 + 45 + 12 = 97.00.
const QStringList Credits{
    "<NormalBold>CREDITS TOTALS<Normal>",
    "Description                         Amount",
    "------------------------------  ----------",
    "Discounts                             5.00",
    "Overrides                            35.00",
    "Voids                                45.00",
    "                                     12.00",
    "                                ----------",
    "                          TOTAL      97.00",
    "                                ==========",
    " ",
    " ",
};
// The user column is cut to 12 characters, so "Mary Jane Watson-Par" prints as "Mary Jane Wa".
// T002 is listed before T001.
const QStringList Petty{
    "<NormalBold>PETTY CASH<Normal>",
    "Tracking#    Time   User            Amount",
    "-----------  -----  ------------  --------",
    "T002         14:30  Ben              20.50",
    "T001         10:15  Mary Jane Wa     50.00",
    " ",
    " ",
};
// Ben's shift runs from 22:00:00 to 06:15:30 the next day, which makes 8 h 15 min 30 s across
// midnight. Anna's runs from 08:00 to 16:30, which makes 8 h 30 min.
const QStringList Clockings{
    "<NormalBold>CLOCKINGS: Hours Worked<Normal>",
    "                           Hours Worked",
    "User                       Hrs  Mns  Scs",
    "-------------------------  ---  ---  ---",
    "<NormalBold>Anna                       <Normal>  8   30    0",
    "<Comp>    In: 28/12/2025 08:00:00   Out: 28/12/2025 16:30:00",
    "<NormalBold>Ben                        <Normal>  8   15   30",
    "<Comp>    In: 03/01/2026 22:00:00   Out: 04/01/2026 06:15:30",
    " ",
    " ",
};

// Places the lists in the order given between a single Header and a single Footer. Print Summary
// therefore expects its five lists to share one header and one cut.
QStringList slip(std::initializer_list<QStringList> lists)
{
    QStringList lines = Header;
    for (const QStringList &l : lists)
        lines << l;
    return lines << Footer;
}

struct DashboardSlipsTest : CashupFixture {
    // A private print queue named "dash" that collects each submitted job as raw bytes.
    CupsTestQueue queue{QStringLiteral("dash")};
    TRawPrint cups;

    void SetUp() override
    {
        CashupFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A queue that fails to start stops the test and reports the queue's own error text.
        ASSERT_TRUE(queue.isReady()) << queue.error().toStdString();
        // Sends every dashboard slip to the test queue.
        Utils::SlipPrinterName = queue.name();
        writeDay(db());
        GlobVars::TradingDate = Day;
    }
};

} // namespace

// Each of the seven print buttons has to give exactly one job, in click order, so jobs[i] belongs
// to the i-th button.
TEST_F(DashboardSlipsTest, everyListPrintsAsOneSlipByteForByte)
{
    TfrmTableStats dashboard(dm, cups);
    dashboard.FormShow();
    // The clocking range crosses the year end, so the printed clockings include Ben's night shift
    // of 03/01/2026.
    dashboard.fromDate->setDate(QDate(2025, 12, 28));
    dashboard.toDate->setDate(QDate(2026, 1, 3));
    dashboard.DsFancyButton6->click();

    for (QPushButton *b : {dashboard.btnTrans, dashboard.btnWtrClStat, dashboard.btnPayMode, dashboard.btnCredits, dashboard.btnPettyPrint,
                           dashboard.btnPrntClocks, dashboard.btnSummary})
        b->click();
    const QList<QByteArray> jobs = queue.waitForJobs(7);
    // If fewer than seven jobs arrive, the message joins every notice shown so far to show why.
    ASSERT_EQ(jobs.size(), 7) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(jobs[0], expanded(slip({Invoices})));
    EXPECT_EQ(jobs[1], expanded(slip({Cashiers})));
    EXPECT_EQ(jobs[2], expanded(slip({PayModes})));
    EXPECT_EQ(jobs[3], expanded(slip({Credits})));
    EXPECT_EQ(jobs[4], expanded(slip({Petty})));
    // The clockings slip is dated by the transaction date too, its rows by the clocking range.
    EXPECT_EQ(jobs[5], expanded(slip({Clockings})));
    // The summary holds invoices, cashiers, pay modes, credits and petty cash, but not clockings.
    EXPECT_EQ(jobs[6], expanded(slip({Invoices, Cashiers, PayModes, Credits, Petty})));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(DashboardSlipsTest, anEmptyListPrintsItsTitlesAndAFailingPrinterIsNamed)
{
    TfrmTableStats dashboard(dm, cups);
    dashboard.FormShow();
    // 01/04/2026 has no sales, so the list prints only its titles and a TOTAL of 0.00.
    dashboard.qDate->setDate(QDate(2026, 4, 1)); // no sales
    // Returns true once the job has been handed to the printer.
    EXPECT_TRUE(dashboard.btnPayModeClick());
    const QStringList emptyModes{"<NormalBold>PAYMENT MODE TOTALS<Normal>",
                                 "Description                         Amount",
                                 "------------------------------- ----------",
                                 "                                ----------",
                                 "                          TOTAL       0.00",
                                 "                                ==========",
                                 " ",
                                 " "};
    QStringList footer = Footer;
    footer[0] = QStringLiteral("<Normal>Trading Date: 01/04/2026");
    QStringList expected = Header;
    expected << emptyModes << footer;
    EXPECT_EQ(queue.waitForJob(), expanded(expected));

    // Points the slip printer at a queue that does not exist, so the summary cannot print.
    Utils::SlipPrinterName = queue.name() + QStringLiteral("-gone");
    EXPECT_FALSE(dashboard.btnSummaryClick());
    ASSERT_EQ(notices.size(), 1);
    // The notice starts with the fixed text and two carriage returns, followed by at least one
    // more character.
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Dashboard slip not printed\r\r")));
    EXPECT_GT(notices[0].text.size(), QStringLiteral("Dashboard slip not printed\r\r").size());
    EXPECT_EQ(notices[0].kind, 1);
}
