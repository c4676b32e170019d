#pragma once
// The list reports' rows: one bound statement read to the end into the report's rows, with the stored
// dates read as days or date-times (so a date format applies on either engine) and the columns worked
// out of each row's values (a profit, an average) appended once per row. TListReportForm is the report
// form whose figures are those rows.

#include "ReportForm.h"

#include <QHash>
#include <QSqlQuery>
#include <functional>

class Database;
class SqlDialect;

// A row as read, by field name (without regard to case), for working out derived columns.
class RowValues
{
public:
    // The row's first `count` values.
    RowValues(const FieldLookup &fields, const QVariant *values, int count) : m_fields(fields), m_values(values), m_count(count) {}
    QVariant value(const QString &field) const
    {
        const int index = m_fields.index(field);
        return index >= 0 && index < m_count ? m_values[index] : QVariant();
    }
    // Read where the value is kept, without a copy of it.
    double number(const QString &field) const
    {
        const int index = m_fields.index(field);
        return index >= 0 && index < m_count ? reportNumber(m_values[index]) : 0.0;
    }
    QString text(const QString &field) const { return value(field).toString(); }

private:
    const FieldLookup &m_fields;
    const QVariant *m_values;
    int m_count;
};

struct DerivedColumn {
    QString name;
    std::function<QVariant(const RowValues &)> value;
};

struct RowShape {
    QStringList days;   // stored date-times read as days (QDate)
    // Stored date-times read as QDateTime, the wall clock as written (a list prints them as stored: no
    // time-zone look-up for each, and a time in the hour a clock change skips is not moved).
    QStringList stamps;
    QVector<DerivedColumn> derived;
};

// Sees every statement the list reports read, as it runs (the benchmarks time the same SQL bare).
using StatementObserver = std::function<void(const QString &sql, const QVariantList &values)>;
void setStatementObserver(StatementObserver observer);
// Shows the observer a statement a report reads other than through readReportRows().
void observeStatement(const QString &sql, const QVariantList &values);
// Database::exec() of a statement a report reads itself, shown to the observer first. Throws DbError.
QSqlQuery execReportStatement(const Database &db, const QString &sql, const QVariantList &values = {});

// While one stands (the preview's staged layout of a report), readReportRows reads a long statement's first
// rows only and leaves the rest to be read as the layout reaches them; the statement is held apart from
// the connection's other work (Database::execHeld) until then.
class StagedRowReading
{
public:
    StagedRowReading();
    ~StagedRowReading();
    StagedRowReading(const StagedRowReading &) = delete;
    StagedRowReading &operator=(const StagedRowReading &) = delete;
};

// Case-free groups of text columns: "SELECT <select()> ... GROUP BY <allKeys()> ORDER BY <allKeys()>", each
// column grouped and ordered without regard to case (SqlDialect::groupIgnoringCase) and shown in one
// spelling, alike on both engines; the first columns (a department) in one spelling over all their groups,
// as a report's group bands show them. Each shown as its column's name ("D.InvDetDept AS InvDetDept").
struct CaseFreeGroups {
    CaseFreeGroups(const SqlDialect &dialect, const QStringList &columns);
    QString select() const { return m_shown.join(QStringLiteral(", ")); }
    QString key(int i) const { return m_keys.at(i); }
    QString allKeys() const { return m_keys.join(QStringLiteral(", ")); }

private:
    QStringList m_shown, m_keys;
};

// Runs the statement with its bound values and reads every row. Throws DbError.
ReportData readReportRows(const Database &db, const QString &sql, const QVariantList &values, const RowShape &shape = {});

// a / b, and 0 when b is 0: an average over nothing or a share of nothing is 0.00.
double ratio(double a, double b);

// The usual list form: compute() reads the rows, build() declares the columns over them.
class TListReportForm : public TReportForm
{
public:
    ReportData rows;

protected:
    void compute(const Database &db) override { rows = read(db); }
    virtual ReportData read(const Database &db) const = 0;
};

// A group on the key with a header of its own text (bold) and, when a caption is given, a footer with
// the group's totals.
ReportGroup &groupWithHeader(StandardReport &report, const QString &key, ReportExpression header,
                             const QString &footerCaption = QString());

// A block of a summary band: a bold heading, then one line per caption with its value right-aligned
// beside it. Returns where the next block starts (mm).
double addSummaryBlock(Band &band, double top, const QString &heading, const QVector<std::pair<QString, BandValue>> &lines);
