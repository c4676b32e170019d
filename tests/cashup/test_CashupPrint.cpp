// The cash-up and day-end slips through the private cupsd: the printer's port receives exactly the bytes
// of the stored lines, tokens expanded, one job per slip, and only after the day end has been committed.
#include "CashupDay.h"
#include "CashupFixture.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "tests/support/CupsTestQueue.h"

using namespace cashupday;

namespace {

struct CashupPrintTest : CashupFixture {
    CupsTestQueue queue{QStringLiteral("slips")};
    TRawPrint cups; // the station's CUPS server: the private one of this run

    void SetUp() override
    {
        CashupFixture::SetUp();
        ASSERT_TRUE(queue.isReady()) << queue.error().toStdString();
        Utils::SlipPrinterName = queue.name();
        GlobVars::TradingDate = Day;
        writeDay(db());
    }
};

} // namespace

TEST_F(CashupPrintTest, aWaiterCashupReachesThePrinterByteForByte)
{
    CashupDayend cashup(dm, cups);
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    ASSERT_TRUE(cashup.PrintWaiterCashup()) << noticeTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(queue.waitForJob(), expanded(AnnaCashupSlip));
}

TEST_F(CashupPrintTest, theDayEndPrintsEveryWaiterAndThenTheDayEndSlip)
{
    CashupDayend dayEnd(dm, cups);
    ASSERT_EQ(dayEnd.DoDayEnd(), CashupDayend::DayEndResult::Completed);
    EXPECT_EQ(noticeTexts().last(), QStringLiteral("Day End completed\r\rThe system will shut down"));
    const QList<QByteArray> jobs = queue.waitForJobs(3);
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[0], expanded(AnnaCashupSlip));
    EXPECT_EQ(jobs[2], expanded(DayEndSlip));
    EXPECT_EQ(jobs[2].count("\x1d\x56\x01"), 1); // one cut, at the end
    EXPECT_TRUE(jobs[2].endsWith("\x1d\x56\x01"));
}

TEST_F(CashupPrintTest, aQueueThatIsGoneIsNamedAndTheStoredSlipStays)
{
    CashupDayend cashup(dm, cups);
    cashup.SlipPrinterName = queue.name() + QStringLiteral("-gone");
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    EXPECT_FALSE(cashup.PrintWaiterCashup());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Waiter Cashup slip of Anna not printed, can be reprinted\r\r")));
    EXPECT_GT(notices[0].text.size(), QStringLiteral("Waiter Cashup slip of Anna not printed, can be reprinted\r\r").size());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DOPrint WHERE PrType = 'C'")), 1);
    EXPECT_EQ(queue.jobsOnServer(), 0);
}
