#pragma once
// The System menu's tools: the waiter cash-up, the day end and the two station lists here, and the
// backup, restore, log viewer, notepad and till logins of SystemTools.h. A tool added later is one more
// row in registerSystemMenu's table.

class TfrmMain;

void registerSystemMenu(TfrmMain &main);
