/*
 * Connects the End of Day reprint and audit reports and the management dashboard to their Reports
 * menu commands. The three End of Day commands share one signature, taking the data module and a
 * parent widget, so one table and loop connects them. The dashboard needs the main window itself
 * and is connected on its own.
 */
#include "CashupCommands.h"

#include "backoffice/cashup/audit/uCashupAuditList.h"
#include "backoffice/cashup/dashboard/formTableStats.h"
#include "backoffice/cashup/reprints/formPrintDailys.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/mainwindow/MainForm.h"
#include "common/RawPrint.h"
#include "common/ShowDbError.h"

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
    // The lookup searches only the window's direct children by object name. A later call reuses
    // the dashboard only while a child with that name sits directly under the main window.
    if (!dashboard)
        dashboard = new TfrmTableStats(main.dm(), *new TRawPrint(&main), &main);
    runModal(*dashboard);
}

void registerCashupPages(TfrmMain &main)
{
    TDM &dm = main.dm();
    TfrmMain *window = &main;
    const struct {
        const char *path;
        void (*run)(TDM &, QWidget *);
    } commands[] = {
        {"Reports/End of Day/Reprint Cashup", CashupRprClick},
        {"Reports/End of Day/Day End", DayEnd2Click},
        {"Reports/End of Day/Cashup Audit", CashupAUdit1Click},
    };
    // A path the menu lacks yields no action, and that command is skipped. The window is each
    // connection's context, so the slots are dropped with it.
    for (const auto &command : commands)
        if (QAction *action = main.menuCommand(QLatin1String(command.path)))
            QObject::connect(action, &QAction::triggered, window, [&dm, window, run = command.run] { run(dm, window); });
    if (QAction *action = main.menuCommand(QStringLiteral("Reports/Management/Dashboard")))
        QObject::connect(action, &QAction::triggered, window, [window] { Dashboard1Click(*window); });
}
