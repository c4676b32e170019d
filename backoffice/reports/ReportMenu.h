#pragma once
// The Reports menu's commands and the stock list's print lists: each asks what its report needs (a
// picker, an invoice number, a department), runs the report's launcher and shows a database failure
// instead of ending the program. registerReportMenu connects them to the main window's menu.

#include <QString>

class Database;
class QWidget;
class TfrmMain;

// Analysis > by Invoice > "Specific": asks the number; "Invoice n not found" when there is none.
void Specific1Click(const Database &db, QWidget *parent);
// Management > "Consolidated": the period's sales by date with their purchases, or "No information
// found for the chosen period".
void Consolidated1Click(Database &db, QWidget *parent);
// "Sales Commissions": the rep and period picker, then the statement or the summary.
void SalesCommissions1Click(const Database &db, QWidget *parent);
// Item Turnover > "List by Date": the report filter, then the item detail turnover.
void ListbyDate1Click(const Database &db, QWidget *parent);
// Stock > "Re-Order" and "Stock Take List".
void MenuItem1Click(const Database &db, QWidget *parent);
void StockTakeClick(const Database &db, QWidget *parent);
// The stock list's print menu: the summary and the composite stock lists of a department.
void PrintaSummaryStockList1Click(const Database &db, QWidget *parent);
void MenuItem6Click(const Database &db, QWidget *parent);
// The tips extract of the hidden "AdHoc" button: the automatic tips into TipTrack.
void ExtractBtnClick(Database &db);

void registerReportMenu(TfrmMain &main);
