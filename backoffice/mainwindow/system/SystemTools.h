#pragma once
// The System menu's own tools: the database backup ("Database/Backup Data", also the quit reminder's
// backup) and restore ("Database/Restore Data"), the event log viewer ("View Log File"), the notepad
// ("Note Pad"), the trading date ("Trading Date", refused while waiters are not cashed up) and the clearing
// of the tills' logins, which no menu offers.

class QWidget;
class TDM;
class TfrmMain;

// Connects the commands and installs the backup as the window's backup command.
void registerSystemTools(TfrmMain &main);

// The backup into the next of the seven rotating files. True when a backup was made.
bool BackupClick(TfrmMain &main);
// "Trading Date": refused (and logged) while any tender is not cashed up, else the trading-date dialog.
void mnuTradingDateClick(TDM &dm, QWidget *parent);
// Asks first, then marks every till logged out and logs it.
void ClearPOSlogins1Click(TDM &dm);
