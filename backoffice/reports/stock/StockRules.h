#pragma once
// The stock reports' figures: holdings at cost, the composite (linked) item list with packs and loose
// units, the movement list matched by description, the re-order and count sheets, the stock count
// results, and the histories of transfers, level adjustments, write-offs, production, raw-material usage
// and an item's purchases. Departments, periods and searches are bound values; every division by a zero
// quantity gives 0.

#include "backoffice/reports/ReportPeriod.h"
#include "backoffice/reports/ReportRows.h"

#include <array>

class Database;

// The write-off history's choice, as its page shows it: days compared as the stored "yyyy-MM-dd"
// text, and a search of two or more characters in the description or the reason.
struct WriteOffFilter {
    QDate from, to;
    QString search;
};

// One item's purchases over whole days.
struct ItemPurchaseFilter {
    QString code;
    QDate from, to;
};

// One stock count as its head row holds it.
struct StockCountHead {
    int id = 0;
    QString name, point, countedBy, capturedBy, time;
    QDate date;
};

class StockRules
{
public:
    explicit StockRules(const Database &db) : m_db(db) {}

    // BackPoint and SPoint1 to SPoint5 of the settings row.
    std::array<QString, 6> pointNames() const;

    static bool allDepartments(const QString &dept) { return dept.isEmpty() || dept.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0; }

    ReportData holding(const QString &dept) const;   // the six levels, TotLevel, TotCost
    ReportData composite(const QString &dept) const; // linked items after their master: Packs, Loose, Units, CostHolding, TotLevel
    // Truncated packs and loose units of a total level in packs of packSize (0 packs without a pack size).
    static std::pair<double, double> packsAndLoose(double total, double packSize);
    ReportData movement(const ReportPeriod &days, bool excludeZero) const;
    ReportData reorder(const QString &dept) const;
    ReportData countSheet(const QString &dept) const;
    ReportData transfers(const ReportPeriod &days) const;
    ReportData adjustments(const ReportPeriod &days) const;
    ReportData writeOffs(const WriteOffFilter &filter) const;
    ReportData production(const ReportPeriod &days) const;
    ReportData rawMaterialUsage(const ReportPeriod &days) const;
    ReportData itemPurchases(const ItemPurchaseFilter &filter) const;

    // The stored counts, newest first; one count's head and its lines by description.
    QVector<StockCountHead> counts() const;
    StockCountHead count(int id) const;
    ReportData countLines(int id) const; // StDDesc, StDPrevFLev, StDFCount, StDFVariance

private:
    QString deptCondition(const QString &dept, QVariantList &values, const QString &column = QStringLiteral("StkDept")) const;
    const Database &m_db;
};
