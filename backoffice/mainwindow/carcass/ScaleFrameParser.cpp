/*
 * Cuts whole scale frames out of the received characters and reads the weight in each. feed
 * appends text and takes only frames that are complete. flush takes any begun frame as it stands.
 * takeFrame does the cutting, and parse reads the weight through readNumber. A reading is Failed
 * when the weight text is empty or not a number.
 */
#include "ScaleFrameParser.h"

#include <optional>

namespace {

const QString NetWeight = QStringLiteral("Net Weight");
const QString Marker = QStringLiteral("@B");

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool startsWeight(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.');
}

bool isControlOrBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

ScaleReading readNumber(const QString &text)
{
    ScaleReading r;
    bool ok = false;
    r.kg = text.toDouble(&ok);
    r.shown = text;
    if (text.isEmpty()) {
        r.kind = ScaleReading::Failed;
        r.error = QStringLiteral("No weight in the frame received");
    } else if (!ok) {
        r.kind = ScaleReading::Failed;
        r.error = QStringLiteral("'") + text + QStringLiteral("' is not a valid weight");
    }
    return r;
}

} // namespace

std::optional<ScaleReading> ScaleFrameParser::parse(const QString &frame, int frameMode)
{
    // Mode 1 scans from the frame's start to the first digit or point, then up to the next blank
    // or control: "Net Weight 12.345 kg" gives "12.345".
    if (frameMode == 1) {
        if (!frame.contains(NetWeight))
            return std::nullopt;
        qsizetype i = 0;
        while (i < frame.size() && !startsWeight(frame[i]))
            ++i;
        qsizetype end = i;
        while (end < frame.size() && !isControlOrBlank(frame[end]))
            ++end;
        return readNumber(frame.mid(i, end - i));
    }
    // Blanks and controls are dropped first, then everything from the first digit or point is
    // read: "@B 0012.345\r" becomes "0012.345", which is 12.345 kg.
    if (frame.isEmpty())
        return std::nullopt;
    QString text;
    for (QChar c : frame)
        if (!isControlOrBlank(c))
            text += c;
    qsizetype i = 0;
    while (i < text.size() && !startsWeight(text[i]))
        ++i;
    return readNumber(text.mid(i));
}

QString ScaleFrameParser::takeFrame(bool quiet)
{
    const qsizetype net = m_buffer.indexOf(NetWeight);
    const qsizetype marker = m_buffer.indexOf(Marker);
    if (net < 0 && marker < 0) {
        // Nothing that starts a frame: what came before a line end is noise.
        const qsizetype lastEnd = std::max(m_buffer.lastIndexOf(QLatin1Char('\r')), m_buffer.lastIndexOf(QLatin1Char('\n')));
        if (lastEnd >= 0)
            m_buffer.remove(0, lastEnd + 1);
        return QString();
    }
    QString frame;
    // Whichever of the two markers comes first in the buffer decides the kind of frame.
    if (net >= 0 && (marker < 0 || net < marker)) {
        // A printout: whole once past 100 characters and its weight line ended.
        qsizetype end = net;
        while (end < m_buffer.size() && !isLineEnd(m_buffer[end]))
            ++end;
        // An 80-character printout waits even with its weight line ended. When taken, the whole
        // buffer goes, including the text after the weight line.
        if ((m_buffer.size() > 100 && end < m_buffer.size()) || quiet) {
            frame = m_buffer;
            m_buffer.clear();
        }
        return frame;
    }
    // A short frame: whole when its line ends after the weight.
    qsizetype end = marker + Marker.size();
    while (end < m_buffer.size() && !isLineEnd(m_buffer[end]))
        ++end;
    // A bare "@B" followed by a line end does not count as ended; it waits until the line goes
    // quiet.
    const bool ended = end < m_buffer.size() && m_buffer.mid(marker + Marker.size(), end - marker - Marker.size()).trimmed().size() > 0;
    if (ended || quiet) {
        // Any noise before the marker goes with the frame. The line ends after it are dropped, so
        // the next frame starts clean.
        frame = m_buffer.left(end);
        qsizetype rest = end;
        while (rest < m_buffer.size() && isLineEnd(m_buffer[rest]))
            ++rest;
        m_buffer.remove(0, rest);
    }
    return frame;
}

QVector<ScaleReading> ScaleFrameParser::readFrames(bool quiet)
{
    QVector<ScaleReading> readings;
    for (QString frame = takeFrame(quiet); !frame.isEmpty(); frame = takeFrame(quiet))
        if (const std::optional<ScaleReading> r = parse(frame, m_mode))
            readings << *r;
    return readings;
}

QVector<ScaleReading> ScaleFrameParser::feed(const QByteArray &data)
{
    m_buffer += QString::fromLatin1(data);
    return readFrames(false);
}

QVector<ScaleReading> ScaleFrameParser::flush()
{
    QVector<ScaleReading> readings = readFrames(true);
    // Leftover text holding no frame start is thrown away.
    if (!hasPartialFrame())
        m_buffer.clear();
    return readings;
}

bool ScaleFrameParser::hasPartialFrame() const
{
    return m_buffer.contains(NetWeight) || m_buffer.contains(Marker);
}
