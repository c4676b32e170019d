#pragma once
// Puts the modifier pages into the main window: Setup > Instructions > "for Items" and "Global", and
// Master File > Inventory > Quick Edit > "Modifiers".

class TfrmMain;
void registerModifierPages(TfrmMain &main);

class ItemEditPage;
class ModifierAssignPanel;
class Database;
// The item edit page's "Item Instructions" tab: the modifier groups the item offers.
ModifierAssignPanel *addInstructionsTab(ItemEditPage &page, Database &db);
