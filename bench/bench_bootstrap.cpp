// The data module's start-up on an empty database (create, schema, seed, migrate) and on an existing one
// (connect, find the schema, check the seeds and the migration), on each engine.
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>

namespace {

double startOnce(const ConnectionParams &params, const QDir &folder)
{
    QElapsedTimer timer;
    timer.start();
    TDM dm;
    Utils::ConnectionString = ConnectionString::build(params);
    dm.CreateDBOnly();
    dm.Connect(QStringLiteral("bench"));
    dm.CreateDatabase(folder);
    dm.DBDefaultValues();
    dm.CreateModFields();
    // What the start-up reads before the login: the settings row.
    QSqlQuery system = dm.DBConnect.exec(QStringLiteral("SELECT * FROM System") + dm.DBConnect.dialect().limitClause(1));
    system.next();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setNotifyAnswerHook([](const NotifyRequest &r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return false;
    });
    QTemporaryDir sqliteFolder;
    QTemporaryDir station;
    QFile::copy(QStringLiteral(MARQUETA_BIN_DIR "/POS-Schema.txt"), QDir(station.path()).filePath(QStringLiteral("POS-Schema.txt")));
    std::printf("cores: %d\n", QThread::idealThreadCount());
    for (bench::Engine engine : bench::engines(sqliteFolder)) {
        engine.params.catalog = bench::uniqueCatalog(QStringLiteral("bench_"));
        GlobVars::DBName = engine.params.catalog;
        bench::report("first start (create, schema, seed, migrate)", engine.name, startOnce(engine.params, QDir(station.path())));
        double best = 1e9;
        for (int i = 0; i < 5; ++i)
            best = std::min(best, startOnce(engine.params, QDir(station.path())));
        bench::report("later start up to the login (best of 5)", engine.name, best);
        bench::dropDatabase(engine.params);
    }
    return 0;
}
