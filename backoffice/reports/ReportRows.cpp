#include "ReportRows.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlError>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace {
StatementObserver &observer()
{
    static StatementObserver o;
    return o;
}
} // namespace

void setStatementObserver(StatementObserver o)
{
    observer() = std::move(o);
}

void observeStatement(const QString &sql, const QVariantList &values)
{
    if (observer())
        observer()(sql, values);
}

QSqlQuery execReportStatement(const Database &db, const QString &sql, const QVariantList &values)
{
    observeStatement(sql, values);
    return db.exec(sql, values);
}

namespace {

// Whether readReportRows may leave a long statement's later rows to the layout (see StagedRowReading).
thread_local int stagedReadings = 0;

// The first rows of a statement read in stages: enough for a page or two at once.
constexpr int FirstStagedRows = 512;

// Turns a statement's rows into the report's: the days and stamps made of the stored text, the derived
// columns appended. Reads as many as asked, and on from there when asked again.
class ReportRowReader final : public ReportRowFeed
{
public:
    ReportRowReader(std::unique_ptr<HeldQuery> held, QSqlQuery query, const RowShape &shape)
        : m_held(std::move(held)), m_query(m_held ? QSqlQuery() : std::move(query)), m_derived(shape.derived)
    {
        const QSqlRecord record = results().record();
        for (int i = 0; i < record.count(); ++i)
            m_fields << record.fieldName(i);
        m_lookup = FieldLookup(m_fields);
        m_read = int(m_fields.size());
        m_kinds = QVector<Kind>(m_read, Kind::Plain);
        for (const QString &f : shape.days)
            if (const int i = m_lookup.index(f); i >= 0)
                m_kinds[i] = Kind::Day;
        for (const QString &f : shape.stamps)
            if (const int i = m_lookup.index(f); i >= 0)
                m_kinds[i] = Kind::Stamp;
        for (const DerivedColumn &c : m_derived)
            m_fields << c.name;
        m_previousRead = QVariantList(m_read);
        m_previousKept = QVariantList(m_read);
    }

    // The columns read and derived.
    const QStringList &fields() const { return m_fields; }

    bool readMore(ReportRowBlocks &into, int rows) override
    {
        if (!m_failure.isEmpty())
            throw DbError(m_failure);
        QSqlQuery &query = results();
        into.widen(int(m_fields.size()));
        for (int made = 0; made < rows; ++made) {
            if (!query.next()) {
                m_failure = rowsCutShort(query);
                if (!m_failure.isEmpty())
                    throw DbError(m_failure);
                return false;
            }
            // The values moved into their places in the row.
            QVariant *out = into.appendRow();
            for (int i = 0; i < m_read; ++i) {
                QVariant value = query.value(i);
                if (m_kinds[i] == Kind::Plain) {
                    out[i] = std::move(value);
                    continue;
                }
                // A list's rows repeat their neighbours' dates (an invoice's on each of its lines): a stored
                // date the same as the row before's shares the day or date-time made of it.
                if (sameText(value, m_previousRead[i])) {
                    out[i] = m_previousKept[i];
                    continue;
                }
                QVariant kept = m_kinds[i] == Kind::Day ? QVariant(SqlDates::toDate(value)) : QVariant(SqlDates::toWallClock(value));
                m_previousRead[i] = std::move(value);
                m_previousKept[i] = kept;
                out[i] = std::move(kept);
            }
            // The derived columns see only the columns read: their names are not in the lookup.
            const RowValues values(m_lookup, out, m_read);
            for (int d = 0; d < int(m_derived.size()); ++d)
                out[m_read + d] = m_derived[d].value(values);
        }
        return true;
    }

private:
    enum class Kind : quint8 { Plain, Day, Stamp };
    // Two texts that are the same in every way, neither of them NULL (a QString variant is null by its flag).
    static bool sameText(const QVariant &a, const QVariant &b)
    {
        if (reportTypeOf(a) != QMetaType::QString || reportTypeOf(b) != QMetaType::QString || a.data_ptr().is_null
            || b.data_ptr().is_null)
            return false;
        const QString &x = *static_cast<const QString *>(a.constData());
        const QString &y = *static_cast<const QString *>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    QSqlQuery &results() { return m_held ? m_held->query() : m_query; }

    std::unique_ptr<HeldQuery> m_held;
    QSqlQuery m_query;
    QVector<DerivedColumn> m_derived;
    QStringList m_fields;
    FieldLookup m_lookup;
    int m_read = 0;
    QVector<Kind> m_kinds;
    QVariantList m_previousRead, m_previousKept;
    QString m_failure;
};

} // namespace

StagedRowReading::StagedRowReading()
{
    ++stagedReadings;
}

StagedRowReading::~StagedRowReading()
{
    --stagedReadings;
}

CaseFreeGroups::CaseFreeGroups(const SqlDialect &dialect, const QStringList &columns)
{
    for (const QString &column : columns)
        m_keys << dialect.groupIgnoringCase(column);
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_shown << (i + 1 < columns.size() ? dialect.groupSpellingOver(columns[i], m_keys.mid(0, i + 1)) : dialect.groupSpelling(columns[i]))
                       + QStringLiteral(" AS ") + columns[i].section(QLatin1Char('.'), -1);
}

ReportData readReportRows(const Database &db, const QString &sql, const QVariantList &values, const RowShape &shape)
{
    observeStatement(sql, values);
    if (stagedReadings > 0) {
        auto reader = std::make_unique<ReportRowReader>(db.execHeld(sql, values), QSqlQuery(), shape);
        ReportRowBlocks first(int(reader->fields().size()));
        const QStringList fields = reader->fields();
        if (reader->readMore(first, FirstStagedRows))
            return ReportData::staged(fields, std::move(first), std::move(reader));
        return ReportData(fields, std::move(first));
    }
    ReportRowReader reader(nullptr, db.exec(sql, values), shape);
    ReportRowBlocks rows(int(reader.fields().size()));
    reader.readMore(rows, std::numeric_limits<int>::max());
    return ReportData(reader.fields(), std::move(rows));
}

double ratio(double a, double b)
{
    // A divisor of 1e-9 or more is no zero to 9 decimals, without rounding it to see.
    return !(std::fabs(b) >= 1e-9) && roundTo(b, 9) == 0.0 ? 0.0 : a / b;
}

ReportGroup &groupWithHeader(StandardReport &report, const QString &key, ReportExpression header, const QString &footerCaption)
{
    ReportGroup &g = report.group(key);
    g.header(StandardReport::RowHeight + 1).expr({0.5, 0.5, report.contentWidth() - 1.0, StandardReport::RowHeight}, std::move(header)).bold();
    if (!footerCaption.isEmpty())
        report.addTotals(g.footer(StandardReport::RowHeight + 2), footerCaption);
    return g;
}

double addSummaryBlock(Band &band, double top, const QString &heading, const QVector<std::pair<QString, BandValue>> &lines)
{
    const double row = StandardReport::RowHeight;
    if (!heading.isEmpty()) {
        band.text({0.5, top, 120, row}, heading).bold();
        top += row;
    }
    for (const auto &[caption, value] : lines) {
        band.text({0.5, top, 90, row}, caption);
        addBandValue(band, {90, top, 45, row}, value).right();
        top += row;
    }
    return top + 2;
}
