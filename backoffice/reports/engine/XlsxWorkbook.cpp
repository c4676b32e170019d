/*
 * Builds an .xlsx package in memory. Cells arrive row by row through writeNumber and writeString,
 * each naming a style index that format() returns. place() checks every cell and flushes the
 * buffered row into the sheet XML when a higher row begins, so rows must come in ascending order
 * while cells within a row may come in any column order. Texts go into a shared-string table
 * deduplicated by value, and formats into cell styles deduplicated by number format and boldness.
 * close() flushes the last row, wraps the gathered bytes in the remaining XML parts, deflates each
 * part (on several threads when large) and writes the zip headers and central directory itself.
 * The first error stops all later writes and makes close() return an empty array.
 */
#include "XlsxWorkbook.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <thread>
#include <zlib.h>

namespace {

// Each part's XML declaration. The fixed parts are written as this head followed by their body.
constexpr QByteArrayView XmlHead("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
// Closes the sheetData element opened by sheetHead() and then the worksheet, with the page margins
// written after the data.
constexpr QByteArrayView SheetTail("</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>");
constexpr QByteArrayView StringsTail("</sst>");

// Declares the type of each part that close() writes. The .rels parts are covered by their
// extension default.
constexpr QByteArrayView ContentTypes(
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>");

constexpr QByteArrayView PackageRels(
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
    "</Relationships>");

// rId1 here is the relationship id that workbookXml() gives its one sheet.
constexpr QByteArrayView WorkbookRels(
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "</Relationships>");

constexpr QByteArrayView AppProperties(
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
    "<Application>Marqueta</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
    "</Properties>");

// Excel's own number formats that the export's codes name: written by their number, as Excel writes them.
int builtInFormat(const QString &code)
{
    // An empty code and "General" both map to 0, the default format of style 0.
    if (code.isEmpty() || code == QLatin1String("General"))
        return 0;
    // The four listed codes map to ids 1 to 4 by position, so "#,##0" gives 3. Any other code
    // returns -1 and gets an id of its own in format().
    static const char *const known[] = {"0", "0.00", "#,##0", "#,##0.00"};
    for (int i = 0; i < 4; ++i)
        if (code == QLatin1String(known[i]))
            return i + 1;
    return -1;
}

char *putNumber(char *out, long long n)
{
    // 24 bytes hold any long long's digits and sign, which take at most 20 characters.
    return std::to_chars(out, out + 24, n).ptr;
}

// A number as std::to_chars writes it (the shortest text that reads back as the same double, fixed or
// scientific, whichever is shorter, fixed on a tie). A report's figures are mostly amounts of a few
// decimals, whose shortest text is their digits: those are written straight, the rest by to_chars.
char *putShortest(char *out, double value)
{
    // Up to six decimals are tried. A value that needs more goes to to_chars.
    static constexpr double Powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    // Only positive zero takes this shortcut. Negative zero reaches k = 0 below and is handed to
    // to_chars, which writes "-0".
    if (value == 0 && !std::signbit(value)) {
        *out = '0';
        return out + 1;
    }
    // The fewest decimals d with a whole k of at most 15 digits whose k / 10^d rounds to this double: any
    // other text of 15 digits or fewer reads back as another double, so k's digits are the shortest.
    long long k = 0;
    int decimals = -1;
    for (int d = 0; d < int(std::size(Powers)); ++d) {
        const double scaled = value * Powers[d];
        // Stops once scaled reaches 1e15, past the 15-digit limit. NaN and infinities also fail
        // this test, leave decimals at -1 and go to to_chars.
        if (!(std::fabs(scaled) < 1e15))
            break;
        // The whole nearest to it: no other can be k, for k / 10^d rounding to the value puts scaled within
        // a few units in its last place of k.
        const long long whole = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
        // Example: 12.35 fails at d = 0 (12) and d = 1, and matches at d = 2 with k = 1235.
        if (double(whole) / Powers[d] == value) {
            k = whole;
            decimals = d;
            break;
        }
    }
    // Cases the digit path leaves to to_chars: no match within six decimals, a zero k, or a k
    // ending in 0 after the point.
    if (decimals < 0 || k == 0 || (decimals > 0 && k % 10 == 0))
        return std::to_chars(out, out + 32, value).ptr;
    char digits[24];
    // The digits of |k| without the sign. k has at most 15 digits, so the buffer is ample.
    const int count = int(std::to_chars(digits, digits + sizeof digits, k < 0 ? -k : k).ptr - digits);
    // significant drops the trailing zeros, which scientific notation would not write: k = 1200
    // with no decimals has 2 significant digits.
    int significant = count;
    while (significant > 1 && digits[significant - 1] == '0')
        --significant;
    // The power of ten of the first digit: k = 1235 with 2 decimals gives 4 - 1 - 2 = 1, as in
    // 1.235e+01.
    const int exponent = count - 1 - decimals;
    // Length of the scientific text: the significant digits, a point if there is more than one,
    // "e" and its sign, and at least two exponent digits. For 1.235e+01 this is 4 + 1 + 2 + 2 = 9.
    const int scientific = significant + (significant > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
    // Length of the fixed text without the sign: the digits alone, the digits with a point, or
    // "0." followed by the decimals. 1235 with 2 decimals gives 5 ("12.35"), and 5 with 3 decimals
    // gives 5 ("0.005").
    const int fixed = decimals == 0 ? count : (count > decimals ? count + 1 : 2 + decimals);
    // Only a strictly shorter scientific text goes to to_chars, so a tie stays fixed. Example:
    // 1e14 has count 15 but scientific length 5, so it is written as "1e+14".
    if (scientific < fixed)
        return std::to_chars(out, out + 32, value).ptr;
    if (k < 0)
        *out++ = '-';
    // With no decimals, the digits are the whole text.
    if (decimals == 0) {
        std::memcpy(out, digits, size_t(count));
        return out + count;
    }
    // The digits are split around the point: 1235 with 2 decimals gives "12", ".", "35".
    if (count > decimals) {
        std::memcpy(out, digits, size_t(count - decimals));
        out += count - decimals;
        *out++ = '.';
        std::memcpy(out, digits + count - decimals, size_t(decimals));
        return out + decimals;
    }
    *out++ = '0';
    *out++ = '.';
    // Fewer digits than decimals: zeros pad the fraction, so k = 5 with 3 decimals gives "0.",
    // "00", "5".
    std::memset(out, '0', size_t(decimals - count));
    out += decimals - count;
    std::memcpy(out, digits, size_t(count));
    return out + count;
}

char *put(char *out, QByteArrayView text)
{
    std::memcpy(out, text.data(), size_t(text.size()));
    return out + text.size();
}

template <size_t N>
char *put(char *out, const char (&text)[N])
{
    // Copies a literal without its terminating NUL.
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

void put16(char *out, unsigned value)
{
    // Little-endian, the byte order zip fields use.
    out[0] = char(value & 0xff);
    out[1] = char((value >> 8) & 0xff);
}

void put32(char *out, quint32 value)
{
    put16(out, value & 0xffff);
    put16(out + 2, value >> 16);
}

bool isHex(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Excel reads "_x0041_" in a text as the character it numbers: such a text keeps its underscore escaped.
bool startsEscapeLike(const char16_t *at, const char16_t *end)
{
    // Needs seven units: the underscore, 'x', four hex digits and a closing underscore.
    return end - at >= 7 && at[1] == 'x' && isHex(at[2]) && isHex(at[3]) && isHex(at[4]) && isHex(at[5]) && at[6] == '_';
}

// A column width in characters as the sheet stores it: the pixels of that many digits of the default font
// (7 each) and the cell's padding (5), in 256ths of a digit.
double storedWidth(double characters)
{
    // Zero, negative and NaN widths all give 0.
    if (!(characters > 0))
        return 0;
    // Example: 10 characters give floor(70.5) + 5 = 75 pixels, then floor(75 / 7 × 256) / 256 =
    // 2742 / 256 = 10.7109375.
    const double pixels = std::floor(characters * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

// A part of the package, in pieces that are deflated one after the other.
struct Part {
    // The name points to a literal in close()'s list. The pieces are views into buffers that must
    // outlive the deflate.
    const char *name;
    std::vector<QByteArrayView> pieces;
};

} // namespace

// ------------------------------------------------------------------------------------------- bytes

char *XlsxWorkbook::Bytes::room(qsizetype count)
{
    // Grows to the larger of double the capacity or the need plus 64 KiB, so repeated appends are
    // amortised. size marks the written end, and callers that write through the returned pointer
    // update size themselves.
    if (size + count > data.size())
        data.resize(std::max(data.size() * 2, size + count + 65536));
    return data.data() + size;
}

void XlsxWorkbook::Bytes::append(const char *text, qsizetype count)
{
    std::memcpy(room(count), text, size_t(count));
    size += count;
}

// ------------------------------------------------------------------------------------------- cells

XlsxWorkbook::XlsxWorkbook(const QString &sheetName) : m_sheetName(sheetName)
{
    // Format 0 is the default style: no code, number format id 0, not bold. A cell with format 0
    // gets no s attribute in flushRow().
    m_formats.push_back({QString(), 0, false});
}

XlsxWorkbook::~XlsxWorkbook() = default;

void XlsxWorkbook::setColumnWidth(int column, double characters)
{
    // Out-of-range columns are ignored without recording an error, unlike in place().
    if (column < 0 || column >= MaxColumns)
        return;
    if (size_t(column) >= m_widths.size())
        m_widths.resize(size_t(column) + 1, -1);
    m_widths[size_t(column)] = characters;
}

int XlsxWorkbook::format(const QString &numberFormat, bool bold)
{
    int id = builtInFormat(numberFormat);
    // A custom code gets an id from 164 up, by its position in m_numberFormats. A code seen before
    // reuses its id, and a new one takes the next position, which is the id just computed.
    if (id < 0) {
        const auto found = std::find(m_numberFormats.cbegin(), m_numberFormats.cend(), numberFormat);
        id = 164 + int(found - m_numberFormats.cbegin());
        if (found == m_numberFormats.cend())
            m_numberFormats.push_back(numberFormat);
    }
    // A style is reused when both its number format id and its boldness match.
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].numberFormatId == id && m_formats[i].bold == bold)
            return int(i);
    m_formats.push_back({numberFormat, id, bold});
    return int(m_formats.size()) - 1;
}

bool XlsxWorkbook::place(int row, int column, int format)
{
    // The first error sticks: every later write fails without touching the sheet.
    if (!m_error.isEmpty())
        return false;
    if (row < 0 || row >= MaxRows) {
        m_error = QStringLiteral("the sheet would pass Excel's 1,048,576 rows");
        return false;
    }
    if (column < 0 || column >= MaxColumns) {
        m_error = QStringLiteral("the sheet would pass Excel's 16,384 columns");
        return false;
    }
    if (format < 0 || size_t(format) >= m_formats.size()) {
        m_error = QStringLiteral("a cell names a format the workbook does not have");
        return false;
    }
    // Rows only move forward. A row below the buffered one is an error, a higher one flushes the
    // buffered row first, and an equal one adds to the buffer.
    if (row < m_rowIndex) {
        m_error = QStringLiteral("row %1 came after row %2").arg(row + 1).arg(m_rowIndex + 1);
        return false;
    }
    if (row > m_rowIndex) {
        flushRow();
        m_rowIndex = row;
    }
    return true;
}

bool XlsxWorkbook::writeNumber(int row, int column, double value, int format)
{
    if (!place(row, column, format))
        return false;
    // A non-finite value is kept but marked, and flushRow writes it as a #NUM! error cell. -1
    // stands in the unused string slot.
    m_row.push_back({column, format, false, std::isfinite(value), value, -1});
    return true;
}

bool XlsxWorkbook::writeString(int row, int column, const QString &text, int format)
{
    if (!place(row, column, format))
        return false;
    // The text enters the shared table now, even if a later cell at the same place replaces this
    // one.
    m_row.push_back({column, format, true, true, 0, sharedString(text)});
    return true;
}

int XlsxWorkbook::sharedString(const QString &text)
{
    // Counts every use, for the sst count attribute. uniqueCount is the index's size.
    ++m_stringCount;
    // Kept one above the index, so that 0 is a text not seen yet.
    int &slot = m_stringIndex[text];
    if (slot == 0) {
        // operator[] has already inserted the new text, so the size is its index plus one: the
        // first text gets slot 1 and index 0, and a third distinct text gets slot 3 and index 2.
        slot = int(m_stringIndex.size());
        QStringView kept(text);
        // Texts longer than MaxTextLength units are cut. A cut that would end on a high surrogate
        // drops that unit too, so no half pair remains. The index keys on the full text, so two
        // long texts with a common prefix stay two entries.
        if (kept.size() > MaxTextLength)
            kept = kept.left(kept.at(MaxTextLength - 1).isHighSurrogate() ? MaxTextLength - 1 : MaxTextLength);
        const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
        // Leading or trailing blanks need xml:space="preserve", since XML readers may otherwise
        // drop that whitespace.
        const bool preserve = !kept.isEmpty() && (isBlank(kept.front()) || isBlank(kept.back()));
        m_strings.append(preserve ? QByteArrayView("<si><t xml:space=\"preserve\">") : QByteArrayView("<si><t>"));
        appendText(m_strings, kept, false);
        m_strings.append(QByteArrayView("</t></si>"));
    }
    return slot - 1;
}

void XlsxWorkbook::appendText(Bytes &xml, QStringView text, bool attribute)
{
    // At most 7 bytes for one UTF-16 unit ("_x005F_").
    char *out = xml.room(text.size() * 7);
    // The worst case was reserved above, so the loop writes without bounds checks, and xml.size is
    // set from the pointer at the end.
    const char16_t *at = text.utf16(), *end = at + text.size();
    for (; at < end; ++at) {
        const char16_t c = *at;
        if (c < 0x80) {
            switch (c) {
            case '&':
                out = put(out, "&amp;");
                break;
            case '<':
                out = put(out, "&lt;");
                break;
            case '>':
                out = put(out, "&gt;");
                break;
            case '"':
                // A double quote needs escaping only inside an attribute value.
                out = attribute ? put(out, "&quot;") : (*out = '"', out + 1);
                break;
            case '_':
                // Only an underscore that starts an _xHHHH_ pattern is escaped, as "_x005F_", so
                // it reads back as a literal underscore. Any other underscore is copied.
                out = startsEscapeLike(at, end) ? put(out, "_x005F_") : (*out = '_', out + 1);
                break;
            case '\t':
            case '\n':
                // In an attribute, a tab or line feed becomes a reference, since attribute value
                // normalisation would turn the raw character into a space.
                if (attribute)
                    out = put(out, c == '\t' ? QByteArrayView("&#9;") : QByteArrayView("&#10;"));
                else
                    *out++ = char(c);
                break;
            case '\r':
                // A bare carriage return would be read back as a line feed.
                out = put(out, "&#13;");
                break;
            default:
                // XML 1.0 holds no other control character, not even as a reference.
                if (c >= 0x20)
                    *out++ = char(c);
                break;
            }
        } else if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c)) {
            // A valid pair becomes one four-byte UTF-8 sequence. This ++at and the loop's own step
            // skip both units.
            if (at + 1 < end && QChar::isLowSurrogate(at[1])) {
                const char32_t u = QChar::surrogateToUcs4(c, at[1]);
                ++at;
                *out++ = char(0xf0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3f));
                *out++ = char(0x80 | ((u >> 6) & 0x3f));
                *out++ = char(0x80 | (u & 0x3f));
            } // a half of a pair alone is no character
        } else if (QChar::isLowSurrogate(c) || c == 0xfffe || c == 0xffff) {
            // not characters XML holds
        } else {
            *out++ = char(0xe0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        }
    }
    xml.size = out - xml.data.data();
}

const XlsxWorkbook::ColumnName &XlsxWorkbook::columnName(int column)
{
    // Names are built up to the requested column and cached. The loop counts in bijective base 26:
    // n = 28 gives 'B' from (28 - 1) % 26, then n = 1 gives 'A' in front, making "AB".
    while (m_columnNames.size() <= size_t(column)) {
        QByteArray name;
        for (int n = int(m_columnNames.size()) + 1; n > 0; n = (n - 1) / 26)
            name.prepend(char('A' + (n - 1) % 26));
        // letters is zero-filled to 4 bytes so flushRow can copy all 4 at once. Within MaxColumns,
        // names have at most 3 letters.
        ColumnName made{{0, 0, 0, 0}, int(name.size())};
        std::memcpy(made.letters, name.constData(), size_t(name.size()));
        m_columnNames.push_back(made);
    }
    return m_columnNames[size_t(column)];
}

void XlsxWorkbook::flushRow()
{
    if (m_row.empty())
        return;
    // A row's cells stand left to right in the sheet; of two in one place the later one counts.
    const auto byColumn = [](const Cell &a, const Cell &b) { return a.column < b.column; };
    // stable_sort keeps write order among cells in the same column, and the loop below keeps the
    // last of each run, so the later write wins.
    if (!std::is_sorted(m_row.begin(), m_row.end(), byColumn))
        std::stable_sort(m_row.begin(), m_row.end(), byColumn);
    // The row's number (at most 7 digits) and a column's letters are copied as 8 and 4 bytes whole, each
    // cell's room being more than it takes: what runs past their end is written over next.
    char rowNumber[24] = {};
    // Sheet rows are numbered from 1.
    const qsizetype rowDigits = putNumber(rowNumber, m_rowIndex + 1) - rowNumber;
    static_assert(MaxRows < 10000000 && MaxColumns <= 18278);
    const auto putRow = [&rowNumber, rowDigits](char *at) {
        std::memcpy(at, rowNumber, 8);
        return at + rowDigits;
    };

    // Reserves 32 bytes for the row tags and 96 plus the row's digits per cell, a bound above what
    // each cell's tags, name, style number, value and the over-copied bytes take.
    char *out = m_sheetData.room(32 + qsizetype(m_row.size()) * (96 + rowDigits));
    out = put(out, "<row r=\"");
    out = putRow(out);
    out = put(out, "\">");
    for (size_t i = 0; i < m_row.size(); ++i) {
        const Cell &cell = m_row[i];
        // Skips a cell when the next one has the same column, so only the last of each run is
        // written.
        if (i + 1 < m_row.size() && m_row[i + 1].column == cell.column)
            continue;
        out = put(out, "<c r=\"");
        const ColumnName &name = columnName(cell.column);
        // All 4 bytes are copied, but out advances by the name's true length, so the row number
        // overwrites the spare zeros.
        std::memcpy(out, name.letters, 4);
        out = putRow(out + name.size);
        // Style 0 is the default and needs no s attribute.
        if (cell.format != 0) {
            out = put(out, "\" s=\"");
            out = putNumber(out, cell.format);
        }
        if (cell.isString) {
            out = put(out, "\" t=\"s\"><v>");
            // The value of a shared-string cell is its index in the string table.
            out = putNumber(out, cell.string);
        } else if (cell.isFinite) {
            out = put(out, "\"><v>");
            out = putShortest(out, cell.number);
        } else {
            out = put(out, "\" t=\"e\"><v>#NUM!");
        }
        out = put(out, "</v></c>");
    }
    out = put(out, "</row>");
    m_sheetData.size = out - m_sheetData.data.data();

    // Rows are flushed in ascending order, so this is the sheet's last row. After the sort, the
    // row's last cell holds its highest column.
    m_lastRow = m_rowIndex;
    m_lastColumn = std::max(m_lastColumn, m_row.back().column);
    m_row.clear();
}

// ------------------------------------------------------------------------------------------- parts

QByteArray XlsxWorkbook::workbookXml() const
{
    Bytes xml;
    xml.append(XmlHead);
    xml.append(QByteArrayView("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                              "<bookViews><workbookView/></bookViews><sheets><sheet name=\""));
    // The sheet name is escaped as an attribute value.
    appendText(xml, m_sheetName, true);
    xml.append(QByteArrayView("\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"));
    // The buffer may be larger than what was written, so only size bytes are returned.
    return xml.data.left(xml.size);
}

QByteArray XlsxWorkbook::stylesXml() const
{
    Bytes xml;
    xml.append(XmlHead);
    xml.append(QByteArrayView("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"));
    // numFmts is written only when a custom code exists. Its ids follow the vector's order from
    // 164, as format() assigned them.
    if (!m_numberFormats.empty()) {
        xml.append(QByteArray("<numFmts count=\"") + QByteArray::number(qsizetype(m_numberFormats.size())) + "\">");
        for (size_t i = 0; i < m_numberFormats.size(); ++i) {
            xml.append(QByteArray("<numFmt numFmtId=\"") + QByteArray::number(qsizetype(164 + i)) + "\" formatCode=\"");
            appendText(xml, m_numberFormats[i], true);
            xml.append(QByteArrayView("\"/>"));
        }
        xml.append(QByteArrayView("</numFmts>"));
    }
    // Font 1 is the bold font that a bold format's xf points at.
    xml.append(QByteArrayView("<fonts count=\"2\">"
                              "<font><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
                              "<font><b/><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
                              "</fonts>"
                              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"));
    // One xf per entry of m_formats, in order, so a cell's format index is its xf position. Entry
    // 0 is the default style.
    xml.append(QByteArray("<cellXfs count=\"") + QByteArray::number(qsizetype(m_formats.size())) + "\">");
    for (const Format &format : m_formats) {
        QByteArray xf = "<xf numFmtId=\"" + QByteArray::number(format.numberFormatId) + "\" fontId=\"" + (format.bold ? "1" : "0")
                        + "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (format.numberFormatId != 0)
            xf += " applyNumberFormat=\"1\"";
        if (format.bold)
            xf += " applyFont=\"1\"";
        xml.append(xf + "/>");
    }
    xml.append(QByteArrayView("</cellXfs>"
                              "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                              "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>"
                              "</styleSheet>"));
    return xml.data.left(xml.size);
}

QByteArray XlsxWorkbook::sheetHead() const
{
    QByteArray xml = XmlHead.toByteArray();
    xml += "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"";
    // With no row flushed, the used range is just A1.
    if (m_lastRow < 0) {
        xml += "A1";
    } else {
        // The used range from A1, as far as the sheet's last row and column.
        QByteArray last;
        // Same base-26 naming as columnName(): last column 2 and last row 9 give "A1:C10".
        for (int n = m_lastColumn + 1; n > 0; n = (n - 1) / 26)
            last.prepend(char('A' + (n - 1) % 26));
        xml += "A1:" + last + QByteArray::number(m_lastRow + 1);
    }
    xml += "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    bool cols = false;
    // Only columns given a width appear, each as a col range covering that one column.
    for (size_t i = 0; i < m_widths.size(); ++i) {
        if (m_widths[i] < 0)
            continue;
        if (!cols)
            xml += "<cols>";
        cols = true;
        char width[32];
        const char *end = std::to_chars(width, width + sizeof width, storedWidth(m_widths[i])).ptr;
        xml += "<col min=\"" + QByteArray::number(qsizetype(i + 1)) + "\" max=\"" + QByteArray::number(qsizetype(i + 1)) + "\" width=\""
               + QByteArray(width, end - width) + "\" customWidth=\"1\"/>";
    }
    if (cols)
        xml += "</cols>";
    xml += "<sheetData>";
    return xml;
}

// ------------------------------------------------------------------------------------------- zip

// Raw deflate at the fastest level, a large part on all cores: in slices of 1 MiB, each started with the
// 32 KiB before it as its dictionary and ended on a byte boundary (a sync flush) but the last, so that
// the slices joined in order are one stream. The checksum is the slices' sums combined.
bool XlsxWorkbook::deflated(const std::vector<QByteArrayView> &pieces, Bytes &out, quint32 &crc)
{
    // Slices of 1 MiB, and a dictionary of 32 KiB, the size of deflate's window.
    constexpr qsizetype Slice = 1 << 20, Window = 32768;
    struct Chunk {
        std::vector<QByteArrayView> spans;
        QByteArrayView dictionary;
        qsizetype size = 0;
        QByteArray packed;
        uLong crc = 0;
        bool ok = false;
    };
    // Starts with one empty chunk, so a part with no bytes still yields one finished stream.
    std::vector<Chunk> chunks(1);
    for (const QByteArrayView piece : pieces) {
        for (qsizetype at = 0; at < piece.size();) {
            // A new chunk starts only when the current one is full, so every chunk but the last
            // holds exactly Slice bytes.
            if (chunks.back().size == Slice)
                chunks.emplace_back();
            Chunk &chunk = chunks.back();
            const qsizetype take = std::min(piece.size() - at, Slice - chunk.size);
            // The dictionary is taken only when the 32 KiB before the chunk's start lie in the
            // same piece. A chunk without one simply refers to no earlier bytes, and the joined
            // stream stays valid.
            if (chunk.spans.empty() && at >= Window)
                chunk.dictionary = piece.sliced(at - Window, Window);
            chunk.spans.push_back(piece.sliced(at, take));
            chunk.size += take;
            at += take;
        }
    }
    const auto pack = [&chunks](size_t index) {
        Chunk &chunk = chunks[index];
        const bool last = index + 1 == chunks.size();
        z_stream stream{};
        // Window bits of -15 select raw deflate with no zlib header, as zip entries carry it. If
        // initialisation fails, chunk.ok stays false.
        if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        if (!chunk.dictionary.isEmpty())
            deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(chunk.dictionary.data()), uInt(chunk.dictionary.size()));
        // The output buffer is sized from deflateBound plus a margin so one pass fits. A full
        // buffer (avail_out 0) counts as failure below.
        chunk.packed.resize(qsizetype(deflateBound(&stream, uLong(chunk.size))) + 64);
        stream.next_out = reinterpret_cast<Bytef *>(chunk.packed.data());
        stream.avail_out = uInt(chunk.packed.size());
        // Each chunk's CRC covers only its own bytes. The CRCs are combined in order afterwards.
        chunk.crc = crc32(0, nullptr, 0);
        bool ok = true;
        for (const QByteArrayView span : chunk.spans) {
            chunk.crc = crc32(chunk.crc, reinterpret_cast<const Bytef *>(span.data()), uInt(span.size()));
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(span.data()));
            stream.avail_in = uInt(span.size());
            // Each span must be consumed entirely under Z_NO_FLUSH. Leftover input means the
            // output buffer ran out.
            ok = ok && deflate(&stream, Z_NO_FLUSH) != Z_STREAM_ERROR && stream.avail_in == 0;
        }
        // The last chunk finishes the stream. The others end with a sync flush on a byte boundary,
        // so the next chunk's bytes can follow directly.
        const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        // avail_out > 0 confirms deflate still had room, so no output was cut off.
        chunk.ok = ok && result == (last ? Z_STREAM_END : Z_OK) && stream.avail_out > 0;
        chunk.packed.truncate(qsizetype(stream.total_out));
        deflateEnd(&stream);
    };
    // hardware_concurrency may return 0, hence the floor of 1. There are never more workers than
    // chunks.
    const size_t workers = std::min<size_t>(chunks.size(), std::max(1u, std::thread::hardware_concurrency()));
    if (workers <= 1) {
        for (size_t i = 0; i < chunks.size(); ++i)
            pack(i);
    } else {
        // Workers take chunk indexes from a shared counter, so each chunk is packed once, into its
        // own slot. Packing order does not matter because the results are joined by index.
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (size_t w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                for (size_t i = next++; i < chunks.size(); i = next++)
                    pack(i);
            });
        for (std::thread &thread : threads)
            thread.join();
    }
    uLong sum = crc32(0, nullptr, 0);
    for (const Chunk &chunk : chunks) {
        // A failed chunk fails the whole part.
        if (!chunk.ok)
            return false;
        // crc32_combine joins a chunk's CRC, given its length, to the running one, giving the CRC
        // of the whole part. The packed bytes are appended in chunk order.
        sum = crc32_combine(sum, chunk.crc, z_off_t(chunk.size));
        out.append(chunk.packed.constData(), chunk.packed.size());
    }
    crc = quint32(sum);
    return true;
}

QByteArray XlsxWorkbook::close()
{
    // The buffered last row must be written before m_sheetData, m_lastRow and m_lastColumn are
    // read below.
    flushRow();
    if (!m_error.isEmpty())
        return QByteArray();

    const QByteArray workbook = workbookXml();
    const QByteArray styles = stylesXml();
    const QByteArray sheet = sheetHead();
    // The string table's counts are final only now, so its head is built here and its body is
    // m_strings.
    const QByteArray strings = XmlHead.toByteArray()
                               + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\""
                               + QByteArray::number(m_stringCount) + "\" uniqueCount=\"" + QByteArray::number(m_stringIndex.size()) + "\">";
    // No time stamps: the same cells give the same bytes, and the station's clock stays with the data module.
    const QByteArray core = XmlHead.toByteArray()
                            + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                              "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>";

    // The sheet and string parts each consist of their head, the gathered body and their tail,
    // deflated one after another.
    const std::vector<Part> parts = {
        {"[Content_Types].xml", {XmlHead, ContentTypes}},
        {"_rels/.rels", {XmlHead, PackageRels}},
        {"docProps/app.xml", {XmlHead, AppProperties}},
        {"docProps/core.xml", {core}},
        {"xl/workbook.xml", {workbook}},
        {"xl/_rels/workbook.xml.rels", {XmlHead, WorkbookRels}},
        {"xl/styles.xml", {styles}},
        {"xl/sharedStrings.xml", {strings, m_strings.view(), StringsTail}},
        {"xl/worksheets/sheet1.xml", {sheet, m_sheetData.view(), SheetTail}},
    };

    // A zip's sizes and offsets take 32 bits.
    qint64 total = 0;
    for (const Part &part : parts)
        for (QByteArrayView piece : part.pieces)
            total += piece.size();
    // The check uses the uncompressed total and keeps it below 2^32, since every size and offset
    // written below is 32 bits.
    if (total >= 0xf0000000LL) {
        m_error = QStringLiteral("the workbook would pass the 4 GB a zip file holds");
        return QByteArray();
    }

    // 1 January 1980, the first day a zip entry can carry.
    constexpr unsigned dosTime = 0, dosDate = 1 << 5 | 1;

    Bytes zip;
    Bytes directory;
    for (const Part &part : parts) {
        const qsizetype nameLength = qsizetype(std::strlen(part.name));
        qint64 plainSize = 0;
        for (QByteArrayView piece : part.pieces)
            plainSize += piece.size();
        // Room for the 30-byte local header and the name is reserved and skipped. The header is
        // filled in after deflate, once the CRC and packed size are known.
        const qsizetype headerAt = zip.size;
        const qsizetype dataAt = headerAt + 30 + nameLength;
        quint32 crc = 0;
        zip.room(30 + nameLength);
        zip.size = dataAt;
        if (!deflated(part.pieces, zip, crc)) {
            // The message names the zlib version in use.
            m_error = QStringLiteral("the workbook could not be compressed (zlib %1)").arg(QString::fromLatin1(zlibVersion()));
            return QByteArray();
        }
        const qint64 packedSize = zip.size - dataAt;

        char header[30];
        put32(header, 0x04034b50);
        put16(header + 4, 20); // version needed: deflate
        put16(header + 6, 0);  // flags
        put16(header + 8, 8);  // deflated
        put16(header + 10, dosTime);
        put16(header + 12, dosDate);
        put32(header + 14, quint32(crc));
        put32(header + 18, quint32(packedSize));
        put32(header + 22, quint32(plainSize));
        put16(header + 26, unsigned(nameLength));
        put16(header + 28, 0);
        // Written through zip.data afresh, since room() may have reallocated the buffer while
        // deflating.
        std::memcpy(zip.data.data() + headerAt, header, 30);
        std::memcpy(zip.data.data() + headerAt + 30, part.name, size_t(nameLength));

        char entry[46];
        put32(entry, 0x02014b50);
        put16(entry + 4, 20); // made by: MS-DOS attributes
        // The central entry repeats bytes 4 to 29 of the local header (version, flags, method,
        // time, date, CRC, sizes, name length, extra length) at its offset 6.
        std::memcpy(entry + 6, header + 4, 26);
        put16(entry + 32, 0); // comment
        put16(entry + 34, 0); // disk
        put16(entry + 36, 0); // internal attributes
        put32(entry + 38, 0); // external attributes
        // The offset of the local header, which readers use to find the entry's data.
        put32(entry + 42, quint32(headerAt));
        directory.append(entry, 46);
        directory.append(part.name, nameLength);
    }
    // The central directory follows the last entry's data.
    const qsizetype directoryAt = zip.size;
    zip.append(directory.data.constData(), directory.size);
    char end[22];
    put32(end, 0x06054b50);
    put16(end + 4, 0);
    put16(end + 6, 0);
    // The entry counts on this disk and in total are both the part count.
    put16(end + 8, unsigned(parts.size()));
    put16(end + 10, unsigned(parts.size()));
    put32(end + 12, quint32(directory.size));
    put32(end + 16, quint32(directoryAt));
    put16(end + 20, 0);
    zip.append(end, 22);
    // Trims the spare capacity so the array holds exactly the file's bytes.
    zip.data.truncate(zip.size);
    return std::move(zip.data);
}
