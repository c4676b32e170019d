#pragma once
// The cash-up commands of the Reports menu: End of Day > "Reprint Cashup" and "Day End" (the stored
// slips reprinted) and "Cashup Audit" (the audit list of a chosen date), and Management > "Dashboard",
// the trading dashboard shown modally (one window for the whole run); System > "Trading Date", the
// trading date set by hand once every waiter is cashed up.

class TDM;
class TfrmMain;
class QWidget;

void CashupRprClick(TDM &dm, QWidget *parent);
void DayEnd2Click(TDM &dm, QWidget *parent);
void CashupAUdit1Click(TDM &dm, QWidget *parent);
void Dashboard1Click(TfrmMain &main);
// Refuses and logs while any tender is not cashed up (the new date would strand those tenders on the old
// one); otherwise the trading-date dialog. A database failure is shown.
void mnuTradingDateClick(TDM &dm, QWidget *parent);
// The refusal, with what the manager does next: only the day end closes the open takings.
inline constexpr const char *TradingDateRefusal =
    "Cannot update Trading Date\r\rIncomplete Cashups detected\r\r"
    "The waiters' takings since the last Day-End are still open: the Day-End cashes every waiter up "
    "and moves the trading date on.";

// Connects the commands.
void registerCashupPages(TfrmMain &main);
