#include "ExportFile.h"

#include "common/RawPrint.h"

namespace {
constexpr qsizetype ChunkBytes = 1 << 16;
}

ExportFile::ExportFile(const QString &path) : m_file(path)
{
    // A file is only ever put in place whole: never written straight into its final name.
    m_file.setDirectWriteFallback(false);
}

ExportFile::~ExportFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool ExportFile::open()
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

void ExportFile::writeLine(const QString &line)
{
    m_buffer += TRawPrint::toSlipBytes(line);
    m_buffer += "\r\n";
    if (m_buffer.size() >= ChunkBytes)
        flush();
}

bool ExportFile::flush()
{
    if (m_failed || m_buffer.isEmpty())
        return !m_failed;
    if (m_file.write(m_buffer) != m_buffer.size()) {
        m_failed = true;
        m_error = m_file.errorString();
    }
    m_buffer.clear();
    return !m_failed;
}

bool ExportFile::commit()
{
    if (!m_file.isOpen())
        return false;
    if (!flush()) {
        m_file.cancelWriting();
        return false;
    }
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
