// The stock operations that move many rows at once, each against the same writes done with bare prepared
// statements in one transaction: a stock count applied to every item, a quantity adjustment of 5,000
// items, a GRV on a file with 5,000 recipe lines, and a production run of 200 products of 8 raw
// materials. Two sizes of each show how time grows; the history the runs leave grows meanwhile.
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/purchases/Purchases.h"
#include "backoffice/recipes/Recipes.h"
#include "backoffice/stock/StockOperations.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr int RawMaterials = 2000;
constexpr int Products = 625; // of 8 raw materials each: 5,000 recipe lines
constexpr int LinesPerRecipe = 8;

// Pads to six digits, so code(2000) is "I002000" and codes sort as their numbers do;
// productionBench's range of product codes depends on that order.
QString code(int i)
{
    return QStringLiteral("I%1").arg(i, 6, 10, QLatin1Char('0'));
}

// The items (raw materials first, then the products), their recipes and a supplier.
void writeShop(Database &db, int items)
{
    Transaction transaction(db);
    QVector<QVariantList> rows;
    // Values follow the column list below. Cost is 5 + i % 50 (item 57 costs 12), StkBLevel starts
    // at 100, and the tenth value is 1 only for the first RawMaterials items. main's smallest size
    // of 10,000 covers the 2,625 codes the raw materials and products need.
    for (int i = 0; i < items; ++i)
        rows.push_back({code(i), QStringLiteral("Item number %1").arg(i), QStringLiteral("Dept %1").arg(i % 20), 5.0 + i % 50, 100.0, 0.0, 1, 1, 1,
                        i < RawMaterials ? 1 : 0, 1, 1});
    db.insertRows(QStringLiteral("Stock"),
                  {QStringLiteral("StkCode"), QStringLiteral("StkDesc"), QStringLiteral("StkDept"), QStringLiteral("StkCost"), QStringLiteral("StkBLevel"),
                   QStringLiteral("StkLevel"), QStringLiteral("StkSCount"), QStringLiteral("StkPurch"), QStringLiteral("StkVAT"), QStringLiteral("StkRecipe"),
                   QStringLiteral("StkUOM"), QStringLiteral("StkUomUnits")},
                  rows);
    QVector<QVariantList> lines;
    // Product p is item code(RawMaterials + p).
    for (int p = 0; p < Products; ++p)
        for (int k = 0; k < LinesPerRecipe; ++k) {
            // Raw materials are taken in a cycle: product 0 uses raws 0 to 7, product 249 uses
            // 1992 to 1999, and product 250 wraps round to 0 to 7. So of the 5,000 lines, raws 0
            // to 999 appear in three recipes and raws 1000 to 1999 in two.
            const int raw = (p * LinesPerRecipe + k) % RawMaterials;
            // Each line uses 0.5 of its raw at a unit cost of 5.0, so its cost is 0.5 × 5.0 = 2.5.
            lines.push_back({code(RawMaterials + p), code(raw), QStringLiteral("Raw %1").arg(raw), 0.5, 5.0, 2.5});
        }
    db.insertRows(QStringLiteral("RMComps"),
                  {QStringLiteral("RMStock"), QStringLiteral("RMRawItem"), QStringLiteral("RMRawDesc"), QStringLiteral("RMQty"), QStringLiteral("RMUnitCost"),
                   QStringLiteral("RMCost")},
                  lines);
    db.insert(QStringLiteral("Supplier"), {{QStringLiteral("SuppAcc"), QStringLiteral("MILL01")}, {QStringLiteral("SuppCompany"), QStringLiteral("Millers")}});
    // The point name "Bar" here is the one countBench passes to applyCount.
    db.exec(QStringLiteral("UPDATE System SET VatRate = 15, BackPoint = 'Store', SPoint1 = 'Bar'"));
    transaction.commit();
}

// Forward only, since each read is walked once. A failed prepare throws DbError, which main
// catches so that the benches left for that size are skipped.
QSqlQuery prepare(const Database &db, const QString &sql)
{
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    return q;
}

// Values are bound by position, in the order of the statement's placeholders.
void run(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DbError(q.lastError().text());
}

// The median of three timings.
double median3(const std::function<void()> &setUp, const std::function<void()> &work)
{
    // setUp runs before each of the three timings but sits outside them. The times are sorted and
    // the middle one is returned, so one slow run does not shift the result.
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        setUp();
        times.push_back(bench::millis(work));
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// The bench's own station: its entries are what the operations apply.
const QString Station = QStringLiteral("BENCH");

// This station's entries of a kind, as the pages store them: qty (and sign) for the items selected.
void enter(Database &db, const QString &kind, const QString &qty, const QString &sign, const QString &items)
{
    // Replaces this station's entries of the kind with one row per selected Stock item. qty, sign
    // and items are spliced in as SQL text: "StkLevel + 3" with "1 = 1" counts every item 3 above
    // its level.
    db.exec(QStringLiteral("DELETE FROM StationWork WHERE WkStation = ? AND WkKind = ?"), {Station, kind});
    db.exec(QStringLiteral("INSERT INTO StationWork (WkStation, WkKind, WkRow, WkQty, WkSign) SELECT ?, ?, ID, ") + qty + QStringLiteral(", ") + sign +
                QStringLiteral(" FROM Stock WHERE ") + items,
            {Station, kind});
}

// The entries joined to their items, for the bare statements.
QString entries(const QString &kind)
{
    // Station and kind are written into the SQL as literals, and entries with a quantity of zero
    // are left out.
    return QStringLiteral(" FROM StationWork W JOIN Stock S ON S.ID = W.WkRow WHERE W.WkStation = '") + Station + QStringLiteral("' AND W.WkKind = '") + kind +
           QStringLiteral("' AND W.WkQty <> 0");
}

void compare(const QString &what, const QString &engine, double ours, double bare)
{
    // Prints ours and the bare SQL time under their own labels, then ours divided by bare: 300 ms
    // against 120 ms gives 2.50 x. A bare time of zero prints 0 rather than dividing by it.
    const QByteArray a = (what + QStringLiteral(" (ours)")).toUtf8(), b = (what + QStringLiteral(" (bare SQL)")).toUtf8();
    bench::report(a.constData(), engine, ours);
    bench::report(b.constData(), engine, bare);
    std::printf("%-48s %-12s %10.2f x\n", qPrintable(what + QStringLiteral(" ratio")), qPrintable(engine), bare > 0 ? ours / bare : 0.0);
}

// ---- The stock count of every item ----
void countBench(Database &db, const QString &engine, int items)
{
    StockOperations ops(db, {}, Station);
    // Every item gets a count three above its current level, with no sign.
    const auto setUp = [&] { enter(db, QStringLiteral("Count"), QStringLiteral("StkLevel + 3"), QStringLiteral("NULL"), QStringLiteral("1 = 1")); };
    const double ours = median3(setUp, [&] {
        // Only the applied flag is checked; a count that was not applied is reported but its time
        // is still kept.
        if (!ops.applyCount(1, QStringLiteral("Bar"), QStringLiteral("Bench"), QStringLiteral("Me")).applied)
            std::fprintf(stderr, "the count was not applied\n");
    });
    const double bare = median3(setUp, [&] {
        Transaction t(db);
        QSqlQuery head = prepare(db, QStringLiteral("INSERT INTO StkTakeHead (StMDept, StMDate, StMTime, StMCountBy, StMCapBy, StMPoint) VALUES (?, ?, ?, ?, ?, ?)"));
        run(head, {QStringLiteral("Bench"), db.dialect().toStored(QDateTime::currentDateTime()), QStringLiteral("12:00"), QStringLiteral("Me"),
                   QStringLiteral("Me"), QStringLiteral("Bar")});
        // The head's id is read back as the largest StMID, so this relies on no other head being
        // written meanwhile.
        const qint64 id = db.scalar(QStringLiteral("SELECT MAX(StMID) FROM StkTakeHead")).toLongLong();
        QSqlQuery det = prepare(db, QStringLiteral("INSERT INTO StkTakeDet (StMId, StDDesc, StDFCount, StDPrevFLev, StDFVariance) VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery level = prepare(db, QStringLiteral("UPDATE Stock SET StkLevel = ? WHERE StkCode = ?"));
        QSqlQuery read = prepare(db, QStringLiteral("SELECT S.StkCode, S.StkDesc, W.WkQty, S.StkLevel") + entries(QStringLiteral("Count")));
        run(read, {});
        // All rows are read into memory before any write, so the updates to Stock run after the
        // read over Stock has ended.
        QVector<QVariantList> rows;
        while (read.next())
            rows.push_back({read.value(0), read.value(1), read.value(2), read.value(3)});
        for (const QVariantList &r : rows) {
            // Variance is counted minus the previous level: a count of 103 against a level of 100
            // gives 3.
            run(det, {id, r[1], r[2], r[3], r[2].toDouble() - r[3].toDouble()});
            run(level, {r[2], r[0]});
        }
        // The entries are cleared inside the timed transaction, as the operation clears them;
        // setUp writes them again before the next timing.
        db.exec(QStringLiteral("DELETE FROM StationWork WHERE WkStation = ? AND WkKind = 'Count'"), {Station});
        t.commit();
    });
    compare(QStringLiteral("stock count: %1 counted items").arg(items), engine, ours, bare);
}

// ---- A quantity adjustment of 5,000 items ----
void adjustmentBench(Database &db, const QString &engine, int items)
{
    StockOperations ops(db, {}, Station);
    const int adjusted = 5000;
    // The items with ID up to 5,000 each get an entry of 2 with sign '+'.
    const auto setUp = [&] { enter(db, QStringLiteral("Adjust"), QStringLiteral("2"), QStringLiteral("'+'"), QStringLiteral("ID <= ") + QString::number(adjusted)); };
    const double ours = median3(setUp, [&] {
        if (!ops.applyAdjustments())
            std::fprintf(stderr, "the adjustment was not applied\n");
    });
    const double bare = median3(setUp, [&] {
        Transaction t(db);
        // Only entries that carry a sign are read.
        QSqlQuery read = prepare(db, QStringLiteral("SELECT S.StkCode, S.StkDesc, W.WkQty, W.WkSign, S.StkBLevel") + entries(QStringLiteral("Adjust")) +
                                         QStringLiteral(" AND W.WkSign IS NOT NULL"));
        run(read, {});
        QVector<QVariantList> rows;
        while (read.next())
            rows.push_back({read.value(0), read.value(1), read.value(2), read.value(3), read.value(4)});
        QSqlQuery level = prepare(db, QStringLiteral("UPDATE Stock SET StkBLevel = StkBLevel + ? WHERE StkCode = ?"));
        QSqlQuery hist = prepare(db, QStringLiteral("INSERT INTO StkAdjustHist (AdjCode, AdjDesc, AdjQty, AdjType, AdjDate, AdjUser, AdjPrevLev, AdjNewLev) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QVariant today = db.dialect().toStored(QDate::currentDate());
        for (const QVariantList &r : rows) {
            run(level, {r[2], r[0]});
            // History keeps the level before and after, e.g. 100 and 102.
            run(hist, {r[0], r[1], r[2], r[3], today, QStringLiteral("Me"), r[4], r[4].toDouble() + r[2].toDouble()});
        }
        db.exec(QStringLiteral("DELETE FROM StationWork WHERE WkStation = ? AND WkKind = 'Adjust'"), {Station});
        t.commit();
    });
    compare(QStringLiteral("adjustment: 5000 of %1 items").arg(items), engine, ours, bare);
}

// ---- A GRV on raw materials that the recipes use ----
void grvBench(Database &db, const QString &engine, int items, int lines)
{
    Purchases purchases(db);
    // Counts every setUp (three for ours, three for bare), so each GRV in one call has its own
    // number, e.g. "B100-1" to "B100-6"; the line count in the number keeps the two sizes apart.
    int serial = 0;
    QString number;
    // A GRV's lines as capture stores them (not timed), on raw materials spread over the file.
    const auto setUp = [&] {
        number = QStringLiteral("B%1-%2").arg(lines).arg(++serial);
        QVector<QVariantList> rows;
        for (int l = 0; l < lines; ++l)
            rows.push_back({number, code((l * 7 + serial) % RawMaterials), QStringLiteral("Raw"), 2.0, 6.0, 12.0, 1, 12.0 * 15 / 115, 0.0});
        db.insertRows(QStringLiteral("PurDets"),
                      {QStringLiteral("PurDetInvNo"), QStringLiteral("PurDetStkCode"), QStringLiteral("PurDetStkDesc"), QStringLiteral("PurDetQty"),
                       QStringLiteral("PurDetPrice"), QStringLiteral("PurDetTotal"), QStringLiteral("PurDetVatable"), QStringLiteral("PurDetVAT"),
                       QStringLiteral("PurDetRetail")},
                      rows);
    };
    const double ours = median3(setUp, [&] {
        // The GRV is saved with average costing, which the bare version copies as the mean of the
        // old cost and the new price.
        if (!purchases.SaveInvBtnClick({QStringLiteral("Millers"), number, QDate::currentDate(), false, Purchases::CostRule::Average}).saved)
            std::fprintf(stderr, "the GRV was not saved\n");
    });
    const double bare = median3(setUp, [&] {
        Transaction t(db);
        QSqlQuery read = prepare(db, QStringLiteral("SELECT PurDetStkCode, PurDetQty, PurDetPrice FROM PurDets WHERE PurDetInvNo = ? ORDER BY PurDetID"));
        run(read, {number});
        QVector<QVariantList> rows;
        while (read.next())
            rows.push_back({read.value(0), read.value(1), read.value(2)});
        QSqlQuery cost = prepare(db, QStringLiteral("SELECT StkCost, StkUomUnits FROM Stock WHERE StkCode = ?"));
        QSqlQuery stock = prepare(db, QStringLiteral("UPDATE Stock SET StkCost = ?, StkBLevel = StkBLevel + ? WHERE StkCode = ?"));
        QSqlQuery comps = prepare(db, QStringLiteral("UPDATE RMComps SET RMUnitCost = ?, RMCost = ? * RMQty WHERE RMRawItem = ?"));
        for (const QVariantList &r : rows) {
            run(cost, {r[0]});
            // Steps to the item's row and releases the read with finish before the item is
            // updated.
            cost.next();
            const double current = cost.value(0).toDouble(), units = cost.value(1).toDouble();
            cost.finish();
            // A cost of 5.0 and a price of 6.0 give 5.5.
            const double now = (current + r[2].toDouble()) / 2;
            // The level grows by quantity times the item's units: 2 × 1 = 2 with the units
            // writeShop sets.
            run(stock, {now, r[1].toDouble() * units, r[0]});
            // The same new cost is bound twice: once as the unit cost, and once multiplied by
            // RMQty for the line's cost.
            run(comps, {now, now, r[0]});
        }
        // The head's totals are summed from the lines just read and costed.
        QSqlQuery sums = prepare(db, QStringLiteral("SELECT SUM(PurDetPrice * PurDetQty), SUM(PurDetVAT) FROM PurDets WHERE PurDetInvNo = ?"));
        run(sums, {number});
        sums.next();
        const double total = sums.value(0).toDouble(), vat = sums.value(1).toDouble();
        sums.finish();
        QSqlQuery head = prepare(db, QStringLiteral("INSERT INTO PurHead (PurNo, PurDate, PurSupplier, PurName, PurChargeVAT, PurVatPerc, PurTotal, PurVAT, "
                                                    "PurPaid, PurTend, PurCredits, PurStaged) VALUES (?, ?, ?, ?, 1, 15, ?, ?, 0, 0, 0, 0)"));
        run(head, {number, db.dialect().toStored(QDate::currentDate()), QStringLiteral("MILL01"), QStringLiteral("Millers"), total, vat});
        // Products are costed again from their recipes, now that raw costs have changed.
        Recipes::recostProducts(db);
        t.commit();
    });
    compare(QStringLiteral("GRV: %1 lines, %2 items").arg(lines).arg(items), engine, ours, bare);
}

// ---- A production run ----
void productionBench(Database &db, const QString &engine, int products)
{
    Recipes recipes(db, {}, Station);
    const auto setUp = [&] {
        // Selects products by a range of codes: 50 products gives I002000 up to I002049, with the
        // upper bound left out.
        enter(db, QStringLiteral("Produce"), QStringLiteral("2"), QStringLiteral("NULL"),
              QStringLiteral("StkCode >= '") + code(RawMaterials) + QStringLiteral("' AND StkCode < '") + code(RawMaterials + products) + QLatin1Char('\''));
    };
    const double ours = median3(setUp, [&] {
        // Only LeaveProduced counts as a run that produced something; anything else is reported
        // and its time kept.
        if (recipes.btnRMProdClick() != Recipes::Produced::LeaveProduced)
            std::fprintf(stderr, "nothing was produced\n");
    });
    const double bare = median3(setUp, [&] {
        Transaction t(db);
        QSqlQuery read = prepare(db, QStringLiteral("SELECT S.StkCode, S.StkDesc, W.WkQty") + entries(QStringLiteral("Produce")) +
                                         QStringLiteral(" AND EXISTS (SELECT 1 FROM RMComps R WHERE R.RMStock = S.StkCode)"));
        run(read, {});
        QVector<QVariantList> rows;
        while (read.next())
            rows.push_back({read.value(0), read.value(1), read.value(2)});
        QSqlQuery up = prepare(db, QStringLiteral("UPDATE Stock SET StkBLevel = StkBLevel + ? WHERE StkCode = ?"));
        QSqlQuery lines = prepare(db, QStringLiteral("SELECT RMRawItem, RMRawDesc, RMQty, RMUnitCost FROM RMComps WHERE RMStock = ?"));
        QSqlQuery use = prepare(db, QStringLiteral("INSERT INTO RMUProd (RMUStkCode, RMUProduct, RMUProdDesc, RMUDesc, RMUQty, RMUCost, RMUProdQty, RMUDate) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QVariant today = db.dialect().toStored(QDate::currentDate());
        for (const QVariantList &p : rows) {
            const double q = p[2].toDouble();
            // The product rises by q, and each raw falls by q × RMQty: with q = 2 and RMQty 0.5
            // that is 1 unit, costed at 1 × RMUnitCost.
            run(up, {q, p[0]});
            run(lines, {p[0]});
            // The recipe lines are read in full before the Stock updates for them run.
            QVector<QVariantList> raw;
            while (lines.next())
                raw.push_back({lines.value(0), lines.value(1), lines.value(2), lines.value(3)});
            for (const QVariantList &r : raw) {
                const double u = q * r[2].toDouble();
                run(up, {-u, r[0]});
                run(use, {p[0], r[0], p[1], r[1], u, u * r[3].toDouble(), q, today});
            }
        }
        db.exec(QStringLiteral("DELETE FROM StationWork WHERE WkStation = ? AND WkKind = 'Produce'"), {Station});
        t.commit();
    });
    compare(QStringLiteral("production: %1 products of 8").arg(products), engine, ours, bare);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Run run(true); // every question answered Yes
    // Messages of kind 1 go to stderr, and every question is answered true.
    setNotifyAnswerHook([](const NotifyRequest &r) {
        if (r.kind == 1)
            std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return true;
    });
    GlobVars::CurrentUser = QStringLiteral("Manager");
    GlobVars::VatPercent = 15;
    for (const bench::Engine &fresh : run.engines()) {
        // Each size gets its own database, which is dropped afterwards, so the history of the
        // 10,000-item runs never reaches the 50,000 ones.
        for (int items : {10000, 50000}) {
            // A fresh copy of the engine for each size, so the setup of one size's database starts
            // from the same engine settings.
            bench::Engine engine = fresh;
            TDM dm;
            bench::startDataModule(dm, engine, run, QStringLiteral("bench_stock_"));
            Database &db = dm.DBConnect;
            writeShop(db, items);
            // The benches share one database in this order, so each later bench runs over the
            // history the earlier ones left; a DbError skips the rest, and the database is still
            // closed and dropped.
            try {
                countBench(db, engine.name, items);
                adjustmentBench(db, engine.name, items);
                for (int lines : {100, 500})
                    grvBench(db, engine.name, items, lines);
                for (int products : {50, 200})
                    productionBench(db, engine.name, products);
            } catch (const DbError &e) {
                std::fprintf(stderr, "failed: %s\n", qPrintable(e.message()));
            }
            dm.DBConnect.close();
            bench::dropDatabase(engine.params);
        }
    }
    return 0;
}
