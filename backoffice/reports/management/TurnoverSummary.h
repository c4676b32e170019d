#pragma once
// The department turnover summaries (weekly and monthly): each department's turnover and lines for the
// period, the period's totals, two comparative periods with the percentage change against each, and
// for the week the turnover per day of the week against the week before. Every figure is summed by the
// server from bound period values; the report only places them.

#include "backoffice/reports/ReportPeriod.h"

#include <QString>
#include <QVector>
#include <array>

class Database;

struct DeptTurnoverRow {
    QString category; // InvDetDept
    double total = 0; // sum of InvDetTotal
    int qty = 0;      // number of lines
};

struct PeriodTurnover {
    ReportPeriod period;
    double amount = 0; // sum of InvDetTotal
    double qty = 0;    // sum of InvDetQty
    int lines = 0;     // number of lines
};

struct TurnoverComparative {
    QString caption;   // "Comparatives - Week Ago (dd/MM/yyyy to dd/MM/yyyy)"
    PeriodTurnover figures;
    double qtyPerc = 0;    // quantity of the period against the comparative's quantity (percentChange)
    double amountPerc = 0; // turnover of the period against the comparative's
};

// Turnover per day of the week, slot 0 Sunday to slot 6 Saturday.
struct DayOfWeekTurnover {
    QString caption;
    std::array<double, 7> thisWeek{};
    std::array<double, 7> lastWeek{};
    double thisTotal = 0;
    double lastTotal = 0;
    double perc(int day) const { return percentChange(thisWeek[day], lastWeek[day]); }
    double totalPerc() const { return percentChange(thisTotal, lastTotal); }
    static const std::array<QString, 7> &dayNames(); // "Sunday" ... "Saturday"
};

struct TurnoverSummary {
    ReportPeriod period;
    QString titleLine;
    QVector<DeptTurnoverRow> rows;
    PeriodTurnover totals;
    TurnoverComparative first;  // week ago / month ago
    TurnoverComparative second; // month ago / year ago
    bool hasDayOfWeek = false;
    DayOfWeekTurnover dayOfWeek;
};

class TurnoverSummaryRules
{
public:
    explicit TurnoverSummaryRules(const Database &db) : m_db(db) {}

    // The week (Monday to Sunday) that holds the day, against the week before and the same days a
    // calendar month earlier; lines with PLU "@!" are left out.
    TurnoverSummary weekly(const QDate &reportDate) const;
    // The month's days first to last, against the month before and the same days a year earlier.
    TurnoverSummary monthly(const QDate &periodFrom, const QDate &periodTo) const;

    static QDate weekStart(const QDate &day) { return day.addDays(1 - day.dayOfWeek()); }

private:
    QVector<DeptTurnoverRow> departments(const ReportPeriod &period, bool excludeInfoLines) const;
    PeriodTurnover figures(const ReportPeriod &period, bool excludeInfoLines) const;
    std::array<double, 7> byDayOfWeek(const ReportPeriod &week) const;
    TurnoverComparative compare(const QString &what, const PeriodTurnover &current, const ReportPeriod &period, bool excludeInfoLines) const;

    const Database &m_db;
};
