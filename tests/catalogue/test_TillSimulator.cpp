// The till simulator's rows read back the way the cash-up, the day end and the dashboard read the tills' rows.
#include "CatalogueFixture.h"
#include "tests/support/TillSimulator.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// Shared setup for the till simulator tests: one fixed trading day, a rounded sum helper and a
// whole-table snapshot used to compare two databases row by row.
struct TillSimulatorTest : CatalogueFixture {
    // Every test writes into this one day, so its half-open range from midnight to the next
    // midnight picks out exactly the rows simulated.
    const QDate day{2026, 3, 14};

    // Rounds the scalar through the simulator's own round2, so a database sum of many amounts
    // compares exactly against the simulator's totals; a NULL sum over no rows reads as 0.
    double sum(const QString &sql, const QVariantList &values = {}) { return TillSimulator::round2(db().scalar(sql, values).toDouble()); }

    // Renders each row as its values joined by '|', with NULL shown as "<null>" so it differs from
    // an empty text; the order column must be unique so that two databases list their rows in the
    // same sequence.
    static QStringList snapshot(Database &on, const QString &table, const QString &order)
    {
        QStringList rows;
        QSqlQuery q = on.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
};

TEST_F(TillSimulatorTest, aSimulatedDayBalancesInvoicesLinesAndTendersAsTheSystemReadsThem)
{
    // Seed 42 fixes every random choice. The catalogue is written before the day, so the item
    // lines have Stock rows to join later.
    TillSimulator till(db(), 42);
    till.writeCatalogue();
    const TillSimulator::Totals totals = till.simulateDay(day);
    // ASSERT rather than EXPECT: the counts below, down to checked == 40, all assume this number.
    ASSERT_EQ(totals.invoices, 40);

    // The day's invoices are found by the half-open day range, and their totals add up.
    const QVariantList range{day.startOfDay(), day.addDays(1).startOfDay()};
    // The range ends before the next midnight, so a row stamped at exactly 00:00 of the following
    // day falls outside it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvHead WHERE InvDate >= ? AND InvDate < ?"), range), 40);
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("SELECT SUM(InvTotal) FROM InvHead WHERE InvDate >= ? AND InvDate < ?"), range), totals.turnover);
    // No range here: this test writes a single day, so the whole table is that day.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("SELECT SUM(InvVATAmt) FROM InvHead")), totals.vat);
    EXPECT_GT(totals.turnover, 1000.0);

    // Each invoice: its lines add up to its total and its VAT, its tenders bring in exactly its total.
    // (Rows are read in full first: a PostgreSQL connection holds one open result at a time.)
    QVector<QVariantList> rows;
    // The heads are read into a vector before any per-invoice query runs, as the comment above
    // requires.
    for (QSqlQuery q = db().exec(QStringLiteral("SELECT InvNo, InvTotal, InvVATAmt, InvTill, InvTime, InvCashier FROM InvHead ORDER BY InvNo")); q.next();)
        rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
    int checked = 0;
    for (const QVariantList &heads : rows) {
        const int invNo = heads.value(0).toInt();
        SCOPED_TRACE(invNo);
        // 0.005 is half a cent, so the sums must agree once both sides are rounded to the cent.
        EXPECT_NEAR(sum(QStringLiteral("SELECT SUM(InvDetTotal) FROM InvDetails WHERE InvDetInvNo = ?"), {invNo}), heads.value(1).toDouble(), 0.005);
        EXPECT_NEAR(sum(QStringLiteral("SELECT SUM(InvDetVatAmt) FROM InvDetails WHERE InvDetInvNo = ?"), {invNo}), heads.value(2).toDouble(), 0.005);
        // The net of a tender is PayAmount less PayChange. On a card, PayChange carries the tip,
        // as the card test below shows.
        EXPECT_NEAR(sum(QStringLiteral("SELECT SUM(PayAmount - PayChange) FROM InvTender WHERE PayInvNo = ?"), {invNo}), heads.value(1).toDouble(), 0.005);
        // Characters 5 to 7 of the till name are the station number of PosCfg.
        const QString tillName = heads.value(3).toString();
        EXPECT_TRUE(tillName == QLatin1String("TILL1") || tillName == QLatin1String("TILL2"));
        // "TILL1".mid(4, 3) holds only "1", because the name ends after index 4. Both sides then
        // read 1, and "TILL2" reads 2 on both sides.
        EXPECT_EQ(tillName.mid(4, 3).toInt(), tillName.right(1).toInt());
        // InvTime is stored as "HH:mm" text, and fromString gives an invalid time for any other
        // form.
        EXPECT_TRUE(QTime::fromString(heads.value(4).toString(), QStringLiteral("HH:mm")).isValid());
        // Every tender of an invoice must carry that invoice's cashier as PayWaiter, because the
        // waiter cash-up groups by PayWaiter.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvTender WHERE PayInvNo = ? AND PayWaiter <> ?"), {invNo, heads.value(5)}), 0);
        ++checked;
    }
    EXPECT_EQ(checked, 40);

    // Lines are numbered within their invoice; the kinds of line the day end counts are all there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvDetails WHERE InvLineNo < 1")), 0);
    // The sum only proves that at least one of the three kinds appears. Modifier lines are checked
    // on their own.
    EXPECT_GT(totals.voidLines + totals.discountLines + totals.overrideLines, 0);
    EXPECT_GT(totals.modifierLines, 0);
    // Modifier lines are the ones with an empty PLU, and their count matches the simulator's
    // exactly.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvDetails WHERE InvDetPLU = ''")), totals.modifierLines);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvDetails WHERE InvDetTrnType = 'V'")), totals.voidLines);
    // Item lines join the catalogue through their master code, as the department turnover does.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvDetails D WHERE D.InvDetPLU <> '' AND D.InvDetPLU <> 'DISC' "
                                   "AND NOT EXISTS (SELECT 1 FROM Stock S WHERE S.StkCode = D.InvDetStkMast)")),
              0);

    // Nothing is cashed up yet: the mark is null or 0, and both count alike.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvTender WHERE COALESCE(PayCsu, 0) = 0")),
              count(QStringLiteral("SELECT COUNT(*) FROM InvTender")));
    // Together with the next check, both forms of "not cashed up" (NULL and 0) occur, so the
    // COALESCE count above tests both.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM InvTender WHERE PayCsu IS NULL")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM InvTender WHERE PayCsu = 0")), 0);

    // The waiter cash-up's grouping gives the expected figures per waiter and mode.
    for (auto waiter = totals.netByWaiter.cbegin(); waiter != totals.netByWaiter.cend(); ++waiter) {
        // netByWaiter maps each waiter to the net per tender mode. The query rebuilds that figure
        // from the rows, grouped by waiter and mode.
        SCOPED_TRACE(waiter.key().toStdString());
        QSqlQuery q = db().exec(QStringLiteral("SELECT PayMode, SUM(PayAmount), SUM(PayChange) FROM InvTender WHERE PayDate = ? AND PayWaiter = ? "
                                               "GROUP BY PayWaiter, PayMode ORDER BY PayWaiter, PayMode"),
                                {day.startOfDay(), waiter.key()});
        int modes = 0;
        while (q.next()) {
            EXPECT_NEAR(q.value(1).toDouble() - q.value(2).toDouble(), waiter.value().value(q.value(0).toString()), 0.005)
                << waiter.key().toStdString() << " " << q.value(0).toString().toStdString();
            ++modes;
        }
        // Equal mode counts mean the rows hold no mode the simulator did not expect, and lack none
        // it did.
        EXPECT_EQ(modes, waiter.value().size());
    }
    // Change on a card or EFT tender is a tip. At least one card tip and some cash change must
    // occur on the day.
    EXPECT_GT(totals.change.value(QStringLiteral("Card")) + totals.change.value(QStringLiteral("EFT")), 0.0) << "card tips";
    EXPECT_GT(totals.change.value(QStringLiteral("Cash")), 0.0) << "change on cash";

    // The other rows the tills write on a day.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CashRemove")), 2);
    // EXPECT_DOUBLE_EQ is exact, which holds because sum() rounds through round2 just as the
    // simulator's totals do.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("SELECT SUM(CPAmount) FROM CashRemove WHERE CPDate >= ? AND CPDate < ?"), range), totals.payouts);
    // These fixed counts are the extra rows one simulated day writes besides invoices.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OrderAudit")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OpenTables")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clockings")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clockings WHERE ClkOut IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LaybyHead WHERE OrdStatus = '' AND OrdTotal > OrdPaid")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SuAudit")), 3);
    // The SuAudit cash figures, counted plus removed, must equal the day's net cash across all
    // tenders.
    EXPECT_NEAR(sum(QStringLiteral("SELECT SUM(SuCashT + SuRemT) FROM SuAudit")), totals.netOf(QStringLiteral("Cash")), 0.005);
    // count() reads the single value of the System row here, so the stored invoice counter must
    // equal the last invoice number handed out.
    EXPECT_EQ(count(QStringLiteral("SELECT InvoiceNo FROM System")), totals.invoiceNumbers.last());
}

// Determinism: the same seed on a fresh database must write identical rows. A further day on the
// first simulator must append without changing earlier rows.
TEST_F(TillSimulatorTest, theSameSeedWritesTheSameRowsAndTheNextDayFollowsOn)
{
    TillSimulator::DayOptions small;
    // Twelve invoices keep the snapshots short. The later day-range count expects this same
    // number.
    small.invoices = 12;
    TillSimulator first(db(), 7);
    const auto totals1 = first.simulateDay(day, small);
    const QStringList heads = snapshot(db(), QStringLiteral("InvHead"), QStringLiteral("InvNo"));
    const QStringList lines = snapshot(db(), QStringLiteral("InvDetails"), QStringLiteral("InvDetID"));
    const QStringList tenders = snapshot(db(), QStringLiteral("InvTender"), QStringLiteral("PayId"));

    // A second, empty database with its own back office, so the second simulator starts from the
    // same state the first did.
    TestDatabase other;
    TDM dm2;
    startBackOffice(dm2, other, folder.path());
    TillSimulator second(dm2.DBConnect, 7);
    const auto totals2 = second.simulateDay(day, small);
    // The comparison is exact on doubles, because the same seed repeats the same arithmetic step
    // by step.
    EXPECT_EQ(totals1.turnover, totals2.turnover);
    EXPECT_EQ(totals1.net, totals2.net);
    EXPECT_EQ(snapshot(dm2.DBConnect, QStringLiteral("InvHead"), QStringLiteral("InvNo")), heads);
    EXPECT_EQ(snapshot(dm2.DBConnect, QStringLiteral("InvDetails"), QStringLiteral("InvDetID")), lines);
    EXPECT_EQ(snapshot(dm2.DBConnect, QStringLiteral("InvTender"), QStringLiteral("PayId")), tenders);

    // A second day continues the invoice numbers and leaves the first day's rows alone.
    const auto nextDay = first.simulateDay(day.addDays(1), small);
    // The next day's first invoice number is one past the previous day's last, so numbering
    // carries over within a simulator.
    EXPECT_EQ(nextDay.invoiceNumbers.first(), totals1.invoiceNumbers.last() + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvHead WHERE InvDate >= ? AND InvDate < ?"), {day.startOfDay(), day.addDays(1).startOfDay()}), 12);
    // Rows sort by InvNo and the new day's numbers are higher, so the first 12 rows must still
    // equal the first day's snapshot unchanged.
    EXPECT_EQ(snapshot(db(), QStringLiteral("InvHead"), QStringLiteral("InvNo")).mid(0, 12), heads);
}

// A single hand-built sale with a card tender of 200 and change of 20, where the change is the tip
// on a bill of 180.
TEST_F(TillSimulatorTest, aCardTenderWithATipBringsInTheBillAndCarriesTheTip)
{
    TillSimulator till(db(), 1);
    TillSimulator::Sale sale;
    sale.tradingDate = day;
    sale.when = QDateTime(day, QTime(19, 45));
    sale.cashier = QStringLiteral("Ben");
    sale.till = QStringLiteral("TILL2");
    sale.lines.push_back({QStringLiteral("1003"), {}, QStringLiteral("Rump Steak 300g"), QStringLiteral("Grill"), 1, 180.0, 0, 78.4});
    // The tender brings in 200 - 20 = 180, which equals the line's 180.0, so the invoice balances
    // while the 20 is kept as change.
    sale.tenders.push_back({QStringLiteral("Card"), 200.0, 20.0});
    TillSimulator::Totals totals;
    const int invNo = till.writeSale(sale, &totals);

    // PayAmount - PayChange is computed by the database, to check that the stored columns give the
    // net of 180 themselves.
    QSqlQuery q = db().exec(QStringLiteral("SELECT PayAmount, PayChange, PayAmount - PayChange, PayStation, PayCsu FROM InvTender WHERE PayInvNo = ?"), {invNo});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 200.0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 180.0);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("TILL2"));
    // A fresh tender is not yet cashed up, so its PayCsu reads as false.
    EXPECT_FALSE(sqlFlag(q.value(4)));
    EXPECT_DOUBLE_EQ(totals.net.value(QStringLiteral("Card")), 180.0);
    EXPECT_DOUBLE_EQ(totals.change.value(QStringLiteral("Card")), 20.0);
    // VAT at 15% included in 180.00.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT InvVATAmt FROM InvHead WHERE InvNo = ?"), {invNo}).toDouble(), 23.48);
    // The timestamp keeps the sale's clock time, while InvDate below holds only the start of the
    // trading day.
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT InvDateTimeStamp FROM InvHead WHERE InvNo = ?"), {invNo})),
              QDateTime(day, QTime(19, 45)));
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT InvDate FROM InvHead WHERE InvNo = ?"), {invNo})), day.startOfDay());
}

} // namespace
