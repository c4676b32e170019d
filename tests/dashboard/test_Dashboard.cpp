// The dashboard window on the day the tills wrote: what a show sets up, the tabs, the bars as drawn,
// a refresh that fails, the bill reprint, the clockings export and the A4 graphical summary.
#include "DashboardDay.h"
#include "backoffice/cashup/dashboard/DashboardSlips.h"
#include "backoffice/cashup/dashboard/formTableStats.h"
#include "backoffice/cashup/dashboard/uDashBoardRep.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/QRPrev.h"
#include "tests/cashup/CashupFixture.h"
#include "tests/support/FullDisk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace dashboardday;

namespace {

// Extends CashupFixture with the written day and a dashboard built on that fixture's dm and raw.
// db(), notices, fakePrinter, texts() and clock also come from the fixture.
struct DashboardTest : CashupFixture {
    std::unique_ptr<TfrmTableStats> dashboard;
    void SetUp() override
    {
        CashupFixture::SetUp();
        // After a fatal failure in the base setup, the rest of this setup is skipped.
        if (HasFatalFailure())
            return;
        writeDay(db());
        // Set two days before Day, so the show test can tell which date each part takes. The
        // clockings range starts from this trading date, while the sales date does not.
        GlobVars::TradingDate = QDate(2026, 5, 8);
        GlobVars::PTypeNames = {QStringLiteral("EFT"), QStringLiteral("Voucher"), QString(), QString()};
        // Built only after the data is written and the globals are set.
        dashboard = std::make_unique<TfrmTableStats>(dm, raw);
    }
    void TearDown() override
    {
        // The dashboard is destroyed before the fixture tears down what it was built on.
        dashboard.reset();
        CashupFixture::TearDown();
    }
    // Gives an empty string for a cell with no item, so checks on blank cells need no null test.
    static QString cell(QTableWidget *g, int row, int column) { return g->item(row, column) ? g->item(row, column)->text() : QString(); }
    // Shows the clockings of day, to be exported into folder.
    void showClockingsOf(const QDate &day, const QTemporaryDir &folder)
    {
        dashboard->exportFolder = folder.path();
        dashboard->show();
        dashboard->fromDate->setDate(day);
        dashboard->toDate->setDate(day);
        // The click loads the clockings of the chosen range into the clock-in and clock-out grids.
        dashboard->DsFancyButton6->click();
    }
};

} // namespace

TEST_F(DashboardTest, aShowStartsOnTodayWithTheTradingDatesClockingsAndTheCurrentYear)
{
    dashboard->show();
    EXPECT_EQ(dashboard->PageControl->currentIndex(), 0);
    EXPECT_EQ(dashboard->cxPageControl1->currentIndex(), 0);
    EXPECT_EQ(dashboard->qDate->date(), Day) << "the calendar date, not the trading date";
    EXPECT_EQ(dashboard->fromDate->date(), QDate(2026, 5, 8));
    EXPECT_EQ(dashboard->toDate->date(), QDate(2026, 5, 8));
    QStringList years;
    for (int i = 0; i < dashboard->cmbYear->count(); ++i)
        years << dashboard->cmbYear->itemText(i);
    EXPECT_EQ(years, (QStringList{"2020", "2021", "2022", "2023", "2024", "2025", "2026"}));
    EXPECT_EQ(dashboard->cmbYear->currentText(), QStringLiteral("2026"));

    // Payment types 4 to 6 head their columns; an unnamed one's column is hidden.
    EXPECT_EQ(dashboard->lblPt4->text(), QStringLiteral("Voucher"));
    EXPECT_EQ(dashboard->lblPt5->text(), QString());
    EXPECT_EQ(dashboard->InvHeadGrid->horizontalHeaderItem(8)->text(), QStringLiteral("Voucher"));
    EXPECT_FALSE(dashboard->InvHeadGrid->isColumnHidden(8));
    // Columns 9 and 10 belong to the unnamed fifth and sixth payment types.
    EXPECT_TRUE(dashboard->InvHeadGrid->isColumnHidden(9));
    EXPECT_TRUE(dashboard->InvHeadGrid->isColumnHidden(10));

    EXPECT_EQ(dashboard->InvHeadGrid->rowCount(), 5);
    // Row 0 is the last invoice, paid wholly by voucher.
    EXPECT_EQ(cell(dashboard->InvHeadGrid, 0, 0), QStringLiteral("3004"));
    EXPECT_EQ(cell(dashboard->InvHeadGrid, 0, 8), QStringLiteral("138.00"));
    // Worked example: 370 + 180 + 45 + 138 = 733, the four invoices' tenders net of change.
    EXPECT_EQ(dashboard->lblCloseTot->text(), QStringLiteral("733.00"));
    EXPECT_EQ(dashboard->lblOTCount->text(), QStringLiteral("4"));
    EXPECT_EQ(cell(dashboard->CreditsGrid, 3, 0), QString());
    EXPECT_EQ(cell(dashboard->CreditsGrid, 3, 1), QStringLiteral("12.00"));
    EXPECT_EQ(cell(dashboard->WtrClGrid, 0, 0), QStringLiteral("Anna"));
    EXPECT_EQ(cell(dashboard->StationSumm, 3, 0), QStringLiteral("Front Till"));
    // Worked example: costs are 120 + 80 + 16 + 60 = 276, and 276 / 733 is 37.65%, leaving 62.35%
    // gross profit. Cash is 300 + 180 = 480, and 480 / 733 is 65.48%.
    EXPECT_EQ(dashboard->lblGPA->text(), QStringLiteral("GP (62.35%)"));
    EXPECT_EQ(dashboard->lblPtp[1]->text(), QStringLiteral("Cash (65.48%)"));

    // Every bar is drawn as high as the figures say and grows up from one baseline.
    const int full = dashboard->fullBarHeight();
    EXPECT_EQ(dashboard->AmountGraph->fullHeight(), full);
    for (int bar = 0; bar < 6; ++bar) {
        const QRect r = dashboard->AmountGraph->barRect(bar, 0);
        EXPECT_EQ(r.height(), dashboard->figures.summaryHeights[size_t(bar)]);
        EXPECT_EQ(r.top() + r.height(), dashboard->AmountGraph->baseline());
        const QRect p = dashboard->PayModeGraph->barRect(bar, 0);
        EXPECT_EQ(p.top() + p.height(), dashboard->PayModeGraph->baseline());
    }
    EXPECT_EQ(dashboard->AmountGraph->barRect(0, 0).height(), full);

    // The month graph: twelve rows, the chosen year against the one before.
    EXPECT_EQ(dashboard->YearGrid->rowCount(), 12);
    EXPECT_EQ(cell(dashboard->YearGrid, 4, 0), QStringLiteral("MAY"));
    // Worked example: May of the chosen year holds 733 plus the 185 of the day before, 918. The
    // year before holds 500.
    EXPECT_EQ(cell(dashboard->YearGrid, 4, 1), QStringLiteral("918.00"));
    EXPECT_EQ(cell(dashboard->YearGrid, 4, 2), QStringLiteral("500.00"));
    EXPECT_EQ(dashboard->YearGrid->horizontalHeaderItem(1)->text(), QStringLiteral(" Year (2026)"));
    EXPECT_EQ(dashboard->YearGrid->horizontalHeaderItem(2)->text(), QStringLiteral(" Year (2025)"));
    EXPECT_EQ(dashboard->lblTbY->text(), QStringLiteral("Chosen Year (2026)"));
    EXPECT_EQ(dashboard->lblLbY->text(), QStringLiteral("Previous Year (2025)"));
    EXPECT_EQ(dashboard->pgYoy->barRect(4, 0).height(), full);
    // The taller month sets the full height, so the previous year's bar is 500 / 918 of it,
    // truncated to whole pixels.
    EXPECT_EQ(dashboard->pgYoy->barRect(4, 1).height(), int(500.0 / 918.0 * full));

    // "Print Summary" is hidden on the graphical summary only.
    for (int tab = 0; tab < 5; ++tab) {
        dashboard->cxPageControl1->setCurrentIndex(tab);
        // Tab 3 is the graphical summary.
        EXPECT_EQ(dashboard->btnSummary->isVisible(), tab != 3) << tab;
    }

    // A year chosen: the graph follows; the previous day chosen: every list follows.
    dashboard->cmbYear->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a user's
    // choice would send it.
    emit dashboard->cmbYear->activated(0);
    EXPECT_EQ(dashboard->lblTbY->text(), QStringLiteral("Chosen Year (2020)"));
    // No sales were written for that year, so its May bar is empty.
    EXPECT_EQ(dashboard->pgYoy->barRect(4, 0).height(), 0);
    dashboard->qDate->setDate(Day.addDays(-1));
    // Only the day-before sale of 185 counts now, and the new date does not reset the chosen year.
    EXPECT_EQ(dashboard->lblCloseTot->text(), QStringLiteral("185.00"));
    EXPECT_EQ(dashboard->lblTbY->text(), QStringLiteral("Chosen Year (2020)"));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(DashboardTest, aRefreshThatFailsIsShownAndTheDashboardKeepsWorking)
{
    dashboard->show();
    // Renaming the tender table makes the next refresh fail. It is renamed back right after, so
    // the later steps see a working database.
    db().execDirect(QStringLiteral("ALTER TABLE InvTender RENAME TO InvTenderAway"));
    dashboard->qDate->setDate(Day.addDays(-1));
    db().execDirect(QStringLiteral("ALTER TABLE InvTenderAway RENAME TO InvTender"));
    // The failure is reported once, as an error notice.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].kind, 1);
    // The figures of the last good refresh stay.
    EXPECT_EQ(dashboard->lblCloseTot->text(), QStringLiteral("733.00"));
    EXPECT_EQ(dashboard->InvHeadGrid->rowCount(), 5);
    dashboard->qDate->setDate(Day);
    // Going back to the day refreshes again without a new notice.
    EXPECT_EQ(dashboard->InvHeadGrid->rowCount(), 5);
    EXPECT_EQ(notices.size(), 1);

    // With no invoice on file at all, the month graph says so and keeps what it showed.
    db().exec(QStringLiteral("DELETE FROM InvHead"));
    // With InvHead emptied, the month query finds nothing and gives a notice that does not wait.
    dashboard->DoYoYQuery();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[1].text, QStringLiteral("No data found"));
    EXPECT_FALSE(notices[1].wait);
    EXPECT_EQ(cell(dashboard->YearGrid, 4, 1), QStringLiteral("918.00"));
}

TEST_F(DashboardTest, reprintBillOffersTheDocumentOptionsForTheSelectedInvoice)
{
    dashboard->show();
    // The real chooser: "Print a Pos Slip" reprints the selected invoice on the slip printer.
    QStringList chooser;
    // Records the name of whatever dialog opens, presses its slip button and returns the dialog's
    // result as the answer.
    setDialogAnswerHook([&](QDialog &dialog) {
        chooser << dialog.objectName();
        dialog.findChild<QPushButton *>(QStringLiteral("btnPrintSlip"))->click();
        return dialog.result();
    });
    // Row 1 holds invoice 3003, the one expected on the slip printer.
    dashboard->InvHeadGrid->selectRow(1);
    dashboard->btnUserOpts->click();
    setDialogAnswerHook(nullptr);
    EXPECT_EQ(chooser, QStringList{"frmDocumentOpts"});
    ASSERT_EQ(fakePrinter->jobs.size(), 1) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fakePrinter->jobs[0].name, QStringLiteral("Invoice 3003"));

    QList<int> reprinted;
    // With ReprintBill replaced, no chooser opens and each click records the selected invoice: row
    // 1, still selected, gives 3003, and row 4 gives 3001.
    dashboard->ReprintBill = [&](int invNo) { reprinted << invNo; };
    dashboard->btnUserOpts->click();
    dashboard->InvHeadGrid->selectRow(4);
    dashboard->btnUserOpts->click();
    EXPECT_EQ(reprinted, (QList<int>{3003, 3001}));
}

TEST_F(DashboardTest, theClockingsExportIsWrittenWholeAndAFailureSaysWhy)
{
    QTemporaryDir station;
    dashboard->exportFolder = station.path();
    dashboard->show();
    // The range spans the year end. The clocking without a clock-out shows only in the clock-in
    // grid.
    dashboard->fromDate->setDate(QDate(2025, 12, 28));
    dashboard->toDate->setDate(QDate(2026, 1, 3));
    dashboard->DsFancyButton6->click();
    EXPECT_EQ(dashboard->ClockOutGrid->rowCount(), 2);
    // Worked example: 22:00 to 06:15:30 the next morning is 8 hours, 15 minutes and 30 seconds.
    EXPECT_EQ(cell(dashboard->ClockOutGrid, 1, 4), QStringLiteral("  8   15   30"));
    EXPECT_EQ(cell(dashboard->ClockInGrid, 0, 0), QStringLiteral("Dave"));

    // An earlier, longer export is replaced whole.
    QFile earlier(station.filePath(QStringLiteral("ClockingExport.txt")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(QByteArray(500, 'x'));
    earlier.close();
    EXPECT_TRUE(dashboard->btnExportClockingClick());
    QFile file(station.filePath(QStringLiteral("ClockingExport.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line holds the name, the clock-out, the clock-in, then hours, minutes and seconds,
    // ended with CR LF.
    EXPECT_EQ(file.readAll(), QByteArray("Anna,28/12/2025 16:30:00,28/12/2025 08:00:00,8,30,0\r\n"
                                         "Ben,04/01/2026 06:15:30,03/01/2026 22:00:00,8,15,30\r\n"));
    EXPECT_TRUE(notices.isEmpty());

    // A folder that does not exist makes the export fail with a notice that adds a reason after
    // the fixed opening.
    dashboard->exportFolder = station.filePath(QStringLiteral("no/such/folder"));
    EXPECT_FALSE(dashboard->btnExportClockingClick());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("The clockings were not exported\r\r")));
    EXPECT_GT(notices[0].text.size(), QStringLiteral("The clockings were not exported\r\r").size());

    // A full disk: the earlier export stays whole and the notice says why.
    FullDisk disk;
    const QString onDisk = disk.filePath(QStringLiteral("ClockingExport.txt"));
    dashboard->exportFolder = disk.path();
    // A first export on the full-disk folder succeeds, and its content is then replaced by a short
    // known earlier file.
    ASSERT_TRUE(dashboard->btnExportClockingClick());
    QFile earlierOnDisk(onDisk);
    ASSERT_TRUE(earlierOnDisk.open(QIODevice::ReadWrite | QIODevice::Truncate));
    earlierOnDisk.write("Anna,earlier\r\n");
    earlierOnDisk.close();
    notices.clear();
    {
        // The fill lasts only for this scope, so the disk has room again for the checks after it.
        const auto full = disk.fill(0);
        EXPECT_FALSE(dashboard->btnExportClockingClick());
    }
    ASSERT_EQ(notices.size(), 1);
    // The notice names the file and the reason, and says the earlier file is kept, which the read
    // below confirms.
    EXPECT_EQ(notices[0].text, QStringLiteral("The clockings were not exported\r\rCannot write %1: the disk is full (No space left on device); "
                                              "the earlier file is kept")
                                   .arg(onDisk));
    ASSERT_TRUE(earlierOnDisk.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlierOnDisk.readAll(), QByteArray("Anna,earlier\r\n"));
}

namespace {

// The rows of a file as Python's csv module reads them, the file taken as Windows-1252.
QList<QStringList> readByPythonCsv(const QString &path)
{
    // newline='' lets csv take a CR LF inside a quoted field as part of that field. The file is
    // read as cp1252 to match the export.
    static const char *const script = R"(
import csv, json, sys
with open(sys.argv[1], encoding='cp1252', newline='') as f:
    print(json.dumps(list(csv.reader(f))))
)";
    QProcess python;
    // Python's own csv module acts as an outside reader, apart from the dashboard's writer.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script), path});
    // A timeout or a failing exit records a test failure and returns no rows, so the compare that
    // follows also fails.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python's csv could not read " << path.toStdString() << ": " << python.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        rows << row.toVariant().toStringList();
    return rows;
}

} // namespace

TEST_F(DashboardTest, aClockedNameWithACommaOrAQuoteStaysOneFieldOfTheClockingsExport)
{
    // These names hold a comma, double quotes, a CR LF, and a letter outside ASCII that
    // Windows-1252 still has.
    TillSimulator till(db(), 12);
    const QDate day(2026, 2, 2);
    till.writeClocking(QStringLiteral("M1"), QStringLiteral("M\u00FCller, Hans"), QDateTime(day, QTime(7, 0)), QDateTime(day, QTime(15, 45, 10)));
    till.writeClocking(QStringLiteral("S1"), QStringLiteral("Sipho \"Big\" M"), QDateTime(day, QTime(9, 30)), QDateTime(day, QTime(13, 0)));
    till.writeClocking(QStringLiteral("T1"), QStringLiteral("Thandi\r\nNkosi"), QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(11, 1, 2)));
    till.writeClocking(QStringLiteral("Z1"), QStringLiteral("Zo\u00EB O'Neil"), QDateTime(day, QTime(12, 0)), QDateTime(day, QTime(18, 0)));

    QTemporaryDir station;
    showClockingsOf(day, station);
    ASSERT_EQ(dashboard->ClockOutGrid->rowCount(), 4);
    EXPECT_TRUE(dashboard->btnExportClockingClick());
    EXPECT_TRUE(notices.isEmpty());

    // Quoted only where the name needs it, still in Windows-1252 with CR LF line ends.
    const QString path = station.filePath(QStringLiteral("ClockingExport.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only names holding a comma, a quote or a line break are quoted, with each inner quote
    // doubled. The last name needs no quotes.
    EXPECT_EQ(file.readAll(), QByteArray("\"M\xFCller, Hans\",02/02/2026 15:45:10,02/02/2026 07:00:00,8,45,10\r\n"
                                         "\"Sipho \"\"Big\"\" M\",02/02/2026 13:00:00,02/02/2026 09:30:00,3,30,0\r\n"
                                         "\"Thandi\r\nNkosi\",02/02/2026 11:01:02,02/02/2026 10:00:00,1,1,2\r\n"
                                         "Zo\xEB O'Neil,02/02/2026 18:00:00,02/02/2026 12:00:00,6,0,0\r\n"));

    // Another program reads six fields a line, each name as it was clocked.
    const QList<QStringList> rows = readByPythonCsv(path);
    // Each line read back must give six fields, and each name must come back exactly as clocked.
    const QList<QStringList> expected{
        {"M\u00FCller, Hans", "02/02/2026 15:45:10", "02/02/2026 07:00:00", "8", "45", "10"},
        {"Sipho \"Big\" M", "02/02/2026 13:00:00", "02/02/2026 09:30:00", "3", "30", "0"},
        {"Thandi\r\nNkosi", "02/02/2026 11:01:02", "02/02/2026 10:00:00", "1", "1", "2"},
        {"Zo\u00EB O'Neil", "02/02/2026 18:00:00", "02/02/2026 12:00:00", "6", "0", "0"},
    };
    EXPECT_EQ(rows, expected);
}

// The export keeps the code page its readers expect; a name it cannot hold exactly is named to the user
// once the file is written, instead of standing there with "?" unseen.
TEST_F(DashboardTest, namesTheClockingsExportCannotHoldExactlyAreListedAfterItIsWritten)
{
    TillSimulator till(db(), 12);
    const QDate day(2026, 2, 3);
    till.writeClocking(QStringLiteral("L1"), QStringLiteral("\u0141\u00F3d\u017A Nowak"), QDateTime(day, QTime(7, 0)), QDateTime(day, QTime(8, 0)));
    // The same name is clocked twice, yet the notice below lists it once.
    till.writeClocking(QStringLiteral("L1"), QStringLiteral("\u0141\u00F3d\u017A Nowak"), QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(10, 0)));
    till.writeClocking(QStringLiteral("S1"), QStringLiteral("\u0160t\u011Bp\u00E1n"), QDateTime(day, QTime(11, 0)), QDateTime(day, QTime(12, 0)));
    till.writeClocking(QStringLiteral("Z1"), QStringLiteral("Zo\u00EB"), QDateTime(day, QTime(12, 0)), QDateTime(day, QTime(13, 0)));
    QTemporaryDir station;
    showClockingsOf(day, station);
    ASSERT_EQ(dashboard->ClockOutGrid->rowCount(), 4);
    // Clicking the button runs the export through the window, so the result shows only in the file
    // and the notices.
    dashboard->btnExportClocking->click();

    QFile file(station.filePath(QStringLiteral("ClockingExport.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each letter Windows-1252 lacks is written as "?", while the letters it has keep their own
    // byte.
    EXPECT_EQ(file.readAll(), QByteArray("Zo\xEB,03/02/2026 13:00:00,03/02/2026 12:00:00,1,0,0\r\n"
                                         "?\xF3" "d? Nowak,03/02/2026 08:00:00,03/02/2026 07:00:00,1,0,0\r\n"
                                         "?\xF3" "d? Nowak,03/02/2026 10:00:00,03/02/2026 09:00:00,1,0,0\r\n"
                                         "\x8At?p\xE1n,03/02/2026 12:00:00,03/02/2026 11:00:00,1,0,0\r\n"));
    // One information notice that waits lists each affected name once, the names separated by CR.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text.toStdString(),
              QStringLiteral("ClockingExport.txt was written whole in the folder %1, but these names hold letters that its code page "
                             "(Windows-1252, which the programs reading it take) does not have; each such letter stands as \"?\" in the file:\r\r"
                             "\u0141\u00F3d\u017A Nowak\r\u0160t\u011Bp\u00E1n")
                  .arg(station.path())
                  .toStdString());
    EXPECT_EQ(notices[0].kind, 2);
    EXPECT_TRUE(notices[0].wait);
}

TEST_F(DashboardTest, theGraphicalSummaryPrintsOnA4ScaledByTheTurnoverBar)
{
    dashboard->show();
    // Gives the preview it opened, or null; the test closes the preview after reading it.
    TQRStandardPreview *preview = dashboard->btnPrintGraphClick();
    ASSERT_NE(preview, nullptr);
    const ReportDocument &doc = preview->document();
    EXPECT_EQ(doc.title, QStringLiteral("Dashboard Print"));
    EXPECT_EQ(doc.orientation, PageOrientation::Landscape);
    EXPECT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.pageTexts(1);
    for (const char *text : {"Marqueta Deli", "Transaction dashboard for trading date: ", "10/05/2026", "Amount Summary", "Payment Type Summary",
                             "Tillpoint Summary", "Cashier Summary", "Payouts Summary", "733.00", "GP (62.35%)", "Cost (37.65%)", "Cash (65.48%)",
                             "Front Till", "Override Diff", "    0%", "100%"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;
    preview->close();

    // The turnover shape prints at its design height; a cost above the turnover prints taller.
    DashboardPrintInput in;
    // Worked example: each shape is its bar times 600, divided by the turnover bar of 66 and
    // truncated. 200 gives 1818, 133 gives 1209, and the payment bar of 33 gives 300.
    in.summaryBars = {66, 200, 133, 1, 1, 0};
    in.payBars = {33, 0, 0, 0, 0, 0};
    TfrmDashBoardRep report;
    report.prepare(in, clock);
    EXPECT_EQ(report.summaryShapes[0], 600);
    EXPECT_EQ(report.summaryShapes[1], 1818);
    EXPECT_EQ(report.summaryShapes[2], 1209);
    EXPECT_EQ(report.payShapes[0], 300);
}
