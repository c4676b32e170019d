#include "SystemMenu.h"

#include "SystemTools.h"

#include "backoffice/cashup/formSelCashier.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/foundation/formPosConfig.h"
#include "backoffice/frame/MainForm.h"
#include "common/RawPrint.h"
#include "common/ShowDbError.h"
#include "common/Utils.h"

#include <QAction>
#include <QPointer>
#include <functional>
#include <memory>

namespace {

// mnuCashupClick: the cashier picker, then the chosen waiter's cash-up slip.
void mnuCashupClick(TfrmMain &main, TRawPrint &printer)
{
    CashupWaitron(main.dm(), printer, &main);
}

// mnuDayEndClick: the top bar is off while the day end runs; a completed day end ends the program,
// any other outcome leaves the home page with the top bar back by rights.
void mnuDayEndClick(TfrmMain &main, TRawPrint &printer)
{
    main.DisButtons();
    const bool ended = DoDayEnd(main.dm(), printer, Utils::SlipPrinterName);
    if (ended) {
        main.endProgram(0);
        return;
    }
    main.closePage();
}

void POSondig1Click(TfrmMain &main)
{
    showingDbErrors([&] {
        TfrmPosConfig list(main.dm().DBConnect, &main);
        runModal(list);
    });
}

void ActiveStations1Click(TfrmMain &main)
{
    showingDbErrors([&] {
        TfrmActivePos list(main.dm().DBConnect, main.dm().TerminalName(), &main);
        runModal(list);
    });
}

} // namespace

void registerSystemMenu(TfrmMain &main)
{
    // The slips of the cash-up and the day end go out through one printer object of the window's, made
    // at the first of them: making one asks the print spooler for its default printer.
    TfrmMain *window = &main;
    const auto made = std::make_shared<QPointer<TRawPrint>>();
    const auto printer = [window, made]() -> TRawPrint & {
        if (!*made)
            *made = new TRawPrint(window);
        return **made;
    };
    const struct {
        const char *path;
        std::function<void()> run;
    } commands[] = {
        {"System/Cashup Waitron", [window, printer] { mnuCashupClick(*window, printer()); }},
        {"System/Day-End", [window, printer] { mnuDayEndClick(*window, printer()); }},
        {"System/View POS Config/Registered Stations", [window] { POSondig1Click(*window); }},
        {"System/View POS Config/Active Stations", [window] { ActiveStations1Click(*window); }},
    };
    for (const auto &command : commands)
        if (QAction *action = main.menuCommand(QLatin1String(command.path)))
            QObject::connect(action, &QAction::triggered, window, command.run);
    // The backup, restore, log, notepad and till-login tools with their pages.
    registerSystemTools(main);
}
