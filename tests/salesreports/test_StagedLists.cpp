// A long list shown in the preview reads its rows as the layout reaches them: the pages are those of the
// list read whole, the station's other work goes on over the same connection meanwhile, and a read that
// fails part-way never passes for a shorter report.
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/ReportRows.h"
#include "backoffice/reports/engine/StandardReport.h"
#include "backoffice/reports/sales/SalesLists.h"
#include "common/formNotify.h"
#include "tests/turnover/TurnoverFixture.h"

#include <QTest>

namespace {

// A fixed print moment lets a staged document be compared page by page with one prepared whole.
const QDateTime PrintedAt{QDate(2025, 3, 20), QTime(9, 15)};
constexpr int Invoices = 420; // three lines each: more rows than the preview reads at once

class StagedLists : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        setNotifyAnswerHook([](const NotifyRequest &) { return false; });
        sales = new SalesDatabase;
        sales->open();
        Database &db = sales->db();
        TillSimulator till(db, 5);
        till.setCatalogue({{QStringLiteral("1001"), QStringLiteral("Burger"), QStringLiteral("Grill"), 50, 20},
                           {QStringLiteral("1002"), QStringLiteral("Chips"), QStringLiteral("Sides"), 20, 5},
                           {QStringLiteral("1003"), QStringLiteral("Soda"), QStringLiteral("Drinks"), 15, 6}});
        till.writeCatalogue();
        // All 420 sales are written under one transaction and committed once.
        Transaction transaction(db);
        for (int i = 0; i < Invoices; ++i) {
            TillSimulator::Sale sale;
            sale.invNo = 1000 + i;
            // Sales rotate over Mon and the two days after it. Each comes a minute after the one
            // before, starting at 08:00, and quantities cycle from 1 to 4.
            sale.when = QDateTime(Mon.addDays(i % 3), QTime(8, 0).addSecs(60 * i));
            for (const auto &[plu, desc, price] : {std::tuple{"1001", "Burger", 50.0}, {"1002", "Chips", 20.0}, {"1003", "Soda", 15.0}}) {
                TillSimulator::Line line;
                line.plu = QString::fromLatin1(plu);
                line.desc = QString::fromLatin1(desc);
                line.qty = 1 + i % 4;
                line.price = line.origPrice = price;
                sale.lines << line;
            }
            till.writeSale(sale);
        }
        transaction.commit();
        // Set once here, because this suite has no per-test SetUp to reset it.
        GlobVars::CompanyName = QStringLiteral("Marqueta Test Bistro");
    }
    static void TearDownTestSuite()
    {
        delete sales;
        setNotifyAnswerHook(nullptr);
    }

    // Each call makes a fresh form, so a staged run and a whole run never share rows. The period
    // covers all three sale days.
    static std::shared_ptr<TfrmItmTurnInv> listForm()
    {
        auto form = std::make_shared<TfrmItmTurnInv>();
        form->period = ReportPeriod::days(Mon, Mon.addDays(2));
        form->RepLabel = QStringLiteral("Item Turnover by Invoice");
        return form;
    }
    // Page counts are compared first, then each page's text, then the row counts. An ASSERT here
    // stops only this helper, not the calling test.
    static void expectSameDocument(const ReportDocument &staged, const ReportDocument &whole)
    {
        ASSERT_EQ(staged.pageCount(), whole.pageCount());
        for (int page = 1; page <= whole.pageCount(); ++page)
            ASSERT_EQ(staged.pageTexts(page), whole.pageTexts(page)) << "page " << page;
        ASSERT_EQ(staged.rows.size(), whole.rows.size());
    }

    static SalesDatabase *sales;
};

SalesDatabase *StagedLists::sales = nullptr;

TEST_F(StagedLists, theFirstPageComesBeforeTheRowsAreReadAndTheWholeListMatchesTheListReadAtOnce)
{
    Database &db = sales->db();
    const ReportDocument whole = listForm()->prepare(db, PrintedAt);
    // The whole list has more than 420 × 3 = 1260 rows, which the staged checks below rely on.
    ASSERT_GT(whole.rows.size(), Invoices * 3);

    auto form = listForm();
    // prepareInStages returns with at least one page laid out and rows still unread.
    std::shared_ptr<ReportLayoutJob> job = TReportForm::prepareInStages(form, db, PrintedAt);
    ASSERT_FALSE(job->isComplete());
    EXPECT_GE(job->document()->pageCount(), 1);
    EXPECT_EQ(job->percentDone(), -1) << "the count of rows is not known while they are read";
    // Holding fewer than 1260 rows shows that reading stopped short of the end.
    EXPECT_LT(form->rows.rowsAtHand(), Invoices * 3);

    // The station goes on working over the same connection between the slices: reading, and saving.
    int slices = 0;
    while (!job->isComplete()) {
        // Each slice asks for two pages beyond those laid out. Between slices, the same connection
        // both reads and commits a save.
        job->layoutPages(job->document()->pageCount() + 2);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvHead")).toInt(), Invoices);
        Transaction transaction(db);
        db.exec(QStringLiteral("UPDATE System SET ExpDelim = ExpDelim"));
        transaction.commit();
        ++slices;
    }
    // More than two slices proves the list was read in parts.
    EXPECT_GT(slices, 2);
    expectSameDocument(*job->document(), whole);
}

TEST_F(StagedLists, anotherStationsSaveDoesNotStopThisStationSavingWhileItsPreviewReads)
{
    Database &db = sales->db();
    std::shared_ptr<ReportLayoutJob> job = TReportForm::prepareInStages(listForm(), db, PrintedAt);
    ASSERT_FALSE(job->isComplete());

    Database other;
    // A second connection, opened under another till's name, stands for another station.
    other.open(sales->testDb.params(), QStringLiteral("TILL9"));
    {
        Transaction transaction(other);
        other.exec(QStringLiteral("UPDATE System SET ExpDelim = COALESCE(ExpDelim, 0) + 1"));
        transaction.commit();
    }
    // The rows still unread keep the moment the preview began; this station's save must not be refused
    // as behind the other station's.
    EXPECT_NO_THROW({
        Transaction transaction(db);
        db.exec(QStringLiteral("UPDATE System SET ExpDelim = COALESCE(ExpDelim, 0) + 1"));
        transaction.commit();
    });
    // finish reads the remaining rows; the result must still equal a fresh whole run.
    job->finish();
    expectSameDocument(*job->document(), listForm()->prepare(db, PrintedAt));
}

TEST_F(StagedLists, aPreviewClosedBeforeItsRowsAreReadLeavesNoStatementOrConnectionBehind)
{
    // One staged run is read to the end first, so the baseline counts whatever connections a
    // completed run keeps.
    TReportForm::prepareInStages(listForm(), sales->db(), PrintedAt)->finish();
    const int connections = int(QSqlDatabase::connectionNames().size());
    // The order is closed part-way, read through, then closed part-way again, so a partial close
    // is also checked after a full one.
    for (bool finished : {false, true, false}) {
        std::shared_ptr<ReportLayoutJob> job = TReportForm::prepareInStages(listForm(), sales->db(), PrintedAt);
        ASSERT_FALSE(job->isComplete());
        if (finished)
            job->finish();
        TQRStandardPreview *preview = previewReport(job);
        // The job is dropped first and the preview deleted last. Either way, the connection count
        // must return to the baseline.
        job.reset();
        delete preview;
        EXPECT_EQ(int(QSqlDatabase::connectionNames().size()), connections) << (finished ? "read to the end" : "closed part-way");
    }
}

// Fails on the row it is asked for after its first `good` rows.
class FailingFeed : public ReportRowFeed
{
public:
    explicit FailingFeed(int good) : m_good(good) {}
    // Rows are numbered by m_made, and once it reaches m_good every call throws. The throw leaves
    // m_made where it is, so later calls throw too. With good = 300, rows Item 0 to Item 299 are
    // given, and the 301st request throws.
    bool readMore(ReportRowBlocks &into, int rows) override
    {
        for (int i = 0; i < rows; ++i, ++m_made) {
            if (m_made >= m_good)
                throw DbError(QStringLiteral("disk I/O error"));
            into.append({QStringLiteral("Item %1").arg(m_made), double(m_made)});
        }
        return true;
    }

private:
    int m_good;
    int m_made = 0;
};

std::shared_ptr<Report> listOver(ReportData data)
{
    // A two-column report over the given data, with the Total column summed.
    auto report = std::make_shared<StandardReport>(QStringLiteral("Long List"), QStringLiteral("Corner Deli"), QStringLiteral("Long List"));
    report->setData(std::move(data));
    report->columns({ReportColumn("Item", "Item", 60), ReportColumn("Total", "Total", 30).withMask("### ##0.00").totalled()});
    return report;
}

TEST_F(StagedLists, rowsThatStopComingPartWayAreAFailureNeverAShorterReport)
{
    const QStringList fields = {QStringLiteral("Item"), QStringLiteral("Total")};
    // Whoever reads the rows, the layout or a report's own code, hears of the failure, every time.
    {
        // One row is at hand and the feed gives 300 more. Counting rows, reading row 5000 and
        // laying out all need rows past that point, so each throws.
        ReportData data = ReportData::staged(fields, ReportRowBlocks::of({{QStringLiteral("Item 0"), 0.0}}), std::make_unique<FailingFeed>(300));
        EXPECT_THROW(data.rowCount(), DbError);
        EXPECT_THROW(data.value(5000, 0), DbError);
        EXPECT_THROW(listOver(data)->layout(PrintedAt), DbError);
    }

    // The preview says so and closes: nothing cut short is printed or saved.
    QString said;
    // Nothing is at hand. The first page needs only some of the 2000 good rows, so layoutPages(1)
    // succeeds.
    auto job = std::make_shared<ReportLayoutJob>(listOver(ReportData::staged(fields, {}, std::make_unique<FailingFeed>(2000))), PrintedAt);
    job->layoutPages(1);
    QPointer<TQRStandardPreview> preview = previewReport(job);
    // With delete-on-close set, the QPointer turning null shows that the preview closed itself.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->prompts.showMessage = [&said](QWidget *, const QString &text) { said = text; };
    preview->LastPage->trigger(); // the last page needs every row
    EXPECT_TRUE(said.startsWith(QStringLiteral("The report could not be finished and was closed; please run it again.")));
    EXPECT_TRUE(said.endsWith(QStringLiteral("disk I/O error")));
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_FALSE(preview->isLaidOut());
    // QTRY_VERIFY keeps running the event loop until the deferred delete has happened.
    QTRY_VERIFY(preview.isNull());
}

TEST_F(StagedLists, aStatementThatFailsPartWayFailsTheListReadWholeOrInStages)
{
    Database &db = sales->db();
    if (db.dialect().engine() != SqlDialect::Engine::SQLite)
        GTEST_SKIP() << "PostgreSQL refuses such a statement before its first row";
    // abs() of the smallest integer overflows on that row only, after 600 good ones.
    const QString sql = QStringLiteral("SELECT abs(CASE WHEN InvDetID = (SELECT MIN(InvDetID) + 600 FROM InvDetails) THEN -9223372036854775807 - 1"
                                       " ELSE InvDetID END) AS Id FROM InvDetails ORDER BY InvDetID");
    // Read whole, the failing row throws inside readReportRows itself.
    EXPECT_THROW(readReportRows(db, sql, {}), DbError);
    // With a StagedRowReading in scope, the same call returns; the error comes only when rowCount
    // reads on to the bad row.
    const StagedRowReading staged;
    ReportData rows = readReportRows(db, sql, {});
    EXPECT_THROW(rows.rowCount(), DbError);
}

TEST_F(StagedLists, aSecondPreviewSeesTheSalesWrittenSinceTheFirstBegan)
{
    Database &db = sales->db();
    std::shared_ptr<ReportLayoutJob> first = TReportForm::prepareInStages(listForm(), db, PrintedAt);
    ASSERT_FALSE(first->isComplete());

    Database till;
    till.open(sales->testDb.params(), QStringLiteral("TILL9"));
    TillSimulator::Sale sale;
    sale.invNo = 5000;
    sale.when = QDateTime(Mon, QTime(23, 0));
    TillSimulator::Line line;
    line.plu = QStringLiteral("1001");
    line.desc = QStringLiteral("Late Burger");
    line.price = line.origPrice = 50;
    sale.lines << line;
    // The late sale is written over a second connection after the first job has begun but before
    // the second starts.
    TillSimulator(till, 5).writeSale(sale);

    std::shared_ptr<ReportLayoutJob> second = TReportForm::prepareInStages(listForm(), db, PrintedAt);
    second->finish();
    first->finish();
    EXPECT_TRUE(first->document()->search(QStringLiteral("Late Burger"), Qt::CaseSensitive).isEmpty()) << "the first shows the moment it began";
    EXPECT_FALSE(second->document()->search(QStringLiteral("Late Burger"), Qt::CaseSensitive).isEmpty());
    expectSameDocument(*second->document(), listForm()->prepare(db, PrintedAt));

    // The late sale is removed, details before head, so the suite's other tests still find exactly
    // 420 invoices.
    till.exec(QStringLiteral("DELETE FROM InvDetails WHERE InvDetInvNo = 5000"));
    till.exec(QStringLiteral("DELETE FROM InvHead WHERE InvNo = 5000"));
}

} // namespace
