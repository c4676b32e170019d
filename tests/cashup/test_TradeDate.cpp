// The trading date set by hand: one calendar day either side of today, however late in the day; a date
// that is stored is stored, mirrored and logged together, and a save that fails leaves all three alone.
#include "CashupDay.h"
#include "CashupFixture.h"
#include "backoffice/cashup/tradingdate/TradeDate.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "tests/support/OtherStation.h"
#include "tests/support/TillSimulator.h"
#include "backoffice/foundation/DialogHook.h"

#include <QDateEdit>
#include <QPushButton>

namespace {

// Each test reads the stored trading date back from the System table and counts SysLog rows of
// LogType 5, the type the success test reads its log row from.
struct TradeDateTest : CashupFixture {
    QDate storedDate() { return SqlDates::toDate(db().scalar(QStringLiteral("SELECT TradeDate FROM System"))); }
    int logRows() { return count(QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE LogType = 5")); }
    void TearDown() override
    {
        // The hook is cleared before the fixture's own teardown because it holds references to one
        // test's locals and must not answer a dialog opened later.
        setDialogAnswerHook(nullptr);
        CashupFixture::TearDown();
    }
    // Opens the dialog, sets the date and presses OK; returns the dialog's result.
    int pressOk(const QDate &date, QDate *shown = nullptr)
    {
        // The hook runs while ShowTradingDate has the form up. It records the date the form opened
        // with before overwriting it, then presses OK. A form still visible after OK means the
        // save refused, so the hook reports Rejected. Otherwise it returns the result OK set.
        setDialogAnswerHook([&](QDialog &dialog) {
            // The cast relies on ShowTradingDate opening a TfrmTradDate.
            auto &form = static_cast<TfrmTradDate &>(dialog);
            if (shown)
                *shown = form.edtTradeDate->date();
            form.edtTradeDate->setDate(date);
            form.BtnOK->click();
            return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
        });
        // ShowTradingDate gives a bool; mapping it to the QDialog codes lets every test compare
        // against Accepted and Rejected.
        return ShowTradingDate(dm) ? QDialog::Accepted : QDialog::Rejected;
    }
};

} // namespace

// The rule is by calendar day, not by hours. At 23:59:59 on the 10th, the 11th (a second away) is
// accepted but the 12th is refused. At 00:00:01 the 9th (nearly two days back) is accepted but the
// 8th is refused. The same day a year earlier is refused.
TEST_F(TradeDateTest, aDateIsRefusedByCalendarDaysLateAndEarlyInTheDay)
{
    const QDate today(2026, 5, 10);
    struct Case {
        QTime now;
        QDate chosen;
        bool accepted;
    };
    const Case cases[] = {
        {QTime(23, 59, 59), QDate(2026, 5, 11), true},  {QTime(23, 59, 59), QDate(2026, 5, 12), false},
        {QTime(23, 59, 59), QDate(2026, 5, 9), true},   {QTime(0, 0, 1), QDate(2026, 5, 9), true},
        {QTime(0, 0, 1), QDate(2026, 5, 8), false},     {QTime(0, 0, 1), QDate(2026, 5, 11), true},
        {QTime(12, 0), QDate(2026, 5, 10), true},       {QTime(12, 0), QDate(2025, 5, 10), false},
    };
    for (const Case &c : cases) {
        clock = QDateTime(today, c.now);
        // refusal returns an empty text for an accepted date. Only clock.date() is passed, so the
        // time of day cannot change the outcome. The chosen date is streamed so a failing case
        // names itself.
        EXPECT_EQ(TradingDateRules::refusal(c.chosen, clock.date()).isEmpty(), c.accepted) << c.chosen.toString().toStdString();
    }
    // rules.today() comes from dm's clock. At 23:59:59 it must still be the 10th, not the next
    // day.
    TradingDateRules rules(dm);
    clock = QDateTime(today, QTime(23, 59, 59));
    EXPECT_EQ(rules.today(), today);
}

TEST_F(TradeDateTest, theDialogShowsTheStoredDateAndStoresMirrorsAndLogsTheNewOne)
{
    // The form must open on this mirrored date, as the shown check below confirms.
    GlobVars::TradingDate = QDate(2026, 5, 10);
    clock = QDateTime(QDate(2026, 5, 10), QTime(23, 50));
    QDate shown;
    EXPECT_EQ(pressOk(QDate(2026, 5, 11), &shown), QDialog::Accepted);
    EXPECT_EQ(shown, QDate(2026, 5, 10));
    EXPECT_EQ(storedDate(), QDate(2026, 5, 11));
    EXPECT_EQ(GlobVars::TradingDate, QDate(2026, 5, 11));
    // Exactly one LogType 5 row is written. Its message carries the date as dd/MM/yyyy, and both
    // user fields hold Manager.
    QSqlQuery log = db().exec(QStringLiteral("SELECT LogMsg, LogFunc, LogUser, LogAuth FROM SysLog WHERE LogType = 5"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), QStringLiteral("Trading Date updated to 11/05/2026"));
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("Trading Date"));
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("Manager"));
    EXPECT_EQ(log.value(3).toString(), QStringLiteral("Manager"));
    EXPECT_FALSE(log.next());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(TradeDateTest, aDateTooFarIsRefusedWithTheFormOpenAndNothingChanged)
{
    GlobVars::TradingDate = QDate(2026, 5, 10);
    // The refusal leaves the form open, so the hook answers Rejected. It posts one error notice of
    // kind 1 that waits for the user, and changes none of the stored date, the mirror or the log.
    EXPECT_EQ(pressOk(QDate(2026, 5, 12)), QDialog::Rejected);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("** ERROR **\r\rTrading Date cannot be set to more than 1 day prior to Today"));
    EXPECT_EQ(notices[0].kind, 1);
    EXPECT_TRUE(notices[0].wait);
    EXPECT_EQ(storedDate(), QDate(2026, 5, 10));
    EXPECT_EQ(GlobVars::TradingDate, QDate(2026, 5, 10));
    EXPECT_EQ(logRows(), 0);
}

TEST_F(TradeDateTest, aSaveThatFailsLogsNothingAndKeepsTheOldDate)
{
    GlobVars::TradingDate = QDate(2026, 5, 10);
    // The log cannot be written: the whole save is undone.
    db().execDirect(QStringLiteral("ALTER TABLE SysLog RENAME TO SysLogAway"));
    // The 9th is within range, so only the failing log write can make this save fail.
    EXPECT_EQ(pressOk(QDate(2026, 5, 9)), QDialog::Rejected);
    // The table is renamed back before the checks so logRows and later tests find SysLog again.
    db().execDirect(QStringLiteral("ALTER TABLE SysLogAway RENAME TO SysLog"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Error Updating\r\r")));
    // The database's error text follows the prefix, so the message must be longer than the prefix
    // alone.
    EXPECT_GT(notices[0].text.size(), QStringLiteral("Error Updating\r\r").size());
    EXPECT_EQ(storedDate(), QDate(2026, 5, 10));
    EXPECT_EQ(GlobVars::TradingDate, QDate(2026, 5, 10));
    EXPECT_EQ(logRows(), 0);
}

// In the middle of the save another station closes the day, or a till takes a tender: the date shown is
// no longer the one to change, or a waiter is no longer cashed up. The save says so and stores nothing;
// the form then shows the date as it now stands.
TEST_F(TradeDateTest, aDateChangedOrATenderTakenMeanwhileIsSaidAndNothingIsStored)
{
    // A second TDM with its own connection to the same database, sharing the clock and station
    // name, writes as another station would while the first is mid-save.
    TDM second;
    second.Now = dm.Now;
    second.StationName = dm.StationName;
    second.DBConnect.open(testDb.params(), dm.StationName);
    CashupDayend secondDayEnd(second, raw);
    struct Case {
        const char *name;
        std::function<void()> meanwhile;
        QString refusal;
        QDate stored, shownAfter; // the form shows a date another station stored, else keeps the choice
    };
    // The day end moves the stored date on to the 11th, which the form then shows. The till's
    // tender leaves a waiter not cashed up, so the date stays the 10th and the form keeps the
    // chosen 9th.
    const Case cases[] = {
        {"a day end", [&] { EXPECT_EQ(secondDayEnd.DoDayEnd(), CashupDayend::DayEndResult::Completed); },
         QStringLiteral("Trading Date not updated\r\rAnother station has moved the trading date on to 11/05/2026: trading day 10/05/2026 is already "
                        "closed.\rNothing was changed"),
         QDate(2026, 5, 11), QDate(2026, 5, 11)},
        {"a till's tender",
         [&] {
             TillSimulator till(second.DBConnect, 3);
             till.writeSale(cashupday::sale(7001, "Anna", "TILL1", {cashupday::item("1001", "Beef Burger", 1, 70)}, {{QStringLiteral("Cash"), 70, 0}}));
         },
         QStringLiteral("Cannot update Trading Date\r\rIncomplete Cashups detected"), QDate(2026, 5, 10), QDate(2026, 5, 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the stored date, marks every tender as cashed up and resets the mirror.
        // The second case therefore does not start from the first case's day end.
        db().exec(QStringLiteral("UPDATE System SET TradeDate = ?"), {QDate(2026, 5, 10).startOfDay()});
        db().exec(QStringLiteral("UPDATE InvTender SET PayCsu = 1"));
        GlobVars::TradingDate = QDate(2026, 5, 10);
        QDate shownAfter;
        setDialogAnswerHook([&](QDialog &dialog) {
            auto &form = static_cast<TfrmTradDate &>(dialog);
            form.edtTradeDate->setDate(QDate(2026, 5, 9));
            // OtherStation gets the statement list {BEGIN} and the case's action. ran() after the
            // click confirms the action happened during the save.
            OtherStation meanwhile(db(), {QStringLiteral("BEGIN")}, c.meanwhile);
            form.BtnOK->click();
            EXPECT_TRUE(meanwhile.ran());
            shownAfter = form.edtTradeDate->date();
            // Rejected is always returned, so ShowTradingDate reports false whatever the save did.
            return int(QDialog::Rejected);
        });
        notices.clear();
        EXPECT_FALSE(ShowTradingDate(dm));
        ASSERT_FALSE(notices.isEmpty());
        // last() is used because the save may post more than one notice before the refusal.
        EXPECT_EQ(notices.last().text, c.refusal);
        EXPECT_EQ(storedDate(), c.stored);
        EXPECT_EQ(shownAfter, c.shownAfter);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE LogMsg LIKE 'Trading Date updated%'")), 0);
    }
    // Across both cases exactly one abort row is logged, worded as the tender case's refusal is.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE LogMsg = 'Trading Date update aborted. Incomplete Cashups detected'")), 1);
}
