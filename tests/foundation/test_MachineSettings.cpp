// The machine settings file as an installer or a shop owner writes it by hand: each value reads as typed.
#include "common/OpenSQLServer.h"
#include "platform/MachineSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HandWrittenSettings : ::testing::Test {
    QTemporaryDir machine;
    QByteArray previous = qgetenv("MARQUETA_MACHINE_DIR");

    void SetUp() override { qputenv("MARQUETA_MACHINE_DIR", QFile::encodeName(machine.path())); }
    void TearDown() override { qputenv("MARQUETA_MACHINE_DIR", previous); }

    void write(const QByteArray &text)
    {
        QFile file(MachineSettings::machineFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    std::optional<QByteArray> read(const char *key, const char *name)
    {
        return MachineSettings::readValue(MachineSettings::Hive::LocalMachine, QLatin1String(key), QLatin1String(name));
    }
};

TEST_F(HandWrittenSettings, aValueReadsAsTypedWithItsCommasSemicolonsAndLetters)
{
    struct Case {
        const char *file;
        const char *expected; // nullptr: no such value
    };
    const Case cases[] = {
        {"[Software]\nMarqueta\\Setup\\Company=Smith, Jones & Co\n", "Smith, Jones & Co"},
        {"[Software]\r\nMarqueta\\Setup\\Company=Bar; Grill #1  \r\n", "Bar; Grill #1"},
        {"[Software]\nMarqueta\\Setup\\Company=Caf\xc3\xa9 \xc5\x81\xc3\xb3\x64\xc5\xba\n", "Caf\xc3\xa9 \xc5\x81\xc3\xb3\x64\xc5\xba"},
        {"[Software]\nMarqueta\\Setup\\Company=\"  Spaced, quoted  \"\n", "  Spaced, quoted  "},
        {"[Software\\Marqueta\\Setup]\nCompany=By its section\n", "By its section"},
        {"[Software]\nMarqueta\\Setup\\Company=first\n; Marqueta\\Setup\\Company=a comment\nMarqueta\\Setup\\Company=last\n", "last"},
        {"[Software]\nMarqueta\\Setup\\Company=\n", ""},
        {"[Software]\nMarqueta\\Setup\\VARName=Other value\n", nullptr},
        {"[Other]\nMarqueta\\Setup\\Company=Other section\n", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file);
        const auto value = read("\\Software\\Marqueta\\Setup", "Company");
        if (!c.expected)
            EXPECT_FALSE(value.has_value());
        else
            EXPECT_EQ(value, QByteArray(c.expected));
    }
}

TEST_F(HandWrittenSettings, aValueTheProgramWroteReadsBackAsItsBytesBesideTypedOnes)
{
    write("[Software]\nMarqueta\\Setup\\InitialPin=1234\n");
    MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("Connection"),
                                QByteArray("\x01,;\xff", 4));
    EXPECT_EQ(read("\\Software\\Kelvoran", "Connection"), QByteArray("\x01,;\xff", 4));
    EXPECT_EQ(read("\\Software\\Marqueta\\Setup", "InitialPin"), QByteArray("1234"));
}

// The server list an installer names, as the README shows it: every server is offered.
TEST_F(HandWrittenSettings, everyServerOfTheInstallersListIsOffered)
{
    write("[Software]\nMarqueta\\Servers\\Hosts=server1,server2:5433\n");
    QStringList labels;
    for (const ServerChoice &choice : ListSQLServers())
        labels << choice.label;
    EXPECT_TRUE(labels.contains(QStringLiteral("server1"))) << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("server2:5433"))) << labels.join(QLatin1Char('|')).toStdString();
}

} // namespace
