#include "BenchSupport.h"

#include "platform/Database.h"

#include <QFile>
#include <QUuid>

namespace bench {

QList<Engine> engines(const QTemporaryDir &sqliteFolder)
{
    QList<Engine> list;
    ConnectionParams sqlite;
    sqlite.provider = QStringLiteral("QSQLITE");
    sqlite.dataSource = sqliteFolder.path();
    list.append({QStringLiteral("SQLite"), sqlite});
    const QString socket = qEnvironmentVariable("MARQUETA_BENCH_PG_SOCKET");
    if (!socket.isEmpty()) {
        ConnectionParams pg;
        pg.provider = QStringLiteral("QPSQL");
        pg.dataSource = socket;
        pg.port = qEnvironmentVariableIntValue("MARQUETA_BENCH_PG_PORT");
        if (pg.port == 0)
            pg.port = 5439;
        pg.user = QStringLiteral("postgres");
        list.append({QStringLiteral("PostgreSQL"), pg});
    }
    return list;
}

QString uniqueCatalog(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

void dropDatabase(const ConnectionParams &params)
{
    if (!params.isPostgres())
        return;
    Database admin;
    try {
        admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")));
        admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(params.catalog));
    } catch (const DbError &) {
    }
}

long peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace bench
