// The markup tokens, line ends and paper cut of the raw slip printer, and its job lifecycle against a
// fake spooler (the real cupsd is in test_RawPrintCups).
#include "common/RawPrint.h"

#include <gtest/gtest.h>

namespace {

// fromHex skips anything that is not a hex digit, so the spaces grouping the expected bytes are
// only there for reading.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// One case: the narrow flag, a markup line, and the bytes the line must expand to.
struct LineCase {
    bool narrow;
    const char *line;
    const char *expectedHex;
};

class ExpandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ExpandLineTest, sendsTheTokensBytesAndTheLineEnd)
{
    const LineCase &c = GetParam();
    // Both sides are compared as spaced hex, so a failing case prints readable byte groups along
    // with its markup line.
    EXPECT_EQ(TRawPrint::ExpandLine(c.narrow, QString::fromLatin1(c.line)).toHex(' '), hex(c.expectedHex).toHex(' ')) << c.line;
}

// "TOTAL" is 54 4F 54 41 4C; "ab" 61 62.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ExpandLineTest,
    ::testing::Values(
        LineCase{false, "<JCentre><BoldLarge>TOTAL", "1b6101 1b2118 544f54414c 0d0a"},
        LineCase{false, "<JLeft>ab", "1b6100 6162 0d0a"},
        LineCase{false, "<Chrs21>ab", "1b2128 6162 0d0a"},
        LineCase{false, "<Comp>ab", "1b2107 6162 0d0a"},
        LineCase{true, "<Comp>ab", "1b2103 6162 0d0a"},
        LineCase{false, "<CompBold>ab", "1b2109 6162 0d0a"},
        LineCase{false, "<Normal>ab", "1b2104 6162 0d0a"},
        LineCase{false, "<NormalBold>ab", "1b2108 6162 0d0a"},
        LineCase{true, "<NormalBold>ab", "1b210a 6162 0d0a"},
        LineCase{false, "<OrdTag>ab", "1b2132 6162 0d0a"},
        LineCase{true, "<JCentre><BoldLarge><Chrs21><CompBold><Normal><OrdTag>", "1b6101 1b2118 1b2128 1b2109 1b2104 1b2132 0d0a"},
        // The drawer pulse carries no line end, whatever else the line holds.
        LineCase{false, "<KickDraw>", "1b700019fa"},
        LineCase{false, "ab<KickDraw>", "6162 1b700019fa"},
        LineCase{false, "KickDraw", "4b69636b44726177"},
        // A cut replaces the whole line; nothing of it is sent and no line end follows.
        LineCase{false, "Thank you<CutPaper>", "1d5601"},
        LineCase{false, "<CutPaper><KickDraw>", "1d5601"},
        LineCase{true, "CutPaper", "1d5601"},
        // Every occurrence is replaced; an unknown or broken token is plain text.
        LineCase{false, "<Normal>a<Normal>b", "1b2104 61 1b2104 62 0d0a"},
        LineCase{false, "<normal><Normal", "3c6e6f726d616c3e 3c4e6f726d616c 0d0a"},
        LineCase{false, "<<JLeft>Normal>", "3c 1b6100 4e6f726d616c3e 0d0a"},
        LineCase{false, "", "0d0a"}));

TEST(SlipCodePage, textGoesOutInWindows1252)
{
    // Latin-1 letters keep their value, the 1252 extras get theirs, anything else becomes "?".
    EXPECT_EQ(TRawPrint::toSlipBytes(QStringLiteral("Caf\u00E9 \u20AC5 \u2014 \u00A3 \u201Cx\u201D \u4E2D \U0001F600")).toHex(' '),
              hex("436166e9 20 8035 20 97 20 a3 20 937894 20 3f 20 3f").toHex(' '));
    // Command bytes written as characters pass through unchanged (the drawer opener sends them so).
    const QString pulse = QString::fromLatin1("\x1B\x70\x00\x19\xFA", 5);
    // Raw command characters written into the text get a line end like any other text. The
    // <KickDraw> token is different: it never gets one.
    EXPECT_EQ(TRawPrint::ExpandLine(false, pulse), hex("1b700019fa0d0a"));
}

// Every printer a test makes shares this one fake spooler. Errors collects each message passed to
// OnError.
struct RawPrintJobTest : ::testing::Test {
    std::shared_ptr<FakeRawPrinter> spooler = std::make_shared<FakeRawPrinter>();
    QStringList errors;

    std::unique_ptr<TRawPrint> makePrinter()
    {
        auto raw = std::make_unique<TRawPrint>(nullptr, spooler);
        raw->OnError = [this](TRawPrint &, const QString &message) { errors << message; };
        return raw;
    }
};

TEST_F(RawPrintJobTest, startsOnTheDefaultPrinterAndSendsOneJobOfAllItsLines)
{
    auto raw = makePrinter();
    // A new instance starts with the device and job names checked here. The job name can be
    // changed before BeginDoc.
    EXPECT_EQ(raw->DeviceName, QStringLiteral("Invoices"));
    EXPECT_EQ(raw->JobName, QStringLiteral("RawPrint"));
    raw->JobName = QStringLiteral("DayEnd");
    ASSERT_TRUE(raw->BeginDoc());
    EXPECT_TRUE(raw->PrintLine(false, QStringLiteral("<JCentre>A")));
    EXPECT_TRUE(raw->NewPage());
    EXPECT_TRUE(raw->PrintLine(false, QStringLiteral("<CutPaper>")));
    EXPECT_TRUE(raw->EndDoc());
    ASSERT_EQ(spooler->jobs.size(), 1);
    EXPECT_EQ(spooler->jobs[0].name, QStringLiteral("DayEnd"));
    EXPECT_EQ(spooler->jobs[0].printer, QStringLiteral("Invoices"));
    EXPECT_TRUE(spooler->jobs[0].finished);
    // NewPage adds no bytes. The cut line sends only its own bytes, with no line end after them.
    EXPECT_EQ(spooler->jobs[0].data, hex("1b6101 41 0d0a 1d5601"));
    EXPECT_TRUE(errors.isEmpty());

    // The same instance runs the next job.
    ASSERT_TRUE(raw->BeginDoc());
    EXPECT_TRUE(raw->PrintLine(false, QStringLiteral("B")));
    EXPECT_TRUE(raw->EndDoc());
    ASSERT_EQ(spooler->jobs.size(), 2);
    EXPECT_EQ(spooler->jobs[1].data, hex("42 0d0a"));
}

TEST_F(RawPrintJobTest, nothingIsWrittenOutsideADocument)
{
    auto raw = makePrinter();
    // PrintLine fails outside a document, while EndDoc and NewPage succeed with nothing to do. A
    // BeginDoc and EndDoc pair with no lines still makes one empty job.
    EXPECT_FALSE(raw->PrintLine(false, QStringLiteral("early")));
    EXPECT_TRUE(raw->EndDoc());
    EXPECT_TRUE(raw->NewPage());
    ASSERT_TRUE(raw->BeginDoc());
    ASSERT_TRUE(raw->EndDoc());
    EXPECT_FALSE(raw->PrintLine(false, QStringLiteral("late")));
    ASSERT_EQ(spooler->jobs.size(), 1);
    EXPECT_TRUE(spooler->jobs[0].data.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RawPrintJobTest, aMissingPrinterFailsBeginDocWithTheSpoolersText)
{
    auto raw = makePrinter();
    // An empty name and an unknown name both fail with the spooler's text, reported once through
    // OnError and kept in lastError.
    for (const QString &name : {QString(), QStringLiteral("Kitchen")}) {
        errors.clear();
        raw->DeviceName = name;
        EXPECT_FALSE(raw->BeginDoc());
        EXPECT_FALSE(raw->documentOpen());
        EXPECT_FALSE(raw->PrintLine(false, QStringLiteral("x")));
        EXPECT_EQ(errors, QStringList{QStringLiteral("The printer name is invalid.")});
        EXPECT_EQ(raw->lastError(), QStringLiteral("The printer name is invalid."));
    }
    EXPECT_TRUE(spooler->jobs.isEmpty());
}

TEST_F(RawPrintJobTest, everySpoolerFailureIsReportedAndReturnsFalse)
{
    // failAt names the spooler call that fails, and each round uses a fresh printer. The chain
    // stops at the first false, and exactly one error is reported.
    for (const char *call : {"start", "write", "end"}) {
        SCOPED_TRACE(call);
        errors.clear();
        spooler->failAt = QString::fromLatin1(call);
        auto raw = makePrinter();
        bool ok = raw->BeginDoc();
        if (ok)
            ok = raw->PrintLine(false, QStringLiteral("x"));
        if (ok)
            ok = raw->EndDoc();
        EXPECT_FALSE(ok);
        EXPECT_EQ(errors, QStringList{spooler->failText});
    }
    // No job that reached the finished state holds any bytes after any of the failures.
    EXPECT_TRUE(spooler->finishedBytes().isEmpty());
}

TEST_F(RawPrintJobTest, destroyingAnInstanceEndsItsOpenDocument)
{
    {
        // The instance goes out of scope with its document still open. Its destructor must finish
        // the job and keep the line that was sent.
        auto raw = makePrinter();
        ASSERT_TRUE(raw->BeginDoc());
        raw->PrintLine(false, QStringLiteral("x"));
    }
    ASSERT_EQ(spooler->jobs.size(), 1);
    EXPECT_TRUE(spooler->jobs[0].finished);
    EXPECT_EQ(spooler->jobs[0].data, hex("78 0d0a"));
}

TEST(PrintLines, oneBufferForEveryInstanceThatHoldsEveryLineOfALongSlip)
{
    auto spooler = std::make_shared<FakeRawPrinter>();
    // Both instances share the same static line buffer. The 2000 lines check that a long slip is
    // not truncated.
    TRawPrint first(nullptr, spooler), second(nullptr, spooler);
    // The buffer is cleared first because it is shared and may still hold lines left by another
    // test.
    first.ClearLines();
    for (int i = 1; i <= 2000; ++i)
        first.AddLine(QString::number(i));
    second.AddLine(QStringLiteral("last"));
    ASSERT_EQ(TRawPrint::PrintLines().size(), 2001);
    EXPECT_EQ(TRawPrint::PrintLines().first(), QStringLiteral("1"));
    EXPECT_EQ(TRawPrint::PrintLines()[1999], QStringLiteral("2000"));
    EXPECT_EQ(TRawPrint::PrintLines().last(), QStringLiteral("last"));
    // Clearing through the second instance empties the buffer the first one filled.
    second.ClearLines();
    EXPECT_TRUE(TRawPrint::PrintLines().isEmpty());
}

} // namespace
