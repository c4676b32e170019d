// The cash-up audit list of one date on the tills' SuAudit rows: grouped by cashier in time order, the
// three figures of each type, and the imbalance mark of every type on its own, in cents.
#include "CashupDay.h"
#include "CashupFixture.h"
#include "backoffice/cashup/audit/uCashupAuditList.h"
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/QRPrev.h"
#include "tests/support/TillSimulator.h"

#include <QCalendarWidget>
#include <QLabel>

namespace {


struct CashupAuditTest : CashupFixture {
    std::unique_ptr<TillSimulator> till;

    void SetUp() override
    {
        CashupFixture::SetUp();
        if (HasFatalFailure())
            return;
        till = std::make_unique<TillSimulator>(db(), 3);
        // Names payment types 3 to 5. The trailing spaces on "EFT  " and the empty name of type 5
        // let the captions test check trimming and an unnamed column.
        db().exec(QStringLiteral("UPDATE System SET PType3 = ?, PType4 = ?, PType5 = ?"), {QStringLiteral("EFT  "), QStringLiteral("Voucher"), QString()});
    }
    void TearDown() override
    {
        // Clears the dialog hook so that an answer set by one test cannot answer a dialog opened
        // in the next.
        setDialogAnswerHook(nullptr);
        CashupFixture::TearDown();
    }
    // A balanced cash-up of the cashier at the time; adjust() makes it unbalanced.
    void audit(const char *cashier, const QTime &time, const std::function<void(TillSimulator::Audit &)> &adjust = {}, const QDate &day = Day)
    {
        // Every B and T pair starts equal, so an unadjusted audit balances on every type. On the
        // report T fills the first column of a type's triple and B the second, and Diff is B minus
        // T: with cashB raised by 10, the row reads 500.00|510.00|10.00.
        TillSimulator::Audit a;
        a.when = QDateTime(day, time);
        a.cashier = QString::fromUtf8(cashier);
        a.cashB = a.cashT = 500;
        a.cardB = a.cardT = 300;
        a.pt3B = a.pt3T = 120;
        a.pt4B = a.pt4T = 45;
        a.remB = a.remT = 20;
        if (adjust)
            adjust(a);
        till->writeAudit(a);
    }
    // Flattens each laid row of one band into its cell texts joined by '|', so that a whole report
    // row can be compared as one string.
    static QStringList lines(const ReportDocument &document, BandKind band)
    {
        QStringList out;
        for (const LaidRow &row : document.rowsOf(band))
            out << row.texts().join(QLatin1Char('|'));
        return out;
    }
};

} // namespace

TEST_F(CashupAuditTest, everyTypeIsComparedOnItsOwnInCents)
{
    audit("Anna", QTime(9, 0));                                                         // balanced
    audit("Anna", QTime(10, 0), [](auto &a) { a.cashB += 10; a.cardB -= 10; });          // cancels in a sum, still wrong
    audit("Anna", QTime(11, 0), [](auto &a) { a.cashB += 10; a.cardB += 10; });          // both over
    audit("Anna", QTime(12, 0), [](auto &a) { a.cashB += 10; });                         // cash over
    audit("Anna", QTime(13, 0), [](auto &a) { a.remB = 15; });                           // petty cash short
    audit("Anna", QTime(14, 0), [](auto &a) { a.pt6B = 5; });                            // type 6, not shown
    audit("Anna", QTime(15, 0), [](auto &a) { a.cashB = 500.001; a.cashT = 500.004; });  // the same cents

    TfrmCashupAudit form;
    form.AuditDate = Day;
    form.RepLabel = QStringLiteral("Cashup Audit List for 10/05/2026");
    const ReportDocument document = form.prepare(db(), clock);
    const QStringList detail = lines(document, BandKind::Detail);
    // Seven audits by one cashier on the date give seven detail rows, in the order of their times.
    ASSERT_EQ(detail.size(), 7);
    // The figures of a balanced audit for the six shown types: cash, card, types 3 to 5 and petty
    // cash. Type 5 is never set, so its triple is 0.00|0.00|0.00.
    const QString balanced = QStringLiteral("500.00|500.00|0.00|300.00|300.00|0.00|120.00|120.00|0.00|45.00|45.00|0.00|0.00|0.00|0.00|20.00|20.00|0.00");
    // A row with no imbalance ends in a blank mark cell, " ", not an empty one.
    EXPECT_EQ(detail[0], QStringLiteral("09:00|") + balanced + QStringLiteral("| "));
    // Cash over by 10 and card short by 10 would sum to zero. Each type is compared on its own, so
    // the row still carries the mark.
    EXPECT_EQ(detail[1], QStringLiteral("10:00|500.00|510.00|10.00|300.00|290.00|-10.00|120.00|120.00|0.00|45.00|45.00|0.00|0.00|0.00|0.00|20.00|20.00|0.00|*"));
    EXPECT_TRUE(detail[2].endsWith(QStringLiteral("|*")));
    EXPECT_TRUE(detail[3].startsWith(QStringLiteral("12:00|500.00|510.00|10.00|")));
    EXPECT_TRUE(detail[3].endsWith(QStringLiteral("|*")));
    // Petty cash of 15 against 20 gives a Diff of 15 - 20 = -5.00 and marks the row.
    EXPECT_TRUE(detail[4].endsWith(QStringLiteral("|20.00|15.00|-5.00|*")));
    // Type 6 has no columns, so every visible triple balances. Its 5 against 0 still marks the
    // row.
    EXPECT_TRUE(detail[5].endsWith(QStringLiteral("|20.00|20.00|0.00|*")));
    // 500.001 and 500.004 both show as 500.00. Compared in cents, they are equal, so the row is
    // unmarked.
    EXPECT_EQ(detail[6], QStringLiteral("15:00|") + balanced + QStringLiteral("| "));
    // prepare records the laid document's page count on the form, for the page footer.
    EXPECT_EQ(form.PageTotal, document.pageCount());
}

TEST_F(CashupAuditTest, theDaysCashupsAreGroupedByCashierInTimeOrderUnderTheTypeCaptions)
{
    audit("ben", QTime(18, 30));
    audit("Anna", QTime(17, 5));
    audit("BEN", QTime(9, 45));
    audit("Anna", QTime(8, 0));
    audit("Anna", QTime(8, 0), {}, Day.addDays(1)); // another date
    audit("Anna", QTime(23, 0), {}, Day.addDays(-1));

    TfrmCashupAudit form;
    form.AuditDate = Day;
    form.RepLabel = QStringLiteral("Cashup Audit Summary for 10/05/2026");
    const ReportDocument document = form.prepare(db(), clock);
    EXPECT_EQ(document.title, QStringLiteral("Payment Breakdown"));
    EXPECT_EQ(document.orientation, PageOrientation::Landscape);
    // "ben" and "BEN" fall into one group, headed "BEN", after Anna's. The rows of the day before
    // and the day after form no group.
    EXPECT_EQ(lines(document, BandKind::GroupHeader), (QStringList{"Anna", "BEN"}));
    QStringList times;
    for (const LaidRow &row : document.rowsOf(BandKind::Detail))
        times << row.texts().first();
    // Anna's 08:00 and 17:05 come before Ben's 09:45 and 18:30: rows are grouped first and ordered
    // by time only within their cashier.
    EXPECT_EQ(times, (QStringList{"08:00", "17:05", "09:45", "18:30"}));

    const QStringList header = document.rowsOf(BandKind::PageHeader).first().texts();
    EXPECT_EQ(header.mid(0, 3), (QStringList{"Marqueta Deli", "Cashup Audit Summary for 10/05/2026", "( * indicates imbalance )"}));
    EXPECT_TRUE(header.contains(QStringLiteral("Time")));
    // Each of the six types brings its own Actual, Counted and Diff headings.
    EXPECT_EQ(header.count(QStringLiteral("Actual")), 6);
    EXPECT_EQ(header.count(QStringLiteral("Counted")), 6);
    EXPECT_EQ(header.count(QStringLiteral("Diff")), 6);
    // Cash, Card, the names of types 3 to 5 (trimmed, an unnamed one empty) and petty cash, left to right.
    EXPECT_EQ(form.captions, (std::array<QString, 6>{"Cash", "Card", "EFT", "Voucher", "", "Petty Cash"}));
    // The empty caption of type 5 is left out of this check, since a header always "contains" an
    // empty cell test would prove nothing.
    for (const QString &caption : {QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("EFT"), QStringLiteral("Voucher"), QStringLiteral("Petty Cash")})
        EXPECT_TRUE(header.contains(caption)) << caption.toStdString();
    // The printed stamp comes from the fixture's clock, not the wall clock.
    EXPECT_EQ(document.rowsOf(BandKind::PageFooter).last().texts().first(), QStringLiteral("Printed: 10/05/2026  21:30"));
}

TEST_F(CashupAuditTest, theMenuCommandAsksTheDateAndPreviewsTheList)
{
    audit("Anna", QTime(9, 0), [](auto &a) { a.cashB += 10; });
    QString caption;
    // Answers the date picker: it records the picker's caption, selects Day and accepts, as a user
    // choosing the date would.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmDateSelect *>(&dialog);
        EXPECT_NE(picker, nullptr);
        caption = picker->lblCaption->text();
        picker->dateNavigator()->setSelectedDate(Day);
        return int(QDialog::Accepted);
    });
    TQRStandardPreview *preview = ShowCashupAuditReport(db());
    ASSERT_NE(preview, nullptr);
    // The caption is compared exactly as the command sets it, capitals included.
    EXPECT_EQ(caption, QStringLiteral("Select date for Cashup AUdit"));
    // The report label is built from the date chosen in the picker.
    EXPECT_TRUE(preview->document().rowsOf(BandKind::PageHeader).first().texts().contains(QStringLiteral("Cashup Audit List for 10/05/2026")));
    // Only the one audit of Day is written, so the preview holds one detail row.
    EXPECT_EQ(preview->document().rowsOf(BandKind::Detail).size(), 1);
    preview->close();

    // Rejecting the picker makes the command return no preview at all.
    setDialogAnswerHook([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_EQ(ShowCashupAuditReport(db()), nullptr);
}
