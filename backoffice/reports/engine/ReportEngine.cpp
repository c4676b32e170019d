/*
 * Turns a report's definition and its rows into a laid-out document. ReportData keeps the rows in
 * ReportRowBlocks: either all read at once from a query, or staged, with a feed that reads more as
 * the layout reaches them. Band, ReportGroup and Report are builders that collect items, groups,
 * sums, margins and columns. ReportLayouter walks the rows in order: it finds group breaks, prints
 * footers and headers, breaks pages and columns, and keeps running sums per report, page and group
 * level. Each band print goes into the document's ReportLayoutStore, from which pages and rows are
 * made when read; Report::layout runs the layouter in one call, ReportLayoutJob a slice at a time.
 */
#include "ReportEngine.h"

#include "ReportFormat.h"
#include "ReportLayoutStore.h"
#include "platform/Database.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <numeric>

// ---------------------------------------------------------------------------------------------- data

FieldLookup::FieldLookup(const QStringList &fields)
{
    // Two tables: exact names and lower-cased names, each to its column. With duplicate names the
    // later column wins in both, e.g. fields "Id","ID" fold "id" to 1 while "Id" stays 0 and "ID"
    // 1.
    for (int i = 0; i < fields.size(); ++i) {
        m_folded.insert(fields.at(i).toLower(), i);
        m_asked.insert(fields.at(i), i);
    }
}

// An exact name is answered from m_asked; a miss is folded once and its answer, -1 included, is
// put into m_asked, so a name that matches no field is not lower-cased again on the next ask.
int FieldLookup::byName(const QString &field) const
{
    const auto asked = m_asked.constFind(field);
    if (asked != m_asked.constEnd())
        return asked.value();
    // A name is folded once, the first time it is asked for.
    const int index = m_folded.value(field.toLower(), -1);
    m_asked.insert(field, index);
    return index;
}

int FieldLookup::firstAsked(const QString &field, size_t freeSlot) const
{
    // The slot is the caller's choice; this only fills it, and only while fewer than three
    // quarters of PlaceSlots are taken, so later names still get their index but are not placed.
    const int index = byName(field);
    // Three quarters full at most, so that a look along finds a free slot soon; names made afresh at each
    // ask (never the same place twice) fill it once and are found by name after that.
    if (m_placesFilled < PlaceSlots * 3 / 4) {
        m_places[freeSlot] = {field, index, true};
        ++m_placesFilled;
    }
    return index;
}

// The width is the larger of the asked width and the longest list, e.g. width 3 with lists of 2
// and 4 values makes every row 4 wide. An empty list returns blocks of that width holding no rows.
ReportRowBlocks ReportRowBlocks::of(QVector<QVariantList> rows, int width)
{
    for (const QVariantList &row : std::as_const(rows))
        width = qMax(width, int(row.size()));
    ReportRowBlocks blocks(width);
    if (rows.isEmpty())
        return blocks;
    // Each list is a block of one row: the lists are kept, only a shorter one made as wide as the rest.
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (rows.at(r).size() < width)
            rows[r].resize(width);
    // A block shift of 0 marks one row per block, which is what lets the lists be kept whole
    // rather than copied into larger blocks.
    blocks.m_blockShift = 0;
    blocks.m_size = rows.size();
    blocks.m_blocks = std::move(rows);
    return blocks;
}

// Blocks are appended in order; a block after the first gets room for blockMask() + 1 rows of
// m_width values at once, so filling it does not reallocate.
void ReportRowBlocks::newBlock()
{
    m_blocks.append(QVector<QVariant>());
    // The first block grows with its rows, so that a short report takes what it needs; a long one's
    // later blocks are made whole.
    if (m_blocks.size() > 1)
        m_blocks.last().reserve((blockMask() + 1) * m_width);
}

void ReportRowBlocks::append(const QVariantList &row)
{
    // A copy of the caller's list, which stays untouched, taken by the moving overload.
    append(QVariantList(row));
}

void ReportRowBlocks::append(QVariantList &&row)
{
    // Widening first means the row is never cut to an older, narrower width.
    widen(int(row.size()));
    // In the one-row-per-block form a list of exactly the width becomes a block itself, with no
    // copying of its values.
    if (m_blockShift == 0 && row.size() == m_width) {
        m_blocks.append(std::move(row));
        ++m_size;
        return;
    }
    QVariant *out = appendRow();
    // A list shared with others is read through const iterators: moving from it would first make
    // it detach and copy everything only to move from that copy.
    if (row.isDetached())
        std::move(row.begin(), row.end(), out);
    else
        std::copy(row.cbegin(), row.cend(), out);
}

void ReportRowBlocks::widen(int width)
{
    // Never narrows: a shorter width leaves the rows as they are.
    if (width <= m_width)
        return;
    // With no rows yet only the width changes; blocks made for the old width are dropped so that
    // new ones are sized to the new width.
    if (m_size == 0) {
        m_width = width;
        m_blocks.clear();
        return;
    }
    // Otherwise every row is copied into blocks of the new width, keeping the block shift; each
    // row's old m_width values go to the front of its new row. This costs a copy of all rows, once
    // per widening.
    ReportRowBlocks wider(width);
    wider.m_blockShift = m_blockShift;
    for (qsizetype r = 0; r < m_size; ++r) {
        const QVariant *from = row(r);
        std::copy(from, from + m_width, wider.appendRow());
    }
    *this = std::move(wider);
}

// The number of fields is the least width, so a row shorter than the field list is padded with
// null values.
ReportData::ReportData(const QStringList &fields, QVector<QVariantList> rows)
    : m_fields(fields), m_lookup(fields), m_rows(ReportRowBlocks::of(std::move(rows), int(fields.size())))
{
}

ReportData::ReportData(const QStringList &fields, ReportRowBlocks rows) : m_fields(fields), m_lookup(fields), m_rows(std::move(rows))
{
}

QString rowsCutShort(const QSqlQuery &query)
{
    // A query that stopped on an error rather than at its end reports that error; an empty text
    // means the read reached the end.
    if (!query.lastError().isValid())
        return {};
    return QStringLiteral("The report's rows could not be read to the end: ") + query.lastError().text();
}

// QSqlQuery::next gives false both at the end and on a failed read, so the error is checked after
// the loop and turned into a DbError instead of a report with rows silently missing.
ReportData ReportData::fromQuery(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    ReportData data(fields);
    // A failed read is told by rowsCutShort, with the report's own words.
    while (query.next()) {
        // The row's room is made first and filled by column index, in the record's order.
        QVariant *row = data.m_rows.appendRow();
        for (int i = 0; i < fields.size(); ++i)
            row[i] = query.value(i);
    }
    if (const QString failure = rowsCutShort(query); !failure.isEmpty())
        throw DbError(failure);
    return data;
}

ReportData ReportData::fromQuery(const Database &db, const QString &sql, const QVariantList &values)
{
    // The statement runs through the Database wrapper, and its rows are read to the end here.
    QSqlQuery query = db.exec(sql, values);
    return fromQuery(query);
}

ReportData ReportData::staged(const QStringList &fields, ReportRowBlocks firstRows, std::unique_ptr<ReportRowFeed> feed)
{
    ReportData data(fields);
    // The staged rows and the feed are held through a shared pointer, so a copy of this data made
    // by default copying, such as the layouter's, reads on from the same feed and sees the same
    // rows.
    data.m_staged = std::make_shared<Staged>();
    data.m_staged->rows = std::move(firstRows);
    data.m_staged->feed = std::move(feed);
    return data;
}

bool ReportData::readMore(int rows) const
{
    // Nothing is read once the data is complete.
    if (isComplete())
        return false;
    const qsizetype before = m_staged->rows.size();
    // A feed returning false has reached its end; it is dropped then. The result says only whether
    // rows were added, so a last read that adds rows and ends gives true, and the call after it
    // false.
    if (!m_staged->feed->readMore(m_staged->rows, rows))
        m_staged->feed.reset(); // read to the end: the statement (and its connection) go now
    return m_staged->rows.size() > before;
}

void ReportData::ownRows()
{
    // Data that never was staged already owns its rows.
    if (!m_staged)
        return;
    // Every row still to come is read before the staged rows become this data's own, after which
    // the feed is gone.
    readAll();
    m_rows = m_staged->rows;
    m_staged.reset();
}

const QVariant &ReportData::absent()
{
    // One static null value, so that methods returning a reference have something to return for a
    // cell that does not exist.
    static const QVariant none;
    return none;
}

const QVariant &ReportData::readOnTo(int row, int field) const
{
    const QVariant &none = absent();
    // Rows past those at hand are read in batches of at least 256, or enough to reach the row:
    // with 300 at hand, row 1000 asks for 701 and row 310 for 256. The loop ends when the row is
    // in or a read adds nothing.
    if (row >= rows().size() && !isComplete())
        while (row >= rows().size() && readMore(qMax(256, int(row - rows().size() + 1)))) {
        }
    const ReportRowBlocks &all = rows();
    // An index outside the rows or the width gives the null value instead of reading out of range.
    if (row < 0 || row >= all.size() || field < 0 || field >= all.width())
        return none;
    return all.row(row)[field];
}

// ---------------------------------------------------------------------------------------------- bands

BandItem &Band::add(BandItem item)
{
    m_items.push_back(std::move(item));
    // The item is returned so a caller can chain its setters onto the item the band holds.
    return m_items.back();
}

BandItem &Band::text(const QRectF &rect, const QString &text)
{
    BandItem item;
    item.m_rect = rect;
    // A fixed text, printed as given on every print.
    item.m_literal = text;
    return add(std::move(item));
}

BandItem &Band::value(const QRectF &rect, const QVariant &value)
{
    BandItem item;
    item.m_rect = rect;
    // A fixed value, kept as a QVariant rather than text.
    item.m_literal = value;
    return add(std::move(item));
}

BandItem &Band::field(const QRectF &rect, const QString &field)
{
    BandItem item;
    item.m_rect = rect;
    // The field is named here and resolved to its column by the layouter on the band's first
    // print.
    item.m_source = BandItem::Source::Field;
    item.m_field = field;
    return add(std::move(item));
}

BandItem &Band::expr(const QRectF &rect, ReportExpression expression)
{
    BandItem item;
    item.m_rect = rect;
    item.m_source = BandItem::Source::Expression;
    item.m_expression = std::move(expression);
    return add(std::move(item));
}

BandItem &Band::sum(const QRectF &rect, const QString &name)
{
    BandItem item;
    item.m_rect = rect;
    item.m_source = BandItem::Source::Sum;
    // The name is looked up among the report's sums without regard to case; a name no sum declares
    // makes the layouter add a sum over the field of that name.
    item.m_field = name;
    return add(std::move(item));
}

BandItem &Band::pageNumbers(const QRectF &rect)
{
    // The text is made per page from the page and page count, e.g. page 3 of 10 gives "Page 3 of
    // 10".
    return pageText(rect, [](int page, int pages) {
        return QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" of ") + QString::number(pages);
    });
}

BandItem &Band::pageText(const QRectF &rect, std::function<QString(int, int)> text)
{
    BandItem item;
    item.m_rect = rect;
    item.m_source = BandItem::Source::PageText;
    item.m_pageText = std::move(text);
    return add(std::move(item));
}

BandItem &Band::drawn(BandItem::Kind kind, const QRectF &rect, double penWidthMm)
{
    BandItem item;
    item.m_kind = kind;
    item.m_rect = rect;
    // A shape keeps the item's default source; only its kind, place and pen width are set.
    item.m_penWidth = penWidthMm;
    return add(std::move(item));
}

BandItem &Band::line(double x1, double y1, double x2, double y2, double widthMm)
{
    // The rectangle is built from the two points as given, not normalised, so a line drawn up and
    // to the right keeps its direction through a negative height.
    return drawn(BandItem::Kind::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)), widthMm);
}

BandItem &Band::rect(const QRectF &rect, double penWidthMm)
{
    return drawn(BandItem::Kind::Rect, rect, penWidthMm);
}

BandItem &Band::ellipse(const QRectF &rect, double penWidthMm)
{
    return drawn(BandItem::Kind::Ellipse, rect, penWidthMm);
}

BandItem &Band::image(const QRectF &rect, const QImage &image)
{
    BandItem item;
    item.m_kind = BandItem::Kind::Image;
    item.m_rect = rect;
    // The image is copied into the band's own list; the item keeps only its place there, and the
    // layouter copies it into the document once per item.
    item.m_image = int(m_images.size());
    m_images.push_back(image);
    return add(std::move(item));
}

BandItem &Band::image(const QRectF &rect, std::function<QImage(const ReportContext &)> image)
{
    BandItem item;
    item.m_kind = BandItem::Kind::Image;
    item.m_rect = rect;
    // Made anew at each print from that print's context; a null image prints nothing for that
    // print.
    item.m_rowImage = std::move(image);
    return add(std::move(item));
}

Band &Band::alternate(const QColor &shade, const QColor &designColour)
{
    // The band alternates between white and the shade on each print, starting from the design
    // colour; the toggling itself is in ReportLayouter::emitBand.
    m_shade = shade.rgba();
    m_designColour = designColour.rgba();
    return *this;
}

Band &ReportGroup::header(double heightMm)
{
    // Made on the first call only: a later call returns the same band and its height is ignored.
    if (!m_header)
        m_header = std::make_unique<Band>(BandKind::GroupHeader, heightMm);
    return *m_header;
}

Band &ReportGroup::footer(double heightMm)
{
    if (!m_footer)
        m_footer = std::make_unique<Band>(BandKind::GroupFooter, heightMm);
    return *m_footer;
}

// ---------------------------------------------------------------------------------------------- report

void Report::setMargins(double left, double top, double right, double bottom)
{
    // Kept as left, top, right, bottom, the order contentWidth and the layouter read them in.
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
}

Band &Report::makeBand(std::unique_ptr<Band> &slot, BandKind kind, double heightMm)
{
    // Each band slot is filled once; the height of the first call stands for later calls too.
    if (!slot)
        slot = std::make_unique<Band>(kind, heightMm);
    return *slot;
}

Band &Report::titleBand(double h) { return makeBand(m_title_, BandKind::Title, h); }
Band &Report::pageHeader(double h) { return makeBand(m_pageHeader, BandKind::PageHeader, h); }
Band &Report::columnHeader(double h) { return makeBand(m_columnHeader, BandKind::ColumnHeader, h); }
Band &Report::detail(double h) { return makeBand(m_detail, BandKind::Detail, h); }
Band &Report::summary(double h) { return makeBand(m_summary, BandKind::Summary, h); }
Band &Report::pageFooter(double h) { return makeBand(m_pageFooter, BandKind::PageFooter, h); }

Band &Report::subDetail(double h, std::function<ReportData(const ReportContext &)> rows)
{
    // The row source is replaced on every call, while the band is made only on the first.
    m_subRows = std::move(rows);
    return makeBand(m_subDetail, BandKind::SubDetail, h);
}

ReportGroup &Report::group(const QString &field)
{
    // The key reads the field through the context; the recorded field name lets the layouter
    // compare the rows' cells directly instead of calling the key.
    ReportGroup &made = group([field](const ReportContext &context) { return context.value(field); });
    made.m_keyField = field;
    return made;
}

ReportGroup &Report::group(ReportExpression key)
{
    // Groups nest in the order they are declared: the first is the outermost, level 0.
    m_groups.emplace_back();
    m_groups.back().m_key = std::move(key);
    return m_groups.back();
}

void Report::runningSum(const QString &name, const QString &field, bool overSubDetail)
{
    runningSum(name, [field](const ReportContext &context) { return context.number(field); }, overSubDetail);
    // The field is recorded after the fact, so that a sum over a field of the detail row is read
    // straight from its column.
    m_sums.back().field = field;
}

void Report::runningSum(const QString &name, std::function<double(const ReportContext &)> value, bool overSubDetail)
{
    // A sum made from a function has no field, so the layouter always calls the function for it.
    m_sums.push_back({name, std::move(value), overSubDetail, QString()});
}

double Report::contentWidth() const
{
    // A4 in millimetres; e.g. portrait with left and right margins of 15 leaves 180.
    const QSizeF page = m_orientation == PageOrientation::Landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    return page.width() - m_margins[0] - m_margins[2];
}

void Report::setColumns(int count, double gapMm)
{
    // At least one column and no negative gap, so that columnWidth never divides by zero.
    m_columns = qMax(1, count);
    m_columnGap = qMax(0.0, gapMm);
}

double Report::columnWidth() const
{
    // The gaps come between columns only: 180 mm in 3 columns with a 5 mm gap gives (180 - 10) /
    // 3, about 56.67 mm each.
    return (contentWidth() - m_columnGap * (m_columns - 1)) / m_columns;
}

// ---------------------------------------------------------------------------------------------- layout

namespace {
// Rows still being read are asked for at least this many at a time.
constexpr int RowsReadAtOnce = 256;

// What the layout keeps for each band, found by the band's address: a report has only a handful of bands,
// so a look along them is quicker than a hash at every print.
template <typename Value>
class BandMap
{
public:
    const Value *find(const Band *band) const
    {
        // A look along the entries by address; a band not yet seen gives null.
        for (const auto &entry : m_entries)
            if (entry.first == band)
                return &entry.second;
        return nullptr;
    }
    // A band not yet seen gets a value-initialised entry (0 for QRgb and int). Entries live in a
    // vector, so a returned reference holds only until the next new band is added.
    Value &operator[](const Band *band)
    {
        for (auto &entry : m_entries)
            if (entry.first == band)
                return entry.second;
        m_entries.emplace_back(band, Value{});
        return m_entries.back().second;
    }

private:
    std::vector<std::pair<const Band *, Value>> m_entries;
};

// Whether two group keys are the same, as QVariant's == says: numbers and texts of one type compared
// straight, anything else through QVariant.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // For these types QVariant::isNull is the value's own null mark.
    const int type = reportTypeOf(a);
    // The quick comparisons apply only when both values are of the same type and neither is null;
    // a null key, or any other type, is compared by QVariant, so a null and a filled value differ
    // as QVariant says.
    if (type == reportTypeOf(b) && !a.data_ptr().is_null && !b.data_ptr().is_null) {
        switch (type) {
        case QMetaType::Int: return *static_cast<const int *>(a.constData()) == *static_cast<const int *>(b.constData());
        case QMetaType::LongLong: return *static_cast<const qlonglong *>(a.constData()) == *static_cast<const qlonglong *>(b.constData());
        case QMetaType::QString: return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
        default: break;
        }
    }
    return a == b;
}

// A sum or group key that is not read straight from a field of the row.
constexpr int Computed = -2;
} // namespace

// Lays a report out into a ReportDocument, row by row, in as many calls to advance as the caller
// likes. It writes the document's store through m_store, keeps the group keys of the row before,
// the running sums and counts, the page position and the column flow between calls, and must
// outlive none of the objects it references: the report and the document.
class ReportLayouter
{
public:
    ReportLayouter(const Report &report, const QDateTime &printedAt, ReportDocument &document);
    // Lays out up to `rowBudget` more rows (all that are left with the largest budget); true when the
    // report is complete.
    bool advance(qint64 rowBudget);
    bool isComplete() const { return m_phase == Phase::Done; }
    // -1 while the rows are still being read, and so their count is not known.
    int percentDone() const
    {
        // With staged rows the total is unknown until the last is read; after that, e.g. 250 of
        // 1000 rows laid out gives 25.
        if (isComplete())
            return 100;
        if (!m_store.data.isComplete())
            return -1;
        const int rows = m_store.data.rowsAtHand();
        return rows == 0 ? 0 : int(qint64(m_nextRow) * 100 / rows);
    }

    // The name is looked up once per call through the case-blind sum table; an unknown name gives
    // index -1 and so 0.
    double sumValue(const QString &name, int scope) const { return sumAt(m_sumLookup.index(name), scope); }
    // The sum of that place in the sums (none, 0, for -1) in the scope.
    double sumAt(int index, int scope) const;
    int countValue(int scope) const;

private:
    // Start sets up the first page, Rows lays rows out across calls, Done is reached once the
    // footers, summary and last page footer are placed.
    enum class Phase { Start, Rows, Done };
    // One running total per scope: the whole report, the page being filled, and each group level,
    // outermost first.
    struct Accumulator {
        double report = 0;
        double page = 0;
        std::vector<double> groups;
    };

    ReportContext context(BandKind band, int scope) const;
    void layoutRow(int i);
    void finishLayout();
    void addDetailToSums(const ReportContext &rowContext, bool subDetail);
    void resetGroupSums(int fromLevel);
    void startPage();
    void finishPage();
    // Breaks the page when the band does not fit; false when the band does not print for this row.
    bool makeRoom(const Band &band, int scope);
    void put(const Band &band, int scope, int groupLevel = -1);
    void place(const Band &band, int scope, int groupLevel = -1);
    // Starts a new page when the group headers from `level` in and the first row under them do not all
    // fit on this one, so that no header stands alone at the foot of a page.
    void keepHeadersWithRow(int level);
    void emitBand(const Band &band, const ReportContext &context, int groupLevel, bool repeated = false);
    bool flowsInColumns(const Band &band) const;
    // A band that spans the page ends the column flow below its longest column.
    void endColumnFlow();
    int laidBand(const Band &band);
    quint16 fontIndex(const ReportFont &font);
    int imageIndex(const Band &band, const BandItem &item);
    int laidPages() const { return m_store.laidPages(); }

    const Report &m_report;
    QDateTime m_printedAt;
    ReportDocument &m_doc;
    ReportLayoutStore &m_store;
    Phase m_phase = Phase::Start;
    int m_nextRow = 0;
    // m_keys holds the previous row's computed group keys and m_rowKeys this row's; they are
    // swapped after each row. Levels keyed by a field leave their entry unused.
    QVariantList m_keys, m_rowKeys;
    std::vector<int> m_keyFields; // each group's key field in the rows, -1 for none, or Computed
    std::vector<Report::Sum> m_sums;
    FieldLookup m_sumLookup; // the sums by name, without regard to case
    std::vector<int> m_sumFields; // the field each detail sum adds up, -1 for none, or Computed
    std::vector<Accumulator> m_accumulators;
    // The number of detail rows in each scope, kept like a sum that adds 1 per row.
    Accumulator m_counts;
    // Each alternately shaded band's last colour, so the next print takes the other.
    BandMap<QRgb> m_shadeState;
    // Fixed images by item address, so each is copied into the document only once.
    QHash<const void *, int> m_imageIndex;
    BandMap<int> m_bandIndex; // one more than the band's place in the store, 0 before its first print
    // The last band resolved by laidBand and its place, checked before the map since a list prints
    // the same band many times in a row.
    const Band *m_lastBand = nullptr;
    int m_lastBandIndex = -1;

    QSizeF m_pageSize;
    // Page geometry in millimetres: m_top is where bands start, m_footerTop where the page footer
    // goes, and m_contentBottom the line no other band may cross.
    double m_left = 0, m_top = 0, m_contentBottom = 0, m_footerTop = 0, m_contentWidth = 0;
    // The top of the next band on the page.
    double m_y = 0;
    // The column flow of the detail rows: the column in use, where the columns start on this page,
    // how far down the longest one reaches, and the band width and left offset of the band being placed.
    bool m_inColumns = false;
    int m_column = 0;
    double m_columnsTop = 0, m_columnsBottom = 0;
    double m_bandWidth = 0, m_bandLeft = 0;
    // True while only the page's opening bands have printed; a fresh page is not broken again, so
    // a band taller than the page is placed instead of starting page after page.
    bool m_pageFresh = true;
    // The title band prints on the first page only.
    bool m_firstPage = true;
    // The data row being laid out, -1 before the first; footers set it to the last row of their
    // group.
    int m_row = -1;
    // The children of the current row, held in the store, and their place there, recorded in each
    // print; null and -1 outside a row's sub-detail.
    const ReportData *m_subData = nullptr;
    int m_subDataIndex = -1;
    int m_subRow = -1;
    // How many group levels, outermost first, have printed their header and not yet their footer;
    // startPage repeats these headers.
    int m_openGroups = 0;
};

const QVariant &ReportContext::cell(const QString &field) const
{
    static const QVariant none;
    // A field of the current sub-detail row comes first; a name the children lack falls back to
    // the main row.
    if (m_subData && m_subRow >= 0) {
        const int index = m_subData->fieldIndex(field);
        if (index >= 0)
            return m_subData->cell(m_subRow, index);
    }
    // Without data every field reads as the null value.
    return m_data ? m_data->cell(m_row, m_data->fieldIndex(field)) : none;
}

double ReportContext::sum(const QString &name) const
{
    // A context made outside a layout has no sums or counts and gives 0.
    return m_layouter ? m_layouter->sumValue(name, m_scope) : 0.0;
}

int ReportContext::count() const
{
    return m_layouter ? m_layouter->countValue(m_scope) : 0;
}

ReportLayouter::ReportLayouter(const Report &report, const QDateTime &printedAt, ReportDocument &document)
    : m_report(report), m_printedAt(printedAt), m_doc(document), m_store(*document.m_store), m_sums(report.m_sums)
{
    // A sum item naming no declared sum totals the field of that name.
    auto collect = [this](const Band *band) {
        // Absent bands are skipped.
        if (!band)
            return;
        for (const BandItem &item : band->items()) {
            if (item.source() == BandItem::Source::Sum) {
                bool declared = false;
                for (const Report::Sum &sum : m_sums)
                    declared = declared || sum.name.compare(item.fieldName(), Qt::CaseInsensitive) == 0;
                if (!declared) {
                    const QString field = item.fieldName();
                    m_sums.push_back({field, [field](const ReportContext &c) { return c.number(field); }, false, field});
                }
            }
        }
    };
    // Every band of the report is looked at, group headers and footers included, so a sum item
    // anywhere gets a sum.
    for (const Band *band : {report.m_title_.get(), report.m_pageHeader.get(), report.m_columnHeader.get(),
                             report.m_detail.get(), report.m_subDetail.get(), report.m_summary.get(),
                             report.m_pageFooter.get()})
        collect(band);
    for (const ReportGroup &group : report.m_groups) {
        collect(group.m_header.get());
        collect(group.m_footer.get());
    }
    QStringList sumNames;
    for (const Report::Sum &sum : m_sums)
        sumNames << sum.name;
    m_sumLookup = FieldLookup(sumNames);
    const size_t levels = report.m_groups.size();
    // One accumulator per sum, each with a total per group level, plus the counts.
    m_accumulators.resize(m_sums.size());
    for (Accumulator &accumulator : m_accumulators)
        accumulator.groups.assign(levels, 0.0);
    m_counts.groups.assign(levels, 0.0);

    m_store.complete = false;
    // The store's copy shares staged rows with the report, so rows read later through either are
    // seen by both.
    m_store.data = report.m_data; // shared, not copied: the rows stay readable after the report is gone
    // Sums and keys of a field find its column once, and read it from each row without asking by name.
    for (const Report::Sum &sum : m_sums)
        m_sumFields.push_back(sum.field.isEmpty() || sum.overSubDetail ? Computed : m_store.data.fieldIndex(sum.field));
    for (const ReportGroup &group : report.m_groups)
        m_keyFields.push_back(group.m_keyField.isEmpty() ? Computed : m_store.data.fieldIndex(group.m_keyField));
    m_doc.title = report.m_title;
    m_doc.orientation = report.m_orientation;
    m_doc.preview = report.m_preview;
    // Page geometry is taken from the document's A4 size in the report's orientation.
    m_pageSize = m_doc.pageSizeMm();
    m_left = report.m_margins[0];
    m_top = report.m_margins[1];
    m_contentWidth = m_pageSize.width() - report.m_margins[0] - report.m_margins[2];
    m_bandWidth = m_contentWidth;
    const double footer = report.m_pageFooter ? report.m_pageFooter->heightMm() : 0.0;
    // The page footer sits on the bottom margin: e.g. portrait 297 mm, a bottom margin of 10 and a
    // footer of 8 put its top, and the end of the content, at 279.
    m_footerTop = m_pageSize.height() - report.m_margins[3] - footer;
    m_contentBottom = m_footerTop;
}

double ReportLayouter::sumAt(int index, int scope) const
{
    if (index < 0)
        return 0.0;
    const Accumulator &accumulator = m_accumulators[index];
    // -2 is the page scope, given to the page footer; 0 up to the group count is a group level;
    // anything else, -1 included, is the whole report.
    if (scope == -2)
        return accumulator.page;
    if (scope >= 0 && scope < int(accumulator.groups.size()))
        return accumulator.groups[scope];
    return accumulator.report;
}

int ReportLayouter::countValue(int scope) const
{
    // Scopes are read as in sumAt; the counts are kept as doubles but are always whole.
    if (scope == -2)
        return int(m_counts.page);
    if (scope >= 0 && scope < int(m_counts.groups.size()))
        return int(m_counts.groups[scope]);
    return int(m_counts.report);
}

namespace {
// A whole number's digits, as QString::number writes them.
QString wholeNumberText(qlonglong number)
{
    // 24 places hold the 19 digits of the longest qlonglong and its sign. The magnitude is taken
    // in unsigned arithmetic so that the smallest qlonglong does not overflow on negation. E.g.
    // -305: 305 gives "305" from the right, then "-".
    char16_t digits[24];
    char16_t *end = digits + std::size(digits), *at = end;
    qulonglong left = number < 0 ? 0 - qulonglong(number) : qulonglong(number);
    do {
        *--at = char16_t(u'0' + left % 10);
        left /= 10;
    } while (left);
    if (number < 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar *>(at), end - at);
}
} // namespace

QString ReportContext::text(const QString &field) const
{
    // QVariant::toString gives these as they are kept, a null value's too (an empty text, a 0).
    const QVariant &read = cell(field);
    // Texts, ints and long longs are read from the variant without a conversion; any other type
    // goes through QVariant::toString.
    switch (reportTypeOf(read)) {
    case QMetaType::QString: return *static_cast<const QString *>(read.constData());
    case QMetaType::Int: return wholeNumberText(*static_cast<const int *>(read.constData()));
    case QMetaType::LongLong: return wholeNumberText(*static_cast<const qlonglong *>(read.constData()));
    default: return read.toString();
    }
}

ReportContext ReportLayouter::context(BandKind band, int scope) const
{
    ReportContext context;
    // The context points at the layouter's state and is only good while that state is unchanged,
    // so it is made anew for each band.
    context.m_data = &m_store.data;
    context.m_subData = m_subData;
    context.m_row = m_row;
    context.m_subRow = m_subRow;
    // laidPages counts the page being filled too, so it is that page's 1-based number; emitBand
    // records laidPages() - 1 as a print's 0-based page.
    context.m_page = laidPages();
    context.m_printedAt = &m_printedAt;
    context.m_band = band;
    context.m_layouter = this;
    context.m_scope = scope;
    return context;
}

void ReportLayouter::addDetailToSums(const ReportContext &rowContext, bool subDetail)
{
    // Only the sums of the row's kind are added: detail rows feed the detail sums, sub-detail rows
    // the sums over sub-detail.
    for (size_t i = 0; i < m_sums.size(); ++i) {
        if (m_sums[i].overSubDetail != subDetail)
            continue;
        // A detail row's field, as ReportContext::number reads it (no sub-detail row is current then).
        const int field = m_sumFields[i];
        // A field sum reads its column directly; a computed one calls its function with the row's
        // context.
        const double value = field != Computed ? reportNumber(m_store.data.cell(rowContext.row(), field)) : m_sums[i].value(rowContext);
        Accumulator &accumulator = m_accumulators[i];
        // The value goes into every scope at once, e.g. 12.5 adds to the report, the page and each
        // group level; a break later clears the scopes it closes.
        accumulator.report += value;
        accumulator.page += value;
        for (double &group : accumulator.groups)
            group += value;
    }
    // Only detail rows are counted; sub-detail rows are not.
    if (!subDetail) {
        m_counts.report += 1;
        m_counts.page += 1;
        for (double &group : m_counts.groups)
            group += 1;
    }
}

void ReportLayouter::resetGroupSums(int fromLevel)
{
    // The changed level and every level inside it are cleared, outer ones kept: with three levels
    // and a break at 1, levels 1 and 2 restart.
    for (Accumulator &accumulator : m_accumulators)
        for (size_t level = fromLevel; level < accumulator.groups.size(); ++level)
            accumulator.groups[level] = 0;
    for (size_t level = fromLevel; level < m_counts.groups.size(); ++level)
        m_counts.groups[level] = 0;
}

void ReportLayouter::startPage()
{
    // The page before gets its footer first; the very first page has none before it.
    if (!m_store.pageStarts.empty())
        finishPage();
    // A page is remembered by the first print on it.
    m_store.pageStarts.push_back(int(m_store.prints.size()));
    m_y = m_top;
    m_pageFresh = true;
    // A page starts outside any column flow, at full content width.
    m_inColumns = false;
    m_column = 0;
    m_bandLeft = 0;
    m_bandWidth = m_contentWidth;
    // These opening bands skip any onPrint hook and leave the page fresh, so the first band of
    // content placed after them never breaks the page.
    auto put = [this](const Band *band, int scope = -1, int groupLevel = -1, bool repeated = false) {
        if (!band || (band->m_when && !band->m_when(context(band->kind(), scope))))
            return;
        emitBand(*band, context(band->kind(), scope), groupLevel, repeated);
        m_y += band->heightMm();
    };
    put(m_report.m_pageHeader.get());
    if (m_firstPage) {
        m_firstPage = false;
        // The title goes below the page header, on the first page only.
        put(m_report.m_title_.get());
    }
    put(m_report.m_columnHeader.get());
    // Groups still open get their header again, outermost first, marked as repeated, when they ask
    // for it.
    for (int level = 0; level < m_openGroups; ++level) {
        const ReportGroup &group = m_report.m_groups[level];
        if (group.m_repeatHeader && group.m_header)
            put(group.m_header.get(), level, level, true);
    }
    m_pageFresh = true;
}

void ReportLayouter::finishPage()
{
    if (const Band *footer = m_report.m_pageFooter.get()) {
        const ReportContext footerContext = context(BandKind::PageFooter, -2);
        // The page scope lets the footer show the page's totals; they are cleared only after it
        // has printed.
        if (!footer->m_when || footer->m_when(footerContext)) {
            // The footer goes at its fixed place above the bottom margin, wherever the content
            // stopped.
            m_y = m_footerTop;
            if (footer->m_onPrint)
                footer->m_onPrint(footerContext);
            emitBand(*footer, footerContext, -1);
        }
    }
    for (Accumulator &accumulator : m_accumulators)
        accumulator.page = 0;
    m_counts.page = 0;
}

bool ReportLayouter::flowsInColumns(const Band &band) const
{
    // Only detail and sub-detail bands flow in columns, and only when there are two or more.
    return m_report.m_columns > 1 && (band.kind() == BandKind::Detail || band.kind() == BandKind::SubDetail);
}

void ReportLayouter::endColumnFlow()
{
    if (!m_inColumns)
        return;
    m_inColumns = false;
    // Content after the columns starts below the longest one.
    m_y = m_columnsBottom;
    m_column = 0;
    m_bandLeft = 0;
    m_bandWidth = m_contentWidth;
}

bool ReportLayouter::makeRoom(const Band &band, int scope)
{
    // A band whose condition fails neither prints nor breaks the page.
    if (band.m_when && !band.m_when(context(band.kind(), scope)))
        return false;
    // The first band placed opens the first page.
    if (m_store.pageStarts.empty())
        startPage();
    // The small tolerance keeps a band that ends exactly on the content bottom, by sums of
    // fractions, on this page.
    const bool fits = m_y + band.heightMm() <= m_contentBottom + 1e-6;
    if (!flowsInColumns(band)) {
        endColumnFlow();
        // A band spanning the page breaks it when it asks for a new page or does not fit, but
        // never on a fresh page.
        if (!m_pageFresh && (band.m_newPage || m_y + band.heightMm() > m_contentBottom + 1e-6))
            startPage();
        return true;
    }
    // Entering the column flow: the page may break first, then the columns start at the current
    // height.
    if (!m_inColumns) {
        if (!m_pageFresh && band.m_newPage)
            startPage();
        else if (!m_pageFresh && !fits)
            startPage();
        m_inColumns = true;
        m_column = 0;
        m_columnsTop = m_columnsBottom = m_y;
    } else if (!fits && m_y > m_columnsTop + 1e-6) {
        // The next column starts at the top of the columns; after the last one, a new page.
        if (m_column + 1 < m_report.m_columns) {
            // The test on the column top stops a band taller than a column from moving on when
            // nothing stands in the column yet.
            ++m_column;
            m_y = m_columnsTop;
        } else {
            startPage();
            m_inColumns = true;
            m_column = 0;
            m_columnsTop = m_columnsBottom = m_y;
        }
    }
    // Each band in the flow gets a column's width and offset: with columns 56.67 mm wide and a 5
    // mm gap, column index 2 starts 123.33 mm from the left margin.
    m_bandWidth = m_report.columnWidth();
    m_bandLeft = m_column * (m_bandWidth + m_report.m_columnGap);
    return true;
}

void ReportLayouter::keepHeadersWithRow(int level)
{
    // Nothing to keep together on a fresh page or before the first page.
    if (m_store.pageStarts.empty() || m_pageFresh)
        return;
    double needed = 0;
    // Only headers that will print count, judged with the current row's context.
    for (int inner = level; inner < int(m_report.m_groups.size()); ++inner) {
        const Band *header = m_report.m_groups[size_t(inner)].m_header.get();
        if (header && (!header->m_when || header->m_when(context(BandKind::GroupHeader, inner))))
            needed += header->heightMm();
    }
    // With no header to print the page is left as it is.
    if (needed == 0)
        return;
    const Band *detail = m_report.m_detail.get();
    // A detail row in columns may go to another column, so only a page-wide one adds its height.
    if (detail && !flowsInColumns(*detail) && (!detail->m_when || detail->m_when(context(BandKind::Detail, -1))))
        needed += detail->heightMm();
    endColumnFlow();
    // E.g. headers of 8 and 6 mm and a 5 mm row need 19 mm; at 270 mm with the content ending at
    // 279, a new page starts.
    if (m_y + needed > m_contentBottom + 1e-6)
        startPage();
}

void ReportLayouter::put(const Band &band, int scope, int groupLevel)
{
    const ReportContext bandContext = context(band.kind(), scope);
    // The hook runs before the band is recorded, with the same context the band's items see.
    if (band.m_onPrint)
        band.m_onPrint(bandContext);
    emitBand(band, bandContext, groupLevel);
    m_y += band.heightMm();
    // In the column flow the longest column's bottom is kept for endColumnFlow.
    if (m_inColumns)
        m_columnsBottom = qMax(m_columnsBottom, m_y);
    // Content on the page means the next band that does not fit breaks it.
    m_pageFresh = false;
}

void ReportLayouter::place(const Band &band, int scope, int groupLevel)
{
    // The band is recorded only when its condition lets it print.
    if (makeRoom(band, scope))
        put(band, scope, groupLevel);
}

quint16 ReportLayouter::fontIndex(const ReportFont &font)
{
    // Fonts are kept once each, compared as a whole, and items refer to them by place.
    for (int i = 0; i < m_doc.fonts.size(); ++i)
        if (m_doc.fonts.at(i) == font)
            return quint16(i);
    m_doc.fonts.append(font);
    return quint16(m_doc.fonts.size() - 1);
}

int ReportLayouter::imageIndex(const Band &band, const BandItem &item)
{
    // Keyed by the item's address, which stays the same for as long as the report lives.
    auto found = m_imageIndex.constFind(&item);
    if (found != m_imageIndex.constEnd())
        return found.value();
    m_doc.images.append(band.m_images.at(item.m_image));
    const int index = int(m_doc.images.size() - 1);
    m_imageIndex.insert(&item, index);
    return index;
}

int ReportLayouter::laidBand(const Band &band)
{
    // A list prints the same band row after row.
    if (&band == m_lastBand)
        return m_lastBandIndex;
    m_lastBand = &band;
    // A stored 0 means not seen yet, so the place is kept one higher.
    int &known = m_bandIndex[&band];
    if (known > 0)
        return m_lastBandIndex = known - 1;
    LaidBand laid;
    laid.kind = band.kind();
    laid.items.reserve(band.m_items.size());
    for (const BandItem &item : band.m_items) {
        LaidItem li;
        switch (item.m_kind) {
        case BandItem::Kind::Text: li.kind = DrawItem::Kind::Text; break;
        case BandItem::Kind::Line: li.kind = DrawItem::Kind::Line; break;
        case BandItem::Kind::Rect: li.kind = DrawItem::Kind::Rect; break;
        case BandItem::Kind::Ellipse: li.kind = DrawItem::Kind::Ellipse; break;
        case BandItem::Kind::Image: li.kind = DrawItem::Kind::Image; break;
        }
        li.source = item.m_source;
        li.exported = item.m_exported;
        li.clip = item.m_clip;
        // A band is conditional when any item has a condition; its prints record which items
        // showed.
        li.conditional = bool(item.m_when);
        // Eager items need the moment of printing: row images, and texts from an expression or a
        // sum.
        li.eager = item.m_kind == BandItem::Kind::Image
                       ? bool(item.m_rowImage)
                       : (item.m_kind == BandItem::Kind::Text && (item.m_source == BandItem::Source::Expression
                                                                  || item.m_source == BandItem::Source::Sum));
        li.alignment = int(item.m_alignment);
        li.color = item.m_color;
        li.fill = item.m_fill;
        li.penWidth = float(item.m_penWidth);
        li.rect = item.m_rect;
        li.literal = item.m_literal;
        li.field = item.m_field;
        if (item.m_source == BandItem::Source::Field)
            li.fieldIndex = m_store.data.fieldIndex(item.m_field);
        if (item.m_source == BandItem::Source::Sum && item.m_kind == BandItem::Kind::Text)
            li.sumIndex = m_sumLookup.index(item.m_field);
        li.mask = item.m_mask;
        li.dateFormat = item.m_dateFormat;
        li.pageText = item.m_pageText;
        laid.conditional = laid.conditional || li.conditional;
        laid.eager = laid.eager || li.eager;
        laid.items.push_back(std::move(li));
    }
    m_store.bands.push_back(std::move(laid));
    const int index = int(m_store.bands.size() - 1);
    known = index + 1;
    return m_lastBandIndex = index;
}

void ReportLayouter::emitBand(const Band &band, const ReportContext &bandContext, int groupLevel, bool repeated)
{
    QRgb background = band.m_background;
    // Alternate shading toggles between white and the shade: the state starts at the design
    // colour, so with a white design colour the first print is shaded, the second white, and so
    // on.
    if (band.m_shade) {
        QRgb &state = m_shadeState[&band];
        if (!state)
            state = band.m_designColour;
        state = (state == 0xffffffff) ? band.m_shade : 0xffffffff;
        background = state;
    } else if (band.m_shadeWhen) {
        // Shading by condition gives the block shade or white per print, with no state kept.
        background = band.m_shadeWhen(bandContext) ? band.m_blockShade : 0xffffffff;
    }

    const int bandIndex = laidBand(band);
    LaidBand &laid = m_store.bands[size_t(bandIndex)];
    BandPrint print;
    print.x = m_left + m_bandLeft;
    print.y = m_y;
    print.width = m_bandWidth;
    print.height = band.heightMm();
    print.band = bandIndex;
    // 0-based, while laidPages counts the current page.
    print.page = laidPages() - 1;
    print.row = m_row;
    print.subRow = m_subRow;
    print.subData = m_subData ? m_subDataIndex : -1;
    print.background = background;
    print.groupLevel = qint16(groupLevel);
    print.repeated = repeated;
    // A conditional print records where its items' shown flags start in the store.
    if (laid.conditional)
        print.shown = int(m_store.shown.size());
    // The first value kept marks where this print's values start; the rest follow in item order.
    auto keep = [&](QVariant value) {
        if (print.values < 0)
            print.values = int(m_store.values.size());
        m_store.values.push_back(std::move(value));
    };

    // What depends on the moment (conditions, expressions, sums, row images) is settled now; fields
    // and fixed texts are read and formatted when a page or row is read. A band with nothing of the
    // moment is looked at item by item only on its first print, which gives its items their fonts and
    // images.
    if (laid.settled) {
        // A band settled on an earlier print has nothing that changes between prints, so only its
        // place is recorded.
        m_store.prints.push_back(print);
        return;
    }
    size_t k = 0;
    for (const BandItem &item : band.m_items) {
        LaidItem &li = laid.items[k++];
        // Every item of a conditional band gets a flag, hidden or not; a hidden item keeps no
        // value, so a print's values are those of its shown items only.
        const bool show = !item.m_when || item.m_when(bandContext);
        if (laid.conditional)
            m_store.shown.push_back(show);
        if (!show)
            continue;
        if (item.m_kind == BandItem::Kind::Image) {
            if (item.m_rowImage) {
                const QImage image = item.m_rowImage(bandContext);
                int index = -1;
                // A null image is kept as -1, so the value still lines up with its item.
                if (!image.isNull()) {
                    m_doc.images.append(image);
                    index = int(m_doc.images.size() - 1);
                }
                keep(index);
            } else if (li.image < 0) {
                li.image = imageIndex(band, item);
            }
        } else if (item.m_kind == BandItem::Kind::Text) {
            // Fonts and fixed images are resolved on the first print that shows the item and kept
            // in the laid item.
            if (li.font < 0)
                li.font = fontIndex(item.m_font);
            if (item.m_source == BandItem::Source::Expression)
                keep(item.m_expression(bandContext));
            else if (item.m_source == BandItem::Source::Sum)
                keep(sumAt(li.sumIndex, bandContext.m_scope));
        }
    }
    // Only a band with neither conditions nor eager items is settled after its first print.
    laid.settled = !laid.conditional && !laid.eager;
    m_store.prints.push_back(print);
}

void ReportLayouter::layoutRow(int i)
{
    const int levels = int(m_report.m_groups.size());
    // The outermost group whose key changed with this row.
    m_row = i;
    // The row's context serves the computed keys and the detail sums.
    const ReportContext rowContext = context(BandKind::Detail, -1);
    int changed = levels;
    for (int level = 0; level < levels; ++level) {
        // A key that is a field is compared where the rows keep it, with the row before's.
        const int field = m_keyFields[size_t(level)];
        if (field != Computed) {
            // The outermost changed level is kept; inner levels are still walked so their computed
            // keys are known for the next row. Row 0 opens every group.
            if (changed == levels && (i == 0 || !sameKey(m_store.data.cell(i, field), m_store.data.cell(i - 1, field))))
                changed = level;
            continue;
        }
        // Computed keys are evaluated on every row, whether or not a break was already found.
        m_rowKeys[level] = m_report.m_groups[level].m_key(rowContext);
        if (changed == levels && (i == 0 || !sameKey(m_rowKeys[level], m_keys[level])))
            changed = level;
    }
    if (i > 0 && changed < levels) {
        // Footers are placed innermost first, with the previous row current, so they show their
        // group's last values and totals.
        m_row = i - 1; // footers show their group's last row
        for (int level = levels - 1; level >= changed; --level) {
            // A footer that breaks onto a new page still belongs to its group: its header repeats.
            m_openGroups = level + 1;
            if (const Band *footer = m_report.m_groups[level].m_footer.get())
                place(*footer, level, level);
            m_openGroups = level;
        }
        // E.g. with groups Region then Customer, a new customer in the same region closes and
        // reopens only the customer level; a new region closes customer then region and opens
        // region then customer.
        resetGroupSums(changed);
        m_row = i;
    }
    if (changed < levels)
        keepHeadersWithRow(changed);
    for (int level = changed; level < levels; ++level) {
        const ReportGroup &group = m_report.m_groups[level];
        if (group.m_header)
            place(*group.m_header, level, level);
        // Opened as each header is placed, outermost first.
        m_openGroups = level + 1;
        if (group.m_restartShading && m_report.m_detail && m_report.m_detail->m_shade)
            m_shadeState[m_report.m_detail.get()] = m_report.m_detail->m_shade;
    }
    m_keys.swap(m_rowKeys);

    // The row counts on the page it lands on, and its own band already sees it in the sums.
    const bool printed = m_report.m_detail && makeRoom(*m_report.m_detail, -1);
    addDetailToSums(rowContext, false);
    if (printed)
        put(*m_report.m_detail, -1);
    if (m_report.m_subDetail && m_report.m_subRows) {
        // The children are asked for with the current row's context and kept in the store only
        // when there are any, since later reads of their prints look them up there.
        ReportData children = m_report.m_subRows(context(BandKind::SubDetail, -1));
        if (children.rowCount() > 0) {
            m_store.subData.push_back(std::move(children));
            m_subData = &m_store.subData.back();
            m_subDataIndex = int(m_store.subData.size() - 1);
            for (int j = 0; j < m_subData->rowCount(); ++j) {
                m_subRow = j;
                // Each child row is placed and summed like a detail row, under the sub-detail
                // sums.
                const bool subPrinted = makeRoom(*m_report.m_subDetail, -1);
                addDetailToSums(context(BandKind::SubDetail, -1), true);
                if (subPrinted)
                    put(*m_report.m_subDetail, -1);
            }
            // Cleared so that later bands read the main row only.
            m_subData = nullptr;
            m_subDataIndex = -1;
            m_subRow = -1;
        }
    }
}

void ReportLayouter::finishLayout()
{
    const int rows = m_store.data.rowCount();
    const int levels = int(m_report.m_groups.size());
    // With no rows, as when an empty report still prints, no group was opened and no footer
    // prints.
    if (rows > 0) {
        // All groups close on the last row, innermost first.
        m_row = rows - 1;
        for (int level = levels - 1; level >= 0; --level) {
            m_openGroups = level + 1;
            if (const Band *footer = m_report.m_groups[level].m_footer.get())
                place(*footer, level, level);
            m_openGroups = level;
        }
    }
    if (m_report.m_summary)
        place(*m_report.m_summary, -1);
    // The last page gets its footer here, as no new page follows to do it.
    finishPage();
}

bool ReportLayouter::advance(qint64 rowBudget)
{
    if (m_phase == Phase::Start) {
        // Empty data without printIfEmpty finishes with no pages at all.
        if (m_store.data.isEmpty() && !m_report.m_printIfEmpty) {
            m_phase = Phase::Done;
            m_store.complete = true;
            return true;
        }
        const int levels = int(m_report.m_groups.size());
        m_keys = QVariantList(levels);
        m_rowKeys = QVariantList(levels);
        // A band print or more for every row, and a header and footer for the groups it opens: room for
        // them at once instead of growing by copies (room not used is never touched), as much as a list
        // of invoices of a line or two takes.
        m_store.prints.reserve(size_t(m_store.data.rowsAtHand()) * (levels > 0 ? 3 : 1) + 64);
        startPage();
        m_phase = Phase::Rows;
    }
    if (m_phase == Phase::Rows) {
        // Rows still being read come a batch at a time, as the layout reaches them.
        for (;;) {
            const int rows = m_store.data.rowsAtHand();
            // Each row laid out spends one of the budget.
            for (; m_nextRow < rows && rowBudget > 0; ++m_nextRow, --rowBudget)
                layoutRow(m_nextRow);
            // A spent budget stops here even when the rows are used up too; the next call reads on
            // or finishes.
            if (m_nextRow < rows || rowBudget <= 0)
                return false;
            // Reads at least 256 rows and at most what an int holds; a read that adds nothing
            // means the rows are all in.
            if (!m_store.data.readMore(int(std::clamp<qint64>(rowBudget, RowsReadAtOnce, std::numeric_limits<int>::max()))))
                break;
        }
        finishLayout();
        m_phase = Phase::Done;
        m_store.complete = true;
    }
    return true;
}

ReportDocument Report::layout(const QDateTime &printedAt) const
{
    // The layouter writes into the document's store and is dropped at the end; the document keeps
    // what it made.
    ReportDocument document;
    ReportLayouter layouter(*this, printedAt, document);
    layouter.advance(std::numeric_limits<qint64>::max());
    return document;
}

// ---------------------------------------------------------------------------------------------- in stages

ReportLayoutJob::ReportLayoutJob(std::shared_ptr<const Report> report, const QDateTime &printedAt,
                                 std::shared_ptr<void> keepAlive)
    : m_report(std::move(report)), m_keepAlive(std::move(keepAlive)), m_document(std::make_shared<ReportDocument>()),
      m_layouter(std::make_unique<ReportLayouter>(*m_report, printedAt, *m_document))
{
}

// Defined here, where ReportLayouter is a complete type, as std::unique_ptr's deleter needs.
ReportLayoutJob::~ReportLayoutJob() = default;

bool ReportLayoutJob::isComplete() const
{
    return m_layouter->isComplete();
}

int ReportLayoutJob::percentDone() const
{
    return m_layouter->percentDone();
}

void ReportLayoutJob::layoutPages(int pages)
{
    // Lays rows out 64 at a time until the document counts `pages` finished pages, the page being
    // filled excluded, or the report is complete.
    while (!m_layouter->isComplete() && m_document->pageCount() < pages)
        m_layouter->advance(64);
}

void ReportLayoutJob::layoutFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The time is checked between steps of 256 rows, so a slice can run over by one step.
    while (!m_layouter->isComplete() && timer.elapsed() < milliseconds)
        m_layouter->advance(256);
}

void ReportLayoutJob::finish()
{
    // The largest budget lays out everything left and completes the report.
    m_layouter->advance(std::numeric_limits<qint64>::max());
}
