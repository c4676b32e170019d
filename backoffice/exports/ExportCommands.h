#pragma once
// The export commands of the main window: Reports > Sales > Exports > "Raw Data" and "XL Export", each
// asking its period (and the XL export its department) with the date-range picker, then writing its file
// with the working indicator up. The Stock page's "Scale export" button is in ScaleExport.h.

class Database;
class TfrmMain;

void RawData1Click(Database &db);
void SageExport1Click(Database &db);

// Connects the export commands of the Reports menu.
void registerExportPages(TfrmMain &main);
