#pragma once
// The daily turnover comparison: every item's number sold, turnover, VAT and discount on one day, the
// day's totals, and the totals of the day 6 days and 30 days earlier with the percentage changes.
// Lines with PLU "@!" are left out.

#include "backoffice/reports/ReportPeriod.h"

#include <QString>
#include <QVector>

class Database;

struct ItemDayTurnover {
    QString description; // InvDetDesc; empty in the totals
    double total = 0;    // sum of InvDetTotal
    double vat = 0;      // sum of InvDetVatAmt
    double qty = 0;      // sum of InvDetQty ("# Sold")
    double discount = 0; // sum of InvDetOrigPrice - InvDetPrice
};

struct DayComparative {
    QDate day;
    QString caption; // "Comparatives - Week Ago (dd/MM/yyyy)"
    ItemDayTurnover totals;
    double qtyPerc = 0, totalPerc = 0, discountPerc = 0; // the report day against this day (percentChange)
};

struct ItemTurnCompare {
    QDate day;
    QString titleLine;    // "Daily Turnover Summary for dd/MM/yyyy"
    QString dayCaption;   // "Summary as per Date (dd/MM/yyyy)"
    QVector<ItemDayTurnover> rows;
    ItemDayTurnover totals;
    DayComparative weekAgo;  // 6 days earlier
    DayComparative monthAgo; // 30 days earlier
};

class ItemTurnCompareRules
{
public:
    explicit ItemTurnCompareRules(const Database &db) : m_db(db) {}
    ItemTurnCompare compute(const QDate &reportDate) const;

    // The statement of the detail rows and its bound values (the benchmark times it bare).
    static QString detailSql(const SqlDialect &dialect);
    static QString totalsSql();

private:
    ItemDayTurnover dayTotals(const QDate &day) const;
    DayComparative compare(const QString &what, const ItemDayTurnover &current, const QDate &day) const;
    const Database &m_db;
};
