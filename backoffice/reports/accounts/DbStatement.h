#pragma once
// TfrmDbStatement: the statement of one debtor's account as at a date. The movements before the date
// come to the balance brought forward; each movement from the date on is a row with its debit or
// credit and the running balance; the age analysis sorts every amount by its age (days from its date to
// today): "Current" up to 30 days, "> 30 Days" to 60, "> 60 Days" to 90, "> 90 Days" to 120 and
// "Overdue" beyond. Everything is counted in whole cents.

#include "backoffice/reports/ReportForm.h"
#include "platform/SqlDialect.h"

#include <QDate>
#include <QImage>
#include <array>

class Database;

struct StatementRow {
    QDate date;
    QString type;        // "Payment", "JNL Credit", "JNL Debit", "Invoice"
    QString description; // "Receipt No: 12", the journal's reason, "Invoice No: 501"
    double debit = 0, credit = 0, balance = 0;
    bool printed = true; // a row whose debit and credit are both 0 is not printed (its amount counts)
};

struct Statement {
    QString acc, company, add1, add2, add3, postCode;
    QString companyName;
    std::array<QString, 4> companyLines;
    QImage logo;
    double broughtForward = 0;
    // Current, > 30 Days, > 60 Days, > 90 Days, Overdue.
    std::array<double, 5> buckets{};
    QVector<StatementRow> rows;
    double totalDue = 0;
};

class DbStatementRules
{
public:
    explicit DbStatementRules(const Database &db) : m_db(db) {}
    // The statement of acc as at asAt, ages counted to today. Throws DbError.
    Statement compute(const QString &acc, const QDate &asAt, const QDate &today) const;
    // The age bucket of an amount dated `date`, counted to today (0 Current ... 4 Overdue).
    static int bucketOf(const QDate &date, const QDate &today);
    // The account's movements dated from `from` on (every one when it is invalid), in the order they were
    // written: the rows of a statement as at that date, and the benchmark's bare run.
    static SqlDialect::Condition historySql(const SqlDialect &dialect, const QString &account, const QDate &from = QDate());

private:
    // The balance brought forward of acc as at asAt in cents, its amounts added into buckets by age.
    qint64 broughtForwardCents(const QString &account, const QDate &asAt, const QDate &today, std::array<qint64, 5> &buckets) const;

    const Database &m_db;
};

class TfrmDbStatement : public TReportForm
{
public:
    QString reportTitle() const override { return QStringLiteral("Client Statement"); }
    QString StatementAcc; // the account; GlobVars::StatementAcc when empty
    QDate Today;          // the day ages are counted to; today when invalid
    Statement figures;

protected:
    void compute(const Database &db) override;
    void build(StandardReport &report) override;
};
