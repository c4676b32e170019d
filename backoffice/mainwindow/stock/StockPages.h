#pragma once
// Puts the stock operations into the main window: the quantity adjustment and the stock count from the
// Master File menu, the write-off and the transfer from the Stock page's buttons.

class ItemPages;
class TfrmMain;

void registerStockPages(TfrmMain &main);
// Connects the Stock page's buttons that other rooms carry out (write-off, transfer, raw materials,
// purchases history) and the item save's recipe re-costing, and shows them. The Stock page calls it
// once it is made.
void connectStockPageButtons(TfrmMain &main, ItemPages &pages);
