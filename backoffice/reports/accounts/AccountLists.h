#pragma once
// The lists of accounts: every debtor with its limit, mode, balance and the credit left; every
// creditor with its contact; and the creditor balance status, the suppliers' unpaid invoices and GRVs
// with a total per supplier, each supplier's block shaded apart from the next.

#include "backoffice/reports/ReportForm.h"

class TfrmDebtorList : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Debtor List"); }

protected:
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;

private:
    ReportData m_rows;
};

class TfrmCreditorList : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Creditor List"); }

protected:
    PageOrientation orientation() const override { return PageOrientation::Landscape; }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;

private:
    ReportData m_rows;
};

class TfrmCreditorStat : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Creditor Invoice Summary"); }
    // The shade of every other supplier's block.
    static inline const QColor BlockShade{0xEE, 0xEE, 0xEE};

protected:
    void compute(const Database &db) override;
    void build(StandardReport &report) override;

private:
    ReportData m_rows;
};
