// One kitchen-display poll (the open orders' query and the redraw decision) on a KDSHead holding
// 200,000 completed orders and 50 open ones, on SQLite (a file) and, when MARQUETA_BENCH_PG_SOCKET
// names a PostgreSQL socket folder, on PostgreSQL. Also times the redraw's line query for one page
// and prints the plan of both queries.
#include "kds/KdsOrders.h"
#include "kds/KdsPoll.h"
#include "platform/Database.h"
#include "platform/SchemaScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// Measures a kitchen-display poll against a large order history. The bench builds the KDSHead and
// KDSDets schema, writes 200,000 completed orders (status 'X', three lines each) and 50 open ones
// (status 'C'), and then times three things through KdsOrderStore: the open-orders poll with
// PollState's redraw decision, a poll that also loads one page's lines, and the completed view's
// first page. It finishes by printing the engine's plan for both queries. The whole sequence runs
// on an SQLite file in a temporary folder, and also on a freshly named PostgreSQL database when
// MARQUETA_BENCH_PG_SOCKET is set; that database is dropped afterwards.
const QString Station = QStringLiteral("Printer 1");
constexpr int History = 200000;
constexpr int Open = 50;

void buildSchema(Database &db)
{
    for (const QString &statement : SqlDialect::splitBatch(SchemaScript::render(db.dialect())))
        db.execDirect(statement);
}

// All in one transaction, the history is written by one INSERT … SELECT over a number series per
// table, not 200,000 single inserts. Each n serves as both the order number and the minutes back
// from now. For example, n = 1 is placed at 11:59 and completed at 12:09.
void fill(Database &db, const QDateTime &now)
{
    Transaction t(db);
    const bool pg = db.dialect().engine() == SqlDialect::Engine::PostgreSQL;
    // The history: a number series written set-wise, a minute apart, three lines each.
    const QString series = pg ? QStringLiteral("SELECT g AS n FROM generate_series(1, %1) g").arg(History)
                              : QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s").arg(History);
    const QString placed = pg ? QStringLiteral("(CAST(? AS timestamp) - n * interval '1 minute')")
                              : QStringLiteral("datetime(?, '-' || n || ' minutes')");
    const QString done = pg ? QStringLiteral("(CAST(? AS timestamp) - n * interval '1 minute' + interval '10 minutes')")
                            : QStringLiteral("datetime(?, '-' || n || ' minutes', '+10 minutes')");
    // Bound twice, once for the placed time and once for the done time. The values {stamp,
    // Station, stamp} follow the order of the placeholders in the statement.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    db.exec(QStringLiteral("INSERT INTO KDSHead (KDSTime, KDSWtr, KDSSTat, KDSStation, KDSHeld, KdsComplete, KDSTblNo, KDSOrdNo, KDSType, "
                           "KDSSeqNo, KdsOrdType, KdsInstr, KdsDue) SELECT ") +
                placed + QStringLiteral(", 'Anna', 'X', ?, 0, ") + done +
                QStringLiteral(", '', CAST(n AS varchar(10)), 'T', CAST(n AS varchar(10)), 'Eat In', '', 0 FROM (") + series + QStringLiteral(") x"),
            {stamp, Station, stamp});
    // Three lines per history order, each matched to its head by the text of n. The first line has
    // type 'M' and the other two have type 'O'.
    for (int line = 0; line < 3; ++line)
        db.exec(QStringLiteral("INSERT INTO KDSDets (KDSPLU, KDSDesc, KDSQty, KDSType, KDSOrdNo, KDSStation) SELECT '1001', 'Beef Burger', 1, ?, "
                               "CAST(n AS varchar(10)), ? FROM (") +
                    series + QStringLiteral(") x"),
                {line == 0 ? QStringLiteral("M") : QStringLiteral("O"), Station});
    // The open orders, as the till writes them.
    for (int i = 1; i <= Open; ++i) {
        // Numbers start above History so they never clash with the history's numbers: the first
        // open order is 200001, which is the number the lines plan below asks for.
        const QString number = QString::number(History + i);
        // Open orders are a minute apart and end at now: i = 1 is at 11:11 and i = 50 is at 12:00.
        // KdsDue holds HHmm as an integer, so 11:11 becomes 1111.
        const QDateTime at = now.addSecs(-60 * (Open - i));
        db.insert(QStringLiteral("KDSHead"), {{QStringLiteral("KDSTime"), at}, {QStringLiteral("KDSWtr"), QStringLiteral("Anna")},
                                              {QStringLiteral("KDSSTat"), QStringLiteral("C")}, {QStringLiteral("KDSStation"), Station},
                                              {QStringLiteral("KDSHeld"), false}, {QStringLiteral("KDSOrdNo"), number},
                                              {QStringLiteral("KDSType"), QStringLiteral("T")}, {QStringLiteral("KdsOrdType"), QStringLiteral("Eat In")},
                                              {QStringLiteral("KdsInstr"), QString()},
                                              {QStringLiteral("KdsDue"), at.toString(QStringLiteral("HHmm")).toInt()}});
        for (int line = 0; line < 3; ++line)
            db.insert(QStringLiteral("KDSDets"), {{QStringLiteral("KDSPLU"), QStringLiteral("1001")}, {QStringLiteral("KDSDesc"), QStringLiteral("Chips")},
                                                  {QStringLiteral("KDSQty"), 1.0}, {QStringLiteral("KDSType"), QStringLiteral("M")},
                                                  {QStringLiteral("KDSOrdNo"), number}, {QStringLiteral("KDSStation"), Station}});
    }
    t.commit();
    // Both engines gather fresh statistics here, so the planners choose their plans from the rows
    // just written.
    db.execDirect(pg ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE"));
}

// SQLite prints the last column of each EXPLAIN QUERY PLAN row. PostgreSQL prints EXPLAIN's text
// rows after each ? is replaced, in order, by its value in quotes.
void printPlan(Database &db, const QString &sql, const QVariantList &values)
{
    const bool pg = db.dialect().engine() == SqlDialect::Engine::PostgreSQL;
    if (!pg) {
        QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
        while (q.next())
            std::printf("    %s\n", qPrintable(q.value(q.record().count() - 1).toString()));
        return;
    }
    // The server does not prepare EXPLAIN: the bench's own constants go in as literals.
    QString text = sql;
    for (const QVariant &v : values)
        text.replace(text.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
    QSqlQuery q(db.handle());
    q.exec(QStringLiteral("EXPLAIN ") + text);
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(q.record().count() - 1).toString()));
}

struct Figures {
    double median = 0, p95 = 0, worst = 0;
};

// Each round is timed in milliseconds and the times are then sorted. With 500 rounds, the median
// is entry 250, p95 is entry 475 and worst is the last entry. At least one round is needed.
Figures measure(int rounds, const std::function<void()> &work)
{
    QVector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[int(times.size() * 0.95)], times.last()};
}

void run(const char *engine, Database &db)
{
    // A fixed now keeps the fill and every poll in agreement on the order times, so runs can be
    // repeated and compared.
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0));
    QElapsedTimer fillTime;
    fillTime.start();
    buildSchema(db);
    fill(db, now);
    std::printf("%s: %d completed and %d open orders written in %.1f s\n", engine, History, Open, fillTime.elapsed() / 1000.0);

    const Kds::KdsOrderStore store(db);
    Kds::PollState poll;
    int shown = 0;
    // Each round reads every open order, then passes PollState the first ten as a page, together
    // with the total count and all the IDs. The count is kept for the printout.
    const Figures pollFigures = measure(500, [&] {
        const QVector<Kds::Order> all = store.openOrders(Station, now);
        QVector<qint64> ids;
        for (const Kds::Order &o : all)
            ids << o.kdsId;
        const Kds::PollDecision d = poll.look(all.mid(0, 10), int(all.size()), ids, false, true);
        shown = int(all.size());
        (void)d;
    });
    std::printf("  poll (open orders + redraw decision, %d orders due): median %.3f ms, p95 %.3f ms, worst %.3f ms\n", shown,
                pollFigures.median, pollFigures.p95, pollFigures.worst);

    // A redraw round reads the open orders again and then loads the lines for the first ten
    // orders.
    const Figures redraw = measure(200, [&] {
        QVector<Kds::Order> page = store.openOrders(Station, now).mid(0, 10);
        store.loadLines(Station, page);
    });
    std::printf("  poll with a redraw (plus the lines of a 10-order page): median %.3f ms, p95 %.3f ms\n", redraw.median, redraw.p95);

    const Figures completed = measure(50, [&] { store.completedOrders(Station, 0, 10); });
    std::printf("  completed view, first page of %d: median %.3f ms\n", History, completed.median);

    std::printf("  plan of the open orders' query:\n");
    // The queries are written out here to show their plans. They filter on the open orders' status
    // 'C', and the lines query uses the first two open order numbers.
    printPlan(db, QStringLiteral("SELECT KDSID, KDSTime, KDSHeld FROM KDSHead WHERE KDSStation = ? AND KDSSTat = ? ORDER BY KDSID"),
              {Station, QStringLiteral("C")});
    std::printf("  plan of the lines query:\n");
    printPlan(db, QStringLiteral("SELECT KDSOrdNo, KDSDesc FROM KDSDets WHERE KDSStation = ? AND KDSOrdNo IN (?, ?) ORDER BY KDSID"),
              {Station, QStringLiteral("200001"), QStringLiteral("200002")});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The core count is printed so that figures can be compared between machines.
    std::printf("cores (hardware threads): %u\n", std::thread::hardware_concurrency());
    {
        // The folder is declared before the Database, so the connection closes before the
        // temporary folder and its file are removed.
        QTemporaryDir folder;
        ConnectionParams p;
        p.provider = QStringLiteral("QSQLITE");
        p.dataSource = folder.path();
        p.catalog = QStringLiteral("bench_kds");
        Database db;
        db.open(p, QStringLiteral("bench"));
        run("SQLite", db);
    }
    const QString socket = qEnvironmentVariable("MARQUETA_BENCH_PG_SOCKET");
    if (!socket.isEmpty()) {
        ConnectionParams p;
        p.provider = QStringLiteral("QPSQL");
        p.dataSource = socket;
        // The port falls back to 5439 when the variable is unset or zero.
        p.port = qEnvironmentVariableIntValue("MARQUETA_BENCH_PG_PORT") ? qEnvironmentVariableIntValue("MARQUETA_BENCH_PG_PORT") : 5439;
        p.user = qEnvironmentVariable("MARQUETA_BENCH_PG_USER", QStringLiteral("postgres"));
        // The eight hexadecimal characters from a UUID give each run its own database name.
        p.catalog = QStringLiteral("bench_kds_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        SqlDialect::postgres().createDatabaseIfMissing(p);
        {
            // This inner scope closes the bench connection before the drop below, because
            // PostgreSQL will not drop a database that still has connections open.
            Database db;
            db.open(p, QStringLiteral("bench"));
            run("PostgreSQL", db);
        }
        Database admin;
        // The drop runs from a connection to the postgres catalog, since a database cannot be
        // dropped from a connection to itself.
        admin.open(ConnectionString::withCatalog(p, QStringLiteral("postgres")));
        admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(p.catalog));
    } else {
        std::printf("PostgreSQL: set MARQUETA_BENCH_PG_SOCKET to a server's socket folder to measure it\n");
    }
    return 0;
}
