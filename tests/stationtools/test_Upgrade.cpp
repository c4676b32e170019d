// The program upgrader: a signed release stored in Binaries replaces the station's program and is started;
// anything unsigned, tampered, empty or not a program is refused and the old program starts unchanged.
// Keys and signatures are made with the stock openssl command line, as a publisher makes them.
#include "common/formNotify.h"
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"
#include "platform/ProcessInfo.h"
#include "schema/SchemaTables.h"
#include "stationtools/ProgramSignature.h"
#include "stationtools/ProgramUpgrade.h"
#include "stationtools/UpgradeParams.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The whole file, or an empty array when it cannot be opened, so a missing file reads as empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT ends only this helper on failure; Truncate makes a shorter write replace longer
// content.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The publisher's side, with the openssl command line.
struct Publisher {
    // Each Publisher keeps its key pair in its own temporary folder, removed with the object.
    QTemporaryDir folder;
    QString privateKey, publicKey;

    // Success only on a normal exit with code 0 within 30 seconds; a missing binary or a timeout
    // gives false.
    static bool openssl(const QStringList &arguments)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/openssl"), arguments);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // An Ed25519 key pair: the private key and its public half. Results are not checked here;
    // SetUp checks that signing works.
    Publisher()
    {
        privateKey = folder.filePath(QStringLiteral("publisher.pem"));
        publicKey = folder.filePath(QStringLiteral("upgrade-key.pem"));
        openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"), QStringLiteral("-out"), privateKey});
        openssl({QStringLiteral("pkey"), QStringLiteral("-in"), privateKey, QStringLiteral("-pubout"), QStringLiteral("-out"), publicKey});
    }

    // -rawin is needed because Ed25519 signs the message itself, not a digest. The old signature
    // file is removed first, so a failed sign returns empty instead of an earlier signature.
    QByteArray sign(const QByteArray &program)
    {
        const QString in = folder.filePath(QStringLiteral("program")), out = folder.filePath(QStringLiteral("program.sig"));
        writeFile(in, program);
        QFile::remove(out);
        openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"), privateKey,
                 QStringLiteral("-in"), in, QStringLiteral("-out"), out});
        return readFile(out);
    }
};

const QString TargetName = QStringLiteral("Marqueta_POS");

struct UpgradeTest : ::testing::Test {
    // Keys are made once for the suite; stranger is a second pair whose signatures must not pass.
    static inline Publisher *publisher = nullptr;
    static inline Publisher *stranger = nullptr;
    static inline QByteArray oldProgram, newProgram;

    static void SetUpTestSuite()
    {
        publisher = new Publisher;
        stranger = new Publisher;
        // Two test programs; started, each appends its word, old or new, to started.txt in its
        // current folder, which waitForStart reads.
        oldProgram = readFile(TestPaths::programDir() + QStringLiteral("/upgrade_probe_old"));
        newProgram = readFile(TestPaths::programDir() + QStringLiteral("/upgrade_probe_new"));
    }
    static void TearDownTestSuite()
    {
        delete publisher;
        delete stranger;
    }

    TestDatabase testDb;
    // The program folder, also the current folder of the upgrade; in the build folder, since /tmp may be noexec.
    QTemporaryDir station{QCoreApplication::applicationDirPath() + QStringLiteral("/station-XXXXXX")};
    QStringList messages, errorBoxes;

    QString target() const { return station.filePath(TargetName); }
    QString started() const { return QString::fromLatin1(readFile(station.filePath(QStringLiteral("started.txt")))); }

    void SetUp() override
    {
        // An empty signature means openssl is missing or failed; the test stops rather than
        // reporting refusals for the wrong reason.
        ASSERT_FALSE(publisher->sign("x").isEmpty()) << "openssl could not sign";
        Database &db = testDb.open();
        db.execDirect(db.dialect().createTableSql(*schema::findTable(u"Binaries")));
        writeFile(target(), oldProgram);
        // Execute bits, so the old program can be started when an upgrade is refused.
        QFile::setPermissions(target(), QFile::permissions(target()) | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        writeParams(testDb.connectionString(), TargetName);
        setNotifyAnswerHook([this](const NotifyRequest &r) {
            messages << r.text;
            return false;
        });
    }
    void TearDown() override { setNotifyAnswerHook(nullptr); }

    // cctparams.txt holds two lines, the connection string and the target file name, each through
    // InvertBits and ended by CR LF.
    void writeParams(const QString &connection, const QString &targetFile)
    {
        writeFile(station.filePath(QStringLiteral("cctparams.txt")),
                  InvertBits(connection.toLatin1()) + "\r\n" + InvertBits(QFile::encodeName(targetFile)) + "\r\n");
    }

    void store(const QString &name, const QByteArray &data, const QByteArray &signature)
    {
        testDb.db().insert(QStringLiteral("Binaries"), {{QStringLiteral("BinName"), name},
                                                         {QStringLiteral("BinVersion"), QStringLiteral("2.0.0.0")},
                                                         {QStringLiteral("BinData"), data},
                                                         {QStringLiteral("BinSig"), signature}});
    }

    // Error boxes are collected instead of shown; notices reach messages through the hook set in
    // SetUp.
    ProgramUpgrade::Outcome upgrade(const QString &keyFile = publisher->publicKey)
    {
        ProgramUpgrade upgrade({station.path(), station.path(), keyFile, 5000});
        upgrade.errorBox = [this](const QString &text) { errorBoxes << text; };
        return upgrade.FormShow();
    }

    // Polls started.txt for up to 10 seconds, since the started program writes it on its own time.
    bool waitForStart(const char *version)
    {
        return QTest::qWaitFor([&] { return started().contains(QLatin1String(version)); }, 10000);
    }
};

TEST_F(UpgradeTest, theNewestSignedReleaseReplacesTheRunningProgramAndIsStarted)
{
    // Two rows for the target and one under another name: the later target row must be installed
    // and the Other row ignored.
    store(TargetName, oldProgram, publisher->sign(oldProgram));
    store(TargetName, newProgram, publisher->sign(newProgram));
    store(QStringLiteral("Other"), oldProgram, publisher->sign(oldProgram));

    QProcess running;
    running.setWorkingDirectory(station.path());
    // --stay keeps this copy running, so the upgrade has a process to end.
    running.start(target(), {QStringLiteral("--stay")});
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(waitForStart("old"));
    // runningCopies finds exactly this process by its program path.
    EXPECT_EQ(ProcessInfo::runningCopies(target()), QList<qint64>{running.processId()});

    EXPECT_EQ(upgrade(), ProgramUpgrade::Outcome::Installed);

    EXPECT_TRUE(running.waitForFinished(5000)) << "the running copy was not ended";
    EXPECT_EQ(readFile(target()), newProgram);
    EXPECT_TRUE(QFileInfo(target()).isExecutable());
    EXPECT_TRUE(waitForStart("new"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(errorBoxes.isEmpty());
    // Nothing left beside it but the program and its files.
    EXPECT_EQ(QDir(station.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString(),
              "Marqueta_POS cctparams.txt started.txt");
}

TEST_F(UpgradeTest, anotherUsersCopyOfTheProgramIsLeftRunning)
{
    // Starting a copy as the lp user needs root; otherwise the test is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start a copy as another user";
    store(TargetName, newProgram, publisher->sign(newProgram));
    // Others get read and search rights on the folder so lp can run the program there.
    QFile::setPermissions(station.path(), QFile::permissions(station.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    QProcess theirs;
    theirs.setWorkingDirectory(station.path());
    theirs.start(QStringLiteral("/usr/bin/setpriv"), {QStringLiteral("--reuid=lp"), QStringLiteral("--regid=lp"), QStringLiteral("--clear-groups"),
                                                      target(), QStringLiteral("--stay")});
    ASSERT_TRUE(theirs.waitForStarted());
    const QString exe = QStringLiteral("/proc/%1/exe").arg(theirs.processId());
    // Waits until the other user's process is running the target, read from its /proc exe link, so
    // the next check cannot pass before it started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(exe).symLinkTarget() == QFileInfo(target()).canonicalFilePath(); }, 10000));
    // A process of another user is not counted as a running copy.
    EXPECT_TRUE(ProcessInfo::runningCopies(target()).isEmpty());

    EXPECT_EQ(upgrade(), ProgramUpgrade::Outcome::Installed);

    // Still running after 300 ms means it was not ended.
    EXPECT_FALSE(theirs.waitForFinished(300)) << "another user's process was ended";
    EXPECT_EQ(readFile(target()), newProgram);
    EXPECT_TRUE(waitForStart("new"));
    // Killed here because the upgrade left it running.
    theirs.kill();
    theirs.waitForFinished();
}

TEST_F(UpgradeTest, anythingButASignedProgramIsRefusedAndTheOldOneStartsUnchanged)
{
    // One bit flipped in the middle, while the signature is made over the intact program.
    QByteArray tampered = newProgram;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x01);
    const QByteArray script = "#!/bin/sh\necho new >> started.txt\n";
    QByteArray otherMachine = newProgram;
    otherMachine[18] = char(EM_S390); // the header's machine field (two bytes at 18)
    otherMachine[19] = 0;

    struct Case {
        const char *what;
        QString name;
        QByteArray data, signature;
        QString key;
        const char *message;
    };
    // Each case gives the row to store, the key file the station uses and the text the refusal
    // must contain; a signature cut to 32 bytes and a private key given as the station key are
    // both refused.
    const QList<Case> cases = {
        {"unsigned", TargetName, newProgram, {}, publisher->publicKey, "is not signed"},
        {"tampered after signing", TargetName, tampered, publisher->sign(newProgram), publisher->publicKey, "is not valid"},
        {"signed by another key", TargetName, newProgram, stranger->sign(newProgram), publisher->publicKey, "is not valid"},
        {"a signature cut short", TargetName, newProgram, publisher->sign(newProgram).left(32), publisher->publicKey, "is not valid"},
        {"no key on the station", TargetName, newProgram, publisher->sign(newProgram), station.filePath(QStringLiteral("none.pem")),
         "no valid upgrade key"},
        {"a private key as the station key", TargetName, newProgram, publisher->sign(newProgram), publisher->privateKey, "no valid upgrade key"},
        {"empty", TargetName, QByteArray(), publisher->sign(QByteArray()), publisher->publicKey, "is empty"},
        {"a signed script", TargetName, script, publisher->sign(script), publisher->publicKey, "is not a program for this computer"},
        {"for another processor", TargetName, otherMachine, publisher->sign(otherMachine), publisher->publicKey,
         "is not a program for this computer"},
        {"stored under another name", QStringLiteral("Marqueta_KDS"), newProgram, publisher->sign(newProgram), publisher->publicKey,
         "no program named"},
    };
    // Each case starts from an empty Binaries table, no started.txt and no texts, so the checks
    // see only its own effects.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testDb.db().execDirect(QStringLiteral("DELETE FROM Binaries"));
        QFile::remove(station.filePath(QStringLiteral("started.txt")));
        messages.clear();
        store(c.name, c.data, c.signature);

        EXPECT_EQ(upgrade(c.key), ProgramUpgrade::Outcome::Refused);

        EXPECT_EQ(readFile(target()), oldProgram);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Upgrade refused: "))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.message))) << messages[0].toStdString();
        // Every refusal is one text with the fixed opening, the case's reason and the closing
        // line, and the old program is then started.
        EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\rThe current program is started unchanged.")));
        EXPECT_TRUE(waitForStart("old"));
        EXPECT_FALSE(started().contains(QLatin1String("new")));
    }
}

TEST_F(UpgradeTest, aNewFileThatCannotBeWrittenLeavesTheOldProgramInPlaceAndStartsIt)
{
    store(TargetName, newProgram, publisher->sign(newProgram));
    // The station's disk has room for the old program's note that it started, not for the new program.
    FullDisk disk(QCoreApplication::applicationDirPath() + QStringLiteral("/station-XXXXXX"));
    const QString onDisk = disk.filePath(TargetName);
    // Here the station is the nearly full disk, so the old program and its parameters are written
    // there.
    writeFile(onDisk, oldProgram);
    QFile::setPermissions(onDisk, QFile::permissions(onDisk) | QFileDevice::ExeOwner);
    writeFile(disk.filePath(QStringLiteral("cctparams.txt")),
              InvertBits(testDb.connectionString().toLatin1()) + "\r\n" + InvertBits(QFile::encodeName(TargetName)) + "\r\n");
    ProgramUpgrade upgrade({disk.path(), disk.path(), publisher->publicKey, 5000});
    upgrade.errorBox = [this](const QString &text) { errorBoxes << text; };
    const auto started = [&] { return QString::fromLatin1(readFile(disk.filePath(QStringLiteral("started.txt")))); };
    {
        const auto full = disk.fill(4096);
        // Writing the new program fails; the outcome is WriteFailed and the old program still
        // starts.
        EXPECT_EQ(upgrade.FormShow(), ProgramUpgrade::Outcome::WriteFailed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return started().contains(QLatin1String("old")); }, 10000));
    }
    ASSERT_EQ(errorBoxes.size(), 1);
    // The error box names the file and the system's reason.
    EXPECT_EQ(errorBoxes[0], QStringLiteral("Cannot create file \"%1\". The disk is full (No space left on device)").arg(onDisk));
    EXPECT_EQ(readFile(onDisk), oldProgram);
    EXPECT_TRUE(QFileInfo(onDisk).isExecutable());
    EXPECT_FALSE(started().contains(QLatin1String("new")));
    // Three files remain: the program, the parameters and started.txt.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no part of the new program is left";
}

TEST_F(UpgradeTest, onlyAFileOfTheProgramsOwnFolderIsATarget)
{
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(TargetName), oldProgram);
    QDir(station.path()).mkdir(QStringLiteral("sub"));
    // A link inside the station that leads to the copy outside it.
    QFile::link(elsewhere.filePath(TargetName), station.filePath(QStringLiteral("linked")));

    ProgramUpgrade rules({station.path(), station.path(), publisher->publicKey, 5000});
    const QString here = QFileInfo(station.path()).canonicalFilePath();
    struct Case {
        QString target;
        QString resolved;
    };
    // Accepted names resolve to a file directly in the canonical station folder, given bare, with
    // ./ or as a full path, even before the file exists, as New_Program shows; every other name
    // resolves to empty.
    const QList<Case> cases = {
        {TargetName, here + QLatin1Char('/') + TargetName},
        {QStringLiteral("New_Program"), here + QStringLiteral("/New_Program")},
        {station.filePath(TargetName), here + QLatin1Char('/') + TargetName},
        {QStringLiteral("./") + TargetName, here + QLatin1Char('/') + TargetName},
        {elsewhere.filePath(TargetName), QString()},
        {QStringLiteral("../") + TargetName, QString()},
        {QStringLiteral("sub/") + TargetName, QString()},
        {QStringLiteral("sub"), QString()},
        {QStringLiteral("linked"), QString()},
        {QStringLiteral("/bin/sh"), QString()},
        {QString(), QString()},
        {QStringLiteral(".."), QString()},
    };
    for (const Case &c : cases) {
        rules.UpgradeTargetFile = c.target;
        QString refusal;
        EXPECT_EQ(rules.resolveTarget(&refusal), c.resolved) << c.target.toStdString();
        // A refusal text is set exactly when the result is empty.
        EXPECT_EQ(refusal.isEmpty(), !c.resolved.isEmpty()) << c.target.toStdString();
    }

    // The program folder is the test binary's own folder, so naming that binary as target is
    // refused.
    ProgramUpgrade itself({QCoreApplication::applicationDirPath(), station.path(), publisher->publicKey, 5000});
    itself.UpgradeTargetFile = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString refusal;
    EXPECT_TRUE(itself.resolveTarget(&refusal).isEmpty());
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("is the upgrader itself")));

    // Refused before anything is read, ended or written; nothing is started.
    store(TargetName, newProgram, publisher->sign(newProgram));
    writeParams(testDb.connectionString(), elsewhere.filePath(TargetName));
    EXPECT_EQ(upgrade(), ProgramUpgrade::Outcome::Refused);
    ASSERT_EQ(messages.size(), 1);
    // The text quotes the path as the parameters give it.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Upgrade refused: \"") + elsewhere.filePath(TargetName) + QStringLiteral("\" is not a program in ")));
    EXPECT_EQ(readFile(elsewhere.filePath(TargetName)), oldProgram);
    EXPECT_EQ(readFile(target()), oldProgram);
}

TEST_F(UpgradeTest, withoutParametersOrDatabaseNothingIsTouched)
{
    store(TargetName, newProgram, publisher->sign(newProgram));
    QFile::remove(station.filePath(QStringLiteral("cctparams.txt")));
    QList<NotifyRequest> requests;
    setNotifyAnswerHook([&](const NotifyRequest &r) {
        requests << r;
        return false;
    });
    // A missing parameters file is reported through one notice of kind 1, without buttons or
    // waiting, not through an error box.
    EXPECT_EQ(upgrade(), ProgramUpgrade::Outcome::NoParameters);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].text, QStringLiteral("Database connection parameters not found"));
    EXPECT_EQ(requests[0].kind, 1);
    EXPECT_EQ(requests[0].buttons, 0);
    EXPECT_FALSE(requests[0].wait);

    // A database that cannot be reached, and parameters with one line only.
    for (const QByteArray &params : {InvertBits(QByteArray("Provider=QPSQL;Data Source=/nonexistent;Initial Catalog=x;")) + "\r\n" +
                                         InvertBits(TargetName.toLatin1()) + "\r\n",
                                     InvertBits(testDb.connectionString().toLatin1())}) {
        // An unreachable database and a file with only the connection line both give
        // DatabaseError, the same error box and no further notice.
        errorBoxes.clear();
        writeFile(station.filePath(QStringLiteral("cctparams.txt")), params);
        EXPECT_EQ(upgrade(), ProgramUpgrade::Outcome::DatabaseError);
        EXPECT_EQ(errorBoxes, QStringList{QStringLiteral("Database Initialise Error")});
    }
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(readFile(target()), oldProgram);
    // No program was started in any of the three runs.
    EXPECT_TRUE(started().isEmpty());
}

TEST_F(UpgradeTest, theUpgraderProgramReplacesTheTargetStartsItAndEnds)
{
    // The real program, run from a station folder of its own with the key in the machine folder.
    QTemporaryDir machine;
    // The real upgrader runs from the station folder, so that folder is its program folder, beside
    // the target.
    const QString upgrader = station.filePath(QStringLiteral("Marqueta_Upgrade"));
    ASSERT_TRUE(QFile::copy(TestPaths::binDir() + QStringLiteral("/Marqueta_Upgrade"), upgrader));
    ASSERT_TRUE(QFile::copy(publisher->publicKey, machine.filePath(QStringLiteral("upgrade-key.pem"))));
    store(TargetName, newProgram, publisher->sign(newProgram));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // MARQUETA_MACHINE_DIR points the machine settings at the folder holding the key; offscreen
    // lets the program run without a display.
    env.insert(QStringLiteral("MARQUETA_MACHINE_DIR"), machine.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(station.path());
    program.start(upgrader, {});
    ASSERT_TRUE(program.waitForFinished(30000));
    // Standard error is printed when the exit code is not 0.
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(readFile(target()), newProgram);
    EXPECT_TRUE(waitForStart("new"));
}

TEST(UpgradeParams, twoComplementedLinesReadAsRawBytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cctparams.txt"));
    // Holds a byte above 0x7F that is not valid UTF-8 alone, so only a raw-byte read returns it
    // unchanged.
    const QByteArray connection = "Provider=QSQLITE;Data Source=/srv/caf\xE9;Initial Catalog=Kelvoran;";
    // Both CR LF and LF line ends must be read the same way.
    for (const QByteArray &end : {QByteArray("\r\n"), QByteArray("\n")}) {
        writeFile(path, InvertBits(connection) + end + InvertBits(QByteArray("Marqueta_POS")) + end);
        const auto params = readUpgradeParams(path);
        ASSERT_TRUE(params);
        EXPECT_EQ(params->connectionString, QString::fromLatin1(connection));
        EXPECT_EQ(params->targetFile, QStringLiteral("Marqueta_POS"));
    }
    UpgradeParamsError error;
    // A missing file gives no parameters and sets error to Missing.
    EXPECT_FALSE(readUpgradeParams(folder.filePath(QStringLiteral("none.txt")), &error));
    EXPECT_EQ(error, UpgradeParamsError::Missing);
}

TEST(ProgramChecks, anExecutableForThisComputerAndTheKeyFromTheMachineSetting)
{
    const QByteArray program = readFile(TestPaths::programDir() + QStringLiteral("/upgrade_probe_new"));
    EXPECT_TRUE(isExecutableForThisPlatform(program));
    // 40 bytes are fewer than a 64-bit ELF header's 64, so they are refused.
    EXPECT_FALSE(isExecutableForThisPlatform(program.left(40)));
    QByteArray relocatable = program;
    // Byte 16 starts e_type; ET_REL marks a relocatable object, not an executable.
    relocatable[16] = char(ET_REL);
    EXPECT_FALSE(isExecutableForThisPlatform(relocatable));
    QByteArray otherClass = program;
    // A 32-bit class is refused as well.
    otherClass[EI_CLASS] = char(ELFCLASS32);
    EXPECT_FALSE(isExecutableForThisPlatform(otherClass));

    // Without a setting the key is upgrade-key.pem in the machine folder; a PublicKeyFile value
    // under the upgrade key overrides it.
    EXPECT_EQ(upgradeKeyFile(), QDir(MachineSettings::machineFolder()).filePath(QStringLiteral("upgrade-key.pem")));
    MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, QStringLiteral("\\Software\\Marqueta\\Upgrade"), QStringLiteral("PublicKeyFile"),
                                "/etc/marqueta/publisher.pem");
    EXPECT_EQ(upgradeKeyFile(), QStringLiteral("/etc/marqueta/publisher.pem"));
}

} // namespace
