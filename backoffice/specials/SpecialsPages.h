#pragma once
// Puts the "Promotions" page into the main window: Master File > Inventory > "Promotions Setup".

class TfrmMain;
void registerSpecialsPages(TfrmMain &main);
