#pragma once
// Puts the modifier pages into the main window: Setup > Instructions > "for Items" and "Global", and
// Master File > Inventory > Quick Edit > "Modifiers".

class TfrmMain;
void registerModifierPages(TfrmMain &main);
