/*
 * Turns a laid-out report document into PDF bytes directly, without a paint engine. PdfWriter
 * first resolves every document font to a chain of embeddable TrueType faces. It then draws each
 * page's items into a deflated content stream of PDF operators, tracking the last colour, line
 * width and font written so that repeats are skipped. Faces and images get object numbers only
 * when a page first uses them, so after the pages it writes just those fonts (subset, with a map
 * back to characters), then one shared resources dictionary, the catalog, page tree, info,
 * cross-reference table and trailer. A font it cannot embed, a translucent colour or a character
 * it cannot map without shaping makes the whole export return no value.
 */
#include "ReportPdf.h"

#include "ReportPdfFont.h"
#include "ReportRender.h"

#include <QHash>
#include <QRawFont>
#include <charconv>
#include <memory>
#include <set>

namespace {

// Report geometry is in millimetres and PDF user space in points: 1 mm is 72/25.4 ≈ 2.835 pt, so a
// 210 mm wide page becomes 595.276 pt.
constexpr double PointsPerMm = 72.0 / 25.4;
// The thinnest line Qt's engine drew at the resolution the reports were written in (600 dpi).
constexpr double ThinnestLine = 72.0 / 600.0;
// Page contents are many short, alike lines: the fastest level packs them nearly as well as the default.
constexpr int ContentCompression = 1;
// Used for font files, character maps and image data, which are each written once and are larger
// than a page's content.
constexpr int FileCompression = 6;

// The bytes of a file or a page's contents, appended to in small pieces as fast as they come.
class Bytes
{
public:
    Bytes() = default;
    explicit Bytes(const char *text) : m_data(text) {}
    Bytes &append(const char *text) { m_data.append(text); return *this; }
    Bytes &append(const char *data, qsizetype size) { m_data.append(data, size_t(size)); return *this; }
    Bytes &append(char c) { m_data.push_back(c); return *this; }
    Bytes &append(const Bytes &other) { m_data.append(other.m_data); return *this; }
    Bytes &append(const QByteArray &other) { return append(other.constData(), other.size()); }
    qsizetype size() const { return qsizetype(m_data.size()); }
    const char *constData() const { return m_data.data(); }
    void reserve(qsizetype size) { m_data.reserve(size_t(size)); }
    QByteArray toByteArray() const { return QByteArray(m_data.data(), size()); }

private:
    // Backed by std::string so single-character appends stay cheap; toByteArray copies the whole
    // buffer out once.
    std::string m_data;
};

// Writes the decimal digits of any 64-bit value; 24 bytes hold the longest, a sign and 19 digits.
void appendInt(Bytes &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// A number in the page's units with up to three decimals, as short as it goes.
void appendNumber(Bytes &out, double value)
{
    // Rounds to thousandths first, so the sign and the trimmed fraction come from one integer:
    // 12.5 gives 12500, written as "12" then ".500" cut to ".5"; -1.25 gives "-1.25"; -0.0004
    // rounds to 0 and prints "0" with no sign.
    qint64 scaled = qRound64(value * 1000);
    if (scaled < 0) {
        out.append('-');
        scaled = -scaled;
    }
    appendInt(out, scaled / 1000);
    int fraction = int(scaled % 1000);
    if (fraction == 0)
        return;
    char digits[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
    int length = 4;
    // The fraction is nonzero, so the loop stops at a digit and never removes the point: 0.05
    // gives ".050", cut to ".05".
    while (digits[length - 1] == '0')
        --length;
    out.append(digits, length);
}

// Four upper-case hex digits of the low 16 bits, as the hex strings and the character map need
// them.
void appendHex4(Bytes &out, quint32 value)
{
    static const char hex[] = "0123456789ABCDEF";
    const char digits[4] = {hex[(value >> 12) & 15], hex[(value >> 8) & 15], hex[(value >> 4) & 15], hex[value & 15]};
    out.append(digits, 4);
}

// A glyph number as the two bytes of a string, escaped where a string needs it.
void appendGlyph(Bytes &out, quint32 glyph)
{
    // Each glyph goes out high byte first, as the fonts' two-byte Identity-H codes are read; in a
    // literal string, parentheses and backslash must be escaped and a bare carriage return would
    // read as a line end, so glyph 0x2829 becomes \(\).
    for (const char byte : {char(glyph >> 8), char(glyph & 0xff)}) {
        if (byte == '(' || byte == ')' || byte == '\\')
            out.append('\\').append(byte);
        else if (byte == '\r')
            out.append("\\r");
        else
            out.append(byte);
    }
}

// Channels 0–255 are scaled to 0–1 and written with "rg" for fill or "RG" for stroke; alpha is not
// written, so only opaque colours reach here.
void appendColour(Bytes &out, QRgb colour, const char *op)
{
    appendNumber(out, qRed(colour) / 255.0);
    out.append(' ');
    appendNumber(out, qGreen(colour) / 255.0);
    out.append(' ');
    appendNumber(out, qBlue(colour) / 255.0);
    out.append(' ').append(op).append('\n');
}

QByteArray deflated(const Bytes &data, int level)
{
    // qCompress gives a zlib stream behind four bytes of length: the stream is what FlateDecode reads.
    return qCompress(reinterpret_cast<const uchar *>(data.constData()), data.size(), level).sliced(4);
}

QByteArray deflated(const QByteArray &data, int level)
{
    return qCompress(data, level).sliced(4);
}

// A text string for the document's information: UTF-16 behind its byte order mark, in hex.
Bytes textString(const QString &text)
{
    // Each UTF-16 unit becomes four hex digits, so a character beyond the basic plane goes out as
    // its surrogate pair; "Ab" becomes <FEFF00410062>.
    Bytes out("<FEFF");
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    return out.append('>');
}

// A face as the file embeds it, with the glyphs printed in it and the character behind each.
struct Face {
    QRawFont raw; // at a pixel size of its units per em, so its metrics come in font units
    TrueTypeFace file;
    // Glyph number to the character printed with it: the subset's glyph set and the ToUnicode map
    // both come from here.
    QHash<quint32, char32_t> printed;
    // The Type0 font's object number, 0 until a page first prints with this face; only faces with
    // a number are written.
    int object = 0;
};

// What a report font's characters map to: the face (of the report font's chain: its family, Carlito,
// DejaVu Sans) and the glyph in it.
struct Chain {
    // Indices into PdfWriter::m_faces: the report's own face first, then the fallbacks that exist,
    // without duplicates.
    std::vector<int> faces;
    // 65536 entries, Unknown until glyphOf looks a unit up, then its packed face and glyph or
    // Missing.
    std::vector<quint32> basic;           // by UTF-16 unit
    // The same values for characters beyond U+FFFF.
    QHash<char32_t, quint32> supplementary;
};

// Neither value can be a found glyph: glyphOf puts a chain position of at most 2 in the high 16
// bits.
constexpr quint32 Unknown = 0xffffffff;
constexpr quint32 Missing = 0xfffffffe; // no face of the chain has it, or its script wants shaping

// One per document font, in the same order, so a draw item's font index picks it directly; all
// metrics are already in points at the font's size.
struct Font {
    int chain = -1;
    double size = 9;
    bool underline = false;
    double ascent = 0, descent = 0;        // points
    double underlineAt = 0, thickness = 0; // points below the baseline, line thickness
};

// What the painter's state holds that a page's operators set.
struct State {
    // Starts at PDF's defaults for a new content stream: black fill and stroke, line width 1.
    QRgb fill = 0xff000000;
    QRgb stroke = 0xff000000;
    double lineWidth = 1;
    // A face of -1 and a size of 0 mean no font is set yet, so a page's first text always writes
    // Tf.
    int face = -1;
    double size = 0;
};

// Holds all the state of one export; reportPdf makes one per document and calls write once.
class PdfWriter
{
public:
    explicit PdfWriter(const ReportDocument &document) : m_document(document)
    {
        // The page size in points is also the MediaBox; m_height turns the report's top-down y
        // into PDF's bottom-up y everywhere.
        const QSizeF mm = document.pageSizeMm();
        m_width = mm.width() * PointsPerMm;
        m_height = mm.height() * PointsPerMm;
    }

    std::optional<QByteArray> write()
    {
        // Fonts are resolved before any byte is written, so an unembeddable report font fails at
        // once.
        if (!setUpFonts())
            return std::nullopt;
        m_out.reserve(1 << 20);
        // The comment line of bytes above 127 after the version makes transfer tools treat the
        // file as binary.
        m_out.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        // Reserved first so each page can refer to the page tree and the shared resources before
        // those are written; numbers follow call order, here 1 to 4.
        const int catalog = newObject(), pagesObject = newObject(), info = newObject();
        m_resources = newObject();
        std::vector<int> pages;
        for (int page = 1; page <= m_document.pageCount(); ++page) {
            Bytes content;
            // The page's operators are drawn first: drawing may number and write images at once,
            // and number faces whose fonts wait until every page is drawn.
            if (!drawPage(page, content))
                return std::nullopt;
            const int pageObject = newObject(), contentObject = newObject();
            pages.push_back(pageObject);
            begin(pageObject);
            m_out.append("<< /Type /Page /Parent ");
            reference(pagesObject);
            m_out.append(" /MediaBox [0 0 ");
            appendNumber(m_out, m_width);
            m_out.append(' ');
            appendNumber(m_out, m_height);
            m_out.append("] /Resources ");
            reference(m_resources);
            m_out.append(" /Contents ");
            reference(contentObject);
            m_out.append(" >>\n");
            end();
            stream(contentObject, deflated(content, ContentCompression));
        }
        // Written after all pages, since only then is each face's set of printed glyphs complete.
        if (!writeFonts())
            return std::nullopt;
        // Lists every face and image numbered while drawing, under the names the content streams
        // used: /F plus the face index, /Im plus the image index.
        writeResources();

        begin(catalog);
        m_out.append("<< /Type /Catalog /Pages ");
        reference(pagesObject);
        m_out.append(" >>\n");
        end();
        begin(pagesObject);
        m_out.append("<< /Type /Pages /Count ");
        appendInt(m_out, qint64(pages.size()));
        m_out.append(" /Kids [");
        for (const int page : pages) {
            reference(page);
            m_out.append(' ');
        }
        m_out.append("] >>\n");
        end();
        begin(info);
        m_out.append("<< /Title ").append(textString(m_document.title));
        m_out.append(" /Creator (Marqueta POS) /Producer (Marqueta POS) >>\n");
        end();

        // The table's offset goes after startxref so a reader can find every object by number.
        const qsizetype xref = m_out.size();
        m_out.append("xref\n0 ");
        appendInt(m_out, qint64(m_offsets.size()) + 1);
        // Entry 0 is the required free head of the list, which is why the counts are size + 1.
        m_out.append("\n0000000000 65535 f \n");
        for (const qint64 offset : m_offsets) {
            char line[21];
            // Each entry is exactly 20 bytes: ten-digit offset, generation, "n" and a two-byte
            // line end; the 21st byte only takes snprintf's terminator.
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
            m_out.append(line, 20);
        }
        m_out.append("trailer\n<< /Size ");
        appendInt(m_out, qint64(m_offsets.size()) + 1);
        m_out.append(" /Root ");
        reference(catalog);
        m_out.append(" /Info ");
        reference(info);
        m_out.append(" >>\nstartxref\n");
        appendInt(m_out, xref);
        m_out.append("\n%%EOF\n");
        return m_out.toByteArray();
    }

private:
    // ------------------------------------------------------------------------------------------ objects

    int newObject()
    {
        // Offsets are kept by number minus one and stay -1 until begin writes the object;
        // numbering starts at 1 because object 0 is the free entry.
        m_offsets.push_back(-1);
        return int(m_offsets.size());
    }
    void begin(int object)
    {
        // Records where the object starts in m_out, for the cross-reference table.
        m_offsets[size_t(object - 1)] = m_out.size();
        appendInt(m_out, object);
        m_out.append(" 0 obj\n");
    }
    void end() { m_out.append("endobj\n"); }
    void reference(int object)
    {
        appendInt(m_out, object);
        m_out.append(" 0 R");
    }
    // A stream object; `extra` goes into its dictionary beside the length.
    void stream(int object, const QByteArray &deflatedData, const Bytes &extra = Bytes())
    {
        // /Length is the compressed size, as FlateDecode streams need; `extra` must start with a
        // space, as imageDictionary and the Length1 text do.
        begin(object);
        m_out.append("<< /Length ");
        appendInt(m_out, deflatedData.size());
        m_out.append(" /Filter /FlateDecode").append(extra).append(" >>\nstream\n");
        m_out.append(deflatedData);
        m_out.append("\nendstream\n");
        end();
    }

    // ------------------------------------------------------------------------------------------ fonts

    int faceOf(const QFont &font)
    {
        // Returns -1 when there is no usable raw face, -2 when its file cannot be read for
        // embedding, else its index; faces are shared by family and style name, so each is
        // embedded once however many fonts use it.
        QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid())
            return -1;
        const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName();
        const auto known = m_faceIndex.constFind(key);
        if (known != m_faceIndex.constEnd())
            return known.value();
        std::optional<TrueTypeFace> file = TrueTypeFace::read(raw);
        if (!file)
            return -2;
        // At a pixel size of units per em the raw metrics are in font units: an ascent of 1900 in
        // a 2048-unit face stays 1900, which setUpFonts then scales by size / 2048.
        raw.setPixelSize(file->unitsPerEm());
        m_faces.push_back({raw, std::move(*file), {}, 0});
        m_faceIndex.insert(key, int(m_faces.size()) - 1);
        return int(m_faces.size()) - 1;
    }

    bool setUpFonts()
    {
        QHash<QString, int> chains;
        // m_fonts stays parallel to the document's fonts: each pass pushes exactly one Font, or
        // the whole setup fails.
        for (const ReportFont &wanted : m_document.fonts) {
            Font font;
            font.size = wanted.pointSize;
            font.underline = wanted.underline;
            std::vector<int> faces;
            int index = 0;
            // Up to three faces per font: the report's own family (the empty entry keeps it), then
            // two fallbacks with the same size, weight and slant.
            for (const QString &family : {QString(), QStringLiteral("Carlito"), QStringLiteral("DejaVu Sans")}) {
                ReportFont one = wanted;
                if (!family.isEmpty())
                    one.family = family;
                QFont qt = reportQFont(one, wanted.pointSize);
                if (!family.isEmpty())
                    qt.setFamilies({family});
                const int face = faceOf(qt);
                if (face == -2 && index == 0)
                    return false; // the report's own face is not one this writer embeds
                // Only the report's own face must exist; a missing fallback is just left out of
                // the chain.
                if (index == 0) {
                    if (face < 0)
                        return false;
                    // A bold or italic the system would make up from the plain face.
                    const QRawFont &raw = m_faces[size_t(face)].raw;
                    // Bold means a weight of DemiBold or more; a face whose weight or slant
                    // differs from what was asked fails the export rather than print a style the
                    // embedded file lacks.
                    if (wanted.bold != (raw.weight() >= QFont::DemiBold)
                        || wanted.italic != (raw.style() != QFont::StyleNormal))
                        return false;
                }
                if (face >= 0 && std::find(faces.begin(), faces.end(), face) == faces.end())
                    faces.push_back(face);
                ++index;
            }
            // Fonts with the same faces in the same order share one chain and its glyph cache;
            // faces 0, 3 and 5 give the key "0,3,5,".
            QString key;
            for (const int face : faces)
                key += QString::number(face) + QLatin1Char(',');
            auto chain = chains.constFind(key);
            if (chain == chains.constEnd()) {
                m_chains.push_back({faces, std::vector<quint32>(0x10000, Unknown), {}});
                chain = chains.insert(key, int(m_chains.size()) - 1);
            }
            font.chain = chain.value();
            // Metrics come from the first face even for glyphs a fallback prints: at 9 pt in a
            // 2048-unit face, an ascent of 1900 units gives 1900 × 9 / 2048 ≈ 8.35 pt.
            const Face &primary = m_faces[size_t(faces.front())];
            const double perUnit = font.size / primary.file.unitsPerEm();
            font.ascent = primary.raw.ascent() * perUnit;
            font.descent = primary.raw.descent() * perUnit;
            font.underlineAt = primary.raw.underlinePosition() * perUnit;
            // At least 0.1 pt, so an underline still shows when the face gives no thickness.
            font.thickness = qMax(primary.raw.lineThickness() * perUnit, 0.1);
            m_fonts.push_back(font);
        }
        return true;
    }

    // Other scripts may need glyph substitution or reordering, which a writer printing one glyph
    // per character cannot do; Common covers spaces, digits and most punctuation.
    static bool needsShaping(char32_t c)
    {
        switch (QChar::script(c)) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
            return false;
        default:
            return true;
        }
    }

    // The face (in the chain's order) and glyph of a character, looked up once.
    quint32 glyphOf(Chain &chain, char32_t c)
    {
        // Basic-plane characters are cached in the chain's table, others in its hash; a Missing
        // result is cached too, so each character is looked up once.
        quint32 *known = c < 0x10000 ? &chain.basic[c] : nullptr;
        if (known && *known != Unknown)
            return *known;
        if (!known) {
            const auto found = chain.supplementary.constFind(c);
            if (found != chain.supplementary.constEnd())
                return found.value();
        }
        quint32 result = Missing;
        if (!needsShaping(c)) {
            QChar units[2];
            // The raw font takes UTF-16, so a supplementary character goes in as its surrogate
            // pair.
            const int length = int(QChar::fromUcs4(c).size());
            if (length == 1) {
                units[0] = QChar(char16_t(c));
            } else {
                units[0] = QChar(QChar::highSurrogate(c));
                units[1] = QChar(QChar::lowSurrogate(c));
            }
            // Faces are tried in chain order and glyph 0, a face's missing glyph, counts as
            // absent; the chain position is packed above the glyph, so glyph 0x41 from the second
            // face gives 0x10041.
            for (size_t i = 0; i < chain.faces.size(); ++i) {
                Face &face = m_faces[size_t(chain.faces[i])];
                quint32 glyphs[2] = {0, 0};
                int count = 2;
                if (face.raw.glyphIndexesForChars(units, length, glyphs, &count) && count >= 1 && glyphs[0] != 0) {
                    result = quint32(i) << 16 | glyphs[0];
                    face.printed.insert(glyphs[0], c); // the first character seen for a glyph reads back
                    break;
                }
            }
        }
        if (known)
            *known = result;
        else
            chain.supplementary.insert(c, result);
        return result;
    }

    // Each face with an object becomes a Type0 font over a CIDFontType2 descendant, a descriptor,
    // the subset file and a character map, taking four new object numbers.
    bool writeFonts()
    {
        for (Face &face : m_faces) {
            if (!face.object)
                continue;
            // Sorted, since the width array needs ascending runs and the subset and tag should not
            // depend on hash order.
            std::set<quint32> glyphs;
            for (auto it = face.printed.cbegin(); it != face.printed.cend(); ++it)
                glyphs.insert(it.key());
            // A subset is named with six capitals of its own before the face's name.
            Bytes name;
            // A hash of the face's name and glyph set, read off as six base-26 letters, so
            // different subsets of one face mostly get different names.
            quint32 tag = qHash(face.file.postScriptName()) ^ quint32(qHashRange(glyphs.begin(), glyphs.end()));
            for (int i = 0; i < 6; ++i, tag /= 26)
                name.append(char('A' + tag % 26));
            name.append('+').append(face.file.postScriptName().toLatin1());

            const int descendant = newObject(), descriptor = newObject(), fontFile = newObject(), toUnicode = newObject();
            const double perThousand = 1000.0 / face.file.unitsPerEm();
            begin(face.object);
            m_out.append("<< /Type /Font /Subtype /Type0 /BaseFont /").append(name);
            m_out.append(" /Encoding /Identity-H /DescendantFonts [");
            reference(descendant);
            m_out.append("] /ToUnicode ");
            reference(toUnicode);
            m_out.append(" >>\n");
            end();

            begin(descendant);
            m_out.append("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /").append(name);
            m_out.append(" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ");
            reference(descriptor);
            // Identity maps each two-byte code to the glyph of the same number, which is why pages
            // write glyph numbers as codes.
            m_out.append(" /CIDToGIDMap /Identity /W [");
            // Widths go in runs of consecutive glyphs: glyphs 3, 4 and 7 give "3 [w3 w4] 7 [w7]",
            // each width being the advance × 1000 / units per em.
            quint32 previous = Unknown;
            for (const quint32 glyph : glyphs) {
                if (glyph != previous + 1) {
                    if (previous != Unknown)
                        m_out.append("] ");
                    appendInt(m_out, glyph);
                    m_out.append(" [");
                } else {
                    m_out.append(' ');
                }
                appendNumber(m_out, face.file.advance(glyph) * perThousand);
                previous = glyph;
            }
            if (previous != Unknown)
                m_out.append(']');
            m_out.append("] >>\n");
            end();

            const int *box = face.file.box();
            begin(descriptor);
            m_out.append("<< /Type /FontDescriptor /FontName /").append(name);
            m_out.append(" /Flags ");
            // Flag 4 marks a symbolic font, 64 italic and 262144 force-bold; every embedded face
            // is marked symbolic.
            appendInt(m_out, 4 | (face.raw.style() != QFont::StyleNormal ? 64 : 0) | (face.raw.weight() >= QFont::Bold ? 262144 : 0));
            m_out.append(" /FontBBox [");
            for (int i = 0; i < 4; ++i) {
                appendNumber(m_out, box[i] * perThousand);
                m_out.append(i < 3 ? " " : "");
            }
            m_out.append("] /ItalicAngle ");
            appendNumber(m_out, face.file.italicAngle());
            m_out.append(" /Ascent ");
            appendNumber(m_out, face.raw.ascent() * perThousand);
            m_out.append(" /Descent ");
            // The raw descent is positive below the baseline, while the descriptor wants it
            // negative.
            appendNumber(m_out, -face.raw.descent() * perThousand);
            m_out.append(" /CapHeight ");
            appendNumber(m_out, face.raw.capHeight() * perThousand);
            m_out.append(" /StemV ");
            // StemV takes one of two fixed values by weight, not a measured stem.
            appendInt(m_out, face.raw.weight() >= QFont::Bold ? 120 : 80);
            m_out.append(" /FontFile2 ");
            reference(fontFile);
            m_out.append(" >>\n");
            end();

            // Length1 is the uncompressed size of the subset file, which FontFile2 needs beside
            // the compressed Length.
            const QByteArray file = face.file.subset(glyphs);
            Bytes length1(" /Length1 ");
            appendInt(length1, file.size());
            stream(fontFile, qCompress(file, FileCompression).sliced(4), length1);
            stream(toUnicode, deflated(unicodeMap(face), FileCompression));
        }
        return true;
    }

    // The characters behind the glyphs, for reading the words back.
    static Bytes unicodeMap(const Face &face)
    {
        // Each used glyph's code maps to the character printed with it, as "<0024> <0041>" when
        // glyph 0x24 printed A; characters beyond U+FFFF come out as surrogate pairs of eight hex
        // digits.
        Bytes map("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
        std::vector<std::pair<quint32, char32_t>> pairs;
        for (auto it = face.printed.cbegin(); it != face.printed.cend(); ++it)
            pairs.emplace_back(it.key(), it.value());
        std::sort(pairs.begin(), pairs.end());
        // Entries go in blocks of at most 100, the limit for one beginbfchar section, sorted by
        // glyph.
        for (size_t start = 0; start < pairs.size(); start += 100) {
            const size_t count = qMin<size_t>(100, pairs.size() - start);
            appendInt(map, qint64(count));
            map.append(" beginbfchar\n");
            for (size_t i = start; i < start + count; ++i) {
                map.append('<');
                appendHex4(map, pairs[i].first);
                map.append("> <");
                for (const QChar unit : QString::fromUcs4(&pairs[i].second, 1))
                    appendHex4(map, unit.unicode());
                map.append(">\n");
            }
            map.append("endbfchar\n");
        }
        map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
        return map;
    }

    void writeResources()
    {
        begin(m_resources);
        // One dictionary serves every page, so it is written after all pages have numbered their
        // faces and images.
        m_out.append("<< /ProcSet [/PDF /Text /ImageC /ImageB] /Font <<");
        for (size_t i = 0; i < m_faces.size(); ++i) {
            if (!m_faces[i].object)
                continue;
            m_out.append(" /F");
            appendInt(m_out, qint64(i));
            m_out.append(' ');
            reference(m_faces[i].object);
        }
        m_out.append(" >> /XObject <<");
        for (auto it = m_imageObjects.cbegin(); it != m_imageObjects.cend(); ++it) {
            m_out.append(" /Im");
            appendInt(m_out, it.key());
            m_out.append(' ');
            reference(it.value());
        }
        m_out.append(" >> >>\n");
        end();
    }

    // ------------------------------------------------------------------------------------------ pages

    static bool opaque(QRgb colour) { return qAlpha(colour) == 255; }

    // Writes an operator only when the colour differs from the last one written in this content
    // stream.
    void setFill(Bytes &out, QRgb colour)
    {
        if (colour != m_state.fill) {
            appendColour(out, colour, "rg");
            m_state.fill = colour;
        }
    }

    // Colour and width are compared separately, so a change of one writes only its own operator.
    void setStroke(Bytes &out, QRgb colour, double width)
    {
        if (colour != m_state.stroke) {
            appendColour(out, colour, "RG");
            m_state.stroke = colour;
        }
        if (width != m_state.lineWidth) {
            appendNumber(out, width);
            out.append(" w\n");
            m_state.lineWidth = width;
        }
    }

    // A rectangle in points from the page's top left, as PDF's "x y w h re" from the bottom left.
    void appendRect(Bytes &out, const QRectF &rect)
    {
        appendNumber(out, rect.left());
        out.append(' ');
        // Flips y to the rectangle's bottom: on an 842 pt page, a rectangle 10 pt high whose top
        // is 10 pt down starts at y = 822.
        appendNumber(out, m_height - rect.bottom());
        out.append(' ');
        appendNumber(out, rect.width());
        out.append(' ');
        appendNumber(out, rect.height());
        out.append(" re");
    }

    void appendPoint(Bytes &out, double x, double y, const char *op)
    {
        appendNumber(out, x);
        out.append(' ');
        appendNumber(out, m_height - y);
        out.append(' ').append(op);
    }

    bool drawPage(int page, Bytes &out)
    {
        out.reserve(32 * 1024);
        // Every content stream starts in PDF's default state, so the tracked state is reset with
        // it; the unset font forces Tf on the page's first text.
        m_state = State{};
        m_state.fill = m_state.stroke = 0xff000000;
        m_state.lineWidth = 1;
        out.append("2 J 2 j\n"); // the painter's square caps and bevelled joins
        // Called with 1 to pageCount, as write counts pages.
        const ReportPage items = m_document.page(page);
        for (const DrawItem &item : items.items) {
            const QRectF rect(item.rect.left() * PointsPerMm, item.rect.top() * PointsPerMm,
                              item.rect.width() * PointsPerMm, item.rect.height() * PointsPerMm);
            // A zero or negative pen draws no outline; a positive one becomes at least
            // ThinnestLine: 0.1 mm gives 0.283 pt, 0.01 mm gives 0.12 pt.
            const double pen = item.penWidth <= 0 ? 0 : qMax(ThinnestLine, item.penWidth * PointsPerMm);
            const bool filled = item.fill != 0;
            // Colours are written without alpha, so any translucent pen or fill ends the whole
            // export; a fill of 0 means none and is not checked.
            if ((filled && !opaque(item.fill)) || !opaque(item.color))
                return false;
            switch (item.kind) {
            case DrawItem::Kind::Text:
                if (item.text.isEmpty())
                    break;
                // The background goes in before the text so the text draws over it.
                if (filled) {
                    setFill(out, item.fill);
                    appendRect(out, rect);
                    out.append(" f\n");
                }
                if (!drawText(out, item, rect))
                    return false;
                break;
            case DrawItem::Kind::Line:
                if (pen <= 0)
                    break;
                setStroke(out, item.color, pen);
                // A line runs from its rectangle's top left corner to the opposite one.
                appendPoint(out, rect.left(), rect.top(), "m ");
                appendPoint(out, rect.right(), rect.bottom(), "l S\n");
                break;
            case DrawItem::Kind::Rect:
            case DrawItem::Kind::Ellipse:
                if (pen <= 0 && !filled)
                    break;
                if (filled)
                    setFill(out, item.fill);
                if (pen > 0)
                    setStroke(out, item.color, pen);
                if (item.kind == DrawItem::Kind::Rect) {
                    appendRect(out, rect);
                    out.append(' ');
                } else {
                    appendEllipse(out, rect);
                }
                // B fills and strokes, S strokes only, f fills only.
                out.append(pen > 0 ? (filled ? "B\n" : "S\n") : "f\n");
                break;
            case DrawItem::Kind::Image:
                // An image index outside the document's images draws nothing, and the page goes
                // on.
                if (item.image >= 0 && item.image < m_document.images.size())
                    drawImage(out, item.image, rect);
                break;
            }
        }
        return true;
    }

    void appendEllipse(Bytes &out, const QRectF &rect)
    {
        // Four cubic curves run from the rightmost point through the top, left and bottom back to
        // it, each control point k times the radius from its end, the usual quarter-circle
        // approximation.
        const double k = 0.5522847498; // the control points of a quarter circle as a cubic curve
        const double cx = rect.center().x(), cy = rect.center().y();
        const double rx = rect.width() / 2, ry = rect.height() / 2;
        appendPoint(out, cx + rx, cy, "m\n");
        const double quarters[4][6] = {
            {cx + rx, cy - k * ry, cx + k * rx, cy - ry, cx, cy - ry},
            {cx - k * rx, cy - ry, cx - rx, cy - k * ry, cx - rx, cy},
            {cx - rx, cy + k * ry, cx - k * rx, cy + ry, cx, cy + ry},
            {cx + k * rx, cy + ry, cx + rx, cy + k * ry, cx + rx, cy},
        };
        for (const auto &q : quarters) {
            appendPoint(out, q[0], q[1], "");
            out.append(' ');
            appendPoint(out, q[2], q[3], "");
            out.append(' ');
            appendPoint(out, q[4], q[5], "c\n");
        }
    }

    void drawImage(Bytes &out, int index, const QRectF &rect)
    {
        const QImage &image = m_document.images.at(index);
        if (image.isNull())
            return;
        // The image keeps its aspect ratio inside the rectangle and sits at its top left: a 200 ×
        // 100 image in a 50 × 50 pt box prints 50 × 25 pt.
        const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        // Each document image is written once, on the first page that shows it, and later pages
        // reuse its object.
        if (!m_imageObjects.contains(index))
            m_imageObjects.insert(index, writeImage(image));
        out.append("q ");
        appendNumber(out, fitted.width());
        out.append(" 0 0 ");
        appendNumber(out, fitted.height());
        out.append(' ');
        // The matrix stretches the image's unit square to the fitted size, with its bottom left at
        // the fitted height below the rectangle's top.
        appendPoint(out, rect.left(), rect.top() + fitted.height(), "cm /Im");
        appendInt(out, index);
        out.append(" Do Q\n");
    }

    int writeImage(const QImage &source)
    {
        // Colour goes out as 8-bit RGB rows without padding; alpha, when there is any, goes out as
        // a separate 8-bit grey soft mask the image refers to.
        const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        int mask = 0;
        if (source.hasAlphaChannel()) {
            const QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
            QByteArray levels;
            for (int y = 0; y < alpha.height(); ++y)
                levels.append(reinterpret_cast<const char *>(alpha.constScanLine(y)), alpha.width());
            mask = newObject();
            stream(mask, deflated(levels, FileCompression), imageDictionary(alpha.size(), "/DeviceGray", 0));
        }
        const int object = newObject();
        stream(object, deflated(pixels, FileCompression), imageDictionary(rgb.size(), "/DeviceRGB", mask));
        return object;
    }

    Bytes imageDictionary(const QSize &size, const char *space, int mask)
    {
        Bytes extra(" /Type /XObject /Subtype /Image /Width ");
        appendInt(extra, size.width());
        extra.append(" /Height ");
        appendInt(extra, size.height());
        extra.append(" /ColorSpace ").append(space).append(" /BitsPerComponent 8");
        // Object numbers start at 1, so 0 means no mask.
        if (mask) {
            extra.append(" /SMask ");
            appendInt(extra, mask);
            extra.append(" 0 R");
        }
        return extra;
    }

    // One line of text in its rectangle, as the preview places it: cut at the rectangle's edges when
    // it clips and does not fit.
    bool drawText(Bytes &out, const DrawItem &item, const QRectF &rect)
    {
        // A font index past the fonts draws nothing and does not fail the page.
        if (item.font >= m_fonts.size())
            return true;
        const Font &font = m_fonts[item.font];
        Chain &chain = m_chains[size_t(font.chain)];

        // The glyphs in runs of one face; the width in points.
        m_runs.clear();
        m_glyphs.clear();
        double width = 0;
        int runFace = -1;
        const QString &text = item.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Surrogate pairs are joined into one character first, so each character maps to one
            // glyph.
            char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
            // One line: breaks and tabs print as spaces, as the painter prints a single line.
            if (c < 0x20 || c == 0x2028 || c == 0x2029)
                c = U' ';
            const quint32 mapped = glyphOf(chain, c);
            // One character no face can print, or that needs shaping, fails the whole export.
            if (mapped == Missing)
                return false;
            const int face = chain.faces[mapped >> 16];
            const quint32 glyph = mapped & 0xffff;
            if (face != runFace) {
                // A new run starts whenever the face changes, since each needs its own Tf; the
                // width adds up advances in ems and becomes points after the loop.
                m_runs.push_back({face, m_glyphs.size()});
                runFace = face;
            }
            m_glyphs.push_back(glyph);
            const TrueTypeFace &file = m_faces[size_t(face)].file;
            width += double(file.advance(glyph)) / file.unitsPerEm();
        }
        width *= font.size;

        // textBaseline gives the baseline's start from the alignment, the text's width and the
        // font's ascent and descent.
        const QPointF origin = textBaseline(rect, item.alignment, width, font.ascent, font.descent);
        // The clip is written only when the text overflows while clipping is on, with 0.01 pt
        // allowed for rounding.
        const bool cut = item.clip && (width > rect.width() + 0.01 || font.ascent + font.descent > rect.height() + 0.01);
        setFill(out, item.color);
        State saved;
        if (cut) {
            // Q restores the state saved by q, dropping any font set inside, so the tracked state
            // goes back with it; the fill was set before q and survives.
            saved = m_state;
            out.append("q ");
            appendRect(out, rect);
            out.append(" W n\n");
        }
        out.append("BT ");
        // In a fresh text object Td moves from the origin, so it places the baseline start
        // absolutely.
        appendPoint(out, origin.x(), origin.y(), "Td");
        for (size_t r = 0; r < m_runs.size(); ++r) {
            const Run &run = m_runs[r];
            const size_t runEnd = r + 1 < m_runs.size() ? m_runs[r + 1].start : m_glyphs.size();
            if (run.face != m_state.face || font.size != m_state.size) {
                out.append(" /F");
                appendInt(out, run.face);
                out.append(' ');
                appendNumber(out, font.size);
                out.append(" Tf");
                m_state.face = run.face;
                m_state.size = font.size;
            }
            out.append(" (");
            for (size_t g = run.start; g < runEnd; ++g)
                appendGlyph(out, m_glyphs[g]);
            out.append(") Tj");
            // A face is numbered on first use, which is what makes writeFonts and writeResources
            // include it.
            if (!m_faces[size_t(run.face)].object)
                m_faces[size_t(run.face)].object = newObject();
        }
        out.append(" ET\n");
        if (font.underline) {
            // underlineAt lies below the baseline and y grows downward here, so it is added; the
            // bar is centred on that line and as wide as the text.
            appendRect(out, QRectF(origin.x(), origin.y() + font.underlineAt - font.thickness / 2, width, font.thickness));
            out.append(" f\n");
        }
        if (cut) {
            out.append("Q\n");
            m_state = saved;
        }
        return true;
    }

    // A stretch of a text's glyphs in one face: from `start` in m_glyphs to the next run's start.
    struct Run {
        int face;
        size_t start;
    };

    const ReportDocument &m_document;
    double m_width = 0, m_height = 0;
    Bytes m_out;
    std::vector<qint64> m_offsets; // by object number - 1
    int m_resources = 0;
    std::vector<Face> m_faces;
    QHash<QString, int> m_faceIndex;
    std::vector<Chain> m_chains;
    std::vector<Font> m_fonts;
    QMap<int, int> m_imageObjects; // the document's image -> its object
    State m_state;
    // Reused for every text so drawing does not allocate per item.
    std::vector<Run> m_runs;
    std::vector<quint32> m_glyphs;
};

} // namespace

// Empty when a font cannot be embedded, a colour is translucent or a character cannot be printed
// unshaped; otherwise the complete file.
std::optional<QByteArray> reportPdf(const ReportDocument &document)
{
    return PdfWriter(document).write();
}
