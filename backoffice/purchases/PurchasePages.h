#pragma once
// Puts the suppliers, the GRVs and the supplier payments into the main window: the Master File menu's
// "Creditors", the Purchases menu's "GRV/Purchases", the General menu's "GRV Capture", and the Stock
// page's "Purchases History".

#include <QString>

class TfrmMain;

void registerPurchasePages(TfrmMain &main);
// The Stock page's "Purchases History" for one item.
void openItemPurchaseHistory(TfrmMain &main, const QString &code);
