// Back offices starting at the same moment on a database that lacks the start's indexes (the first start
// after an upgrade, at opening time), each a program of its own while a till sells: one station builds
// each index, none shows a message, and a start cut off in the middle of its build leaves nothing the
// next starts cannot mend.
#include "schema/SchemaIndexes.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/OtherStationProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TillSimulator.h"

#include <QMap>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct StartsTogetherTest : BackOfficeFixture {
    bool postgres() const { return TestDatabase::onPostgres(); }

    // The indexes the start builds on this engine, names in lower case.
    QStringList startIndexes()
    {
        QStringList names;
        for (const schema::IndexDef &index : schema::allIndexes())
            if (!db().dialect().createIndexSql(index, true).isEmpty())
                names << QString::fromLatin1(index.name).toLower();
        if (postgres() && count(QStringLiteral("SELECT COUNT(*) FROM pg_available_extensions WHERE name = 'pg_trgm'")) > 0)
            names << QStringLiteral("ix_stock_search");
        return names;
    }

    // A database of a few days of sales without any of those indexes.
    void removeStartIndexes()
    {
        TillSimulator till(db(), 11);
        till.writeCatalogue();
        for (int day = 1; day <= 2; ++day)
            till.simulateDay(QDate(2026, 3, day));
        for (const QString &name : startIndexes())
            db().execDirect(QStringLiteral("DROP INDEX IF EXISTS ") + name);
        // The item searches' own index where the engine has one (SQLite).
        for (const QString &statement : db().dialect().itemSearchIndexSql(true))
            if (statement.startsWith(QLatin1String("DROP ")))
                db().execDirect(statement);
        ASSERT_TRUE(missingIndexes().size() == startIndexes().size());
    }

    // The start's indexes the database lacks or holds unusable.
    QStringList missingIndexes()
    {
        QStringList missing;
        for (const QString &name : startIndexes())
            if (!db().dialect().indexExists(db().handle(), name))
                missing << name;
        return missing;
    }
    int invalidIndexes()
    {
        return postgres() ? count(QStringLiteral("SELECT COUNT(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                                 "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND NOT i.indisvalid"))
                          : 0;
    }

    std::unique_ptr<OtherStationProcess> office(const QString &station)
    {
        auto process = std::make_unique<OtherStationProcess>(testDb.connectionString(), station, TestPaths::officeStart());
        EXPECT_TRUE(process->started()) << station.toStdString();
        return process;
    }

    // What each station wrote in its start, up to "started" (or a failure, or its end).
    using Starts = QMap<QString, QStringList>;
    static bool ended(const QStringList &lines)
    {
        return !lines.isEmpty() && (lines.last() == QLatin1String("started") || lines.last().startsWith(QLatin1String("error:")) || lines.last().isEmpty());
    }

    // The stations start at the same moment while a till rings up one sale after another; once all have
    // started, the till's sales are all on file.
    Starts startTogether(const QStringList &stations)
    {
        std::map<QString, std::unique_ptr<OtherStationProcess>> offices;
        for (const QString &station : stations)
            offices[station] = office(station);
        for (auto &[station, process] : offices)
            process->send(QStringLiteral("start"));

        Database tillDb;
        tillDb.open(testDb.params(), QStringLiteral("TILL1"));
        TillSimulator till(tillDb, 5);
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM InvHead"));
        int sold = 0;
        Starts starts;
        auto allEnded = [&] {
            for (const QString &station : stations)
                if (!ended(starts[station]))
                    return false;
            return true;
        };
        for (int sale = 0; sale < 2000 && !allEnded(); ++sale) {
            TillSimulator::Sale s;
            s.when = QDateTime(QDate(2026, 3, 3), QTime(9, 0).addSecs(sale));
            s.tradingDate = s.when.date();
            s.lines = {{QStringLiteral("1001"), {}, QStringLiteral("Beef Burger"), QStringLiteral("Grill"), 1, 89.90, 0, 31.20}};
            till.writeSale(s);
            ++sold;
            for (auto &[station, process] : offices)
                for (QString line = process->lineIfAny(); !line.isEmpty() && !ended(starts[station]); line = process->lineIfAny())
                    starts[station] << line;
        }
        for (auto &[station, process] : offices)
            for (int line = 0; line < 500 && !ended(starts[station]); ++line)
                starts[station] << process->nextLine();
        EXPECT_GT(sold, 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM InvHead")), before + sold) << "every sale rung while the offices started is on file";
        return starts;
    }

    // Every station started without a message, and on a server each index was built by one of them.
    void expectStartedQuietly(const Starts &starts)
    {
        QMap<QString, int> builds;
        for (auto it = starts.begin(); it != starts.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(it.value().value(it.value().size() - 1), QStringLiteral("started")) << it.value().join(QLatin1Char('\n')).toStdString();
            for (const QString &line : it.value()) {
                EXPECT_FALSE(line.startsWith(QLatin1String("message:")) || line.startsWith(QLatin1String("error:"))) << line.toStdString();
                if (line.startsWith(QLatin1String("building ")))
                    ++builds[line.section(QLatin1Char(' '), 1).section(QLatin1String(" ON "), 0, 0).section(QLatin1Char(' '), -1).toLower()];
            }
        }
        if (postgres()) {
            for (auto it = builds.begin(); it != builds.end(); ++it)
                EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " built by more than one station";
        }
        EXPECT_EQ(missingIndexes(), QStringList());
        EXPECT_EQ(invalidIndexes(), 0);
        EXPECT_EQ(db().dialect().hasItemSearchIndex(db().handle()), !db().dialect().itemSearchIndexSql(true).isEmpty());
    }
};

} // namespace

TEST_F(StartsTogetherTest, threeOfficesStartingAtOnceWhileATillSellsBuildEachMissingIndexOnceWithoutAMessage)
{
    removeStartIndexes();
    expectStartedQuietly(startTogether({QStringLiteral("OFFICE1"), QStringLiteral("OFFICE2"), QStringLiteral("OFFICE3")}));
}

TEST_F(StartsTogetherTest, aStartCutOffInItsBuildNeitherHoldsUpNorLosesTheOthersAndTheNextStartsMendWhatItLeft)
{
    removeStartIndexes();
    // A till's sale under way on the tenders: a build on that table waits for it to end.
    OtherStationProcess tillTwo(testDb.connectionString(), QStringLiteral("TILL2"));
    ASSERT_TRUE(tillTwo.started());
    ASSERT_EQ(tillTwo.ask(QStringLiteral("lock UPDATE InvTender SET PayWaiter = PayWaiter WHERE PayId < 0")), QStringLiteral("locked"));

    std::unique_ptr<OtherStationProcess> first = office(QStringLiteral("OFFICE1"));
    first->send(QStringLiteral("start"));
    // On a server the build that waits is the first on the tenders; on SQLite the first of all waits for the
    // till's write lock.
    auto waits = [&](const QString &line) { return line.startsWith(QLatin1String("building ")) && (!postgres() || line.contains(QLatin1String(" ON InvTender "))); };
    QString line = first->nextLine();
    for (int read = 0; read < 500 && !waits(line) && !ended({line}); ++read)
        line = first->nextLine();
    ASSERT_TRUE(line.startsWith(QLatin1String("building "))) << line.toStdString();

    if (postgres()) {
        // Its build is under way on the server: the index is there, not yet valid, while it waits for the sale.
        const QString waiting = QStringLiteral("SELECT p.pid FROM pg_stat_progress_create_index p JOIN pg_stat_activity a ON a.pid = p.pid "
                                               "WHERE p.datname = current_database() AND a.application_name = 'OFFICE1' AND p.phase LIKE 'waiting for writers%'");
        QVariant builder;
        for (int poll = 0; poll < 600 && !builder.isValid(); ++poll) {
            builder = db().scalar(waiting);
            if (!builder.isValid())
                QThread::msleep(50);
        }
        ASSERT_TRUE(builder.isValid()) << "the first start's build never waited for the sale";
        const QString building = QStringLiteral("SELECT c.oid FROM pg_class c JOIN pg_index i ON i.indexrelid = c.oid "
                                                "WHERE c.relname = 'ix_invtender_paywaiter' AND NOT i.indisvalid");
        const QVariant index = db().scalar(building);
        ASSERT_TRUE(index.isValid());

        // A second office starting meanwhile goes on without a message, leaves that build alone and builds
        // nothing beside it.
        std::unique_ptr<OtherStationProcess> second = office(QStringLiteral("OFFICE2"));
        second->send(QStringLiteral("start"));
        QStringList lines;
        for (int read = 0; read < 500 && !ended(lines); ++read)
            lines << second->nextLine();
        EXPECT_EQ(lines, QStringList{QStringLiteral("started")});
        EXPECT_EQ(db().scalar(building), index) << "the index the first start is building was dropped";

        // The first start's program is killed and the server ends its session in the middle of the build.
        first->kill();
        EXPECT_TRUE(sqlFlag(db().scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {builder})));
        for (int poll = 0; poll < 600 && count(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {builder}) > 0; ++poll)
            QThread::msleep(50);
        EXPECT_EQ(db().scalar(building), index) << "the cut-off build left its index, unusable";
    } else {
        // The build waits for the till's write lock; the program is killed meanwhile.
        first->kill();
    }
    ASSERT_EQ(tillTwo.ask(QStringLiteral("release")), QStringLiteral("released"));

    expectStartedQuietly(startTogether({QStringLiteral("OFFICE3"), QStringLiteral("OFFICE4"), QStringLiteral("OFFICE5")}));
}

// The same morning on a database that lacks columns and a table the start adds: each is added once,
// and no station is told it was there already.
TEST_F(StartsTogetherTest, threeOfficesStartingAtOnceAddTheMissingColumnsAndTablesWithoutAMessage)
{
    const SqlDialect &dialect = db().dialect();
    db().execDirect(QStringLiteral("DROP TABLE StationWork"));
    const char *const dropped[][2] = {{"Stock", "StkLabel"}, {"UserProfile", "GrvQty"}, {"CapWork", "WkStation"}, {"KdsCfg", "ItmSize"}};
    for (const auto &column : dropped)
        db().execDirect(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QLatin1String(column[0]), QLatin1String(column[1])));
    if (postgres())
        db().execDirect(QStringLiteral("ALTER TABLE OrderDets ALTER COLUMN OrdDesc TYPE varchar(30)"));

    const Starts starts = startTogether({QStringLiteral("OFFICE1"), QStringLiteral("OFFICE2"), QStringLiteral("OFFICE3")});
    expectStartedQuietly(starts);
    for (const auto &column : dropped)
        EXPECT_TRUE(dialect.columnExists(db().handle(), QLatin1String(column[0]), QLatin1String(column[1]))) << column[1];
    EXPECT_TRUE(dialect.tableExists(db().handle(), QStringLiteral("StationWork")));
    EXPECT_TRUE(dialect.indexExists(db().handle(), QStringLiteral("UX_StationWork_Key")));
    if (postgres()) {
        EXPECT_TRUE(dialect.columnHasType(db().handle(), QStringLiteral("OrderDets"), QStringLiteral("OrdDesc"), QStringLiteral("varchar(50)")));
    }
}
