// The kitchen display while its PostgreSQL server restarts, at every moment of the poll. After each poll
// the screen either says that it cannot read the orders or shows exactly the kitchen's open orders, each
// with its lines and each new one sounded once; the first poll once the server is back shows them all.
// The server is this test's own, made as the run's is: restarting the run's server would end the sessions
// of the tests that run beside this one.
#include "KdsFixture.h"
#include "kds/KdsOrders.h"
#include "tests/support/TestPaths.h"

#include <QProcess>
#include <QThread>

using namespace Kds;

namespace {

struct KdsServerRestartTest : KdsFixture {
    static inline std::unique_ptr<QTemporaryDir> serverRoot;
    static inline QByteArray runServices;
    static inline QByteArray runEngine;

    // Runs an action of the services script on this test's server and waits for it.
    static bool server(const char *action)
    {
        return QProcess::execute(script(), {QLatin1String(action), serverRoot->path()}) == 0;
    }
    static QString script() { return TestPaths::sourceDir() + QStringLiteral("/tests/services/postgresql.sh"); }

    static void SetUpTestSuite()
    {
        runServices = qgetenv("MARQUETA_TEST_SERVICES");
        runEngine = qgetenv("MARQUETA_TEST_ENGINE");
        serverRoot = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(server("start"));
        qputenv("MARQUETA_TEST_SERVICES", serverRoot->path().toLocal8Bit());
        qputenv("MARQUETA_TEST_ENGINE", "postgresql");
    }
    static void TearDownTestSuite()
    {
        server("stop");
        qputenv("MARQUETA_TEST_SERVICES", runServices);
        qputenv("MARQUETA_TEST_ENGINE", runEngine);
        serverRoot.reset();
    }

    KitchenOrder burger()
    {
        KitchenOrder o;
        o.placed = clock;
        o.lines = {{QStringLiteral("Beef Burger"), 2}, {QStringLiteral("No onions"), 0, QStringLiteral("O")}, {QStringLiteral("Chips"), 1}};
        return o;
    }
};

const QString BurgerLines = QStringLiteral(" \n 2 x Beef Burger\n         No onions\n \n 1 x Chips");

// What happens to the server, or to the display's session, at the moment chosen.
enum class Blow {
    Restart,      // restarted, and back before the display's statement runs
    Down,         // stopped; started again after the poll
    RestartBegun, // a restart begun, the poll going on while it runs
    SessionEnded, // the display's session ended by the server, as a restart ends it
};

} // namespace

TEST_F(KdsServerRestartTest, afterEveryPollTheScreenShowsTheOpenOrdersOrSaysItCannotReadThem)
{
    TillKitchenOrders till(db(), 101);
    struct Open {
        qint64 id;
        QString orderNo;
    };
    QVector<Open> open;
    int written = 0;
    const auto newOrder = [&] {
        const qint64 id = till.write(burger());
        open.append({id, till.lastOrderNo()});
        ++written;
    };
    // The sound plays once a poll that finds new orders: the first poll sounds for those already there,
    // and each order sent after it gets a poll, and a sound, of its own.
    int sounds = 1;
    for (int i = 0; i < 3; ++i)
        newOrder();
    auto display = startDisplay();
    ASSERT_TRUE(display);
    Database admin;
    admin.open(ConnectionString::withCatalog(testDb.params(), QStringLiteral("postgres")));

    const auto shownIds = [&] {
        QVector<qint64> ids;
        for (int cell = 1; cell <= display->cellCount(); ++cell)
            if (const Order *order = display->cellOrder(cell))
                ids << (display->bodyText(cell) == BurgerLines ? order->kdsId : -order->kdsId);
        return ids;
    };
    const auto openIds = [&] {
        QVector<qint64> ids;
        for (const Open &o : open)
            ids << o.id;
        return ids;
    };
    // One poll; false when it said that it cannot read the orders.
    const auto poll = [&](const std::string &moment) {
        display->OrderTimerTimer();
        if (!display->errorText().isEmpty())
            return false;
        EXPECT_EQ(shownIds(), openIds()) << moment << ": a screen without an error shows every open order with its lines";
        EXPECT_EQ(sound->played.size(), sounds) << moment << ": every new order sounds once";
        return true;
    };
    ASSERT_TRUE(poll("the first poll"));

    QProcess restarter;
    const auto blow = [&](Blow what) {
        switch (what) {
        case Blow::Restart:
            EXPECT_TRUE(server("restart"));
            break;
        case Blow::Down:
            EXPECT_TRUE(server("down"));
            break;
        case Blow::RestartBegun:
            restarter.start(script(), {QStringLiteral("restart"), serverRoot->path()});
            break;
        case Blow::SessionEnded:
            admin.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = ?"), {display->stationName()});
            break;
        }
    };
    const auto serverBack = [&](Blow what) {
        if (what == Blow::Down) {
            EXPECT_TRUE(server("up"));
        }
        if (what == Blow::RestartBegun) {
            EXPECT_TRUE(restarter.waitForFinished(60000));
            EXPECT_EQ(restarter.exitCode(), 0);
        }
    };

    int serverRestarts = 0;
    int sessionsEnded = 0;
    const struct {
        const char *name;
        Blow what;
    } blows[] = {
        {"restarted", Blow::Restart},
        {"stopped", Blow::Down},
        {"restart begun", Blow::RestartBegun},
        {"session ended", Blow::SessionEnded},
    };
    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round) {
        for (const auto &b : blows) {
            // Before the poll's first statement, its second, its third (a poll has two when it redraws,
            // more when it connects again), or between two polls when the poll had fewer.
            for (int statement = 1; statement <= 3; ++statement) {
                const std::string moment = std::string(b.name) + " before statement " + std::to_string(statement) + " of round " + std::to_string(round);
                SCOPED_TRACE(moment);
                // The kitchen moves on: the oldest order is bumped at another display, the till sends a new one.
                KdsOrderStore(db()).bump(QStringLiteral("Printer 1"), open.takeFirst().orderNo, clock);
                newOrder();
                ++sounds;

                int seen = 0;
                bool blown = false;
                display->database().beforeStatement = [&](const QString &) {
                    if (++seen == statement && !blown) {
                        blown = true;
                        blow(b.what);
                    }
                };
                const bool shown = poll(moment);
                display->database().beforeStatement = nullptr;
                if (!blown) {
                    blow(b.what);
                    poll(moment + ", after the poll");
                } else if (b.what == Blow::Down) {
                    EXPECT_FALSE(shown) << "with the server stopped the poll cannot have read the orders";
                }
                // Polls while a restart runs, a few.
                for (int i = 0; i < 20 && restarter.state() != QProcess::NotRunning; ++i) {
                    poll(moment + ", while the server restarts");
                    QThread::msleep(10);
                }
                serverBack(b.what);
                EXPECT_TRUE(poll(moment + ", the server back")) << display->errorText().toStdString();
                (b.what == Blow::SessionEnded ? sessionsEnded : serverRestarts) += 1;
            }
        }
    }
    EXPECT_EQ(serverRestarts, Rounds * 9);
    EXPECT_EQ(sessionsEnded, Rounds * 3);
    EXPECT_EQ(written, 3 + Rounds * 12);
}
