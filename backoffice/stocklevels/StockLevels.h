#pragma once
// The six stock points of every item and the writes that move their levels.
//
// Every item keeps a level at the back store and at stock points 1 to 5, always listed in this order;
// index 0 is the back store. Their names are the settings row's BackPoint and SPoint1..SPoint5. The
// level columns here are the only ones any operation writes: a column is never taken from outside.
//
// The moves run inside the caller's transaction and in batches, so a stock count of 50,000 items is a
// few hundred statements. A null level counts as 0, so a movement is never lost in a null:
//     Transaction transaction(db);
//     const auto levels = StockLevels::lockLevels(db, 0, codes);   // read, and held until commit
//     StockLevels::addToLevels(db, 0, {{code, 12.0}});
//     transaction.commit();

#include "platform/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <utility>

class QSqlQuery;

namespace StockPoints {

constexpr int Count = 6;
constexpr int BackStore = 0;

// The Stock column of the point's level (index 0..5); an index out of range is refused (DbError).
QString levelColumn(int index);
// The System column that names the point.
QString nameColumn(int index);

// The six names from the settings row (empty ones included), in index order.
std::array<QString, Count> names(const Database &db);

// A point offered in a list: its own index, whichever points are left out before it.
struct Choice {
    int index = 0;
    QString name;
};
// A point whose name is blank after trimming is not offered by the count, the transfer or the item list's
// level columns; the write-off lists all six.
inline bool isNamed(const QString &name) { return !name.trimmed().isEmpty(); }
// The named points only, in index order.
QVector<Choice> namedPoints(const std::array<QString, Count> &names);
// Said where a point must be chosen while none has a name yet.
inline const QString NoNamedPointText = QStringLiteral("No stock point has a name yet.\r\rName the stock points under System > Parameters, "
                                                       "\"Stockpoint names\", first.");

} // namespace StockPoints

namespace StockLevels {

// A quantity compared with a level to three decimals, so the float dust of many movements never
// refuses the whole level: true when qty is more than level.
bool exceeds(double qty, double level);

// The level of one point of each item, read and locked until the transaction ends; a null level reads
// as 0. Codes not on file are missing from the result.
QHash<QString, double> lockLevels(const Database &db, int point, const QStringList &codes);

// Adds each delta to the level of its item (a negative delta takes stock off). Codes repeated in the
// list are added up first.
void addToLevels(const Database &db, int point, const QVector<std::pair<QString, double>> &deltas);
// Sets the level of each item to its value (the last one of a code repeated wins).
void setLevels(const Database &db, int point, const QVector<std::pair<QString, double>> &values);

// UPDATE table SET assignments FROM (VALUES ...) AS v WHERE table.key = v.column1, in batches: the
// assignments read the row's own columns and v.column2, v.column3 ... of its values row. types names the
// SQL type of each value column (key first), so both engines read the bound values alike. The keys must
// be distinct: a row joined twice would take one of its values only.
void updateFromValues(const Database &db, const QString &table, const QString &key, const QString &assignments, const QStringList &types,
                      const QVector<QVariantList> &rows);

// Runs select (which reads the key first) over the keys in batches: select must end in "IN " and gets
// "(?, ?, ...)" appended, plus the engine's row lock when lock is set. Calls row for each row read.
void forEachIn(const Database &db, const QString &select, const QVariantList &keys, bool lock, const std::function<void(const QSqlQuery &)> &row);
// The same for text keys.
void forEachIn(const Database &db, const QString &select, const QStringList &keys, bool lock, const std::function<void(const QSqlQuery &)> &row);

} // namespace StockLevels
