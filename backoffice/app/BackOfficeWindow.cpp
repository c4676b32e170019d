/*
 * Builds the back office's main window by passing the finished TfrmMain frame, in turn, to each
 * capability's register function, which adds that capability's pages and menu commands to it.
 */
#include "BackOfficeWindow.h"

#include "backoffice/carcass/CarcassPages.h"
#include "backoffice/cashup/CashupCommands.h"
#include "backoffice/catalogue/CataloguePages.h"
#include "backoffice/debtors/DebtorPages.h"
#include "backoffice/exports/ExportCommands.h"
#include "backoffice/modifiers/ModifierPages.h"
#include "backoffice/parameters/ParametersPages.h"
#include "backoffice/purchases/PurchasePages.h"
#include "backoffice/recipes/RecipePages.h"
#include "backoffice/reports/ReportMenu.h"
#include "backoffice/sms/SmsPages.h"
#include "backoffice/specials/SpecialsPages.h"
#include "backoffice/stock/StockPages.h"
#include "backoffice/system/SystemMenu.h"
#include "backoffice/touchscreen/TouchscreenPages.h"
#include "backoffice/users/UsersPages.h"

// TfrmMain is constructed first, with the data module, so every register call below receives a
// complete frame. Each call takes the window by reference, and this class adds no state of its
// own.
BackOfficeWindow::BackOfficeWindow(TDM &dm, QWidget *parent) : TfrmMain(dm, parent)
{
    registerCataloguePages(*this);
    registerTouchscreenPages(*this);
    registerModifierPages(*this);
    registerSpecialsPages(*this);
    registerParametersPages(*this);
    registerUsersPages(*this);
    registerExportPages(*this);
    registerCashupPages(*this);
    registerCarcassPages(*this);
    registerReportMenu(*this);
    registerDebtorPages(*this);
    registerStockPages(*this);
    registerPurchasePages(*this);
    registerRecipePages(*this);
    registerSmsPages(*this);
    registerSystemMenu(*this);
}
