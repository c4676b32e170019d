#pragma once
// What a layout keeps of a report, inside the engine: each band printed once as a template of its items,
// and each print of a band as one small record (where, on which page, for which row, its shade, which
// items showed and the values its expressions and sums gave at that moment). Field and fixed texts are
// read from the rows and formatted only when a page or row is read, so a long list costs little more
// than its rows.

#include "ReportDocument.h"
#include "ReportEngine.h"

#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

// One item of a printed band, as the layout draws it.
struct LaidItem {
    DrawItem::Kind kind = DrawItem::Kind::Text;
    BandItem::Source source = BandItem::Source::Literal;
    bool exported = true;
    bool clip = false;
    bool conditional = false; // printed on some prints only: its showing is kept per print
    bool eager = false;       // an expression, a sum or a row image: its value is kept per print
    int font = -1;            // the document's font, fixed when the item first prints
    int image = -1;           // the document's image of a fixed image, fixed when it first prints
    int alignment = 0;
    QRgb color = 0xff000000;
    QRgb fill = 0;
    float penWidth = 0.25f;
    QRectF rect;
    QVariant literal;
    QString field;
    int fieldIndex = -1; // in the report's rows
    int sumIndex = -1;   // a running sum's place in the layout's sums
    QString mask;
    QString dateFormat;
    std::function<QString(int page, int pages)> pageText;
};

struct LaidBand {
    BandKind kind = BandKind::Detail;
    std::vector<LaidItem> items;
    bool conditional = false;
    bool eager = false;   // some item keeps a value per print
    bool settled = false; // printed once and nothing of it changes from print to print
};

// One print of a band.
struct BandPrint {
    double x = 0, y = 0;          // the band's top left on its page (mm)
    double width = 0, height = 0; // its size as printed
    int band = 0;                 // into ReportLayoutStore::bands
    int page = 0;                 // 0-based
    int row = -1;                 // the master row, -1 before the first
    int subRow = -1;
    int subData = -1;             // into ReportLayoutStore::subData
    int values = -1;              // the first of its kept values
    int shown = -1;               // the first of its items' showing, for a band with conditional items
    QRgb background = 0;
    qint16 groupLevel = -1;
    bool repeated = false;
};

class ReportLayoutStore
{
public:
    std::vector<LaidBand> bands;
    std::vector<BandPrint> prints;
    std::vector<int> pageStarts; // the first print of each page
    std::vector<QVariant> values;
    std::vector<bool> shown;
    ReportData data;
    std::deque<ReportData> subData;
    bool complete = false;
    // This store among all made: a reader's kept row names the store its cells are of.
    const quint64 serial = nextSerial();

    int laidPages() const { return int(pageStarts.size()); }
    // The pages a reader sees: all once complete, else those already closed.
    int finishedPages() const { return complete ? laidPages() : qMax(0, laidPages() - 1); }

    ReportPage page(int index) const;
    LaidRow row(int index) const;
    void rowValues(int index, LaidValues &row) const;
    // Calls `text` for every text on a page (0-based), in drawing order, until it returns false.
    void forEachText(int page, const std::function<bool(const QString &)> &text) const;

    // Every text of each page (0-based) in drawing order, each after a SearchSeparator: made once, on
    // the first search of the complete layout, so that later searches read texts instead of formatting.
    const std::vector<QString> &searchTexts() const;
    static constexpr QChar SearchSeparator = QChar(0);

    // What ReportPages::at and ReportRows::at hand out by reference.
    mutable std::unordered_map<int, ReportPage> pageCache;
    mutable std::unordered_map<int, LaidRow> rowCache;

private:
    static quint64 nextSerial();
    mutable std::vector<QString> m_searchTexts;
    int printsEnd(int page) const;
    // The value an item prints for a print; `kept` walks the print's kept values.
    const QVariant &valueOf(const LaidItem &item, const BandPrint &print, int &kept) const;
    bool isShown(const LaidBand &band, const BandPrint &print, int item) const;
    // The exported texts of a print, in band order: pageText(item) for a page text, value(item, value)
    // for every other one. Made in ReportDocument.cpp, for the two row readers.
    template <typename PageText, typename Value>
    void forEachExportedText(const BandPrint &print, PageText pageText, Value value) const;
};
