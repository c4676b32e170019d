#pragma once
// The System menu's own tools: the database backup ("Database/Backup Data", also the quit reminder's
// backup) and restore ("Database/Restore Data"), the event log viewer ("View Log File"), the notepad
// ("Note Pad") and the clearing of the tills' logins. ("Trading Date" is the cash-up room's.)

class QWidget;
class TDM;
class TfrmMain;

// Connects the commands and installs the backup as the window's backup command.
void registerSystemTools(TfrmMain &main);

// The backup into the next of the seven rotating files. True when a backup was made.
bool BackupClick(TfrmMain &main);
// Asks first, then marks every till logged out and logs it.
void ClearPOSlogins1Click(TDM &dm);
