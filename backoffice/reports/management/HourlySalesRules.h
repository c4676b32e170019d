#pragma once
// The hourly sales list by cashier: every invoice line of the trading dates of the period ("@!" note
// lines left out), in date, invoice and time order, grouped by date. No totals.

#include "backoffice/reports/ReportPeriod.h"

#include <QString>
#include <QVector>

class Database;

struct HourlySalesLine {
    QDate date;   // InvDate
    int invNo = 0;
    QString time; // InvTime
    QString description;
    double qty = 0;
    double amount = 0;
    QString cashier;
};

class HourlySalesRules
{
public:
    explicit HourlySalesRules(const Database &db) : m_db(db) {}
    QVector<HourlySalesLine> compute(const QDate &from, const QDate &to) const;
    static QString sql();

private:
    const Database &m_db;
};
