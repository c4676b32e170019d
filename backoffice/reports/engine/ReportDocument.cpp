/*
 * Turns a laid-out report held in ReportLayoutStore into what viewers and exporters read: drawn
 * pages, the texts of each page for searching, and rows of cells, one per print. A print names a
 * band, its place on a page, and offsets into the store's kept values and shown flags; pageStarts
 * cuts the prints into pages. Each reader walks a print's items in order, skips hidden ones and
 * advances one kept index, so all of them must consume the kept values the same way. ReportPages,
 * ReportRows and ReportDocument read a shared store; ReportDocument numbers pages from 1, the
 * store from 0.
 */
#include "ReportDocument.h"

#include "ReportFormat.h"
#include "ReportLayoutStore.h"

#include <algorithm>
#include <atomic>
#include <numeric>

// ---------------------------------------------------------------------------------------------- store

int ReportLayoutStore::printsEnd(int page) const
{
    // A page's prints run from its start up to the next page's start, or to the end of prints for
    // the last laid page. For example, with starts {0, 12, 30} and 41 prints, page 1 ends at 30
    // and page 2 at 41.
    return page + 1 < laidPages() ? pageStarts[size_t(page) + 1] : int(prints.size());
}

bool ReportLayoutStore::isShown(const LaidBand &band, const BandPrint &print, int item) const
{
    // An item is hidden only when both the band and the item are conditional and the item's flag
    // at print.shown + item is off. Any other item shows on every print.
    return !band.conditional || !band.items[size_t(item)].conditional || shown[size_t(print.shown + item)];
}

// Expression and sum results are read from values in item order, so the caller's kept must start
// at the print's first value; it is advanced here once per such item.
const QVariant &ReportLayoutStore::valueOf(const LaidItem &item, const BandPrint &print, int &kept) const
{
    static const QVariant none;
    switch (item.source) {
    case BandItem::Source::Literal:
        return item.literal;
    case BandItem::Source::Field:
        // The sub-detail row first, then the master row, as the band's expressions see them.
        if (print.subData >= 0 && print.subRow >= 0) {
            const ReportData &sub = subData[size_t(print.subData)];
            const int index = sub.fieldIndex(item.field);
            if (index >= 0)
                return sub.cell(print.subRow, index);
        }
        // Reached without a sub-detail row, or when the sub data has no such field; the master
        // row's cell is read at the index already fixed in the item.
        return data.cell(print.row, item.fieldIndex);
    case BandItem::Source::Expression:
    case BandItem::Source::Sum:
        return values[size_t(kept++)];
    case BandItem::Source::PageText:
        break;
    }
    return none;
}

// The page texts ("Page n of N") need the page count: until the layout is complete they print empty.
static QString pageTextOf(const ReportLayoutStore &store, const LaidItem &item, const BandPrint &print)
{
    return store.complete ? item.pageText(print.page + 1, store.laidPages()) : QString();
}

ReportPage ReportLayoutStore::page(int index) const
{
    ReportPage page;
    // An index outside the laid pages gives an empty page.
    if (index < 0 || index >= laidPages())
        return page;
    const int end = printsEnd(index);
    // One draw item per band item plus one for a possible background fill, counted first so the
    // list is allocated once.
    qsizetype count = 0;
    for (int p = pageStarts[size_t(index)]; p < end; ++p)
        count += qsizetype(bands[size_t(prints[size_t(p)].band)].items.size()) + 1;
    page.items.reserve(count);
    for (int p = pageStarts[size_t(index)]; p < end; ++p) {
        const BandPrint &print = prints[size_t(p)];
        const LaidBand &band = bands[size_t(print.band)];
        const QPointF origin(print.x, print.y);
        // A fill the size of the print is drawn beneath its items only when the background is
        // neither 0 nor 0xffffffff.
        if (print.background && print.background != 0xffffffff) {
            DrawItem fill;
            fill.kind = DrawItem::Kind::Rect;
            fill.rect = QRectF(origin, QSizeF(print.width, print.height));
            fill.fill = print.background;
            fill.penWidth = 0;
            page.items.append(fill);
        }
        // kept starts at the print's own values and steps only over shown items, in the same order
        // forEachText and forEachExportedText step, so all three read the same value for each
        // item.
        int kept = print.values;
        for (int i = 0; i < int(band.items.size()); ++i) {
            if (!isShown(band, print, i))
                continue;
            const LaidItem &item = band.items[size_t(i)];
            DrawItem draw;
            draw.kind = item.kind;
            draw.rect = item.rect.translated(origin);
            draw.color = item.color;
            draw.fill = item.fill;
            draw.penWidth = item.penWidth;
            if (item.kind == DrawItem::Kind::Image) {
                // An eager image reads its image index from the kept values; any other image uses
                // the index held in the laid item.
                draw.image = item.eager ? values[size_t(kept++)].toInt() : item.image;
                if (draw.image < 0)
                    continue; // a row image that came out null draws nothing
            } else if (item.kind == DrawItem::Kind::Text) {
                draw.font = quint16(item.font);
                draw.alignment = item.alignment;
                draw.clip = item.clip;
                draw.text = item.source == BandItem::Source::PageText
                                ? pageTextOf(*this, item, print)
                                : formatReportValue(valueOf(item, print, kept), item.mask, item.dateFormat).text;
            }
            page.items.append(std::move(draw));
        }
    }
    return page;
}

// Walks the same texts page() would draw, in the same order, without building draw items. The
// callback returns false to stop the walk, as search() does after a match.
void ReportLayoutStore::forEachText(int index, const std::function<bool(const QString &)> &text) const
{
    if (index < 0 || index >= laidPages())
        return;
    const int end = printsEnd(index);
    for (int p = pageStarts[size_t(index)]; p < end; ++p) {
        const BandPrint &print = prints[size_t(p)];
        const LaidBand &band = bands[size_t(print.band)];
        int kept = print.values;
        for (int i = 0; i < int(band.items.size()); ++i) {
            if (!isShown(band, print, i))
                continue;
            const LaidItem &item = band.items[size_t(i)];
            // An eager image uses up its kept value even though it gives no text; without this,
            // every later expression or sum of the print would read the value meant for the item
            // before it.
            if (item.kind == DrawItem::Kind::Image && item.eager) {
                if (values[size_t(kept++)].toInt() < 0)
                    continue;
            }
            if (item.kind != DrawItem::Kind::Text)
                continue;
            const QString printed = item.source == BandItem::Source::PageText
                                        ? pageTextOf(*this, item, print)
                                        : formatReportValue(valueOf(item, print, kept), item.mask, item.dateFormat).text;
            if (!text(printed))
                return;
        }
    }
}

const std::vector<QString> &ReportLayoutStore::searchTexts() const
{
    // Built when the number of laid pages differs from the cached count. Each page's texts are
    // joined with SearchSeparator before each one, then squeezed to drop spare capacity.
    if (m_searchTexts.size() != size_t(laidPages())) {
        m_searchTexts.assign(size_t(laidPages()), QString());
        for (int page = 0; page < laidPages(); ++page) {
            QString &joined = m_searchTexts[size_t(page)];
            forEachText(page, [&joined](const QString &printed) {
                joined.append(SearchSeparator).append(printed);
                return true;
            });
            joined.squeeze();
        }
    }
    return m_searchTexts;
}

// A row's cells left to right, then top to bottom.
// Cells left to right, and top to bottom in one place.
template <typename Cell>
static bool readBefore(const Cell &a, const Cell &b)
{
    // Cells whose left edges lie within 0.01 of each other count as one column and go top to
    // bottom. Otherwise the cell further left comes first, so the order runs column by column.
    if (qAbs(a.rect.left() - b.rect.left()) > 0.01)
        return a.rect.left() < b.rect.left();
    return a.rect.top() < b.rect.top();
}

template <typename Cells>
static void inReadingOrder(Cells &cells)
{
    using Cell = typename Cells::value_type;
    // The sort is skipped when the cells already come in order; stable_sort keeps the band's item
    // order between cells that compare equal.
    if (!std::is_sorted(cells.begin(), cells.end(), readBefore<Cell>))
        std::stable_sort(cells.begin(), cells.end(), readBefore<Cell>);
}

template <typename PageText, typename Value>
void ReportLayoutStore::forEachExportedText(const BandPrint &print, PageText pageText, Value value) const
{
    const LaidBand &band = bands[size_t(print.band)];
    int kept = print.values;
    for (int i = 0; i < int(band.items.size()); ++i) {
        if (!isShown(band, print, i))
            continue;
        const LaidItem &item = band.items[size_t(i)];
        // A non-text item that is eager, such as a row image, still takes one kept value.
        if (item.kind != DrawItem::Kind::Text) {
            if (item.eager)
                ++kept;
            continue;
        }
        if (item.source == BandItem::Source::PageText) {
            if (item.exported)
                pageText(item);
            continue;
        }
        // Read even when not exported: it walks the print's kept values.
        const QVariant &read = valueOf(item, print, kept);
        if (item.exported)
            value(item, read);
    }
}

// Gives one print as a row of its exported cells, with a page number counted from 1. An index out
// of range gives an empty row. A page text fills both the text and the value of its cell.
LaidRow ReportLayoutStore::row(int index) const
{
    LaidRow row;
    if (index < 0 || index >= int(prints.size()))
        return row;
    const BandPrint &print = prints[size_t(index)];
    const LaidBand &band = bands[size_t(print.band)];
    row.band = band.kind;
    row.page = print.page + 1;
    row.groupLevel = print.groupLevel;
    row.top = print.y;
    row.background = print.background;
    row.repeated = print.repeated;
    row.cells.reserve(qsizetype(band.items.size()));
    forEachExportedText(
        print,
        [&](const LaidItem &item) {
            const QString text = pageTextOf(*this, item, print);
            row.cells.append({text, text, item.rect, item.mask, QString()});
        },
        [&](const LaidItem &item, const QVariant &value) {
            const FormattedValue formatted = formatReportValue(value, item.mask, item.dateFormat);
            row.cells.append({formatted.text, formatted.value, item.rect, item.mask, formatted.dateFormat});
        });
    inReadingOrder(row.cells);
    return row;
}

// A counter shared by the whole process and atomic so that concurrent callers get distinct
// serials. The first serial is 1, so 0 is never handed out.
quint64 ReportLayoutStore::nextSerial()
{
    static std::atomic<quint64> made{0};
    return ++made;
}

// Fills a LaidValues the caller keeps, so its cells can be reused from print to print. An index
// out of range clears the cells and sets the band to -1, so the next call rebuilds them.
void ReportLayoutStore::rowValues(int index, LaidValues &row) const
{
    if (index < 0 || index >= int(prints.size())) {
        row.cells.clear();
        row.cellsOfBand = -1;
        return;
    }
    const BandPrint &print = prints[size_t(index)];
    const LaidBand &band = bands[size_t(print.band)];
    row.band = band.kind;
    row.repeated = print.repeated;
    // A conditional band gives -1, as the items it shows can differ from one print to the next.
    row.layoutBand = band.conditional ? -1 : print.band;
    const auto setPageText = [&](LaidValues::Cell &cell, const LaidItem &item) {
        cell.text = pageTextOf(*this, item, print);
        cell.value = cell.text;
        cell.printed = !cell.text.trimmed().isEmpty();
        cell.dateFormat = QString();
    };
    const auto setValue = [](LaidValues::Cell &cell, const LaidItem &item, const QVariant &value) {
        readReportCellValue(value, item.mask, item.dateFormat, cell.value, cell.text, cell.dateFormat, cell.printed);
    };

    // A band whose items show on every print exports the same items each time, into the same cells: the
    // next print of the band the cells are of reads only the values.
    if (!band.conditional && row.cellsOfStore == serial && row.cellsOfBand == print.band) {
        // cellOfItem[k] is the place in cells of the k-th exported item, so new values land in the
        // already sorted cells without sorting again.
        size_t item = 0;
        forEachExportedText(
            print, [&](const LaidItem &laid) { setPageText(row.cells[size_t(row.cellOfItem[item++])], laid); },
            [&](const LaidItem &laid, const QVariant &value) { setValue(row.cells[size_t(row.cellOfItem[item++])], laid, value); });
        return;
    }

    // Otherwise the cells are built afresh in item order, then put in reading order below.
    row.cells.clear();
    forEachExportedText(
        print,
        [&](const LaidItem &item) {
            LaidValues::Cell &cell = row.cells.emplace_back();
            setPageText(cell, item);
            cell.rect = item.rect;
            cell.mask = &item.mask;
        },
        [&](const LaidItem &item, const QVariant &value) {
            LaidValues::Cell &cell = row.cells.emplace_back();
            setValue(cell, item, value);
            cell.rect = item.rect;
            cell.mask = &item.mask;
        });
    // In reading order, as LaidRow has them.
    std::vector<int> &order = row.cellOfItem;
    // After the sort, order lists the items by place; inverting it gives each item's place. For
    // example, lefts 50, 10 and 30 sort to order {1, 2, 0}, and placeOf becomes {2, 0, 1}, so item
    // 0 goes third. When the cells are already in order, the identity serves both ways.
    order.resize(row.cells.size());
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&row](int a, int b) { return readBefore(row.cells[size_t(a)], row.cells[size_t(b)]); };
    if (!std::is_sorted(order.begin(), order.end(), before)) {
        std::stable_sort(order.begin(), order.end(), before);
        std::vector<LaidValues::Cell> sorted;
        sorted.reserve(order.size());
        for (const int item : order)
            sorted.push_back(std::move(row.cells[size_t(item)]));
        row.cells = std::move(sorted);
        // order[place] is the item in that place; each item's place is wanted.
        std::vector<int> placeOf(order.size());
        for (size_t place = 0; place < order.size(); ++place)
            placeOf[size_t(order[place])] = int(place);
        order = std::move(placeOf);
    }
    // Marking the cells with this store's serial and band lets the next print of the same
    // unconditional band take the fast path above. A conditional band is marked -1, so it rebuilds
    // every time.
    row.cellsOfStore = serial;
    row.cellsOfBand = band.conditional ? -1 : print.band;
}

// ---------------------------------------------------------------------------------------------- lists

qsizetype ReportPages::size() const
{
    // Counts finishedPages rather than laidPages; a list without a store is empty.
    return m_store ? m_store->finishedPages() : 0;
}

// A page or row made once and kept, so that a reference to it stays good.
template <typename Value, typename Make>
static const Value &kept(std::unordered_map<int, Value> *cache, qsizetype index, qsizetype size, Make make)
{
    // An out-of-range index, or no cache, returns a shared empty value. References into an
    // unordered_map stay valid when later entries are inserted, which is what lets at() hand out
    // references.
    static const Value none;
    if (!cache || index < 0 || index >= size)
        return none;
    auto found = cache->find(int(index));
    if (found == cache->end())
        found = cache->emplace(int(index), make(int(index))).first;
    return found->second;
}

const ReportPage &ReportPages::at(qsizetype index) const
{
    // at() builds the page once and keeps it in the store's pageCache; page() builds a fresh copy
    // on every call.
    return kept(m_store ? &m_store->pageCache : nullptr, index, size(), [this](int i) { return m_store->page(i); });
}

ReportPage ReportPages::page(qsizetype index) const
{
    return m_store && index >= 0 && index < size() ? m_store->page(int(index)) : ReportPage();
}

qsizetype ReportRows::size() const
{
    return m_store ? qsizetype(m_store->prints.size()) : 0;
}

LaidRow ReportRows::row(qsizetype index) const
{
    return m_store ? m_store->row(int(index)) : LaidRow();
}

const LaidRow &ReportRows::at(qsizetype index) const
{
    return kept(m_store ? &m_store->rowCache : nullptr, index, size(), [this](int i) { return m_store->row(i); });
}

void ReportRows::values(qsizetype index, LaidValues &row) const
{
    // A negative index reaches rowValues, which clears the row and resets its band.
    if (m_store && index < size())
        m_store->rowValues(int(index), row);
    else
        row.cells.clear();
}

BandKind ReportRows::bandOf(qsizetype index) const
{
    // With no store or an index out of range, the band is reported as Detail.
    if (!m_store || index < 0 || index >= size())
        return BandKind::Detail;
    return m_store->bands[size_t(m_store->prints[size_t(index)].band)].kind;
}

// ---------------------------------------------------------------------------------------------- document

ReportDocument::ReportDocument() : m_store(std::make_shared<ReportLayoutStore>())
{
    // The store of an empty document is marked complete, so isComplete() holds and page texts
    // format at once.
    m_store->complete = true;
    pages.m_store = m_store;
    rows.m_store = m_store;
}

int ReportDocument::pageCount() const
{
    return m_store ? m_store->finishedPages() : 0;
}

bool ReportDocument::isComplete() const
{
    // A document without a store counts as complete.
    return !m_store || m_store->complete;
}

QSizeF ReportDocument::pageSizeMm() const
{
    // A4 in millimetres, with the sides swapped for landscape.
    return orientation == PageOrientation::Landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

ReportPage ReportDocument::page(int page) const
{
    // Pages are numbered from 1 here; 0, or a number beyond pageCount, gives an empty page.
    if (!m_store || page < 1 || page > pageCount())
        return {};
    return m_store->page(page - 1);
}

QList<int> ReportDocument::search(const QString &text, Qt::CaseSensitivity sensitivity) const
{
    QList<int> found;
    if (text.isEmpty() || !m_store)
        return found;
    // The cached joined texts are used only once the layout is complete, since page texts print
    // empty until then and the cache is rebuilt only when the page count changes. A search text
    // that holds the separator could match across two joined texts, so it takes the slow path.
    if (m_store->complete && !text.contains(ReportLayoutStore::SearchSeparator)) {
        // A match lies within one text, since no text holds the separator.
        const std::vector<QString> &pages = m_store->searchTexts();
        for (size_t page = 0; page < pages.size(); ++page)
            if (pages[page].contains(text, sensitivity))
                found << int(page) + 1;
        return found;
    }
    // Each text is checked on its own, and the walk of a page stops at the first text that
    // matches.
    for (int page = 0; page < pageCount(); ++page) {
        bool onPage = false;
        m_store->forEachText(page, [&](const QString &printed) {
            onPage = printed.contains(text, sensitivity);
            return !onPage;
        });
        if (onPage)
            found << page + 1;
    }
    return found;
}

QStringList ReportDocument::pageTexts(int page) const
{
    QStringList texts;
    if (!m_store || page < 1 || page > pageCount())
        return texts;
    m_store->forEachText(page - 1, [&](const QString &printed) {
        texts << printed;
        return true;
    });
    return texts;
}

QVector<LaidRow> ReportDocument::rowsOf(BandKind band) const
{
    QVector<LaidRow> found;
    // Each matching row is built afresh with row(), not taken from the row cache.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.bandOf(i) == band)
            found << rows.row(i);
    return found;
}

QStringList LaidRow::texts() const
{
    QStringList list;
    list.reserve(cells.size());
    // The texts come in the cells' order, which row() and rowValues() have put into reading order.
    for (const LaidCell &cell : cells)
        list << cell.text;
    return list;
}
