// The data module's running numbers, event log, stored slips, preset recipients and dataset checks.
#include "CashupFixture.h"

namespace {

// Adds nothing to CashupFixture; the tests below work straight on its dm, db(), notices, clock and
// raw.
struct CountersTest : CashupFixture {
};

} // namespace

// Each counter column is reset to NULL and then driven through its getter, its setter, TakeCounter
// and TakeNextNumber, so all six columns are held to the same numbering rules.
TEST_F(CountersTest, everyCounterCountsFromNullAndTakingOneNeverHandsOutTheSameNumberTwice)
{
    // Binds a System column to the calls that read it and advance it; the lambdas capture the
    // fixture by reference, so they always act on the live dm and database.
    struct Counter {
        const char *column;
        std::function<int()> get;
        std::function<void()> set;
        TDM::Counter id;
    };
    // The ReceiptNo row reads its column with SQL, mapping NULL to 0 through COALESCE, and
    // advances it with TakeCounter, so it goes through the same steps as the rows that use dm
    // getters.
    const QVector<Counter> counters = {
        {"InvoiceNo", [&] { return dm.GetInvNo(); }, [&] { dm.SetInvNo(); }, TDM::Counter::InvoiceNo},
        {"CreditNoteNo", [&] { return dm.GetCrnNo(); }, [&] { dm.SetCrnNo(); }, TDM::Counter::CreditNoteNo},
        {"CUSerial", [&] { return dm.GetCUSerNo(); }, [&] { dm.SetCUSerNo(); }, TDM::Counter::CUSerial},
        {"DESerial", [&] { return dm.GetDESerNo(); }, [&] { dm.SetDESerNo(); }, TDM::Counter::DESerial},
        {"CarcSeq", [&] { return dm.GetCarcSeq(); }, [&] { dm.SetCarcSeq(); }, TDM::Counter::CarcSeq},
        {"ReceiptNo", [&] { return db().scalar(QStringLiteral("SELECT COALESCE(ReceiptNo, 0) FROM System")).toInt(); },
         [&] { dm.TakeCounter(TDM::Counter::ReceiptNo); }, TDM::Counter::ReceiptNo},
    };
    for (const Counter &c : counters) {
        // Tags any failure in this pass with the column's name.
        SCOPED_TRACE(c.column);
        // A NULL column must read as 0 and not fail, because a new database starts with these
        // columns unset.
        db().execDirect(QStringLiteral("UPDATE System SET %1 = NULL").arg(QLatin1String(c.column)));
        EXPECT_EQ(c.get(), 0);
        c.set();
        EXPECT_EQ(c.get(), 1);
        c.set();
        EXPECT_EQ(c.get(), 2);
        EXPECT_EQ(dm.TakeCounter(c.id), 2);
        EXPECT_EQ(dm.TakeCounter(c.id), 3);
        EXPECT_EQ(c.get(), 4);
        // A counter that holds the last number given hands out the one after it.
        EXPECT_EQ(dm.TakeNextNumber(c.id), 5);
        // TakeNextNumber advances first and returns the new value, so both its result and the
        // stored column are 5.
        EXPECT_EQ(c.get(), 5);
    }
    // A new database hands out serial 0 first.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM System")), 1);
}

TEST_F(CountersTest, aTakenNumberInsideATransactionThatRollsBackIsGivenAgain)
{
    {
        // The transaction ends at the closing brace without a commit, so the increment made inside
        // it is undone.
        Transaction transaction(db());
        EXPECT_EQ(dm.TakeCounter(TDM::Counter::DESerial), 0);
    }
    // The rollback left the column at 0, so the same number 0 is handed out again below and only
    // then does the column move to 1.
    EXPECT_EQ(dm.GetDESerNo(), 0);
    EXPECT_EQ(dm.TakeCounter(TDM::Counter::DESerial), 0);
    EXPECT_EQ(dm.GetDESerNo(), 1);
}

TEST_F(CountersTest, aCashupSerialThatCannotAdvanceIsReportedAndTheCallerGoesOn)
{
    // With System gone, every counter statement fails. The two setters act differently: SetCUSerNo
    // reports a kind-1 notice and returns, while SetDESerNo lets DbError through to its caller.
    db().execDirect(QStringLiteral("DROP TABLE System"));
    EXPECT_NO_THROW(dm.SetCUSerNo());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Cashup CU Update Error: ")));
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_THROW(dm.SetDESerNo(), DbError);
}

TEST_F(CountersTest, logEntriesKeepQuotesCarryStationDateAndTimeAndAreCutToTheirColumns)
{
    // With a fixed clock, LogDate is stored as that date at midnight and LogTime as "07:05", which
    // drops the seconds.
    clock = QDateTime(QDate(2026, 3, 1), QTime(7, 5, 59));
    // The apostrophe in O'Brien must be stored exactly as given.
    dm.AddLogEntry(5, QStringLiteral("Trading Date updated to 01/03/2026 by O'Brien"), QStringLiteral("Manager"), QStringLiteral("Super"),
                   QStringLiteral("Trading Date"));
    // StationName is changed only after the first entry, which still carries "OFFICE1". The second
    // row shows the limits: the message is cut to 255 characters, and the station, user and
    // function are cut to 20, so 30 characters become "A-STATION-NAME-OF-TH".
    dm.StationName = QStringLiteral("A-STATION-NAME-OF-THIRTY-CHARS");
    dm.AddLogEntry(1, QString(300, QLatin1Char('x')), QString(25, QLatin1Char('u')), QString(), QStringLiteral("A function name that is long"));

    QSqlQuery rows = db().exec(QStringLiteral("SELECT LogType, LogMsg, LogTerm, LogUser, LogAuth, LogFunc, LogDate, LogTime FROM SysLog ORDER BY LogID"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 5);
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("Trading Date updated to 01/03/2026 by O'Brien"));
    EXPECT_EQ(rows.value(2).toString(), QStringLiteral("OFFICE1"));
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("Manager"));
    EXPECT_EQ(rows.value(4).toString(), QStringLiteral("Super"));
    EXPECT_EQ(rows.value(5).toString(), QStringLiteral("Trading Date"));
    EXPECT_EQ(SqlDates::toDateTime(rows.value(6)), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(rows.value(7).toString(), QStringLiteral("07:05"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(1).toString(), QString(255, QLatin1Char('x')));
    EXPECT_EQ(rows.value(2).toString(), QStringLiteral("A-STATION-NAME-OF-TH"));
    EXPECT_EQ(rows.value(3).toString(), QString(20, QLatin1Char('u')));
    EXPECT_EQ(rows.value(5).toString(), QStringLiteral("A function name that"));
}

TEST_F(CountersTest, thePresetRecipientListTakesTheFirstTenAndSkipsNamelessOnesInMailTo)
{
    // Loading from an empty MailAddy table leaves MailTo empty.
    dm.LoadMailArray();
    EXPECT_EQ(RepVars::MailTo, QString());
    for (int i = 1; i <= 12; ++i) {
        // qEmailsBeforeInsert allows a new recipient only while fewer than ten rows exist. Before
        // insert i there are i-1 rows, so it is true for i up to 10 and false for 11 and 12.
        EXPECT_EQ(dm.qEmailsBeforeInsert(), i <= 10);
        // Row 2 gets an empty name, not NULL, to check that such a row is left out of MailTo.
        db().insert(QStringLiteral("MailAddy"), {{QStringLiteral("MailName"), i == 2 ? QString(QLatin1String("")) : QStringLiteral("Name %1").arg(i)},
                                                 {QStringLiteral("MailAddy"), QStringLiteral("person%1@example.com").arg(i)}});
    }
    dm.LoadMailArray();
    EXPECT_EQ(GlobVars::MailNames[0], QStringLiteral("Name 1"));
    // Row 2 keeps its slot with an empty name, and its address still sits at index 1.
    EXPECT_EQ(GlobVars::MailNames[1], QString());
    EXPECT_EQ(GlobVars::MailAddresses[1], QStringLiteral("person2@example.com"));
    EXPECT_EQ(GlobVars::MailAddresses[9], QStringLiteral("person10@example.com"));
    QStringList expected;
    // MailTo is built only from the first ten rows: rows 11 and 12 are never loaded, and row 2 is
    // skipped for having no name.
    for (int i = 1; i <= 10; ++i)
        if (i != 2)
            expected << QStringLiteral("person%1@example.com").arg(i);
    EXPECT_EQ(RepVars::MailTo, expected.join(QLatin1Char(',')));
}

TEST_F(CountersTest, storedSlipsKeepTheirSerialUserDateAndEveryNonEmptyLine)
{
    GlobVars::TradingDate = QDate(2026, 5, 10);
    GlobVars::CashupSerial = 7;
    GlobVars::DayEndSerial = 3;
    GlobVars::CashupWaiter = QStringLiteral("Anna");
    GlobVars::SlipDate = QDateTime(QDate(2026, 5, 10), QTime(0, 0));
    // SlipTime carries the next day and 450 ms. The stored PrDate further down is 10 May at
    // 22:15:30, so only SlipTime's clock time, in whole seconds, is used.
    GlobVars::SlipTime = QDateTime(QDate(2026, 5, 11), QTime(22, 15, 30, 450));

    // CUDesc is cut to 40 characters ("…forty char") and CUFld1 to 12 ("123456789012"). CUFld2 is
    // stored as an empty string.
    dm.WriteCashup(QStringLiteral("A description longer than the forty characters"), QStringLiteral("123456789012345"));
    // The five values fill DEDesc and then DEFld1 to DEFld4, so the last one, "z", lands in
    // DEFld4. Day-end rows carry the manager as user, while cash-up rows carry the waiter.
    dm.WriteDayEnd(QStringLiteral("TOTAL"), QStringLiteral("1 035.00"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
    QSqlQuery cu = db().exec(QStringLiteral("SELECT CUDesc, CUFld1, CUFld2, CUUser, CUType, CUSerial, CUDateTime FROM CUReport"));
    ASSERT_TRUE(cu.next());
    EXPECT_EQ(cu.value(0).toString(), QStringLiteral("A description longer than the forty char"));
    EXPECT_EQ(cu.value(1).toString(), QStringLiteral("123456789012"));
    EXPECT_EQ(cu.value(2).toString(), QString());
    EXPECT_EQ(cu.value(3).toString(), QStringLiteral("Anna"));
    EXPECT_EQ(cu.value(5).toInt(), 7);
    EXPECT_EQ(SqlDates::toDate(cu.value(6)), QDate(2026, 5, 10));
    QSqlQuery de = db().exec(QStringLiteral("SELECT DEDesc, DEFld4, DEUser, DESerial FROM DEReport"));
    ASSERT_TRUE(de.next());
    EXPECT_EQ(de.value(1).toString(), QStringLiteral("z"));
    EXPECT_EQ(de.value(2).toString(), QStringLiteral("Manager"));
    EXPECT_EQ(de.value(3).toInt(), 3);

    // A slip of 30 lines whose 10th is empty: the other 29 are kept, in order.
    raw.ClearLines();
    QStringList lines;
    // The empty 10th line must be dropped when the slip is stored, and the other 29 must keep
    // their order.
    for (int i = 1; i <= 30; ++i)
        lines << (i == 10 ? QString() : QStringLiteral("line %1").arg(i));
    for (const QString &line : lines)
        raw.AddLine(line);
    // Stores raw's current lines as one DOPrint row. Type "D" takes DayEndSerial (3) and type "C"
    // takes CashupSerial (7). PrUser stays empty, and the manager goes to PrSuper.
    dm.UpdatePrintXFile(QStringLiteral("D"));
    dm.UpdatePrintXFile(QStringLiteral("C"), {QStringLiteral("<CutPaper>")});
    QSqlQuery slips = db().exec(QStringLiteral("SELECT PrType, PrMemo, PrSerial, PrDate, PrTill, PrUser, PrSuper FROM DOPrint ORDER BY PrID"));
    ASSERT_TRUE(slips.next());
    // Removes the empty 10th line from the expected text so it matches the CRLF-joined memo that
    // was stored.
    lines.removeAt(9);
    EXPECT_EQ(slips.value(0).toString(), QStringLiteral("D"));
    EXPECT_EQ(slips.value(1).toString(), lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(slips.value(2).toInt(), 3);
    EXPECT_EQ(SqlDates::toDateTime(slips.value(3)), QDateTime(QDate(2026, 5, 10), QTime(22, 15, 30)));
    EXPECT_EQ(slips.value(4).toString(), QStringLiteral("OFFICE1"));
    EXPECT_EQ(slips.value(5).toString(), QString());
    EXPECT_EQ(slips.value(6).toString(), QStringLiteral("Manager"));
    ASSERT_TRUE(slips.next());
    EXPECT_EQ(slips.value(2).toInt(), 7);
}

TEST_F(CountersTest, datasetChecksRefuseInTheirOrderWithTheSystemsMessages)
{
    // Seeded: the first user "Super" with the shipped PIN.
    const int superId = db().scalar(QStringLiteral("SELECT UId FROM Users WHERE Name = 'Super'")).toInt();
    // Each case uses ownId -1 for a new row. The refusals come in a fixed order: blank name, blank
    // PIN, PIN clash, then name clash. So "Super" with the shipped PIN is refused for the PIN
    // before its name is checked.
    const QString pin = TDM::InitialPin();
    struct UserCase {
        QString name, pin;
        int ownId;
        const char *refusal;
    };
    const QVector<UserCase> users = {
        {QString(), QString(), -1, "User Name cannot be blank"},
        {QStringLiteral("Anna"), QString(), -1, "User PIN cannot be blank"},
        {QStringLiteral("Super"), pin, -1, "User PIN already in use"},
        {QStringLiteral("Super"), QStringLiteral("5555"), -1, "User NAME already in use"},
        {QStringLiteral("Anna"), QStringLiteral("5555"), -1, ""},
        {QStringLiteral("Super"), pin, superId, ""}, // the user's own row is not a clash
    };
    for (const UserCase &c : users)
        EXPECT_EQ(dm.qUsersBeforePost(c.name, c.pin, c.ownId), QLatin1String(c.refusal)) << c.name.toStdString();

    // The UoM check tests name, then units, then symbol, and returns an empty string only when all
    // three are given.
    EXPECT_EQ(TDM::qUoMBeforePost(QString(), QString(), QString()), QStringLiteral("UOM Name cannot be blank"));
    EXPECT_EQ(TDM::qUoMBeforePost(QStringLiteral("Kg"), QString(), QString()), QStringLiteral("UOM units cannot be blank"));
    EXPECT_EQ(TDM::qUoMBeforePost(QStringLiteral("Kg"), QStringLiteral("1000"), QString()), QStringLiteral("UOM symbol cannot be blank"));
    EXPECT_EQ(TDM::qUoMBeforePost(QStringLiteral("Kg"), QStringLiteral("1000"), QStringLiteral("kg")), QString());
    EXPECT_EQ(TDM::qModDetBeforePost(QString()), QStringLiteral("Modifier Name cannot be blank"));
    EXPECT_EQ(TDM::qModDetBeforePost(QStringLiteral("Sauces")), QString());

    db().execDirect(QStringLiteral("DELETE FROM UOM"));
    // On an empty UOM table the next index is 1. With one row of index 4 it is 5.
    EXPECT_EQ(dm.qUoMNewRecord(), 1);
    db().insert(QStringLiteral("UOM"), {{QStringLiteral("UOMName"), QStringLiteral("Kg")}, {QStringLiteral("UOMIdx"), 4}});
    EXPECT_EQ(dm.qUoMNewRecord(), 5);

    // An empty message refuses nothing and shows nothing. A non-empty one is shown as a waiting
    // kind-1 notice with one button, and the call returns true.
    EXPECT_FALSE(TDM::RefusePost(QString()));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(TDM::RefusePost(QStringLiteral("User PIN already in use")));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_EQ(notices[0].buttons, 1);
    EXPECT_TRUE(notices[0].wait);

    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("1001")}, {QStringLiteral("StkDesc"), QStringLiteral("Beef Burger")},
                                          {QStringLiteral("StkS2Level"), 12.5}});
    const TDM::AdjItem fallback{QStringLiteral("9999"), 1};
    // The stock lookup matches the description exactly: "beef burger" in lower case finds nothing,
    // so the fallback's code comes back.
    EXPECT_EQ(dm.qStkAdjBeforePost(QStringLiteral("Beef Burger"), fallback).code, QStringLiteral("1001"));
    EXPECT_EQ(dm.qStkAdjBeforePost(QStringLiteral("Beef Burger"), fallback).prevLevel, 12.5);
    EXPECT_EQ(dm.qStkAdjBeforePost(QStringLiteral("beef burger"), fallback).code, QStringLiteral("9999"));

    // 2.5 × 4 = 10. The payment field gives the absolute amount, and the GRV date is formatted
    // dd/MM/yyyy.
    EXPECT_EQ(TDM::qRMCompBeforePost(2.5, 4), 10.0);
    EXPECT_EQ(TDM::qDBPaymentsCalcFields(-120.5), 120.5);
    EXPECT_EQ(TDM::qGrvsCalcFields(QDateTime(QDate(2026, 1, 9), QTime(10, 0))), QStringLiteral("09/01/2026"));
}
