#pragma once
// The band report engine. A report is its rows (a bound query or rows given directly) and bands of items:
// title, page header, column header, group headers and footers, detail, sub-detail, summary and page
// footer. layout() runs once and turns it into a ReportDocument: pages of draw items and the printed rows.
// The page count, the preview, printing, PDF, Excel and the tests all read that one document.
//
// Geometry is in millimetres from the top left of a band; the page is A4 in either orientation.
//
// A short report:
//     Report report(QStringLiteral("Item Detail Turnover"));
//     report.setData(ReportData::fromQuery(db, sql, values));
//     auto &header = report.pageHeader(20);
//     header.text({0, 0, 120, 6}, CompanyName).bold();
//     auto &detail = report.detail(5).alternate(QColor(0xEEEEEE));
//     detail.field({0, 0, 60, 5}, QStringLiteral("InvDetDesc"));
//     detail.field({60, 0, 30, 5}, QStringLiteral("Turnover")).mask(QStringLiteral("### ##0.00")).right();
//     report.summary(6).sum({60, 0, 30, 6}, QStringLiteral("Turnover")).mask(QStringLiteral("### ##0.00")).right();
//     report.pageFooter(6).pageNumbers({150, 0, 40, 5}).right();
//     ReportDocument document = report.layout();
// ReportColumns (ReportColumns.h) builds the usual column captions, detail fields and totals in one go.

#include "ReportDocument.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <deque>
#include <functional>
#include <memory>

class Database;
class QSqlQuery;

// A value's type, read where the value keeps it instead of through a call into Qt (a long list asks for
// several on each of its rows); the same as QVariant::typeId.
inline int reportTypeOf(const QVariant &value)
{
    return value.data_ptr().typeId();
}

// A value as a number, as QVariant::toDouble gives it; the number types the engines hand back are read
// straight, without the general conversion (a long list reads several for each of its rows).
inline double reportNumber(const QVariant &value)
{
    switch (reportTypeOf(value)) {
    case QMetaType::Double: return *static_cast<const double *>(value.constData());
    case QMetaType::LongLong: return double(*static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Int: return double(*static_cast<const int *>(value.constData()));
    default: return value.toDouble();
    }
}

// The columns of a statement by name, without regard to case (PostgreSQL folds aliases to lower case).
// A name is folded once, the first time it is asked for; every row after that finds it as asked.
class FieldLookup
{
public:
    FieldLookup() = default;
    explicit FieldLookup(const QStringList &fields);
    // -1 for a name that is no column.
    int index(const QString &field) const
    {
        // The names a report asks for are the same few texts row after row: a text asked for before is
        // known by where its characters are, which the kept copy holds on to, so no other text can be
        // there. The places are kept in a small table of their own, looked up without reading the text.
        const quintptr at = quintptr(field.constData());
        for (size_t slot = ((at >> 3) ^ (at >> 11)) % PlaceSlots, probe = 0; probe < PlaceSlots; ++probe, slot = (slot + 1) % PlaceSlots) {
            const Place &place = m_places[slot];
            if (!place.filled)
                return firstAsked(field, slot);
            if (place.name.constData() == field.constData() && place.name.size() == field.size())
                return place.index;
        }
        return byName(field);
    }

private:
    // The index of a name not known by its place, kept in that free slot while the table has room.
    int firstAsked(const QString &field, size_t freeSlot) const;
    int byName(const QString &field) const;
    struct Place {
        QString name;
        int index = -1;
        bool filled = false;
    };
    static constexpr size_t PlaceSlots = 64;
    QHash<QString, int> m_folded;
    mutable QHash<QString, int> m_asked;
    mutable std::array<Place, PlaceSlots> m_places;
    mutable size_t m_placesFilled = 0;
};

// After a statement's last row: why its rows ended early when it failed part-way (which is a failure,
// never a shorter report), else an empty text.
QString rowsCutShort(const QSqlQuery &query);

// A report's rows as they are kept: each as wide as the widest (a shorter row ends in invalid values).
// The rows read from a statement are kept a few hundred to a block, so that a long list's rows are made
// and freed a block at a time rather than a list each; rows made as lists are kept as they were made,
// a block each. The first block grows with its rows, so a value may move when rows are added after it.
class ReportRowBlocks
{
public:
    ReportRowBlocks() = default;
    explicit ReportRowBlocks(int width) : m_width(qMax(0, width)) {}
    // Rows made as lists, kept as they are: at least `width` wide, or as wide as the widest of them.
    static ReportRowBlocks of(QVector<QVariantList> rows, int width = 0);

    int width() const { return m_width; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The row's first value, width() of them; the row must be one of size().
    const QVariant *row(qsizetype row) const
    {
        return m_blocks.at(row >> m_blockShift).constData() + (row & blockMask()) * m_width;
    }
    // A new last row, its values invalid until set.
    QVariant *appendRow()
    {
        const qsizetype at = m_size & blockMask();
        if (at == 0)
            newBlock();
        QVector<QVariant> &block = m_blocks.last();
        block.resize(block.size() + m_width);
        ++m_size;
        return block.data() + at * m_width;
    }
    void append(const QVariantList &row);
    void append(QVariantList &&row);
    // Every row made at least `width` values wide.
    void widen(int width);

private:
    qsizetype blockMask() const { return (qsizetype(1) << m_blockShift) - 1; }
    void newBlock();

    int m_width = 0;
    int m_blockShift = 8; // 256 rows to a block; 0 for rows kept as made
    qsizetype m_size = 0;
    QVector<QVector<QVariant>> m_blocks;
};

// Rows still coming from a statement being read (a preview's long list): each call hands over the next
// few.
class ReportRowFeed
{
public:
    virtual ~ReportRowFeed() = default;
    // Appends up to `rows` more rows; false when the statement came to its end (the rows before it
    // appended). Throws DbError, again at every call after a failure.
    virtual bool readMore(ReportRowBlocks &into, int rows) = 0;
};

// The rows a report prints: field names (found without regard to case) and their values.
//
// Rows read in stages (staged()) are shared by every copy and come in as they are asked for: whatever asks
// for the count, or for a row not read yet, has the statement read on that far first, so the rows read
// like any others. Only the layout reads them a batch at a time, through rowsAtHand() and readMore().
class ReportData
{
public:
    ReportData() = default;
    explicit ReportData(const QStringList &fields, QVector<QVariantList> rows = {});
    ReportData(const QStringList &fields, ReportRowBlocks rows);
    // The first rows at hand and the feed that gives the rest.
    static ReportData staged(const QStringList &fields, ReportRowBlocks firstRows, std::unique_ptr<ReportRowFeed> feed);

    // Reads every row of an executed query.
    static ReportData fromQuery(QSqlQuery &query);
    // Runs the statement with its bound values and reads every row. Throws DbError.
    static ReportData fromQuery(const Database &db, const QString &sql, const QVariantList &values = {});

    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const { return m_lookup.index(name); }
    int rowCount() const
    {
        readAll();
        return int(rows().size());
    }
    bool isEmpty() const { return rows().isEmpty(); }
    QVariant value(int row, int field) const { return cell(row, field); }
    QVariant value(int row, const QString &name) const { return value(row, fieldIndex(name)); }
    // The value where it is kept, for a reader that only looks at it (an invalid value when absent); good
    // until more rows are added.
    const QVariant &cell(int row, int field) const
    {
        // The layout asks for several values of each row it lays out: rows at hand are read straight.
        const ReportRowBlocks &all = rows();
        if (row >= 0 && row < all.size() && field >= 0)
            return field < all.width() ? all.row(row)[field] : absent();
        return readOnTo(row, field);
    }
    void append(const QVariantList &row)
    {
        ownRows();
        m_rows.append(row);
    }
    void append(QVariantList &&row)
    {
        ownRows();
        m_rows.append(std::move(row));
    }

    // The rows read so far, and whether the statement has more. Throws DbError.
    int rowsAtHand() const { return int(rows().size()); }
    bool isComplete() const { return !m_staged || !m_staged->feed; }
    // Reads up to `rows` more; false when there were none left.
    bool readMore(int rows) const;

private:
    struct Staged {
        ReportRowBlocks rows;
        std::unique_ptr<ReportRowFeed> feed; // none once the statement is read to the end
    };
    const ReportRowBlocks &rows() const { return m_staged ? m_staged->rows : m_rows; }
    void readAll() const
    {
        if (!isComplete())
            while (readMore(4096)) {
            }
    }
    // The rows this copy's own, before it changes them.
    void ownRows();
    // cell() of a row not read yet: the statement read on that far first.
    const QVariant &readOnTo(int row, int field) const;
    static const QVariant &absent();

    QStringList m_fields;
    FieldLookup m_lookup;
    ReportRowBlocks m_rows;
    std::shared_ptr<Staged> m_staged;
};

// What an expression, a before-print handler or a print condition sees while a band is laid out.
class ReportContext
{
public:
    // The current row's value: the sub-detail row first, then the master row. Invalid when absent.
    QVariant value(const QString &field) const { return cell(field); }
    // The same value where it is kept, for a reader that only looks at it during the call.
    const QVariant &cell(const QString &field) const;
    double number(const QString &field) const { return reportNumber(cell(field)); }
    // As QVariant::toString gives it; a text or a whole number is taken as it is kept, without the
    // general conversion (a group header reads several for each of its prints).
    QString text(const QString &field) const;
    // A running sum in the scope of the band being printed: its group in a group footer, the page in
    // the page footer, the whole report elsewhere. Undeclared names sum the field of that name.
    double sum(const QString &name) const;
    // Rows counted in the same scope.
    int count() const;
    // The master row (0-based), -1 before the first.
    int row() const { return m_row; }
    int pageNumber() const { return m_page; }
    const QDateTime &printedAt() const { return *m_printedAt; }
    BandKind band() const { return m_band; }

private:
    friend class ReportLayouter;
    const ReportData *m_data = nullptr;
    const ReportData *m_subData = nullptr;
    int m_row = -1;
    int m_subRow = -1;
    int m_page = 0;
    const QDateTime *m_printedAt = nullptr;
    BandKind m_band = BandKind::Detail;
    const class ReportLayouter *m_layouter = nullptr;
    int m_scope = -1; // -1 report, -2 page, k group level k
};

using ReportExpression = std::function<QVariant(const ReportContext &)>;

// One item of a band: a text (fixed, a field, an expression, a running sum or a page text), a line, a
// rectangle, an ellipse or an image. The setters return the item so a declaration reads as one line.
class BandItem
{
public:
    enum class Kind { Text, Line, Rect, Ellipse, Image };
    enum class Source { Literal, Field, Expression, Sum, PageText };

    // Number mask for FormatFloat ("### ##0.00"); numbers without a mask print as they are.
    BandItem &mask(const QString &mask) { m_mask = mask; return *this; }
    // Qt date format for date and date-time values (default "dd/MM/yyyy" and "dd/MM/yyyy HH:mm").
    BandItem &dateFormat(const QString &format) { m_dateFormat = format; return *this; }
    BandItem &bold(bool on = true) { m_font.bold = on; return *this; }
    BandItem &italic(bool on = true) { m_font.italic = on; return *this; }
    BandItem &underline(bool on = true) { m_font.underline = on; return *this; }
    BandItem &size(double points) { m_font.pointSize = points; return *this; }
    BandItem &family(const QString &family) { m_font.family = family; return *this; }
    BandItem &font(const ReportFont &font) { m_font = font; return *this; }
    BandItem &align(Qt::Alignment alignment) { m_alignment = alignment; return *this; }
    BandItem &right() { return align(Qt::AlignRight | Qt::AlignVCenter); }
    BandItem &center() { return align(Qt::AlignHCenter | Qt::AlignVCenter); }
    BandItem &color(const QColor &color) { m_color = color.rgba(); return *this; }
    BandItem &fill(const QColor &color) { m_fill = color.rgba(); return *this; }
    BandItem &pen(double widthMm) { m_penWidth = widthMm; return *this; }
    // Cut the text at the item's edges instead of letting it run on.
    BandItem &clip(bool on = true) { m_clip = on; return *this; }
    // Leave the item out of the Excel export and the row model (it still prints).
    BandItem &notExported() { m_exported = false; return *this; }
    BandItem &printWhen(std::function<bool(const ReportContext &)> condition) { m_when = std::move(condition); return *this; }

    Kind kind() const { return m_kind; }
    Source source() const { return m_source; }
    const QRectF &rect() const { return m_rect; }
    const QString &fieldName() const { return m_field; }

private:
    friend class Band;
    friend class ReportLayouter;
    Kind m_kind = Kind::Text;
    Source m_source = Source::Literal;
    QRectF m_rect;
    QVariant m_literal;
    QString m_field; // a field, or the running sum's name
    ReportExpression m_expression;
    std::function<QImage(const ReportContext &)> m_rowImage;
    std::function<QString(int page, int pages)> m_pageText;
    std::function<bool(const ReportContext &)> m_when;
    QString m_mask;
    QString m_dateFormat;
    ReportFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QRgb m_color = 0xff000000;
    QRgb m_fill = 0;
    double m_penWidth = 0.25;
    bool m_clip = false;
    bool m_exported = true;
    int m_image = -1;
};

class Band
{
public:
    Band(BandKind kind, double heightMm) : m_kind(kind), m_height(heightMm) {}

    BandItem &text(const QRectF &rect, const QString &text);
    // A fixed number, date or time, printed through the item's mask or date format like a field's value
    // (and so a number or date cell in the Excel export, not a text).
    BandItem &value(const QRectF &rect, const QVariant &value);
    BandItem &field(const QRectF &rect, const QString &field);
    BandItem &expr(const QRectF &rect, ReportExpression expression);
    // The running sum of that name (or, when no sum has that name, of the field) in this band's scope.
    BandItem &sum(const QRectF &rect, const QString &name);
    // "Page n of N".
    BandItem &pageNumbers(const QRectF &rect);
    // A text made from the page number and the page count once the layout knows both.
    BandItem &pageText(const QRectF &rect, std::function<QString(int page, int pages)> text);
    BandItem &line(double x1, double y1, double x2, double y2, double widthMm = 0.25);
    BandItem &rect(const QRectF &rect, double penWidthMm = 0.25);
    BandItem &ellipse(const QRectF &rect, double penWidthMm = 0.25);
    BandItem &image(const QRectF &rect, const QImage &image);
    // An image made for each print from the current row (a barcode); a null image draws nothing.
    // Drawn at its own aspect ratio from the rect's top left, as large as the rect allows.
    BandItem &image(const QRectF &rect, std::function<QImage(const ReportContext &)> image);

    // Flips the background between white and `shade` before each print, starting from the design colour:
    // with a white design colour the first row is shaded; give the shade as design colour to start white.
    Band &alternate(const QColor &shade, const QColor &designColour = Qt::white);
    Band &background(const QColor &colour) { m_background = colour.rgba(); return *this; }
    // The band is shaded on the prints where the condition holds and white on the others (rows that
    // share a shade in blocks, such as one account's rows).
    Band &shadeWhen(const QColor &shade, std::function<bool(const ReportContext &)> condition)
    {
        m_shade = 0;
        m_blockShade = shade.rgba();
        m_shadeWhen = std::move(condition);
        return *this;
    }
    // The band starts on a fresh page (nothing is broken when the page is still empty).
    Band &newPage(bool on = true) { m_newPage = on; return *this; }
    // Runs before each print of the band, after the row is current: the place for figures worked out of
    // several values (a percentage change) that the band's expressions then read.
    Band &onPrint(std::function<void(const ReportContext &)> handler) { m_onPrint = std::move(handler); return *this; }
    Band &printWhen(std::function<bool(const ReportContext &)> condition) { m_when = std::move(condition); return *this; }
    Band &height(double heightMm) { m_height = heightMm; return *this; }

    BandKind kind() const { return m_kind; }
    double heightMm() const { return m_height; }
    const std::deque<BandItem> &items() const { return m_items; }

private:
    friend class Report;
    friend class ReportLayouter;
    BandItem &add(BandItem item);
    // A line, rectangle or ellipse drawn with a pen of penWidthMm.
    BandItem &drawn(BandItem::Kind kind, const QRectF &rect, double penWidthMm);

    BandKind m_kind;
    double m_height;
    std::deque<BandItem> m_items;
    std::vector<QImage> m_images;
    QRgb m_background = 0;
    QRgb m_shade = 0;
    QRgb m_designColour = 0xffffffff;
    bool m_newPage = false;
    std::function<void(const ReportContext &)> m_onPrint;
    std::function<bool(const ReportContext &)> m_when;
    QRgb m_blockShade = 0;
    std::function<bool(const ReportContext &)> m_shadeWhen;
};

// A group: a key per row; when it changes, the footers of this and the inner groups close and the
// headers open again. Running sums shown in its footer cover its own rows only. Headers are kept with
// the first row under them: when they and that row do not fit, the page breaks before the headers.
class ReportGroup
{
public:
    Band &header(double heightMm);
    Band &footer(double heightMm);
    // Each group's first detail row is white again (the shading restarts after the header).
    ReportGroup &restartShading(bool on = true) { m_restartShading = on; return *this; }
    // The header prints again at the top of a page that continues the group. Only on the page: the
    // row model marks it repeated and the Excel export holds the header once.
    ReportGroup &repeatHeader(bool on = true) { m_repeatHeader = on; return *this; }

private:
    friend class Report;
    friend class ReportLayouter;
    ReportExpression m_key;
    QString m_keyField; // the field the key is, when it is one: read straight from the row
    std::unique_ptr<Band> m_header;
    std::unique_ptr<Band> m_footer;
    bool m_restartShading = false;
    bool m_repeatHeader = false;
};

class Report
{
public:
    explicit Report(const QString &title = QString()) : m_title(title) {}

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    void setOrientation(PageOrientation orientation) { m_orientation = orientation; }
    PageOrientation orientation() const { return m_orientation; }
    void setLandscape(bool on = true) { m_orientation = on ? PageOrientation::Landscape : PageOrientation::Portrait; }
    // Margins in mm (10 all round unless set).
    void setMargins(double left, double top, double right, double bottom);
    // With no rows the report still prints its headers, summary and footer (on unless switched off);
    // off, an empty report has no pages.
    void setPrintIfEmpty(bool on) { m_printIfEmpty = on; }
    PreviewOptions &previewOptions() { return m_preview; }

    void setData(ReportData data) { m_data = std::move(data); }
    const ReportData &data() const { return m_data; }

    Band &titleBand(double heightMm);
    Band &pageHeader(double heightMm);
    Band &columnHeader(double heightMm);
    Band &detail(double heightMm);
    Band &summary(double heightMm);
    Band &pageFooter(double heightMm);
    // Rows printed under each detail row, from the rows the function gives for the current master row.
    Band &subDetail(double heightMm, std::function<ReportData(const ReportContext &)> rows);

    // Groups nest in the order they are added (the first is the outermost).
    ReportGroup &group(const QString &field);
    ReportGroup &group(ReportExpression key);

    // A running sum over the detail rows (or, with overSubDetail, over the sub-detail rows).
    void runningSum(const QString &name, const QString &field, bool overSubDetail = false);
    void runningSum(const QString &name, std::function<double(const ReportContext &)> value, bool overSubDetail = false);

    // The usable width between the margins, for placing items.
    double contentWidth() const;

    // Detail rows flow in columns (labels): down the first column, then the next, then a new page. Every
    // other band spans the page and starts below the longest column. A detail band's items are placed
    // within its column, which is columnWidth() wide. One column unless set.
    void setColumns(int count, double gapMm = 0);
    int columns() const { return m_columns; }
    double columnWidth() const;

    // Lays the report out once. The time is what "Printed:" texts show.
    ReportDocument layout(const QDateTime &printedAt = QDateTime::currentDateTime()) const;

private:
    friend class ReportLayouter;
    struct Sum {
        QString name;
        std::function<double(const ReportContext &)> value;
        bool overSubDetail = false;
        QString field; // the field it adds up, when it is one: read straight from the row
    };
    Band &makeBand(std::unique_ptr<Band> &slot, BandKind kind, double heightMm);

    QString m_title;
    PageOrientation m_orientation = PageOrientation::Portrait;
    double m_margins[4] = {10, 10, 10, 10};
    int m_columns = 1;
    double m_columnGap = 0;
    bool m_printIfEmpty = true;
    PreviewOptions m_preview;
    ReportData m_data;
    std::unique_ptr<Band> m_title_, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter, m_subDetail;
    std::function<ReportData(const ReportContext &)> m_subRows;
    std::deque<ReportGroup> m_groups;
    std::vector<Sum> m_sums;
};

// Lays a report out a little at a time, so that a preview shows the first page of a long report at
// once and lays out the rest between the user's clicks. The document it gives grows as it goes; its
// page count covers the finished pages, and the page texts ("Page n of N") print once it is complete.
// Printing, PDF, Excel and search want the whole document: finish() first.
class ReportLayoutJob
{
public:
    // Keeps the report, and whatever its bands' functions read (the form that built it), alive.
    ReportLayoutJob(std::shared_ptr<const Report> report, const QDateTime &printedAt,
                    std::shared_ptr<void> keepAlive = nullptr);
    ~ReportLayoutJob();
    ReportLayoutJob(const ReportLayoutJob &) = delete;
    ReportLayoutJob &operator=(const ReportLayoutJob &) = delete;

    std::shared_ptr<const ReportDocument> document() const { return m_document; }
    bool isComplete() const;
    // How far the layout has come through the report's rows, 0 to 100; -1 while the rows are still
    // being read and their count is not known.
    int percentDone() const;
    // Lays out until the document has that many finished pages, or is complete.
    void layoutPages(int pages);
    // Lays out for about that long (a slice of the event loop).
    void layoutFor(int milliseconds);
    void finish();

private:
    std::shared_ptr<const Report> m_report;
    std::shared_ptr<void> m_keepAlive;
    std::shared_ptr<ReportDocument> m_document;
    std::unique_ptr<class ReportLayouter> m_layouter;
};
