// The data module's clock is the program's one clock: pinned to a day, that day is what a stock
// operation, a GRV, a supplier payment and a report's title and "Printed:" line carry, with the pages
// and rules built as the main window builds them (no clock of their own).
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/purchases/GrvPages.h"
#include "backoffice/purchases/SupplierPayments.h"
#include "backoffice/stock/StockOperations.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/UReports.h"
#include "tests/purchases/PurchaseFixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>

namespace {

const QDateTime Pinned(QDate(2031, 5, 17), QTime(14, 20, 5));

struct OneClock : PurchaseFixture {
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        dm.Now = [] { return Pinned; };
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TQRStandardPreview *>(w))
                delete w;
        PurchaseFixture::TearDown();
    }
    QString day(const char *column, const char *table) { return SqlDates::toDate(db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table))).toString(Qt::ISODate); }
};

TEST_F(OneClock, thePinnedDayIsTheDayOfEveryStampAPageOrRuleWrites)
{
    buyable(QStringLiteral("FLOUR"), QStringLiteral("Flour"), 10, 1, 5);
    supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"));
    const qint64 grvId = grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 50, 0);

    StockOperations stock(db());
    const std::optional<StockOperations::Item> flour = stock.item(QStringLiteral("FLOUR"));
    ASSERT_TRUE(flour);
    ASSERT_TRUE(stock.recordWriteOff(*flour, 0, QStringLiteral("Damaged"), QStringLiteral("1")).recorded);
    EXPECT_EQ(day("WO_Date", "WriteOff"), QStringLiteral("2031-05-17")) << "a stock operation";

    SupplierPayments payments(db());
    payments.setTender(grvId, 20);
    ASSERT_EQ(payments.btnGrvPaySaveClick(), SupplierPayments::Saved::Paid);
    EXPECT_EQ(day("PayHistDate", "PayHistory"), QStringLiteral("2031-05-17")) << "a supplier payment";

    GlobVars::UserRights.RAdd = GlobVars::UserRights.MPurchases = true;
    BackOfficeWindow window(dm);
    window.show();
    window.EnButtons();
    QAction *grvs = window.menuCommand(QStringLiteral("General/GRV Capture"));
    ASSERT_NE(grvs, nullptr);
    grvs->trigger();
    auto *list = qobject_cast<GrvListPage *>(window.currentPage());
    ASSERT_NE(list, nullptr);
    list->addButton()->click();
    auto *capture = qobject_cast<GrvCapturePage *>(window.currentPage());
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->dateField()->date(), Pinned.date()) << "a new GRV";

    TQRStandardPreview *preview = ShowReorderReport(db(), QStringLiteral("All"));
    ASSERT_NE(preview, nullptr);
    const QStringList page = preview->document().pageTexts(1);
    EXPECT_TRUE(page.contains(QStringLiteral("Inventory Re-Order Report for 17/05/2031"))) << page.join('|').toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Printed: 17/05/2031  14:20"))) << page.join('|').toStdString();
}

// Where no data module is at hand, the time is that of the one made last among those alive.
TEST_F(OneClock, theProgramsClockIsTheDataModuleMadeLast)
{
    EXPECT_EQ(TDM::programNow(), Pinned);
    {
        TDM other;
        other.Now = [] { return Pinned.addDays(1); };
        EXPECT_EQ(TDM::programNow(), Pinned.addDays(1));
    }
    EXPECT_EQ(TDM::programNow(), Pinned);
}

} // namespace
