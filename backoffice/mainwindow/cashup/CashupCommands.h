#pragma once
// The cash-up commands of the Reports menu: End of Day > "Reprint Cashup" and "Day End" (the stored
// slips reprinted) and "Cashup Audit" (the audit list of a chosen date), and Management > "Dashboard",
// the trading dashboard shown modally (one window for the whole run).

class TDM;
class TfrmMain;
class QWidget;

void CashupRprClick(TDM &dm, QWidget *parent);
void DayEnd2Click(TDM &dm, QWidget *parent);
void CashupAUdit1Click(TDM &dm, QWidget *parent);
void Dashboard1Click(TfrmMain &main);

// Connects the commands.
void registerCashupPages(TfrmMain &main);
