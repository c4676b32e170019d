/*
 * Prepares a station folder and times the shipped back office from its start until its login
 * shows. prepareStation comes first: it copies the schema script and inpout32.dll into the folder,
 * writes the database name file and stores a connection without a database name. shippedBackOffice
 * then sets the child up to run in that folder with the probe preloaded, and timeToLogin starts it
 * and reads the probe's output.
 */
#include "BackOfficeStart.h"

#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "platform/InvertBits.h"
#include "tests/support/TestPaths.h"

#include <QElapsedTimer>
#include <QFile>

namespace bench {

QString loginProbe()
{
    return TestPaths::programDir() + QStringLiteral("/libbench_loginprobe.so");
}

bool prepareStation(const Engine &engine, const QDir &dir)
{
    QFile::copy(TestPaths::binDir() + QStringLiteral("/POS-Schema.txt"), dir.filePath(QStringLiteral("POS-Schema.txt")));
    QFile::copy(TestPaths::binDir() + QStringLiteral("/inpout32.dll"), dir.filePath(QStringLiteral("inpout32.dll")));
    QFile names(dir.filePath(QStringLiteral("CnctDbx.txt")));
    if (!names.open(QIODevice::WriteOnly))
        return false;
    // The catalog name is written to the file through InvertBits and ended with CR LF.
    names.write(InvertBits(engine.params.catalog.toLatin1()) + "\r\n");
    names.close();
    GlobVars::DBName = engine.params.catalog;
    ConnectionParams server = engine.params;
    // The stored connection names the server only; the database name goes into CnctDbx.txt and
    // GlobVars::DBName.
    server.catalog.clear();
    Utils::ConnectionString = ConnectionString::build(server);
    Utils::WriteConnectionSettings();
    return true;
}

void shippedBackOffice(QProcess &child, const QString &station, const QProcessEnvironment &extra)
{
    child.setWorkingDirectory(station);
    child.setProgram(TestPaths::binDir() + QStringLiteral("/Marqueta_BackOffice"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), loginProbe());
    env.insert(extra);
    child.setProcessEnvironment(env);
}

double timeToLogin(QProcess &child, int *libraries)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start();
    QByteArray out;
    double elapsed = -1;
    // Each wait allows 20 s for more output; a child that stays quiet or ends before reporting
    // leaves elapsed at -1.
    while (child.waitForReadyRead(20000)) {
        out += child.readAllStandardOutput();
        // Waits for a whole line: for example, output "login shown 37\n" gives the time in ms
        // (nanoseconds / 1e6) and 37 libraries, read after the 11 characters of the marker.
        if (out.contains("login shown") && out.endsWith('\n')) {
            elapsed = timer.nsecsElapsed() / 1e6;
            if (libraries)
                *libraries = out.mid(out.indexOf("login shown") + 11).trimmed().toInt();
            break;
        }
    }
    // The child is then given up to 20 s to finish once the probe has closed the login.
    child.waitForFinished(20000);
    return elapsed;
}

} // namespace bench
