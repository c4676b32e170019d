#pragma once
// The A4 reprints of stored slips: a waiter cash-up (TfrmDailyRepFF, from its CUReport rows) or a day
// end (TfrmDayEndRepFF, from its DEReport rows), one detail line per stored row in the order it was
// stored, the description and the four fields exactly as stored. A slip whose rows are gone prints its
// header and footer alone.
//
//     TfrmDailyRepFF report;
//     report.Serial = 17;
//     previewReportModal(report.prepare(db));

#include "backoffice/reports/ReportForm.h"

struct StoredSlipRow {
    QString desc, fld1, fld2, fld3, fld4;
};

class TStoredSlipReport : public TReportForm
{
public:
    int Serial = 0; // the stored slip's serial (DOPrint.PrSerial)
    QVector<StoredSlipRow> rows;

protected:
    // The table and its column prefix ("CU", "DE") and the column that keeps the stored order.
    TStoredSlipReport(const char *table, const char *prefix, const char *orderColumn, const QString &titleLine)
        : m_table(table), m_prefix(prefix), m_order(orderColumn)
    {
        RepLabel = titleLine;
    }
    void compute(const Database &db) override;
    void build(StandardReport &report) override;

private:
    const char *m_table, *m_prefix, *m_order;
};

class TfrmDailyRepFF : public TStoredSlipReport
{
public:
    // CUReport has no key: its rows come back in the order the database keeps them, which is the
    // order they were written, since a stored slip is never changed.
    TfrmDailyRepFF() : TStoredSlipReport("CUReport", "CU", nullptr, QStringLiteral("User Cashup Reprint")) {}
    QString reportTitle() const override { return QStringLiteral("Cashup Reprint"); }
};

class TfrmDayEndRepFF : public TStoredSlipReport
{
public:
    TfrmDayEndRepFF() : TStoredSlipReport("DEReport", "DE", "DEID", QStringLiteral("Day End Reprint")) {}
    QString reportTitle() const override { return QStringLiteral("Day-End Reprint"); }
};
