#pragma once
// The item detail turnover list: per item, date by date, the quantity sold, turnover, cost, average
// selling price, profit and cost percentage, filtered by the report filter picker's choices (period,
// times of day, department, item, till). Every filter is a bound value.

#include "backoffice/reports/ReportPeriod.h"

#include <QString>
#include <QTime>
#include <QVector>

class Database;

struct DetailTurnoverFilter {
    QDate from, to;             // trading dates, both whole days
    bool allTimes = true;
    QTime timeFrom, timeTo;     // times of day, whole minutes, both included
    QString dept = QStringLiteral("All");
    QString item = QStringLiteral("All");
    QString till = QStringLiteral("All");        // the till as the picker showed it (the header's "Till: ")
    QString tillStation = QStringLiteral("All"); // its station number (PosCfg.PosStn), which the sales carry

    // The picker's choices as the program-wide variables hold them.
    static DetailTurnoverFilter fromGlobals();
};

struct DetailTurnoverRow {
    QDate date;
    QString plu, description;
    double noSold = 0, turnover = 0, cost = 0, avgSell = 0;
    double profit() const { return turnover - cost; }
    double costPerc() const; // cost / turnover x 100, 0 without turnover
};

struct DetailTurnoverTotals {
    double noSold = 0, turnover = 0, cost = 0;
    double profit() const { return turnover - cost; }
    double costPerc() const;
};

struct DetailTurnoverGroup {
    QString description;
    QVector<DetailTurnoverRow> rows;
    DetailTurnoverTotals subTotal; // "SUB-TOTAL"
};

struct DetailTurnover {
    QString titleLine;   // "Item Detail Turnover List from dd/MM/yyyy to dd/MM/yyyy"
    QStringList headerLines; // "Time from: ...", "Time to: ...", "Dept: ...", "Till: ..."
    QVector<DetailTurnoverGroup> groups;
    DetailTurnoverTotals total; // "TOTAL FOR PERIOD"
};

class DetailTurnListRules
{
public:
    explicit DetailTurnListRules(const Database &db) : m_db(db) {}
    DetailTurnover compute(const DetailTurnoverFilter &filter) const;
    // The statement and its values for the filter.
    std::pair<QString, QVariantList> statement(const DetailTurnoverFilter &filter) const;

private:
    const Database &m_db;
};
