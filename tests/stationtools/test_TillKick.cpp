// The drawer opener against the private cupsd: the printer list comes from CUPS and the job holds exactly
// the pulse and its line end.
#include "common/formNotify.h"
#include "stationtools/DrawerPulse.h"
#include "stationtools/TillKickForm.h"
#include "tests/support/CupsTestQueue.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a CUPS test queue that must be ready and a notify hook that collects every text
// and answers false.
struct TillKickTest : ::testing::Test {
    CupsTestQueue queue{QStringLiteral("till")};
    QStringList messages;

    void SetUp() override
    {
        // In SetUp, so a missing queue stops the test with the queue's own error.
        ASSERT_TRUE(queue.isReady()) << queue.error().toStdString();
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            return false;
        });
    }
    // Clears the hook, whose lambda holds this fixture's pointer, before the fixture is destroyed.
    void TearDown() override { setNotifyAnswerHook(nullptr); }
};

TEST_F(TillKickTest, openDrawSendsExactlyThePulseToTheChosenPrinterAndCloses)
{
    TillKick::TForm8 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Open Cash Draw"));
    // No printer is chosen when the form opens; the queue is picked by its name.
    EXPECT_EQ(form.cmbPOSPrinter->currentIndex(), -1);
    const int index = form.cmbPOSPrinter->findText(queue.name());
    ASSERT_GE(index, 0) << "the CUPS queue is missing from the printer list";
    form.cmbPOSPrinter->setCurrentIndex(index);

    form.Button1->click();

    EXPECT_FALSE(form.isVisible());
    // Both sides as spaced hex so a mismatch prints readable bytes; the job must hold these bytes
    // and nothing more.
    EXPECT_EQ(queue.waitForJob().toHex(' '), QByteArray::fromHex("1b700019fa0d0a").toHex(' '));
    EXPECT_EQ(queue.jobsOnServer(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TillKickTest, withoutAChosenPrinterOrOnExitNothingIsSentAndTheFormCloses)
{
    {
        TillKick::TForm8 form;
        form.show();
        // With no printer chosen, Button1 sends nothing, closes the form and shows one notice.
        form.Button1->click();
        EXPECT_FALSE(form.isVisible());
        // The cashier is told the drawer stayed shut.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The cash drawer was not opened.\r")));
    }
    {
        TillKick::TForm8 form;
        form.show();
        form.cmbPOSPrinter->setCurrentIndex(form.cmbPOSPrinter->findText(queue.name()));
        // Button2 closes the form without sending, even with a printer chosen.
        form.Button2->click();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(queue.jobsOnServer(), 0);
    EXPECT_TRUE(queue.received().isEmpty());
    // The second form adds no text to the one from the first.
    EXPECT_EQ(messages.size(), 1);
}

TEST(DrawerPulse, aPrinterThatIsGoneSendsNothingAndSaysWhy)
{
    auto spooler = std::make_shared<FakeRawPrinter>();
    TRawPrint print(nullptr, spooler);
    // Bar is unknown to the spooler: false, a reason in lastError and no job; Invoices is known
    // and receives the same bytes as the CUPS job.
    EXPECT_FALSE(OpenCashDrawer(print, QStringLiteral("Bar")));
    EXPECT_EQ(print.lastError(), QStringLiteral("The printer name is invalid."));
    EXPECT_TRUE(spooler->jobs.isEmpty());
    EXPECT_TRUE(OpenCashDrawer(print, QStringLiteral("Invoices")));
    EXPECT_EQ(spooler->finishedBytes(), QByteArray::fromHex("1b700019fa0d0a"));
}

} // namespace
