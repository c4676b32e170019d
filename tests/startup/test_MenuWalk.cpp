// Every command of the main window's menus, walked in turn: each one is wired to what it opens, or waits
// in the table of commands whose form is still being built, or is one the system gives no action. The
// wired ones are triggered with their dialogs answered, and again with the database failing at each of
// their steps: the user is told and the program goes on.
#include "StartupFixture.h"

#include "backoffice/cashup/formSelCashier.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/QRPrev.h"
#include "tests/support/CupsTestQueue.h"
#include "tests/support/TillSimulator.h"

#include <QAction>
#include <QApplication>
#include <QSet>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Commands whose form an open issue still builds, one row per command path. Whoever wires a command
// removes its row; the table is empty when the last of them is built.
const std::initializer_list<const char *> PendingCommands = {
};

// Commands the system gives no action: they are shown disabled.
const char *const WithoutCommand[] = {
    "Purchases/Returns/Credit Note",
    "Reports/Purchases/by Invoice",
    "Reports/Purchases/by Department",
    "Reports/End of Day/Shift Close",
};

template <typename Paths> QSet<QString> pathSet(const Paths &paths)
{
    QSet<QString> set;
    for (const char *p : paths)
        set.insert(QLatin1String(p));
    return set;
}

const char *MenuButtons[] = {"btnMASterFile", "btnPurchases", "btnReports", "btnSystem", "btnSetup", "btnGeneral"};

struct MenuWalkTest : StartupFixture {
    CupsTestQueue queue{QStringLiteral("walk")};

    void SetUp() override
    {
        StartupFixture::SetUp();
        ASSERT_TRUE(queue.isReady()) << queue.error().toStdString();
        auto s = sequence();
        ASSERT_EQ(start(*s), -1) << messages.join(QLatin1Char('|')).toStdString();
        Utils::SlipPrinterName = queue.name();
        messages.clear();
        frmMain->show();
    }
    // A small day of sales, every tab closed so that a day end may run.
    void writeDay()
    {
        TillSimulator till(dm.DBConnect, 12);
        till.writeCatalogue();
        TillSimulator::DayOptions day;
        day.invoices = 8;
        day.openTables = 0;
        till.simulateDay(QDate::currentDate(), day);
        GlobVars::TradingDate = QDate::currentDate();
    }
    void TearDown() override
    {
        dm.DBConnect.beforeStatement = nullptr;
        closePreviews();
        StartupFixture::TearDown();
    }

    QStringList wiredCommands() const
    {
        QStringList wired;
        for (const QString &path : frmMain->commandPaths())
            if (frmMain->isCommandWired(path))
                wired << path;
        return wired;
    }
    static void closePreviews()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TQRStandardPreview *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool topBarBackByRights() const
    {
        bool all = true;
        for (const char *b : MenuButtons)
            all = all && frmMain->topButton(QLatin1String(b))->isEnabled();
        return all;
    }
    // Triggers the command as a click in its menu would, then leaves what it opened.
    void trigger(const QString &path)
    {
        QAction *action = frmMain->menuCommand(path);
        ASSERT_NE(action, nullptr) << path.toStdString();
        // "Cashup Waitron" and "Day-End" take turns by the trading-date setting: both are walked.
        const bool enabled = action->isEnabled();
        action->setEnabled(true);
        EXPECT_NO_THROW(action->trigger()) << path.toStdString();
        action->setEnabled(enabled);
        if (!frmMain->onHomePage())
            frmMain->closePage();
        closePreviews();
    }
};

} // namespace

TEST_F(MenuWalkTest, everyCommandIsWiredOrWaitsForItsFormOrHasNoActionByDesign)
{
    const QSet<QString> pending = pathSet(PendingCommands);
    const QSet<QString> without = pathSet(WithoutCommand);
    const QStringList commands = frmMain->commandPaths();
    ASSERT_GT(commands.size(), 100);
    QStringList faults;
    for (const QString &path : commands) {
        const bool wired = frmMain->isCommandWired(path);
        if (without.contains(path)) {
            if (wired || frmMain->menuCommand(path)->isEnabled())
                faults << path + QStringLiteral(": has no action by design and should be disabled and unwired");
        } else if (pending.contains(path)) {
            if (wired)
                faults << path + QStringLiteral(": is wired now, remove its row from PendingCommands");
        } else if (!wired) {
            faults << path + QStringLiteral(": is connected to nothing");
        }
    }
    // A row that names no command is a typo, or a command renamed under it.
    for (const QSet<QString> &table : {pending, without})
        for (const QString &path : table)
            if (!commands.contains(path))
                faults << path + QStringLiteral(": no such command");
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuWalkTest, theCommandsBuiltSoFarAreWired)
{
    const QStringList wired = wiredCommands();
    for (const char *path : {"System/Cashup Waitron", "System/Day-End", "Reports/Management/Weekly Stats", "Reports/Management/Comparatives",
                             "Reports/Management/Daily Breakdown", "Reports/Management/Monthly Stats",
                             "Reports/Management/14 Day Item Turnover", "Reports/Management/Time Sales",
                             "Reports/Sales/Item Turnover/List by Date", "Master File/Inventory/Manage Inventory"})
        EXPECT_TRUE(wired.contains(QLatin1String(path))) << path;
}

TEST_F(MenuWalkTest, everyWiredCommandRunsWithItsDialogsCancelledAndLeavesTheHomePageUsable)
{
    answer = false;
    QStringList dialogs;
    setDialogAnswerHook([&](QDialog &d) {
        dialogs << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    for (const QString &path : wiredCommands()) {
        SCOPED_TRACE(path.toStdString());
        trigger(path);
        EXPECT_TRUE(frmMain->onHomePage());
        EXPECT_TRUE(topBarBackByRights());
        EXPECT_EQ(frmMain->programEndCode(), -1);
        EXPECT_FALSE(dm.DBConnect.inTransaction());
    }
    // The report pickers, the cashier picker and the import's file choice were each offered.
    for (const char *form : {"TfrmDateSelect", "TfrmReportFilter", "TfrmSelCashier", "QFileDialog"})
        EXPECT_TRUE(dialogs.contains(QLatin1String(form))) << form << " not among " << dialogs.join(QLatin1Char(',')).toStdString();
    // The day end stopped at its first question.
    EXPECT_TRUE(messages.contains(QStringLiteral("Are you sure you want to execute a Day End?")));
}

TEST_F(MenuWalkTest, aDatabaseFailureAtAnyStepOfAWiredCommandIsShownAndTheProgramGoesOn)
{
    // Everything is answered Yes and OK, so each command goes as far as it can.
    answer = true;
    setDialogAnswerHook([](QDialog &) { return int(QDialog::Accepted); });
    writeDay();
    const QStringList commands = wiredCommands();
    int failuresShown = 0;
    for (const QString &path : commands) {
        if (path == QLatin1String("System/Day-End"))
            continue; // its own test below: done, it ends the program
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE(path.toStdString() + " failing at statement " + std::to_string(failAt));
            int statement = 0;
            const QString injected = QStringLiteral("injected failure %1").arg(failAt);
            dm.DBConnect.beforeStatement = [&](const QString &) {
                if (++statement == failAt)
                    throw DbError(injected);
            };
            messages.clear();
            trigger(path);
            dm.DBConnect.beforeStatement = nullptr;
            EXPECT_FALSE(dm.DBConnect.inTransaction());
            EXPECT_TRUE(topBarBackByRights());
            if (statement < failAt)
                break; // the command ran to its end before the failure point
            EXPECT_TRUE(messages.filter(injected).size() == 1) << messages.join(QLatin1Char('|')).toStdString();
            ++failuresShown;
        }
    }
    EXPECT_GT(failuresShown, 20);
}

TEST_F(MenuWalkTest, theDayEndShowsAFailureAtAnyStepAndOnceDoneEndsTheProgramThroughItsOwnEnding)
{
    answer = true;
    writeDay();
    dm.DBConnect.exec(QStringLiteral("UPDATE System SET UseTradDate = 1"));
    frmMain->setTradingDateMenus(true);
    int completedAt = 0;
    for (int failAt = 1; !completedAt; ++failAt) {
        SCOPED_TRACE("failing at statement " + std::to_string(failAt));
        int statement = 0;
        const QString injected = QStringLiteral("injected failure %1").arg(failAt);
        dm.DBConnect.beforeStatement = [&](const QString &) {
            if (++statement == failAt)
                throw DbError(injected);
        };
        messages.clear();
        EXPECT_NO_THROW(frmMain->menuCommand(QStringLiteral("System/Day-End"))->trigger()); // enabled by the setting
        dm.DBConnect.beforeStatement = nullptr;
        EXPECT_FALSE(dm.DBConnect.inTransaction());
        if (frmMain->programEndCode() >= 0) {
            completedAt = failAt;
            break;
        }
        ASSERT_LT(failAt, 500);
        EXPECT_EQ(messages.filter(injected).size(), 1) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(frmMain->isVisible());
        EXPECT_TRUE(topBarBackByRights());
    }
    // Once done, the day end's slips went to the printer and the program ended with code 0, through
    // the window closing, not through an exception.
    EXPECT_EQ(frmMain->programEndCode(), 0);
    EXPECT_FALSE(frmMain->isVisible());
    EXPECT_FALSE(messages.contains(QStringLiteral("Are you sure you want to quit?")));
    EXPECT_EQ(queue.waitForJobs(4).size(), 4); // three waiters' cash-ups and the day end
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Day End completed"))) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(MenuWalkTest, theCashupWaitronCommandCashesUpTheChosenWaiter)
{
    writeDay();
    ASSERT_TRUE(frmMain->menuCommand(QStringLiteral("System/Cashup Waitron"))->isEnabled()); // without trading dates
    QString chosen;
    setDialogAnswerHook([&](QDialog &d) {
        auto *picker = qobject_cast<TfrmSelCashier *>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        chosen = picker->CashierGrid->item(0, 0)->text();
        picker->OkBtn->click();
        return int(QDialog::Accepted);
    });
    frmMain->menuCommand(QStringLiteral("System/Cashup Waitron"))->trigger();
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(GlobVars::CashupWaiter, chosen);
    EXPECT_EQ(dm.DBConnect.scalar(QStringLiteral("SELECT COUNT(*) FROM DOPrint WHERE PrType = 'C'")).toInt(), 1);
    EXPECT_EQ(queue.waitForJobs(1).size(), 1);
}

TEST_F(MenuWalkTest, everyPageFitsTheSmallestScreenAndLeavesTheWindowItsSize)
{
    // A 1366x768 screen less a title bar: the window a manager has on the smallest screen sold with a till.
    const QSize window(1366, 738);
    answer = false;
    setDialogAnswerHook([](QDialog &) { return int(QDialog::Rejected); });
    frmMain->resize(window);
    QCoreApplication::processEvents();
    ASSERT_EQ(frmMain->size(), window);
    QStringList faults;
    int pagesSeen = 0;
    for (const QString &path : wiredCommands()) {
        QAction *action = frmMain->menuCommand(path);
        const bool enabled = action->isEnabled();
        action->setEnabled(true);
        action->trigger();
        action->setEnabled(enabled);
        closePreviews();
        if (!frmMain->onHomePage()) {
            ++pagesSeen;
            QWidget *page = frmMain->currentPage();
            // The layouts settle as a shown window's would.
            QCoreApplication::processEvents();
            const auto *frame = qobject_cast<QScrollArea *>(page->parentWidget()->parentWidget());
            if (!frame) {
                faults << path + QStringLiteral(": the page is not in a frame of its own");
            } else {
                const QRect shown(frame->viewport()->mapTo(frmMain.get(), QPoint(0, 0)), frame->viewport()->size());
                for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
                    if (!button->isVisibleTo(page))
                        continue;
                    // A button in a list or panel of the page that scrolls is reached by scrolling it: then
                    // that list must be in the window.
                    QWidget *reached = button;
                    for (QWidget *w = button->parentWidget(); w && w != page; w = w->parentWidget())
                        if (qobject_cast<QAbstractScrollArea *>(w))
                            reached = w;
                    const QRect at(reached->mapTo(frmMain.get(), QPoint(0, 0)), reached->size());
                    if (!shown.contains(at))
                        faults << path + QStringLiteral(": \"%1\" (%2) lies outside the window").arg(button->text(), button->objectName());
                }
                if (page->minimumSizeHint().height() > frame->viewport()->height() || page->minimumSizeHint().width() > frame->viewport()->width())
                    faults << path + QStringLiteral(": the page needs %1x%2 where the window gives %3x%4")
                                         .arg(page->minimumSizeHint().width())
                                         .arg(page->minimumSizeHint().height())
                                         .arg(frame->viewport()->width())
                                         .arg(frame->viewport()->height());
            }
            frmMain->closePage();
        }
        QCoreApplication::processEvents();
        if (frmMain->size() != window)
            faults << path + QStringLiteral(": the window is %1x%2 afterwards").arg(frmMain->width()).arg(frmMain->height());
        frmMain->resize(window);
    }
    EXPECT_GT(pagesSeen, 20);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
