#pragma once
// The stock reports: holdings at cost, the composite item list, the movement list, the re-order and
// stock-take sheets, a stock count's result, and the histories of transfers, adjustments, write-offs,
// production, raw-material usage and an item's purchases.

#include "StockRules.h"

// The reports of one department ("All" for every one).
class TDeptListForm : public TListReportForm
{
public:
    QString DeptFilter = QStringLiteral("All");
};

class TfrmStockHoldingList : public TDeptListForm
{
public:
    TfrmStockHoldingList() { RepLabel = QStringLiteral("Inventory List"); }
    QString reportTitle() const override { return QStringLiteral("Inventory List"); }
    std::array<QString, 6> points;

protected:
    ReportData read(const Database &db) const override { return StockRules(db).holding(DeptFilter); }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class TfrmCompItemList : public TDeptListForm
{
public:
    TfrmCompItemList() { RepLabel = QStringLiteral("Composite Inventory List"); }
    QString reportTitle() const override { return QStringLiteral("Composite Inventory List"); }

protected:
    ReportData read(const Database &db) const override { return StockRules(db).composite(DeptFilter); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class TfrmStockMvtList : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item Turnover"); }
    bool ZeroFilter = false;

protected:
    ReportData read(const Database &db) const override
    {
        return StockRules(db).movement(ReportPeriod::days(PeriodFrom.date(), PeriodTo.date()), ZeroFilter);
    }
    void build(StandardReport &report) override;
};

class TfrmReorderRep : public TDeptListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Inventory Re-order"); }

protected:
    ReportData read(const Database &db) const override { return StockRules(db).reorder(DeptFilter); }
    void build(StandardReport &report) override;
};

class TfrmStockTake : public TDeptListForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Stock Take"); }
    int StockPoint = 1; // 1 the back store, 2 to 6 stock points 1 to 5

protected:
    ReportData read(const Database &db) const override { return StockRules(db).countSheet(DeptFilter); }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
};

// One stored stock count: its head in the page header, a row per counted item.
class TfrmRepStkCount : public TListReportForm
{
public:
    TfrmRepStkCount() { RepLabel = QStringLiteral("Inventory Count"); }
    QString reportTitle() const override { return QStringLiteral("Inventory Count"); }
    int CountId = 0;
    StockCountHead head;

protected:
    ReportData read(const Database &db) const override { return StockRules(db).countLines(CountId); }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
};

class TDayHistoryForm : public TListReportForm
{
protected:
    ReportPeriod days() const { return ReportPeriod::days(PeriodFrom.date(), PeriodTo.date()); }
};

class TfrmStkTransfer : public TDayHistoryForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Stock Transfer"); }

protected:
    ReportData read(const Database &db) const override { return StockRules(db).transfers(days()); }
    void build(StandardReport &report) override;
};

class TfrmStkAdjust : public TDayHistoryForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Stock Adjustment"); }

protected:
    ReportData read(const Database &db) const override { return StockRules(db).adjustments(days()); }
    void build(StandardReport &report) override;
};

class TfrmProduceList : public TDayHistoryForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Inventory Production"); }

protected:
    ReportData read(const Database &db) const override { return StockRules(db).production(days()); }
    void build(StandardReport &report) override;
};

class TfrmRMUsageList : public TDayHistoryForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Raw MAterial Usage"); }

protected:
    ReportData read(const Database &db) const override { return StockRules(db).rawMaterialUsage(days()); }
    void build(StandardReport &report) override;
};

// The write-off history's rows as its page chose them; the caller sets the title line.
class TfrmWriteOffRep : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Inventory Write-Off"); }
    WriteOffFilter filter;

protected:
    ReportData read(const Database &db) const override { return StockRules(db).writeOffs(filter); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

// One item's purchases; the caller sets the title line and the item's code and description.
class TfrmItemPurchHist : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Item-Purchases Summary"); }
    ItemPurchaseFilter filter;
    QString lblCode, lblDesc;

protected:
    ReportData read(const Database &db) const override { return StockRules(db).itemPurchases(filter); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class QWidget;
class TQRStandardPreview;

// "Inventory Write-Off as at <from> to <to>      Filter: <search>", previewed.
TQRStandardPreview *ShowWriteOffReport(const Database &db, const WriteOffFilter &filter, QWidget *parent = nullptr);
// "Item Purchases History for period <from> to <to>" (short dates), previewed.
TQRStandardPreview *ShowItemPurchaseHistoryReport(const Database &db, const ItemPurchaseFilter &filter, const QString &description,
                                                  QWidget *parent = nullptr);
// The stored count's result, previewed.
TQRStandardPreview *ShowStockCountReport(const Database &db, int countId, QWidget *parent = nullptr);
