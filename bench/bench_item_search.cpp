// The item list's search on a catalogue of 50,000 items, on each engine: the statement the page runs
// for a typed text (description, code or department), read to the last row as the list shows it, beside
// the plain LIKE form it narrows, with the plan the engine chose for it (the indexes it reads).
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/mainwindow/catalogue/CatalogueSearch.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <functional>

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

// The item list's statement without the search index: the LIKE test alone, over every item.
SqlStatement likeForm(const Database &db, const QString &text, CatalogueSearch::ItemFilter filter)
{
    const SqlStatement like =
        CatalogueSearch::anyColumnContains(db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")}, text);
    QStringList where{like.sql};
    if (!CatalogueSearch::filterCondition(filter).isEmpty())
        where << CatalogueSearch::filterCondition(filter);
    return {QStringLiteral("SELECT ") + CatalogueSearch::itemListColumns() + QStringLiteral(" FROM Stock WHERE ") + where.join(QStringLiteral(" AND ")) +
                QStringLiteral(" ORDER BY StkDesc, StkCode"),
            like.values};
}

// What the engine reads for the statement: SQLite's EXPLAIN QUERY PLAN lines, or the scan nodes of
// PostgreSQL's EXPLAIN, joined in one line. PostgreSQL cannot prepare an EXPLAIN: there the bench's own
// texts stand in the statement as literals, and the plan is the one the server makes for those values.
QString plan(const Database &db, const SqlStatement &s)
{
    const bool postgres = db.dialect().engine() == SqlDialect::Engine::PostgreSQL;
    QSqlQuery q(db.handle());
    if (postgres) {
        QString sql = s.sql;
        for (const QVariant &value : s.values) {
            QString literal = value.toString();
            literal.replace(QLatin1Char('\''), QStringLiteral("''"));
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + literal + QLatin1Char('\''));
        }
        if (!q.exec(QStringLiteral("EXPLAIN ") + sql))
            return q.lastError().text();
    } else {
        q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.values);
    }
    QStringList steps;
    while (q.next()) {
        QString step = q.value(postgres ? 0 : 3).toString().trimmed();
        if (postgres) {
            if (!step.contains(QLatin1String("Scan")))
                continue;
            step.remove(QLatin1String("->")).remove(QRegularExpression(QStringLiteral("\\s*\\(cost=.*$")));
        }
        steps << step.trimmed();
    }
    return steps.join(QStringLiteral("; "));
}

// The item list's rows given by their IDs, with no search at all: what reading and ordering the rows a
// search found costs by itself, the least any search that finds them can take.
SqlStatement sameRowsByID(const Database &db, const SqlStatement &search)
{
    db.execDirect(QStringLiteral("DELETE FROM bench_hits"));
    QVector<QVariantList> ids;
    for (QSqlQuery q = db.exec(search.sql, search.values); q.next();)
        ids << QVariantList{q.value(0)};
    if (!ids.isEmpty())
        db.insertRows(QStringLiteral("bench_hits"), {QStringLiteral("ID")}, ids);
    // PostgreSQL plans a temporary table it has not counted as a large one, and would read all of Stock.
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL)
        db.execDirect(QStringLiteral("ANALYZE bench_hits"));
    return {QStringLiteral("SELECT ") + CatalogueSearch::itemListColumns() + QStringLiteral(" FROM Stock WHERE ID IN (SELECT ID FROM bench_hits) ORDER BY StkDesc, StkCode"),
            {}};
}

// Milliseconds to run the statement and read every row it returns; rows found in *rows.
double searchOnce(const Database &db, const std::function<SqlStatement()> &statement, int *rows)
{
    QElapsedTimer timer;
    timer.start();
    const SqlStatement s = statement();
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
            const Database &db = dm.DBConnect;
            db.execDirect(QStringLiteral("CREATE TEMP TABLE bench_hits (ID INTEGER PRIMARY KEY)"));
            for (const Search &s : searches) {
                // Median and worst of 15 runs, after one that warms the cache as a second key press would.
                auto measure = [&](const std::function<SqlStatement()> &statement, int *rows) {
                    searchOnce(db, statement, rows);
                    std::vector<double> times;
                    for (int i = 0; i < 15; ++i)
                        times.push_back(searchOnce(db, statement, rows));
                    std::sort(times.begin(), times.end());
                    return std::make_pair(times[times.size() / 2], times.back());
                };
                const auto indexed = [&] { return CatalogueSearch::itemList(db, s.text, s.filter); };
                const auto like = [&] { return likeForm(db, s.text, s.filter); };
                int rows = 0, likeRows = 0;
                const auto [median, worst] = measure(indexed, &rows);
                const double likeMedian = measure(like, &likeRows).first;
                const SqlStatement known = sameRowsByID(db, indexed());
                int knownRows = 0;
                const double knownMedian = measure([&] { return known; }, &knownRows).first;
                char label[160];
                std::snprintf(label, sizeof label, "%s: %d rows, median", s.label, rows);
                bench::report(label, engine.name, median);
                std::snprintf(label, sizeof label, "%s: worst of 15", s.label);
                bench::report(label, engine.name, worst);
                std::snprintf(label, sizeof label, "%s: LIKE form alone, median", s.label);
                bench::report(label, engine.name, likeMedian);
                std::snprintf(label, sizeof label, "%s: the same rows by ID, no search", s.label);
                bench::report(label, engine.name, knownMedian);
                if (likeRows != rows || knownRows != rows)
                    std::printf("  !! the LIKE form found %d rows, the rows by ID %d\n", likeRows, knownRows);
                std::printf("  plan: %s\n", qPrintable(plan(db, indexed())));
            }
        }
        bench::dropDatabase(engine.params);
    }
    return 0;
}
