#include "ReportPeriod.h"
#include "ReportRows.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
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
    const QString ends = QStringLiteral("SELECT (SELECT MIN(%1) FROM %2), (SELECT MAX(%1) FROM %2)").arg(bare, table);
    QSqlQuery q = execReportStatement(db, ends);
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
    const auto read = [&db](const QString &sql, const QVariantList &values) {
        QSqlQuery q = execReportStatement(db, sql, values);
        return q.next() ? q.record() : QSqlRecord();
    };
    // The period's invoice numbers: one stored as text makes MAX no integer; "| 0" makes a number whole, so
    // one with a fraction fails the count of whole numbers.
    const QSqlRecord held = read(QStringLiteral("SELECT MIN(H.InvNo), MAX(H.InvNo), COUNT(H.InvNo), SUM(H.InvNo | 0 = H.InvNo) FROM InvHead H WHERE ") + condition,
                                 period.values());
    if (held.isEmpty() || held.value(0).typeId() != QMetaType::LongLong || held.value(1).typeId() != QMetaType::LongLong)
        return joined;
    const qint64 first = held.value(0).toLongLong(), last = held.value(1).toLongLong(), count = held.value(2).toLongLong();
    if (count <= 0 || held.value(3).toLongLong() != count || last - first + 1 != count)
        return joined;
    // The invoices numbered first to last, whether in the period or not: as many as the period holds and
    // no two alike, they are the period's invoices, each number once.
    const QVariantList run{first, last};
    const QSqlRecord numbered = read(QStringLiteral("SELECT (SELECT COUNT(*) FROM InvHead WHERE InvNo >= ? AND InvNo <= ?),"
                                                    " (SELECT COUNT(DISTINCT InvNo) FROM InvHead WHERE InvNo >= ? AND InvNo <= ?), (SELECT COUNT(*) FROM InvHead)"),
                                     run + run);
    if (numbered.isEmpty() || numbered.value(0).toLongLong() != count || numbered.value(1).toLongLong() != count)
        return joined;
    // The planner multiplies the shares of the two bounds. A line whose number has a fraction belongs to
    // no invoice.
    const double share = std::sqrt(std::min(1.0, double(count) / double(std::max<qint64>(numbered.value(2).toLongLong(), 1))));
    return {QStringLiteral(" FROM InvDetails D WHERE ") + dialect.withShare(QStringLiteral("D.InvDetInvNo >= ?"), share) + QStringLiteral(" AND ")
                + dialect.withShare(QStringLiteral("D.InvDetInvNo <= ?"), share) + QStringLiteral(" AND D.InvDetInvNo | 0 = D.InvDetInvNo"),
            run};
}
