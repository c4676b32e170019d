#pragma once
// The event log as the log viewer lists it and the log print prints it: the entries of whole days
// ([first, last + 1), so the last day's entries are in) and, with a search text of four characters or
// more, only those whose function or details contain it, case ignored on every engine and a quote
// matched as a quote. Newest first.

#include <QDate>
#include <QString>
#include <QVariantList>

class SqlDialect;

struct SysLogFilter {
    QDate from, to;
    QString search;
    // Shorter search texts filter by date only.
    static constexpr int MinSearch = 4;
};

struct SysLogQuery {
    QString sql;
    QVariantList values;
    // columns: the select list ("*" for the viewer's grid).
    static SysLogQuery build(const SqlDialect &dialect, const SysLogFilter &filter, const QString &columns = QStringLiteral("*"));
};
