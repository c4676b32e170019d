// The debtor rules without a window: the master file's save and buttons, payments in both modes,
// journals and the take-on, each compared row for row, and each one's failure leaving nothing behind.
#include "DebtorFixture.h"
#include "backoffice/debtors/DebtorAccounts.h"
#include "backoffice/debtors/DebtorHistory.h"
#include "backoffice/debtors/DebtorJournals.h"
#include "backoffice/debtors/DebtorPayments.h"
#include "tests/support/OtherStation.h"

#include "backoffice/debtors/DebtorPaymentPage.h"

#include <QSqlRecord>
#include <limits>

namespace {

using DebtorRules = DebtorFixture;

// Everything a posting may change, to show that a failed one changed nothing.
struct Snapshot {
    QStringList history, invoices, debtors, lines;
    QString system;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(DebtorFixture &f)
{
    return {f.rows(QStringLiteral("SELECT DbtHistAccNo, DbtHistAmount, DbtReceipt, DbtType FROM DbtHistory ORDER BY DbtHistId")),
            f.rows(QStringLiteral("SELECT InvNo, InvPaid, InvTend FROM InvHead ORDER BY InvID")),
            f.rows(QStringLiteral("SELECT DbtAcc, DbtBalance FROM Debtors ORDER BY DbtID")),
            f.rows(QStringLiteral("SELECT InvDetInvNo FROM InvDetails ORDER BY InvDetID")),
            f.rows(QStringLiteral("SELECT InvoiceNo, ReceiptNo, TakeON FROM System")).join(QString())};
}

// Works through the refusals first, then an add, then an edit. A refused save must leave the
// Debtors table at the fixture's two rows, and it must post exactly one notice.
TEST_F(DebtorRules, savingRefusesAMissingOrTakenAccountAndAnEditKeepsTheBalance)
{
    DebtorAccounts accounts(db());
    // Each refusal gives the account and name typed in, the only notice expected, and the field
    // that save() asks the page to put the cursor on.
    struct Case {
        const char *acc, *name, *refusal;
        DebtorAccounts::SaveResult::Focus focus;
    };
    // "acc01" differs only in case from the fixture's ACC01 and is still refused as taken, so the
    // duplicate check ignores case. A name of only spaces counts as missing, so the name is
    // trimmed before the check.
    const Case cases[] = {{"", "New Shop", "Please enter an Account No", DebtorAccounts::SaveResult::Focus::Account},
                          {"acc01", "New Shop", "Account No is already on file", DebtorAccounts::SaveResult::Focus::Account},
                          {"ACC03", "  ", "Please enter a Debtor name", DebtorAccounts::SaveResult::Focus::Name}};
    for (const Case &c : cases) {
        notices.clear();
        Debtor d = DebtorAccounts::newDebtor();
        d.acc = QLatin1String(c.acc);
        d.company = QLatin1String(c.name);
        // The second argument true marks the save as an add; the edit further down passes false.
        const auto r = accounts.save(d, true);
        EXPECT_FALSE(r.saved) << c.acc;
        EXPECT_EQ(r.focus, c.focus) << c.acc;
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.refusal)}) << c.acc;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Debtors")), 2);

    notices.clear();
    Debtor added = DebtorAccounts::newDebtor();
    // These are the defaults newDebtor() fills in before the page changes anything.
    EXPECT_EQ(added.limitMode, 1);
    EXPECT_EQ(added.priceList, 1);
    added.acc = QStringLiteral("ACC03");
    added.company = QStringLiteral("Dune's Deli");
    added.balance = 99; // a new account starts at nought whatever the page held
    // The stored row shows 0.00 even though the Debtor carried 99, so an add never writes the
    // balance it is handed.
    const auto r = accounts.save(added, true);
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Information saved")});
    // r.id is the new row's DbtID, so the row is still found after the edit below tries to change
    // the account number.
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtAcc, DbtCompany, DbtBalance, DbtLimMode, DbtPList FROM Debtors WHERE DbtID = ?"), {r.id}),
              QStringList{QStringLiteral("ACC03|Dune's Deli|0.00|1|1")});

    // Another station posts a payment while the page is open; the edit of the telephone keeps it.
    Debtor edited = *accounts.find(QStringLiteral("ACC03"));
    // This writes the balance behind the copy the page holds, the way another station's payment
    // would.
    db().exec(QStringLiteral("UPDATE Debtors SET DbtBalance = 40 WHERE DbtAcc = 'ACC03'"));
    edited.tel = QStringLiteral("0215550199");
    // The expected row still reads ACC03 and 40.00. An edit therefore writes neither the account
    // number nor the balance from the page, only fields such as the telephone.
    edited.acc = QStringLiteral("CHANGED");
    ASSERT_TRUE(accounts.save(edited, false).saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtAcc, DbtTel, DbtBalance FROM Debtors WHERE DbtID = ?"), {r.id}),
              QStringList{QStringLiteral("ACC03|0215550199|40.00")});
}

// Two stations adding one account at once: the second is refused as the check refuses it.
TEST_F(DebtorRules, anAccountAnotherStationAddsDuringTheSaveIsRefused)
{
    // A second connection under its own station name plays the other office.
    Database other;
    other.open(testDb.params(), QStringLiteral("OFFICE2"));
    // OtherStation is given our connection and the statements of our save around which the other
    // station's add runs. meanwhile.ran() below confirms that the add really happened during our
    // save.
    OtherStation meanwhile(db(), {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO Debtors")}, [&] {
        Debtor theirs = DebtorAccounts::newDebtor();
        theirs.acc = QStringLiteral("ACC03");
        theirs.company = QStringLiteral("Quay Bistro");
        EXPECT_TRUE(DebtorAccounts(other).save(theirs, true).saved);
    });
    Debtor ours = DebtorAccounts::newDebtor();
    // Lower case against their upper-case ACC03, so the refusal must come from the case-blind
    // check even when the rows appear at the same moment.
    ours.acc = QStringLiteral("acc03");
    ours.company = QStringLiteral("Quay Deli");
    notices.clear();
    const auto r = DebtorAccounts(db()).save(ours, true);
    EXPECT_TRUE(meanwhile.ran());
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.focus, DebtorAccounts::SaveResult::Focus::Account);
    EXPECT_EQ(texts().last(), QStringLiteral("Account No is already on file"));
    // Only their row exists, in any case of the account number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Debtors WHERE lower(DbtAcc) = 'acc03'")), 1);
}

TEST_F(DebtorRules, theListButtonsFollowTheRightsAndAnEmptyFileLeavesOnlyAdd)
{
    // Rights start all false apart from the ones set here.
    GlobVars::Rights rights;
    rights.RAdd = true;
    DebtorButtons onlyAdd;
    onlyAdd.add = true;
    // The first argument true is the empty-file case. With only the add right, only the add flag
    // of the eight is on.
    EXPECT_EQ(DebtorAccounts::buttons(true, rights), onlyAdd);
    rights.REdit = rights.RDel = rights.RPrnt = true;
    // With an empty file the extra rights change nothing, and add stays the only button.
    EXPECT_EQ(DebtorAccounts::buttons(true, rights), onlyAdd);
    const DebtorButtons all{true, true, true, true, true, true, true, true};
    // With rows on file and all four rights, every one of DebtorButtons' eight flags is on.
    EXPECT_EQ(DebtorAccounts::buttons(false, rights), all);
    rights.REdit = false;
    rights.RAdd = false;
    // Taking away the edit and add rights leaves only the third and fourth flags, in
    // DebtorButtons' field order, even though the delete and print rights are still held.
    DebtorButtons noEdit{false, false, true, true, false, false, false, false};
    EXPECT_EQ(DebtorAccounts::buttons(false, rights), noEdit);
}

TEST_F(DebtorRules, theOpenInvoiceListLeavesCashSalesAndSettledInvoicesOut)
{
    const int a = invoice("ACC01", 100);
    const int b = invoice("ACC01", 80, 5);
    const int c = invoice("ACC02", 60);
    invoice("CASH", 45);
    // This cash sale is written with a lower-case debtor straight into InvHead, and it is left out
    // of the list as well.
    db().exec(QStringLiteral("INSERT INTO InvHead (InvNo, InvDebtor, InvTotal, InvPaid, InvDate) VALUES (900, 'cash', 10, 0, ?)"), {clock});
    const int settled = invoice("ACC02", 30);
    // What is left on this invoice is 0.001, under half a cent, and the list drops it as settled.
    db().exec(QStringLiteral("UPDATE InvHead SET InvPaid = 29.999 WHERE InvNo = ?"), {settled}); // paid to the cent
    DebtorPayments payments(dm);
    QStringList all;
    // An empty account asks for every debtor's open invoices. Each entry carries the debtor's name
    // and its outstanding balance, formatted to two decimals.
    for (const OpenInvoice &i : payments.openInvoices(QString()))
        all << QStringLiteral("%1 %2 %3").arg(i.invNo).arg(i.name).arg(i.balance(), 0, 'f', 2);
    // The list comes back in the order a, b, c: the two ACC01 invoices, then ACC02's. Neither cash
    // sale nor the settled invoice appears.
    EXPECT_EQ(all, (QStringList{QStringLiteral("%1 O'Brien Catering 100.00").arg(a), QStringLiteral("%1 O'Brien Catering 80.00").arg(b),
                                QStringLiteral("%1 Harbour Cafe 60.00").arg(c)}));
    EXPECT_EQ(payments.openInvoices(QStringLiteral("ACC02")).size(), 1);
}

TEST_F(DebtorRules, payingEachInvoiceGivesEachItsReceiptAndLowersEveryDebtorByItsOwnTenders)
{
    // Starting the receipt counter at 7 means the four payments below must take receipts 8 to 11,
    // one for each invoice.
    db().exec(QStringLiteral("UPDATE System SET ReceiptNo = 7"));
    const int a = invoice("ACC01", 100), b = invoice("ACC01", 80), c = invoice("ACC01", 55.5), d = invoice("ACC02", 60);
    // Another station's tender in progress stays where it is.
    db().exec(QStringLiteral("UPDATE InvHead SET InvTend = 12 WHERE InvNo = ?"), {d});
    DebtorPayments payments(dm);
    QVector<OpenInvoice> list = payments.openInvoices(QString());
    // The entries come back as a, b, c, d, which the index assignments below depend on.
    ASSERT_EQ(list.size(), 4);
    list[0].tendered = 100;
    list[1].tendered = 30.1;
    list[2].tendered = 0.2;
    list[3].tendered = 25;
    // The total is 100 + 30.1 + 0.2 + 25 = 155.3, paid in four receipts.
    const DebtorPayments::Result r = payments.PayToInvoice(list);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.receipts, 4);
    EXPECT_DOUBLE_EQ(r.total, 155.3);
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtHistDate, DbtHistAccNo, DbtHistName, DbtHistAmount, DbtHistInvNo, DbtReceipt, DbtType, DbtMode "
                                  "FROM DbtHistory ORDER BY DbtHistId"))
                  .size(),
              4);
    // Each payment is written as a negative amount of type P, in "To Invoice" mode, carrying its
    // own invoice and its own receipt number.
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtHistAccNo, DbtHistName, DbtHistAmount, DbtHistInvNo, DbtReceipt, DbtType, DbtMode FROM DbtHistory "
                                  "ORDER BY DbtHistId")),
              (QStringList{QStringLiteral("ACC01|O'Brien Catering|-100.00|%1|8|P|To Invoice").arg(a),
                           QStringLiteral("ACC01|O'Brien Catering|-30.10|%1|9|P|To Invoice").arg(b),
                           QStringLiteral("ACC01|O'Brien Catering|-0.20|%1|10|P|To Invoice").arg(c),
                           QStringLiteral("ACC02|Harbour Cafe|-25.00|%1|11|P|To Invoice").arg(d)}));
    // The history rows carry the fixture's clock as their date.
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT MIN(DbtHistDate) FROM DbtHistory"))), clock);
    // The counter is left at the last receipt issued.
    EXPECT_EQ(receiptNo(), 11);
    EXPECT_DOUBLE_EQ(paidOf(a), 100);
    EXPECT_DOUBLE_EQ(paidOf(b), 30.1);
    EXPECT_DOUBLE_EQ(paidOf(c), 0.2);
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 105.2); // 235.50 - 130.30
    // ACC02's balance is 60 - 25, moved only by its own tender. Ignoring the other station's 12
    // keeps that tender out of the payment.
    EXPECT_DOUBLE_EQ(balanceOf("ACC02"), 35);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT InvTend FROM InvHead WHERE InvNo = ?"), {d}).toDouble(), 12);
    // The paid invoice is settled; the others are still open by what is left.
    EXPECT_EQ(payments.openInvoices(QStringLiteral("ACC01")).size(), 2);

    // A fresh list carries no tendered amounts. Paying it is refused, and the receipt counter
    // stays at 11 because no receipt was used.
    const DebtorPayments::Result none = payments.PayToInvoice(payments.openInvoices(QStringLiteral("ACC01")));
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(receiptNo(), 11);
}

TEST_F(DebtorRules, aLumpSumSettlesTheOldestInvoicesFirstAndTheBalanceDropsByAllOfIt)
{
    // The list is expected oldest first, with list[0] holding the older invoice.
    const int older = invoice("ACC01", 100, 20), newer = invoice("ACC01", 80, 5);
    DebtorPayments payments(dm);
    const QVector<OpenInvoice> list = payments.openInvoices(QStringLiteral("ACC01"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].invNo, older);
    // 150 is passed with the newer invoice. The older invoice is paid in full first (100), the
    // remaining 50 goes to the newer one, and the balance drops from 180 to 30. One history row
    // records the whole sum against the invoice passed, under receipt 1.
    DebtorPayments::Result r = payments.PayToBalance(list[1], 150);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(paidOf(older), 100);
    EXPECT_DOUBLE_EQ(paidOf(newer), 50);
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 30);
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtHistAccNo, DbtHistAmount, DbtHistInvNo, DbtReceipt, DbtMode FROM DbtHistory")),
              QStringList{QStringLiteral("ACC01|-150.00|%1|1|Bulk Payment").arg(newer)});

    // More than is open: every invoice is paid in full and the balance still drops by the whole amount.
    r = payments.PayToBalance(payments.openInvoices(QStringLiteral("ACC01")).first(), 45.55);
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(paidOf(newer), 80);
    EXPECT_NEAR(balanceOf("ACC01"), -15.55, 1e-9);
    // A lump sum takes one receipt however many invoices it touches, so two payments leave the
    // counter at 2.
    EXPECT_EQ(receiptNo(), 2);

    // These are refused: empty text, non-numbers, zero, negatives, and 0.004, which rounds to
    // 0.00.
    for (const char *bad : {"", "abc", "0", "-5", "0.004"})
        EXPECT_FALSE(DebtorPayments::parseAmount(QLatin1String(bad)).has_value()) << bad;
    // Spaces are trimmed and the amount is rounded to cents, as this case expects: 150.005 becomes
    // 150.01.
    EXPECT_EQ(DebtorPayments::parseAmount(QStringLiteral(" 150.005 ")), 150.01);
    // A zero amount passed as a number is refused too, and no receipt is taken.
    EXPECT_FALSE(payments.PayToBalance(list[0], 0).ok);
    EXPECT_EQ(receiptNo(), 2);
}

TEST_F(DebtorRules, aDatabaseRefusalInTheMiddleOfAPaymentLeavesEverythingAsItWas)
{
    // A non-zero counter at the start makes a leaked receipt increment show up in the snapshot's
    // System string.
    db().exec(QStringLiteral("UPDATE System SET ReceiptNo = 3"));
    invoice("ACC01", 100);
    invoice("ACC01", 80);
    DebtorPayments payments(dm);
    QVector<OpenInvoice> list = payments.openInvoices(QStringLiteral("ACC01"));
    list[0].tendered = 100;
    list[1].tendered = 10;
    // This is taken after the tenders are set, which the snapshot does not read. Only the database
    // state is compared.
    const Snapshot before = snapshot(*this);
    // The history and the invoices are written; then the debtors' table refuses.
    payments.beforeBalances = [&] { db().execDirect(QStringLiteral("ALTER TABLE Debtors RENAME TO DebtorsAway")); };
    // Mode 0 pays each invoice, and mode 1 pays a lump sum. Both must roll back fully and return
    // an error text.
    for (int mode = 0; mode < 2; ++mode) {
        const DebtorPayments::Result r = mode == 0 ? payments.PayToInvoice(list) : payments.PayToBalance(list[0], 50);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(snapshot(*this), before) << mode;
    }
}

TEST_F(DebtorRules, aJournalMovesTheBalanceByItsSignedAmountAndRefusesWhatIsMissing)
{
    DebtorJournals journals(dm);
    using T = DebtorJournals::JournalType;
    struct Refusal {
        T type;
        const char *reason, *amount, *message;
    };
    // The four refusals are: no type, a reason of only spaces, an amount that is not a number, and
    // a zero amount. Each posts exactly its one notice.
    for (const Refusal &c : {Refusal{T::None, "Fee", "25", "Please select a Joutnal Type"}, {T::Debit, "  ", "25", "Please enter a Reason"},
                             {T::Debit, "Fee", "abc", "Please enter a valid Amount"}, {T::Credit, "Fee", "0", "Please enter a valid Amount"}}) {
        notices.clear();
        EXPECT_FALSE(journals.PostJournal(QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"), c.type, QLatin1String(c.reason),
                                          QLatin1String(c.amount), clock.date())
                         .saved);
        EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
    }
    // None of the refusals wrote a history row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DbtHistory")), 0);

    notices.clear();
    ASSERT_TRUE(journals.PostJournal(QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"), T::Debit, QStringLiteral("Delivery"),
                                     QStringLiteral("25"), QDate(2026, 6, 14))
                    .saved);
    // The credit is posted against lower-case acc01 with a negative amount typed in. The sign is
    // dropped, and the credit's direction comes from its type.
    const auto credit = journals.PostJournal(QStringLiteral("acc01"), QStringLiteral("O'Brien Catering"), T::Credit, QStringLiteral("Damaged"),
                                             QStringLiteral("-25"), QDate(2026, 6, 14));
    ASSERT_TRUE(credit.saved);
    // The result reports the unsigned amount, 25.
    EXPECT_EQ(credit.amount, 25.0);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Journal adjustment saved"), QStringLiteral("Journal adjustment saved")}));
    // A journal carries no invoice number. A debit is stored positive as type D, and a credit is
    // stored negative as type C, under the account as it was passed.
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtHistAccNo, DbtHistAmount, DbtHistInvNo, DbtType, DbtReason FROM DbtHistory ORDER BY DbtHistId")),
              (QStringList{QStringLiteral("ACC01|25.00||D|Delivery"), QStringLiteral("acc01|-25.00||C|Damaged")}));
    // The history date is the start of the journal's given day, not the clock's time.
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT MAX(DbtHistDate) FROM DbtHistory"))), QDate(2026, 6, 14).startOfDay());
    // The debit of 25 and the credit of 25 cancel out, leaving the balance where it began.
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 0);

    // A refusal of the database: no history row and no balance change.
    db().execDirect(QStringLiteral("DROP TABLE DbtHistory"));
    // With the history table gone the insert fails, and the balance must not move either.
    notices.clear();
    EXPECT_FALSE(journals.PostJournal(QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"), T::Debit, QStringLiteral("Fee"), QStringLiteral("5"),
                                      clock.date())
                     .saved);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("The journal was not saved")));
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 0);
}

// Hostile numbers in every money field of the debtors: each is refused with a message naming its
// field, and nothing is stored. (A journal of "1e308" once set the balance to -92 233 720 368 547 758.08.)
TEST_F(DebtorRules, everyDebtorAmountRefusesANumberItCannotHoldNamingTheFieldAndStoresNothing)
{
    const int open = invoice("ACC01", 100, 0);
    DebtorPayments payments(dm);
    const QVector<OpenInvoice> list = payments.openInvoices(QStringLiteral("ACC01"));
    ASSERT_EQ(list.size(), 1);
    const Snapshot before = snapshot(*this);
    // These cover overflow, infinity, not-a-number, a huge negative, twenty digits, one billion
    // and a comma-grouped number. Each must be refused, so even one billion is over the bound and
    // a comma is not accepted.
    const char *hostile[] = {"1e308", "inf", "nan", "-1e20", "99999999999999999999", "1000000000", "12,505"};
    for (const char *text : hostile) {
        SCOPED_TRACE(text);
        notices.clear();
        // A refused journal posts one notice naming the Amount field.
        EXPECT_FALSE(DebtorJournals(dm)
                         .PostJournal(QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"), DebtorJournals::JournalType::Credit,
                                      QStringLiteral("Fee"), QLatin1String(text), clock.date())
                         .saved);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].text.contains(QStringLiteral("Amount"))) << notices[0].text.toStdString();
        // journalAmount gives 0 for every input it cannot hold.
        EXPECT_EQ(DebtorJournals::journalAmount(QLatin1String(text)), 0);
        EXPECT_FALSE(DebtorPayments::parseAmount(QLatin1String(text)).has_value());

        // This is the tendered column of the payment page's model. A refused edit leaves the
        // tender at 0 and names the "Tendered" field.
        OpenInvoicesModel tendered;
        tendered.setInvoices(list);
        notices.clear();
        EXPECT_FALSE(tendered.setData(tendered.index(0, OpenInvoicesModel::Tendered), QLatin1String(text)));
        EXPECT_EQ(tendered.invoices()[0].tendered, 0);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].text.contains(QStringLiteral("\"Tendered\""))) << notices[0].text.toStdString();
    }
    // Amounts handed over as numbers are held to the same bounds.
    for (double amount : {1e308, std::numeric_limits<double>::infinity(), 1e12}) {
        // Amounts handed over as numbers cannot get round the text checks. PayToBalance refuses
        // them and names "Payment Amount".
        const DebtorPayments::Result paid = payments.PayToBalance(list[0], amount);
        EXPECT_FALSE(paid.ok) << amount;
        EXPECT_TRUE(paid.error.contains(QStringLiteral("\"Payment Amount\""))) << paid.error.toStdString();
        // The take-on is given the negative of each amount for ACC02 and is refused with an error
        // naming "Balance". The bound therefore holds on the negative side as well.
        const DebtorJournals::TakeOnResult takeOn =
            DebtorJournals(dm).CaptureOpeningBalances({{db().scalar(QStringLiteral("SELECT DbtID FROM Debtors WHERE DbtAcc = 'ACC02'")).toLongLong(), QStringLiteral("ACC02"), QStringLiteral("Harbour Cafe"), -amount}});
        EXPECT_FALSE(takeOn.ok) << amount;
        EXPECT_TRUE(takeOn.error.contains(QStringLiteral("\"Balance\""))) << takeOn.error.toStdString();
    }
    // Across every refusal in both loops, the history, invoices, debtors, lines and counters all
    // stay as they were.
    EXPECT_EQ(snapshot(*this), before);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT InvPaid FROM InvHead WHERE InvNo = ?"), {open}).toDouble(), 0);
}

TEST_F(DebtorRules, theTakeOnWritesOneOpeningInvoicePerBalanceAfterTheLastInvoiceOnce)
{
    // The take-on's invoice numbers must follow this invoice.
    const int last = invoice("CASH", 20); // the tills' last invoice
    DebtorJournals journals(dm);
    EXPECT_FALSE(journals.takeOnDone());
    // ACC03 is created with a zero balance, and debtor() returns its id. The zero balance gets no
    // opening invoice. 40.004 is rounded to 40.00.
    const QVector<DebtorJournals::OpeningBalance> balances{{debtor("ACC03", "Zero Ltd", 0), QStringLiteral("ACC03"), QStringLiteral("Zero Ltd"), 0},
                                                           {1, QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"), 115},
                                                           {2, QStringLiteral("ACC02"), QStringLiteral("Harbour Cafe"), 40.004}};
    const DebtorJournals::TakeOnResult r = journals.CaptureOpeningBalances(balances);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Only two invoices, last + 1 and last + 2, are written because the zero balance is skipped.
    // The counter is left at the last one.
    EXPECT_EQ(r.invoices, (QVector<int>{last + 1, last + 2}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT InvoiceNo FROM System")).toInt(), last + 2);
    EXPECT_TRUE(journals.takeOnDone());
    EXPECT_EQ(rows(QStringLiteral("SELECT DbtHistAccNo, DbtHistAmount, DbtHistInvNo, DbtReceipt, DbtType FROM DbtHistory ORDER BY DbtHistId")),
              (QStringList{QStringLiteral("ACC01|115.00|%1|0|I").arg(last + 1), QStringLiteral("ACC02|40.00|%1|0|I").arg(last + 2)}));
    // The VAT is taken out of the total at 15%. 115 × 15 / 115 = 15.00, and 40 × 15 / 115 = 5.217,
    // which rounds to 5.22. Nothing is marked paid, and the invoice is booked as one item on Till1
    // by Admin.
    EXPECT_EQ(rows(QStringLiteral("SELECT InvNo, InvTime, InvTotal, InvVATAmt, InvPaid, InvVatPerc, InvNumItems, InvTill, InvCashier, InvStat, InvDebtor "
                                  "FROM InvHead WHERE InvNo > ? ORDER BY InvNo"),
                   {last}),
              (QStringList{QStringLiteral("%1|12:00|115.00|15.00|0.00|15.00|1.00|Till1|Admin|I|ACC01").arg(last + 1),
                           QStringLiteral("%1|12:00|40.00|5.22|0.00|15.00|1.00|Till1|Admin|I|ACC02").arg(last + 2)}));
    // The opening invoice is dated at the start of the clock's day.
    EXPECT_EQ(SqlDates::toDateTime(db().scalar(QStringLiteral("SELECT InvDate FROM InvHead WHERE InvNo = ?"), {last + 1})), clock.date().startOfDay());
    // Each opening invoice gets one detail line, numbered 1, under PLU 999, with the same total
    // and VAT as its head.
    EXPECT_EQ(rows(QStringLiteral("SELECT InvDetInvNo, InvDetDesc, InvDetQty, InvDetTotal, InvDetPLU, InvDetVatAmt, InvDetTrnType, InvLineNo FROM InvDetails "
                                  "WHERE InvDetInvNo > ? ORDER BY InvDetID"),
                   {last}),
              (QStringList{QStringLiteral("%1|Opening Balance|1.00|115.00|999|15.00|I|1").arg(last + 1),
                           QStringLiteral("%1|Opening Balance|1.00|40.00|999|5.22|I|1").arg(last + 2)}));
    // The balances are set to the amounts taken on.
    EXPECT_DOUBLE_EQ(balanceOf("ACC01"), 115);
    EXPECT_DOUBLE_EQ(balanceOf("ACC02"), 40);

    // Once only.
    const Snapshot after = snapshot(*this);
    // A second capture is refused with this message and changes nothing, because the flag set by
    // the first one stays.
    const DebtorJournals::TakeOnResult again = journals.CaptureOpeningBalances(balances);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, QStringLiteral("Debtor take-on balances have already been captured"));
    EXPECT_EQ(snapshot(*this), after);
}

TEST_F(DebtorRules, aTakeOnThatFailsHalfWayLeavesTheAccountsTheCounterAndTheFlagAsTheyWere)
{
    invoice("CASH", 20);
    const Snapshot before = snapshot(*this);
    // With InvDetails gone, the detail insert fails after the earlier steps of the take-on have
    // run.
    db().execDirect(QStringLiteral("ALTER TABLE InvDetails RENAME TO InvDetailsAway"));
    const DebtorJournals::TakeOnResult r = DebtorJournals(dm).CaptureOpeningBalances(
        {{1, QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"), 115}, {2, QStringLiteral("ACC02"), QStringLiteral("Harbour Cafe"), 40}});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // The table is put back before the snapshot, because snapshot() reads InvDetails.
    db().execDirect(QStringLiteral("ALTER TABLE InvDetailsAway RENAME TO InvDetails"));
    EXPECT_EQ(snapshot(*this), before);
    // The take-on flag is rolled back with the rest, so the take-on can still be run.
    EXPECT_FALSE(DebtorJournals(dm).takeOnDone());
}

TEST_F(DebtorRules, theStatisticsCountEveryCreditAndShowNoneWithoutOne)
{
    const int a = invoice("ACC01", 100), b = invoice("ACC01", 50);
    DebtorHistory history(db());
    DebtorHistory::Statistics s = history.statistics(QStringLiteral("ACC01"));
    // Two invoices give a total of 150.00 and an average of 150 / 2 = 75.00. With no payments or
    // credits, the averages read 0.00.
    EXPECT_EQ(s.invoices.countText(), QStringLiteral("2"));
    EXPECT_EQ(s.invoices.totalText(), QStringLiteral("150.00"));
    EXPECT_EQ(s.invoices.averageText(), QStringLiteral("75.00"));
    EXPECT_EQ(s.payments.averageText(), QStringLiteral("0.00"));
    EXPECT_EQ(s.credits.averageText(), QStringLiteral("0.00"));
    EXPECT_EQ(s.lastCreditNo, QStringLiteral("<none>"));
    EXPECT_EQ(s.lastInvoiceNo, QString::number(b));
    EXPECT_EQ(s.lastInvoiceDate, QStringLiteral("05/06/2026"));
    // Each invoice from the fixture counts one item, so there are 2.
    EXPECT_DOUBLE_EQ(s.items, 2);

    DebtorPayments payments(dm);
    QVector<OpenInvoice> list = payments.openInvoices(QStringLiteral("ACC01"));
    // list[0] is the older invoice, a. Tendering 60 against it makes one payment under receipt 1.
    list[0].tendered = 60;
    ASSERT_TRUE(payments.PayToInvoice(list).ok);
    DebtorJournals journals(dm);
    // The two credits give a count of 2, a total of 15.50, an average of 15.5 / 2 = 7.75, and a
    // last credit of 5.50.
    for (const char *amount : {"10", "5.5"})
        ASSERT_TRUE(journals.PostJournal(QStringLiteral("ACC01"), QStringLiteral("O'Brien Catering"), DebtorJournals::JournalType::Credit,
                                         QStringLiteral("Goodwill"), QLatin1String(amount), clock.date())
                        .saved);
    s = history.statistics(QStringLiteral("ACC01"));
    EXPECT_EQ(s.payments.countText(), QStringLiteral("1"));
    EXPECT_EQ(s.payments.totalText(), QStringLiteral("60.00"));
    EXPECT_EQ(s.lastPayment, QStringLiteral("60.00"));
    EXPECT_EQ(s.lastReceiptNo, QStringLiteral("1"));
    EXPECT_EQ(s.lastPayDate, QStringLiteral("15/06/2026"));
    EXPECT_EQ(s.credits.countText(), QStringLiteral("2"));
    EXPECT_EQ(s.credits.totalText(), QStringLiteral("15.50"));
    EXPECT_EQ(s.credits.averageText(), QStringLiteral("7.75"));
    EXPECT_EQ(s.lastCredit, QStringLiteral("5.50"));
    EXPECT_EQ(s.lastCreditNo, QStringLiteral("<none>"));
    (void)a;
}

} // namespace
