/*
 * Connects the End of Day, Management and System menu commands to their cash-up dialogs and
 * reports. Each command is looked up by its menu path on the main window, and a path the window
 * does not have is simply not connected. The trading-date command first asks UncashedWaiters and
 * refuses while any tender is open. Database work runs inside showingDbErrors.
 */
#include "CashupCommands.h"

#include "backoffice/cashup/audit/uCashupAuditList.h"
#include "backoffice/cashup/dashboard/formTableStats.h"
#include "backoffice/cashup/reprints/formPrintDailys.h"
#include "backoffice/cashup/tradingdate/TradeDate.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/frame/MainForm.h"
#include "common/RawPrint.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QAction>

void CashupRprClick(TDM &dm, QWidget *parent)
{
    ShowCashupReprints(dm, parent);
}

void DayEnd2Click(TDM &dm, QWidget *parent)
{
    ShowDayEndReprints(dm, parent);
}

void CashupAUdit1Click(TDM &dm, QWidget *parent)
{
    showingDbErrors([&] { ShowCashupAuditReport(dm.DBConnect, parent); });
}

void Dashboard1Click(TfrmMain &main)
{
    // Made on first use and kept for the run; each showing starts afresh.
    auto *dashboard = main.findChild<TfrmTableStats *>(QStringLiteral("frmTableStats"), Qt::FindDirectChildrenOnly);
    // The dashboard is found again only by the object name "frmTableStats" among the main window's
    // direct children. The printer and the dashboard are both parented to the main window.
    if (!dashboard)
        dashboard = new TfrmTableStats(main.dm(), *new TRawPrint(&main), &main);
    runModal(*dashboard);
}

void mnuTradingDateClick(TDM &dm, QWidget *parent)
{
    bool incomplete = false;
    // A false result means the check itself failed. Nothing is logged or opened in that case.
    if (!showingDbErrors([&] { incomplete = !UncashedWaiters(dm.DBConnect).isEmpty(); }))
        return;
    if (incomplete) {
        // A log that cannot be written is shown; the refusal stands all the same.
        showingDbErrors([&] {
            dm.AddLogEntry(5, QStringLiteral("Trading Date update aborted. Incomplete Cashups detected"), GlobVars::CurrentUser,
                           GlobVars::CurrentUser, QStringLiteral("Trading Date"));
        });
        ShowNotify(QLatin1String(TradingDateRefusal), 1, 1, false);
        return;
    }
    ShowTradingDate(dm, parent);
}

void registerCashupPages(TfrmMain &main)
{
    TDM &dm = main.dm();
    TfrmMain *window = &main;
    // Every entry in this table takes the data module and a parent, so one loop can connect them
    // all.
    const struct {
        const char *path;
        void (*run)(TDM &, QWidget *);
    } commands[] = {
        {"Reports/End of Day/Reprint Cashup", CashupRprClick},
        {"Reports/End of Day/Day End", DayEnd2Click},
        {"Reports/End of Day/Cashup Audit", CashupAUdit1Click},
        {"System/Trading Date", mnuTradingDateClick},
    };
    for (const auto &command : commands)
        if (QAction *action = main.menuCommand(QLatin1String(command.path)))
            QObject::connect(action, &QAction::triggered, window, [&dm, window, run = command.run] { run(dm, window); });
    // The dashboard needs the whole main window rather than a data module and a parent, so it is
    // connected on its own.
    if (QAction *action = main.menuCommand(QStringLiteral("Reports/Management/Dashboard")))
        QObject::connect(action, &QAction::triggered, window, [window] { Dashboard1Click(*window); });
}
