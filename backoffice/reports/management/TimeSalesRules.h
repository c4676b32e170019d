#pragma once
// The time-sales analyses: invoices' item counts and turnover per hour of the day, for each trading
// date of the period or for the period as a whole. An hour whose item count sums below zero (refunds)
// shows its turnover with the sign reversed. "@!" lines count here: the figures come from InvHead.

#include "backoffice/reports/ReportPeriod.h"

#include <QString>
#include <QVector>

class Database;

struct TimeSlotRow {
    QDate date;     // the trading date (InvDate); invalid in the summary for the period
    QString hour;   // "HH", the first two characters of InvTime
    double numItems = 0;
    double turnover = 0;
    QString slot() const { return hour + QStringLiteral(":00 to ") + hour + QStringLiteral(":59"); }
};

struct TimeSalesDay {
    QDate date;
    QVector<TimeSlotRow> rows;
    double numItems = 0, turnover = 0;
};

struct TimeSales {
    bool byDate = false;
    QVector<TimeSlotRow> rows;   // in date and hour order
    QVector<TimeSalesDay> days;  // by date only: the rows of each date with its totals
    double numItems = 0, turnover = 0; // "TOTAL FOR PERIOD"
};

class TimeSalesRules
{
public:
    explicit TimeSalesRules(const Database &db) : m_db(db) {}
    TimeSales compute(const QDate &from, const QDate &to, bool byDate) const;

    static QString sql(bool byDate);

private:
    const Database &m_db;
};
