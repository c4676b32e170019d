#include "SysLogQuery.h"

#include "platform/SqlDialect.h"

SysLogQuery SysLogQuery::build(const SqlDialect &dialect, const SysLogFilter &filter, const QString &columns)
{
    SysLogQuery query;
    query.sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM SysLog WHERE LogDate >= ? AND LogDate < ?");
    query.values = {filter.from.startOfDay(), filter.to.addDays(1).startOfDay()};
    if (filter.search.size() >= SysLogFilter::MinSearch) {
        query.sql += QStringLiteral(" AND (") + dialect.likeIgnoringCase(QStringLiteral("LogFunc")) + QStringLiteral(" OR ") +
                     dialect.likeIgnoringCase(QStringLiteral("LogMsg")) + QLatin1Char(')');
        const QString pattern = SqlDialect::containsPattern(filter.search);
        query.values << pattern << pattern;
    }
    query.sql += QStringLiteral(" ORDER BY LogID DESC");
    return query;
}
