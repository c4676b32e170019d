#pragma once
// The VAT reports' figures: the period's sales and purchase totals, the sales VAT by department and by
// invoice, and the nett VAT indication, decided in cents so that binary noise never turns a nil balance
// into a claim. Periods are whole days (InvDate, PurDate), bound as values.

#include "backoffice/reports/ReportPeriod.h"
#include "backoffice/reports/ReportRows.h"
#include "common/NumberFormat.h"

class Database;

struct SalesVatTotals {
    double turnover = 0, vat = 0, items = 0;
    int invoices = 0;
};

struct PurchaseVatTotals {
    double total = 0, vat = 0;
    int invoices = 0;
};

class VatRules
{
public:
    explicit VatRules(const Database &db) : m_db(db) {}
    SalesVatTotals sales(const ReportPeriod &days) const;
    PurchaseVatTotals purchases(const ReportPeriod &days) const;
    // Per department of the items sold (lines whose item is no longer on file are not counted): StkDept, TOver, TVat.
    ReportData byDepartment(const ReportPeriod &days) const;
    // Every invoice in date order: InvNo, InvDate, InvNumItems, InvTotal, InvVatPerc, InvVATAmt.
    ReportData byInvoice(const ReportPeriod &days) const;

    // Sales VAT less purchase VAT, and "VAT Payable" when it is 0 or more, else "VAT Claimable".
    static double nettVat(double salesVat, double purchaseVat) { return roundMoney(salesVat - purchaseVat); }
    static QString nettCaption(double salesVat, double purchaseVat);

private:
    const Database &m_db;
};
