/*
 * Sends receipt slips as raw spooler jobs through a RawPrinter, which is CUPS unless the caller
 * passes one. BeginDoc opens the printer and then the document, PrintLine expands tokens and
 * writes, and EndDoc ends and closes. The open flags record which steps succeeded, so cleanup
 * closes what was opened. The line buffer is one static list shared by every instance.
 */
#include "RawPrint.h"

#include "platform/TextRules.h"

#include <array>

namespace {

// A function-local static built on first use, so every TRawPrint shares one list.
QStringList &lineBuffer()
{
    static QStringList lines;
    return lines;
}

struct Token {
    const char *text;
    QByteArray wide;   // Narrow = false
    QByteArray narrow; // Narrow = true
};

QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray b;
    for (unsigned char v : values)
        b.append(char(v));
    return b;
}

// In this order every token is replaced; each replacement starts with ESC, which no token holds,
// so a replacement can never form a new token with its neighbours.
const std::array<Token, 11> &tokens()
{
    static const std::array<Token, 11> table = {{
        {"<JCentre>", bytes({0x1B, 0x61, 0x01}), bytes({0x1B, 0x61, 0x01})},
        {"<JLeft>", bytes({0x1B, 0x61, 0x00}), bytes({0x1B, 0x61, 0x00})},
        {"<BoldLarge>", bytes({0x1B, 0x21, 0x18}), bytes({0x1B, 0x21, 0x18})},
        {"<Chrs21>", bytes({0x1B, 0x21, 0x28}), bytes({0x1B, 0x21, 0x28})},
        {"<Comp>", bytes({0x1B, 0x21, 0x07}), bytes({0x1B, 0x21, 0x03})},
        {"<CompBold>", bytes({0x1B, 0x21, 0x09}), bytes({0x1B, 0x21, 0x09})},
        {"<Normal>", bytes({0x1B, 0x21, 0x04}), bytes({0x1B, 0x21, 0x04})},
        {"<NormalBold>", bytes({0x1B, 0x21, 0x08}), bytes({0x1B, 0x21, 0x0A})},
        {"<CutPaper>", bytes({0x1B, 0x6D}), bytes({0x1B, 0x6D})},
        {"<KickDraw>", bytes({0x1B, 0x70, 0x00, 0x19, 0xFA}), bytes({0x1B, 0x70, 0x00, 0x19, 0xFA})},
        {"<OrdTag>", bytes({0x1B, 0x21, 0x32}), bytes({0x1B, 0x21, 0x32})},
    }};
    return table;
}

} // namespace

TRawPrint::TRawPrint(QObject *owner, std::shared_ptr<RawPrinter> printer)
    : QObject(owner), m_printer(printer ? std::move(printer) : std::make_shared<CupsRawPrinter>())
{
    // DeviceName starts as the printer's default name and can be changed before BeginDoc.
    DeviceName = m_printer->defaultPrinterName();
}

TRawPrint::~TRawPrint()
{
    if (m_documentOpen)
        EndDoc();
}

void TRawPrint::report()
{
    // The error text is saved before the callback, so lastError is already current when OnError
    // runs.
    m_lastError = m_printer->lastError();
    if (OnError)
        OnError(*this, m_lastError);
}

bool TRawPrint::BeginDoc()
{
    if (m_documentOpen)
        EndDoc(); // one job at a time: a job left open is finished first
    if (!m_printer->openPrinter(DeviceName)) {
        report();
        return false;
    }
    m_printerOpen = true;
    // If the document cannot start, the printer that did open is closed again so the next BeginDoc
    // starts clean.
    if (!m_printer->startDocument(JobName)) {
        report();
        m_printer->closePrinter();
        m_printerOpen = false;
        return false;
    }
    m_documentOpen = true;
    // NewPage only marks a page open; nothing is sent to the printer.
    NewPage();
    return true;
}

bool TRawPrint::NewPage()
{
    // Outside a document NewPage does nothing and still returns true.
    if (!m_documentOpen)
        return true;
    // A raw job has no page breaks of its own: the slip's bytes say where paper ends.
    m_pageOpen = true;
    return true;
}

QByteArray TRawPrint::toSlipBytes(const QString &text)
{
    return TextRules::toWindows1252(text);
}

QByteArray TRawPrint::ExpandLine(bool Narrow, const QString &Line)
{
    QString line = Line;
    // A line holding "KickDraw" gets no CRLF; every other line ends with one.
    if (!line.contains(QLatin1String("KickDraw")))
        line += QLatin1String("\r\n");
    // A line holding "CutPaper" anywhere is replaced whole by a fixed three-byte sequence; its
    // other text and the token table are not used.
    if (line.contains(QLatin1String("CutPaper")))
        return bytes({0x1D, 0x56, 0x01});
    // Tokens are replaced on the encoded bytes; their ASCII spelling passes through the
    // Windows-1252 encoding unchanged.
    QByteArray out = toSlipBytes(line);
    for (const Token &token : tokens())
        out.replace(QByteArray(token.text), Narrow ? token.narrow : token.wide);
    return out;
}

bool TRawPrint::PrintLine(bool Narrow, const QString &Line)
{
    // Expansion happens before the open check, so a line written outside a job is built and then
    // dropped with false.
    const QByteArray data = ExpandLine(Narrow, Line);
    if (!m_documentOpen)
        return false;
    if (!m_printer->write(data)) {
        report();
        return false;
    }
    return true;
}

bool TRawPrint::EndDoc()
{
    if (!m_documentOpen)
        return true;
    // The flags are cleared before ending, so after a failed end neither a later BeginDoc nor the
    // destructor ends the document twice.
    m_pageOpen = false;
    m_documentOpen = false;
    if (!m_printer->endDocument()) {
        report();
        // After a failed end the printer is still closed, with that result ignored, so the device
        // is not left open.
        m_printer->closePrinter();
        m_printerOpen = false;
        return false;
    }
    m_printerOpen = false;
    // Closing can fail on its own after a good end, and that failure is reported too.
    if (!m_printer->closePrinter()) {
        report();
        return false;
    }
    return true;
}

void TRawPrint::ClearLines()
{
    lineBuffer().clear();
}

void TRawPrint::AddLine(const QString &Line)
{
    lineBuffer().append(Line);
}

const QStringList &TRawPrint::PrintLines()
{
    // Returns the live buffer, so lines added later are visible through the same reference.
    return lineBuffer();
}

#include "moc_RawPrint.cpp" // compiled with this file: see cmake/Marqueta.cmake
