#include "TextRules.h"

#include <QDir>
#include <QSet>
#include <QStringDecoder>

namespace TextRules {

namespace {

// The characters of the Windows-1252 bytes 0x80 to 0x9F; 0 where the code page leaves the byte free.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The Windows-1252 byte of a character beyond U+00FF, or 0 when the code page has none.
char extraByte(char32_t c)
{
    for (int i = 0; i < 32; ++i)
        if (Windows1252High[i] != 0 && Windows1252High[i] == c)
            return char(0x80 + i);
    return 0;
}

// The well-formed UTF-8 letters by their first byte: their length and the range of their second byte
// (the others are 0x80-0xBF). So no overlong form, no surrogate and nothing beyond U+10FFFF is a letter.
struct Utf8Lead {
    unsigned char first, last;
    int length;
    unsigned char low, high;
};
constexpr Utf8Lead Utf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length of the UTF-8 letter that starts at bytes[i] (2 to 4), or 0 when no well-formed one starts there.
int utf8LetterAt(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < bytes.size() ? (unsigned char)bytes[k] : 0u; };
    const unsigned lead = at(i);
    for (const Utf8Lead &l : Utf8Leads) {
        if (lead < l.first || lead > l.last)
            continue;
        if (at(i + 1) < l.low || at(i + 1) > l.high)
            return 0;
        for (int k = 2; k < l.length; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return 0;
        return l.length;
    }
    return 0;
}

} // namespace

bool holdsNul(const QString &text)
{
    return text.contains(QChar(u'\0'));
}

QString shown(const QString &text, int visible)
{
    qsizetype end = text.size();
    bool cut = false;
    if (end > visible) {
        end = visible;
        // A character outside the first plane takes two places: it stays whole or goes whole.
        if (end > 0 && text[end - 1].isHighSurrogate())
            --end;
        cut = true;
    }
    QString result;
    result.reserve(end + 1);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u < 0x20)
            result += QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            result += QChar(char16_t(0x2421));
        else if (c.isSurrogate() || c.isPrint() || c.category() == QChar::Separator_Space)
            result += c;
        else
            result += QChar(QChar::ReplacementCharacter);
    }
    if (cut)
        result += QChar(char16_t(0x2026));
    return result;
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        if (c <= 0xFF)
            out.append(char(c));
        else if (const char b = extraByte(c))
            out.append(b);
        else
            out.append('?');
    }
    return out;
}

bool fitsWindows1252(QStringView text)
{
    for (char32_t c : text.toUcs4()) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            continue;
        if (c <= 0x9F ? Windows1252High[c - 0x80] != 0 : extraByte(c) == 0)
            return false; // a control that would be read back as the code page's letter, or no byte at all
    }
    return true;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const unsigned char u = (unsigned char)b;
        const char16_t own = u >= 0x80 && u <= 0x9F ? Windows1252High[u - 0x80] : 0;
        *out++ = QChar(own != 0 ? own : char16_t(u));
    }
    return text;
}

qsizetype firstByteNotUtf8(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        if ((unsigned char)bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8LetterAt(bytes, i);
        if (length == 0)
            return i;
        i += length;
    }
    return -1;
}

DecodedFile decodeTextFile(QByteArrayView bytes)
{
    DecodedFile file;
    qsizetype firstBad = -1;
    bool utf8Letters = false;
    for (qsizetype i = 0; i < bytes.size();) {
        if ((unsigned char)bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8LetterAt(bytes, i);
        if (length == 0) {
            if (firstBad < 0)
                firstBad = i;
            if (utf8Letters)
                break; // both are there: the file is damaged
            ++i;
            continue;
        }
        utf8Letters = true;
        i += length;
        if (firstBad >= 0)
            break; // both are there: the file is damaged
    }
    if (firstBad < 0) {
        QStringDecoder utf8(QStringDecoder::Utf8); // drops a leading byte-order mark
        file.text = utf8.decode(bytes);
        return file;
    }
    if (!utf8Letters) {
        file.encoding = DecodedFile::Encoding::Windows1252;
        file.text = fromWindows1252(bytes);
        return file;
    }
    const QByteArrayView before = bytes.first(firstBad);
    file.badLine = int(before.count('\n')) + 1;
    file.badByte = (unsigned char)bytes[firstBad];
    const qsizetype start = before.lastIndexOf('\n') + 1;
    qsizetype end = bytes.indexOf('\n', firstBad);
    if (end < 0)
        end = bytes.size();
    QByteArrayView line = bytes.sliced(start, end - start);
    if (line.endsWith('\r'))
        line.chop(1);
    file.badLineText = QString::fromUtf8(line);
    return file;
}

QString nameList(const QStringList &names, int listed)
{
    QStringList distinct;
    QSet<QString> seen;
    for (const QString &name : names)
        if (!seen.contains(name)) {
            seen.insert(name);
            distinct << name;
        }
    QStringList lines;
    for (qsizetype i = 0; i < distinct.size() && i < listed; ++i)
        lines << shown(distinct[i]);
    if (distinct.size() > listed)
        lines << QStringLiteral("... and %1 more").arg(distinct.size() - listed);
    return lines.join(QLatin1Char('\r'));
}

QString notWrittenExactly(const QString &fileName, const QStringList &names, const QString &folder)
{
    if (names.isEmpty())
        return QString();
    const QString where = folder.isEmpty() ? QString() : QStringLiteral(" in the folder ") + QDir::toNativeSeparators(folder);
    return QStringLiteral("%1 was written whole%2, but these names hold letters that its code page (Windows-1252, which the "
                          "programs reading it take) does not have; each such letter stands as \"?\" in the file:\r\r")
               .arg(fileName, where) +
           nameList(names);
}

} // namespace TextRules
