// The debtor and creditor reports read from their prepared layout: the statement's rows, brought-forward
// balance and age buckets, the account lists, the creditor balance status in blocks, and the period
// reports for one account or all, with totals that come to the cents of their rows.
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/DateRange.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/accounts/AccountLists.h"
#include "backoffice/reports/accounts/AccountReports.h"
#include "backoffice/reports/accounts/DbStatement.h"
#include "common/NumberFormat.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TillSimulator.h"
#include "tests/support/QStringPrinter.h"

#include <QCalendarWidget>
#include <QLocale>

namespace {

// A fixed day for ageing and for the dates the tests expect; the forms and rules receive it
// instead of reading the clock, so 30 days back is always 31/05/2026.
const QDate Today(2026, 6, 30);

// Each test starts from the base fixture's database with the two debtors below; the helpers insert
// rows straight into the tables, and statement and rows turn a prepared document into strings that
// compare whole.
struct AccountReportsTest : BackOfficeFixture {
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        // Stops before filling the database when the base fixture's own setup failed fatally.
        if (HasFatalFailure())
            return;
        // A set company name and a reset UReports before each test.
        GlobVars::CompanyName = QStringLiteral("Marqueta Deli");
        UReports::reset();
        // ACC01 has room on its limit (250 against 1000) and limit mode 1; ACC02 is over it (650
        // against 500) with mode 0. The debtor list shows these as Block with 750.00 and Warn with
        // -150.00.
        debtor("ACC01", "O'Brien Catering", 1000, 250, "1");
        debtor("ACC02", "Harbour Cafe", 500, 650, "0");
    }
    void TearDown() override
    {
        // The hook is cleared so dialogs in a later test are not answered by this test's lambda.
        setDialogAnswerHook(nullptr);
        BackOfficeFixture::TearDown();
    }
    void debtor(const char *acc, const char *name, double limit, double balance, const char *mode)
    {
        db().insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QLatin1String(acc)}, {QStringLiteral("DbtCompany"), QLatin1String(name)},
                                                {QStringLiteral("DbtTel"), QStringLiteral("0215550100")}, {QStringLiteral("DbtCrLim"), limit},
                                                {QStringLiteral("DbtBalance"), balance}, {QStringLiteral("DbtLimMode"), QLatin1String(mode)},
                                                {QStringLiteral("DbtDisc"), 2.5}, {QStringLiteral("DbtAdd1"), QStringLiteral("4 Dock Road")}});
    }
    // Every row gets 10:15 on its day and the name O'Brien Catering whatever the account; the type
    // (I, P, D or C), invoice number, reason and mode are stored as given.
    void history(const char *acc, const QDate &date, double amount, const char *type, int receipt = 0, const char *invNo = "",
                 const char *reason = "", const char *mode = "")
    {
        db().insert(QStringLiteral("DbtHistory"), {{QStringLiteral("DbtHistDate"), QDateTime(date, QTime(10, 15))},
                                                   {QStringLiteral("DbtHistAccNo"), QLatin1String(acc)},
                                                   {QStringLiteral("DbtHistName"), QStringLiteral("O'Brien Catering")},
                                                   {QStringLiteral("DbtHistAmount"), amount},
                                                   {QStringLiteral("DbtHistInvNo"), QLatin1String(invNo)},
                                                   {QStringLiteral("DbtReceipt"), receipt},
                                                   {QStringLiteral("DbtType"), QLatin1String(type)},
                                                   {QStringLiteral("DbtMode"), QLatin1String(mode)},
                                                   {QStringLiteral("DbtReason"), QLatin1String(reason)}});
    }
    // The VAT is what 15% included comes to: 1150 gives 150, 230 gives 30 and 575 gives 75.
    void purchase(const char *supplier, const char *no, const QDate &date, double total, double paid, double credits = 0)
    {
        db().insert(QStringLiteral("PurHead"), {{QStringLiteral("PurSupplier"), QLatin1String(supplier)}, {QStringLiteral("PurNo"), QLatin1String(no)},
                                                {QStringLiteral("PurDate"), date.startOfDay()}, {QStringLiteral("PurTotal"), total},
                                                {QStringLiteral("PurVAT"), TillSimulator::vatIncluded(total, 15)}, {QStringLiteral("PurVatPerc"), 15.0},
                                                {QStringLiteral("PurPaid"), paid}, {QStringLiteral("PurCredits"), credits}});
    }
    void supplier(const char *acc, const char *name)
    {
        db().insert(QStringLiteral("Supplier"), {{QStringLiteral("SuppAcc"), QLatin1String(acc)}, {QStringLiteral("SuppCompany"), QLatin1String(name)},
                                                 {QStringLiteral("SuppContact"), QStringLiteral("Sipho")}, {QStringLiteral("SuppAdd1"), QStringLiteral("1 Mill St")},
                                                 {QStringLiteral("SuppTel"), QStringLiteral("0115550199")}});
    }
    // Prepares ACC01's statement as at the start of asAt's day.
    ReportDocument statement(const QDate &asAt)
    {
        TfrmDbStatement form;
        form.StatementAcc = QStringLiteral("ACC01");
        form.ReportDate = asAt.startOfDay();
        // Today is set apart from ReportDate, so the day the rows start and the day the ageing
        // counts from can differ.
        form.Today = Today;
        return form.prepare(db());
    }
    // One string per laid row of the band, its texts joined with '|'.
    static QStringList rows(const ReportDocument &doc, BandKind band)
    {
        QStringList all;
        for (const LaidRow &row : doc.rowsOf(band))
            all << row.texts().join(QLatin1Char('|'));
        return all;
    }
};

TEST_F(AccountReportsTest, theStatementRunsItsBalanceFromTheBroughtForwardAndAgesEveryAmount)
{
    history("ACC01", Today.addDays(-200), 300, "I", 0, "90");       // before the statement: Overdue
    history("ACC01", Today.addDays(-70), -120, "P", 4);              // before: > 60 Days
    history("ACC01", Today.addDays(-45), 100, "I", 0, "501");        // an invoice 45 days old
    history("ACC01", Today.addDays(-10), -40, "P", 7, "501", "", "To Invoice");
    history("ACC01", Today.addDays(-9), 0, "P", 8);                  // nothing moves: not printed
    history("ACC01", Today.addDays(-5), 25, "D", 0, "", "Delivery fee");
    history("ACC01", Today.addDays(-2), -15, "C", 0, "", "Damaged tray");
    history("ACC02", Today.addDays(-5), 999, "I", 0, "600");         // another account

    // As at 01/05/2026 the 300 and -120 dated before it bring forward 180; the rows then run
    // 180+100=280, -40=240, +25=265, -15=250, with the zero payment and ACC02's invoice left out.
    const ReportDocument doc = statement(Today.addDays(-60));
    EXPECT_EQ(doc.title, QStringLiteral("Client Statement"));
    // All title rows joined into one string: each expected fragment only needs to appear somewhere
    // in it.
    const QString title = rows(doc, BandKind::Title).join(QLatin1Char('|'));
    for (const char *text : {"STATEMENT", " Statement to", "O'Brien Catering", "4 Dock Road", "Account No: ACC01", "As at: 01/05/2026", "Balance B/F",
                             "180.00"})
        EXPECT_TRUE(title.contains(QLatin1String(text))) << text << " in " << title.toStdString();
    EXPECT_EQ(rows(doc, BandKind::ColumnHeader), QStringList{QStringLiteral("Date|Type|Description / Details|Debit|Credit|Balance")});
    // Positive amounts print as debits and negative ones as credits, each without its sign, with
    // the type word taken from I, P, D or C.
    EXPECT_EQ(rows(doc, BandKind::Detail), (QStringList{QStringLiteral("16/05/2026|Invoice|Invoice No: 501|100.00|0.00|280.00"),
                                                        QStringLiteral("20/06/2026|Payment|Receipt No: 7|0.00|40.00|240.00"),
                                                        QStringLiteral("25/06/2026|JNL Debit|Delivery fee|25.00|0.00|265.00"),
                                                        QStringLiteral("28/06/2026|JNL Credit|Damaged tray|0.00|15.00|250.00")}));
    // Ageing takes every movement, not just the printed rows: current -40+25-15=-30, 45 days 100,
    // 70 days -120, 200 days overdue 300, which sum to the total due of 250.
    EXPECT_EQ(rows(doc, BandKind::Summary),
              QStringList{QStringLiteral("AGE ANALYSIS|Current|-30.00|> 30 Days|100.00|> 60 Days|-120.00|> 90 Days|0.00|Overdue|300.00|TOTAL DUE|250.00")});
}

// A payment an older till wrote without its receipt number reads the same on both engines: blank.
TEST_F(AccountReportsTest, aPaymentWithoutItsReceiptNumberShowsItBlank)
{
    history("ACC01", Today.addDays(-10), 200, "I", 0, "501");
    history("ACC01", Today.addDays(-5), -40, "P");
    // Both columns become NULL after the insert, since the helper always writes a receipt and an
    // invoice number.
    db().exec(QStringLiteral("UPDATE DbtHistory SET DbtReceipt = NULL, DbtHistInvNo = NULL"));
    // As at 31/05 both rows print with balances 200 then 160 and the numbers left blank.
    EXPECT_EQ(rows(statement(Today.addDays(-30)), BandKind::Detail),
              (QStringList{QStringLiteral("20/06/2026|Invoice|Invoice No: |200.00|0.00|200.00"),
                           QStringLiteral("25/06/2026|Payment|Receipt No: |0.00|40.00|160.00")}));
}

TEST_F(AccountReportsTest, theAgeBucketsTurnAtThirtySixtyNinetyAndOneHundredAndTwentyDays)
{
    struct Case {
        int days;
        int bucket;
    };
    // Each limit still belongs to the lower bucket: 30 days is current and 31 is the next. A date
    // three days ahead counts as current.
    for (const Case c : {Case{0, 0}, {30, 0}, {31, 1}, {60, 1}, {61, 2}, {90, 2}, {91, 3}, {120, 3}, {121, 4}, {-3, 0}})
        EXPECT_EQ(DbStatementRules::bucketOf(Today.addDays(-c.days), Today), c.bucket) << c.days;

    // The same limits hold for the brought-forward amounts and the rows.
    history("ACC01", Today.addDays(-121), 1, "I");
    // Amounts 1, 2, 4 and 8 are distinct bits, so each bucket's sum shows which rows fell into it:
    // 8 current at 30 days, 4 at 31, nothing at 61 to 90, 2 at 120 and 1 overdue at 121.
    history("ACC01", Today.addDays(-120), 2, "I");
    history("ACC01", Today.addDays(-31), 4, "I");
    history("ACC01", Today.addDays(-30), 8, "I");
    // Before every movement all four are rows; as at Today all are brought forward. The buckets
    // and the total of 15 must not change with that split.
    for (const QDate asAt : {Today.addDays(-200), Today}) {
        const Statement s = DbStatementRules(db()).compute(QStringLiteral("ACC01"), asAt, Today);
        EXPECT_EQ(s.buckets, (std::array<double, 5>{8, 4, 0, 2, 1}));
        EXPECT_DOUBLE_EQ(s.totalDue, 15);
    }
}

TEST_F(AccountReportsTest, aStatementWithoutHistoryShowsANilBalanceAndAmountsComeToTheirCents)
{
    const ReportDocument empty = statement(Today);
    // An account with no history still yields one page.
    EXPECT_EQ(empty.pageCount(), 1);
    EXPECT_TRUE(rows(empty, BandKind::Title).join(QString()).contains(QStringLiteral("0.00")));
    EXPECT_TRUE(rows(empty, BandKind::Detail).isEmpty());
    EXPECT_EQ(rows(empty, BandKind::Summary),
              QStringList{QStringLiteral("AGE ANALYSIS|Current|0.00|> 30 Days|0.00|> 60 Days|0.00|> 90 Days|0.00|Overdue|0.00|TOTAL DUE|0.00")});

    // Ten payments of 0.10 against 1.00: a float sum leaves 1.1102e-16, the cents leave nothing.
    history("ACC01", Today.addDays(-1), 1.0, "I");
    for (int i = 0; i < 10; ++i)
        history("ACC01", Today, -0.1, "P", 20 + i);
    // The account is given in lower case, yet rows.last() below needs rows to read; the as-at date
    // five days back makes all eleven movements rows.
    const Statement s = DbStatementRules(db()).compute(QStringLiteral("acc01"), Today.addDays(-5), Today);
    EXPECT_EQ(s.totalDue, 0.0);
    EXPECT_EQ(s.rows.last().balance, 0.0);
    EXPECT_EQ(s.buckets[0], 0.0);
}

TEST_F(AccountReportsTest, theBalanceBroughtForwardAcrossYearsIsWhatReadingEveryMovementGave)
{
    // Years of movements, some of them amounts the server and the program could round apart (halves of
    // a cent, a binary near-half, an amount too large for a cent's test), one without a date, one under
    // the account spelt in lower case and another account's.
    struct Movement {
        QDateTime when; // null: no date
        double amount;
        const char *acc;
    };
    const QDateTime none;
    // The dates sit on boundaries: 23:59 and 00:00 around a day's turn, rows at 121, 120, 61, 31
    // and 30 days back, and one three days after Today.
    const Movement movements[] = {
        {QDateTime(QDate(2021, 7, 2), QTime(9, 0)), 1200.00, "ACC01"},  {QDateTime(QDate(2021, 12, 31), QTime(23, 59)), -0.125, "ACC01"},
        {QDateTime(QDate(2022, 3, 14), QTime(23, 59)), 0.125, "ACC01"}, {QDateTime(QDate(2022, 3, 15), QTime(0, 0)), 1.005, "ACC01"},
        {QDateTime(QDate(2023, 5, 5), QTime(12, 0)), 2.675, "acc01"},   {QDateTime(QDate(2024, 1, 1), QTime(8, 0)), 0.1 + 0.2, "ACC01"},
        {QDateTime(QDate(2024, 6, 1), QTime(8, 0)), -0.005, "ACC01"},   {QDateTime(QDate(2025, 2, 3), QTime(8, 0)), 12345678901.235, "ACC01"},
        {QDateTime(QDate(2025, 2, 4), QTime(8, 0)), -12345678901.235, "ACC01"}, {none, 45.50, "ACC01"},
        {QDateTime(Today.addDays(-121), QTime(10, 0)), 19.99, "ACC01"}, {QDateTime(Today.addDays(-120), QTime(10, 0)), -0.015, "ACC01"},
        {QDateTime(Today.addDays(-61), QTime(10, 0)), 330.10, "ACC01"}, {QDateTime(Today.addDays(-31), QTime(23, 59)), -99.995, "ACC01"},
        {QDateTime(Today.addDays(-30), QTime(0, 0)), 7.77, "ACC01"},    {QDateTime(Today, QTime(15, 0)), -500.00, "ACC01"},
        {QDateTime(Today.addDays(3), QTime(9, 0)), 12.345, "ACC01"},    {QDateTime(QDate(2022, 1, 1), QTime(9, 0)), 999.99, "ACC02"},
    };
    // A missing date is stored as a typed null QDateTime; negative amounts are typed P and the
    // rest I.
    for (const Movement &m : movements)
        db().insert(QStringLiteral("DbtHistory"), {{QStringLiteral("DbtHistDate"), m.when.isValid() ? QVariant(m.when) : QVariant(QMetaType(QMetaType::QDateTime))},
                                                   {QStringLiteral("DbtHistAccNo"), QLatin1String(m.acc)},
                                                   {QStringLiteral("DbtHistAmount"), m.amount},
                                                   {QStringLiteral("DbtType"), m.amount < 0 ? QStringLiteral("P") : QStringLiteral("I")}});

    // The statement as it was made by reading every movement of the account into the program.
    const auto everyMovement = [&](const QDate &asAt) {
        // The reference runs one query for the account with no start date, ages every movement,
        // brings forward those dated before asAt and makes the rest rows, with a running balance
        // kept in query order.
        Statement old;
        // The bucket sums and the brought-forward balance stay in integer cents and become doubles
        // only at the end.
        std::array<qint64, 5> buckets{};
        qint64 broughtForward = 0;
        QVector<std::pair<QDate, qint64>> later;
        const SqlDialect::Condition all = DbStatementRules::historySql(db().dialect(), QStringLiteral("ACC01"));
        QSqlQuery q = db().exec(all.sql, all.values);
        while (q.next()) {
            const QDate date = SqlDates::toDate(q.value(1));
            // Each amount becomes whole cents before it is added anywhere.
            const qint64 cents = roundCents(q.value(2).toDouble());
            // The buckets take each movement whatever asAt is.
            buckets[size_t(DbStatementRules::bucketOf(date, Today))] += cents;
            if (date < asAt)
                broughtForward += cents;
            else
                later.push_back({date, cents});
        }
        qint64 running = broughtForward;
        for (const auto &[date, cents] : later) {
            running += cents;
            StatementRow row;
            row.date = date;
            row.balance = double(running) / 100;
            old.rows.push_back(row);
        }
        old.broughtForward = double(broughtForward) / 100;
        for (size_t i = 0; i < buckets.size(); ++i)
            old.buckets[i] = double(buckets[i]) / 100;
        // The total due is the last running balance, or the brought-forward amount when no rows
        // follow.
        old.totalDue = double(running) / 100;
        return old;
    };

    // The as-at dates cover no date, a date before all movements, a day holding a midnight
    // movement, the days of the boundary movements, Today and a date after it, so each movement
    // must land on the same side in both computations.
    for (const QDate &asAt : {QDate(), QDate(2020, 1, 1), QDate(2022, 3, 15), QDate(2024, 6, 1), Today.addDays(-121), Today.addDays(-120), Today.addDays(-61),
                              Today.addDays(-30), Today, Today.addDays(5)}) {
        // compute gets the account in lower case and the reference in upper case; the results must
        // still match.
        const Statement s = DbStatementRules(db()).compute(QStringLiteral("acc01"), asAt, Today);
        const Statement old = everyMovement(asAt);
        const std::string at = asAt.isValid() ? asAt.toString(Qt::ISODate).toStdString() : "no date";
        // Compared in rounded cents, so a difference of less than half a cent between the doubles
        // does not fail.
        EXPECT_EQ(roundCents(s.broughtForward), roundCents(old.broughtForward)) << at;
        EXPECT_EQ(roundCents(s.totalDue), roundCents(old.totalDue)) << at;
        for (size_t i = 0; i < s.buckets.size(); ++i)
            EXPECT_EQ(roundCents(s.buckets[i]), roundCents(old.buckets[i])) << at << " bucket " << i;
        // ASSERT so that the index loop below stays within both lists.
        ASSERT_EQ(s.rows.size(), old.rows.size()) << at;
        for (qsizetype i = 0; i < s.rows.size(); ++i) {
            // The rows must match in order and date as well as in balance.
            EXPECT_EQ(s.rows[i].date, old.rows[i].date) << at << " row " << i;
            EXPECT_EQ(roundCents(s.rows[i].balance), roundCents(old.rows[i].balance)) << at << " row " << i;
        }
    }
}

TEST_F(AccountReportsTest, aStatementFindsTheAccountsMovementsThroughAnIndex)
{
    history("ACC01", Today.addDays(-800), 300, "I", 0, "90");
    history("ACC01", Today.addDays(-10), -40, "P", 7);
    // Records the statements that compute runs; wholeReads must report none of them.
    queryplans::StatementLog log(db());
    const Statement s = DbStatementRules(db()).compute(QStringLiteral("ACC01"), Today.addDays(-30), Today);
    // The movement 800 days back is brought forward as at 30 days back.
    EXPECT_DOUBLE_EQ(s.broughtForward, 300);
    EXPECT_EQ(queryplans::wholeReads(db(), log.statements()), QStringList());
}

// A technician may run ANALYZE on the embedded file: with the statistics of years of movements the
// statement still reads its rows from the date on through the account-and-date index, not every movement
// the account ever had through the account's own.
TEST_F(AccountReportsTest, aStatementReadsItsMonthThroughTheAccountAndDateIndexAfterAnalyze)
{
    history("ACC01", Today.addDays(-800), 300, "I", 0, "90");
    history("ACC01", Today.addDays(-10), -40, "P", 7);
    history("ACC02", Today.addDays(-10), 80, "I", 0, "91");
    queryplans::analyzeAsYearsOf(db(), QStringLiteral("DbtHistory"), 2000000, 20000);
    if (!TestDatabase::onPostgres()) {
        // PostgreSQL plans three rows by its own statistics: a sequential read, which wholeReads sees past.
        const SqlDialect::Condition month = DbStatementRules::historySql(db().dialect(), QStringLiteral("ACC01"), Today.addDays(-30));
        const QString steps = queryplans::stepsOf(db(), month.sql).join(QLatin1Char('|'));
        EXPECT_TRUE(steps.startsWith(QLatin1String("SEARCH DbtHistory USING INDEX IX_DbtHistory_AccountDate (DbtHistAccNo=? AND DbtHistDate>?)"))) << steps.toStdString();
    }
    // The same month read through compute must also make no whole reads after the analysis.
    queryplans::StatementLog log(db());
    const Statement s = DbStatementRules(db()).compute(QStringLiteral("ACC01"), Today.addDays(-30), Today);
    EXPECT_DOUBLE_EQ(s.broughtForward, 300);
    // Only the -40 payment falls in the month; ACC02's invoice stays out.
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(queryplans::wholeReads(db(), log.statements()), QStringList());
}

TEST_F(AccountReportsTest, theDebtorAndCreditorListsShowEveryAccount)
{
    TfrmDebtorList debtors;
    const ReportDocument doc = debtors.prepare(db());
    EXPECT_EQ(doc.orientation, PageOrientation::Landscape);
    // The last column is the limit less the balance; the 2.5 discount prints as 2.50.
    EXPECT_EQ(rows(doc, BandKind::Detail),
              (QStringList{QStringLiteral("ACC01|O'Brien Catering|0215550100|1,000.00|2.50|Block|250.00|750.00"),
                           QStringLiteral("ACC02|Harbour Cafe|0215550100|500.00|2.50|Warn|650.00|-150.00")}));
    EXPECT_TRUE(rows(doc, BandKind::PageHeader).join(QString()).contains(QStringLiteral("Debtor List")));

    // Inserted in reverse, so the expected order shows that the list sorts rather than keeping
    // insertion order.
    supplier("SUP02", "Fresh Farms");
    supplier("SUP01", "Bakers & Sons");
    TfrmCreditorList creditors;
    EXPECT_EQ(rows(creditors.prepare(db()), BandKind::Detail),
              (QStringList{QStringLiteral("SUP01|Bakers & Sons|Sipho|1 Mill St|0115550199"),
                           QStringLiteral("SUP02|Fresh Farms|Sipho|1 Mill St|0115550199")}));
}

TEST_F(AccountReportsTest, theCreditorBalanceStatusListsWhatIsUnpaidInShadedBlocksPerSupplier)
{
    purchase("SUP01", "GRV-1", QDate(2026, 6, 1), 1150, 150, 100);
    purchase("SUP01", "GRV-2", QDate(2026, 6, 3), 230, 230);       // paid in full: left out
    purchase("SUP01", "GRV-3", QDate(2026, 6, 4), 100.004, 100);   // less than a cent open: left out
    purchase("SUP02", "INV-9", QDate(2026, 6, 2), 575, 0);
    purchase("SUP03", "INV-1", QDate(2026, 6, 5), 80.1, 0.05);
    TfrmCreditorStat form;
    form.RepLabel = QStringLiteral("Creditor Balance Status as at 30/06/2026");
    const ReportDocument doc = form.prepare(db());
    EXPECT_EQ(doc.title, QStringLiteral("Creditor Invoice Summary"));
    // One group per supplier with something still open, each header repeating the column titles.
    EXPECT_EQ(rows(doc, BandKind::GroupHeader),
              (QStringList{QStringLiteral("SUP01|Date|Invoice/GRV No|Total|Paid to Date|Balance"),
                           QStringLiteral("SUP02|Date|Invoice/GRV No|Total|Paid to Date|Balance"),
                           QStringLiteral("SUP03|Date|Invoice/GRV No|Total|Paid to Date|Balance")}));
    // The credits are not taken off here.
    EXPECT_EQ(rows(doc, BandKind::Detail),
              (QStringList{QStringLiteral("01/06/2026|GRV-1|1,150.00|150.00|1,000.00"), QStringLiteral("02/06/2026|INV-9|575.00|0.00|575.00"),
                           QStringLiteral("05/06/2026|INV-1|80.10|0.05|80.05")}));
    // Each supplier's footer totals its rows; with one open row apiece they equal that row.
    EXPECT_EQ(rows(doc, BandKind::GroupFooter),
              (QStringList{QStringLiteral("Total for Supplier|1,150.00|150.00|1,000.00"), QStringLiteral("Total for Supplier|575.00|0.00|575.00"),
                           QStringLiteral("Total for Supplier|80.10|0.05|80.05")}));
    // The blocks alternate by supplier: SUP01's header, row and footer white, SUP02's grey,
    // SUP03's white again.
    const QRgb white = QColor(Qt::white).rgba(), grey = TfrmCreditorStat::BlockShade.rgba();
    QVector<QRgb> shades;
    for (const LaidRow &row : doc.rows)
        if (row.band == BandKind::GroupHeader || row.band == BandKind::Detail || row.band == BandKind::GroupFooter)
            shades << row.background;
    EXPECT_EQ(shades, (QVector<QRgb>{white, white, white, grey, grey, grey, white, white, white}));
}

TEST_F(AccountReportsTest, periodReportsListOneAccountOrAllWithBothEndsOfThePeriodWhole)
{
    TillSimulator till(db(), 5);
    // Each sale carries one Platter line at the given price for the given debtor.
    auto sale = [&](int invNo, const char *debtor, const QDate &day, double price) {
        TillSimulator::Sale s;
        s.invNo = invNo;
        // Every sale is at 23:30, so the sales on the period's first and last days test that both
        // end days count whole.
        s.when = QDateTime(day, QTime(23, 30));
        s.debtor = QLatin1String(debtor);
        TillSimulator::Line line;
        line.plu = QStringLiteral("1001");
        line.desc = QStringLiteral("Platter");
        line.price = price;
        s.lines = {line};
        till.writeSale(s);
    };
    sale(701, "ACC01", QDate(2026, 6, 1), 1.005); // stored 1.005: the cents are 1.01
    sale(702, "ACC01", QDate(2026, 6, 30), 1.005);
    sale(703, "ACC02", QDate(2026, 6, 15), 1.005);
    sale(704, "ACC01", QDate(2026, 7, 1), 50);     // after the period
    sale(705, "", QDate(2026, 6, 15), 20);         // no debtor
    // Forces the three sales' total to 1.005 and VAT to 0.125, which round to 1.01 and 0.13 on
    // each row.
    db().exec(QStringLiteral("UPDATE InvHead SET InvTotal = 1.005, InvVATAmt = 0.125 WHERE InvNo IN (701, 702, 703)"));
    // Part-pays 702 so that its balance is 1.01-0.50=0.51.
    db().exec(QStringLiteral("UPDATE InvHead SET InvPaid = 0.5 WHERE InvNo = 702"));

    TfrmDebtorSummary one;
    one.OneAccount = true;
    one.AccountFilter = QStringLiteral("ACC01");
    one.PeriodFrom = QDate(2026, 6, 1).startOfDay();
    // PeriodTo is the start of 30 June, yet sale 702 at 23:30 that day is listed.
    one.PeriodTo = QDate(2026, 6, 30).startOfDay();
    const ReportDocument doc = one.prepare(db());
    EXPECT_EQ(doc.title, QStringLiteral("Debtor Summary"));
    EXPECT_EQ(rows(doc, BandKind::GroupHeader),
              QStringList{QStringLiteral("ACC01  O'Brien Catering|Invoice No|Date| VAT%|VAT Amount|Total (incl)|Paid To Date|Balance")});
    EXPECT_EQ(rows(doc, BandKind::Detail), (QStringList{QStringLiteral("701|01/06/2026|15.00|0.13|1.01|0.00|1.01"),
                                                        QStringLiteral("702|30/06/2026|15.00|0.13|1.01|0.50|0.51")}));
    // The totals add the rounded rows: VAT 0.13+0.13=0.26, total 1.01+1.01=2.02 and balance
    // 1.01+0.51=1.52, rather than rounding the sums 0.25 and 2.01.
    EXPECT_EQ(rows(doc, BandKind::Summary), QStringList{QStringLiteral("Totals|0.26|2.02|1.52")});

    // Without OneAccount every debtor with a sale in the period is listed, the sale with no debtor
    // among them; 704 of 1 July stays out.
    TfrmDebtorSummary all;
    all.PeriodFrom = one.PeriodFrom;
    all.PeriodTo = one.PeriodTo;
    const QStringList groups = rows(all.prepare(db()), BandKind::GroupHeader);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_TRUE(groups[0].startsWith(QStringLiteral("|Invoice No"))) << groups[0].toStdString(); // the sale without a debtor
    EXPECT_TRUE(groups[1].startsWith(QStringLiteral("ACC01  O'Brien Catering|")));
    EXPECT_TRUE(groups[2].startsWith(QStringLiteral("ACC02  Harbour Cafe|")));

    // Two payments against 701 at both ends of June, with a debit journal and two credit journals
    // between them.
    history("ACC01", QDate(2026, 6, 30), -60.5, "P", 12, "701", "", "To Invoice");
    history("ACC01", QDate(2026, 6, 2), -10, "P", 11, "701", "", "Bulk Payment");
    history("ACC01", QDate(2026, 6, 3), 25, "D", 0, "", "Fee");
    history("ACC01", QDate(2026, 6, 4), -5, "C", 0, "", "Broken glass");
    history("ACC01", QDate(2026, 6, 5), -7, "C", 0, "", "Short delivery");
    // The payments report takes the same account and period as the summary above.
    TfrmDebtorPayment payments;
    payments.OneAccount = true;
    payments.AccountFilter = QStringLiteral("ACC01");
    payments.PeriodFrom = one.PeriodFrom;
    payments.PeriodTo = one.PeriodTo;
    const ReportDocument paid = payments.prepare(db());
    // Every history row of the period, journals with the payments.
    EXPECT_EQ(rows(paid, BandKind::Detail), (QStringList{QStringLiteral("|03/06/2026|25.00|0|"), QStringLiteral("|04/06/2026|-5.00|0|"),
                                                         QStringLiteral("|05/06/2026|-7.00|0|"), QStringLiteral("701|02/06/2026|-10.00|11|Bulk Payment"),
                                                         QStringLiteral("701|30/06/2026|-60.50|12|To Invoice")}));
    // The expected order puts the journals with no invoice number before 701's payments by date;
    // the total is 25-5-7-10-60.50=-57.50.
    EXPECT_EQ(rows(paid, BandKind::Summary), QStringList{QStringLiteral("Totals|-57.50")});

    TfrmDBCrNotes credits;
    credits.OneAccount = true;
    credits.AccountFilter = QStringLiteral("ACC01");
    credits.PeriodFrom = one.PeriodFrom;
    credits.PeriodTo = one.PeriodTo;
    const ReportDocument notes = credits.prepare(db());
    // Only the C journals, newest first, with their reasons: -7 and -5 make -12.
    EXPECT_EQ(rows(notes, BandKind::Detail), (QStringList{QStringLiteral("0|05/06/2026|-7.00|Short delivery"), QStringLiteral("0|04/06/2026|-5.00|Broken glass")}));
    EXPECT_EQ(rows(notes, BandKind::Summary), QStringList{QStringLiteral("Totals|-12.00")});
}

TEST_F(AccountReportsTest, thePurchasesReportsTakeTheCreditsOffTheBalance)
{
    supplier("SUP01", "Bakers & Sons");
    // Here the balance is the total less paid less credits: 1150-150-100=900, unlike the balance
    // status above.
    purchase("SUP01", "GRV-1", QDate(2026, 6, 1), 1150, 150, 100);
    purchase("SUP01", "GRV-2", QDate(2026, 6, 30), 230, 230);
    purchase("SUP02", "INV-9", QDate(2026, 6, 2), 575, 0);
    purchase("SUP01", "GRV-0", QDate(2026, 5, 31), 99, 0);
    TfrmPurchSummary summary;
    summary.PeriodFrom = QDate(2026, 6, 1).startOfDay();
    summary.PeriodTo = QDate(2026, 6, 30).startOfDay();
    const ReportDocument doc = summary.prepare(db());
    // The period runs from 1 to 30 June: GRV-0 of 31 May is out, GRV-2 on the last day is in, and
    // INV-9 prints though SUP02 has no supplier record.
    EXPECT_EQ(rows(doc, BandKind::Detail),
              (QStringList{QStringLiteral("GRV-1|01/06/2026|15.00|150.00|1,150.00|150.00|100.00|900.00"),
                           QStringLiteral("GRV-2|30/06/2026|15.00|30.00|230.00|230.00|0.00|0.00"),
                           QStringLiteral("INV-9|02/06/2026|15.00|75.00|575.00|0.00|0.00|575.00")}));
    // The totals of VAT, total and balance: 150+30+75=255, 1150+230+575=1955 and 900+0+575=1475.
    EXPECT_EQ(rows(doc, BandKind::Summary), QStringList{QStringLiteral("Totals|255.00|1,955.00|1,475.00")});
    EXPECT_TRUE(rows(doc, BandKind::GroupHeader).first().startsWith(QStringLiteral("SUP01  Bakers & Sons|Invoice/GRV No")));

    // A 17:00 payment on the period's last day still falls inside the period.
    db().insert(QStringLiteral("PayHistory"), {{QStringLiteral("PayHistDate"), QDateTime(QDate(2026, 6, 30), QTime(17, 0))},
                                               {QStringLiteral("PayHistSupplier"), QStringLiteral("SUP01")},
                                               {QStringLiteral("PayHistSuppName"), QStringLiteral("Bakers & Sons")},
                                               {QStringLiteral("PayHistAmount"), 150.0},
                                               {QStringLiteral("PayHistInvNo"), QStringLiteral("GRV-1")}});
    // One supplier only: SUP01's single payment of 150 against GRV-1.
    TfrmPurchPayment payments;
    payments.OneAccount = true;
    payments.AccountFilter = QStringLiteral("SUP01");
    payments.PeriodFrom = summary.PeriodFrom;
    payments.PeriodTo = summary.PeriodTo;
    const ReportDocument paid = payments.prepare(db());
    EXPECT_EQ(paid.title, QStringLiteral("Purchases Payments"));
    EXPECT_EQ(rows(paid, BandKind::Detail), QStringList{QStringLiteral("GRV-1|30/06/2026|150.00")});
}

TEST_F(AccountReportsTest, theLaunchersAskTheirPickerAndTitleTheirReport)
{
    history("ACC01", QDate(2026, 6, 10), 100, "I", 0, "501");
    GlobVars::StatementAcc = QStringLiteral("ACC01");
    // The hook answers each modal dialog in place of the user; here it must be the date picker,
    // set to 1 June.
    setDialogAnswerHook([](QDialog &d) {
        auto *picker = qobject_cast<TfrmDateSelect *>(&d);
        EXPECT_NE(picker, nullptr);
        if (picker)
            picker->dateNavigator()->setSelectedDate(QDate(2026, 6, 1));
        return int(QDialog::Accepted);
    });
    // The launcher builds the preview from GlobVars::StatementAcc and the picked date; the 10 June
    // invoice is its one row.
    std::unique_ptr<TQRStandardPreview> statement(ShowDebtorStatementReport(db()));
    ASSERT_NE(statement, nullptr);
    // The picked date becomes the title's As at date.
    EXPECT_TRUE(rows(statement->document(), BandKind::Title).join(QString()).contains(QStringLiteral("As at: 01/06/2026")));
    EXPECT_EQ(rows(statement->document(), BandKind::Detail).size(), 1);

    // A cancelled picker yields no report.
    setDialogAnswerHook([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_EQ(ShowDebtorStatementReport(db()), nullptr);

    purchase("SUP01", "GRV-1", QDate(2026, 6, 1), 1150, 150);
    // The purchases launcher asks for a date range instead, and both of its ends are set here.
    setDialogAnswerHook([](QDialog &d) {
        auto *picker = qobject_cast<TfrmDateRange *>(&d);
        EXPECT_NE(picker, nullptr);
        if (picker) {
            picker->DateFrom->setSelectedDate(QDate(2026, 6, 1));
            // From 1 to 30 June, which covers GRV-1 of 1 June.
            picker->DateTo->setSelectedDate(QDate(2026, 6, 30));
        }
        return int(QDialog::Accepted);
    });
    std::unique_ptr<TQRStandardPreview> purchases(ShowPurchasesByInvoiceReport(db()));
    ASSERT_NE(purchases, nullptr);
    // The period text follows the system locale's short date format, so the expected text is built
    // the same way.
    const QString period = QLocale::system().toString(QDate(2026, 6, 1), QLocale::ShortFormat) + QStringLiteral(" to ") +
                           QLocale::system().toString(QDate(2026, 6, 30), QLocale::ShortFormat);
    EXPECT_TRUE(rows(purchases->document(), BandKind::PageHeader).join(QString()).contains(QStringLiteral("Purchases by Invoice/GRV for period ") + period));
    EXPECT_EQ(rows(purchases->document(), BandKind::Detail).size(), 1);

    std::unique_ptr<TQRStandardPreview> balances(ShowCreditorBalanceReport(db()));
    ASSERT_NE(balances, nullptr);
    // The balance status is dated by the real clock, not by the fixture's Today.
    EXPECT_TRUE(rows(balances->document(), BandKind::PageHeader)
                    .join(QString())
                    .contains(QStringLiteral("Creditor Balance Status as at ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    std::unique_ptr<TQRStandardPreview> list(ShowDebtorListReport(db()));
    ASSERT_NE(list, nullptr);
    // Both fixture debtors appear in the list.
    EXPECT_EQ(rows(list->document(), BandKind::Detail).size(), 2);
    // The creditor list launcher must return a preview even though this test inserts no suppliers.
    std::unique_ptr<TQRStandardPreview> creditors(ShowCreditorListReport(db()));
    ASSERT_NE(creditors, nullptr);
}

} // namespace
