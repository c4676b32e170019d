#include "SqliteItemSearch.h"

#include "SqliteCaseFold.h"

#include <QList>

namespace SqliteItemSearch {

namespace {

const QStringList Columns = {QStringLiteral("StkDesc"), QStringLiteral("StkCode"), QStringLiteral("StkDept")};

// "StockSearch (rowid, StkDesc, StkCode, StkDept) VALUES (new.ID, new.StkDesc, ...)" for new or old.
QString entry(const QString &row, bool deleting)
{
    QStringList values;
    for (const QString &column : Columns)
        values << row + QLatin1Char('.') + column;
    return QStringLiteral("INSERT INTO StockSearch (") + (deleting ? QStringLiteral("StockSearch, ") : QString()) + QStringLiteral("rowid, ") +
           Columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + (deleting ? QStringLiteral("'delete', ") : QString()) + row +
           QStringLiteral(".ID, ") + values.join(QStringLiteral(", ")) + QStringLiteral(");");
}

// An FTS5 string: between double quotes, a double quote written twice. Everything inside is plain text.
QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QStringList objectNames()
{
    return {QLatin1String(Table), QStringLiteral("StockSearch_Insert"), QStringLiteral("StockSearch_Delete"), QStringLiteral("StockSearch_Update")};
}

QStringList createSql()
{
    // Only built-in SQL in the triggers: the tills and the sqlite3 shell that write Stock know no function
    // of ours. A till's stock level changes touch none of the three columns and so never the index.
    return {QStringLiteral("CREATE VIRTUAL TABLE StockSearch USING fts5(") + Columns.join(QStringLiteral(", ")) +
                QStringLiteral(", content='Stock', content_rowid='ID', tokenize='trigram case_sensitive 0')"),
            QStringLiteral("CREATE TRIGGER StockSearch_Insert AFTER INSERT ON Stock BEGIN ") + entry(QStringLiteral("new"), false) + QStringLiteral(" END"),
            QStringLiteral("CREATE TRIGGER StockSearch_Delete AFTER DELETE ON Stock BEGIN ") + entry(QStringLiteral("old"), true) + QStringLiteral(" END"),
            QStringLiteral("CREATE TRIGGER StockSearch_Update AFTER UPDATE OF ID, ") + Columns.join(QStringLiteral(", ")) + QStringLiteral(" ON Stock BEGIN ") +
                entry(QStringLiteral("old"), true) + QLatin1Char(' ') + entry(QStringLiteral("new"), false) + QStringLiteral(" END")};
}

QString rebuildSql()
{
    return QStringLiteral("INSERT INTO StockSearch (StockSearch) VALUES ('rebuild')");
}

QString matchQuery(const QStringList &columns, const QString &text)
{
    for (const QString &column : columns)
        if (!Columns.contains(column))
            return {};
    // The LIKE test reads the text as SQLite is sent it; a lone surrogate would not read back alike here.
    if (!text.isValidUtf16())
        return {};
    const QList<uint> points = text.toUcs4();
    const qsizetype n = points.size();
    if (n < 3)
        return {};
    // A row holding the text holds each of its 3-character pieces: every third one, and the last.
    QList<qsizetype> starts;
    for (qsizetype at = 0; at + 3 <= n; at += 3)
        starts << at;
    if (starts.last() + 3 < n)
        starts << n - 3;
    QStringList pieces;
    for (const qsizetype at : std::as_const(starts)) {
        // A letter stands for at most four spellings, so 64 hold every piece of three.
        const QStringList spellings = SqliteCaseFold::spellings(QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + at, 3), 64);
        if (spellings.isEmpty())
            return {};
        QStringList any;
        for (const QString &spelling : spellings)
            any << quoted(spelling);
        pieces << (any.size() == 1 ? any.first() : QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    QString query = pieces.join(QStringLiteral(" AND "));
    if (columns.size() < Columns.size())
        query = QLatin1Char('{') + columns.join(QLatin1Char(' ')) + QStringLiteral("} : (") + query + QLatin1Char(')');
    return query;
}

} // namespace SqliteItemSearch
