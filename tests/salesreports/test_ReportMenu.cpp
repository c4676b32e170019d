// The Reports menu of the real main window and the stock list's print menu: every command opens the
// report it names, its pickers answered through the dialog hook, and says so when there is nothing.
#include "ReportRowsCheck.h"
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/foundation/formNumber.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/catalogue/ItemListPage.h"
#include "backoffice/reports/DateRange.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/ReportDTFilter.h"
#include "backoffice/reports/ReportFilter.h"
#include "backoffice/reports/ReportPickers.h"
#include "backoffice/reports/SalesRepFilter.h"
#include "backoffice/reports/StockFilter.h"
#include "backoffice/reports/StockPointFilter.h"
#include "backoffice/reports/TimeSalesFilter.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/formMonthYear.h"
#include "backoffice/reports/other/PettyCash.h"
#include "common/formNotify.h"
#include "tests/turnover/TurnoverFixture.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// The one trading day the suite simulates. SetUp pins the picker clock to it, and answer() sets
// every date picker it fills to it, so each report covers the sales written in SetUpTestSuite.
const QDate Day{2025, 3, 4};

// All tests share one database. Each test gets fresh lists of the notices raised and the dialogs
// asked, because gtest builds a new fixture object per test.
class ReportMenu : public ::testing::Test
{
public:
    // Runs once for the whole suite: one catalogue and a single day of twelve invoices. Every test
    // reads these same rows, so no test may add sales to them.
    static void SetUpTestSuite()
    {
        data = new SalesDatabase;
        data->open();
        TillSimulator till(data->db(), 21);
        till.writeCatalogue();
        TillSimulator::DayOptions options;
        options.invoices = 12;
        till.simulateDay(Day, options);
    }
    // data was created with new in SetUpTestSuite and is owned by the fixture class, so it is
    // deleted here.
    static void TearDownTestSuite() { delete data; }
    void SetUp() override
    {
        // Globals are reset before each test, so a value set by one test's command (the layby
        // status, the company name) starts from the same state in the next test.
        GlobVars::reset();
        UReports::reset();
        GlobVars::CompanyName = QStringLiteral("Marqueta Test Bistro");
        // Pickers whose dates are only confirmed with OK (month/year, stock filters) open on Day.
        // Moving the clock moves their period, which the consolidated test relies on.
        setPickerClock([] { return Day; });
        // Each notice is answered with false and its text recorded, so tests can assert exactly
        // which messages a command gave.
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            notices << r.text;
            return false;
        });
        // Every modal dialog is routed to answer(). Its return value is taken as the dialog's
        // result.
        setDialogAnswerHook([this](QDialog &d) { return answer(d); });
    }
    void TearDown() override
    {
        // The hooks capture this, so they are cleared before the fixture goes away. Deleting the
        // previews keeps a report window from being counted in the next test.
        setDialogAnswerHook(nullptr);
        setNotifyAnswerHook(nullptr);
        setPickerClock(nullptr);
        closePreviews();
    }

    // Every picker answered with the one trading day; the number pad with invoiceNo.
    int answer(QDialog &d)
    {
        // The class name is recorded before answering, in the order the dialogs appear. This
        // includes dialogs no branch below handles.
        asked << d.metaObject()->className();
        // Each known picker gets its dates set to Day and is confirmed. A dialog of any other
        // class is left untouched, and its current result is returned.
        if (auto *f = qobject_cast<TfrmReportDTFilter *>(&d)) {
            f->DateFrom->setDate(Day);
            f->DateTo->setDate(Day);
            f->btnOK->click();
        } else if (auto *f = qobject_cast<TfrmDateRange *>(&d)) {
            f->DateFrom->setSelectedDate(Day);
            f->DateTo->setSelectedDate(Day);
            f->btnOK->click();
        } else if (auto *f = qobject_cast<TfrmDateSelect *>(&d)) {
            // This picker is confirmed with accept() directly once the navigator holds Day.
            f->dateNavigator()->setSelectedDate(Day);
            d.accept();
        } else if (auto *f = qobject_cast<TfrmMonthYear *>(&d)) {
            f->btnOK->click();
        } else if (auto *f = qobject_cast<TfrmTimeSaleChoice *>(&d)) {
            f->btnOK->click();
        } else if (auto *f = qobject_cast<TfrmReportFilter *>(&d)) {
            f->DateFrom->setDate(Day);
            f->DateTo->setDate(Day);
            f->btnOK->click();
        } else if (auto *f = qobject_cast<TfrmStockFilter *>(&d)) {
            f->btnOK->click();
        } else if (auto *f = qobject_cast<TfrmStkPointFilter *>(&d)) {
            f->btnOK->click();
        } else if (auto *f = qobject_cast<TfrmSalesRepChoice *>(&d)) {
            // Only this picker is given a two-day range, ending the day after Day.
            f->dates.DateFrom->setSelectedDate(Day);
            f->dates.DateTo->setSelectedDate(Day.addDays(1));
            f->btnOK->click();
        } else if (auto *f = qobject_cast<TfrmNumber *>(&d)) {
            // The number is keyed one digit at a time. For example, 987654 presses "9", "8", "7",
            // "6", "5", "4" and then accepts.
            for (QChar c : QString::number(invoiceNo))
                f->press(QString(c));
            d.accept();
        } else if (qobject_cast<TfrmPettyCash *>(&d)) {
            // Petty cash is rejected, so its command ends with no report, but its class name is
            // still in asked.
            d.reject();
        }
        // Returns Accepted after an OK click or accept(), and Rejected after reject().
        return d.result();
    }
    // Only visible previews are listed, so an empty list means no report was shown.
    static QStringList previews()
    {
        QStringList titles;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<TQRStandardPreview *>(w); preview && preview->isVisible())
                titles << preview->document().title;
        return titles;
    }
    // Every preview is deleted, visible or not, so the next command's check sees only its own
    // report.
    static void closePreviews()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TQRStandardPreview *>(w))
                delete w;
    }

    static SalesDatabase *data;
    // notices holds the texts given to the notify hook. asked holds the dialog class names seen by
    // answer().
    QStringList notices, asked;
    // The number keyed into the number pad. It stays 0 until a test sets it.
    int invoiceNo = 0;
};

SalesDatabase *ReportMenu::data = nullptr;

// Each Reports path is paired with the title its preview must carry. Several commands share one
// title, such as the three Layby Summary ones. Titles are compared as the reports spell them.
TEST_F(ReportMenu, everyReportCommandOpensItsReport)
{
    BackOfficeWindow main(data->dm);
    const QVector<std::pair<const char *, const char *>> commands = {
        {"Client List", "Client List"},
        {"Sales/Analysis/by Invoice/by Date Range", "Invoice Summary"},
        {"Sales/Analysis/by Cashier/Detail", "Turnover Summary by Cashier"},
        {"Sales/Analysis/by Cashier/Summary", "Turnover Summary by Cashier"},
        {"Sales/Analysis/by Dept", "Item Turnover Summary by Dept"},
        {"Sales/Analysis/by Till Point", "Turnover Summary by Cashier"},
        {"Sales/Analysis/by Order Type", "Order Type Summary"},
        {"Sales/Analysis/by Payment Type/Detail", "Payment Type Summary"},
        {"Sales/Analysis/by Payment Type/Summary", "Payment Type Summary"},
        {"Sales/Item Turnover/Detail by Invoice", "Item Turnover by Invoice"},
        {"Sales/Item Turnover/List by Date", "Item Detail Turnover"},
        {"Sales/Credits/Discounts", "Discount Summary"},
        {"Sales/Credits/Voids", "Discount Summary"},
        {"Sales/Credits/Price Overrides", "Price Override"},
        {"Sales/Grouped Items", "Combo Sales"},
        {"Sales/Raw Material Usage/from Sales", "Raw MAterial Usage"},
        {"Sales/Raw Material Usage/from Production", "Inventory Production"},
        {"Sales/Royalty Declaration", "Royalty Declaration"},
        {"Sales/Tip Status", "Tip Statement Summary"},
        {"VAT Return/Sales VAT/by Department", "Dept Sales VAT"},
        {"VAT Return/Sales VAT/by Invoice", "Sales VAT"},
        {"VAT Return/Sales VAT/Summary", "Sales VAT Summary"},
        {"VAT Return/Purchases VAT", "Purchases Summary"},
        {"VAT Return/VAT Summary", "VAT Return"},
        {"Management/Comparatives", "Item Turnover Comparative"},
        {"Management/Daily Breakdown", "Time Sales Analysis"},
        {"Management/Weekly Stats", "Weekly Turnover Summary"},
        {"Management/Monthly Stats", "Monthly Turnover Summary"},
        {"Management/14 Day Item Turnover", "Item Turnover"},
        {"Management/Time Sales", "Time Sales Analysis"},
        {"Management/Consolidated", "Consolidated Turnover"},
        {"Sales Commissions", "Sales Commission"},
        {"Laybyes/Summary", "Layby Summary"},
        {"Laybyes/Paid/Collected", "Layby Summary"},
        {"Laybyes/Cancelled", "Layby Summary"},
        {"Laybyes/Overdue", "Layby Overdue Summary"},
        {"Stock/Movement", "Item Turnover"},
        {"Stock/Re-Order", "Inventory Re-order"},
        {"Stock/Top Sales Items", "Top Inventory Items"},
        {"Stock/Dormant Items", "Dormant Items"},
        {"Stock/Stock Take List", "Stock Take"},
        {"Stock/Qty Adjustment History", "Stock Adjustment"},
        {"End of Day/Cancelled Orders", "Invoice Summary"},
    };
    // Each command must open exactly one visible preview with its title. SCOPED_TRACE tags any
    // failure with the path, and the preview is closed before the next command.
    for (const auto &[path, title] : commands) {
        SCOPED_TRACE(path);
        QAction *action = main.menuCommand(QStringLiteral("Reports/") + QLatin1String(path));
        // A missing menu command ends the test here rather than crashing on trigger().
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_EQ(previews(), QStringList{QString::fromUtf8(title)});
        closePreviews();
    }
    // With Day's sales on file, no report may say it found nothing. Any notices are joined with
    // '|' in the failure message.
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('|')).toStdString();
    // The Stock Take List is also reached from the Master File menu and must open the same report.
    main.menuCommand(QStringLiteral("Master File/Inventory/Stock Count/Stock Take List"))->trigger();
    EXPECT_EQ(previews(), QStringList{QStringLiteral("Stock Take")});
    closePreviews();
    // Only the count is checked for the creditors' balance: one preview, whatever its title.
    main.menuCommand(QStringLiteral("Master File/Creditors/Balance Status"))->trigger();
    EXPECT_EQ(previews().size(), 1);
}

// Cancelled sets the status to "C". Summary run right after must clear it, so the status is set at
// each run rather than carried over.
TEST_F(ReportMenu, theLaybyCommandsSetTheStatusBeforeEachRun)
{
    BackOfficeWindow main(data->dm);
    main.menuCommand(QStringLiteral("Reports/Laybyes/Cancelled"))->trigger();
    EXPECT_EQ(UReports::LaybyStatus, QStringLiteral("C"));
    main.menuCommand(QStringLiteral("Reports/Laybyes/Summary"))->trigger();
    EXPECT_EQ(UReports::LaybyStatus, QString());
    // Both previews are still open here. The first visible one with detail rows is taken as the
    // summary's.
    const QVector<LaidRow> rows = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TQRStandardPreview *>(w); p && p->isVisible() && p->document().rowsOf(BandKind::Detail).size() > 0)
                return p->document().rowsOf(BandKind::Detail);
        return QVector<LaidRow>{};
    }();
    // At least one layby must exist, or matching the row count would prove nothing.
    const int laybys = data->db().scalar(QStringLiteral("SELECT COUNT(*) FROM LaybyHead")).toInt();
    EXPECT_GT(laybys, 0);
    EXPECT_EQ(rows.size(), laybys) << "the summary lists every layby again";
}

// First a number with no invoice: the notice must name it exactly and no preview may open.
TEST_F(ReportMenu, aSpecificInvoiceThatIsNotOnFileIsSaidAndOneOnFileIsShown)
{
    BackOfficeWindow main(data->dm);
    invoiceNo = 987654;
    main.menuCommand(QStringLiteral("Reports/Sales/Analysis/by Invoice/Specific"))->trigger();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Invoice 987654 not found")});
    EXPECT_TRUE(previews().isEmpty());

    // The lowest invoice number of the simulated day is on file, so its report must open.
    invoiceNo = data->db().scalar(QStringLiteral("SELECT MIN(InvNo) FROM InvHead")).toInt();
    main.menuCommand(QStringLiteral("Reports/Sales/Analysis/by Invoice/Specific"))->trigger();
    EXPECT_EQ(previews(), QStringList{QStringLiteral("Item Turnover by Invoice")});
}

TEST_F(ReportMenu, theConsolidatedTurnoverOfAPeriodWithoutSalesSaysSoAndLeavesTheTableEmpty)
{
    BackOfficeWindow main(data->dm);
    // The clock is moved to a day before any simulated sale. The hook below only clicks OK, so the
    // filter keeps its default dates from that clock.
    setPickerClock([] { return QDate(2024, 1, 1); });
    setDialogAnswerHook([](QDialog &d) {
        qobject_cast<TfrmReportDTFilter *>(&d)->btnOK->click();
        return d.result();
    });
    main.menuCommand(QStringLiteral("Reports/Management/Consolidated"))->trigger();
    EXPECT_EQ(notices, QStringList{QStringLiteral("No information found for the chosen period")});
    EXPECT_TRUE(previews().isEmpty());
    // The table's name is queried as spelled here; it must hold no rows after the empty run.
    EXPECT_EQ(data->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Consoldated")).toInt(), 0);
}

TEST_F(ReportMenu, cancelledPickersEndTheCommandsSilently)
{
    BackOfficeWindow main(data->dm);
    // Every dialog is rejected unanswered, and nothing is added to asked. Each command must then
    // end with no preview and no notice.
    setDialogAnswerHook([](QDialog &) { return int(QDialog::Rejected); });
    for (const char *path : {"Sales/Analysis/by Dept", "Stock/Re-Order", "Stock/Stock Take List", "Sales Commissions", "Management/Consolidated",
                             "Sales/Item Turnover/List by Date", "Laybyes/Summary", "Sales/Analysis/by Invoice/Specific", "Petty Cash Payouts"})
        main.menuCommand(QStringLiteral("Reports/") + QLatin1String(path))->trigger();
    EXPECT_TRUE(previews().isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ReportMenu, theStockListPrintMenuPrintsTheSummaryAndCompositeLists)
{
    // The item list page is built on its own, with no main window. The print button and its menu
    // actions are found by object name.
    ItemListPage page(data->db());
    auto *print = page.findChild<QPushButton *>(QStringLiteral("btnStockPrint"));
    ASSERT_NE(print, nullptr);
    ASSERT_NE(print->menu(), nullptr);
    for (const auto &[name, title] : {std::pair{"PrintaSummaryStockList1", "Inventory List"}, std::pair{"MenuItem6", "Composite Inventory List"}}) {
        QAction *action = print->menu()->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        EXPECT_EQ(previews(), QStringList{QString::fromUtf8(title)});
        closePreviews();
    }
    // Each of the two print commands asks one stock filter, in order.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("TfrmStockFilter"), QStringLiteral("TfrmStockFilter")}));
}

TEST_F(ReportMenu, thePettyCashCommandShowsItsDialog)
{
    BackOfficeWindow main(data->dm);
    main.menuCommand(QStringLiteral("Reports/Petty Cash Payouts"))->trigger();
    // answer() rejects the petty cash dialog, so the only check is that this dialog alone was
    // asked.
    EXPECT_EQ(asked, QStringList{QStringLiteral("TfrmPettyCash")});
}

} // namespace
