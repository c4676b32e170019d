#include "ReportXlsx.h"

#include "ReportFormat.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QHash>
#include <algorithm>
#include <optional>
#include <xlsxwriter.h>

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

QByteArray sheetName(const QString &title)
{
    QString name = title;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, QLatin1Char(' '));
    name = name.trimmed().left(31);
    return (name.isEmpty() ? QStringLiteral("Report") : name).toUtf8();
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

bool exported(const LaidRow &row, bool &pageHeaderDone, bool &columnHeaderDone)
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

} // namespace

XlsxResult writeReportXlsx(const ReportDocument &document, const QString &path)
{
    // The library writes by file name: into a folder of the workbook's own first, so that the file under
    // the target's name is written whole by one writer, and a failure (a full disk included) leaves the
    // earlier workbook as it was and says why.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/Marqueta-xlsx-XXXXXX"));
    if (!scratch.isValid())
        return {false, QStringLiteral("Cannot write %1: no room for the workbook in %2 (%3)")
                           .arg(path, QDir::toNativeSeparators(QDir::tempPath()), scratch.errorString())};
    const QString built = scratch.filePath(QStringLiteral("workbook.xlsx"));
    lxw_workbook *workbook = workbook_new(QFile::encodeName(built).constData());
    if (!workbook)
        return {false, QStringLiteral("Cannot create %1").arg(path)};
    const QByteArray name = sheetName(document.title);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.constData());
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    // One format per mask or date format, bold or not.
    QHash<QString, lxw_format *> numberFormats;
    auto numberFormat = [&](const QString &pattern, bool isDate, bool isBold) {
        const QString key = QLatin1String(isDate ? "d|" : "n|") + (isBold ? QLatin1String("b|") : QLatin1String("|")) + pattern;
        auto found = numberFormats.constFind(key);
        if (found != numberFormats.constEnd())
            return found.value();
        lxw_format *format = workbook_add_format(workbook);
        const QByteArray text = (isDate ? excelDateFormat(pattern) : excelNumberFormat(pattern)).toUtf8();
        format_set_num_format(format, text.constData());
        if (isBold)
            format_set_bold(format);
        numberFormats.insert(key, format);
        return format;
    };

    const QVector<Column> columns = sheetColumns(document);
    for (int i = 0; i < columns.size(); ++i)
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), qMax(8.0, (columns[i].right - columns[i].left) / 1.8), nullptr);

    bool pageHeaderDone = false, columnHeaderDone = false;
    lxw_row_t sheetRow = 0;
    for (const LaidRow &row : document.rows) {
        if (!exported(row, pageHeaderDone, columnHeaderDone))
            continue;
        const bool isBold = row.band != BandKind::Detail && row.band != BandKind::SubDetail;
        // A band with several lines of text (a page header) gives a sheet row per line.
        QVector<int> order;
        for (int i = 0; i < row.cells.size(); ++i)
            if (!row.cells.at(i).text.trimmed().isEmpty())
                order << i;
        std::stable_sort(order.begin(), order.end(),
                         [&row](int a, int b) { return row.cells.at(a).rect.top() < row.cells.at(b).rect.top(); });
        int start = 0;
        while (start < order.size()) {
            int end = start + 1;
            while (end < order.size() && row.cells.at(order[end]).rect.top() < row.cells.at(order[start]).rect.top() + 1.0)
                ++end;
            QVector<int> line = order.mid(start, end - start);
            std::stable_sort(line.begin(), line.end(),
                             [&row](int a, int b) { return row.cells.at(a).rect.left() < row.cells.at(b).rect.left(); });
            QVector<bool> used(columns.size() + line.size(), false);
            for (int place = 0; place < line.size(); ++place) {
                const int i = line.at(place);
                int column = columns.isEmpty() ? place : columnFor(columns, row.cells.at(i).rect);
                while (column < used.size() && used[column])
                    ++column;
                if (column >= used.size())
                    used.resize(column + 1);
                used[column] = true;
                const LaidCell &cell = row.cells.at(i);
                lxw_error error;
                if (cell.value.typeId() == QMetaType::Double)
                    error = worksheet_write_number(sheet, sheetRow, lxw_col_t(column), cell.value.toDouble(),
                                                   numberFormat(cell.mask, false, isBold));
                else if (const std::optional<double> serial = excelSerial(cell.value))
                    error = worksheet_write_number(sheet, sheetRow, lxw_col_t(column), *serial,
                                                   numberFormat(cell.dateFormat, true, isBold));
                else
                    error = worksheet_write_string(sheet, sheetRow, lxw_col_t(column), cell.text.toUtf8().constData(),
                                                   isBold ? bold : nullptr);
                if (error != LXW_NO_ERROR) {
                    workbook_close(workbook);
                    return {false, QStringLiteral("Cannot write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(error)))};
                }
            }
            ++sheetRow;
            start = end;
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return {false, QStringLiteral("Cannot write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(closed)))};
    QFile workbookFile(built);
    if (!workbookFile.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("Cannot write %1: %2").arg(path, workbookFile.errorString())};
    const QString failure = writeWholeFile(path, workbookFile.readAll());
    if (!failure.isEmpty())
        return {false, failure};
    return {true, QString()};
}
