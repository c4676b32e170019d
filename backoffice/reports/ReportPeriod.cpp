#include "ReportPeriod.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <cmath>

ReportPeriod ReportPeriod::minutes(const QDate &firstDay, const QTime &firstTime, const QDate &lastDay, const QTime &lastTime)
{
    const QTime first(firstTime.hour(), firstTime.minute());
    const QTime last(lastTime.hour(), lastTime.minute());
    return {QDateTime(firstDay, first), QDateTime(lastDay, last).addSecs(60)};
}

double percentChange(double current, double comparative)
{
    // Sums of money and quantities come back with binary noise; a figure that rounds to nothing is zero.
    const bool hasCurrent = roundTo(current, 6) != 0.0;
    const bool hasComparative = roundTo(comparative, 6) != 0.0;
    if (hasCurrent && !hasComparative)
        return 100.0;
    if (!hasCurrent && hasComparative)
        return -100.0;
    if (!hasCurrent)
        return 0.0;
    return (current - comparative) / comparative * 100.0;
}

QString CalcPerc(double current, double comparative)
{
    return FormatFloat(PercentMask, percentChange(current, comparative));
}

QString periodCondition(const Database &db, const ReportPeriod &period, const QString &table, const QString &column)
{
    const SqlDialect &dialect = db.dialect();
    if (dialect.knowsValueSpread())
        return periodCondition(column);
    // One MIN and one MAX a statement: each read from the end of the column's index.
    const QString bare = column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
    QSqlQuery q = db.exec(QStringLiteral("SELECT (SELECT MIN(%1) FROM %2), (SELECT MAX(%1) FROM %2)").arg(bare, table));
    if (!q.next())
        return periodCondition(column);
    const QDateTime first = SqlDates::toWallClock(q.value(0)), last = SqlDates::toWallClock(q.value(1));
    const qint64 span = first.secsTo(last);
    if (!first.isValid() || !last.isValid() || span <= 0)
        return periodCondition(column);
    const QDateTime from(period.from.date(), period.from.time(), Qt::UTC), to(period.to.date(), period.to.time(), Qt::UTC);
    const qint64 held = std::max<qint64>(0, std::min(to, last.addSecs(1)).toSecsSinceEpoch() - std::max(from, first).toSecsSinceEpoch());
    // The planner multiplies the shares of the two bounds.
    const double share = std::sqrt(std::min(1.0, double(held) / double(span)));
    return dialect.withShare(column + QStringLiteral(" >= ?"), share) + QStringLiteral(" AND ") + dialect.withShare(column + QStringLiteral(" < ?"), share);
}

PeriodLines linesOfPeriod(const Database &db, const ReportPeriod &period, const QString &column)
{
    const QString condition = periodCondition(db, period, QStringLiteral("InvHead"), QStringLiteral("H.") + column);
    const PeriodLines joined{QStringLiteral(" FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo WHERE ") + condition, period.values()};
    const SqlDialect &dialect = db.dialect();
    if (dialect.knowsValueSpread())
        return joined;
    // The period's invoice numbers: a number stored as text or with a fraction makes MIN or MAX no integer,
    // or fails the count of whole numbers below.
    QSqlQuery q = db.exec(QStringLiteral("SELECT MIN(H.InvNo), MAX(H.InvNo), COUNT(H.InvNo) FROM InvHead H WHERE ") + condition, period.values());
    if (!q.next() || q.value(0).typeId() != QMetaType::LongLong || q.value(1).typeId() != QMetaType::LongLong)
        return joined;
    const qint64 first = q.value(0).toLongLong(), last = q.value(1).toLongLong(), held = q.value(2).toLongLong();
    if (held <= 0 || last - first + 1 != held)
        return joined;
    // Every invoice numbered from first to last, whether in the period or not: as many as the period holds,
    // all whole numbers and no two alike, is the period's invoices each once and no other.
    const QVariantList run{first, last};
    q = db.exec(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN InvNo = CAST(InvNo AS INTEGER) THEN 1 ELSE 0 END) FROM InvHead WHERE InvNo >= ? AND InvNo <= ?"), run);
    if (!q.next() || q.value(0).toLongLong() != held || q.value(1).toLongLong() != held)
        return joined;
    if (db.scalar(QStringLiteral("SELECT COUNT(DISTINCT InvNo) FROM InvHead WHERE InvNo >= ? AND InvNo <= ?"), run).toLongLong() != held)
        return joined;
    // The planner multiplies the shares of the two bounds. "| 0" makes a number whole: a line whose number
    // has a fraction belongs to no invoice.
    const qint64 all = db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvHead")).toLongLong();
    const double share = std::sqrt(std::min(1.0, double(held) / double(std::max<qint64>(all, 1))));
    return {QStringLiteral(" FROM InvDetails D WHERE ") + dialect.withShare(QStringLiteral("D.InvDetInvNo >= ?"), share) + QStringLiteral(" AND ")
                + dialect.withShare(QStringLiteral("D.InvDetInvNo <= ?"), share) + QStringLiteral(" AND D.InvDetInvNo | 0 = D.InvDetInvNo"),
            run};
}
