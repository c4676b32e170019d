/*
 * Maps the six stock points to fixed Stock and System column names, reads the point names, and
 * moves item levels in batched SQL. Level writes fold the (code, value) pairs into distinct rows
 * and hand them to updateFromValues. On SQLite it runs one prepared UPDATE per row; on other
 * engines it joins a bound VALUES list, in batches sized to the bound-value limit. Reads by key go
 * through forEachIn, which splits the key list into IN batches and can add the dialect's row lock.
 * Every statement runs on the caller's Database, so the moves share whatever transaction the
 * caller has open.
 */
#include "StockLevels.h"

#include "common/NumberFormat.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Indexed by stock point, with the back store at 0. levelColumn hands out only these fixed names,
// so no column name from outside reaches the SQL text.
const char *const LevelColumns[StockPoints::Count] = {"StkBLevel", "StkLevel", "StkS2Level", "StkS3Level", "StkS4Level", "StkS5Level"};
// System columns that name each point, in the same index order. names() selects them in this
// order, so result[i] is the name of point i.
const char *const NameColumns[StockPoints::Count] = {"BackPoint", "SPoint1", "SPoint2", "SPoint3", "SPoint4", "SPoint5"};

// The most values one statement binds (the lowest limit of the engines we run on).
constexpr int MaxBoundValues = 999;
// Keys per IN list: 1,200 keys become three reads of 500, 500 and 200 keys, each below
// MaxBoundValues.
constexpr int KeysPerRead = 500;

// Throws DbError for any index outside 0..Count-1, before either column array is read.
void checkPoint(int index)
{
    if (index < 0 || index >= StockPoints::Count)
        throw DbError(QStringLiteral("There is no stock point %1").arg(index));
}

// Builds a parenthesised placeholder list: marks(3) gives "(?, ?, ?)", used as an IN list or as
// one VALUES row.
QString marks(qsizetype count)
{
    return QLatin1Char('(') + QStringList(count, QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

namespace StockPoints {

QString levelColumn(int index)
{
    checkPoint(index);
    return QLatin1String(LevelColumns[index]);
}

QString nameColumn(int index)
{
    checkPoint(index);
    return QLatin1String(NameColumns[index]);
}

// Reads only the first settings row. With no row, every name stays an empty string, so every point
// counts as unnamed.
std::array<QString, Count> names(const Database &db)
{
    std::array<QString, Count> result;
    QStringList columns;
    for (const char *c : NameColumns)
        columns << QLatin1String(c);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM System") + db.dialect().limitClause(1));
    if (q.next())
        for (int i = 0; i < Count; ++i)
            result[size_t(i)] = q.value(i).toString();
    return result;
}

// Keeps each named point's own index: with names {"Back", "", "Shop", ...} the choices are index 0
// and index 2, not 0 and 1.
QVector<Choice> namedPoints(const std::array<QString, Count> &names)
{
    QVector<Choice> choices;
    for (int i = 0; i < Count; ++i)
        if (isNamed(names[size_t(i)]))
            choices.push_back({i, names[size_t(i)]});
    return choices;
}

} // namespace StockPoints

namespace StockLevels {

// Rounds both sides to three decimals before comparing: qty 5.0004 against level 5.0 gives 5.000 >
// 5.000, which is false.
bool exceeds(double qty, double level)
{
    return roundTo(qty, 3) > roundTo(level, 3);
}

// With no keys, no statement runs and row is never called. Each batch is read to its end and
// checked with throwIfReadFailed before the next batch runs, so a failed read stops the loop after
// the rows already passed to row.
void forEachIn(const Database &db, const QString &select, const QVariantList &keys, bool lock, const std::function<void(const QSqlQuery &)> &row)
{
    // Appended after every batch's IN list, so the rows of all batches are locked, not just those
    // of the first.
    const QString lockClause = lock ? db.dialect().lockRowsClause() : QString();
    for (qsizetype start = 0; start < keys.size(); start += KeysPerRead) {
        const qsizetype count = std::min<qsizetype>(KeysPerRead, keys.size() - start);
        QSqlQuery q = db.exec(select + marks(count) + lockClause, keys.mid(start, count));
        while (q.next())
            row(q);
        db.throwIfReadFailed(q);
    }
}

void forEachIn(const Database &db, const QString &select, const QStringList &keys, bool lock, const std::function<void(const QSqlQuery &)> &row)
{
    QVariantList values;
    values.reserve(keys.size());
    for (const QString &key : keys)
        values << key;
    forEachIn(db, select, values, lock, row);
}

QHash<QString, double> lockLevels(const Database &db, int point, const QStringList &codes)
{
    QHash<QString, double> levels;
    const QString column = StockPoints::levelColumn(point);
    // Duplicates are dropped so each code is bound and locked once.
    QStringList distinct = codes;
    distinct.removeDuplicates();
    forEachIn(db, QStringLiteral("SELECT StkCode, ") + column + QStringLiteral(" FROM Stock WHERE StkCode IN "), distinct, true,
              [&](const QSqlQuery &q) { levels.insert(q.value(0).toString(), q.value(1).toDouble()); });
    return levels;
}

namespace {

// SQLite: one statement prepared once and run per row, its "v.columnN" taken as bound values. The engine
// runs in this process, so a statement costs no round trip, and a join with a list of values would scan
// the table once for every batch.
void updateRowByRow(const Database &db, const QString &table, const QString &key, const QString &assignments, const QVector<QVariantList> &rows)
{
    // Matches each v.columnN placeholder of the assignments. N is 1-based as in the VALUES join,
    // so column1 is the key.
    static const QRegularExpression valueColumn(QStringLiteral("v\\.column(\\d+)"));
    QVector<int> order; // the value column (0-based) of each placeholder, in the order they appear
    QString set;
    qsizetype at = 0;
    // Rewrites every v.columnN into ?, keeping the text between matches: "X = COALESCE(X, 0) +
    // v.column2" becomes "X = COALESCE(X, 0) + ?" with order {1}.
    for (QRegularExpressionMatchIterator it = valueColumn.globalMatch(assignments); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        set += assignments.mid(at, m.capturedStart() - at) + QLatin1Char('?');
        order << m.captured(1).toInt() - 1;
        at = m.capturedEnd();
    }
    set += assignments.mid(at);
    QSqlQuery q(db.handle());
    if (!q.prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?")))
        throw DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    // Binds the value columns in placeholder order, then the key from column 0 for the WHERE. The
    // one prepared statement is reused for every row, and the first failing row throws while
    // earlier rows stay updated.
    for (const QVariantList &row : rows) {
        int i = 0;
        for (int column : order)
            q.bindValue(i++, db.dialect().toStored(row.value(column)));
        q.bindValue(i, db.dialect().toStored(row.value(0)));
        if (!q.exec())
            throw DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    }
}

} // namespace

void updateFromValues(const Database &db, const QString &table, const QString &key, const QString &assignments, const QStringList &types,
                      const QVector<QVariantList> &rows)
{
    // No rows means no statement at all, on either engine.
    if (rows.isEmpty())
        return;
    // Every row is checked before anything is written, so a row of the wrong width fails the whole
    // call rather than a later batch.
    for (const QVariantList &row : rows)
        if (row.size() != types.size())
            throw DbError(QStringLiteral("A row of %1 gives %2 values for %3 columns").arg(table).arg(row.size()).arg(types.size()));
    if (db.dialect().engine() == SqlDialect::Engine::SQLite) {
        updateRowByRow(db, table, key, assignments, rows);
        return;
    }
    QStringList cast;
    for (const QString &type : types)
        cast << QStringLiteral("CAST(? AS ") + type + QLatin1Char(')');
    // The first row names the types; the others follow them.
    const QString firstRow = QLatin1Char('(') + cast.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString otherRow = marks(types.size());
    // Rows per statement, chosen so the bound values stay within MaxBoundValues. With two types,
    // 999 / 2 gives 499 rows (998 values), so 1,200 rows run as 499, 499 and 202. A row wider than
    // 999 values still runs one row per statement.
    const int perStatement = std::max(1, MaxBoundValues / int(types.size()));
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const qsizetype count = std::min<qsizetype>(perStatement, rows.size() - start);
        QStringList valueRows{firstRow};
        for (qsizetype i = 1; i < count; ++i)
            valueRows << otherRow;
        // Rows are flattened in order, key first, to match the placeholders of firstRow and
        // otherRow.
        QVariantList values;
        values.reserve(count * types.size());
        for (qsizetype i = start; i < start + count; ++i)
            values << rows[i];
        // The join matches table.key with v.column1, the key column. The assignments read
        // v.column2 onward from the matched values row.
        db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments + QStringLiteral(" FROM (VALUES ") +
                    valueRows.join(QStringLiteral(", ")) + QStringLiteral(") AS v WHERE ") + table + QLatin1Char('.') + key +
                    QStringLiteral(" = v.column1"),
                values);
    }
}

void addToLevels(const Database &db, int point, const QVector<std::pair<QString, double>> &deltas)
{
    const QString column = StockPoints::levelColumn(point);
    QHash<QString, qsizetype> at;
    QVector<QVariantList> rows;
    // Folds repeated codes into one row, since updateFromValues requires distinct keys: (A, 2),
    // (B, 1), (A, -0.5) become rows (A, 1.5) and (B, 1). The hash at maps a code to its row.
    for (const auto &[code, delta] : deltas) {
        const auto found = at.constFind(code);
        if (found != at.constEnd()) {
            rows[*found][1] = rows[*found][1].toDouble() + delta;
            continue;
        }
        at.insert(code, rows.size());
        rows.push_back({code, delta});
    }
    // COALESCE makes a null level start from 0, so the delta is added rather than lost in a null
    // sum.
    updateFromValues(db, QStringLiteral("Stock"), QStringLiteral("StkCode"),
                     column + QStringLiteral(" = COALESCE(") + column + QStringLiteral(", 0) + v.column2"),
                     {QStringLiteral("VARCHAR(20)"), QStringLiteral("DOUBLE PRECISION")}, rows);
}

void setLevels(const Database &db, int point, const QVector<std::pair<QString, double>> &values)
{
    const QString column = StockPoints::levelColumn(point);
    QHash<QString, qsizetype> at;
    QVector<QVariantList> rows;
    // A repeated code overwrites its earlier row in place and keeps its first position: (A, 3),
    // (A, 7) sets A to 7.
    for (const auto &[code, value] : values) {
        const auto found = at.constFind(code);
        if (found != at.constEnd()) {
            rows[*found][1] = value;
            continue;
        }
        at.insert(code, rows.size());
        rows.push_back({code, value});
    }
    updateFromValues(db, QStringLiteral("Stock"), QStringLiteral("StkCode"), column + QStringLiteral(" = v.column2"),
                     {QStringLiteral("VARCHAR(20)"), QStringLiteral("DOUBLE PRECISION")}, rows);
}

} // namespace StockLevels
