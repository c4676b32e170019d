// Stored slips reprinted: the lists of stored cash-ups and day ends newest first, and the A4 reprint of
// the chosen one line for line in the order its rows were stored, through the list's own buttons.
#include "CashupDay.h"
#include "CashupFixture.h"
#include "backoffice/cashup/reprints/formPrintDailys.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "backoffice/foundation/DialogHook.h"

#include <QPushButton>
#include <QTableWidget>

using namespace cashupday;

namespace {

// Writes the test day's trading data and builds a CashupDayend on the fixture's raw printer, for
// the tests to store and reprint slips.
struct ReprintTest : CashupFixture {
    std::unique_ptr<CashupDayend> cashup;

    void SetUp() override
    {
        CashupFixture::SetUp();
        // Stops if the base SetUp hit a fatal assertion, so no slip is written into a broken
        // fixture.
        if (HasFatalFailure())
            return;
        GlobVars::TradingDate = Day;
        writeDay(db());
        cashup = std::make_unique<CashupDayend>(dm, raw);
    }
    void TearDown() override
    {
        // Clears the dialog hook so that a later test's dialogs are not answered by a lambda
        // holding this test's finished locals.
        setDialogAnswerHook(nullptr);
        CashupFixture::TearDown();
    }
    // Cashes a waiter up at the given time, which stores the slip, and then composes the same slip
    // again with the current serial, clock and slip feed. That gives the rows a reprint is
    // expected to show.
    ComposedSlip cashupOf(const char *waiter, const QTime &at)
    {
        clock = QDateTime(Day, at);
        GlobVars::CashupWaiter = QLatin1String(waiter);
        EXPECT_TRUE(cashup->PrintWaiterCashup());
        return cashup->ComposeCashup(cashup->LoadTakings(Day, QLatin1String(waiter)), GlobVars::CashupSerial, Day, clock,
                                     db().scalar(QStringLiteral("SELECT COALESCE(SlipFeed, 0) FROM System")).toInt());
    }
    static QStringList detailTexts(const ReportDocument &document)
    {
        QStringList lines;
        for (const LaidRow &row : document.rowsOf(BandKind::Detail))
            lines << row.texts().join(QLatin1Char('|'));
        return lines;
    }
    static QStringList rowTexts(const QVector<ComposedSlip::Row> &rows)
    {
        QStringList lines;
        for (const ComposedSlip::Row &r : rows) {
            lines << QStringList{r.desc, r.fld1, r.fld2, r.fld3, r.fld4}.join(QLatin1Char('|'));
        }
        return lines;
    }
};

} // namespace

TEST_F(ReprintTest, theListsShowStoredSlipsNewestFirstWithTheirWaiter)
{
    cashupOf("Anna", QTime(18, 0));
    cashupOf("Ben", QTime(19, 15));
    clock = QDateTime(Day, QTime(21, 30));
    ASSERT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed);

    const QVector<StoredSlip> cashups = StoredSlips(db(), QStringLiteral("C"));
    // Two cash-ups by hand, then the day end cashes up both waiters again.
    ASSERT_EQ(cashups.size(), 4);
    EXPECT_EQ(cashups[2].user, QStringLiteral("Ben"));
    EXPECT_EQ(cashups[2].date, QDateTime(Day, QTime(19, 15)));
    EXPECT_EQ(cashups[3].user, QStringLiteral("Anna"));
    EXPECT_EQ(cashups[3].serial, 0);
    EXPECT_EQ(cashups[3].till, QStringLiteral("OFFICE1"));
    EXPECT_EQ(cashups[3].super, QStringLiteral("Manager"));
    EXPECT_GT(cashups[0].serial, cashups[2].serial);
    const QVector<StoredSlip> dayEnds = StoredSlips(db(), QStringLiteral("D"));
    ASSERT_EQ(dayEnds.size(), 1);
    EXPECT_EQ(dayEnds[0].date.date(), Day);

    QStringList shownTitles, shownRow;
    // The hook reads the title and the last grid row, which is the oldest slip, with its column
    // headers. It then presses No, so no reprint starts.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &list = static_cast<TStoredSlipList &>(dialog);
        shownTitles << list.findChild<QLabel *>(QStringLiteral("TitlePanel"))->text();
        QStringList row;
        for (int c = 0; c < list.grid->columnCount(); ++c)
            row << list.grid->horizontalHeaderItem(c)->text() + QLatin1Char('=') + list.grid->item(list.grid->rowCount() - 1, c)->text();
        shownRow << row.join(QLatin1Char(' '));
        list.NoBtn->click();
        return int(QDialog::Rejected);
    });
    ShowCashupReprints(dm);
    ShowDayEndReprints(dm);
    EXPECT_EQ(shownTitles, (QStringList{"Re-Print Cashup", "Re-Print Day End"}));
    EXPECT_EQ(shownRow[0], QStringLiteral("Date/Time=10/05/2026 18:00 Terminal=OFFICE1 Cashier/Waiter=Anna Manager=Manager Serial#=0"));
    // The day-end list has no Cashier/Waiter or Serial column.
    EXPECT_EQ(shownRow[1], QStringLiteral("Date/Time=10/05/2026 21:30 Terminal=OFFICE1 Manager=Manager"));
}

TEST_F(ReprintTest, printLaysOutTheChosenCashupRowByRowInTheStoredOrder)
{
    const ComposedSlip anna = cashupOf("Anna", QTime(18, 0));
    cashupOf("Ben", QTime(19, 15));

    ReportDocument shown;
    int previews = 0;
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &list = static_cast<TStoredSlipList &>(dialog);
        // Captures the prepared document in place of showing a preview, so its bands can be
        // checked.
        list.ShowPreview = [&](ReportDocument &&document, QWidget *) {
            shown = std::move(document);
            ++previews;
        };
        // The list is newest first, so Ben is row 0 and Anna is row 1.
        list.grid->selectRow(1); // Anna's, the older one
        list.YesBtn->click();
        return list.result();
    });
    ShowCashupReprints(dm);
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(shown.title, QStringLiteral("Cashup Reprint"));
    EXPECT_EQ(detailTexts(shown), rowTexts(anna.rows));
    const QStringList header = shown.rowsOf(BandKind::PageHeader).first().texts();
    EXPECT_EQ(header, (QStringList{"Marqueta Deli", "User Cashup Reprint"}));
    const QStringList footer = shown.rowsOf(BandKind::PageFooter).last().texts();
    // The clock is still at Ben's 19:15 cash-up, so the footer shows that as the print time.
    EXPECT_EQ(footer, (QStringList{"Printed: 10/05/2026  19:15", QStringLiteral("Page 1 of %1").arg(shown.pageCount())}));
    // Rows alternate white and the light grey, starting white.
    const QVector<LaidRow> rows = shown.rowsOf(BandKind::Detail);
    EXPECT_EQ(rows[0].background, QColor(Qt::white).rgba());
    EXPECT_EQ(rows[1].background, QColor(234, 234, 234).rgba());
}

TEST_F(ReprintTest, aDayEndReprintsFromItsLinesAndASlipWithoutLinesPrintsHeaderAndFooterOnly)
{
    clock = QDateTime(Day, QTime(21, 30));
    ASSERT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed);
    const StoredSlip dayEnd = StoredSlips(db(), QStringLiteral("D")).first();

    TfrmDayEndRepFF report;
    report.Serial = dayEnd.serial;
    // The report is built from DEReport rows of that serial in DEID order. More than 20 rows are
    // required, so the comparison covers a full slip.
    const ReportDocument document = report.prepare(db(), clock);
    QStringList stored;
    QSqlQuery q = db().exec(QStringLiteral("SELECT DEDesc, DEFld1, DEFld2, DEFld3, DEFld4 FROM DEReport WHERE DESerial = ? ORDER BY DEID"), {dayEnd.serial});
    while (q.next())
        stored << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()}.join(QLatin1Char('|'));
    ASSERT_GT(stored.size(), 20);
    EXPECT_EQ(detailTexts(document), stored);
    EXPECT_EQ(document.rowsOf(BandKind::PageHeader).first().texts(), (QStringList{"Marqueta Deli", "Day End Reprint"}));
    EXPECT_EQ(report.PageTotal, document.pageCount());

    // The lines of a stored cash-up deleted: one page with its header and footer.
    db().exec(QStringLiteral("DELETE FROM CUReport"));
    // A stored cash-up whose lines are gone still prepares as one page with only its header and
    // footer.
    TfrmDailyRepFF empty;
    empty.Serial = StoredSlips(db(), QStringLiteral("C")).first().serial;
    const ReportDocument blank = empty.prepare(db(), clock);
    EXPECT_EQ(blank.pageCount(), 1);
    EXPECT_TRUE(blank.rowsOf(BandKind::Detail).isEmpty());
    EXPECT_EQ(blank.rowsOf(BandKind::PageHeader).size(), 1);
    EXPECT_EQ(blank.rowsOf(BandKind::PageFooter).last().texts().last(), QStringLiteral("Page 1 of 1"));
}
