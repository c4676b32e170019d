// The item list's search on a catalogue of 50,000 items, on each engine. For a typed text (description,
// code or department): the first page the list shows, as a key press reads it; every page as the list
// reads them when scrolled to its end; and the whole list at once with the plain LIKE test, whose rows and
// order the pages must give. With the plan the engine chose for the first page (the indexes it reads).
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/catalogue/CatalogueSearch.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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

// The whole item list at once without the search index: the LIKE test alone, over every item.
SqlStatement likeForm(const Database &db, const QString &text, CatalogueSearch::ItemFilter filter)
{
    const SqlStatement like =
        CatalogueSearch::anyColumnContains(db, {QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")}, text);
    QStringList where{like.sql};
    if (!CatalogueSearch::filterCondition(filter).isEmpty())
        where << CatalogueSearch::filterCondition(filter);
    return {QStringLiteral("SELECT ") + CatalogueSearch::itemListColumns() + QStringLiteral(" FROM Stock WHERE ") + where.join(QStringLiteral(" AND ")) +
                QStringLiteral(" ORDER BY ") + db.dialect().nullsFirst(QStringLiteral("StkDesc")) + QStringLiteral(", ") +
                db.dialect().nullsFirst(QStringLiteral("StkCode")) + QStringLiteral(", ID"),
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

// The IDs of a statement's rows, every column read.
QVector<qint64> readRows(const Database &db, const SqlStatement &s)
{
    QVector<qint64> ids;
    QSqlQuery q = db.exec(s.sql, s.values);
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 1; i < columns; ++i)
            q.value(i);
        ids << q.value(0).toLongLong();
    }
    return ids;
}

QVector<qint64> idsShown(const RowsModel &list)
{
    QVector<qint64> ids;
    for (int r = 0; r < list.rowCount(); ++r)
        ids << list.keyAt(r);
    return ids;
}

// What the list does for a key press: decide how to read the search and show its first page.
QVector<qint64> firstPage(const Database &db, const QString &text, CatalogueSearch::ItemFilter filter)
{
    RowsModel list;
    list.loadPages(db, std::make_shared<CatalogueSearch::ItemListPages>(db, text, filter));
    return idsShown(list);
}

// Every page in turn, as the list reads them while it is scrolled to its last row.
QVector<qint64> everyPage(const Database &db, const QString &text, CatalogueSearch::ItemFilter filter)
{
    RowsModel list;
    list.loadPages(db, std::make_shared<CatalogueSearch::ItemListPages>(db, text, filter));
    while (list.canFetchMore())
        list.fetchMore();
    return idsShown(list);
}

// Median and worst of 15 runs in milliseconds, after one that warms the cache as a second key press would.
std::pair<double, double> measure(const std::function<void()> &work)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < 15; ++i)
        times.push_back(bench::millis(work));
    return {bench::median(times), *std::max_element(times.begin(), times.end())};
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
        // Every "Spicy" item sorts after nine tenths of the list: the least favourable search for a walk.
        {"search \"spicy\" (at the end of the list)", QStringLiteral("spicy"), CatalogueSearch::ItemFilter::All},
    };
    for (bench::Engine engine : run.engines()) {
        {
            TDM dm;
            bench::startDataModule(dm, engine, run);
            bench::report("fill 50,000 items", engine.name, bench::millis([&] { fillCatalogue(dm.DBConnect); }));
            const Database &db = dm.DBConnect;
            for (const Search &s : searches) {
                QVector<qint64> shown, all;
                const auto [median, worst] = measure([&] { shown = firstPage(db, s.text, s.filter); });
                const double everyPageMedian = measure([&] { all = everyPage(db, s.text, s.filter); }).first;
                QVector<qint64> likeRows;
                const double likeMedian = measure([&] { likeRows = readRows(db, likeForm(db, s.text, s.filter)); }).first;
                char label[160];
                std::snprintf(label, sizeof label, "%s: first page, %d of %d rows, median", s.label, int(shown.size()), int(all.size()));
                bench::report(label, engine.name, median);
                std::snprintf(label, sizeof label, "%s: first page, worst of 15", s.label);
                bench::report(label, engine.name, worst);
                std::snprintf(label, sizeof label, "%s: every page to the last row", s.label);
                bench::report(label, engine.name, everyPageMedian);
                std::snprintf(label, sizeof label, "%s: whole list at once, LIKE form", s.label);
                bench::report(label, engine.name, likeMedian);
                if (all != likeRows || shown != all.mid(0, shown.size()))
                    std::printf("  !! the pages do not read the rows of the LIKE form (%d rows) in its order\n", int(likeRows.size()));
                const CatalogueSearch::ItemListPages pages(db, s.text, s.filter);
                std::printf("  %s; first page: %s\n", pages.fromSearchIndex() ? "narrowed by the search index" : "the LIKE test alone",
                            qPrintable(plan(db, pages.after({}, RowsModel::PageRows))));
            }
        }
        bench::dropDatabase(engine.params);
    }
    return 0;
}
