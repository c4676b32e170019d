// The back office from process start to the login shown, with every long-lived form created: the
// first start on an empty database and later starts on the same one, on each engine. Each start is a
// fresh process running the program's own main routine; the login answers itself with Exit.
#include "BenchSupport.h"
#include "backoffice/mainwindow/MainRoutine.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/UnitLogin.h"
#include "common/formNotify.h"
#include "platform/InvertBits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <algorithm>

namespace {

// One start of the back office in folder; the time until it reports the login shown (ms), or -1.
double startToLogin(const QString &program, const QString &station)
{
    QProcess child;
    child.setProgram(program);
    child.setArguments({QStringLiteral("--child"), station});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start();
    QByteArray out;
    double elapsed = -1;
    while (child.waitForReadyRead(20000)) {
        out += child.readAllStandardOutput();
        if (out.contains("login shown")) {
            elapsed = timer.nsecsElapsed() / 1e6;
            break;
        }
    }
    child.waitForFinished(20000);
    return elapsed;
}

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
    setNotifyAnswerHook([](const NotifyRequest &r) {
        if (!r.text.endsWith(QLatin1String(" logged in successfully")))
            std::fprintf(stderr, "message: %s\n", qPrintable(QString(r.text).replace(QLatin1Char('\r'), QLatin1Char('|'))));
        return false;
    });
    setLoginAnswerHook([](TLogin &login) {
        std::printf("login shown\n");
        std::fflush(stdout);
        login.padButton(27)->click();
    });
    return runBackOffice(app);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir machine;
    qputenv("MARQUETA_MACHINE_DIR", machine.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::printf("cores: %d, platform: %s\n", QThread::idealThreadCount(), qgetenv("QT_QPA_PLATFORM").constData());
    QTemporaryDir sqliteFolder;
    const QString program = QCoreApplication::applicationFilePath();
    for (bench::Engine engine : bench::engines(sqliteFolder)) {
        QTemporaryDir station;
        const QDir dir(station.path());
        QFile::copy(QStringLiteral(MARQUETA_BIN_DIR "/POS-Schema.txt"), dir.filePath(QStringLiteral("POS-Schema.txt")));
        QFile::copy(QStringLiteral(MARQUETA_BIN_DIR "/inpout32.dll"), dir.filePath(QStringLiteral("inpout32.dll")));
        engine.params.catalog = bench::uniqueCatalog(QStringLiteral("bench_"));
        QFile names(dir.filePath(QStringLiteral("CnctDbx.txt")));
        if (!names.open(QIODevice::WriteOnly))
            return 1;
        names.write(InvertBits(engine.params.catalog.toLatin1()) + "\r\n");
        names.close();
        // The station's stored connection, as the server dialog leaves it.
        GlobVars::DBName = engine.params.catalog;
        ConnectionParams server = engine.params;
        server.catalog.clear();
        Utils::ConnectionString = ConnectionString::build(server);
        Utils::WriteConnectionSettings();

        bench::report("first start to the login (empty database)", engine.name, startToLogin(program, station.path()));
        QList<double> later;
        for (int i = 0; i < 7; ++i)
            later << startToLogin(program, station.path());
        std::sort(later.begin(), later.end());
        bench::report("later start to the login (best of 7)", engine.name, later.first());
        bench::report("later start to the login (median of 7)", engine.name, later[later.size() / 2]);
        bench::dropDatabase(engine.params);
    }
    return 0;
}
