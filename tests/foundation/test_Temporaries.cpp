// What a killed write leaves beside its target (and in the temporary folder) is cleared by the next write
// of the same target, for every file the system writes whole: only what a dead process of this station
// left goes (one whose number this process was given again included); a live process's write and another
// station's (a shared folder) stay.
#include "backoffice/cashup/dashboard/DashboardSlips.h"
#include "backoffice/exports/ExportFile.h"
#include "backoffice/exports/ScaleExport.h"
#include "backoffice/reports/ReportMailer.h"
#include "backoffice/reports/engine/ReportEngine.h"
#include "backoffice/reports/engine/ReportRender.h"
#include "backoffice/reports/engine/ReportXlsx.h"
#include "platform/BackupFiles.h"
#include "platform/HostInfo.h"
#include "platform/MachineSettings.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

namespace {

ReportDocument document()
{
    Report report(QStringLiteral("Sales VAT"));
    report.titleBand(10).text({0, 0, 80, 6}, QStringLiteral("Corner Deli"));
    return report.layout(QDateTime(QDate(2025, 3, 10), QTime(14, 5)));
}

// A place the system writes whole: the file's name in its folder, and one write of it through its own writer.
struct Place {
    const char *what;
    QString fileName;
    std::function<QString(const QString &folder)> write; // empty when written, else why not
};

QList<Place> places()
{
    return {
        {"the report's PDF", QStringLiteral("Sales VAT.PDF"),
         [](const QString &folder) { return writeReportPdf(document(), QDir(folder).filePath(QStringLiteral("Sales VAT.PDF"))).error; }},
        {"the report's workbook", QStringLiteral("Sales VAT.xlsx"),
         [](const QString &folder) { return writeReportXlsx(document(), QDir(folder).filePath(QStringLiteral("Sales VAT.xlsx"))).error; }},
        {"the settings file", QStringLiteral("registry.ini"),
         [](const QString &folder) {
             qputenv("MARQUETA_MACHINE_DIR", QFile::encodeName(folder));
             try {
                 MachineSettings::writeValue(MachineSettings::Hive::LocalMachine, QStringLiteral("Software\\Marqueta\\Reports"),
                                             QStringLiteral("PDFExportFolder"), "/srv/pdf");
             } catch (const std::runtime_error &e) {
                 return QString::fromLocal8Bit(e.what());
             }
             return QString();
         }},
        {"the clocking export", QString::fromLatin1(ClockingExportFile),
         [](const QString &folder) {
             Clocking clocking;
             clocking.name = QStringLiteral("ANNA");
             clocking.in = QDateTime(QDate(2025, 3, 10), QTime(8, 0));
             clocking.out = QDateTime(QDate(2025, 3, 10), QTime(16, 30));
             clocking.hours = 8;
             clocking.mins = 30;
             return ExportClockings({clocking}, folder);
         }},
        {"the scale file", ScaleExport::FileName,
         [](const QString &folder) {
             ExportFile file(QDir(folder).filePath(ScaleExport::FileName), ExportFile::Encoding::Windows1252);
             if (!file.open())
                 return file.error();
             file.writeLine(QStringLiteral("00017,FLOUR 1KG,9.50"));
             return file.commit() ? QString() : file.error();
         }},
        {"the e-mailed PDF's copy", QStringLiteral("Mailed.PDF"),
         [](const QString &folder) {
             MailPdf pdf(QStringLiteral("Sales VAT.PDF"));
             if (!pdf.write(document()))
                 return pdf.error();
             return pdf.copyTo(QDir(folder).filePath(QStringLiteral("Mailed.PDF")));
         }},
    };
}

// The pid of a process that has ended (and been reaped): no process of this station runs under it.
qint64 deadProcess()
{
    QProcess done;
    done.start(QStringLiteral("true"), {});
    const qint64 pid = done.waitForStarted() ? done.processId() : 0;
    done.waitForFinished();
    return pid > 0 ? pid : 0x3FFFFFFF;
}

QString station()
{
    QString tag = HostInfo::computerName();
    for (QChar &c : tag)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return tag;
}

// A unique part that does not begin with the instance of process: another process's with its number.
QString notTheInstanceOf(qint64 process)
{
    QString unique = BackupFiles::uniquePart(12, process);
    unique[0] = unique[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    return unique;
}

QString temporaryName(const QString &fileName, const QString &station, qint64 process, const QString &unique = QStringLiteral("0123456789ab"))
{
    return QStringLiteral("%1.part-%2.%3.%4").arg(fileName, station).arg(process).arg(unique);
}

void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// What a folder holds, one name a line, in name order: readable when a test fails.
std::string entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name).join(QLatin1Char('\n')).toStdString();
}

std::string listed(QStringList names)
{
    names.sort();
    return names.join(QLatin1Char('\n')).toStdString();
}

// The scratch folders the e-mailed PDF makes go into the temporary folder: a test's own, so what they
// leave can be told. The settings write composes the file in memory and makes none.
struct OwnTemporaryFolder {
    QTemporaryDir folder;
    QByteArray before = qgetenv("TMPDIR");
    OwnTemporaryFolder() { qputenv("TMPDIR", QFile::encodeName(folder.path())); }
    ~OwnTemporaryFolder() { before.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", before); }
    QString path() const { return folder.path(); }
};

TEST(Temporaries, theNextWriteClearsOnlyWhatADeadProcessOfThisStationLeft)
{
    const QByteArray machineDir = qgetenv("MARQUETA_MACHINE_DIR");
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const qint64 dead = deadProcess();
    const QString me = station();
    for (const Place &place : places()) {
        QTemporaryDir dir;
        OwnTemporaryFolder temp;
        const QStringList deadOnes{
            temporaryName(place.fileName, me, dead),
            // an earlier process that had this process's number (after a restart): not this one's instance
            temporaryName(place.fileName, me, ::getpid(), QStringLiteral("0123456789ab")),
            // a killed process whose number another program has now: not that program's instance
            temporaryName(place.fileName, me, running.processId(), notTheInstanceOf(running.processId())),
        };
        const QStringList kept{
            temporaryName(place.fileName, me, ::getpid(), BackupFiles::uniquePart(12)), // this process, at another write
            temporaryName(place.fileName, me, running.processId(), BackupFiles::uniquePart(12, running.processId())), // another program of this station, at work
            temporaryName(place.fileName, QStringLiteral("TILL-07"), dead), // another station's, on a shared folder
            temporaryName(QStringLiteral("Other.PDF"), me, dead),     // another target's
            place.fileName + QStringLiteral(".part-0123456789ab"),   // an unmarked one: whose it is cannot be told
        };
        const QStringList planted = kept + deadOnes;
        for (const QString &name : planted)
            putBytes(dir.filePath(name), "half a file");
        const QStringList scratchKept{QStringLiteral("Marqueta-settings-%1.%2-%3Ab12Cd").arg(me).arg(::getpid()).arg(BackupFiles::uniquePart(6)),
                                      QStringLiteral("Marqueta-settings-TILL-07.%1-Ab12Cd").arg(dead),
                                      QStringLiteral("Marqueta-mail-%1.%2-%3Ab12Cd").arg(me).arg(running.processId()).arg(BackupFiles::uniquePart(6, running.processId()))};
        const QStringList scratchDead{QStringLiteral("Marqueta-settings-%1.%2-Ab12Cd").arg(me).arg(dead),
                                      QStringLiteral("Marqueta-mail-%1.%2-Ab12Cd").arg(me).arg(dead),
                                      QStringLiteral("Marqueta-mail-%1.%2-Ab12Cd").arg(me).arg(::getpid()),
                                      QStringLiteral("Marqueta-mail-%1.%2-Ab12Cd").arg(me).arg(running.processId())};
        const QStringList scratchPlanted = scratchKept + scratchDead;
        for (const QString &name : scratchPlanted) {
            ASSERT_TRUE(QDir(temp.path()).mkdir(name));
            putBytes(QDir(temp.path()).filePath(name + QStringLiteral("/draft.ini")), "[x]");
        }

        EXPECT_EQ(place.write(dir.path()), QString()) << place.what;
        EXPECT_EQ(entries(dir.path()), listed(QStringList(kept) << place.fileName)) << place.what;
        EXPECT_FALSE(QFileInfo(QDir(dir.path()).filePath(place.fileName)).size() == 0) << place.what;
        // Only the e-mailed PDF makes scratch folders, and it clears its own dead ones; no other write touches
        // a scratch folder that is not its own.
        const QString fileName = place.fileName;
        for (const QString &name : scratchDead) {
            const bool cleared = fileName == QLatin1String("Mailed.PDF") && name.startsWith(QLatin1String("Marqueta-mail-"));
            EXPECT_EQ(QFileInfo(QDir(temp.path()).filePath(name)).exists(), !cleared) << place.what << ": " << name.toStdString();
        }
        for (const QString &name : scratchKept)
            EXPECT_TRUE(QFileInfo(QDir(temp.path()).filePath(name + QStringLiteral("/draft.ini"))).exists()) << place.what << ": " << name.toStdString();
    }
    running.kill();
    running.waitForFinished();
    qputenv("MARQUETA_MACHINE_DIR", machineDir);
}

QString killedIn;

// The child's side of the next test: writes the place given in its environment and is killed by its
// own hook once bytes are in the temporary beside the target, before the rename.
TEST(Temporaries, DISABLED_writeKilledHalfWay)
{
    const int index = qEnvironmentVariableIntValue("TEMPORARIES_PLACE");
    const QString folder = qEnvironmentVariable("TEMPORARIES_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    // Set here, not by the parent: what the test program makes at its start stays out of that folder.
    qputenv("TMPDIR", qgetenv("TEMPORARIES_TMPDIR"));
    killedIn = QDir(folder).canonicalPath();
    WholeFile::setWrittenHookForTests([](const QString &temporary) {
        if (QFileInfo(temporary).canonicalPath() == killedIn)
            ::raise(SIGKILL);
    });
    const QString error = places().at(index).write(folder);
    ADD_FAILURE() << "the write was not killed: " << error.toStdString();
}

TEST(Temporaries, aWriteKilledHalfWayLeavesNothingAfterTheNextWrite)
{
    const QByteArray machineDir = qgetenv("MARQUETA_MACHINE_DIR");
    const QList<Place> all = places();
    for (int i = 0; i < all.size(); ++i) {
        const Place &place = all.at(i);
        QTemporaryDir dir;
        OwnTemporaryFolder temp;
        // Read as settings too: the settings write keeps what the file held.
        const QByteArray earlierBytes("[Earlier]\nfile=kept\n");
        putBytes(dir.filePath(place.fileName), earlierBytes);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TEMPORARIES_PLACE"), QString::number(i));
        environment.insert(QStringLiteral("TEMPORARIES_FOLDER"), dir.path());
        environment.insert(QStringLiteral("TEMPORARIES_TMPDIR"), temp.path());
        environment.remove(QStringLiteral("TMPDIR"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=Temporaries.DISABLED_writeKilledHalfWay")});
        ASSERT_TRUE(child.waitForFinished(60000)) << place.what;
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << place.what << ": " << child.readAllStandardOutput().toStdString();
        // The kill left the temporary (and the e-mailed PDF its scratch folder), the earlier file whole.
        QFile earlier(dir.filePath(place.fileName));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), earlierBytes) << place.what;
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(left.size(), 2) << place.what << ":\n" << entries(dir.path());
        const bool scratch = place.fileName == QLatin1String("Mailed.PDF");
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), scratch ? 1 : 0) << place.what << ":\n"
                                                                                                             << entries(temp.path());

        EXPECT_EQ(place.write(dir.path()), QString()) << place.what;
        EXPECT_EQ(entries(dir.path()), place.fileName.toStdString()) << place.what;
        EXPECT_EQ(entries(temp.path()), "") << place.what;
    }
    qputenv("MARQUETA_MACHINE_DIR", machineDir);
}

} // namespace
