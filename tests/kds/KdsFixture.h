#pragma once
// A database brought up as the back office leaves it (six free KdsCfg rows, the System row, the first
// user), the kitchen display's connection stored under "\Software\Kelvoran", a pinned clock, a sound
// player that counts, and every message collected.
#include "common/formNotify.h"
#include "kds/KdsMain.h"
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/TillKitchenOrders.h"

#include <memory>

struct CountingSound : Kds::SoundPlayer {
    QVector<int> played;
    void play(int index) override { played << index; }
};

struct KdsFixture : BackOfficeFixture {
    bool answer = true;
    QDateTime clock{QDate(2026, 5, 1), QTime(12, 0, 0)};
    std::shared_ptr<CountingSound> sound = std::make_shared<CountingSound>();
    bool loginAnswer = true;
    int logins = 0;
    int restarts = 0;
    QVector<int> quits;

    void SetUp() override
    {
        setNotifyFlavour(NotifyFlavour::KitchenDisplay);
        BackOfficeFixture::SetUp();
        storeConnection(testDb.connectionString());
        // The shop's age limits and colours.
        db().exec(QStringLiteral("UPDATE System SET Slot1 = 5, Slot2 = 10, Slot3 = 20, Color1 = ?, Color2 = ?, Color3 = ?, Color4 = ?"),
                  {0x00FF00, 0x00FFFF, 0x0080FF, 0x0000FF});
        notices.clear();
    }
    bool answerNotice(const NotifyRequest &) override { return answer; }

    static void storeConnection(const QString &connection)
    {
        MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("Connection"),
                                    InvertBits(connection.toLatin1()));
    }

    Kds::KdsEnvironment environment(const QString &station = QStringLiteral("KDS-GRILL"))
    {
        Kds::KdsEnvironment env;
        env.clock = [this] { return clock; };
        env.sound = sound;
        env.login = [this] {
            ++logins;
            return loginAnswer;
        };
        env.restart = [this] { ++restarts; };
        env.quit = [this](int code) { quits << code; };
        env.computerName = station;
        env.screen = QSize(1024, 768);
        env.runTimer = false;
        return env;
    }

    // A display for the station, its row routed to routing before it starts.
    std::unique_ptr<Kds::TfrmMain> startDisplay(const QString &station = QStringLiteral("KDS-GRILL"),
                                                const QString &routing = QStringLiteral("Printer 1"))
    {
        Kds::claimStation(db(), station);
        db().exec(QStringLiteral("UPDATE KdsCfg SET KdsRouting = ? WHERE KdsName = ?"), {routing, station});
        auto display = std::make_unique<Kds::TfrmMain>(environment(station));
        EXPECT_TRUE(display->FormShow()) << texts().join(QLatin1Char('|')).toStdString();
        return display;
    }

};
