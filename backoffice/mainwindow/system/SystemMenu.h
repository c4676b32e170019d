#pragma once
// The System menu's tools: the waiter cash-up, the day end and the two station lists. A tool added
// later is one more row in registerSystemMenu's table.

class TfrmMain;

void registerSystemMenu(TfrmMain &main);
