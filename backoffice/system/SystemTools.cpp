/*
 * Wires the System menu's backup, restore, log, notepad and till-login commands to the main
 * window. The backup runs a BackupRotation whose notifier callbacks show and close the progress
 * notice and disable and re-enable the top bar. Clearing the tills' logins resets every PosCfg row
 * and writes its log entry in one transaction.
 */
#include "SystemTools.h"

#include "LogPage.h"
#include "NotePadPage.h"
#include "RestorePage.h"
#include "backoffice/foundation/BackupRotation.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QAction>
#include <QPointer>
#include <QSqlQuery>

bool BackupClick(TfrmMain &main)
{
    TDM &dm = main.dm();
    BackupNotifier tell;
    // The started and finished callbacks bracket a backup that was made.
    tell.started = [&main](const BackupPlan &) {
        ShowTimedNotice(QStringLiteral("Database backup in progress"));
        main.DisButtons();
    };
    tell.finished = [&main](const BackupOutcome &outcome) {
        CloseNotice();
        main.EnButtons();
        if (!outcome.copyErrors.isEmpty())
            ShowNotify(QStringLiteral("The backup was made, but it could not be copied to the other backup folders\r\r") +
                           outcome.copyErrors.join(QLatin1Char('\r')),
                       1, 0, false);
    };
    tell.failed = [&main, &dm](BackupFailure why, const QString &reason) {
        // A missing folder only shows the reason and leaves the notice and the top bar as they
        // are.
        if (why == BackupFailure::NoFolder) {
            ShowNotify(reason, 1, 0, false);
            return;
        }
        CloseNotice();
        // The reason stays in the log for whoever looks into it.
        try {
            dm.AddLogEntry(1, QStringLiteral("Backup failed: ") + reason, GlobVars::CurrentUser, GlobVars::CurrentUser, QStringLiteral("Backup"));
        } catch (const DbError &) {
        }
        // The reason follows the fixed text, so the manager can tell a full disk from a missing folder.
        ShowNotify(QStringLiteral("Backup Failed. Please try again\r\r") + reason, 1, 0, false);
        main.EnButtons();
    };
    // Returns true when a backup was made, as run reports it.
    return BackupRotation(dm.DBConnect, BackupNaming::BackOffice, dm.Now, tell).run();
}

void ClearPOSlogins1Click(TDM &dm)
{
    if (!ShowNotify(QStringLiteral("*** Warning***\rClearing POS logins can cause data corruption.\rMake sure all stations are logged out and the POS "
                                   "system exited\r\rAre you sure?"),
                    3, 0, true))
        return;
    showingDbErrors([&] {
        // The reset and its log entry share one transaction, and commit is reached only when both
        // statements succeed.
        Transaction transaction(dm.DBConnect);
        dm.DBConnect.exec(QStringLiteral("UPDATE PosCfg SET LoggedIn = 0"));
        dm.AddLogEntry(1, QStringLiteral("POS Logins cleared"), GlobVars::CurrentUser, GlobVars::CurrentUser, QStringLiteral("System"));
        transaction.commit();
        ShowNotify(QStringLiteral("Logins cleared"), 2, 0, false);
    });
}

void registerSystemTools(TfrmMain &main)
{
    TfrmMain *window = &main;
    // The quit reminder's backup; a window already gone makes none.
    TfrmMain::setBackupCommand([guarded = QPointer<TfrmMain>(window)] { return guarded && BackupClick(*guarded); });
    registerRestorePage(main);
    registerLogPage(main);
    registerNotePadPage(main);
    const auto connectCommand = [window](const char *path, std::function<void()> run) {
        // A menu path the window does not have is skipped without any error.
        if (QAction *action = window->menuCommand(QLatin1String(path)))
            QObject::connect(action, &QAction::triggered, window, std::move(run));
    };
    connectCommand("System/Database/Backup Data", [window] { BackupClick(*window); });
    // A till that stopped while logged in keeps its station locked until its login is cleared.
    connectCommand("System/View POS Config/Clear POS Logins", [window] { ClearPOSlogins1Click(window->dm()); });
}
