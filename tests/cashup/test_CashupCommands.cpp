// The cash-up commands reached from the real main window's menus open what they name.
#include "CashupFixture.h"
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/app/BackOfficeWindow.h"
#include "backoffice/cashup/CashupCommands.h"
#include "backoffice/reports/QRPrev.h"
#include "tests/support/FailingTrigger.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>

namespace {

// Answers every modal dialog through the hook and records its object name in order. The date
// picker is given 10/05/2026 and accepted; any other dialog is rejected, so only date-driven
// commands go on past their dialog.
struct CashupCommandsTest : CashupFixture {
    QStringList shown;
    void SetUp() override
    {
        CashupFixture::SetUp();
        setDialogAnswerHook([this](QDialog &dialog) {
            shown << dialog.objectName();
            if (auto *picker = qobject_cast<TfrmDateSelect *>(&dialog)) {
                picker->dateNavigator()->setSelectedDate(QDate(2026, 5, 10));
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        setDialogAnswerHook(nullptr);
        // Previews are left open as top-level windows by the commands. Deleting them here keeps
        // one test's previews out of the next test's previews().
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TQRStandardPreview *>(w))
                delete w;
        CashupFixture::TearDown();
    }
    // Titles of every report preview open at the moment, in the application's top-level widget
    // order.
    static QStringList previews()
    {
        QStringList titles;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<TQRStandardPreview *>(w))
                titles << preview->document().title;
        return titles;
    }
};

} // namespace

TEST_F(CashupCommandsTest, theEndOfDayCommandsOpenTheReprintListsAndTheAudit)
{
    BackOfficeWindow main(dm);
    // Menu commands are found by their slash-separated menu path and triggered in this order.
    for (const char *path : {"Reports/End of Day/Reprint Cashup", "Reports/End of Day/Day End", "Reports/End of Day/Cashup Audit"}) {
        QAction *action = main.menuCommand(QLatin1String(path));
        ASSERT_NE(action, nullptr) << path;
        action->trigger();
    }
    // Both reprint lists are rejected by the hook and open nothing more. The audit's picker is
    // accepted.
    EXPECT_EQ(shown, (QStringList{"frmPrintDailys", "frmDayEnds", "frmDateSelect"}));
    // So the only preview is the audit, whose document title is "Payment Breakdown".
    EXPECT_EQ(previews(), QStringList{"Payment Breakdown"});
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(CashupCommandsTest, theDashboardCommandShowsOneDashboardForTheRun)
{
    BackOfficeWindow main(dm);
    QAction *action = main.menuCommand(QStringLiteral("Reports/Management/Dashboard"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The command is triggered twice in one run.
    action->trigger();
    // The dialog is shown on each trigger, yet only one dialog of that name is kept as a child of
    // the main window.
    EXPECT_EQ(shown, (QStringList{"frmTableStats", "frmTableStats"}));
    EXPECT_EQ(main.findChildren<QDialog *>(QStringLiteral("frmTableStats")).size(), 1);
}

TEST_F(CashupCommandsTest, theTradingDateCommandWaitsForEveryCashupThenOpensTheDialogOnce)
{
    BackOfficeWindow main(dm);
    QAction *action = main.menuCommand(QStringLiteral("System/Trading Date"));
    ASSERT_NE(action, nullptr);
    // Anna's tender is marked 1 and Ben's mark is null, so one tender of the day is not yet cashed
    // up.
    db().exec(QStringLiteral("INSERT INTO InvTender (PayInvNo, PayMode, PayAmount, PayWaiter, PayCsu) VALUES (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)"),
              {3001, QStringLiteral("Cash"), 20.0, QStringLiteral("Anna"), 1, 3002, QStringLiteral("Card"), 15.0, QStringLiteral("Ben"), QVariant()});
    // Counts the type 5 log rows of the refusal, written as the Manager under the "Trading Date"
    // function.
    const QString aborted = QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE LogType = 5 AND LogMsg = ? AND LogFunc = ? AND LogUser = ?");
    const QVariantList abortRow{QStringLiteral("Trading Date update aborted. Incomplete Cashups detected"), QStringLiteral("Trading Date"),
                                QStringLiteral("Manager")};

    // Ben's card tender is not cashed up: refused, logged once, no dialog.
    action->trigger();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(noticeTexts(), QStringList{QLatin1String(TradingDateRefusal)});
    EXPECT_TRUE(noticeTexts().value(0).startsWith(QStringLiteral("Cannot update Trading Date\r\rIncomplete Cashups detected\r\r")));
    // A single refused attempt writes exactly one abort row.
    EXPECT_EQ(count(aborted, abortRow), 1);

    // Every tender cashed up: the dialog opens, once.
    db().exec(QStringLiteral("UPDATE InvTender SET PayCsu = 1"));
    notices.clear();
    // With every tender marked 1, the command opens the dialog and shows no notice.
    action->trigger();
    EXPECT_EQ(shown, QStringList{"frmTradDate"});
    EXPECT_TRUE(notices.isEmpty());
    // The count stays at 1: an accepted command writes no abort row.
    EXPECT_EQ(count(aborted, abortRow), 1);

    // A tender marked 0 is as open as one never marked.
    db().exec(QStringLiteral("UPDATE InvTender SET PayCsu = 0 WHERE PayInvNo = 3001"));
    shown.clear();
    action->trigger();
    EXPECT_TRUE(shown.isEmpty());
    // The refusal of this attempt adds the second abort row.
    EXPECT_EQ(count(aborted, abortRow), 2);

    // A log that cannot be written is shown, and the date is refused still.
    notices.clear();
    {
        // While this object is in scope, inserts into SysLog fail. Leaving the block restores
        // normal writes.
        FailingTrigger refuse(db(), QStringLiteral("SysLog"), QStringLiteral("INSERT"));
        action->trigger();
    }
    EXPECT_TRUE(shown.isEmpty());
    // The failed log write shows its own error first, then the usual refusal.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("refused by the test")));
    EXPECT_EQ(notices[1].text, QLatin1String(TradingDateRefusal));
    // The refused insert adds no row, so the count stays at 2.
    EXPECT_EQ(count(aborted, abortRow), 2);
}
