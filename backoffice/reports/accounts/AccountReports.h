#pragma once
// The reports on accounts for a period: the debtor invoice summary, the debtor payment history and
// credit notes, the supplier payments and the purchases summary. Each lists the rows of its period
// (both ends whole days), grouped per account with the account's name and the column captions in the
// group header, and ends with its totals. With OneAccount set only AccountFilter's rows are listed:
// the report launchers leave it off, the debtor and supplier pages set it.
//
//     TfrmPurchSummary report;
//     report.OneAccount = true;
//     report.AccountFilter = supplier;
//     report.PeriodFrom = from;
//     report.PeriodTo = to;
//     report.RepLabel = "Purchases by Invoice/GRV for period " + ...;
//     previewReport(report.prepare(db));

#include "backoffice/reports/ReportForm.h"

class QWidget;
class SqlDialect;
class TQRStandardPreview;

class TAccountReportForm : public TReportForm
{
public:
    QString AccountFilter;   // an account number
    bool OneAccount = false; // only AccountFilter's rows

    // How a report of this kind lists its rows.
    struct Definition {
        QString title;
        QString select;     // the statement up to its WHERE: "SELECT ... FROM ... WHERE"
        QString dateColumn; // the period's column
        QString accountColumn;
        QString extraCondition; // " AND ..." with no bound values, or empty
        QString orderAll, orderOne;
        QString groupField, nameField;
        QVector<ReportColumn> columns;
        // The account column of a joined table, matched to accountColumn without regard to case; the
        // select then ends in "ON" instead of "WHERE". Empty when nothing is joined (left out of the braces).
        QString joinedAccount{};
    };

    QString reportTitle() const override { return definition().title; }
    // The statement and its values for the inputs.
    std::pair<QString, QVariantList> statement(const SqlDialect &dialect) const;

protected:
    virtual Definition definition() const = 0;
    void compute(const Database &db) override;
    void build(StandardReport &report) override;

    ReportData m_rows;
};

class TfrmDebtorSummary : public TAccountReportForm
{
protected:
    Definition definition() const override;
};

class TfrmDebtorPayment : public TAccountReportForm
{
protected:
    Definition definition() const override;
};

class TfrmDBCrNotes : public TAccountReportForm
{
protected:
    Definition definition() const override;
};

class TfrmPurchPayment : public TAccountReportForm
{
protected:
    Definition definition() const override;
};

class TfrmPurchSummary : public TAccountReportForm
{
protected:
    Definition definition() const override;
};

// The account reports' launchers (the rows of UReports::launchers()), for the pages that start them.
// ShowDebtorStatementReport reads the account from GlobVars::StatementAcc.
TQRStandardPreview *ShowDebtorStatementReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowDebtorListReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowCreditorListReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowCreditorBalanceReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowPurchasesByInvoiceReport(const Database &db, QWidget *parent = nullptr);

// Prepares an account report for one account and period and shows it in the preview: the history
// pages' "Print List". Throws DbError.
TQRStandardPreview *previewAccountReport(TAccountReportForm &report, const Database &db, QWidget *parent = nullptr);
