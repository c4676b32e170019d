#pragma once
// Puts the stock operations into the main window: the quantity adjustment and the stock count from the
// Master File menu, the write-off and the transfer from the Stock page's buttons.

class TfrmMain;

// Also connects the Stock page's write-off and transfer buttons, and shows them, when that page is made.
void registerStockPages(TfrmMain &main);
