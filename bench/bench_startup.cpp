// The back office from process start to the login shown, with every long-lived form created: the
// first start on an empty database and later starts on the same one, on each engine. Each start is a
// fresh process of the shipped Marqueta_BackOffice, timed through the login probe preloaded into it
// (LoginProbe.cpp), which closes the login as its Exit button does. The same main routine run in this
// program (which links much more) is timed beside it.
#include "BackOfficeStart.h"
#include "BenchSupport.h"
#include "backoffice/app/MainRoutine.h"
#include "common/UnitLogin.h"
#include "common/formNotify.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <algorithm>

namespace {

// How a start is run: the shipped program with the probe, or the main routine in this program.
enum class Starter { BackOffice, ThisProgram };

// One start of the back office in the station folder; the time until it reports the login shown (ms), or -1.
// The probe also tells how many shared libraries were loaded by then (into libraries, when given).
double startToLogin(Starter starter, const QString &station, int *libraries = nullptr)
{
    QProcess child;
    if (starter == Starter::BackOffice) {
        bench::shippedBackOffice(child, station);
    } else {
        child.setWorkingDirectory(station);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--child"), station});
    }
    return bench::timeToLogin(child, libraries);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // --station DIR [postgres]: leaves a station in DIR (its machine settings in DIR/machine) after one first
    // start, on SQLite or on the PostgreSQL server of the run, so that a later start can be run under a
    // profiler by hand. The PostgreSQL database (bench_station) stays on the server.
    if ((argc == 3 || (argc == 4 && qstrcmp(argv[3], "postgres") == 0)) && qstrcmp(argv[1], "--station") == 0) {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        if (!dir.mkpath(QStringLiteral("machine")))
            return 1;
        qputenv("MARQUETA_MACHINE_DIR", dir.filePath(QStringLiteral("machine")).toLocal8Bit());
        QTemporaryDir unused;
        const QList<bench::Engine> engines = bench::engines(unused);
        if (argc == 4 && engines.size() < 2) {
            std::fprintf(stderr, "MARQUETA_BENCH_PG_SOCKET names no server\n");
            return 1;
        }
        bench::Engine engine = engines.value(argc == 4 ? 1 : 0);
        if (argc == 3)
            engine.params.dataSource = dir.filePath(QStringLiteral("data"));
        engine.params.catalog = QStringLiteral("bench_station");
        if (!dir.mkpath(QStringLiteral("data")) || !bench::prepareStation(engine, dir) || startToLogin(Starter::BackOffice, dir.path()) < 0)
            return 1;
        std::printf("cd %s && MARQUETA_MACHINE_DIR=%s QT_QPA_PLATFORM=offscreen LD_PRELOAD=%s %s\n", qPrintable(dir.path()),
                    qPrintable(dir.filePath(QStringLiteral("machine"))), qPrintable(bench::loginProbe()), qPrintable(TestPaths::binDir() + QStringLiteral("/Marqueta_BackOffice")));
        return 0;
    }

    QTemporaryDir machine;
    qputenv("MARQUETA_MACHINE_DIR", machine.path().toLocal8Bit());
    std::printf("cores: %d, platform: %s\n", QThread::idealThreadCount(), qgetenv("QT_QPA_PLATFORM").constData());
    QTemporaryDir sqliteFolder;
    for (bench::Engine engine : bench::engines(sqliteFolder)) {
        QTemporaryDir station;
        engine.params.catalog = bench::uniqueCatalog(QStringLiteral("bench_"));
        if (!bench::prepareStation(engine, QDir(station.path())))
            return 1;

        bench::report("first start to the login (empty database)", engine.name, startToLogin(Starter::BackOffice, station.path()));
        // The two starters take turns, so that a change in the machine's load falls on both alike.
        QList<double> later, laterHere;
        int libraries = 0;
        for (int i = 0; i < 7; ++i) {
            later << startToLogin(Starter::BackOffice, station.path(), &libraries);
            laterHere << startToLogin(Starter::ThisProgram, station.path());
        }
        if (later.contains(-1) || laterHere.contains(-1)) {
            std::fprintf(stderr, "%s: a start did not reach the login\n", qPrintable(engine.name));
            return 1;
        }
        std::sort(later.begin(), later.end());
        std::sort(laterHere.begin(), laterHere.end());
        bench::report("later start to the login (best of 7)", engine.name, later.first());
        bench::report("later start to the login (median of 7)", engine.name, later[later.size() / 2]);
        std::printf("%-48s %-12s %10d\n", "shared libraries loaded at the login", qPrintable(engine.name), libraries);
        bench::report("  the routine in bench_startup (best of 7)", engine.name, laterHere.first());
        bench::report("  the routine in bench_startup (median of 7)", engine.name, laterHere[laterHere.size() / 2]);
        bench::dropDatabase(engine.params);
    }
    return 0;
}
