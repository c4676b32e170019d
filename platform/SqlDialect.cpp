/*
 * Holds the engine-neutral parts of SqlDialect: DDL text built from schema definitions, catalogue
 * helpers that run a query and throw DbError on failure, LIKE pattern escaping, and the conditions
 * that page through a list by key. These methods call the subclass's own pieces (columnTypeSql,
 * nullsFirst, ignoringCaseKey, likeIgnoringCase), so the same code yields each engine's text.
 * SqlDates reads stored date-times from either engine, trying a hand-written reader of the fixed
 * stored form before Qt's general parsers. sqlFlag turns any stored flag into a bool.
 */
#include "SqlDialect.h"

#include "Database.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

// One column per line, its name and then the engine's type for it: columns A and B give "CREATE
// TABLE T (\n    A <type>,\n    B <type>\n)".
QString SqlDialect::createTableSql(const schema::TableDef &table) const
{
    QStringList columns;
    for (const schema::ColumnDef &c : table.columns)
        columns << QLatin1String(c.name) + QLatin1Char(' ') + columnTypeSql(c);
    return QStringLiteral("CREATE TABLE ") + QLatin1String(table.name) + QStringLiteral(" (\n    ") +
           columns.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)");
}

// Only Unique and UniqueIgnoringCase get UNIQUE. CONCURRENTLY is written only on PostgreSQL,
// whatever the flag says. The empty returns below mean the engine needs no such index.
QString SqlDialect::createIndexSql(const schema::IndexDef &index, bool ifMissing, bool concurrently) const
{
    const bool postgres = engine() == Engine::PostgreSQL;
    QString key;
    switch (index.key) {
    case schema::IndexKey::Plain:
    case schema::IndexKey::Unique:
        key = QLatin1String(index.columns);
        break;
    case schema::IndexKey::Covering:
        if (postgres)
            return QString();
        key = QLatin1String(index.columns);
        break;
    // Each comma-separated column goes through this dialect's nullsFirst, so "A,B" becomes "A
    // NULLS FIRST, B NULLS FIRST" with the base version, or stays bare where a subclass returns
    // the column as it is.
    case schema::IndexKey::NullsFirst: {
        QStringList keys;
        for (const QString &column : QString::fromLatin1(index.columns).split(QLatin1Char(',')))
            keys << nullsFirst(column.trimmed());
        key = keys.join(QStringLiteral(", "));
        break;
    }
    case schema::IndexKey::IgnoringCase:
    case schema::IndexKey::UniqueIgnoringCase:
        key = ignoringCaseKey(QLatin1String(index.columns));
        break;
    // Only the first column is folded: "StkCode, StkDept" gives ignoringCaseKey(StkCode) followed
    // by a plain StkDept.
    case schema::IndexKey::IgnoringCaseTwin: {
        if (!postgres)
            return QString();
        QStringList keys = QString::fromLatin1(index.columns).split(QLatin1Char(','));
        for (QString &column : keys)
            column = column.trimmed();
        keys.first() = ignoringCaseKey(keys.first());
        key = keys.join(QStringLiteral(", "));
        break;
    }
    }
    return QStringLiteral("CREATE ") + (index.key == schema::IndexKey::UniqueIgnoringCase || index.key == schema::IndexKey::Unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") + (concurrently && postgres ? QStringLiteral("CONCURRENTLY ") : QString()) +
           (ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString()) + QLatin1String(index.name) + QStringLiteral(" ON ") +
           QLatin1String(index.table) + QStringLiteral(" (") + key + QLatin1Char(')') +
           (index.partial() ? QStringLiteral(" WHERE ") + indexCondition(index) : QString());
}

QString SqlDialect::indexCondition(const schema::IndexDef &index) const
{
    // A case-free text condition, when it names a column, wins over the literal where text.
    return index.whereText.column ? textIgnoringCase(index.whereText) : QLatin1String(index.where);
}

QString SqlDialect::textIgnoringCase(const schema::CaseFreeText &condition) const
{
    // A constant of the program's, written into the statement: an engine matches a partial index only to
    // a condition written as the index states it, never to a bound value.
    QString text = QString::fromLatin1(condition.text).toLower();
    // Doubling each quote keeps the constant a single SQL literal. Lowering it lets it match a
    // lower() key, and under NOCASE it compares the same either way.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return ignoringCaseKey(QLatin1String(condition.column)) + QStringLiteral(" = '") + text + QLatin1Char('\'');
}

QString SqlDialect::addColumnSql(const QString &table, const QString &column, const QString &type) const
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type);
}

// The values are bound positionally, in list order. Only the existence of a first row is reported;
// the rows themselves are not read.
bool SqlDialect::anyRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q.next();
}

// The match is anchored and ignores case: "varchar(10)" and " VARCHAR(40) " give 10 and 40, but
// "VARCHAR(10) NOT NULL" or "TEXT" give nullopt.
std::optional<int> SqlDialect::varcharWidth(const QString &type)
{
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = varchar.match(type.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

QSet<QString> SqlDialect::firstColumnLowered(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
    QSet<QString> texts;
    while (q.next())
        texts.insert(q.value(0).toString().toLower());
    throwIfReadFailed(q);
    return texts;
}

QString SqlDialect::containsPattern(const QString &text)
{
    QString escaped;
    // Room for the two "%" and a couple of escapes; longer results simply grow.
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    // "50%" gives "%50\%%", and "a_b" gives "%a\_b%". A plain character passes through unchanged.
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

SqlDialect::Condition SqlDialect::anyContains(const QStringList &columns, const QString &text) const
{
    Condition c;
    QStringList parts;
    const QString pattern = containsPattern(text);
    for (const QString &column : columns) {
        parts << QLatin1Char('(') + likeIgnoringCase(column) + QLatin1Char(')');
        // One copy of the pattern per column, so the values line up with the "?" placeholders in
        // the order the parts are joined.
        c.values << pattern;
    }
    c.sql = QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return c;
}

SqlDialect::Condition SqlDialect::rowsAfter(const QStringList &columns, const QVariantList &key) const
{
    // Built from the last column back: after(i) = column i after its value, or equal to it and after(i + 1).
    // Nothing sorts before a null, and a null sorts before every value.
    Condition after;
    // Trace with columns (A, ID) and key (5, 9). At i = 1 the condition is "ID > ?" with [9]. At i
    // = 0 it becomes "(A > ? OR (A = ? AND ID > ?))" with [5, 5, 9]. A key shorter than columns
    // gives invalid QVariants, which isNull treats as null.
    for (qsizetype i = columns.size() - 1; i >= 0; --i) {
        const QString &column = columns[i];
        const QVariant &value = key.value(i);
        Condition here;
        // With a null key value, every non-null value sorts after it, and equality is IS NULL with
        // nothing bound. For example, a null A gives "(A IS NOT NULL OR (A IS NULL AND ...))".
        if (value.isNull())
            here.sql = column + QStringLiteral(" IS NOT NULL");
        else {
            here.sql = column + QStringLiteral(" > ?");
            here.values << value;
        }
        if (!after.sql.isEmpty()) {
            const QString equal = value.isNull() ? column + QStringLiteral(" IS NULL") : column + QStringLiteral(" = ?");
            here.sql = QLatin1Char('(') + here.sql + QStringLiteral(" OR (") + equal + QStringLiteral(" AND ") + after.sql + QStringLiteral("))");
            if (!value.isNull())
                here.values << value;
            here.values += after.values;
        }
        after = here;
    }
    // The OR above hides the start from the engine: say it once more as a plain range it can seek to.
    if (!columns.isEmpty() && !key.value(0).isNull()) {
        // Completing the trace: "A >= ? AND (A > ? OR ...)" with [5, 5, 5, 9]. The range is
        // skipped when the first key value is null, since every row then qualifies on A.
        after.sql = columns.first() + QStringLiteral(" >= ? AND ") + after.sql;
        after.values.prepend(key.value(0));
    }
    return after;
}

QVariant SqlDialect::toStored(const QVariant &value) const
{
    // The base version converts only bools, true to 1 and false to 0. Every other value passes
    // through unchanged.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QStringList SqlDialect::splitBatch(const QString &batch)
{
    QStringList statements;
    QString current;
    const QStringList lines = batch.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and "--" lines are dropped only between statements. Inside a statement they
        // are kept as text.
        if (current.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))))
            continue;
        // A statement ends only where a line's trimmed text ends in ";". A ";" in the middle of a
        // line does not split. The text from the last ";" on, including trailing blanks, is
        // dropped.
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current += line.left(line.lastIndexOf(QLatin1Char(';')));
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            // Lines are joined with LF, since any CR was stripped above.
            current += line + QLatin1Char('\n');
        }
    }
    // A final statement with no closing ";" is still returned.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

namespace SqlDates {

namespace {
// The stored form read by hand: reports read thousands of dates, and the general parser costs tens of
// microseconds each. Takes "yyyy-MM-dd" with an optional " HH:mm", ":ss" and ".zzz" (or "T" for the
// blank); anything else is left to the general parser.
bool readStoredForm(QStringView text, QDate *dateOut, QTime *timeOut)
{
    // Reads exactly `digits` decimal digits starting at `at`. It is false when the text is too
    // short or holds a non-digit.
    auto number = [&](qsizetype at, int digits, int *out) {
        if (at + digits > text.size())
            return false;
        int n = 0;
        for (int i = 0; i < digits; ++i) {
            const QChar c = text[at + i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            n = n * 10 + (c.unicode() - '0');
        }
        *out = n;
        return true;
    };
    auto at = [&](qsizetype i, char c) { return i < text.size() && text[i] == QLatin1Char(c); };
    int year, month, day, hour = 0, minute = 0, second = 0, ms = 0;
    // The date sits at fixed positions 0 to 9. Its "{}" returns are false.
    if (!number(0, 4, &year) || !at(4, '-') || !number(5, 2, &month) || !at(7, '-') || !number(8, 2, &day))
        return {};
    qsizetype end = 10;
    // Accepted lengths are 10 (date only), 16 (minutes), 19 (seconds) and 23 (milliseconds). Any
    // other trailing text fails at the length check below.
    if (text.size() > 10) {
        if (!(at(10, ' ') || at(10, 'T')) || !number(11, 2, &hour) || !at(13, ':') || !number(14, 2, &minute))
            return {};
        end = 16;
        if (at(16, ':')) {
            if (!number(17, 2, &second))
                return {};
            end = 19;
            if (at(19, '.')) {
                if (!number(20, 3, &ms))
                    return {};
                end = 23;
            }
        }
    }
    if (end != text.size())
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    // Fields that are digits but out of range, such as month 13 or hour 25, are refused here.
    if (!date.isValid() || !time.isValid())
        return false;
    *dateOut = date;
    *timeOut = time;
    return true;
}

QDateTime parseStoredForm(QStringView text, Qt::TimeSpec zone = Qt::LocalTime)
{
    QDate date;
    QTime time;
    // Gives an invalid QDateTime for anything that is not the stored form, so callers can test
    // isValid().
    return readStoredForm(text, &date, &time) ? QDateTime(date, time, zone) : QDateTime();
}
} // namespace

QDateTime toDateTime(const QVariant &value)
{
    // Order of tries: null, a QDateTime as it is, a QDate at local midnight, then trimmed text
    // through the fast reader, the listed formats and finally ISO with milliseconds.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    if (const QDateTime stored = parseStoredForm(text); stored.isValid())
        return stored;
    for (const char *form : {StoredForm, "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(form));
        if (parsed.isValid())
            return parsed;
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QDateTime toWallClock(const QVariant &value)
{
    // Stored-form text is read straight into UTC fields, skipping local-time handling. Empty text
    // returns that invalid result without the slower path.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (const QDateTime stored = parseStoredForm(text, Qt::UTC); stored.isValid() || text.isEmpty())
            return stored;
    }
    const QDateTime local = toDateTime(value);
    // The same date and time fields, relabelled UTC with no shift of the clock.
    return local.isValid() ? QDateTime(local.date(), local.time(), Qt::UTC) : QDateTime();
}

QDate toDate(const QVariant &value)
{
    // The day of a stored text needs no date-time made: a list reads one for every row.
    if (value.typeId() == QMetaType::QString) {
        // Reads the variant's string in place rather than through toString().
        const QString &text = *static_cast<const QString *>(value.constData());
        const QStringView trimmed = QStringView(text).trimmed();
        QDate date;
        QTime time;
        if (trimmed.isEmpty())
            return {};
        if (readStoredForm(trimmed, &date, &time))
            return date;
    }
    return toWallClock(value).date();
}

} // namespace SqlDates

bool sqlFlag(const QVariant &value)
{
    // Null gives false. Numbers and numeric text are true when non-zero, so "0" and "0.0" give
    // false and "2" gives true. Any other text is true only for "true" or "t" in any case, so
    // "yes" gives false.
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        return number != 0.0;
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("t");
}
