#pragma once
// The sales lists: item turnover (by department, as a list, by invoice or for one invoice), the
// per-invoice summaries (till, cashier, cashier detail, invoice summary, order types), the payment type
// summary and detail, the line exception lists (discounts or voids, price overrides, cancelled orders),
// the top 30 and dormant items, the linked item usage and the consolidated turnover. Each reads its rows
// through SalesListRules and declares its columns.

#include "SalesListRules.h"
#include "backoffice/reports/ReportDTFilter.h"
#include "common/GlobVars.h"

#include <optional>

// The lists of the date-and-time picker: the period of its last choice unless set otherwise.
class TDateTimeListForm : public TListReportForm
{
public:
    ReportPeriod period = FilterPeriod();
};

class TfrmItmTurnDept : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item Turnover Summary by Dept"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).itemTurnoverByDept(period); }
    void build(StandardReport &report) override;
};

// Printed by the report mailer.
class TfrmItmTurnList : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item Turnover"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).itemTurnoverList(period); }
    void build(StandardReport &report) override;
};

class TfrmItmTurnInv : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item Turnover by Invoice"); }
    bool SingleInvoice = false;
    int ReportInvoiceNo = 0;

protected:
    ReportData read(const Database &db) const override
    {
        return SingleInvoice ? SalesListRules(db).singleInvoice(ReportInvoiceNo) : SalesListRules(db).itemTurnoverByInvoice(period);
    }
    void build(StandardReport &report) override;
};

// Trading dates compared by whole days: a from-time does not drop the first day.
class TfrmTillTurn : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Turnover Summary by Cashier"); }
    ReportPeriod days = ReportPeriod::days(GlobVars::FilterDateFrom.date(), GlobVars::FilterDateTo.date());

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).tillTurnover(days); }
    void build(StandardReport &report) override;
};

class TfrmCashierTurn : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Turnover Summary by Cashier"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).cashierTurnover(period); }
    void build(StandardReport &report) override;
};

class TfrmCashierTurnDet : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Turnover Summary by Cashier"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).cashierTurnoverDetail(period); }
    void build(StandardReport &report) override;
};

class TfrmInvSummary : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Invoice Summary"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).invoiceSummary(period); }
    void build(StandardReport &report) override;
};

class TfrmOrderTypeRep : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Order Type Summary"); }
    ReportPeriod period = FilterPeriod();
    QVector<OrderTypeRow> types;

protected:
    void compute(const Database &db) override { types = SalesListRules(db).orderTypes(period); }
    void build(StandardReport &report) override;
};

class TfrmPayTypeRep : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Payment Type Summary"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).paymentTypes(period); }
    void build(StandardReport &report) override;
};

class TfrmPayTypeDetRep : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Payment Type Summary"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).paymentTypeDetail(period); }
    void build(StandardReport &report) override;
};

class TfrmOrdCancelList : public TDateTimeListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Invoice Summary"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).cancelledOrders(period); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

// The lists of whole trading days PeriodFrom to PeriodTo.
class TDayListForm : public TListReportForm
{
protected:
    ReportPeriod days() const { return ReportPeriod::days(PeriodFrom.date(), PeriodTo.date()); }
};

class TfrmDiscSummary : public TDayListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Discount Summary"); }
    QString TranType = QStringLiteral("D"); // "D" discounts, "V" voids
    QString lblTrHeading = QStringLiteral("Discount");

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).discountLines(days(), TranType); }
    void build(StandardReport &report) override;
};

class TfrmPOverideSummary : public TDayListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Price Override"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).priceOverrides(days()); }
    void build(StandardReport &report) override;
};

class TfrmTopItemsRep : public TDayListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Top Inventory Items"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).topItems(days()); }
    void build(StandardReport &report) override;
};

class TfrmDormantRep : public TDayListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Dormant Items"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).dormantItems(days()); }
    void build(StandardReport &report) override;
};

class TfrmSlaveSales : public TDayListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Combo Sales"); }

protected:
    ReportData read(const Database &db) const override { return SalesListRules(db).linkedItemSales(days()); }
    void build(StandardReport &report) override;
};

// The rows the consolidated run left; the command that runs it hands them over (consolidatedRows) so the
// report shows exactly what the run wrote.
class TfrmConsTurnList : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Consolidated Turnover"); }
    std::optional<ReportData> consolidatedRows;

protected:
    ReportData read(const Database &db) const override { return consolidatedRows ? *consolidatedRows : SalesListRules(db).consolidated(); }
    void build(StandardReport &report) override;
};
