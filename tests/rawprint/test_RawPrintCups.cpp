// Raw slips through the private cupsd of the test run: the bytes the printer's port receives are exactly
// the bytes of the lines, in one job per document.
#include "common/RawPrint.h"
#include "tests/support/CupsTestQueue.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own CupsTestQueue and collects every message passed to OnError in errors, so
// a test can check the return values and also how many errors were reported and what they said.
struct RawPrintCupsTest : ::testing::Test {
    CupsTestQueue queue;
    QStringList errors;

    // A queue that is not ready stops the test here with the queue's own error text, so a later
    // printing failure cannot be mistaken for a queue that never started.
    void SetUp() override { ASSERT_TRUE(queue.isReady()) << queue.error().toStdString(); }

    // Each call returns a new TRawPrint aimed at the test queue. Its OnError handler captures
    // this, so the printer must not outlive the fixture.
    std::unique_ptr<TRawPrint> makePrinter()
    {
        auto raw = std::make_unique<TRawPrint>();
        raw->DeviceName = queue.name();
        raw->OnError = [this](TRawPrint &, const QString &message) { errors << message; };
        return raw;
    }
};

TEST_F(RawPrintCupsTest, aSlipArrivesAtThePrinterByteForByteAsOneJob)
{
    auto raw = makePrinter();
    raw->JobName = QStringLiteral("DayEnd");
    ASSERT_TRUE(raw->BeginDoc()) << raw->lastError().toStdString();
    EXPECT_TRUE(raw->PrintLine(false, QStringLiteral("<JCentre><BoldLarge>Caf\u00E9 \u20AC")));
    EXPECT_TRUE(raw->PrintLine(true, QStringLiteral("<Comp>small<NormalBold>")));
    EXPECT_TRUE(raw->PrintLine(false, QStringLiteral("<KickDraw>")));
    EXPECT_TRUE(raw->NewPage());
    EXPECT_TRUE(raw->PrintLine(false, QStringLiteral("<CutPaper>")));
    ASSERT_TRUE(raw->EndDoc()) << raw->lastError().toStdString();
    // Every byte value survives the spooler untouched.
    QString all;
    // The loop starts at 1, so the line holds every byte value except zero.
    for (int b = 1; b < 256; ++b)
        all += QChar(b);
    ASSERT_TRUE(raw->BeginDoc());
    EXPECT_TRUE(raw->PrintLine(false, all));
    ASSERT_TRUE(raw->EndDoc());

    // Both documents are finished before the jobs are read. Exactly two jobs are expected, one for
    // each BeginDoc/EndDoc pair.
    const QList<QByteArray> jobs = queue.waitForJobs(2);
    ASSERT_EQ(jobs.size(), 2);
    // Both sides are compared as spaced hex so a mismatch prints readable bytes. fromHex skips the
    // spaces inside the literal, so they only group the bytes for the reader.
    EXPECT_EQ(jobs[0].toHex(' '), QByteArray::fromHex("1b6101 1b2118 436166e9 20 80 0d0a"
                                                      "1b2103 736d616c6c 1b210a 0d0a"
                                                      "1b700019fa"
                                                      "1d5601")
                                      .toHex(' '));
    QByteArray everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += char(b);
    // The received job is the line's bytes unchanged, followed by "\r\n".
    EXPECT_EQ(jobs[1], everyByte + "\r\n");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(RawPrintCupsTest, thePrinterListHoldsTheQueueAndAnUnknownNameFailsWithTheServersText)
{
    CupsRawPrinter cups;
    EXPECT_TRUE(cups.printerNames().contains(queue.name()));

    auto raw = makePrinter();
    raw->DeviceName = queue.name() + QStringLiteral("-gone");
    // With an unknown queue name BeginDoc fails, and the PrintLine after it fails too. EndDoc
    // still returns true, and the error list holds a single message.
    EXPECT_FALSE(raw->BeginDoc());
    EXPECT_FALSE(raw->PrintLine(false, QStringLiteral("x")));
    EXPECT_TRUE(raw->EndDoc());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors[0].isEmpty());
    EXPECT_EQ(queue.jobsOnServer(), 0);
    EXPECT_TRUE(queue.received().isEmpty());
}

TEST_F(RawPrintCupsTest, aPrinterThatRefusesJobsFailsBeginDocWithTheSpoolersText)
{
    // The queue is made to refuse jobs before the printer opens it. BeginDoc must then fail, leave
    // no document open, pass the spooler's text to OnError and keep the same text as lastError.
    ASSERT_TRUE(queue.rejectJobs()) << queue.error().toStdString();
    auto raw = makePrinter();
    EXPECT_FALSE(raw->BeginDoc());
    EXPECT_FALSE(raw->documentOpen());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("not accepting jobs"), Qt::CaseInsensitive)) << errors[0].toStdString();
    EXPECT_EQ(raw->lastError(), errors[0]);
    EXPECT_EQ(queue.jobsOnServer(), 0);
}

} // namespace
