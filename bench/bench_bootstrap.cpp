// The data module's start-up on an empty database (create, schema, seed, migrate) and on an existing one
// (connect, find the schema, check the seeds and the migration), on each engine.
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// The first start makes the engine's database; a later one finds it.
double startOnce(bench::Engine &engine, const bench::Run &run)
{
    return bench::millis([&] {
        TDM dm;
        bench::startDataModule(dm, engine, run);
        // What the start-up reads before the login: the settings row.
        QSqlQuery system = dm.DBConnect.exec(QStringLiteral("SELECT * FROM System") + dm.DBConnect.dialect().limitClause(1));
        system.next();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Run run;
    for (bench::Engine engine : run.engines()) {
        bench::report("first start (create, schema, seed, migrate)", engine.name, startOnce(engine, run));
        double best = 1e9;
        for (int i = 0; i < 5; ++i)
            best = std::min(best, startOnce(engine, run));
        bench::report("later start up to the login (best of 5)", engine.name, best);
        bench::dropDatabase(engine.params);
    }
    return 0;
}
