#pragma once
// The VAT reports of a period of whole days (PeriodFrom to PeriodTo): the VAT return with its three
// blocks, and the sales VAT by department, by invoice and as a summary.

#include "VatRules.h"

class TVatForm : public TReportForm
{
protected:
    ReportPeriod days() const { return ReportPeriod::days(PeriodFrom.date(), PeriodTo.date()); }
};

class TfrmVatReturn : public TVatForm
{
public:
    QString reportTitle() const override { return QStringLiteral("VAT Return"); }
    SalesVatTotals sales;
    PurchaseVatTotals purchases;

protected:
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
};

class TfrmSalesVatRep : public TVatForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Dept Sales VAT"); }
    ReportData rows;

protected:
    void compute(const Database &db) override { rows = VatRules(db).byDepartment(days()); }
    void build(StandardReport &report) override;
};

class TfrmInvSalesVatRep : public TVatForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Sales VAT"); }
    ReportData rows;

protected:
    void compute(const Database &db) override { rows = VatRules(db).byInvoice(days()); }
    void build(StandardReport &report) override;
};

class TfrmSummSalesVatRep : public TVatForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Sales VAT Summary"); }
    SalesVatTotals sales;

protected:
    void compute(const Database &db) override { sales = VatRules(db).sales(days()); }
    void build(StandardReport &report) override;
};
