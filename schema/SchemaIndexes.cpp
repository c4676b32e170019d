#include "SchemaIndexes.h"

namespace schema {

const std::vector<IndexDef> &allIndexes()
{
    static const std::vector<IndexDef> indexes = {
        {"IX_Stock_StkCode", "Stock", "StkCode"},
        // An item code names one item, whatever its case: two stations saving one code at once cannot both
        // store it, nor can a typed code and an automatic one.
        {"UX_Stock_StkCode", "Stock", "StkCode", IndexKey::UniqueIgnoringCase},
        // The save checks a barcode twice (before and inside its transaction), whatever its case.
        // The item list in its order, a page at a time: the department with it, so that a search walking the
        // list tests each item from the index alone and reads only the items it shows.
        {"IX_Stock_List", "Stock", "StkDesc, StkCode, ID, StkDept", IndexKey::NullsFirst},
        {"IX_Stock_StkBarCodeCase", "Stock", "StkBarCode", IndexKey::IgnoringCase},
        {"IX_Stock_StkBarCode", "Stock", "StkBarCode"},
        {"IX_InvHead_InvNo", "InvHead", "InvNo"},
        {"IX_InvHead_InvDate", "InvHead", "InvDate"},
        // The debtor pages and reports: an account's invoices in date order, with what the open-invoice
        // list tests and shows (the index alone answers it, without a look-up of each of a shop's
        // invoices), and an account's history in the order it was written.
        {"IX_InvHead_InvDebtor", "InvHead", "InvDebtor, InvDate, InvNo, InvID, InvTotal, InvPaid"},
        {"IX_DbtHistory_Account", "DbtHistory", "DbtHistAccNo, DbtHistId"},
        // A statement's balance brought forward: the account's movements before a date, summed from the
        // index alone; its rows from the date on.
        {"IX_DbtHistory_AccountDate", "DbtHistory", "DbtHistAccNo, DbtHistDate, DbtHistAmount"},
        {"IX_InvDetails_InvDetInvNo", "InvDetails", "InvDetInvNo"},
        // The turnover reports of a day or a period read the lines by their time stamp.
        {"IX_InvDetails_Stamp", "InvDetails", "InvDateTimeStamp"},
        {"IX_InvTender_PayWaiter", "InvTender", "PayWaiter, PayCsU"},
        // The tenders not yet cashed up, by waiter: the day's few among years of them, for the cash-up's
        // waiter list, the day end, the trading date and the card slips of a full cash-up.
        {"IX_InvTender_Open", "InvTender", "PayWaiter, PayId, PayCsu", IndexKey::Plain, OpenTenderCondition},
        {"IX_KDSHead_Open", "KDSHead", "KdsComplete, KDSStation"},
        {"IX_KDSHead_Poll", "KDSHead", "KDSStation, KDSSTat, KDSID"},
        {"IX_KDSDets_KDSOrdNo", "KDSDets", "KDSOrdNo"},
        {"IX_SysLog_LogDate", "SysLog", "LogDate"},
        // The catalogue's look-ups on save, delete and the touch-screen placing.
        {"IX_Stock_StkDept", "Stock", "StkDept"},
        {"IX_Dept_DeptName", "Dept", "DeptName"},
        {"IX_QTSelect_QTCode", "QTSelect", "QTCode"},
        {"IX_QTSelect_Page", "QTSelect", "QTDIdx, QTIdx"},
        {"IX_QTDSelect_QTdDesc", "QTDSelect", "QTdDesc"},
        {"IX_StockSlave_Master", "StockSlave", "StkSlvMaster, StkSlvCode"},
        {"IX_RMComps_RMStock", "RMComps", "RMStock"},
        {"IX_RMComps_RMRawItem", "RMComps", "RMRawItem"},
        // A GRV's lines and its number, a supplier's GRVs and payments, an item's purchases: found without
        // reading the whole purchase history.
        {"IX_PurDets_PurDetInvNo", "PurDets", "PurDetInvNo"},
        {"IX_PurDets_PurDetStkCode", "PurDets", "PurDetStkCode"},
        {"IX_PurHead_PurNo", "PurHead", "PurNo"},
        {"IX_PurHead_PurSupplier", "PurHead", "PurSupplier"},
        {"IX_PayHistory_PayHistSupplier", "PayHistory", "PayHistSupplier"},
        // The sales exports find a period's tenders by their date and an invoice's client by the phone.
        {"IX_InvTender_PayDate", "InvTender", "PayDate"},
        {"IX_Clients_CltPhone", "Clients", "CltPhone"},
        // The dashboard, the cash-up audit and the reprints read one day's rows, or one stored slip's.
        {"IX_CashRemove_CPDate", "CashRemove", "CPDate"},
        // The month graph sums two years of invoice totals from the index alone.
        {"IX_InvHead_DateTotal", "InvHead", "InvDate, InvTotal"},
        {"IX_Clockings_ClkIn", "Clockings", "ClkIn"},
        // Who is clocked in now: the few clockings without a clock-out.
        {"IX_Clockings_In", "Clockings", "ClkIn", IndexKey::Plain, ClockedInCondition},
        // The day end's cancelled orders of the day.
        {"IX_OrderAudit_OrdDate", "OrderAudit", "OrdDate"},
        // The start-up's checks for what older tills left (a stored slip without its till, the old till
        // name): none in a shop whose tills never had them, found without reading years of rows.
        {"IX_DOPrint_NoTill", "DOPrint", "PrTill", IndexKey::Plain, SlipWithoutTillCondition},
        {"IX_InvHead_OldTillCase", "InvHead", "InvTill", IndexKey::Plain, nullptr, OldTillInvoiceCondition},
        {"IX_InvTender_OldTillCase", "InvTender", "PayStation", IndexKey::Plain, nullptr, OldTillTenderCondition},
        {"IX_SuAudit_SuDate", "SuAudit", "SuDate"},
        {"IX_DOPrint_Type", "DOPrint", "PrType, PrDate"},
        {"IX_CUReport_CUSerial", "CUReport", "CUSerial"},
        {"IX_DEReport_DESerial", "DEReport", "DESerial"},
        // The sales lists of a period of the date-and-time picker read the invoices and tenders by their time stamp.
        {"IX_InvHead_Stamp", "InvHead", "InvDateTimeStamp"},
        {"IX_InvTender_Stamp", "InvTender", "PayDateTimeStamp"},
        // The pages find codes, numbers, accounts and names whatever their case; where the engine's plain
        // index minds case, these twins of the plain ones above serve those look-ups.
        {"IX_PurHead_PurNoCase", "PurHead", "PurNo", IndexKey::IgnoringCaseTwin},
        {"IX_PurHead_PurSupplierCase", "PurHead", "PurSupplier", IndexKey::IgnoringCaseTwin},
        {"IX_PurDets_PurDetInvNoCase", "PurDets", "PurDetInvNo", IndexKey::IgnoringCaseTwin},
        {"IX_PurDets_PurDetStkCodeCase", "PurDets", "PurDetStkCode", IndexKey::IgnoringCaseTwin},
        {"IX_PayHistory_PayHistSupplierCase", "PayHistory", "PayHistSupplier", IndexKey::IgnoringCaseTwin},
        {"IX_InvHead_InvDebtorCase", "InvHead", "InvDebtor, InvDate, InvNo", IndexKey::IgnoringCaseTwin},
        {"IX_DbtHistory_AccountCase", "DbtHistory", "DbtHistAccNo, DbtHistId", IndexKey::IgnoringCaseTwin},
        // The account itself as well: PostgreSQL sums a balance from the index alone only when the index
        // holds every column the statement names.
        {"IX_DbtHistory_AccountDateCase", "DbtHistory", "DbtHistAccNo, DbtHistDate, DbtHistAmount, DbtHistAccNo", IndexKey::IgnoringCaseTwin},
        {"IX_RMComps_RMStockCase", "RMComps", "RMStock", IndexKey::IgnoringCaseTwin},
        {"IX_RMComps_RMRawItemCase", "RMComps", "RMRawItem", IndexKey::IgnoringCaseTwin},
        {"IX_StockSlave_MasterCase", "StockSlave", "StkSlvMaster, StkSlvCode", IndexKey::IgnoringCaseTwin},
        {"IX_Stock_StkDeptCase", "Stock", "StkDept", IndexKey::IgnoringCaseTwin},
        {"IX_Stock_StkDescCase", "Stock", "StkDesc", IndexKey::IgnoringCaseTwin},
        {"IX_KDSHead_PollCase", "KDSHead", "KDSStation, KDSSTat, KDSID", IndexKey::IgnoringCaseTwin},
        // A station's captured work: one entry per kind and row, found by the station.
        {"UX_StationWork_Key", "StationWork", "WkStation, WkKind, WkRow", IndexKey::Unique},
        // The dormant items and the linked items' sales look for an item's lines by its code.
        {"IX_InvDetails_PLUCase", "InvDetails", "InvDetPLU", IndexKey::IgnoringCaseTwin},
        // The reports of a long period (a year's item turnover, top items, VAT by department, the cashiers',
        // tills', order types' and payment types' totals) read these alone, in the order they group by;
        // a line's invoice is checked against the period from the invoice number's index alone.
        {"IX_InvDetails_Item", "InvDetails", "InvDetPLU, InvDetDesc, InvDetDept, InvDetInvNo, InvDetQty, InvDetTotal, InvDetCost, InvDetPrice, InvDetVatAmt", IndexKey::Covering},
        {"IX_InvHead_InvNoDate", "InvHead", "InvNo, InvDate", IndexKey::Covering},
        {"IX_InvHead_InvNoStamp", "InvHead", "InvNo, InvDateTimeStamp", IndexKey::Covering},
        {"IX_InvHead_Cashier", "InvHead", "InvCashier, InvTill, InvDateTimeStamp, InvTotal, InvNumItems", IndexKey::Covering},
        {"IX_InvHead_Till", "InvHead", "InvTill, InvCashier, InvDate, InvAutoTp, InvTotal", IndexKey::Covering},
        {"IX_InvHead_Stat", "InvHead", "InvStat, InvDateTimeStamp, InvTotal", IndexKey::Covering},
        {"IX_InvHead_SalesRep", "InvHead", "InvSalesRep, InvComm, InvDate, InvTotal", IndexKey::Covering},
        {"IX_InvHead_DateSums", "InvHead", "InvDate, InvTotal, InvVATAmt, InvNumItems", IndexKey::Covering},
        {"IX_InvTender_Mode", "InvTender", "PayMode, PayDateTimeStamp, PayAmount, PayChange", IndexKey::Covering},
    };
    return indexes;
}

const std::vector<const char *> &retiredIndexes()
{
    // The old till name's, when it was matched in its exact spelling.
    static const std::vector<const char *> names = {"IX_InvHead_OldTill", "IX_InvTender_OldTill"};
    return names;
}

} // namespace schema
