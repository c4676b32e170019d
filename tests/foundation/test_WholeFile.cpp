// Files written whole or not at all, on a disk that fills up: the earlier file stays byte for byte,
// nothing is left beside it, and the failure says why in words before the system's text.
#include "platform/MachineSettings.h"
#include "platform/WholeFile.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(WholeFile, replacesTheEarlierFileInOneStepAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("4CUSTA.PRN"));
    put(path, QByteArray(5000, 'o'));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    WholeFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new "));
    // Until the commit the earlier file is what a reader finds.
    EXPECT_EQ(read(path), QByteArray(5000, 'o'));
    ASSERT_TRUE(file.write(QByteArray("lines\r\n")));
    ASSERT_TRUE(file.commit()) << file.error().toStdString();
    EXPECT_EQ(read(path), QByteArray("new lines\r\n"));
    const QFileDevice::Permissions user(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(QFileInfo(path).permissions() & ~user, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(names(dir.path()), QStringList{"4CUSTA.PRN"});
    EXPECT_TRUE(file.error().isEmpty());

    // The one-call form, through a link: the file it names is replaced, the link stays a link.
    const QString link = dir.filePath(QStringLiteral("current.txt"));
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(writeWholeFile(link, "via the link"), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(read(path), QByteArray("via the link"));
}

// The write that fills the disk can be one large write or the last of many small ones; either way the
// commit refuses, the earlier file is as it was and nothing is left beside it.
TEST(WholeFile, aFullDiskKeepsTheEarlierFileAndSaysWhy)
{
    struct Case {
        const char *what;
        bool earlier;
        QList<QByteArray> writes;
    };
    const QByteArray line(100, 'n');
    QList<QByteArray> lines;
    for (int i = 0; i < 41; ++i) // 4100 bytes: the 41st write goes past the room
        lines << line;
    const Case cases[] = {
        {"one large write over an earlier file", true, {QByteArray(64 * 1024, 'n')}},
        {"the last of many small writes", true, lines},
        {"no earlier file", false, {QByteArray(64 * 1024, 'n')}},
    };
    for (const Case &c : cases) {
        FullDisk disk;
        const QString path = disk.filePath(QStringLiteral("ClockingExport.txt"));
        if (c.earlier)
            put(path, "the earlier export\r\n");
        bool written = true;
        QString error;
        {
            const auto full = disk.fill(4096);
            WholeFile file(path);
            ASSERT_TRUE(file.open()) << c.what << ": " << file.error().toStdString();
            for (const QByteArray &bytes : c.writes)
                written = file.write(bytes) && written;
            written = file.commit() && written;
            error = file.error();
        }
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(read(path), c.earlier ? QByteArray("the earlier export\r\n") : QByteArray("<missing>")) << c.what;
        EXPECT_EQ(names(disk.path()), c.earlier ? QStringList{"ClockingExport.txt"} : QStringList()) << c.what;
        const QString expected = QStringLiteral("Cannot write %1: the disk is full (No space left on device)").arg(path);
        EXPECT_TRUE(error.startsWith(expected)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(error.endsWith(QStringLiteral("; the earlier file is kept")), c.earlier) << c.what << ": " << error.toStdString();
    }
}

TEST(WholeFile, aFolderThatCannotTakeTheFileIsRefusedAndADeviceIsWrittenInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.PDF")));
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("taken.PDF")), QStringLiteral("a folder has that name (Is a directory)")},
        {dir.filePath(QStringLiteral("no such folder/x.PDF")), QStringLiteral("the folder does not exist (No such file or directory)")},
        {QStringLiteral("/dev/full"), QStringLiteral("the disk is full (No space left on device)")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(writeWholeFile(c.path, "bytes"), QStringLiteral("Cannot write %1: %2").arg(c.path, c.reason));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.PDF"))).isDir());
    EXPECT_EQ(writeWholeFile(QStringLiteral("/dev/null"), "bytes"), QString());
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
}

TEST(WholeFile, aFileAbandonedBeforeItsCommitLeavesTheEarlierOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RawData-2025-03-01 to 2025-03-31.csv"));
    put(path, "earlier");
    {
        WholeFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half of a new one"));
    }
    EXPECT_EQ(read(path), QByteArray("earlier"));
    EXPECT_EQ(names(dir.path()).size(), 1);
}

// The machine settings (the station's connection among them) are written whole as well: QSettings alone
// would leave an empty file on a full disk and call it saved.
TEST(WholeFile, theMachineSettingsOnAFullDiskKeepTheirFileAndSayWhy)
{
    FullDisk disk;
    const QByteArray before = qgetenv("MARQUETA_MACHINE_DIR");
    qputenv("MARQUETA_MACHINE_DIR", QFile::encodeName(disk.path()));
    using MachineSettings::Hive;
    const QString key = QStringLiteral("Software\\Marqueta\\Reports");
    MachineSettings::writeValue(Hive::LocalMachine, key, QStringLiteral("PDFExportFolder"), "/srv/pdf");
    const QByteArray earlier = read(MachineSettings::machineFile());
    QString error;
    {
        const auto full = disk.fill(0);
        try {
            MachineSettings::writeValue(Hive::LocalMachine, key, QStringLiteral("PDFExportFolder"), QByteArray(6000, 'p'));
        } catch (const std::runtime_error &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    }
    EXPECT_EQ(error, QStringLiteral("Cannot write %1: the disk is full (No space left on device); the earlier file is kept")
                         .arg(MachineSettings::machineFile()));
    EXPECT_EQ(read(MachineSettings::machineFile()), earlier);
    EXPECT_EQ(MachineSettings::readValue(Hive::LocalMachine, key, QStringLiteral("PDFExportFolder")), QByteArray("/srv/pdf"));
    qputenv("MARQUETA_MACHINE_DIR", before);
}

} // namespace
