/*
 * Collects a text file's bytes in memory and passes them to a WholeFile in chunks of about 64 KiB,
 * only at line ends. Text is encoded as Windows-1252, or as UTF-8 led by a byte-order mark. open
 * must succeed before anything is written, and commit writes what is left and puts the file in
 * place.
 */
#include "ExportFile.h"

#include "platform/TextRules.h"

namespace {
constexpr qsizetype ChunkBytes = 1 << 16;
} // namespace

ExportFile::ExportFile(const QString &path, Encoding encoding) : m_file(path), m_encoding(encoding) {}

bool ExportFile::open()
{
    // Leaves room for a full chunk plus the line that crosses it.
    m_buffer.reserve(ChunkBytes + 4096);
    if (!m_file.open())
        return false;
    if (m_encoding == Encoding::Utf8WithBom)
        m_buffer += "\xEF\xBB\xBF";
    return true;
}

void ExportFile::writeLine(const QString &line)
{
    *this << line;
    endLine();
}

void ExportFile::writeCsvLine(std::initializer_list<QStringView> fields)
{
    bool first = true;
    for (const QStringView field : fields) {
        if (!first)
            m_buffer += ',';
        first = false;
        writeCsvField(field);
    }
    endLine();
}

void ExportFile::writeCsvField(QStringView text)
{
    if (csvNeedsQuotes(text))
        *this << csvField(text);
    else
        *this << text;
}

ExportFile &ExportFile::operator<<(QStringView text)
{
    // ASCII is its own byte in both encodings; the first character beyond it sends the rest of the text
    // the slow way.
    const qsizetype start = m_buffer.size();
    // Grows the buffer by one byte per character on the guess that every character is single-byte,
    // and cuts it back at the first one that is not.
    m_buffer.resize(start + text.size());
    char *out = m_buffer.data() + start;
    const QChar *in = text.constData();
    // Latin-1 characters are their own Windows-1252 byte too.
    const char16_t ownByte = m_encoding == Encoding::Windows1252 ? 0x100 : 0x80;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        if (c < ownByte) {
            *out++ = char(c);
            continue;
        }
        m_buffer.truncate(out - m_buffer.constData());
        const QStringView rest = text.mid(i);
        m_buffer += m_encoding == Encoding::Windows1252 ? TextRules::toWindows1252(rest) : rest.toUtf8();
        return *this;
    }
    return *this;
}

ExportFile &ExportFile::operator<<(char ascii)
{
    m_buffer += ascii;
    return *this;
}

void ExportFile::endLine()
{
    m_buffer += "\r\n";
    if (m_buffer.size() >= ChunkBytes)
        flush();
}

bool ExportFile::flush()
{
    // An empty buffer counts as written without touching the file.
    const bool written = m_buffer.isEmpty() || m_file.write(m_buffer);
    m_buffer.clear();
    return written;
}

bool ExportFile::commit()
{
    if (!m_file.isOpen())
        return false;
    // The file is put in place only when the last chunk was written.
    return flush() && m_file.commit();
}
