// The machine settings file as an installer or a shop owner writes it by hand: each value reads as typed,
// a write changes only its own line, and a scrambled value reads the same in every form it is kept in.
#include "common/OpenSQLServer.h"
#include "platform/MachineSettings.h"
#include "tests/support/ScrambledSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using MachineSettings::Hive;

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
    QByteArray file()
    {
        QFile f(MachineSettings::machineFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::optional<QByteArray> read(const char *key, const char *name)
    {
        return MachineSettings::readValue(Hive::LocalMachine, QLatin1String(key), QLatin1String(name));
    }
};

TEST_F(HandWrittenSettings, aValueReadsAsTypedWithItsCommasSemicolonsAndLetters)
{
    struct Case {
        const char *file;
        const char *name;
        const char *expected; // nullptr: no such value
    };
    const Case cases[] = {
        {"[Software]\nMarqueta\\Setup\\Company=Smith, Jones & Co\n", "Company", "Smith, Jones & Co"},
        {"[Software]\r\nMarqueta\\Setup\\Company=Bar; Grill #1  \r\n", "Company", "Bar; Grill #1"},
        {"[Software]\nMarqueta\\Setup\\Company=Caf\xc3\xa9 \xc5\x81\xc3\xb3\x64\xc5\xba\n", "Company", "Caf\xc3\xa9 \xc5\x81\xc3\xb3\x64\xc5\xba"},
        {"\xef\xbb\xbf[Software]\nMarqueta\\Setup\\Company=After a byte-order mark\n", "Company", "After a byte-order mark"},
        {"[Software]\nMarqueta\\Setup\\Company=\"  Spaced, quoted  \"\n", "Company", "  Spaced, quoted  "},
        {"[Software]\nMarqueta\\Setup\\Company=\"Say \\\"Hi\\\" \\\\ bye\"\n", "Company", "Say \"Hi\" \\ bye"},
        {"[Software\\Marqueta\\Setup]\nCompany=By its section\n", "Company", "By its section"},
        {"[Software]\nMarqueta\\Setup\\Company=first\n; Marqueta\\Setup\\Company=a comment\n  # Marqueta\\Setup\\Company=another\n"
         "Marqueta\\Setup\\Company=last\n",
         "Company", "last"},
        {"[Software]\nMarqueta\\Setup\\Company=\n", "Company", ""},
        {"[Software]\nMarqueta\\Setup\\InitialPin=1234 ; set by the installer\n", "InitialPin", "1234 ; set by the installer"},
        // A closing backslash is a letter of the value; the next line is a value of its own.
        {"[Software]\nMarqueta\\Setup\\Company=Deli\\\nMarqueta\\Setup\\VARName=Reseller\n", "Company", "Deli\\"},
        {"[Software]\nMarqueta\\Setup\\Company=Deli\\\nMarqueta\\Setup\\VARName=Reseller\n", "VARName", "Reseller"},
        {"[Software]\nMarqueta\\Setup\\Company=C:\\new\\x41\n", "Company", "C:\\new\\x41"},
        {"[Software]\nMarqueta\\Setup\\Company=@home\n", "Company", "@home"},
        {"[Software]\nMarqueta\\Setup\\VARName=Other value\n", "Company", nullptr},
        {"[Other]\nMarqueta\\Setup\\Company=Other section\n", "Company", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file);
        const auto value = read("\\Software\\Marqueta\\Setup", c.name);
        if (!c.expected)
            EXPECT_FALSE(value.has_value());
        else
            EXPECT_EQ(value, QByteArray(c.expected));
    }
}

// A line the reader cannot take is refused with its number and why, never read as other letters; the other
// lines of the file read as before.
TEST_F(HandWrittenSettings, aLineThatCannotBeReadIsRefusedNamingTheLine)
{
    struct Case {
        QByteArray line;
        QString why;
    };
    const Case cases[] = {
        {"Marqueta\\Setup\\Company=Caf\xe9 M\xfcller", QStringLiteral("is not UTF-8 (the byte E9, at character 27 of the line); save the file in UTF-8")},
        {"Marqueta\\Setup\\Company=\"Open, never closed", QStringLiteral("opens a double quote and does not close it")},
        {"Marqueta\\Setup\\Company=\"Quoted\" ; a comment",
         QStringLiteral("has text after its closing double quote (a comment goes on a line of its own)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        write("; made by the installer\n[Software]\n" + c.line + "\nMarqueta\\Setup\\VARName=Till Masters\n");
        const MachineSettings::Reading company = MachineSettings::readSetting(Hive::LocalMachine, QStringLiteral("Software\\Marqueta\\Setup"),
                                                                              QStringLiteral("Company"));
        EXPECT_FALSE(company.value.has_value());
        EXPECT_EQ(company.problem, QStringLiteral("cannot be read: line 3 of %1 ").arg(MachineSettings::machineFile()) + c.why);
        EXPECT_EQ(read("Software\\Marqueta\\Setup", "VARName"), QByteArray("Till Masters"));
    }
}

// Every line but the value's own stays as typed, byte for byte: its text, its comments, its order, its line ends.
TEST_F(HandWrittenSettings, aWriteChangesOnlyTheLineOfItsValue)
{
    const QByteArray typed = "; set by the installer\n"
                             "[Software]\n"
                             "Marqueta\\Setup\\Company=Caf\xc3\xa9 M\xc3\xbc" "ller, Bar; Grill\n"
                             "Marqueta\\Setup\\VARName=Deli\\\n"
                             "Marqueta\\Setup\\VARContact=Ren\xe9 (Latin-1)\n"
                             "Kelvoran\\Connection = @ByteArray(old)\n"
                             "\n"
                             "[Other]\n"
                             "Name=\"kept, as it was\"";
    struct Case {
        const char *name;
        QByteArray before;
        const char *key, *value;
        QByteArray after;
    };
    const Case cases[] = {
        {"its own line changed in place", typed, "Software\\Kelvoran", "Connection",
         QByteArray(typed).replace("@ByteArray(old)", "\"@ByteArray(\\x1\\x61,;\\xff)\"")},
        {"a new value at the end of its section", typed, "\\Software\\Kelvoran", "StartMode",
         QByteArray(typed).replace("@ByteArray(old)\n", "@ByteArray(old)\nKelvoran\\StartMode=\"@ByteArray(\\x1\\x61,;\\xff)\"\n")},
        {"a section of its own", typed, "\\Software2\\Kelvoran", "Connection",
         typed + "\n\n[Software2]\nKelvoran\\Connection=\"@ByteArray(\\x1\\x61,;\\xff)\"\n"},
        {"a file with Windows line ends", "[Software]\r\nMarqueta\\Setup\\Company=Bar; Grill\r\n", "Software\\Kelvoran", "Connection",
         "[Software]\r\nMarqueta\\Setup\\Company=Bar; Grill\r\nKelvoran\\Connection=\"@ByteArray(\\x1\\x61,;\\xff)\"\r\n"},
        {"a new file", QByteArray(), "Software\\Kelvoran", "Connection", "[Software]\nKelvoran\\Connection=\"@ByteArray(\\x1\\x61,;\\xff)\"\n"},
    };
    const QByteArray value("\x01" "a,;\xff", 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(MachineSettings::machineFile());
        if (!c.before.isNull())
            write(c.before);
        MachineSettings::writeValue(Hive::LocalMachine, QLatin1String(c.key), QLatin1String(c.value), value);
        EXPECT_EQ(file().toStdString(), c.after.toStdString());
        EXPECT_EQ(read(c.key, c.value), value);
    }
    // The hand-typed values read as they were typed, the first write and a later one alike.
    write(typed);
    for (int i = 0; i < 2; ++i) {
        MachineSettings::writeValue(Hive::LocalMachine, QStringLiteral("Software\\Kelvoran"), QStringLiteral("StartMode"), QByteArray(1, char(i)));
        EXPECT_EQ(read("Software\\Marqueta\\Setup", "Company"), QByteArray("Caf\xc3\xa9 M\xc3\xbcller, Bar; Grill"));
        EXPECT_EQ(read("Software\\Marqueta\\Setup", "VARName"), QByteArray("Deli\\"));
        EXPECT_EQ(read("Other", "Name"), QByteArray("kept, as it was"));
    }
}

// What a write stores is read back as its bytes by this reader and by QSettings (the earlier versions of the
// programs), and what QSettings wrote reads as it wrote it.
TEST_F(HandWrittenSettings, everyByteReadsBackAndQSettingsReadsTheFileAlike)
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    const QByteArray values[] = {everyByte, QByteArray(), QByteArray("\x00" "1", 2), QByteArray("\x1f" "a7", 3), QByteArray("=\"\\,; ", 6),
                                 QByteArray("Provider=QPSQL;Data Source=/srv/pg"), InvertBits(QByteArray("Provider=QPSQL;Data Source=/srv/pg"))};
    for (const QByteArray &value : values) {
        SCOPED_TRACE(value.toHex().toStdString());
        write("[Software]\nMarqueta\\Setup\\Company=Bar; Grill\n");
        MachineSettings::writeValue(Hive::LocalMachine, QStringLiteral("Software\\Kelvoran"), QStringLiteral("Connection"), value);
        EXPECT_EQ(read("Software\\Kelvoran", "Connection"), value);
        EXPECT_EQ(QSettings(MachineSettings::machineFile(), QSettings::IniFormat).value(QStringLiteral("Software/Kelvoran/Connection")).toByteArray(), value);

        QFile::remove(MachineSettings::machineFile());
        {
            QSettings earlier(MachineSettings::machineFile(), QSettings::IniFormat);
            earlier.setValue(QStringLiteral("Software/Kelvoran/Connection"), value);
        }
        EXPECT_EQ(read("Software\\Kelvoran", "Connection"), value);
    }
}

// A scrambled value reads as its scrambled bytes whether it is kept as bytes or as text, typed or written
// through QSettings: a plain ODBC connection and ones whose letters scramble to escapes (é to \x16,
// £ to a backslash).
TEST_F(HandWrittenSettings, aScrambledValueReadsAsItsBytesInEveryForm)
{
    const QString connections[] = {QStringLiteral("Provider=MSDASQL;Data Source=/srv/pg;Initial Catalog=Shop;User ID=till"),
                                   QStringLiteral("Provider=QSQLITE;Data Source=/srv/Caf\u00e9 \u00a35, Stra\u00dfe;Initial Catalog=Kelvoran;"),
                                   QString()};
    for (const ScrambledForm form : {ScrambledForm::Bytes, ScrambledForm::QSettingsText, ScrambledForm::TypedText}) {
        for (const QString &connection : connections) {
            SCOPED_TRACE(formName(form) + (": " + connection.toStdString()));
            write("[Software]\nMarqueta\\Setup\\Company=Bar; Grill\n");
            storeScrambled(form, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("Connection"), connection);
            const MachineSettings::Reading r =
                MachineSettings::readScrambledValue(Hive::LocalMachine, QStringLiteral("\\Software\\Kelvoran"), QStringLiteral("Connection"));
            EXPECT_EQ(r.problem, QString());
            EXPECT_EQ(r.value, InvertBits(connection.toLatin1()));
        }
    }
    // A letter beyond Latin-1 is no scrambled byte.
    write("[Software]\nKelvoran\\Connection=\xc5\x81\n");
    const MachineSettings::Reading r = MachineSettings::readScrambledValue(Hive::LocalMachine, QStringLiteral("Software\\Kelvoran"), QStringLiteral("Connection"));
    EXPECT_FALSE(r.value.has_value());
    EXPECT_EQ(r.problem, QStringLiteral("cannot be read: line 2 of %1 holds \"\u0141\", which no scrambled value holds").arg(MachineSettings::machineFile()));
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
