// Supplier payments, history and statistics through the class their pages call, on both engines.
#include "PurchaseFixture.h"
#include "backoffice/purchases/SupplierPayments.h"
#include "tests/support/OtherStation.h"

namespace {

// Fixture for the supplier payment tests. It adds a SupplierPayments built on the fixture's
// database and clock, and it registers the two suppliers that every test uses.
struct SupplierPaymentsTest : PurchaseFixture {
    // Each call builds a fresh instance. Tests that set tenders and then save keep one instance in
    // a local, so the tenders and the chosen listing carry over between calls.
    SupplierPayments payments() { return SupplierPayments(db(), clock()); }
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        // MILL01 has a name and an address line, so choosing by name and reading add1 can both be
        // checked. FARM01 has only a name.
        supplier(QStringLiteral("MILL01"), QStringLiteral("Millers"), QStringLiteral("1 Mill Road"));
        supplier(QStringLiteral("FARM01"), QStringLiteral("Farm"));
    }
    // The GRV numbers a listing shows.
    QStringList listed(const SupplierPayments::Listing &l)
    {
        QStringList out;
        // Runs the listing's SQL with its bound values and collects PurNo from each row, in the
        // order the statement returns them.
        for (QSqlQuery q = db().exec(l.grvs.sql, l.grvs.values); q.next();)
            out << q.value(QStringLiteral("PurNo")).toString();
        return out;
    }
};

TEST_F(SupplierPaymentsTest, aTenderIsWrittenAsAPaymentAndAddedToThePaidAmountOnce)
{
    // The arguments are number, supplier, total and paid. G1 owes 250 - 50 = 200, G2 owes 80 and
    // G3 owes 40. PAID owes nothing, so it is never listed.
    const qint64 g1 = grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 250, 50);
    const qint64 g2 = grv(QStringLiteral("G2"), QStringLiteral("MILL01"), 80, 0);
    const qint64 g3 = grv(QStringLiteral("G3"), QStringLiteral("MILL01"), 40, 0);
    grv(QStringLiteral("PAID"), QStringLiteral("MILL01"), 10, 10);
    SupplierPayments p = payments();
    // These tenders are set before choose, and the check on the listing below shows that choose
    // resets them to zero.
    p.setTender(g1, 5); // left from an earlier page
    p.setTender(g3, 5);
    std::optional<SupplierPayments::Listing> l = p.choose(QStringLiteral("Millers"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->supplier.acc, QStringLiteral("MILL01"));
    EXPECT_EQ(l->supplier.add1, QStringLiteral("1 Mill Road"));
    EXPECT_EQ(listed(*l), (QStringList{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")}));
    EXPECT_EQ(shown(l->grvs, {"PurNo", "PurTend"}), (QStringList{QStringLiteral("G1|0"), QStringLiteral("G2|0"), QStringLiteral("G3|0")}))
        << "choosing clears every tender";

    // G1 is part-paid (100 of 200), G2 is paid to exactly its balance, and G3 is overpaid by 15,
    // which leaves it a balance of -15.
    p.setTender(g1, 100);
    p.setTender(g2, 80);  // exactly the balance
    p.setTender(g3, 55);  // more than the balance
    notices.clear();
    // Save records two notices in order: the confirmation question first, then the result message.
    ASSERT_EQ(p.btnGrvPaySaveClick(), SupplierPayments::Saved::Paid);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("You are updating invoice balances\r\rContinue?"), QStringLiteral("Payments to Supplier(s) updated")}));
    // Each tender becomes one PayHistory row of type P for the tendered amount. The name column
    // holds "MILL01 Ltd", not the "Millers" passed to choose.
    EXPECT_EQ(rows(QStringLiteral("SELECT PayHistSupplier, PayHistSuppName, PayHistAmount, PayHistInvNo, PayType FROM PayHistory ORDER BY PayHistInvNo")),
              (QStringList{QStringLiteral("MILL01|MILL01 Ltd|100|G1|P"), QStringLiteral("MILL01|MILL01 Ltd|80|G2|P"), QStringLiteral("MILL01|MILL01 Ltd|55|G3|P")}));
    // The payment is dated to the expected day with a zero time of day.
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT MIN(PayHistDate) FROM PayHistory"))), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    // PurPaid is the old paid amount plus the tender: G1 gives 50 + 100 = 150 and G3 gives 0 + 55
    // = 55. Every PurTend ends at 0, and PAID is left as it was.
    EXPECT_EQ(rows(QStringLiteral("SELECT PurNo, PurPaid, PurTend FROM PurHead ORDER BY PurNo")),
              (QStringList{QStringLiteral("G1|150|0"), QStringLiteral("G2|80|0"), QStringLiteral("G3|55|0"), QStringLiteral("PAID|10|0")}));

    // After the save, G2 has a zero balance and drops out. G1 (still owed 100) and G3 (owed -15)
    // stay in the listing.
    l = p.choose(QStringLiteral("Millers"));
    ASSERT_TRUE(l);
    EXPECT_EQ(listed(*l), (QStringList{QStringLiteral("G1"), QStringLiteral("G3")})) << "a negative balance is owed too";
    notices.clear();
    // Choosing again cleared the tenders, so this save has nothing to pay. It reports that and
    // still leaves three history rows.
    EXPECT_EQ(p.btnGrvPaySaveClick(), SupplierPayments::Saved::NothingCaptured);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No payments have been captured")}) << "saving again pays nothing twice, and says so";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PayHistory")), 3);
}

// Another station chooses "All Suppliers" and tenders on a GRV of its own in the middle of this station's
// Save, and a GRV saved with auto-tender carries its tender: this station pays exactly its own tender, and
// the other's stays the other's to pay.
TEST_F(SupplierPaymentsTest, aSaveWhileAnotherStationPaysPaysOnlyThisStationsTenders)
{
    // M1 owes 100 to MILL01 and F1 owes 30 to FARM01.
    const qint64 mine = grv(QStringLiteral("M1"), QStringLiteral("MILL01"), 100, 0);
    const qint64 theirGrv = grv(QStringLiteral("F1"), QStringLiteral("FARM01"), 30, 0);
    // The trailing argument gives AUTO a tender of 70 even though it is already fully paid.
    // Neither station's save may pay it again.
    grv(QStringLiteral("AUTO"), QStringLiteral("FARM01"), 70, 70, false, QDate(2024, 3, 12), 70);
    // A second connection under another station name stands in for a separate till. Each
    // SupplierPayments instance is tied to its own connection and station.
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    SupplierPayments ours(db(), clock(), QStringLiteral("OFFICE1")), theirs(other, clock(), QStringLiteral("OFFICE2"));
    ASSERT_TRUE(ours.choose(QStringLiteral("Millers")));
    ours.setTender(mine, 40);
    {
        // The lambda is hooked to the BEGIN issued on db(), so the other station chooses and
        // tenders while ours is inside its save. ran() confirms that the hook fired.
        OtherStation meanwhile(db(), {QStringLiteral("BEGIN")}, [&] {
            EXPECT_TRUE(theirs.choose(SupplierPayments::AllSuppliers));
            theirs.setTender(theirGrv, 30);
        });
        notices.clear();
        EXPECT_EQ(ours.btnGrvPaySaveClick(), SupplierPayments::Saved::Paid);
        EXPECT_TRUE(meanwhile.ran());
    }
    // Only this station's 40 on M1 is written. The 30 that OFFICE2 tendered on F1 and the tender
    // carried on AUTO are both left alone.
    EXPECT_EQ(rows(QStringLiteral("SELECT PayHistInvNo, PayHistAmount FROM PayHistory")), QStringList{QStringLiteral("M1|40")});
    EXPECT_EQ(rows(QStringLiteral("SELECT PurNo, PurPaid FROM PurHead ORDER BY PurNo")),
              (QStringList{QStringLiteral("AUTO|70"), QStringLiteral("F1|0"), QStringLiteral("M1|40")}));
    // The other station then saves its own tender. F1 gets 30, and AUTO still shows 70 paid.
    EXPECT_EQ(theirs.btnGrvPaySaveClick(), SupplierPayments::Saved::Paid);
    EXPECT_EQ(rows(QStringLiteral("SELECT PayHistInvNo, PayHistAmount FROM PayHistory ORDER BY PayHistInvNo")),
              (QStringList{QStringLiteral("F1|30"), QStringLiteral("M1|40")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PurNo, PurPaid FROM PurHead ORDER BY PurNo")),
              (QStringList{QStringLiteral("AUTO|70"), QStringLiteral("F1|30"), QStringLiteral("M1|40")})) << "an auto-tendered GRV is never paid twice";
}

TEST_F(SupplierPaymentsTest, allSuppliersListsEveryUnpaidGrvAndNothingUnpaidSaysSo)
{
    grv(QStringLiteral("M1"), QStringLiteral("MILL01"), 100, 0);
    // In floating point, 0.1 + 0.2 is not exactly 0.3. The leftover difference must count as no
    // balance, so F1 is left out of the listing.
    grv(QStringLiteral("F1"), QStringLiteral("FARM01"), 0.1 + 0.2, 0.3); // paid to the cent: float dust is no balance
    grv(QStringLiteral("F2"), QStringLiteral("FARM01"), 30, 0);
    SupplierPayments p = payments();
    std::optional<SupplierPayments::Listing> l = p.choose(SupplierPayments::AllSuppliers);
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->allSuppliers);
    // Unpaid GRVs from both suppliers appear in one list: M1 from MILL01 and F2 from FARM01.
    EXPECT_EQ(listed(*l), (QStringList{QStringLiteral("M1"), QStringLiteral("F2")}));

    // Once every GRV is fully paid, choose returns an empty optional and raises a notice of kind
    // 2.
    db().exec(QStringLiteral("UPDATE PurHead SET PurPaid = PurTotal"));
    notices.clear();
    EXPECT_FALSE(p.choose(QStringLiteral("Farm")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No unpaid invoices found")});
    EXPECT_EQ(notices[0].kind, 2);
    // "Batch Payment" saved with nothing chosen or tendered: said, nothing asked or stored.
    notices.clear();
    // Saving when nothing was chosen or tendered gives a notice of kind 1, asks no question and
    // writes no history.
    EXPECT_EQ(p.btnGrvPaySaveClick(), SupplierPayments::Saved::NothingCaptured);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("No payments have been captured")});
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PayHistory")), 0);
}

TEST_F(SupplierPaymentsTest, aFailedPaymentSaveStoresNoPaymentAndNoPaidAmount)
{
    const qint64 g1 = grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 250, 50);
    SupplierPayments p = payments();
    const std::optional<SupplierPayments::Listing> l = p.choose(QStringLiteral("Millers"));
    ASSERT_TRUE(l);
    p.setTender(g1, 100);
    // Each round injects a failure into one of the two writes a save makes: the PurHead update or
    // the PayHistory insert.
    for (const auto &[table, event] : {std::pair{"PurHead", "UPDATE"}, {"PayHistory", "INSERT"}}) {
        SCOPED_TRACE(table);
        // StationWork is snapshotted along with the two written tables, so it must come through a
        // failed save unchanged as well.
        const QStringList tables{QStringLiteral("PurHead"), QStringLiteral("PayHistory"), QStringLiteral("StationWork")};
        const QStringList before = TableSnapshot::of(db(), tables);
        InjectedFailure::on(db(), QLatin1String(table), QLatin1String(event));
        notices.clear();
        // The tender set before the loop survives the first failed save. Otherwise the second
        // round would return NothingCaptured instead of Failed.
        EXPECT_EQ(p.btnGrvPaySaveClick(), SupplierPayments::Saved::Failed);
        // The failure is switched off before the checks, so the next round starts with only its
        // own injection in place.
        InjectedFailure::off(db(), QLatin1String(table), QLatin1String(event));
        // All three tables match their snapshot, so a failure in either write leaves no partial
        // payment behind.
        EXPECT_EQ(TableSnapshot::of(db(), tables), before);
        EXPECT_TRUE(texts().last().contains(InjectedFailure::Text));
        EXPECT_FALSE(texts().contains(QStringLiteral("Payments to Supplier(s) updated")));
    }
}

TEST_F(SupplierPaymentsTest, theHistoryListsTheSuppliersRowsOfThePeriodBothDaysIncluded)
{
    // The MILL01 GRVs fall on the first and last day of the period and on the day after it. F1 is
    // inside the period but belongs to the other supplier.
    grv(QStringLiteral("G1"), QStringLiteral("MILL01"), 1, 0, false, QDate(2024, 3, 1));
    grv(QStringLiteral("G2"), QStringLiteral("MILL01"), 1, 0, false, QDate(2024, 3, 31));
    grv(QStringLiteral("G3"), QStringLiteral("MILL01"), 1, 0, false, QDate(2024, 4, 1));
    grv(QStringLiteral("F1"), QStringLiteral("FARM01"), 1, 0, false, QDate(2024, 3, 5));
    // Two type-P payments fall on the period's last and first days, and one type-C row falls
    // between them.
    for (const auto &[no, type, day] : {std::tuple{"G1", "P", 31}, {"G2", "C", 2}, {"G1", "P", 1}}) {
        db().insert(QStringLiteral("PayHistory"), {{QStringLiteral("PayHistDate"), QDate(2024, 3, day)}, {QStringLiteral("PayHistSupplier"), QStringLiteral("MILL01")},
                                                   {QStringLiteral("PayHistAmount"), 10}, {QStringLiteral("PayHistInvNo"), QLatin1String(no)},
                                                   {QStringLiteral("PayType"), QLatin1String(type)}});
    }
    SupplierPayments p = payments();
    auto numbers = [&](const SqlStatement &s, const char *column) {
        QStringList out;
        for (QSqlQuery q = db().exec(s.sql, s.values); q.next();)
            out << q.value(QLatin1String(column)).toString();
        return out;
    };
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    // Both boundary days are included. G3, outside the period, and F1, from the other supplier,
    // are excluded.
    EXPECT_EQ(numbers(p.purchases(QStringLiteral("MILL01"), from, to), "PurNo"), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
    // Only the two P rows are counted as payments. The C row is not.
    EXPECT_EQ(numbers(p.payments(QStringLiteral("MILL01"), from, to), "PayHistDate").size(), 2);
    // Debit notes are the type-C rows only.
    EXPECT_EQ(numbers(p.debitNotes(QStringLiteral("MILL01"), from, to), "PayHistInvNo"), QStringList{QStringLiteral("G2")});
    // Only the prefix of each heading is checked, so the date formatting that follows it is left
    // untested.
    EXPECT_TRUE(SupplierPayments::purchasesHeading(from, to).startsWith(QStringLiteral("Purchases by Invoice/GRV for period ")));
    EXPECT_TRUE(SupplierPayments::paymentsHeading(from, to).startsWith(QStringLiteral("Payments to Suppliers for period ")));
}

TEST_F(SupplierPaymentsTest, theStatisticsCountTheSuppliersGrvsAndPaymentsAndNameTheLastOnes)
{
    // Builds G01 to G22 with totals of 10 × i, each dated i days later than the last. The sum is
    // 10 × (22 × 23 / 2) = 2530, the average is 115, and G22 is the last at 220.
    for (int i = 1; i <= 22; ++i)
        grv(QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("MILL01"), 10 * i, 0, false, QDate(2024, 3, 1).addDays(i));
    // Two lines go on the last GRV so that grvLines can be checked against it.
    grvLine(QStringLiteral("G22"), QStringLiteral("FLOUR"), 2, 5);
    grvLine(QStringLiteral("G22"), QStringLiteral("SALT"), 1, 3);
    const struct {
        const char *no, *type;
        double amount;
        int day;
    } pays[] = {{"G09", "P", 100, 20}, {"G10", "P", 50, 5}, {"G02", "P", 30, 28}, {"C-1", "C", -12.5, 4}};
    for (const auto &pay : pays)
        db().insert(QStringLiteral("PayHistory"), {{QStringLiteral("PayHistDate"), QDate(2024, 3, pay.day)}, {QStringLiteral("PayHistSupplier"), QStringLiteral("MILL01")},
                                                   {QStringLiteral("PayHistAmount"), pay.amount}, {QStringLiteral("PayHistInvNo"), QLatin1String(pay.no)},
                                                   {QStringLiteral("PayType"), QLatin1String(pay.type)}});
    const SupplierPayments::Statistics s = payments().statistics(QStringLiteral("MILL01"));
    EXPECT_EQ(s.grvs.count, 22);
    EXPECT_DOUBLE_EQ(s.grvs.total, 2530);
    EXPECT_DOUBLE_EQ(s.grvs.average, 115);
    EXPECT_EQ(s.grvs.lastNumber, QStringLiteral("G22"));
    EXPECT_DOUBLE_EQ(s.grvs.lastAmount, 220);
    EXPECT_EQ(s.grvs.lastDate, QDate(2024, 3, 23));
    // last20 caps the listing at 20 rows even though 22 GRVs exist.
    EXPECT_EQ(rows(s.grvs.last20.sql, s.grvs.last20.values).size(), 20);
    const SqlStatement lines = payments().grvLines(s.grvs.lastNumber);
    QStringList descs;
    // The second field of each row is the line's description.
    for (const QString &r : rows(lines.sql, lines.values))
        descs << r.section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(descs, (QStringList{QStringLiteral("SALT"), QStringLiteral("FLOUR")})) << "the last GRV's lines, by description descending";

    EXPECT_EQ(s.payments.count, 3);
    EXPECT_DOUBLE_EQ(s.payments.total, 180);
    EXPECT_DOUBLE_EQ(s.payments.average, 60);
    // By text, G10 sorts above G09 and G02, so it is taken as last even though its day is the
    // earliest of the three.
    EXPECT_EQ(s.payments.lastNumber, QStringLiteral("G10")) << "the highest GRV number, not the latest day";
    EXPECT_DOUBLE_EQ(s.payments.lastAmount, 50);
    EXPECT_EQ(s.payments.lastDate, QDate(2024, 3, 5));
    EXPECT_EQ(s.debitNotes.count, 1);
    EXPECT_DOUBLE_EQ(s.debitNotes.total, 12.5) << "as absolute values";
    EXPECT_DOUBLE_EQ(s.debitNotes.average, 12.5);

    // A supplier with no GRVs or payments gets zero counts, an average of 0 rather than a division
    // by zero, an empty last number and an invalid last date.
    const SupplierPayments::Statistics none = payments().statistics(QStringLiteral("FARM01"));
    EXPECT_EQ(none.grvs.count, 0);
    EXPECT_DOUBLE_EQ(none.grvs.average, 0);
    EXPECT_TRUE(none.grvs.lastNumber.isEmpty());
    EXPECT_FALSE(none.payments.lastDate.isValid());
}

TEST_F(SupplierPaymentsTest, aPaymentKeepsTheWholeGrvNumberAlsoOnAnOlderDatabase)
{
    // On Postgres the column is narrowed to 15 characters to match an older schema.
    // CreateModFields must then widen it without raising any notice.
    if (TestDatabase::onPostgres()) {
        db().execDirect(QStringLiteral("ALTER TABLE PayHistory ALTER COLUMN PayHistInvNo TYPE VARCHAR(15)"));
        dm.CreateModFields();
        EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    }
    // The 19 characters plus the appended '9' make a 20-character number, wider than the narrowed
    // column.
    const QString number = QStringLiteral("INV-2024-03-0000001");
    ASSERT_EQ(number.size(), 19);
    const qint64 g = grv(number + QLatin1Char('9'), QStringLiteral("MILL01"), 10, 0);
    SupplierPayments p = payments();
    const std::optional<SupplierPayments::Listing> l = p.choose(QStringLiteral("Millers"));
    ASSERT_TRUE(l);
    p.setTender(g, 10);
    ASSERT_EQ(p.btnGrvPaySaveClick(), SupplierPayments::Saved::Paid);
    // The stored number is all 20 characters, with nothing cut off.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT PayHistInvNo FROM PayHistory")).toString(), number + QLatin1Char('9'));
}

} // namespace
