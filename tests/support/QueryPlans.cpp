#include "QueryPlans.h"

#include "platform/SqlDialect.h"
#include "schema/SchemaIndexes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace queryplans {

namespace {

const QString CannotPlan = QStringLiteral("cannot plan: ");

bool onPostgres(const Database &db)
{
    return db.dialect().engine() == SqlDialect::Engine::PostgreSQL;
}

// The statement's text with its ? marks (those outside quoted texts) numbered $1, $2, ... and their count.
std::pair<QString, int> numbered(const QString &sql)
{
    QString out;
    int count = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += QLatin1Char('$') + QString::number(++count);
        else
            out += c;
    }
    return {out, count};
}

// The names of the partial indexes and the table of every index, by the name in lower case.
const QHash<QString, const schema::IndexDef *> &indexesByName()
{
    static const QHash<QString, const schema::IndexDef *> byName = [] {
        QHash<QString, const schema::IndexDef *> out;
        for (const schema::IndexDef &index : schema::allIndexes())
            out.insert(QString::fromLatin1(index.name).toLower(), &index);
        return out;
    }();
    return byName;
}

bool isPartial(const QString &index)
{
    const schema::IndexDef *def = indexesByName().value(index.toLower());
    return def && def->partial();
}

bool isGrowing(const QString &table)
{
    return growingTables().contains(table, Qt::CaseInsensitive);
}

// The tables a statement names, by the names its plan gives them (an alias, or the table's own).
QHash<QString, QString> tablesByAlias(const QString &sql)
{
    static const QRegularExpression named(QStringLiteral(R"(\b(?:FROM|JOIN|UPDATE|INTO)\s+(\w+)(?:\s+(?:AS\s+)?(\w+))?)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QStringList keywords{QStringLiteral("WHERE"), QStringLiteral("ON"),      QStringLiteral("JOIN"),  QStringLiteral("LEFT"),
                                      QStringLiteral("RIGHT"), QStringLiteral("INNER"),   QStringLiteral("OUTER"), QStringLiteral("CROSS"),
                                      QStringLiteral("GROUP"), QStringLiteral("ORDER"),   QStringLiteral("SET"),   QStringLiteral("UNION"),
                                      QStringLiteral("LIMIT"), QStringLiteral("NATURAL"), QStringLiteral("USING"), QStringLiteral("VALUES"),
                                      QStringLiteral("SELECT"), QStringLiteral("HAVING"), QStringLiteral("FULL"),  QStringLiteral("DEFAULT")};
    QHash<QString, QString> out;
    for (auto it = named.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString table = m.captured(1);
        out.insert(table.toLower(), table);
        const QString alias = m.captured(2);
        if (!alias.isEmpty() && !keywords.contains(alias, Qt::CaseInsensitive))
            out.insert(alias.toLower(), table);
    }
    return out;
}

QStringList sqliteWholeReads(const QString &sql, const QStringList &steps)
{
    static const QRegularExpression scan(QStringLiteral(R"(^SCAN (\w+)(?: USING (?:COVERING )?INDEX (\w+))?)"));
    const QHash<QString, QString> tables = tablesByAlias(sql);
    QStringList out;
    for (const QString &step : steps) {
        const QRegularExpressionMatch m = scan.match(step);
        if (!m.hasMatch())
            continue;
        const QString table = tables.value(m.captured(1).toLower());
        if (isGrowing(table) && !isPartial(m.captured(2)))
            out << step;
    }
    return out;
}

// The scans of a plan that read a growing table whole: a sequential scan, or a scan of an index that is
// neither partial nor bounded by an Index Cond on its first column; each with the index it reads (none
// for a sequential scan).
QVector<std::pair<QString, QString>> postgresWholeScans(const QStringList &steps)
{
    static const QRegularExpression node(
        QStringLiteral(R"((Seq Scan|Index Scan|Index Only Scan|Bitmap Index Scan)(?: Backward)?(?: using (\w+))? on (\w+))"));
    QVector<std::pair<QString, QString>> out;
    for (int i = 0; i < steps.size(); ++i) {
        const QRegularExpressionMatch m = node.match(steps[i]);
        if (!m.hasMatch())
            continue;
        const QString kind = m.captured(1);
        if (kind == QLatin1String("Seq Scan")) {
            if (isGrowing(m.captured(3)))
                out.push_back({steps[i].trimmed(), QString()});
            continue;
        }
        const QString index = kind == QLatin1String("Bitmap Index Scan") ? m.captured(3) : m.captured(2);
        const schema::IndexDef *def = indexesByName().value(index.toLower());
        const QString table = def ? QString::fromLatin1(def->table) : m.captured(3);
        if (!isGrowing(table) || isPartial(index))
            continue;
        // A scan's conditions follow it, up to the next step of the plan. Only a condition on the index's
        // first column bounds it: one on a later column alone is tested on every entry.
        const QString first = def ? QString::fromLatin1(def->columns).section(QLatin1Char(','), 0, 0).trimmed().section(QLatin1Char(' '), 0, 0).toLower()
                                  : QString();
        bool bounded = false;
        for (int j = i + 1; j < steps.size() && !steps[j].contains(QLatin1String("->")); ++j)
            bounded = bounded || (steps[j].contains(QLatin1String("Index Cond:")) && steps[j].contains(first));
        if (!bounded)
            out.push_back({steps[i].trimmed(), index});
    }
    return out;
}

// On a test's few rows the planner may read a whole index rather than sort a few rows that another index
// would find: whether an index CAN serve the statement is asked again without the index it read whole
// (dropped in a transaction that is rolled back), until the plan finds its rows or reads a table whole.
QStringList postgresWholeReads(const Database &db, const QString &sql)
{
    QSqlQuery q(db.handle());
    q.exec(QStringLiteral("BEGIN"));
    q.exec(QStringLiteral("SET LOCAL lock_timeout = '5s'")); // another session's open read makes the drop fail, not wait
    QStringList out;
    for (int tries = 0; tries < 10; ++tries) {
        const QStringList steps = stepsOf(db, sql);
        if (steps.size() == 1 && steps.front().startsWith(CannotPlan)) {
            out = steps;
            break;
        }
        const QVector<std::pair<QString, QString>> whole = postgresWholeScans(steps);
        bool dropped = false;
        out.clear();
        for (const auto &[step, index] : whole) {
            out << step;
            if (!index.isEmpty() && !dropped)
                dropped = q.exec(QStringLiteral("DROP INDEX ") + index);
        }
        if (!dropped)
            break;
    }
    q.exec(QStringLiteral("ROLLBACK"));
    return out;
}

} // namespace

QStringList stepsOf(const Database &db, const QString &sql)
{
    const auto [text, count] = numbered(sql);
    QStringList steps;
    QSqlQuery q(db.handle());
    if (!onPostgres(db)) {
        q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        for (int i = 0; i < count; ++i)
            q.bindValue(i, QVariant());
        if (!q.exec())
            return {CannotPlan + q.lastError().text()};
        while (q.next())
            steps << q.value(3).toString();
        return steps;
    }
    const QStringList nulls(count, QStringLiteral("NULL"));
    q.exec(QStringLiteral("SET plan_cache_mode = force_generic_plan"));
    if (!q.exec(QStringLiteral("PREPARE plan_of AS ") + text))
        steps << CannotPlan + q.lastError().text();
    else if (!q.exec(QStringLiteral("EXPLAIN (COSTS OFF) EXECUTE plan_of") + (count ? QLatin1Char('(') + nulls.join(QLatin1Char(',')) + QLatin1Char(')') : QString())))
        steps << CannotPlan + q.lastError().text();
    else
        while (q.next())
            steps << q.value(0).toString();
    q.exec(QStringLiteral("DEALLOCATE plan_of"));
    q.exec(QStringLiteral("RESET plan_cache_mode"));
    return steps;
}

void analyzeAsYearsOf(Database &db, const QString &table, qint64 rows, qint64 perRow)
{
    db.execDirect(QStringLiteral("ANALYZE"));
    if (onPostgres(db))
        return;
    // sqlite_stat1 holds "rows, rows per value of the first column, of the first two, ..." for each index;
    // a later column is taken as all but unique.
    QSqlQuery q(db.handle());
    q.prepare(QStringLiteral("SELECT idx, stat FROM sqlite_stat1 WHERE tbl = ? COLLATE NOCASE AND idx IS NOT NULL"));
    q.addBindValue(table);
    if (!q.exec())
        throw DbError(q.lastError().text());
    QVector<std::pair<QString, QString>> stats;
    while (q.next()) {
        const int columns = int(q.value(1).toString().split(QLatin1Char(' ')).size()) - 1;
        QStringList stat{QString::number(rows), QString::number(perRow)};
        for (int i = 1; i < columns; ++i)
            stat << QString::number(i + 1 == columns ? 1 : std::max<qint64>(1, perRow / 100));
        stats.push_back({q.value(0).toString(), stat.join(QLatin1Char(' '))});
    }
    for (const auto &[index, stat] : stats)
        db.exec(QStringLiteral("UPDATE sqlite_stat1 SET stat = ? WHERE idx = ?"), {stat, index});
    db.exec(QStringLiteral("UPDATE sqlite_stat1 SET stat = ? WHERE tbl = ? COLLATE NOCASE AND idx IS NULL"), {QString::number(rows), table});
    // The planner reads the statistics again.
    db.execDirect(QStringLiteral("ANALYZE sqlite_schema"));
}

StatementLog::StatementLog(Database &db) : m_db(db)
{
    m_db.beforeStatement = [this](const QString &sql) {
        QMutexLocker lock(&m_mutex);
        if (!m_statements.contains(sql))
            m_statements << sql;
    };
}

StatementLog::~StatementLog()
{
    m_db.beforeStatement = nullptr;
}

QStringList StatementLog::statements() const
{
    QMutexLocker lock(&m_mutex);
    return m_statements;
}

const QStringList &growingTables()
{
    static const QStringList tables{QStringLiteral("InvHead"),    QStringLiteral("InvDetails"), QStringLiteral("InvTender"), QStringLiteral("Clockings"),
                                    QStringLiteral("SuAudit"),    QStringLiteral("CashRemove"), QStringLiteral("OrderAudit"), QStringLiteral("DbtHistory"),
                                    QStringLiteral("DOPrint"),    QStringLiteral("CUReport"),   QStringLiteral("DEReport"),  QStringLiteral("SysLog")};
    return tables;
}

QStringList wholeReads(const Database &db, const QStringList &statements)
{
    static const QRegularExpression readsNothing(QStringLiteral(R"(\bWHERE 0\s*$)"));
    const bool postgres = onPostgres(db);
    if (postgres)
        QSqlQuery(db.handle()).exec(QStringLiteral("SET enable_seqscan = off"));
    QStringList out;
    for (const QString &sql : statements) {
        const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        static const QStringList planned{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                         QStringLiteral("INSERT")};
        if (!planned.contains(head) || readsNothing.match(sql).hasMatch())
            continue;
        QStringList whole;
        if (postgres) {
            whole = postgresWholeReads(db, sql);
        } else {
            whole = stepsOf(db, sql);
            if (!(whole.size() == 1 && whole.front().startsWith(CannotPlan)))
                whole = sqliteWholeReads(sql, whole);
        }
        for (const QString &step : whole)
            out << step + QStringLiteral("  <-  ") + sql.simplified();
    }
    if (postgres)
        QSqlQuery(db.handle()).exec(QStringLiteral("RESET enable_seqscan"));
    return out;
}

} // namespace queryplans
