/*
 * Builds the log viewer's SELECT and its bound values, in placeholder order; the dialect supplies
 * the text match, so each engine handles case its own way.
 */
#include "SysLogQuery.h"

#include "platform/SqlDialect.h"

SysLogQuery SysLogQuery::build(const SqlDialect &dialect, const SysLogFilter &filter, const QString &columns)
{
    SysLogQuery query;
    query.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM SysLog WHERE LogDate >= ? AND LogDate < ?");
    // The upper bound is the start of the day after `to`, so a filter from the 3rd to the 5th
    // keeps entries up to the end of the 5th.
    query.values = {filter.from.startOfDay(), filter.to.addDays(1).startOfDay()};
    if (filter.search.size() >= SysLogFilter::MinSearch) {
        const SqlDialect::Condition like = dialect.anyContains({QStringLiteral("LogFunc"), QStringLiteral("LogMsg")}, filter.search);
        query.sql += QStringLiteral(" AND ") + like.sql;
        query.values << like.values;
    }
    query.sql += QStringLiteral(" ORDER BY LogID DESC");
    return query;
}
