#include "ReportXlsx.h"

#include "ReportFormat.h"
#include "XlsxWorkbook.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <optional>
#include <vector>

namespace {

struct Column {
    double left;
    double right;
};

// The columns of the sheet: the places of the detail (and sub-detail) items, left to right.
QVector<Column> sheetColumns(const ReportDocument &document)
{
    // Only the rows looked at are made: the first detail and sub-detail, else the first header.
    QVector<QRectF> rects;
    bool detail = false, subDetail = false;
    const ReportRows &rows = document.rows;
    for (qsizetype i = 0; i < rows.size() && !(detail && subDetail); ++i) {
        const BandKind band = rows.bandOf(i);
        if ((band == BandKind::Detail && !detail) || (band == BandKind::SubDetail && !subDetail)) {
            (band == BandKind::Detail ? detail : subDetail) = true;
            for (const LaidCell &cell : rows.row(i).cells)
                rects << cell.rect;
        }
    }
    if (rects.isEmpty())
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows.bandOf(i) == BandKind::ColumnHeader || rows.bandOf(i) == BandKind::PageHeader) {
                for (const LaidCell &cell : rows.row(i).cells)
                    rects << cell.rect;
                break;
            }
    std::sort(rects.begin(), rects.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    QVector<Column> columns;
    for (const QRectF &rect : rects) {
        if (!columns.isEmpty() && qAbs(columns.last().left - rect.left()) < 0.5) {
            columns.last().right = qMax(columns.last().right, rect.right());
            continue;
        }
        columns.append({rect.left(), rect.right()});
    }
    return columns;
}

int columnFor(const QVector<Column> &columns, const QRectF &rect)
{
    int best = -1;
    double bestOverlap = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (qAbs(columns[i].left - rect.left()) < 1.0)
            return i;
        const double overlap = qMin(columns[i].right, rect.right()) - qMax(columns[i].left, rect.left());
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    if (best >= 0)
        return best;
    double nearest = 1e9;
    for (int i = 0; i < columns.size(); ++i) {
        const double distance = qAbs((columns[i].left + columns[i].right) / 2 - rect.center().x());
        if (distance < nearest) {
            nearest = distance;
            best = i;
        }
    }
    return qMax(best, 0);
}

QString sheetName(const QString &title)
{
    QString name = title;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, QLatin1Char(' '));
    name = name.trimmed().left(31);
    // Excel takes no name that starts or ends with a quote.
    while (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        name = name.startsWith(QLatin1Char('\'')) ? name.mid(1) : name.chopped(1);
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

// Days since Excel's day 0 (30/12/1899), the time of day as the fraction; dates before March 1900,
// where Excel counts a 29 February that never was, are not written as dates.
std::optional<double> excelSerial(const QVariant &value)
{
    static const QDate epoch(1899, 12, 30), firstSafe(1900, 3, 1);
    constexpr double msPerDay = 86400000.0;
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid() || date < firstSafe)
            return std::nullopt;
        return double(epoch.daysTo(date));
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid() || moment.date() < firstSafe)
            return std::nullopt;
        return double(epoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / msPerDay;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid())
            return std::nullopt;
        return time.msecsSinceStartOfDay() / msPerDay;
    }
    default:
        return std::nullopt;
    }
}

bool exported(const LaidValues &row, bool &pageHeaderDone, bool &columnHeaderDone)
{
    // A header repeated at the top of a continuing page is already in the sheet.
    if (row.repeated)
        return false;
    switch (row.band) {
    case BandKind::PageFooter:
        return false;
    case BandKind::PageHeader:
        if (pageHeaderDone)
            return false;
        pageHeaderDone = true;
        return true;
    case BandKind::ColumnHeader:
        if (columnHeaderDone)
            return false;
        columnHeaderDone = true;
        return true;
    default:
        return true;
    }
}

// The workbook's format of each mask or date format, bold or not, looked up without building a key per cell.
class SheetFormats
{
public:
    explicit SheetFormats(XlsxWorkbook &book) : m_book(book) {}

    int of(const QString &pattern, bool isDate, bool bold)
    {
        // The patterns are the items' own strings, shared: the same text is mostly the same bytes.
        for (const Known &known : m_known)
            if (known.isDate == isDate && known.bold == bold && known.pattern.constData() == pattern.constData()
                && known.pattern.size() == pattern.size())
                return known.format;
        for (const Known &known : m_known)
            if (known.isDate == isDate && known.bold == bold && known.pattern == pattern)
                return known.format;
        const int format = m_book.format(isDate ? excelDateFormat(pattern) : excelNumberFormat(pattern), bold);
        m_known.push_back({pattern, isDate, bold, format});
        return format;
    }

private:
    struct Known {
        QString pattern;
        bool isDate;
        bool bold;
        int format;
    };
    XlsxWorkbook &m_book;
    std::vector<Known> m_known;
};

// Where a printed band's cells go in the sheet: line after line (a band with several lines of text, a page
// header, gives a sheet row per line), each cell in its column.
struct Placement {
    struct Place {
        int cell;
        int column;
    };
    std::vector<Place> places;  // in the order they are written
    std::vector<size_t> lineEnds; // where each sheet row's places end
};

Placement placementOf(const std::vector<LaidValues::Cell> &cells, const QVector<Column> &columns)
{
    Placement placement;
    const auto above = [&cells](int a, int b) { return cells[size_t(a)].rect.top() < cells[size_t(b)].rect.top(); };
    const auto leftOf = [&cells](int a, int b) { return cells[size_t(a)].rect.left() < cells[size_t(b)].rect.left(); };
    std::vector<int> order;
    for (int i = 0; i < int(cells.size()); ++i)
        if (cells[size_t(i)].printed)
            order.push_back(i);
    if (!std::is_sorted(order.begin(), order.end(), above))
        std::stable_sort(order.begin(), order.end(), above);
    std::vector<int> line;
    std::vector<bool> used;
    size_t start = 0;
    while (start < order.size()) {
        size_t end = start + 1;
        while (end < order.size() && cells[size_t(order[end])].rect.top() < cells[size_t(order[start])].rect.top() + 1.0)
            ++end;
        line.assign(order.begin() + qsizetype(start), order.begin() + qsizetype(end));
        if (!std::is_sorted(line.begin(), line.end(), leftOf))
            std::stable_sort(line.begin(), line.end(), leftOf);
        used.assign(size_t(columns.size()) + line.size(), false);
        for (size_t place = 0; place < line.size(); ++place) {
            size_t column = columns.isEmpty() ? place : size_t(columnFor(columns, cells[size_t(line[place])].rect));
            while (column < used.size() && used[column])
                ++column;
            if (column >= used.size())
                used.resize(column + 1);
            used[column] = true;
            placement.places.push_back({line[place], int(column)});
        }
        placement.lineEnds.push_back(placement.places.size());
        start = end;
    }
    return placement;
}

// The placements of the bands printed again and again (a long list's detail rows), each made once for
// the cells it prints; a band whose items show on some prints only is placed afresh each time.
class Placements
{
public:
    explicit Placements(const QVector<Column> &columns) : m_columns(columns) {}

    const Placement &of(const LaidValues &row)
    {
        if (row.layoutBand < 0 || row.cells.size() > 64) {
            m_fresh = placementOf(row.cells, m_columns);
            return m_fresh;
        }
        quint64 printed = 0;
        for (size_t i = 0; i < row.cells.size(); ++i)
            if (row.cells[i].printed)
                printed |= quint64(1) << i;
        const auto key = std::make_tuple(row.layoutBand, row.cells.size(), printed);
        auto found = m_known.find(key);
        if (found == m_known.end())
            found = m_known.emplace(key, placementOf(row.cells, m_columns)).first;
        return found->second;
    }

private:
    const QVector<Column> &m_columns;
    std::map<std::tuple<int, size_t, quint64>, Placement> m_known;
    Placement m_fresh;
};

} // namespace

XlsxResult writeReportXlsx(const ReportDocument &document, const QString &path)
{
    XlsxWorkbook book(sheetName(document.title));
    const int bold = book.format(QString(), true);
    SheetFormats formats(book);
    const auto failed = [&path](const QString &why) { return XlsxResult{false, QStringLiteral("Cannot write %1: %2").arg(path, why)}; };

    const QVector<Column> columns = sheetColumns(document);
    for (int i = 0; i < columns.size(); ++i)
        book.setColumnWidth(i, qMax(8.0, (columns[i].right - columns[i].left) / 1.8));

    const ReportRows &rows = document.rows;
    bool pageHeaderDone = false, columnHeaderDone = false;
    int sheetRow = 0;
    LaidValues row;
    Placements placements(columns);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Bands that are never written are passed over before their values are read.
        const BandKind band = rows.bandOf(r);
        if (band == BandKind::PageFooter || (band == BandKind::PageHeader && pageHeaderDone)
            || (band == BandKind::ColumnHeader && columnHeaderDone))
            continue;
        rows.values(r, row);
        if (!exported(row, pageHeaderDone, columnHeaderDone))
            continue;
        const bool isBold = row.band != BandKind::Detail && row.band != BandKind::SubDetail;
        const Placement &placement = placements.of(row);
        size_t at = 0;
        for (const size_t lineEnd : placement.lineEnds) {
            for (; at < lineEnd; ++at) {
                const LaidValues::Cell &cell = row.cells[size_t(placement.places[at].cell)];
                const int column = placement.places[at].column;
                bool written;
                if (cell.value.typeId() == QMetaType::Double)
                    written = book.writeNumber(sheetRow, column, *static_cast<const double *>(cell.value.constData()),
                                               formats.of(*cell.mask, false, isBold));
                else if (const std::optional<double> serial = excelSerial(cell.value))
                    written = book.writeNumber(sheetRow, column, *serial, formats.of(cell.dateFormat, true, isBold));
                else if (cell.text.isEmpty()) // a date before Excel's calendar goes as printed
                    written = book.writeString(sheetRow, column, formatReportValue(cell.value, *cell.mask, cell.dateFormat).text,
                                               isBold ? bold : 0);
                else
                    written = book.writeString(sheetRow, column, cell.text, isBold ? bold : 0);
                if (!written)
                    return failed(book.error());
            }
            ++sheetRow;
        }
    }
    const QByteArray bytes = book.close();
    if (bytes.isEmpty())
        return failed(book.error());
    const QString failure = writeWholeFile(path, bytes);
    if (!failure.isEmpty())
        return {false, failure};
    return {true, QString()};
}
