/*
 * Declares the report forms for petty cash, sales commission, laybys, royalty, tips, the system
 * log and clients. Each form keeps the caller's choices in public fields, such as a track number,
 * a filter, a rep name, a status or a date. Those fields must be set before the report runs. The
 * read or compute override builds an OtherRules on the given database and returns its rows or
 * figures, and build lays them out. The wider reports override orientation to print landscape.
 */
#pragma once
// The cash removal, layby, commission and remaining reports: the petty-cash voucher and summary, the
// commission statement, the layby summary and overdue list, the royalty declaration, the tip
// statement, the printed system log and the client list.

#include "OtherRules.h"
#include "backoffice/foundation/DModule.h"

class TfrmPettyVoucher : public TListReportForm
{
public:
    TfrmPettyVoucher() { RepLabel = QStringLiteral("Petty Cash/Cash Removed Voucher RePrint"); }
    QString reportTitle() const override { return QStringLiteral("Petty Cash Voucher"); }
    // The one choice read passes to OtherRules::voucher, which lists every CashRemove row whose
    // CpTrackNo matches it, ignoring case.
    QString VoucherTrackNo;

protected:
    ReportData read(const Database &db) const override { return OtherRules(db).voucher(VoucherTrackNo); }
    void build(StandardReport &report) override;
};

class TfrmPettySummary : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Petty Cash Summary"); }
    // Passed unchanged to OtherRules::pettyCash, where an empty reason or "All" in any case means
    // every reason.
    PettyCashFilter filter;

protected:
    ReportData read(const Database &db) const override { return OtherRules(db).pettyCash(filter); }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class TfrmSalesCommDet : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Sales Commission"); }
    // Any value other than "All", in any case, gives one row per invoice for that rep and the
    // rep's own target; "All" gives one row per rep and commission rate.
    QString SalesRep = QStringLiteral("All"); // the picker's SelectedSalesRep
    Commission figures;

protected:
    // The factor that scales each monthly target comes from these same two dates, so the period
    // and the target always agree.
    void compute(const Database &db) override { figures = OtherRules(db).commission(PeriodFrom.date(), PeriodTo.date(), SalesRep); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class TfrmLBSummary : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Layby Summary"); }
    QString StatusFilter; // empty: every layby; "C" cancelled, "P" paid/collected

protected:
    ReportData read(const Database &db) const override
    {
        // Both ends are whole days taken from the period pickers, and StatusFilter is compared
        // ignoring case.
        return OtherRules(db).laybys(ReportPeriod::days(PeriodFrom.date(), PeriodTo.date()), StatusFilter);
    }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class TfrmLBODSummary : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Layby Overdue Summary"); }
    // Set when the form is built; the overdue cut-off is this date less the System row's
    // LBMaxDays, and DaysOverdue counts up to it.
    QDate today = TDM::programNow().date();

protected:
    ReportData read(const Database &db) const override { return OtherRules(db).overdueLaybys(today); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class TfrmRoyalty : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Royalty Declaration"); }
    RoyaltyDeclaration figures;

protected:
    void compute(const Database &db) override { figures = OtherRules(db).royalty(ReportPeriod::days(PeriodFrom.date(), PeriodTo.date())); }
    void build(StandardReport &report) override;
};

class TfrmTipStatement : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Tip Statement Summary"); }
    // Four names, one each for the TipPt3 to TipPt6 payment types, matching
    // OtherRules::paymentTypeNames.
    std::array<QString, 4> typeNames;

protected:
    ReportData read(const Database &db) const override { return OtherRules(db).tips(ReportPeriod::days(PeriodFrom.date(), PeriodTo.date())); }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class TfrmLogPrint : public TListReportForm
{
public:
    TfrmLogPrint() { RepLabel = QStringLiteral("Log File Print"); }
    QString reportTitle() const override { return QStringLiteral("Log File Print"); }
    // Passed to OtherRules::log, which runs the same SysLogQuery as the viewer.
    LogPrintFilter filter;

protected:
    ReportData read(const Database &db) const override { return OtherRules(db).log(filter); }
    void build(StandardReport &report) override;
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
};

class TfrmClientListRep : public TListReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Client List"); }

protected:
    // Clients come ordered by name ignoring case, then by CltID, so clients with the same name
    // keep a fixed order.
    ReportData read(const Database &db) const override { return OtherRules(db).clients(); }
    void build(StandardReport &report) override;
};
