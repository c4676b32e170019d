#pragma once
// The 14-day item turnover: for every item sold in the 14 days from the report date, its quantity on
// each day (empty on a day it did not sell). Discount lines (PLU beginning "DISC"), the service line
// "9999999997" and "@!" note lines are left out.

#include "backoffice/reports/ReportPeriod.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>

class Database;
class SqlDialect;

struct ItemFortnightRow {
    QString description;
    std::array<std::optional<double>, 14> days; // D1 .. D14
};

struct ItemFortnight {
    QDate first;
    QString titleLine;                 // "14-Day Item Turnover Totals from dd/MM/yyyy to dd/MM/yyyy"
    std::array<QString, 14> captions;  // the fourteen dates, "dd/MM/yyyy"
    QVector<ItemFortnightRow> rows;
};

class Itm7DayListRules
{
public:
    static constexpr int Days = 14;
    explicit Itm7DayListRules(const Database &db) : m_db(db) {}
    ItemFortnight compute(const QDate &reportDate) const;

    static QString sql(const SqlDialect &dialect);
    static QVariantList values(const QDate &reportDate);

private:
    const Database &m_db;
};
