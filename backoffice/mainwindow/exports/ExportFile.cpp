/*
 * Buffers export text as Windows-1252 bytes and hands them to the WholeFile in chunks of about 64
 * KiB. Callers open(), add text with writeLine or operator<< and endLine, then commit(). Flushing
 * happens only at line ends, so a chunk never splits a line.
 */
#include "ExportFile.h"

#include "common/RawPrint.h"

namespace {
constexpr qsizetype ChunkBytes = 1 << 16;
}

ExportFile::ExportFile(const QString &path) : m_file(path) {}

bool ExportFile::open()
{
    m_buffer.reserve(ChunkBytes + 4096);
    return m_file.open();
}

void ExportFile::writeLine(const QString &line)
{
    *this << line;
    endLine();
}

ExportFile &ExportFile::operator<<(const QString &text)
{
    // Latin-1 characters are their own Windows-1252 byte; the few others are looked up.
    const qsizetype start = m_buffer.size();
    // One byte is claimed per UTF-16 unit up front, and the fast path fills that space in place.
    m_buffer.resize(start + text.size());
    char *out = m_buffer.data() + start;
    const QChar *in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        if (c < 0x100) {
            *out++ = char(c);
            continue;
        }
        // The rare character beyond Latin-1: the rest of the text the slow way.
        m_buffer.truncate(out - m_buffer.constData());
        m_buffer += TRawPrint::toSlipBytes(text.mid(i));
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
    // The buffer is cleared even when the write failed, and the failure reaches the caller through
    // commit().
    const bool written = m_buffer.isEmpty() || m_file.write(m_buffer);
    m_buffer.clear();
    return written;
}

bool ExportFile::commit()
{
    if (!m_file.isOpen())
        return false;
    return flush() && m_file.commit();
}
