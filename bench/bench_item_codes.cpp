// The item code check and the save of a new item on a catalogue of 50,000 items, on each engine: the
// check as the save and the code field run it (through the unique code index) beside the comparison it
// replaced (every item's code folded and compared), and one whole save of a new item, with and without a
// barcode, as the edit page's Save runs it.
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/catalogue/ItemCatalogue.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace {

const int Items = 50000;
const int Checks = 201;
const int Saves = 41;

void fillCatalogue(Database &db)
{
    db.insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), QStringLiteral("Grill")}, {QStringLiteral("DeptStartPLU"), 1000},
                                       {QStringLiteral("DeptCurrPLU"), 1000}});
    Transaction transaction(db);
    bench::BulkInsert insert(db, QStringLiteral("Stock"),
                             {QStringLiteral("StkCode"), QStringLiteral("StkBarCode"), QStringLiteral("StkDesc"), QStringLiteral("StkDept"),
                              QStringLiteral("StkCost"), QStringLiteral("StkUOM"), QStringLiteral("StkRetail")},
                             100);
    for (int i = 0; i < Items; ++i)
        insert.add({QStringLiteral("B%1").arg(100000 + i), QStringLiteral("600%1").arg(1000000000 + i), QStringLiteral("Item %1").arg(i),
                    QStringLiteral("Grill"), 10.0, 1, 0});
    insert.flush();
    transaction.commit();
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL)
        db.execDirect(QStringLiteral("ANALYZE Stock"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Run run;
    std::printf("items: %d, code checks: %d, saves: %d\n", Items, Checks, Saves);
    for (bench::Engine engine : run.engines()) {
        {
            TDM dm;
            bench::startDataModule(dm, engine, run);
            Database &db = dm.DBConnect;
            bench::report("fill 50,000 items", engine.name, bench::millis([&] { fillCatalogue(db); }));
            ItemCatalogue catalogue(db, CatalogueSettings::load(db));

            // Codes spread over the catalogue, each on file in another case, and as many that are not.
            std::vector<QString> codes;
            for (int i = 0; i < Checks; ++i)
                codes.push_back(i % 2 ? QStringLiteral("b%1").arg(100000 + i * 241) : QStringLiteral("N%1").arg(i));
            std::vector<double> indexed, scanned;
            std::vector<int> foundIndexed, foundScanned;
            for (const QString &code : codes) {
                const SqlDialect::Condition same = db.dialect().equalsIgnoringCaseIndexed(QStringLiteral("StkCode"), code);
                const QString sql = QStringLiteral("SELECT COUNT(*) FROM Stock WHERE ") + same.sql + QStringLiteral(" AND ID <> ?");
                indexed.push_back(bench::millis([&] { foundIndexed.push_back(db.scalar(sql, same.values + QVariantList{0}).toInt()); }));
            }
            {
                // The check as it was, on the database as it was: no code index, every code folded.
                Transaction without(db);
                db.execDirect(QStringLiteral("DROP INDEX UX_Stock_StkCode"));
                const QString scan = QStringLiteral("SELECT COUNT(*) FROM Stock WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("StkCode")) +
                                     QStringLiteral(" AND ID <> ?");
                for (const QString &code : codes)
                    scanned.push_back(bench::millis([&] { foundScanned.push_back(db.scalar(scan, {code, 0}).toInt()); }));
            }
            std::printf("codes on file: %d of %d; %s\n", int(std::count(foundIndexed.begin(), foundIndexed.end(), 1)), Checks,
                        foundIndexed == foundScanned ? "the same rows both ways" : "MISMATCH between the two forms");
            bench::report("code check, code index: median", engine.name, bench::median(indexed));
            bench::report("code check as before (no index): median", engine.name, bench::median(scanned));
            // The code field's check of a free code, as a user leaving the field runs it.
            std::vector<double> onLeave;
            for (int i = 0; i < Checks; ++i)
                onLeave.push_back(bench::millis([&] { catalogue.checkCodeOnLeave(QStringLiteral("F%1").arg(i)); }));
            bench::report("code field check (free code): median", engine.name, bench::median(onLeave));

            for (const bool withBarcode : {false, true}) {
                std::vector<double> saves;
                for (int i = 0; i < Saves; ++i) {
                    ItemRecord item;
                    item.code = QStringLiteral("S%1%2").arg(withBarcode ? 1 : 0).arg(i);
                    item.barCode = withBarcode ? QStringLiteral("700%1").arg(i) : QString();
                    item.desc = QStringLiteral("Saved item %1").arg(i);
                    item.dept = QStringLiteral("Grill");
                    item.retail = false;
                    ItemCatalogue::SaveResult r;
                    saves.push_back(bench::millis([&] { r = catalogue.save(item, ItemCatalogue::Mode::Add, QStringLiteral("10")); }));
                    if (!r.saved)
                        std::printf("save failed: %s\n", qPrintable(r.message));
                }
                bench::report(withBarcode ? "save of a new item, with barcode: median" : "save of a new item, no barcode: median", engine.name,
                              bench::median(saves));
            }
        }
        bench::dropDatabase(engine.params);
    }
    return 0;
}
