// The item list's search on a catalogue of 50,000 items, on each engine: the statement the page runs
// for a typed text (description, code or department), read to the last row as the list shows it.
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/mainwindow/catalogue/CatalogueSearch.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>

namespace {

const int Items = 50000;

void fillCatalogue(Database &db)
{
    static const char *const nouns[] = {"Burger", "Chicken", "Steak", "Chips", "Salad", "Wrap", "Cola", "Water", "Lager", "Muffin",
                                        "Bread", "Mince", "Sausage", "Coffee", "Tea", "Juice", "Pie", "Soup", "Rice", "Pasta"};
    static const char *const adjectives[] = {"Large", "Small", "Spicy", "Classic", "Double", "Family", "Kids", "Deluxe", "Light", "Fresh"};
    static const char *const depts[] = {"Grill", "Salads", "Hot Drinks", "Cold Drinks", "Bar", "Bakery", "Butchery", "Deli"};
    QRandomGenerator random(2024);
    Transaction transaction(db);
    QSqlQuery insert(db.handle());
    insert.prepare(QStringLiteral("INSERT INTO Stock (StkCode, StkBarCode, StkDesc, StkDept, StkCost, StkPrice1, StkRetail, StkPurch, StkRecipe, "
                                  "StkSCount, StkStatus, StkLevel, StkBLevel) VALUES (?, ?, ?, ?, ?, ?, 1, 1, 0, 1, 1, 0, 0)"));
    for (int i = 0; i < Items; ++i) {
        const QString desc = QStringLiteral("%1 %2 %3").arg(QLatin1String(adjectives[random.bounded(10)]), QLatin1String(nouns[random.bounded(20)]),
                                                            QString::number(100 + random.bounded(900)));
        insert.addBindValue(QString::number(100000 + i));
        insert.addBindValue(QStringLiteral("600%1").arg(1000000000 + i));
        insert.addBindValue(desc);
        insert.addBindValue(QLatin1String(depts[random.bounded(8)]));
        const double cost = 5 + random.bounded(20000) / 100.0;
        insert.addBindValue(cost);
        insert.addBindValue(cost * 1.5 * 1.15);
        if (!insert.exec())
            throw DbError(QStringLiteral("insert failed"));
    }
    transaction.commit();
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL)
        db.execDirect(QStringLiteral("ANALYZE Stock"));
}

// Milliseconds to run the search and read every row it returns; rows found in *rows.
double searchOnce(const Database &db, const QString &text, CatalogueSearch::ItemFilter filter, int *rows)
{
    QElapsedTimer timer;
    timer.start();
    const SqlStatement s = CatalogueSearch::itemList(db, text, filter);
    QSqlQuery q = db.exec(s.sql, s.values);
    int n = 0;
    while (q.next()) {
        q.value(1);
        q.value(3);
        ++n;
    }
    *rows = n;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Run run;
    std::printf("items: %d\n", Items);
    struct Search {
        const char *label;
        QString text;
        CatalogueSearch::ItemFilter filter;
    };
    const Search searches[] = {
        {"search \"burger\" (description)", QStringLiteral("burger"), CatalogueSearch::ItemFilter::All},
        {"search \"spicy chicken 4\"", QStringLiteral("spicy chicken 4"), CatalogueSearch::ItemFilter::All},
        {"search \"1234\" (codes)", QStringLiteral("1234"), CatalogueSearch::ItemFilter::All},
        {"search \"149999\" (one code)", QStringLiteral("149999"), CatalogueSearch::ItemFilter::All},
        {"search \"butchery\" (department), retail", QStringLiteral("butchery"), CatalogueSearch::ItemFilter::Retail},
        {"search \"zzz\" (nothing)", QStringLiteral("zzz"), CatalogueSearch::ItemFilter::All},
    };
    for (bench::Engine engine : run.engines()) {
        {
            TDM dm;
            bench::startDataModule(dm, engine, run);
            bench::report("fill 50,000 items", engine.name, bench::millis([&] { fillCatalogue(dm.DBConnect); }));
            for (const Search &s : searches) {
                int rows = 0;
                searchOnce(dm.DBConnect, s.text, s.filter, &rows); // warm the cache, as a second key press would
                std::vector<double> times;
                for (int i = 0; i < 15; ++i)
                    times.push_back(searchOnce(dm.DBConnect, s.text, s.filter, &rows));
                std::sort(times.begin(), times.end());
                char label[128];
                std::snprintf(label, sizeof label, "%s: %d rows, median", s.label, rows);
                bench::report(label, engine.name, times[times.size() / 2]);
                std::snprintf(label, sizeof label, "%s: worst of 15", s.label);
                bench::report(label, engine.name, times.back());
            }
        }
        bench::dropDatabase(engine.params);
    }
    return 0;
}
