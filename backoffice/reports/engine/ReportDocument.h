#pragma once
// A laid-out report: its pages as lists of draw items (millimetres from the page's top left) and the
// rows it printed, each row one printed band with its texts and values from left to right. The preview,
// the printer, PDF and Excel draw or write from it; tests read its rows without pixels.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <iterator>
#include <memory>
#include <vector>

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, GroupFooter, Summary, PageFooter };
enum class PageOrientation { Portrait, Landscape };

// Reports print in Carlito (the metrics of Calibri) unless an item names another family; the renderer
// falls back to DejaVu Sans where neither is installed.
struct ReportFont {
    QString family = QStringLiteral("Carlito");
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont &) const = default;
};

// How the preview opens for this report.
struct PreviewOptions {
    enum class Zoom { Fit, Width, Percent };
    Zoom zoom = Zoom::Percent;
    int zoomPercent = 100;
    bool showThumbnails = true;
    bool showSearch = true;
    bool maximised = true;
};

struct DrawItem {
    enum class Kind : quint8 { Text, Line, Rect, Ellipse, Image };
    Kind kind = Kind::Text;
    bool clip = false;
    quint16 font = 0;  // index into ReportDocument::fonts
    int alignment = 0; // Qt::Alignment
    QRgb color = 0xff000000;
    QRgb fill = 0;     // 0: none
    float penWidth = 0.25f;
    int image = -1;    // index into ReportDocument::images
    QRectF rect;       // a line runs from topLeft to bottomRight
    QString text;
};

Q_DECLARE_TYPEINFO(DrawItem, Q_RELOCATABLE_TYPE);

struct ReportPage {
    QVector<DrawItem> items;
};
Q_DECLARE_TYPEINFO(ReportPage, Q_RELOCATABLE_TYPE);

// One text of a printed band.
struct LaidCell {
    QString text;   // as printed
    // The value behind it: a double for numbers (rounded as printed), a QDate, QDateTime or QTime for
    // dates and times, else the text.
    QVariant value;
    QRectF rect;    // its place in the band (mm)
    QString mask;
    QString dateFormat; // the Qt format of a date or time
};
Q_DECLARE_TYPEINFO(LaidCell, Q_RELOCATABLE_TYPE);

// One printed band: what tests and the Excel export read.
struct LaidRow {
    BandKind band = BandKind::Detail;
    int page = 1;        // 1-based
    int groupLevel = -1; // the group of a group header or footer
    double top = 0;      // where the band starts on its page (mm)
    QRgb background = 0; // the band's shade as printed (0: none)
    bool repeated = false; // a group header printed again at the top of a page that continues its group
    QVector<LaidCell> cells; // left to right

    QStringList texts() const;
    QVariant value(int cell) const { return cells.value(cell).value; }
};
Q_DECLARE_TYPEINFO(LaidRow, Q_RELOCATABLE_TYPE);

// One printed band as a writer of values (the workbook) reads it: a LaidRow whose cells have their printed
// text made only where the value is a text, which spares a long list the formatting of every figure.
struct LaidValues {
    struct Cell {
        QVariant value;        // as LaidCell::value
        QString text;          // as printed, for a text; empty for a number, date or time
        bool printed = false;  // whether the printed text shows anything
        QRectF rect;
        const QString *mask = nullptr; // the item's, for as long as the document lives
        QString dateFormat;
    };
    BandKind band = BandKind::Detail;
    bool repeated = false;
    // Which band of the layout printed it, when its items show on every print: every print of that band
    // has its cells in the same places (-1 for a band whose items show on some prints only).
    int layoutBand = -1;
    std::vector<Cell> cells; // left to right, as in LaidRow

    // The document's own: which document's band the cells are of (when its items show on every print),
    // and each exported item's cell, so that the next print of that band only reads its values anew.
    quint64 cellsOfStore = 0;
    int cellsOfBand = -1;
    std::vector<int> cellOfItem;
};

class ReportLayoutStore;

// Walks a list whose items are made from the layout as they are read.
template <typename List, typename Value, Value (List::*read)(qsizetype) const>
class MadeOnReadIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = qsizetype;
    using pointer = const Value *;
    using reference = Value;
    MadeOnReadIterator(const List *list, qsizetype index) : m_list(list), m_index(index) {}
    Value operator*() const { return (m_list->*read)(m_index); }
    MadeOnReadIterator &operator++()
    {
        ++m_index;
        return *this;
    }
    bool operator==(const MadeOnReadIterator &other) const { return m_index == other.m_index; }
    bool operator!=(const MadeOnReadIterator &other) const { return m_index != other.m_index; }

private:
    const List *m_list;
    qsizetype m_index;
};

// The pages of a document, read like a list. The layout keeps each printed band once, with the row it
// printed; a page's draw items are made from that when the page is read. A page read here stays at hand
// (and its items valid) for as long as the document lives: renderers read ReportDocument::page() instead.
class ReportPages
{
public:
    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    const ReportPage &at(qsizetype index) const;
    const ReportPage &operator[](qsizetype index) const { return at(index); }
    const ReportPage &first() const { return at(0); }
    const ReportPage &last() const { return at(size() - 1); }
    // The page (0-based) by value, made afresh.
    ReportPage page(qsizetype index) const;

    using const_iterator = MadeOnReadIterator<ReportPages, ReportPage, &ReportPages::page>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend class ReportDocument;
    std::shared_ptr<ReportLayoutStore> m_store;
};

// The printed rows of a document, read like a list; each row is made from the layout when read.
class ReportRows
{
public:
    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // The row by value; at() and the brackets keep it at hand for as long as the document lives.
    LaidRow row(qsizetype index) const;
    const LaidRow &at(qsizetype index) const;
    const LaidRow &operator[](qsizetype index) const { return at(index); }
    const LaidRow &first() const { return at(0); }
    const LaidRow &last() const { return at(size() - 1); }
    // The kind of band a row printed, without making the row.
    BandKind bandOf(qsizetype index) const;
    // The row's values into `row`, whose room is used again.
    void values(qsizetype index, LaidValues &row) const;

    using const_iterator = MadeOnReadIterator<ReportRows, LaidRow, &ReportRows::row>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend class ReportDocument;
    std::shared_ptr<ReportLayoutStore> m_store;
};

class ReportDocument
{
public:
    ReportDocument();

    QString title;
    PageOrientation orientation = PageOrientation::Portrait;
    PreviewOptions preview;
    ReportPages pages;
    ReportRows rows;
    QVector<ReportFont> fonts;
    QVector<QImage> images;

    // The pages laid out so far: all of them once the layout is complete. While a preview lays a long
    // report out a little at a time, the page being filled is not counted yet.
    int pageCount() const;
    bool isComplete() const;
    // A4 in the report's orientation, in millimetres.
    QSizeF pageSizeMm() const;
    // Page `page` (1-based) made afresh from the layout; an empty page outside the document.
    ReportPage page(int page) const;

    // The 1-based pages on which the text occurs, in page order.
    QList<int> search(const QString &text, Qt::CaseSensitivity sensitivity) const;
    // Every text on a page (1-based), in drawing order.
    QStringList pageTexts(int page) const;
    // The rows of one kind of band.
    QVector<LaidRow> rowsOf(BandKind band) const;

private:
    friend class ReportLayouter;
    std::shared_ptr<ReportLayoutStore> m_store;
};
