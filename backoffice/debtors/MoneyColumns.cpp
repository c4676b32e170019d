/*
 * Adds an amount to a money column of one keyed row, locking the row before reading it so that
 * postings made at the same time queue up instead of overwriting each other.
 */
#include "MoneyColumns.h"

#include "common/NumberFormat.h"

double addToMoneyColumn(Database &db, const char *table, const char *column, const char *key, const QVariant &keyValue, double delta)
{
    // Table and column names come from the callers' fixed texts only.
    const QString t = QLatin1String(table), c = QLatin1String(column), k = QLatin1String(key);
    Transaction transaction(db);
    // Setting the column to itself changes nothing, but it takes the row's write lock before the
    // read below.
    db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + c + QStringLiteral(" = ") + c + QStringLiteral(" WHERE ") + k +
                QStringLiteral(" = ?"),
            {keyValue});
    const double current = db.scalar(QStringLiteral("SELECT ") + c + QStringLiteral(" FROM ") + t + QStringLiteral(" WHERE ") + k + QStringLiteral(" = ?"),
                                      {keyValue})
                               .toDouble();
    // The sum is rounded to cents before it is written and returned, so the caller gets exactly
    // what is stored.
    const double result = roundMoney(current + delta);
    db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + c + QStringLiteral(" = ? WHERE ") + k + QStringLiteral(" = ?"), {result, keyValue});
    transaction.commit();
    return result;
}
