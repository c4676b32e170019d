// The waiter cash-up and the day end on the rows a till writes: the slips line for line, what is stored
// for the reprint, the serials, the log, that a day end commits all of its work or none of it, and that
// the day's work finds its rows through indexes, whatever the years of sales behind them.
#include "CashupDay.h"
#include "CashupFixture.h"
#include "backoffice/cashup/capture/CaptureWork.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "common/NumberFormat.h"
#include "common/ProgramEnd.h"
#include "tests/support/OtherStation.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TillSimulator.h"

namespace {

using namespace cashupday;

// Runs the waiter cash-up and the day end of one CashupDayend on the fixture's data module. The
// global trading date is set to Day, the date the tills' sales are written for.
struct CashupDayendTest : CashupFixture {
    std::unique_ptr<CashupDayend> cashup;

    void SetUp() override
    {
        CashupFixture::SetUp();
        cashup = std::make_unique<CashupDayend>(dm, raw);
        GlobVars::TradingDate = Day;
    }

    // Reads a stored slip back from DOPrint by type and serial, and splits its memo at CRLF into
    // the lines compared with the expected slip.
    QStringList storedSlip(const char *type, int serial)
    {
        const QString memo = db().scalar(QStringLiteral("SELECT PrMemo FROM DOPrint WHERE PrType = ? AND PrSerial = ?"), {QLatin1String(type), serial}).toString();
        return memo.split(QStringLiteral("\r\n"));
    }
    QStringList logMessages() { return column(QStringLiteral("SELECT LogMsg FROM SysLog ORDER BY LogID")); }
    // Reads one serial counter from System; COALESCE makes a null counter read as 0. The column
    // name is pasted into the SQL text, so only fixed names are passed.
    int serial(const char *column)
    {
        return db().scalar(QStringLiteral("SELECT COALESCE(") + QLatin1String(column) + QStringLiteral(", 0) FROM System")).toInt();
    }
    // Reads the CUReport rows stored under one serial, the description and four fields that the A4
    // reprint lays out, in the order the query returns them.
    QVector<ComposedSlip::Row> cashupRows(int serialNo)
    {
        QVector<ComposedSlip::Row> rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT CUDesc, CUFld1, CUFld2, CUFld3, CUFld4 FROM CUReport WHERE CUSerial = ?"), {serialNo});
        while (q.next())
            rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
        return rows;
    }
    // What a day end would change: the trading date, the count of open tenders (mark null or 0),
    // both serial counters, and the counts of CUReport and DOPrint rows.
    struct Before {
        QVariant tradeDate;
        int open, cu, de, cuRows, slips;
    };
    // The station's second back office, on its own connection: the pre-audit lets no other station's
    // connection through on PostgreSQL, so two day ends at once are two programs of one station.
    struct SecondBackOffice {
        TDM dm;
        std::unique_ptr<CashupDayend> cashup;
    };
    std::unique_ptr<SecondBackOffice> secondBackOffice()
    {
        auto second = std::make_unique<SecondBackOffice>();
        // The same clock and station name give the second back office the same trading day and
        // slip stamps. Its connection is opened under this station's name, so the pre-audit lets
        // it through.
        second->dm.Now = dm.Now;
        second->dm.StationName = dm.StationName;
        second->dm.DBConnect.open(testDb.params(), dm.StationName);
        second->cashup = std::make_unique<CashupDayend>(second->dm, raw);
        return second;
    }
    // In the middle of ours (which must say it stopped), the second back office runs the whole day end.
    void closeTheDayMeanwhile(const std::function<bool()> &ours, const QString &refusal)
    {
        const auto second = secondBackOffice();
        {
            // When our connection issues BEGIN, the second back office runs a complete day end, so
            // it finishes inside our own work.
            OtherStation meanwhile(db(), {QStringLiteral("BEGIN")}, [&] { EXPECT_EQ(second->cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed); });
            notices.clear();
            // ours returns true when our operation reports that it stopped.
            EXPECT_TRUE(ours());
            EXPECT_TRUE(meanwhile.ran());
        }
        ASSERT_FALSE(notices.isEmpty());
        EXPECT_EQ(notices.last().text, refusal);
        // Only the second back office's work remains: one day-end slip, one cash-up slip each for
        // Anna and Ben, and serials advanced once.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DOPrint WHERE PrType = 'D'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DOPrint WHERE PrType = 'C'")), 2) << "Anna and Ben, once each";
        EXPECT_EQ(serial("DESerial"), 1);
        EXPECT_EQ(serial("CUSerial"), 2);
        // Rolled by the second back office's day end, one day past Day.
        EXPECT_EQ(SqlDates::toDate(db().scalar(QStringLiteral("SELECT TradeDate FROM System"))), QDate(2026, 5, 11));
        EXPECT_EQ(GlobVars::TradingDate, QDate(2026, 5, 11)) << "the station now holds the open day";
    }
    Before snapshot()
    {
        return {db().scalar(QStringLiteral("SELECT TradeDate FROM System")),
                count(QStringLiteral("SELECT COUNT(*) FROM InvTender WHERE PayCsu IS NULL OR PayCsu = 0")),
                serial("CUSerial"),
                serial("DESerial"),
                count(QStringLiteral("SELECT COUNT(*) FROM CUReport")),
                count(QStringLiteral("SELECT COUNT(*) FROM DOPrint"))};
    }
    // A tender of the given trading date (none: no date), mark and time, its sale on the till.
    void tender(int invNo, const char *waiter, const QDate &date, const QVariant &csu, const QTime &at = QTime(12, 0), const char *mode = "Cash")
    {
        // The invoice number doubles as the simulator's seed, so each tender gets its own till.
        TillSimulator till(db(), quint32(invNo));
        // The tendered amount varies with the invoice: for invoice 4001, 4001 % 7 is 4, so 14.00
        // is tendered.
        auto s = sale(invNo, waiter, "TILL1", {item("1001", "Beef Burger", 1, 10)}, {{QLatin1String(mode), 10.0 + invNo % 7, 0}});
        // A tender with no date still has its sale rung on Day.
        s.tradingDate = date.isValid() ? date : Day;
        s.when = QDateTime(s.tradingDate, at);
        if (at < QTime(6, 0))
            s.when = s.when.addDays(1); // rung after midnight, on the trading day before
        till.writeSale(s);
        // Overwrites the mark and PayDate after the till has written the sale. An invalid date
        // stores a typed null PayDate rather than a date.
        db().exec(QStringLiteral("UPDATE InvTender SET PayCsu = ?, PayDate = ? WHERE PayInvNo = ?"),
                  {csu, date.isValid() ? QVariant(date.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)), invNo});
    }
    // The invoice numbers of the tender details of the waiter's stored cash-up slip, as printed.
    QStringList slipTenders(const QString &waiter)
    {
        // The waiter's first cash-up, as the lowest serial of that user's CUReport rows.
        const QVariant serial = db().scalar(QStringLiteral("SELECT MIN(CUSerial) FROM CUReport WHERE CUUser = ?"), {waiter});
        const QStringList slip =
            db().scalar(QStringLiteral("SELECT PrMemo FROM DOPrint WHERE PrType = 'C' AND PrSerial = ?"), {serial}).toString().split(QStringLiteral("\r\n"));
        QStringList out;
        // The tender detail lines start two lines below this heading and run up to the next line
        // of dashes; each one gives its first word, the invoice number. A slip without the heading
        // gives -1, and the loop does not run.
        const qsizetype header = slip.indexOf(QStringLiteral("Invoice#  Type      Tendered   Chng/Tip"));
        for (qsizetype i = header + 2; header >= 0 && i < slip.size() && !slip[i].startsWith(QLatin1String("-----")); ++i)
            out << slip[i].section(QLatin1Char(' '), 0, 0);
        return out;
    }
};

} // namespace

TEST_F(CashupDayendTest, waiterCashupSlipMatchesTheLayoutAndIsStoredSerialledAndLogged)
{
    // writeDay writes the shared day of sales, for which AnnaCashupSlip and DayEndSlip hold the
    // expected lines.
    writeDay(db());
    // The waiter to cash up is passed through a global, not as an argument.
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    EXPECT_TRUE(cashup->PrintWaiterCashup());

    ASSERT_EQ(fakePrinter->jobs.size(), 1);
    EXPECT_EQ(fakePrinter->jobs[0].name, QStringLiteral("Waiter Cashup"));
    EXPECT_EQ(fakePrinter->jobs[0].printer, QStringLiteral("Invoices"));
    // The printer receives the expanded form of exactly the lines that are stored.
    EXPECT_EQ(fakePrinter->jobs[0].data, expanded(AnnaCashupSlip));
    // The first cash-up is stored under serial 0.
    EXPECT_EQ(storedSlip("C", 0), AnnaCashupSlip);

    // The rows the A4 reprint reads, in the order they were written.
    const QVector<ComposedSlip::Row> rows = cashupRows(0);
    // One CUReport row for each reprint line of the slip, 41 in all.
    ASSERT_EQ(rows.size(), 41);
    EXPECT_EQ(rows[0], (ComposedSlip::Row{"", "", "", "", ""}));
    EXPECT_EQ(rows[1], (ComposedSlip::Row{"Date: 10/05/2026   Time: 21:30", "", "", "", ""}));
    EXPECT_EQ(rows[6], (ComposedSlip::Row{"Type", "Bill Tot", "Tendered", "Change", ""}));
    EXPECT_EQ(rows[8], (ComposedSlip::Row{"CASH", "380.00", "500.00", "120.00", ""}));
    EXPECT_EQ(rows[18], (ComposedSlip::Row{"--------", "--------", "----------", "---------", ""}));
    EXPECT_EQ(rows[21], (ComposedSlip::Row{"1003", "Voucher", "45.00", "0.00", ""}));
    EXPECT_EQ(rows[27], (ComposedSlip::Row{"1002", "Void", "1", "45.00", ""}));
    EXPECT_EQ(rows[39], (ComposedSlip::Row{"Cash due BY waitron (a-b-c)", "360.00", "", "", ""}));
    // Every row carries the waiter, an empty type and the trading day's midnight rather than the
    // print time.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUReport WHERE CUUser = ? AND CUType = ? AND CUDateTime = ?"),
                    {QStringLiteral("Anna"), QString(QLatin1String("")), Day.startOfDay()}),
              41);

    QSqlQuery slip = db().exec(QStringLiteral("SELECT PrDate, PrTill, PrUser, PrSuper FROM DOPrint WHERE PrType = 'C'"));
    ASSERT_TRUE(slip.next());
    // DOPrint keeps the full print time from the fixture clock, seconds included.
    EXPECT_EQ(SqlDates::toDateTime(slip.value(0)), QDateTime(QDate(2026, 5, 10), QTime(21, 30, 15)));
    EXPECT_EQ(slip.value(1).toString(), QStringLiteral("OFFICE1"));
    EXPECT_EQ(slip.value(2).toString(), QString());
    EXPECT_EQ(slip.value(3).toString(), QStringLiteral("Manager"));

    // The slip went out under serial 0 and the counter now holds 1, the next serial to use.
    EXPECT_EQ(serial("CUSerial"), 1);
    QSqlQuery log = db().exec(QStringLiteral("SELECT LogType, LogMsg, LogUser, LogAuth, LogFunc, LogTerm, LogTime FROM SysLog"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 1);
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("Waiter: Anna cashed up. Serial#0"));
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("Manager"));
    EXPECT_EQ(log.value(3).toString(), QString());
    EXPECT_EQ(log.value(4).toString(), QStringLiteral("Cashup"));
    EXPECT_EQ(log.value(5).toString(), QStringLiteral("OFFICE1"));
    // The log time keeps hours and minutes only.
    EXPECT_EQ(log.value(6).toString(), QStringLiteral("21:30"));
    EXPECT_FALSE(log.next());
    EXPECT_TRUE(notices.isEmpty());

    // A second cash-up of the same waiter repeats the figures under the next serial; tenders stay open.
    EXPECT_TRUE(cashup->PrintWaiterCashup());
    QStringList second = AnnaCashupSlip;
    second[5] = QStringLiteral("Serial No: 1");
    EXPECT_EQ(storedSlip("C", 1), second);
    // No tender is marked 1, so a waiter's cash-up does not close the waiter's tenders.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvTender WHERE PayCsu = 1")), 0);
}

TEST_F(CashupDayendTest, cashDueIsDecidedInCentsAndOnlyExactModeNamesCount)
{
    struct Case {
        const char *name;
        QVector<Tender> tenders;
        const char *summary; // line 39
        const char *cashLine;
    };
    const QVector<Case> cases = {
        {"card tips only", {{QStringLiteral("Card"), 120, 15}, {QStringLiteral("EFT"), 80, 5}}, "Cash due TO waitron [a-b-c]       20.00",
         "CASH           0.00      0.00      0.00"},
        // 10.10 - 0.10 is 9.999999999999998 in binary: it is still exactly the 10.00 tip.
        {"cash covers the tips exactly", {{QStringLiteral("Cash"), 10.10, 0.10}, {QStringLiteral("Card"), 60, 10}}, "CASH BALANCED OUT [a-b-c]         0.00",
         "CASH          10.00     10.10      0.10"},
        {"another spelling of cash is another mode", {{QStringLiteral("CASH"), 100, 0}, {QStringLiteral("Voucher"), 50, 0}},
         "CASH BALANCED OUT [a-b-c]         0.00", "CASH           0.00      0.00      0.00"},
        {"both spellings from one waiter", {{QStringLiteral("Cash"), 100, 20}, {QStringLiteral("CASH"), 50, 0}},
         "Cash due BY waitron [a-b-c]       80.00", "CASH          80.00    100.00     20.00"},
        {"nothing on the trading date", {}, "CASH BALANCED OUT [a-b-c]         0.00", "CASH           0.00      0.00      0.00"},
    };
    TillSimulator till(db(), 1);
    int invNo = 2000;
    // Each case sells as its own waiter, W0 to W4, so no case's tenders reach another case's slip.
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString waiter = QStringLiteral("W%1").arg(i);
        for (const Tender &t : c.tenders) {
            // Invoice numbers run on from 2001 across all cases.
            auto s = sale(++invNo, "x", "TILL1", {item("1001", "Beef Burger", 1, t.amount)}, {t});
            s.cashier = waiter;
            till.writeSale(s);
        }
        const WaiterTakings takings = cashup->LoadTakings(Day, waiter);
        const ComposedSlip slip = cashup->ComposeCashup(takings, 5, Day, clock, 0);
        // For example, cash 100 with change 20 nets 80.00. The tender named "CASH" is another mode
        // and does not add to this line.
        EXPECT_EQ(slip.lines[10], QLatin1String(c.cashLine));
        EXPECT_EQ(slip.lines[slip.lines.size() - 4], QLatin1String(c.summary)); // then rule, " ", no feed, cut
        EXPECT_TRUE(slip.lines.contains(QStringLiteral("      * No Voids/Discounts *           ")));
    }
    // The TOTALS line counts every mode, the voucher too.
    const WaiterTakings other = cashup->LoadTakings(Day, QStringLiteral("W2"));
    // W2 took CASH 100 and Voucher 50, so the TOTALS line reads 150.00 though the CASH line reads
    // 0.00.
    EXPECT_EQ(cashup->ComposeCashup(other, 5, Day, clock, 0).lines[14], QStringLiteral("TOTALS       150.00    150.00      0.00"));
}

TEST_F(CashupDayendTest, aCashupThePrinterMissesIsStoredAndReportedAsReprintable)
{
    writeDay(db());
    // The printer fails on opening the job.
    fakePrinter->failAt = QStringLiteral("open");
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    // PrintWaiterCashup returns false when the slip is not printed, though the slip is stored.
    EXPECT_FALSE(cashup->PrintWaiterCashup());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Waiter Cashup slip of Anna not printed, can be reprinted\r\rThe printer is not responding."));
    // The kind 1 notice names the waiter, says the slip can be reprinted and adds the printer's
    // own error.
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_EQ(storedSlip("C", 0), AnnaCashupSlip);
    EXPECT_EQ(serial("CUSerial"), 1);
    // The stored slip, the advanced serial and the one log row stay, since the failure is only in
    // printing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog")), 1);
}

TEST_F(CashupDayendTest, aFailingCashupStoresNothingAndKeepsTheSerial)
{
    writeDay(db());
    // With DOPrint gone, storing the slip fails.
    db().execDirect(QStringLiteral("DROP TABLE DOPrint"));
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    // The error reaches the caller as DbError, and nothing stays behind.
    EXPECT_THROW(cashup->PrintWaiterCashup(), DbError);
    // No CUReport rows, no serial step and no log row are kept.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CUReport")), 0);
    EXPECT_EQ(serial("CUSerial"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog")), 0);
    // Nothing is printed, since printing comes only after storing.
    EXPECT_TRUE(fakePrinter->jobs.isEmpty());
}

TEST_F(CashupDayendTest, dayEndCashesUpEveryWaiterRollsTheDateAndPrintsTheSlipAfterStoringIt)
{
    writeDay(db());
    // A tender of an earlier date not yet cashed up: its waiter is cashed up too (with nothing today).
    TillSimulator till(db(), 3);
    // Cara's only sale is dated the day before and is left open.
    auto old = sale(900, "Cara", "TILL1", {item("1001", "Beef Burger", 1, 10)}, {{QStringLiteral("Cash"), 10, 0}});
    old.tradingDate = Day.addDays(-1);
    till.writeSale(old);

    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed);

    // Both questions are answered yes by the fixture's default answer. The closing notice says the
    // system will shut down.
    EXPECT_EQ(noticeTexts(), (QStringList{QStringLiteral("Are you sure you want to execute a Day End?"),
                                          QStringLiteral("Day End pre-audit successful\r\rConfirm continuing with Day End?"),
                                          QStringLiteral("Day End completed\r\rThe system will shut down")}));
    EXPECT_EQ(notices.last().kind, 2);
    // The stored trading date rolls to the next day, while the running station's global keeps Day.
    EXPECT_EQ(SqlDates::toDate(db().scalar(QStringLiteral("SELECT TradeDate FROM System"))), Day.addDays(1));
    EXPECT_EQ(GlobVars::TradingDate, Day);
    // After the day end, no tender is left open or marked with anything but 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvTender WHERE PayCsu IS NULL OR PayCsu <> 1")), 0);

    // Waiters in name order, each with its own serial, then the day end.
    EXPECT_EQ(column(QStringLiteral("SELECT PrType || ':' || CAST(PrSerial AS VARCHAR(10)) FROM DOPrint ORDER BY PrID")),
              (QStringList{"C:0", "C:1", "C:2", "D:0"}));
    EXPECT_EQ(storedSlip("C", 0), AnnaCashupSlip);
    EXPECT_EQ(storedSlip("D", 0), DayEndSlip);
    EXPECT_EQ(serial("CUSerial"), 3);
    EXPECT_EQ(serial("DESerial"), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT CUUser FROM CUReport ORDER BY CUUser")), (QStringList{"Anna", "Ben", "Cara"}));
    const QStringList cara = storedSlip("C", 2);
    // Cara has nothing on the trading date, so her slip balances to 0.00 and lists no voids or
    // discounts.
    EXPECT_TRUE(cara.contains(QStringLiteral("CASH BALANCED OUT [a-b-c]         0.00")));
    EXPECT_TRUE(cara.contains(QStringLiteral("      * No Voids/Discounts *           ")));

    // The day-end rows for the reprint.
    QVector<ComposedSlip::Row> rows;
    // Every day-end row is stored under the Manager and serial 0, in DEID order.
    QSqlQuery q = db().exec(QStringLiteral("SELECT DEDesc, DEFld1, DEFld2, DEFld3, DEFld4, DEUser, DESerial FROM DEReport ORDER BY DEID"));
    while (q.next()) {
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("Manager"));
        EXPECT_EQ(q.value(6).toInt(), 0);
    }
    ASSERT_GE(rows.size(), 70);
    EXPECT_EQ(rows[0], (ComposedSlip::Row{"Date: 10/05/2026       Time: 21:30", "", "", "", ""}));
    EXPECT_EQ(rows[5], (ComposedSlip::Row{"------------------", "------", "------------", "", ""}));
    EXPECT_EQ(rows[6], (ComposedSlip::Row{"Cold Drinks", "     6", "      150.00", "", ""}));
    EXPECT_EQ(rows[14], (ComposedSlip::Row{"INVOICE CREDITS", "", "", "", ""}));
    EXPECT_EQ(rows[17], (ComposedSlip::Row{"Price Overrides", "       35.00", "     1", "", ""}));
    EXPECT_TRUE(rows.contains(ComposedSlip::Row{"Harbour Lodge", "1005", "  180.00", "  0.00", ""}));
    EXPECT_TRUE(rows.contains(ComposedSlip::Row{"     Beef Burger", "1    ", " 89.90", "", ""}));
    EXPECT_TRUE(rows.contains(ComposedSlip::Row{"", "Sub-Total  ", "      605.00", "", ""}));
    EXPECT_TRUE(rows.contains(ComposedSlip::Row{"   EFT", "45.00", "40.00", "-5.00", ""}));
    EXPECT_EQ(rows.last(), (ComposedSlip::Row{"Ben", "", "", "", ""}));

    // Printed after the commit: three cash-ups, then the day end, byte for byte what was stored.
    ASSERT_EQ(fakePrinter->jobs.size(), 4);
    EXPECT_EQ(fakePrinter->jobs[0].data, expanded(AnnaCashupSlip));
    EXPECT_EQ(fakePrinter->jobs[3].name, QStringLiteral("Day-End"));
    EXPECT_EQ(fakePrinter->jobs[3].data, expanded(DayEndSlip));

    EXPECT_EQ(logMessages(), (QStringList{QStringLiteral("Day End Started"), QStringLiteral("Day End Audit Started"),
                                          QStringLiteral("   All stations are logged out"), QStringLiteral("   There are no open tabs"),
                                          QStringLiteral("Day End Audit End"), QStringLiteral("Waiter: Anna cashed up. Serial#0"),
                                          QStringLiteral("Waiter: Ben cashed up. Serial#1"), QStringLiteral("Waiter: Cara cashed up. Serial#2"),
                                          QStringLiteral("Day-End Reset"), QStringLiteral("   Trading date rolled over to 11/05/2026"),
                                          QStringLiteral("   Cashups reset"), QStringLiteral("Day End completed")}));
    // Nine of the twelve messages are logged under Day-End by the Manager. The three cash-up
    // messages are logged under "Cashup".
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE LogFunc = 'Day-End' AND LogUser = 'Manager' AND LogAuth = 'Manager' AND LogType = 1")), 9);

    // The next day starts with no one to cash up.
    EXPECT_TRUE(cashup->WaitersToCashUp().isEmpty());
}

TEST_F(CashupDayendTest, aFailureInTheMiddleOfTheDayEndLeavesEverythingAsItWas)
{
    writeDay(db());
    const Before before = snapshot();
    // The cash-ups and the date roll go through; storing the day-end slip then fails.
    db().execDirect(QStringLiteral("DROP TABLE DEReport"));

    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Failed);

    const Before after = snapshot();
    EXPECT_EQ(SqlDates::toDateTime(after.tradeDate), SqlDates::toDateTime(before.tradeDate));
    EXPECT_EQ(after.open, before.open);
    // There were open tenders for the day end to mark, and all of them are open still.
    EXPECT_GT(after.open, 0);
    EXPECT_EQ(after.cu, before.cu);
    EXPECT_EQ(after.de, before.de);
    // Neither the waiters' rows nor any slip is kept.
    EXPECT_EQ(after.cuRows, 0);
    EXPECT_EQ(after.slips, 0);
    // Nothing is printed, since printing waits for a commit that never came.
    EXPECT_TRUE(fakePrinter->jobs.isEmpty());
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().text.startsWith(QStringLiteral("Day End failed: nothing was changed\r\r"))) << notices.last().text.toStdString();
    EXPECT_EQ(notices.last().kind, 1);
    const QStringList log = logMessages();
    EXPECT_EQ(log.mid(0, 5), (QStringList{QStringLiteral("Day End Started"), QStringLiteral("Day End Audit Started"),
                                          QStringLiteral("   All stations are logged out"), QStringLiteral("   There are no open tabs"),
                                          QStringLiteral("Day End Audit End")}));
    // The five audit lines, then a single line saying why the day end was aborted.
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log[5].startsWith(QStringLiteral("Day End aborted: ")));
}

TEST_F(CashupDayendTest, aDayEndSlipThePrinterMissesIsNamedInTheClosingMessage)
{
    writeDay(db());
    // Only a "Kitchen" printer exists, so the slips' printer name is invalid.
    fakePrinter->printers = {QStringLiteral("Kitchen")};
    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed);
    const QString last = notices.last().text;
    // The day end is committed and its closing notice is kind 2, listing each slip that was not
    // printed.
    EXPECT_EQ(notices.last().kind, 2) << "the day end succeeded: a notice, not an error";
    EXPECT_TRUE(last.startsWith(QStringLiteral("Day End completed\r\r")));
    EXPECT_TRUE(last.contains(QStringLiteral("Day End slip not printed, can be reprinted: The printer name is invalid.")));
    EXPECT_TRUE(last.contains(QStringLiteral("Waiter Cashup slip of Anna not printed, can be reprinted")));
    EXPECT_TRUE(last.endsWith(QStringLiteral("\r\rThe system will shut down")));
    // The unprinted day-end slip is stored and its serial used, so it can be reprinted.
    EXPECT_EQ(storedSlip("D", 0), DayEndSlip);
    EXPECT_EQ(serial("DESerial"), 1);
    EXPECT_EQ(logMessages().last(), QStringLiteral("Day End completed"));
    EXPECT_TRUE(logMessages().contains(QStringLiteral("Day End slip not printed, can be reprinted: The printer name is invalid.")));
}

TEST_F(CashupDayendTest, openTabsBlockTheDayEndAndChangeNothingButTheLog)
{
    writeDay(db());
    TillSimulator till(db(), 2);
    // Two tables left open by two waiters on a till.
    till.writeOpenTable(QStringLiteral("T4"), QStringLiteral("Anna"));
    till.writeOpenTable(QStringLiteral("Bar 2"), QStringLiteral("Ben"));
    const Before before = snapshot();

    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Blocked);

    // The open tabs are listed as "table (waiter)", separated by commas.
    EXPECT_EQ(noticeTexts().last(), QStringLiteral("Day End Error\r\rThere are open tabs:\rT4 (Anna), Bar 2 (Ben)\rDay end cannot continue"));
    // The tabs error is logged inside the audit, and the abort line repeats the notice.
    EXPECT_EQ(logMessages(), (QStringList{QStringLiteral("Day End Started"), QStringLiteral("Day End Audit Started"),
                                          QStringLiteral("   All stations are logged out"), QStringLiteral("Day End Error: There are open tabs"),
                                          QStringLiteral("Day End Audit End"),
                                          QStringLiteral("Day End aborted: Day End Error\r\rThere are open tabs:\rT4 (Anna), Bar 2 (Ben)")}));
    const Before after = snapshot();
    // Blocked before any work: tenders, serials and the date are unchanged.
    EXPECT_EQ(after.open, before.open);
    EXPECT_EQ(after.cu, before.cu);
    EXPECT_EQ(SqlDates::toDate(after.tradeDate), Day);
    EXPECT_TRUE(fakePrinter->jobs.isEmpty());
}

TEST_F(CashupDayendTest, anotherStationConnectedToTheServerBlocksTheDayEnd)
{
    // Only a server database can see other stations' connections.
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "an embedded database has no other stations";
    writeDay(db());
    Database tillConnection;
    // A connection under another station's name, as a till would hold.
    tillConnection.open(testDb.params(), QStringLiteral("TILL2"));
    Database ownMailer; // this station's own second connection does not count
    ownMailer.open(testDb.params(), QStringLiteral("OFFICE1"));

    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Blocked);
    // The day end is refused, naming the till's station only; the second connection under OFFICE1
    // is not listed.
    EXPECT_EQ(noticeTexts().last(), QStringLiteral("Day End Error\r\rPOS stations connected to Server:\rTILL2\rDay end cannot continue"));
    EXPECT_TRUE(logMessages().contains(QStringLiteral("Day End Error: POS Stations still connected to Server")));
    EXPECT_EQ(SqlDates::toDate(db().scalar(QStringLiteral("SELECT TradeDate FROM System"))), Day);
}

TEST_F(CashupDayendTest, noAtEitherQuestionStopsWithoutChangingAnything)
{
    writeDay(db());
    // Refuses only the first question.
    answer = [](const NotifyRequest &r) { return !r.text.startsWith(QStringLiteral("Are you sure")); };
    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Cancelled);
    // Refusing the first question logs nothing.
    EXPECT_TRUE(logMessages().isEmpty());

    // Accepts the first question and refuses the pre-audit confirmation.
    answer = [](const NotifyRequest &r) { return !r.text.startsWith(QStringLiteral("Day End pre-audit")); };
    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Cancelled);
    // Refusing the second question leaves the five audit lines, with no serial used and the date
    // kept.
    EXPECT_EQ(logMessages().size(), 5);
    EXPECT_EQ(serial("CUSerial"), 0);
    EXPECT_EQ(SqlDates::toDate(db().scalar(QStringLiteral("SELECT TradeDate FROM System"))), Day);

    // A trading date ahead of today is warned about, and the day end still asks to go on.
    db().exec(QStringLiteral("UPDATE System SET TradeDate = ?"), {Day.addDays(1).startOfDay()});
    notices.clear();
    // Refuses every question, so only the warning and the first question are shown.
    answer = [](const NotifyRequest &) { return false; };
    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Cancelled);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].text, QStringLiteral("Trading Date sequence error\r\rSystem Date: 10/05/2026\rCurrent Trading Date: 11/05/2026\r\r"
                                              "You are setting the Trading Date to a date greater than the next day"));
    // The sequence warning does not wait for an answer; the day end goes on to ask its first
    // question.
    EXPECT_FALSE(notices[0].wait);
}

TEST_F(CashupDayendTest, theMainWindowsCommandSaysToEndTheProgramOnlyAfterACompletedDayEnd)
{
    writeDay(db());
    // The free command returns true only when the day end completed, meaning the program should
    // end.
    EXPECT_TRUE(DoDayEnd(dm, raw, QStringLiteral("Invoices")));
    answer = [](const NotifyRequest &) { return false; };
    EXPECT_FALSE(DoDayEnd(dm, raw, QStringLiteral("Invoices")));
}

TEST_F(CashupDayendTest, aDatabaseFailureBeforeTheTransactionIsShownAndNothingIsThrown)
{
    writeDay(db());
    // Dropping OpenTables makes the pre-audit fail before the transaction begins.
    db().execDirect(QStringLiteral("DROP TABLE OpenTables"));
    notices.clear();
    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Failed);
    ASSERT_FALSE(notices.isEmpty());
    // The message lacks "nothing was changed", as no transaction was open; the error is shown, not
    // thrown.
    EXPECT_TRUE(notices.last().text.startsWith(QStringLiteral("Day End failed\r\r"))) << notices.last().text.toStdString();
    EXPECT_EQ(SqlDates::toDate(db().scalar(QStringLiteral("SELECT TradeDate FROM System"))), Day);
}

TEST_F(CashupDayendTest, everyLineOfALongSlipIsPrintedAndStored)
{
    TillSimulator till(db(), 5);
    till.writeCatalogue();
    const auto burger = till.catalogue().front();
    // Seven hundred cancelled lines make a day-end slip of more than 2000 lines.
    for (int order = 1; order <= 700; ++order)
        till.writeCancelledLine(order, QDateTime(Day, QTime(10, 0)), QStringLiteral("Anna"), burger, 1, 1, QStringLiteral("Test"));
    GlobVars::TradingDate = Day;
    EXPECT_TRUE(cashup->PrintDayEndReport(QStringLiteral("D")));
    const QStringList stored = storedSlip("D", 0);
    EXPECT_GT(stored.size(), 2000);
    // The whole slip is stored up to its final cut tag, and printed in full.
    EXPECT_EQ(stored.last(), QStringLiteral("<CutPaper>"));
    ASSERT_EQ(fakePrinter->jobs.size(), 1);
    EXPECT_EQ(fakePrinter->jobs[0].data, expanded(stored));
    EXPECT_EQ(serial("DESerial"), 1);
}

TEST_F(CashupDayendTest, aSimulatedDayAddsUpOnTheDayEndSlip)
{
    TillSimulator till(db(), 42);
    till.writeCatalogue();
    TillSimulator::DayOptions options;
    options.invoices = 120;
    // No open tables, since open tabs would block the day end.
    options.openTables = 0;
    const TillSimulator::Totals totals = till.simulateDay(Day, options);
    EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed);

    const QStringList slip = storedSlip("D", 0);
    double net = 0;
    // The slip's TOTAL must equal the sum of the simulator's net figures, formatted and padded to
    // 12 the way the slip does.
    for (double v : totals.net)
        net += v;
    qsizetype total = 0;
    // Finds the TOTAL line by its leading padding and label; the ASSERT below fails if it is
    // absent.
    while (total < slip.size() && !slip[total].startsWith(QStringLiteral("                     TOTAL  ")))
        ++total;
    ASSERT_LT(total, slip.size());
    EXPECT_EQ(slip[total], QStringLiteral("                     TOTAL  ") + Utils::PadText(FormatFloat(QStringLiteral("### ### ##0.00"), net), 12, QStringLiteral("L")));
    for (const QString &waiter : options.waiters) {
        // Each waiter's cash net from the simulator must appear as that waiter's cash turnover,
        // padded to 9.
        const QString cash = FormatFloat(QStringLiteral("### ### ##0.00"), totals.netByWaiter.value(waiter).value(QStringLiteral("Cash")));
        const int serialNo = db().scalar(QStringLiteral("SELECT MIN(CUSerial) FROM CUReport WHERE CUUser = ?"), {waiter}).toInt();
        EXPECT_TRUE(storedSlip("C", serialNo).contains(QStringLiteral("  CASH Turnover (a)           ") + Utils::PadText(cash, 9, QStringLiteral("L"))))
            << waiter.toStdString();
    }
    // One cash-up slip per waiter, plus the day-end slip.
    EXPECT_EQ(fakePrinter->jobs.size(), options.waiters.size() + 1);
}

TEST_F(CashupDayendTest, theDepartmentSummarySlipListsItemsByDepartmentThenModifiers)
{
    writeDay(db());
    // The summary slip takes its date from this global.
    GlobVars::SlipDate = Day.startOfDay();
    EXPECT_TRUE(cashup->PrintSummarySales());
    const QStringList expected = {
        QStringLiteral("<BoldLarge><JCentre>Marqueta Deli"),
        QStringLiteral("<NormalBold>"),
        QStringLiteral("TURNOVER SUMMARY BY DEPARTMENT<Normal>"),
        QStringLiteral(" "),
        QStringLiteral("Transaction Date: 10/05/2026"),
        QStringLiteral("<JLeft>"),
        QStringLiteral("    Description                     Qty"),
        QStringLiteral("----------------------------   --------"),
        QStringLiteral("<NormalBold>Cold Drinks<Normal>"),
        QStringLiteral("    Coca-Cola 330ml                   6"),
        QStringLiteral("                               --------"),
        QStringLiteral("                       Total          6"),
        QStringLiteral(" "),
        QStringLiteral("<NormalBold>Grill<Normal>"),
        QStringLiteral("    Beef Burger                       3"),
        QStringLiteral("    Rump Steak 300g                   2"),
        QStringLiteral("                               --------"),
        QStringLiteral("                       Total          5"),
        QStringLiteral(" "),
        QStringLiteral("<NormalBold>MODIFIERS<Normal>"),
        QStringLiteral("    Extra cheese                      2"),
        QStringLiteral("                               --------"),
        QStringLiteral("                       Total          2"),
        QStringLiteral(" "),
        QStringLiteral("<JLeft>---------------------------------------"),
        QStringLiteral("Print Date/Time: 10/05/2026 21:30"),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral("<CutPaper>"),
    };
    ASSERT_EQ(fakePrinter->jobs.size(), 1);
    EXPECT_EQ(fakePrinter->jobs[0].name, QStringLiteral("SummSales"));
    EXPECT_EQ(fakePrinter->jobs[0].data, expanded(expected));
    // The summary is printed only and never stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DOPrint")), 0);
}

TEST_F(CashupDayendTest, namesDifferingOnlyInCaseAreOneWaiterWithTheSameSlipByPickerAndByDayEnd)
{
    TillSimulator till(db(), 11);
    till.writeCatalogue();
    // Bob voids one cola at 25; BOB voids two at 20.
    auto bob = sale(3001, "Bob", "TILL1", {item("1001", "Beef Burger", 1, 100), item("4001", "Coca-Cola 330ml", -1, 25, "V")},
                    {{QStringLiteral("Cash"), 100, 10}});
    auto upper = sale(3002, "BOB", "TILL2", {item("1003", "Rump Steak 300g", 1, 50), item("4001", "Coca-Cola 330ml", -2, 20, "V")},
                      {{QStringLiteral("Card"), 50, 5}});
    till.writeSale(bob);
    till.writeSale(upper);

    // One waiter, spelt as on the first tender.
    EXPECT_EQ(cashup->WaitersToCashUp(), QStringList{QStringLiteral("Bob")});

    GlobVars::CashupWaiter = QStringLiteral("Bob");
    ASSERT_TRUE(cashup->PrintWaiterCashup());
    const QStringList byPicker = storedSlip("C", 0);
    // Cash nets 100 - 10 = 90 and card 50 - 5 = 45. The voids total 25 + 2 × 20 = 65 over 3 items.
    // Cash due is 90 less the card tip of 5, which is 85.
    for (const char *line : {"CASH          90.00    100.00     10.00", "CARD          45.00     50.00      5.00",
                             "3001      Cash         100.00     10.00", "3002      Card          50.00      5.00",
                             "      3001  Void    1       25.00", "      3002  Void    2       40.00", "TOTALS              3       65.00",
                             "Cash due BY waitron [a-b-c]       85.00"})
        EXPECT_TRUE(byPicker.contains(QLatin1String(line))) << line;

    // The day end cashes Bob up again, under serial 1.
    ASSERT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed);
    EXPECT_EQ(column(QStringLiteral("SELECT PrType || ':' || CAST(PrSerial AS VARCHAR(10)) FROM DOPrint ORDER BY PrID")),
              (QStringList{"C:0", "C:1", "D:0"}));
    QStringList byDayEnd = storedSlip("C", 1);
    ASSERT_EQ(byDayEnd.size(), byPicker.size());
    EXPECT_EQ(byDayEnd[5], QStringLiteral("Serial No: 1"));
    // Apart from the serial line, the day end's slip equals the picker's slip line for line.
    byDayEnd[5] = byPicker[5];
    EXPECT_EQ(byDayEnd, byPicker);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvTender WHERE PayCsu IS NULL OR PayCsu <> 1")), 0);
}

TEST_F(CashupDayendTest, anAccentedNameInEitherCaseIsOneWaiterWhoseSlipHoldsBothSpellings)
{
    // SQLite folds only A to Z, PostgreSQL as its locale says: the waiters are matched by the program's
    // own folding on every road.
    TillSimulator till(db(), 13);
    till.writeCatalogue();
    till.writeSale(sale(3101, "Jos\u00e9", "TILL1", {item("1001", "Beef Burger", 1, 100)}, {{QStringLiteral("Cash"), 100, 10}}));
    till.writeSale(sale(3102, "JOS\u00c9", "TILL2", {item("1003", "Rump Steak 300g", 1, 50), item("4001", "Coca-Cola 330ml", -1, 20, "V")},
                        {{QStringLiteral("Card"), 50, 5}}));
    // The two spellings are listed as one waiter, spelt as on the first sale.
    EXPECT_EQ(cashup->WaitersToCashUp(), QStringList{QStringLiteral("Jos\u00e9")});
    GlobVars::CashupWaiter = QStringLiteral("Jos\u00e9");
    ASSERT_TRUE(cashup->PrintWaiterCashup());
    const QStringList slip = storedSlip("C", 0);
    // Both invoices, and the void of the upper-case sale, are on the one slip.
    for (const char *line : {"3101      Cash         100.00     10.00", "3102      Card          50.00      5.00", "      3102  Void    1       20.00"})
        EXPECT_TRUE(slip.contains(QLatin1String(line))) << line;
}

TEST_F(CashupDayendTest, aTenderWrittenDuringTheDayEndStaysOpenForTheNextCashup)
{
    writeDay(db());
    // A till still writing once the tenders are read: on PostgreSQL through its own connection (opened
    // after the pre-audit, which would refuse it), on the embedded file through ours.
    Database tillConnection;
    // Runs after the day end has read the tenders, writing two more sales before the tenders are
    // marked.
    cashup->AfterTakingsRead = [&] {
        if (TestDatabase::onPostgres())
            tillConnection.open(testDb.params(), QStringLiteral("TILL1"));
        TillSimulator till(TestDatabase::onPostgres() ? tillConnection : db(), 12);
        till.writeSale(sale(5001, "Anna", "TILL1", {item("1001", "Beef Burger", 1, 70)}, {{QStringLiteral("Cash"), 70, 0}}));
        till.writeSale(sale(5002, "Dora", "TILL1", {item("1001", "Beef Burger", 1, 30)}, {{QStringLiteral("Cash"), 30, 0}}));
    };

    ASSERT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed);

    // Only the tenders read are marked; the two written afterwards stay open.
    EXPECT_EQ(column(QStringLiteral("SELECT PayInvNo FROM InvTender WHERE PayCsu IS NULL OR PayCsu = 0 ORDER BY PayInvNo")),
              (QStringList{"5001", "5002"}));
    EXPECT_EQ(storedSlip("C", 0), AnnaCashupSlip);
    // Dora's sale came after the read, so she gets no cash-up in this day end.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT CUUser FROM CUReport ORDER BY CUUser")), (QStringList{"Anna", "Ben"}));
    // Anna and Dora are left to cash up with the two late tenders.
    EXPECT_EQ(cashup->WaitersToCashUp(), (QStringList{"Anna", "Dora"}));
}

TEST_F(CashupDayendTest, theCashupSlipFeedsSlipFeedBlankLinesBeforeTheCut)
{
    writeDay(db());
    // Asks for three blank lines before the cut.
    db().exec(QStringLiteral("UPDATE System SET SlipFeed = ?"), {3});
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    ASSERT_TRUE(cashup->PrintWaiterCashup());
    ASSERT_EQ(fakePrinter->jobs.size(), 1);
    // The rule, line 41's blank, then three blank lines and the cut.
    EXPECT_TRUE(fakePrinter->jobs[0].data.endsWith("---------------------------------------\r\n \r\n \r\n \r\n \r\n\x1d\x56\x01"))
        << fakePrinter->jobs[0].data.right(60).toHex(' ').toStdString();
    // The stored slip keeps the blank lines and the cut tag at its end.
    EXPECT_EQ(storedSlip("C", 0).mid(AnnaCashupSlip.size() - 4), (QStringList{" ", " ", " ", " ", "<CutPaper>"}));
    EXPECT_EQ(cashupRows(0).size(), 41); // the feed is not stored for the reprint
}

TEST_F(CashupDayendTest, typesAndTheCashDebtorCompareWithoutRegardToCaseOnEveryEngine)
{
    TillSimulator till(db(), 13);
    till.writeCatalogue();
    // The cash debtor's account name is spelt in lower case.
    db().insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QStringLiteral("cash")}, {QStringLiteral("DbtCompany"), QStringLiteral("Walk-in")}});
    // An item line and a void written in lower case, on an invoice of the cash debtor spelt in lower case.
    till.writeSale(sale(6001, "Anna", "TILL1", {item("1001", "Beef Burger", 1, 80, "i"), item("4001", "Coca-Cola 330ml", -1, 20, "v")},
                        {{QStringLiteral("Cash"), 60, 0}}, "cash"));

    const WaiterTakings takings = cashup->LoadTakings(Day, QStringLiteral("Anna"));
    // The lower-case void is read as one credit of the waiter's takings.
    EXPECT_EQ(takings.credits.size(), 1);
    const QStringList cashupSlip = cashup->ComposeCashup(takings, 1, Day, clock, 0).lines;
    EXPECT_TRUE(cashupSlip.contains(QStringLiteral("      6001  Void    1       20.00")));

    const QStringList dayEnd = cashup->ComposeDayEnd(QStringLiteral("D"), Day, clock).lines;
    // The day end counts the lower-case void among its voids: one, at 20.00.
    EXPECT_TRUE(dayEnd.contains(QStringLiteral("Voids                      20.00       1")));
    const qsizetype accounts = dayEnd.indexOf(QStringLiteral("<NormalBold>ACCOUNT SALES<Comp>"));
    ASSERT_GE(accounts, 0);
    // The line three below the heading is already the rule, so the invoice of debtor "cash" is not
    // listed as an account sale.
    EXPECT_EQ(dayEnd[accounts + 3], QStringLiteral("                                      -------- ------")); // no account sale listed
}

// The other back office closes the day in the middle of this one's day end, or of a waiter's cash-up:
// this one finds the day closed under the trading date's lock, says so and stores nothing, so the day
// has one day-end slip and one cash-up slip per waiter.
static const QString ClosedMeanwhile =
    QStringLiteral("Another station has moved the trading date on to 11/05/2026: trading day 10/05/2026 is already closed.\rNothing was changed");

TEST_F(CashupDayendTest, aDayEndFindsADayClosedMeanwhileByAnotherAndClosesItNotAgain)
{
    writeDay(db());
    // Our day end stops with AlreadyClosed once it finds the date already rolled by the other back
    // office.
    closeTheDayMeanwhile([&] { return cashup->DoDayEnd() == CashupDayend::DayEndResult::AlreadyClosed; },
                         QStringLiteral("Day End cannot continue\r\r") + ClosedMeanwhile);
    EXPECT_EQ(logMessages().last(), QStringLiteral("Day End aborted: Day End cannot continue\r\r") + ClosedMeanwhile);
}

TEST_F(CashupDayendTest, aWaitersCashupOfADayClosedMeanwhileStoresNoSecondSlip)
{
    writeDay(db());
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    // The waiter's cash-up returns false and stores no slip of its own.
    closeTheDayMeanwhile([&] { return !cashup->PrintWaiterCashup(); }, QStringLiteral("Waiter cash-up not done\r\r") + ClosedMeanwhile);
}

TEST_F(CashupDayendTest, theDayEndTakesTheTendersTheOneConditionTook)
{
    // Tenders of the day and open ones of other days, as the tills leave them: the mark null or 0, or
    // set by an earlier cash-up (1) or by something else (2).
    struct Case {
        int invNo;
        const char *waiter;
        int dayOffset; // from the trading date; 99: no date
        QVariant csu;
        QTime at;
    };
    // A null of integer type, stored as a null mark.
    const QVariant none(QMetaType(QMetaType::Int));
    const Case cases[] = {
        {4001, "Anna", 0, none, QTime(11, 0)}, // open, of the day
        {4002, "Anna", 0, 0, QTime(12, 0)},
        {4003, "Anna", 0, none, QTime(0, 30)}, // rung after midnight, of the day before the calendar's
        {4004, "Anna", 0, 1, QTime(13, 0)},    // of the day, cashed up already
        {4005, "Anna", 0, 2, QTime(13, 30)},
        {4006, "Ben", -1, none, QTime(20, 0)}, // open from the day before
        {4007, "BEN", -1, 0, QTime(21, 0)},
        {4008, "Ben", -1, 1, QTime(22, 0)}, // closed: not read
        {4009, "Cara", 99, none, QTime(9, 0)}, // open without a date
        {4010, "Dora", 1, 0, QTime(1, 0)},   // open, dated the day after
        {4011, "Eve", -3, 2, QTime(10, 0)},  // neither: not read
        {4012, "Eve", -400, 1, QTime(10, 0)},
    };
    for (const Case &c : cases)
        tender(c.invNo, c.waiter, c.dayOffset == 99 ? QDate() : Day.addDays(c.dayOffset), c.csu, c.at);

    // What the day end read when the day's tenders and the open ones were one condition.
    QVariantList values{Day.startOfDay(), Day.addDays(1).startOfDay()};
    QSqlQuery old = db().exec(QStringLiteral("SELECT PayWaiter, PayInvNo, PayId, PayCsu, CASE WHEN PayDate >= ? AND PayDate < ? THEN 1 ELSE 0 END FROM InvTender "
                                             "WHERE (PayDate >= ? AND PayDate < ?) OR (PayCsu IS NULL OR PayCsu = 0) ORDER BY PayInvNo, PayMode, PayId"),
                              values + values);
    QMap<QString, QStringList> dayTenders; // by the waiter as first spelt
    QMap<QString, QString> spelling;
    QStringList marked, untouched;
    while (old.next()) {
        // Waiters are keyed by their case-folded name, keeping the first spelling met in invoice
        // order.
        const QString key = old.value(0).toString().toCaseFolded();
        if (!spelling.contains(key))
            spelling[key] = old.value(0).toString();
        // Tenders read while open, the ones the day end is to mark.
        if (old.value(3).isNull() || old.value(3).toInt() == 0)
            marked << old.value(1).toString();
        // Tenders dated on the day go on the waiter's slip whatever their mark. A waiter with open
        // tenders of other days only still gets an entry, and so a slip.
        if (old.value(4).toInt() == 1)
            dayTenders[key] << old.value(1).toString();
        else
            dayTenders[key]; // a waiter with open tenders of other days only
    }
    for (const Case &c : cases)
        if (!marked.contains(QString::number(c.invNo)))
            untouched << QString::number(c.invNo);

    ASSERT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed);

    // One cash-up per waiter key, under its first spelling.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT CUUser FROM CUReport ORDER BY CUUser")), QStringList(spelling.values()));
    for (auto it = dayTenders.cbegin(); it != dayTenders.cend(); ++it)
        EXPECT_EQ(slipTenders(spelling[it.key()]), it.value()) << spelling[it.key()].toStdString();
    // The tenders read as open, plus those already marked 1 (4004, 4008, 4012).
    EXPECT_EQ(column(QStringLiteral("SELECT PayInvNo FROM InvTender WHERE PayCsu = 1 ORDER BY PayInvNo")),
              (QStringList{"4001", "4002", "4003", "4004", "4006", "4007", "4008", "4009", "4010", "4012"}));
    QStringList stillAsTheyWere;
    for (const Case &c : cases)
        if (untouched.contains(QString::number(c.invNo)) &&
            db().scalar(QStringLiteral("SELECT PayCsu FROM InvTender WHERE PayInvNo = ?"), {c.invNo}).toInt() == c.csu.toInt())
            stillAsTheyWere << QString::number(c.invNo);
    // Tenders not read as open keep their mark, 4005 and 4011 keeping 2.
    EXPECT_EQ(stillAsTheyWere, untouched);
    EXPECT_EQ(marked, (QStringList{"4001", "4002", "4003", "4006", "4007", "4009", "4010"}));
}

TEST_F(CashupDayendTest, theDaysWorkFindsItsRowsThroughIndexes)
{
    writeDay(db());
    // An open tender from the day before adds Cara to the waiters to cash up.
    tender(900, "Cara", Day.addDays(-1), 0); // open from the day before
    // An old, closed tender adds no waiter; it is there so that a whole-table read would find more
    // rows.
    tender(800, "Dora", Day.addDays(-30), 1);
    struct Path {
        const char *name;
        std::function<void()> work;
    };
    const Path paths[] = {
        {"the cash-up picker", [&] { EXPECT_EQ(cashup->WaitersToCashUp().size(), 3); }},
        {"a waiter's cash-up", [&] {
             GlobVars::CashupWaiter = QStringLiteral("Anna");
             EXPECT_TRUE(cashup->PrintWaiterCashup());
         }},
        {"the card slips of a cash-up", [&] { CaptureWork(db()).loadCardTenders(QStringLiteral("Anna")); }},
        {"the day end", [&] { EXPECT_EQ(cashup->DoDayEnd(), CashupDayend::DayEndResult::Completed); }},
    };
    for (const Path &path : paths) {
        // Records every statement the path issues on our connection.
        queryplans::StatementLog log(db());
        path.work();
        const QStringList statements = log.statements();
        EXPECT_FALSE(statements.isEmpty()) << path.name;
        // wholeReads must return no statement, meaning none of the logged statements reads a table
        // through without an index.
        EXPECT_EQ(queryplans::wholeReads(db(), statements), QStringList()) << path.name;
    }
}
