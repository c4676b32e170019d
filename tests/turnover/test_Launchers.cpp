// The launchers end to end: the picker answered through the dialog hook, the report prepared on the
// till simulator's rows, and the preview's row model holding the report's figures and its title line.
#include "TurnoverFixture.h"
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/ReportDTFilter.h"
#include "backoffice/reports/TimeSalesFilter.h"
#include "backoffice/reports/management/TurnoverSummary.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/engine/ReportRender.h"
#include "backoffice/reports/engine/ReportXlsx.h"
#include "backoffice/reports/formMonthYear.h"
#include "common/NumberFormat.h"
#include "tests/reports/ReportFiles.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {


// Shares one SalesDatabase between all tests of the suite. SetUpTestSuite writes the sales and
// reads them back once. Each test's SetUp resets the report globals and pins the picker clock to
// Monday 10 March 2025. Tests answer the launchers' dialogs through the dialog hook, and TearDown
// clears that hook after every test.
class Launchers : public ::testing::Test
{
public:
    // Runs once, before the first test. It opens the database, writes the catalogue and the
    // simulated days, and only then reads everything back, so the raw rows already hold every sale
    // when a test computes its expectations from them.
    static void SetUpTestSuite()
    {
        // Clears the global report variables before the database is opened, so the suite starts
        // from the same globals whatever ran before it in the test program.
        GlobVars::reset();
        // The hook answers every notification request with false without looking at it, for the
        // whole suite; TearDownTestSuite removes it again.
        setNotifyAnswerHook([](const NotifyRequest &) { return false; });
        // Allocated on the heap and held by a static pointer so that it outlives single tests;
        // deleting it destroys the temporary folder with it.
        sales = new SalesDatabase;
        sales->open();
        TillSimulator till(sales->db(), 77);
        till.writeCatalogue();
        TillSimulator::DayOptions day;
        day.invoices = 30;
        // Covers Monday 24 February to Sunday 16 March inclusive, 21 days. These are the reported
        // week of 10 to 16 March, the comparative week of 3 to 9 March, and the last days of
        // February that the monthly report picks.
        for (QDate d(2025, 2, 24); d <= QDate(2025, 3, 16); d = d.addDays(1))
            till.simulateDay(d, day);
        // One sale half a minute before midnight on the last Sunday, so a report whose week ended
        // at the start of 16 March rather than its end would lose it.
        till.writeSale(oneLineSale(QDateTime(QDate(2025, 3, 16), QTime(23, 59, 30)), QStringLiteral("1003"), QStringLiteral("Rump Steak 300g"),
                                   QStringLiteral("Grill"), 1, 189.0, 78.4));
        // Must follow the last write: the expectations below are summed from these vectors, so a
        // sale written after this call would be in the reports but not in the expected figures.
        sales->readBack();
    }
    static void TearDownTestSuite()
    {
        // Members are destroyed in reverse order, so the database objects go before the
        // QTemporaryDir removes their folder.
        delete sales;
        setNotifyAnswerHook(nullptr);
    }
    void SetUp() override
    {
        // The company name that the page-header checks look for; set per test because
        // UReports::reset and earlier tests may change globals.
        GlobVars::CompanyName = QStringLiteral("Marqueta Test Bistro");
        UReports::reset();
        // Every picker that asks this clock for today gets Monday 10 March 2025, so default dates
        // and years do not depend on the day the tests run.
        setPickerClock([] { return Monday; });
    }
    void TearDown() override
    {
        // Clears the dialog hook a test installed, so the next test cannot be answered by a lambda
        // that captured the last test's locals.
        setDialogAnswerHook(nullptr);
        setPickerClock(nullptr);
    }

    // Joins the texts of every row of one band, in document order and across all pages, so a test
    // can look for a line with contains() wherever it was laid out.
    static QStringList texts(const ReportDocument &doc, BandKind band)
    {
        QStringList all;
        for (const LaidRow &row : doc.rowsOf(band))
            all << row.texts();
        return all;
    }

    static SalesDatabase *sales;
    Database &db() { return sales->db(); }

    // The time-sales choice answered: by date, over the fixture's week.
    static void answerTimeSalesByDateForTheWeek()
    {
        // The hook returns the dialog's own result after the OK click, so the launcher sees
        // whatever the form's OK handler left, not a fixed Accepted.
        setDialogAnswerHook([](QDialog &d) {
            auto *f = qobject_cast<TfrmTimeSaleChoice *>(&d);
            f->rbByDate->setChecked(true);
            f->dates.DateFrom->setSelectedDate(Monday);
            f->dates.DateTo->setSelectedDate(QDate(2025, 3, 16));
            f->btnOK->click();
            return d.result();
        });
    }
    // Sets the filter globals as the report filter would leave them: 10 to 16 March with all
    // times, the given department, and every item, till and till station. FilterDateTo is the
    // start of Sunday.
    static void filterWeek(const QString &dept)
    {
        GlobVars::FilterDateFrom = Monday.startOfDay();
        GlobVars::FilterDateTo = QDate(2025, 3, 16).startOfDay();
        GlobVars::FilterAllTimes = true;
        GlobVars::FilterDept = dept;
        GlobVars::FilterItem = QStringLiteral("All");
        GlobVars::FilterTill = QStringLiteral("All");
        GlobVars::FilterTillStation = QStringLiteral("All");
    }

    // What the pickers leave for the week, for every report of the launcher table at once.
    static void pickTheWeekForEveryReport()
    {
        // Fills the globals of every picker at once, so each launcher's form can be prepared
        // without running any dialog.
        filterWeek(QStringLiteral("All"));
        GlobVars::FilterFromText = QStringLiteral("2025-03-10 00:00");
        GlobVars::FilterToText = QStringLiteral("2025-03-16 23:59");
        GlobVars::TimeSalesByDate = 1.0;
        // Any invoice that exists will do here, so the first one read back is taken.
        GlobVars::SpecificInvNo = sales->invoices.first().invNo;
        UReports::RepFromDate = Monday.startOfDay();
        UReports::RepToDate = QDate(2025, 3, 16).startOfDay();
        UReports::RepStockDept = QStringLiteral("All");
        UReports::RepLogFrom = Monday;
        UReports::RepLogTo = QDate(2025, 3, 16);
    }

    // Every page that goes on with a group opens with that group's header again, no page ends on a
    // header, and the workbook holds each header once. Returns the pages that went on with a group.
    static int expectContinuingPagesNameTheirGroup(const ReportDocument &doc, const QString &workbook)
    {
        // Walks the laid rows once. open holds the texts of the group whose non-repeated header
        // was last seen, and a group footer empties it again.
        int continuing = 0;
        QStringList open; // the texts of the group being printed; empty between groups
        int page = 0;
        QVector<QVariant> headers;
        for (const LaidRow &row : doc.rows) {
            if (row.band == BandKind::PageHeader || row.band == BandKind::PageFooter)
                continue;
            // On the first row of each new page after page 1, a group that is still open must
            // start the page with a repeated header carrying the same texts. With no open group, a
            // repeated header there fails instead. For example, a day headed on page 2 whose rows
            // run onto page 3 counts once in continuing.
            if (row.page != page) {
                page = row.page;
                const bool goesOn = !open.isEmpty() && page > 1;
                continuing += goesOn;
                EXPECT_EQ(row.band == BandKind::GroupHeader && row.repeated, goesOn) << "page " << page;
                if (goesOn) {
                    EXPECT_EQ(row.texts(), open) << "page " << page;
                }
            }
            // Only the first header of a group is recorded, so repeated headers never add to the
            // count that the workbook check below expects.
            if (row.band == BandKind::GroupHeader && !row.repeated) {
                open = row.texts();
                headers << row.value(0);
            } else if (row.band == BandKind::GroupFooter) {
                open.clear();
            }
        }
        // Second pass, page by page: the last row of each page apart from page header and footer
        // rows must not be a group header, since a header there would stand apart from its rows.
        for (int p = 1; p <= doc.pageCount(); ++p) {
            QVector<LaidRow> onPage;
            for (const LaidRow &row : doc.rows)
                if (row.page == p && row.band != BandKind::PageHeader && row.band != BandKind::PageFooter)
                    onPage << row;
            if (!onPage.isEmpty()) {
                EXPECT_NE(onPage.last().band, BandKind::GroupHeader) << "a header alone at the foot of page " << p;
            }
        }

        // Each recorded header value must appear in exactly one cell of the workbook. A header
        // repeated in the sheet, or one that is missing, fails the count of one.
        EXPECT_TRUE(writeReportXlsx(doc, workbook).ok);
        const QMap<QString, XlsxCell> cells = xlsxSheet(workbook);
        for (const QVariant &header : headers) {
            // A date heading is an Excel date: the days since 30/12/1899.
            const QVariant inSheet = header.typeId() == QMetaType::QDate ? QVariant(double(QDate(1899, 12, 30).daysTo(header.toDate()))) : header;
            const auto times = std::count_if(cells.cbegin(), cells.cend(), [&](const XlsxCell &c) { return c.value == inSheet; });
            EXPECT_EQ(times, 1) << header.toString().toStdString();
        }
        return continuing;
    }
};

SalesDatabase *Launchers::sales = nullptr;

TEST_F(Launchers, weeklyReportRunsFromItsDatePickerIntoThePreview)
{
    QString caption;
    // The hook sets the picker's date and returns Accepted itself without clicking, so the
    // launcher carries on as if OK had been pressed. It also keeps the caption the picker was
    // given.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmDateSelect *>(&dialog);
        EXPECT_NE(picker, nullptr);
        caption = picker->lblCaption->text();
        // Picking Sunday 16 March makes the title run from Monday 10 March to the picked day.
        picker->dateNavigator()->setSelectedDate(QDate(2025, 3, 16)); // a Sunday
        return int(QDialog::Accepted);
    });
    TQRStandardPreview *preview = ShowWeeklyTurnoverReport(db());
    ASSERT_NE(preview, nullptr);
    const ReportDocument &doc = preview->document();
    EXPECT_EQ(caption, QStringLiteral("Select date for Weekly Turnover Summary"));
    EXPECT_EQ(doc.title, QStringLiteral("Weekly Turnover Summary"));
    const QStringList header = texts(doc, BandKind::PageHeader);
    EXPECT_TRUE(header.contains(QStringLiteral("Marqueta Test Bistro")));
    EXPECT_TRUE(header.contains(QStringLiteral("Weekly Turnover Summary from 10/03/2025 to 16/03/2025"))) << "the form's own title line";
    EXPECT_TRUE(header.contains(QStringLiteral("Nett Total")));

    // The detail rows are the departments of the week with their totals, the late Sunday sale among them.
    double week = 0;
    // Sums the lines stamped from Monday 00:00 up to, but not including, midnight after Sunday, so
    // the 23:59:30 sale counts. Lines with the PLU "@!" are left out of the expected total.
    for (const SoldLine &l : sales->lines)
        if (l.stamp >= Monday.startOfDay() && l.stamp < QDate(2025, 3, 17).startOfDay() && l.plu != QLatin1String("@!"))
            week += l.total;
    double shown = 0;
    // Cell 2 of each detail row is the department's total, and together they must make up the
    // week's total.
    for (const LaidRow &row : doc.rowsOf(BandKind::Detail))
        shown += row.value(2).toDouble();
    // A tolerance of half a cent allows for the two sums of doubles being added in different
    // orders.
    EXPECT_NEAR(shown, week, 0.005);
    const QStringList summary = texts(doc, BandKind::Summary);
    EXPECT_TRUE(summary.contains(FormatFloat(QStringLiteral("## ### ##0.00"), week)));
    // The comparative week is the seven days before the picked week.
    EXPECT_TRUE(summary.contains(QStringLiteral("Comparatives - Week Ago (03/03/2025 to 09/03/2025)")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Sunday")));
    EXPECT_TRUE(summary.contains(QStringLiteral("TOTALS")));
    EXPECT_EQ(preview->pageCount(), doc.pageCount());
    EXPECT_TRUE(texts(doc, BandKind::PageFooter).contains(QStringLiteral("Page 1 of %1").arg(doc.pageCount())));
    preview->close();
}

TEST_F(Launchers, aCancelledPickerShowsNoPreviewAndKeepsTheReportVariables)
{
    UReports::RepFromDate = QDate(2025, 1, 1).startOfDay();
    // Every dialog is rejected. Both launchers must then return no preview and leave RepFromDate
    // as set before, so nothing is written before a picker is accepted.
    setDialogAnswerHook([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_EQ(ShowDailyTurnoverCompareReport(db()), nullptr);
    EXPECT_EQ(ShowMonthlyTurnoverReport(db()), nullptr);
    EXPECT_EQ(UReports::RepFromDate, QDate(2025, 1, 1).startOfDay());
}

TEST_F(Launchers, everyLauncherOfTheTablePreparesItsReportWithItsTitle)
{
    // Each answer only acts on the dialog. The wrapping hook then returns the dialog's result, so
    // an answer that neither accepts nor clicks OK makes its launcher return no preview.
    struct Case {
        const char *launcher;
        std::function<void(QDialog &)> answer;
        QString title; // in the page header
        QString firstDetail;
    };
    auto reportDate = [](QDate day) {
        return [day](QDialog &d) {
            qobject_cast<TfrmDateSelect *>(&d)->dateNavigator()->setSelectedDate(day);
            d.accept();
        };
    };
    // The time-sales title uses the system locale's short date while the others print dd/MM/yyyy,
    // so its expected text is built with the same locale call.
    const QString locale10 = QLocale::system().toString(Monday, QLocale::ShortFormat);
    const QString locale16 = QLocale::system().toString(QDate(2025, 3, 16), QLocale::ShortFormat);
    const QVector<Case> cases = {
        {"ShowDailyTurnoverCompareReport", reportDate(Monday), QStringLiteral("Daily Turnover Summary for 10/03/2025"), {}},
        {"ShowFourteenDayTurnoverReport", reportDate(QDate(2025, 3, 3)), QStringLiteral("14-Day Item Turnover Totals from 03/03/2025 to 16/03/2025"), {}},
        {"ShowMonthlyTurnoverReport",
         [](QDialog &d) {
             auto *f = qobject_cast<TfrmMonthYear *>(&d);
             // The second month button stands for February. With the picker clock in March 2025,
             // the title expects February 2025.
             f->btnMonth[1]->click();
             f->btnOK->click();
         },
         QStringLiteral("Monthly Turnover Summary from 01/02/2025 to 28/02/2025"), {}},
        {"ShowTimeSalesReport",
         [](QDialog &d) {
             auto *f = qobject_cast<TfrmTimeSaleChoice *>(&d);
             f->dates.DateFrom->setSelectedDate(Monday);
             f->dates.DateTo->setSelectedDate(QDate(2025, 3, 16));
             f->rbByDate->setChecked(true);
             f->btnOK->click();
         },
         QStringLiteral("Time Sales Analysis by Date for period ") + locale10 + QStringLiteral(" to ") + locale16, {}},
        {"ShowHourlySalesReport",
         [](QDialog &d) {
             auto *f = qobject_cast<TfrmReportDTFilter *>(&d);
             f->DateFrom->setDate(QDate(2025, 3, 16));
             f->DateTo->setDate(QDate(2025, 3, 16));
             f->btnOK->click();
         },
         QStringLiteral("Hourly Sales Summary by Cashier from 16/03/2025 to 16/03/2025"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.launcher);
        const UReports::Launcher *launcher = UReports::findLauncher(QLatin1String(c.launcher));
        ASSERT_NE(launcher, nullptr);
        // The hook captures c by reference and is replaced on each pass, so it always answers for
        // the current case.
        setDialogAnswerHook([&](QDialog &d) {
            c.answer(d);
            return d.result();
        });
        TQRStandardPreview *preview = UReports::launch(*launcher, db());
        ASSERT_NE(preview, nullptr);
        const ReportDocument &doc = preview->document();
        // On failure, all header lines are printed joined with '|', to show the title that was
        // laid out instead.
        EXPECT_TRUE(texts(doc, BandKind::PageHeader).contains(c.title)) << texts(doc, BandKind::PageHeader).join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(doc.rowsOf(BandKind::Detail).isEmpty());
        preview->close();
    }

    // The time-sales report by date: a group per trading date and the period's totals.
    GlobVars::TimeSalesByDate = 1.0;
    UReports::RepFromDate = Monday.startOfDay();
    UReports::RepToDate = QDate(2025, 3, 16).startOfDay();
    answerTimeSalesByDateForTheWeek();
    TQRStandardPreview *preview = ShowTimeSalesReport(db());
    ASSERT_NE(preview, nullptr);
    const QVector<LaidRow> dayHeaders = preview->document().rowsOf(BandKind::GroupHeader);
    // Seven days, 10 to 16 March, give seven first headers; repeated headers at page tops are not
    // counted.
    EXPECT_EQ(std::count_if(dayHeaders.cbegin(), dayHeaders.cend(), [](const LaidRow &row) { return !row.repeated; }), 7)
        << "one header per day; a day that runs onto the next page names its day there again";
    double turnover = 0;
    // Invoice dates are compared inclusively at both ends, so Sunday 16 March is counted whole.
    for (const SoldInvoice &i : sales->invoices)
        if (i.date >= Monday && i.date <= QDate(2025, 3, 16))
            turnover += i.total; // no refund hours in these days
    const QVector<LaidRow> summary = preview->document().rowsOf(BandKind::Summary);
    ASSERT_EQ(summary.size(), 1);
    EXPECT_TRUE(summary[0].texts().contains(QStringLiteral("TOTAL FOR PERIOD")));
    EXPECT_TRUE(summary[0].texts().contains(FormatFloat(QStringLiteral("### ### ##0.00"), turnover)));
    preview->close();
}

TEST_F(Launchers, itemDetailTurnoverReadsTheReportFilterAndShowsItsHeaderLines)
{
    // Grill only, for the week, through the same globals that the report filter fills.
    filterWeek(QStringLiteral("Grill"));
    TQRStandardPreview *preview = ShowItemDetailTurnoverReport(db());
    ASSERT_NE(preview, nullptr);
    const ReportDocument &doc = preview->document();
    const QStringList header = texts(doc, BandKind::PageHeader);
    EXPECT_TRUE(header.contains(QStringLiteral("Time from: All")));
    EXPECT_TRUE(header.contains(QStringLiteral("Dept: Grill")));
    EXPECT_FALSE(doc.rowsOf(BandKind::GroupFooter).isEmpty());
    for (const LaidRow &footer : doc.rowsOf(BandKind::GroupFooter))
        EXPECT_TRUE(footer.texts().contains(QStringLiteral("SUB-TOTAL")));
    double grill = 0;
    for (const SoldLine &l : sales->lines) {
        const SoldInvoice *i = sales->invoice(l.invNo);
        // Follows each line to its invoice and selects by the invoice's date. Lines whose invoice
        // is not found, or whose PLU is empty, are skipped.
        if (i && i->date >= Monday && i->date <= QDate(2025, 3, 16) && l.dept == QLatin1String("Grill") && !l.plu.isEmpty())
            grill += l.total;
    }
    const QVector<LaidRow> summary = doc.rowsOf(BandKind::Summary);
    ASSERT_EQ(summary.size(), 1);
    EXPECT_TRUE(summary[0].texts().contains(FormatFloat(QStringLiteral("### ##0.00"), grill)));
    preview->close();
}

TEST_F(Launchers, aDayOrAnItemThatRunsOntoTheNextPageIsNamedThereAgainButOnceInTheWorkbook)
{
    QTemporaryDir folder;
    filterWeek(QStringLiteral("All"));
    TQRStandardPreview *items = ShowItemDetailTurnoverReport(db());
    ASSERT_NE(items, nullptr);
    // With every department, the items report needs more than two pages, so at least one item or
    // day crosses a page break.
    ASSERT_GT(items->pageCount(), 2);
    EXPECT_GT(expectContinuingPagesNameTheirGroup(items->document(), folder.filePath(QStringLiteral("items.xlsx"))), 0);
    items->close();

    answerTimeSalesByDateForTheWeek();
    TQRStandardPreview *hours = ShowTimeSalesReport(db());
    ASSERT_NE(hours, nullptr);
    ASSERT_GT(hours->pageCount(), 1);
    EXPECT_GT(expectContinuingPagesNameTheirGroup(hours->document(), folder.filePath(QStringLiteral("hours.xlsx"))), 0);
    // On paper too: the second page's first line under the captions is the day it goes on with.
    const QString pdf = folder.filePath(QStringLiteral("hours.pdf"));
    ASSERT_TRUE(writeReportPdf(hours->document(), pdf).ok);
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2);
    QStringList lines = pages[1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Finds the caption line on page 2. If none holds "No. Items", captions equals the line count
    // and the next assertion fails instead of reading past the end.
    const int captions = int(std::find_if(lines.cbegin(), lines.cend(), [](const QString &l) { return l.contains(QStringLiteral("No. Items")); }) - lines.cbegin());
    ASSERT_LT(captions + 1, lines.size());
    // The line straight under the captions must be only a date such as 12/03/2025, which is the
    // repeated header of the day that goes on.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\s*\\d\\d/\\d\\d/2025\\s*$")).match(lines[captions + 1]).hasMatch()) << lines[captions + 1].toStdString();
    hours->close();
}

// What the workbook of every report of the table holds: no figure or date as a text, every number
// rounded as its format shows it (money to its cents), dates as Excel dates.
TEST_F(Launchers, everyReportOfTheTableWritesItsFiguresAsNumbersAndItsDatesAsDatesInTheWorkbook)
{
    QTemporaryDir folder;
    pickTheWeekForEveryReport();
    // A figure printed with decimals or thousands, a date with or without its time, a time alone.
    const QRegularExpression figure(QStringLiteral("^-?[0-9][0-9 ,]*(\\.[0-9]+)?%?$"));
    const QRegularExpression grouped(QStringLiteral("[0-9][ ,][0-9]{3}|\\.[0-9]"));
    const QRegularExpression date(QStringLiteral("^([0-9]{1,2}/[0-9]{1,2}/[0-9]{2,4}( +[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?)?|[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?)$"));
    int figures = 0, dates = 0;
    for (const UReports::Launcher &launcher : UReports::launchers()) {
        SCOPED_TRACE(launcher.name.toStdString());
        // The form is prepared directly from the launcher, with its inputs and title applied, so
        // no picker is shown.
        std::unique_ptr<TReportForm> form = launcher.form();
        if (launcher.inputs)
            launcher.inputs(*form);
        if (launcher.title)
            form->RepLabel = launcher.title();
        const QString path = folder.filePath(launcher.name + QStringLiteral(".xlsx"));
        ASSERT_TRUE(writeReportXlsx(form->prepare(db()), path).ok);
        const QMap<QString, XlsxCell> cells = xlsxSheet(path);
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            const XlsxCell &cell = it.value();
            if (!cell.isNumber()) {
                const QString text = cell.value.toString().trimmed();
                EXPECT_FALSE(figure.match(text).hasMatch() && grouped.match(text).hasMatch()) << it.key().toStdString() << " holds the figure " << text.toStdString() << " as a text";
                EXPECT_FALSE(date.match(text).hasMatch()) << it.key().toStdString() << " holds the date " << text.toStdString() << " as a text";
            } else if (cell.isDate()) {
                ++dates;
            } else {
                ++figures;
                // The decimals are the characters after the format's point. For "#,##0.00" the
                // point is at index 5 of 8 characters, giving 2, so 3.456 would fail; a format
                // without a point asks for a whole number.
                const int point = int(cell.format.indexOf(QLatin1Char('.')));
                const int decimals = point < 0 ? 0 : int(cell.format.size()) - point - 1;
                if (cell.format != QLatin1String("General")) {
                    EXPECT_EQ(cell.value.toDouble(), roundTo(cell.value.toDouble(), decimals)) << it.key().toStdString() << " in " << cell.format.toStdString();
                }
            }
        }
    }
    // Lower bounds, so that a table whose reports wrote almost no figures or dates cannot pass the
    // checks above unnoticed.
    EXPECT_GT(figures, 100);
    EXPECT_GT(dates, 10);
}

} // namespace

// The workbook reads a row's values without their printed texts: for every report of the table they are
// the values, places, masks and formats of the printed row, and a cell counts as printed when its text
// shows something.
TEST_F(Launchers, everyReportOfTheTableGivesTheWorkbookThePrintedRowsValues)
{
    pickTheWeekForEveryReport();
    qsizetype cellsRead = 0;
    // Reused for every row, so values() must fill it anew each time; cells left over from a longer
    // row would fail the size check.
    LaidValues values;
    for (const UReports::Launcher &launcher : UReports::launchers()) {
        SCOPED_TRACE(launcher.name.toStdString());
        std::unique_ptr<TReportForm> form = launcher.form();
        if (launcher.inputs)
            launcher.inputs(*form);
        if (launcher.title)
            form->RepLabel = launcher.title();
        const ReportDocument document = form->prepare(db());
        for (qsizetype r = 0; r < document.rows.size(); ++r) {
            const LaidRow printed = document.rows.row(r);
            document.rows.values(r, values);
            EXPECT_EQ(values.band, printed.band);
            EXPECT_EQ(values.repeated, printed.repeated);
            // A fatal check, so the cell loop never indexes past the cells that were read.
            ASSERT_EQ(qsizetype(values.cells.size()), printed.cells.size()) << "row " << r;
            for (qsizetype i = 0; i < printed.cells.size(); ++i) {
                const LaidCell &cell = printed.cells.at(i);
                const LaidValues::Cell &read = values.cells[size_t(i)];
                EXPECT_EQ(read.value, cell.value) << "row " << r << " cell " << i;
                // A cell counts as printed when its text holds more than blanks, whatever its
                // value is.
                EXPECT_EQ(read.printed, !cell.text.trimmed().isEmpty()) << cell.text.toStdString();
                EXPECT_EQ(read.rect, cell.rect);
                EXPECT_EQ(*read.mask, cell.mask);
                EXPECT_EQ(read.dateFormat, cell.dateFormat);
                // Only string values must carry the printed text as well; other values are
                // compared by value alone.
                if (cell.value.typeId() == QMetaType::QString) {
                    EXPECT_EQ(read.text, cell.text);
                }
                ++cellsRead;
            }
        }
    }
    // A lower bound, so that reports laying out almost no rows cannot pass the comparison
    // unnoticed.
    EXPECT_GT(cellsRead, 1000);
}
