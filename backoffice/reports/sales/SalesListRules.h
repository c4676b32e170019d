#pragma once
// The sales lists' figures: what each list selects from the tills' sales, how it groups and orders the
// rows (fixed to the grouping key, ties by invoice or row number, so both engines read the same), and the
// columns worked out per row. Every period and filter is a bound value; averages over nothing are 0.

#include "backoffice/reports/ReportPeriod.h"
#include "backoffice/reports/ReportRows.h"

class Database;

// One order type of the order type summary: invoices without an order type are "Sit In".
struct OrderTypeRow {
    int key = 0;   // 0-4 for the five names; 5 and up for other values, in their order
    QString name;  // "Pick Up" ... "Sit In", or "Other (" + value + ")"
    double turnover = 0;
    int invoices = 0;
    double average() const { return ratio(turnover, invoices); }
};

class SalesListRules
{
public:
    explicit SalesListRules(const Database &db) : m_db(db) {}

    // The five order type names by InvStat; empty counts as "Sit In", anything else "Other (value)".
    static QString orderTypeName(const QString &invStat, int *key = nullptr);

    // Period on the invoice time stamp (the date-and-time picker's choice).
    ReportData itemTurnoverByDept(const ReportPeriod &period) const; // InvDetDept, InvDetPLU, InvDetDesc, NoSold, Turnover, Cost, AvgSell, Profit
    ReportData itemTurnoverList(const ReportPeriod &period) const;   // InvDetPLU, InvDetDesc, NoSold, Turnover, Cost, AvgSell, Profit, CostPerc
    ReportData itemTurnoverByInvoice(const ReportPeriod &period) const;
    ReportData singleInvoice(int invNo) const; // every line of the one invoice, "@!" lines included
    ReportData cashierTurnover(const ReportPeriod &period) const;       // InvCashier, InvTill, ITotal, IItems, NInv, InvAvg, AvgInv
    ReportData cashierTurnoverDetail(const ReportPeriod &period) const; // every invoice by cashier, till, number
    ReportData invoiceSummary(const ReportPeriod &period) const;
    QVector<OrderTypeRow> orderTypes(const ReportPeriod &period) const;
    ReportData paymentTypes(const ReportPeriod &period) const;          // PayMode, PTotal
    ReportData paymentTypeDetail(const ReportPeriod &period) const;
    ReportData cancelledOrders(const ReportPeriod &period) const;

    // Whole trading days (InvDate).
    ReportData tillTurnover(const ReportPeriod &days) const; // InvTill, InvCashier, PosName, AutoTips, Total, NInv
    ReportData discountLines(const ReportPeriod &days, const QString &tranType) const;
    ReportData priceOverrides(const ReportPeriod &days) const;
    ReportData topItems(const ReportPeriod &days) const;     // the first 30 by quantity, then PLU
    ReportData dormantItems(const ReportPeriod &days) const; // items without a sale in the period
    ReportData linkedItemSales(const ReportPeriod &days) const;

    // The consolidated turnover's rows as the last run left them.
    ReportData consolidated() const;

private:
    ReportData itemLines(const QString &where, const QVariantList &values, bool withNotes) const;
    const Database &m_db;
};

// The consolidated turnover run: Consoldated emptied and refilled with one row per trading date of the
// period's sales (invoices stamped in the period), each with that date's purchases (purchase dates in the
// whole days), and the rows read back, all in one transaction that holds the table, so two stations
// running it at once never mix their rows.
class ConsolidatedTurnover
{
public:
    explicit ConsolidatedTurnover(Database &db) : m_db(db) {}
    ReportData run(const ReportPeriod &sales, const ReportPeriod &purchaseDays);

private:
    Database &m_db;
};
