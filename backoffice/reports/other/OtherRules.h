#pragma once
// The figures of the cash removal, layby, commission and remaining reports: the petty-cash list by
// dates and reason, one voucher, the sales-rep commission with its pro-rata targets, the layby summary
// and overdue list, the royalty declaration, the tip statement, the printed log and the client list.
// Every choice is a bound value; every division by a zero target or turnover gives 0.

#include "backoffice/foundation/SysLogQuery.h"
#include "backoffice/reports/ReportPeriod.h"
#include "backoffice/reports/ReportRows.h"

#include <array>

class Database;

// The petty-cash dialog's choice: whole days and one reason ("All" for every one).
struct PettyCashFilter {
    QDate from, to;
    QString reason = QStringLiteral("All");
};

// The log viewer's choice: whole days and a search of four or more characters in the function or text.
using LogPrintFilter = SysLogFilter;

struct CommissionRow {
    QString rep;
    double commPerc = 0, positive = 0, negative = 0;
    double target = 0, targetPerc = 0; // all reps only
    double onTurnover() const { return commPerc / 100.0 * positive; }
    double onReturns() const { return commPerc / 100.0 * negative; }
    double nett() const { return onTurnover() + onReturns(); }
};

struct Commission {
    double factor = 0;
    bool oneRep = false;
    QVector<CommissionRow> rows;
    double positive = 0, negative = 0, onTurnover = 0, onReturns = 0, nett = 0;
    double salesTarget = 0, targetPerc = 0; // one rep only
};

struct RoyaltyDeclaration {
    double turnover = 0, percentage = 0;
    QString company;
    std::array<QString, 3> lines;
    double payable() const { return percentage / 100.0 * turnover; }
};

class OtherRules
{
public:
    explicit OtherRules(const Database &db) : m_db(db) {}

    // "All" and every reason, as the dialog offers them.
    QStringList pettyReasons() const;
    ReportData pettyCash(const PettyCashFilter &filter) const; // newest first
    ReportData voucher(const QString &trackNo) const;

    // (whole days from first to last + 1) / 30: the part of a monthly target the period carries.
    static double proRataFactor(const QDate &from, const QDate &to);
    // Invoices from the first day up to (not including) the last; rep "All" gives a row per rep and
    // commission percentage with the reps' targets.
    Commission commission(const QDate &from, const QDate &to, const QString &rep) const;

    static QString laybyStatusName(const QString &status);
    // status empty: every layby, grouped by status.
    ReportData laybys(const ReportPeriod &days, const QString &status) const;
    // Laybys opened more than the settings row's LBMaxDays days before today, whatever their status.
    ReportData overdueLaybys(const QDate &today) const;

    RoyaltyDeclaration royalty(const ReportPeriod &days) const;
    // The names of payment types 3 to 6 from the settings row.
    std::array<QString, 4> paymentTypeNames() const;
    ReportData tips(const ReportPeriod &days) const;
    ReportData log(const LogPrintFilter &filter) const;
    ReportData clients() const;

private:
    const Database &m_db;
};

// The tips extract: the automatic tips of every cashier and trading date summed from the invoices and
// written to TipTrack, updating the day's row or adding one, in one transaction. Returns the rows written.
int ExtractTips(Database &db);
