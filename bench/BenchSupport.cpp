/*
 * Sets up and measures benchmark runs. A Run owns the temporary folders, and its SQLite folder
 * becomes the data source of the engines it lists. startDataModule gives an engine its catalog and
 * opens it through the data module, while BulkInsert and readAll move rows in and out through the
 * engine's Database. millis does the timing, with median and peak memory summing up results.
 */
#include "BenchSupport.h"

#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/formNotify.h"
#include "platform/Database.h"
#include "platform/LocalTimeZone.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <ctime>

namespace bench {

Run::Run(bool answer)
{
    pinLocalTimeZone(); // as the programs do at their start
    // MARQUETA_BENCH_KEEP_DB=1 leaves the SQLite databases behind, to open one in the back office.
    if (qEnvironmentVariableIsSet("MARQUETA_BENCH_KEEP_DB")) {
        m_sqlite.setAutoRemove(false);
        std::printf("SQLite databases kept in %s\n", qPrintable(m_sqlite.path()));
    }
    // startDataModule passes this station folder to CreateDatabase, so the schema file is copied
    // in before any engine is opened.
    QFile::copy(TestPaths::binDir() + QStringLiteral("/POS-Schema.txt"), station().filePath(QStringLiteral("POS-Schema.txt")));
    // Every message box is answered with `answer` at once and its text goes to stderr, so no run
    // waits on a click.
    setNotifyAnswerHook([answer](const NotifyRequest &r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return answer;
    });
    std::printf("cores: %d\n", QThread::idealThreadCount());
}

QList<Engine> Run::engines() const
{
    return bench::engines(m_sqlite);
}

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
        // The value is 0 when the variable is unset or not a number, and both cases fall back to
        // 5439.
        if (pg.port == 0)
            pg.port = 5439;
        pg.user = QStringLiteral("postgres");
        list.append({QStringLiteral("PostgreSQL"), pg});
    }
    return list;
}

void startDataModule(TDM &dm, Engine &engine, const Run &run, const QString &prefix)
{
    // The catalog is written back into the caller's engine. A second call with the same engine
    // therefore reopens that database instead of making another, and dropDatabase can find it
    // later.
    if (engine.params.catalog.isEmpty())
        engine.params.catalog = uniqueCatalog(prefix);
    GlobVars::DBName = engine.params.catalog;
    Utils::ConnectionString = ConnectionString::build(engine.params);
    dm.CreateDBOnly();
    dm.Connect(QStringLiteral("bench"));
    dm.CreateDatabase(run.station());
    dm.DBDefaultValues();
    dm.CreateModFields();
}

QString uniqueCatalog(const QString &prefix)
{
    // Id128 gives 32 hex digits with no braces or hyphens; the first ten follow the prefix.
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

void dropDatabase(const ConnectionParams &params)
{
    if (!params.isPostgres())
        return;
    Database admin;
    try {
        // Connects to the postgres catalog, since a session cannot drop the database it is on.
        // FORCE ends other sessions still holding the database, and any DbError is ignored.
        admin.open(ConnectionString::withCatalog(params, QStringLiteral("postgres")));
        admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(params.catalog));
    } catch (const DbError &) {
    }
}

double millis(const std::function<void()> &work)
{
    // On a machine shared with other work, MARQUETA_BENCH_CPU=1 counts the CPU time this thread took
    // (user and system) instead of the time on the wall, which other processes stretch.
    static const bool cpu = qEnvironmentVariableIsSet("MARQUETA_BENCH_CPU");
    if (cpu) {
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        work();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        // The sum handles borrowing across a second: a start of 1.9 s and an end of 2.1 s give
        // 1000 + (100 - 900) = 200 ms.
        return (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
    }
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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


BulkInsert::BulkInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_db(db), m_table(table), m_columns(columns), m_rows(rowsPerStatement), m_query(std::make_unique<QSqlQuery>(db.handle()))
{
    m_query->prepare(statement(m_rows));
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::add(const QVariantList &row)
{
    // Values are converted by the dialect and queued in one flat list, so each row must hold
    // exactly one value per column, in the columns' order. A batch is full at m_rows times the
    // column count.
    for (const QVariant &v : row)
        m_pending << m_db.dialect().toStored(v);
    if (m_pending.size() == m_rows * m_columns.size())
        flush();
}

void BulkInsert::flush()
{
    if (m_pending.isEmpty())
        return;
    const int rows = int(m_pending.size() / m_columns.size());
    QSqlQuery tail(m_db.handle());
    // A short last batch gets a statement of its own size, prepared on a throwaway query; full
    // batches reuse the statement prepared in the constructor.
    QSqlQuery &q = rows == m_rows ? *m_query : tail;
    if (rows != m_rows)
        q.prepare(statement(rows));
    for (int i = 0; i < m_pending.size(); ++i)
        q.bindValue(i, m_pending[i]);
    // On failure the queued values stay, because the clear below is never reached.
    if (!q.exec())
        throw DbError(q.lastError().text());
    m_pending.clear();
}

QString BulkInsert::statement(int rows) const
{
    // For columns a,b,c and two rows this builds INSERT INTO T (a,b,c) VALUES (?,?,?),(?,?,?), and
    // positions bind in that order.
    const QString one = QStringLiteral("(") + QStringList(QVector<QString>(m_columns.size(), QStringLiteral("?")).toList()).join(QLatin1Char(',')) + QStringLiteral(")");
    const QStringList all(QVector<QString>(rows, one).toList());
    return QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + m_columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES ") + all.join(QLatin1Char(','));
}

qint64 readAll(const Database &db, const QString &sql, const QVariantList &values)
{
    qint64 cells = 0;
    QSqlQuery q = db.exec(sql, values);
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            cells += q.value(c).isValid();
    return cells;
}

} // namespace bench
