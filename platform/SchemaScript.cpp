/*
 * Renders the schema's CREATE statements for each SQL dialect and splits a combined schema text
 * back into one dialect's statements. posSchemaFile writes every dialect's render output under its
 * marker line and passes the bytes through InvertBits; statementsFor reads the text back by those
 * same markers.
 */
#include "SchemaScript.h"

#include "InvertBits.h"
#include "schema/SchemaIndexes.h"

namespace SchemaScript {

namespace {
QString sectionMarker(const SqlDialect &dialect)
{
    return QStringLiteral("-- dialect: ") + dialect.provider();
}
} // namespace

QString render(const SqlDialect &dialect)
{
    QString text;
    for (const schema::TableDef &table : schema::allTables())
        text += dialect.createTableSql(table) + QStringLiteral(";\n");
    for (const schema::IndexDef &index : schema::allIndexes())
        if (const QString sql = dialect.createIndexSql(index, false); !sql.isEmpty())
            text += sql + QStringLiteral(";\n");
    for (const QString &statement : dialect.itemSearchIndexSql(false))
        text += statement + QStringLiteral(";\n");
    return text;
}

QByteArray posSchemaFile()
{
    QString text = QStringLiteral("-- Marqueta POS schema\n");
    for (const SqlDialect *dialect : {&SqlDialect::sqlite(), &SqlDialect::postgres()})
        text += sectionMarker(*dialect) + QLatin1Char('\n') + render(*dialect);
    return InvertBits(text.toUtf8());
}

// A marker line switches sections: its own dialect's marker starts collecting, any other marker
// stops it, and lines before the first marker are dropped. A trailing CR is chopped first so that
// files with CRLF line endings still match.
QStringList statementsFor(const QString &plainText, const SqlDialect &dialect)
{
    const QString marker = sectionMarker(dialect);
    const QStringList lines = plainText.split(QLatin1Char('\n'));
    QString section;
    bool inSection = false;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("-- dialect: "))) {
            inSection = line.trimmed() == marker;
            continue;
        }
        if (inSection)
            section += line + QLatin1Char('\n');
    }
    return SqlDialect::splitBatch(section);
}

} // namespace SchemaScript
