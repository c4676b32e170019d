/*
 * Builds the font file a PDF embeds from a face's own tables. read() pulls the tables through
 * QRawFont and rejects faces too short or inconsistent to cut. subset() then walks the printed
 * glyphs and the parts of their composites, rebuilds glyf and loca with four-byte offsets, copies
 * the other tables unchanged and writes the table directory and checksums. The reading helpers
 * return 0 past a table's end, so a truncated table reads as zeros instead of overrunning.
 */
#include "ReportPdfFont.h"

#include <QtEndian>

namespace {

quint16 u16(const QByteArray &table, qsizetype at)
{
    // A read past the end gives 0, and read() then rejects the zero figures (units per em below
    // 16, no glyphs, no metrics).
    return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}

qint16 s16(const QByteArray &table, qsizetype at)
{
    return qint16(u16(table, at));
}

quint32 u32(const QByteArray &table, qsizetype at)
{
    return at + 4 <= table.size() ? qFromBigEndian<quint32>(table.constData() + at) : 0;
}

void put16(QByteArray &out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xff));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, quint16(value >> 16));
    put16(out, quint16(value & 0xffff));
}

quint32 checksum(const QByteArray &data)
{
    // The big-endian 32-bit words summed with wrap-around, a short last word padded with zeros:
    // bytes 00 00 00 01 02 sum to 1 + 0x02000000.
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < data.size() ? quint8(data.at(i + k)) : 0);
        sum += word;
    }
    return sum;
}

// The PostScript name from the name table, in the characters a PDF name takes without escapes.
QString nameRecord6(const QByteArray &name)
{
    // The name table holds a record count at 2, the string storage offset at 4 and 12-byte records
    // from 6; a record whose string runs past the table is skipped.
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = u16(name, record), id = u16(name, record + 6);
        const int length = u16(name, record + 8), offset = u16(name, record + 10);
        if (id != 6 || strings + offset + length > name.size())
            continue;
        QString text;
        const char *bytes = name.constData() + strings + offset;
        // Platforms 0 and 3 hold UTF-16 big-endian, so an odd last byte is dropped; other
        // platforms are read as single bytes.
        if (platform == 3 || platform == 0) {
            for (int k = 0; k + 1 < length; k += 2)
                text += QChar(qFromBigEndian<quint16>(bytes + k));
        } else {
            text = QString::fromLatin1(bytes, length);
        }
        QString clean;
        // Only printable ASCII without PDF delimiters is kept; a record that cleans to nothing
        // falls through to the next name 6 record.
        for (const QChar c : std::as_const(text))
            if (c.unicode() > 32 && c.unicode() < 127 && !QStringLiteral("()<>[]{}/%#").contains(c))
                clean += c;
        if (!clean.isEmpty())
            return clean;
    }
    return QString();
}

} // namespace

std::optional<TrueTypeFace> TrueTypeFace::read(const QRawFont &font)
{
    TrueTypeFace face;
    face.m_head = font.fontTable("head");
    face.m_hhea = font.fontTable("hhea");
    face.m_maxp = font.fontTable("maxp");
    face.m_hmtx = font.fontTable("hmtx");
    face.m_loca = font.fontTable("loca");
    face.m_glyf = font.fontTable("glyf");
    // These minimum sizes cover every fixed field read below, the last being head's offset format
    // at 50 and hhea's metric count at 34.
    if (face.m_head.size() < 54 || face.m_hhea.size() < 36 || face.m_maxp.size() < 6 || face.m_hmtx.isEmpty()
        || face.m_loca.isEmpty() || face.m_glyf.isEmpty())
        return std::nullopt;
    face.m_cvt = font.fontTable("cvt ");
    face.m_fpgm = font.fontTable("fpgm");
    face.m_prep = font.fontTable("prep");
    face.m_unitsPerEm = u16(face.m_head, 18);
    face.m_longLoca = s16(face.m_head, 50);
    face.m_glyphCount = u16(face.m_maxp, 4);
    face.m_metrics = u16(face.m_hhea, 34);
    for (int i = 0; i < 4; ++i)
        face.m_box[i] = s16(face.m_head, 36 + 2 * i);
    // loca holds one offset more than there are glyphs: 100 glyphs in short offsets need 202
    // bytes.
    const qsizetype locaNeeded = qsizetype(face.m_glyphCount + 1) * (face.m_longLoca ? 4 : 2);
    if (face.m_unitsPerEm < 16 || face.m_glyphCount == 0 || face.m_metrics == 0 || face.m_loca.size() < locaNeeded
        || face.m_hmtx.size() < qsizetype(face.m_metrics) * 4)
        return std::nullopt;
    const QByteArray post = font.fontTable("post");
    if (post.size() >= 8)
        face.m_italicAngle = qint32(u32(post, 4)) / 65536.0;
    face.m_postScriptName = nameRecord6(font.fontTable("name"));
    if (face.m_postScriptName.isEmpty()) {
        for (const QChar c : font.familyName() + QLatin1Char('-') + font.styleName())
            if (c.isLetterOrNumber() || c == QLatin1Char('-'))
                face.m_postScriptName += c;
    }
    return face;
}

int TrueTypeFace::advance(quint32 glyph) const
{
    // Glyphs past the last full metric share its advance.
    const quint32 metric = glyph < quint32(m_metrics) ? glyph : quint32(m_metrics - 1);
    return u16(m_hmtx, qsizetype(metric) * 4);
}

quint32 TrueTypeFace::glyphStart(quint32 glyph) const
{
    // Short offsets are stored halved, so a stored 50 means byte 100.
    return m_longLoca ? u32(m_loca, qsizetype(glyph) * 4) : quint32(u16(m_loca, qsizetype(glyph) * 2)) * 2;
}

QByteArray TrueTypeFace::subset(const std::set<quint32> &printed) const
{
    // The glyphs to keep: those printed, glyph 0, and every part of a composite glyph among them.
    std::vector<bool> keep(size_t(m_glyphCount), false);
    std::vector<quint32> pending(printed.begin(), printed.end());
    pending.push_back(0);
    while (!pending.empty()) {
        const quint32 glyph = pending.back();
        pending.pop_back();
        // keep[] also stops a part shared by several composites, or a composite naming itself,
        // from being walked again.
        if (glyph >= quint32(m_glyphCount) || keep[glyph])
            continue;
        keep[glyph] = true;
        const quint32 start = glyphStart(glyph), end = glyphStart(glyph + 1);
        // A negative contour count marks a composite; a glyph no longer than its 10-byte header,
        // or running past glyf, is kept but not scanned.
        if (end <= start + 10 || end > quint32(m_glyf.size()) || s16(m_glyf, start) >= 0)
            continue;
        qsizetype at = start + 10;
        for (;;) {
            const quint16 flags = u16(m_glyf, at);
            pending.push_back(u16(m_glyf, at + 2));
            // Each part has flags and a glyph number, then arguments; flag 0x0001 makes them
            // words.
            at += 4 + ((flags & 0x0001) ? 4 : 2); // the two arguments, as words or as bytes
            if (flags & 0x0008)
                at += 2; // one scale
            else if (flags & 0x0040)
                at += 4; // x and y scales
            else if (flags & 0x0080)
                at += 8; // a two by two matrix
            // Flag 0x0020 says more parts follow; the glyph's end also stops the walk on malformed
            // data.
            if (!(flags & 0x0020) || at >= qsizetype(end))
                break;
        }
    }

    QByteArray glyf, loca;
    loca.reserve(qsizetype(m_glyphCount + 1) * 4);
    for (quint32 glyph = 0; glyph < quint32(m_glyphCount); ++glyph) {
        // Every glyph gets a loca entry; a dropped one repeats the next offset, so it has zero
        // length and the glyph numbers do not shift.
        put32(loca, quint32(glyf.size()));
        if (!keep[glyph])
            continue;
        const quint32 start = glyphStart(glyph), end = glyphStart(glyph + 1);
        if (end > start && end <= quint32(m_glyf.size())) {
            glyf.append(m_glyf.constData() + start, end - start);
            // Padding keeps each glyph on a four-byte boundary.
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    put32(loca, quint32(glyf.size()));

    QByteArray head = m_head;
    qToBigEndian<quint32>(0, head.data() + 8); // checkSumAdjustment, worked out below
    qToBigEndian<qint16>(1, head.data() + 50); // long offsets in the new loca

    struct Table {
        const char *tag;
        QByteArray data;
    };
    // The directory must list tags in ascending byte order.
    std::vector<Table> tables; // in the order of their tags
    if (!m_cvt.isEmpty())
        tables.push_back({"cvt ", m_cvt});
    if (!m_fpgm.isEmpty())
        tables.push_back({"fpgm", m_fpgm});
    tables.push_back({"glyf", glyf});
    tables.push_back({"head", head});
    tables.push_back({"hhea", m_hhea});
    tables.push_back({"hmtx", m_hmtx});
    tables.push_back({"loca", loca});
    tables.push_back({"maxp", m_maxp});
    if (!m_prep.isEmpty())
        tables.push_back({"prep", m_prep});

    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // The largest power of two not above the count: 9 tables give 8, so searchRange 128,
    // entrySelector 3, rangeShift 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    put32(file, 0x00010000);
    put16(file, count);
    put16(file, quint16(power * 16));
    put16(file, log2);
    put16(file, quint16(count * 16 - power * 16));
    // The data starts after the 12-byte header and a 16-byte entry per table, each table rounded
    // up to four bytes as it is padded below.
    quint32 offset = 12 + 16 * count;
    for (const Table &table : tables) {
        file.append(table.tag, 4);
        put32(file, checksum(table.data));
        put32(file, offset);
        put32(file, quint32(table.data.size()));
        offset += quint32((table.data.size() + 3) & ~3);
    }
    qsizetype headAt = 0;
    for (const Table &table : tables) {
        if (qstrcmp(table.tag, "head") == 0)
            headAt = file.size();
        file.append(table.data);
        while (file.size() % 4)
            file.append('\0');
    }
    // The adjustment is taken over the finished file, with its own field still 0, as the format
    // requires.
    qToBigEndian<quint32>(0xB1B0AFBA - checksum(file), file.data() + headAt + 8);
    return file;
}
