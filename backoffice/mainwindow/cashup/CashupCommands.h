#pragma once
// The cash-up commands of the Reports menu: End of Day > "Reprint Cashup" and "Day End" (the stored
// slips reprinted) and "Cashup Audit" (the audit list of a chosen date).

class TDM;
class TfrmMain;
class QWidget;

void CashupRprClick(TDM &dm, QWidget *parent);
void DayEnd2Click(TDM &dm, QWidget *parent);
void CashupAUdit1Click(TDM &dm, QWidget *parent);

// Connects the commands.
void registerCashupPages(TfrmMain &main);
