#include "ScaleFrameParser.h"

#include <optional>

namespace {

const QString NetWeight = QStringLiteral("Net Weight");
const QString Marker = QStringLiteral("@B");
const qsizetype KeptNoise = 1024;

// Line ends, and the STX/ETX some scales wrap their frames in.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A weight as a scale of this kind sends it whole: digits, a point and three decimals.
bool hasThreeDecimals(QStringView text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 1 || text.size() - point - 1 != 3)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != point && !text[i].isDigit())
            return false;
    return true;
}

bool startsWeight(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.');
}

bool isControlOrBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

QString withoutBlanks(QStringView text)
{
    QString kept;
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            kept += c;
    return kept;
}

// A printout's weight can no longer change once its Net Weight line has ended, something has followed
// the weight, or the line has run past 100 characters without a weight (a scale that pads its line
// instead of ending it). Until then more of the weight may come.
bool weightLineDone(QStringView fromNetWeight)
{
    const qsizetype size = fromNetWeight.size();
    qsizetype i = 0;
    while (i < size && !isControl(fromNetWeight[i]) && !startsWeight(fromNetWeight[i]))
        ++i;
    if (i < size && isControl(fromNetWeight[i]))
        return true;
    while (i < size && !isControlOrBlank(fromNetWeight[i]))
        ++i;
    return i < size || size > 100;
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

QString ScaleFrameParser::takeFrame()
{
    const qsizetype net = m_buffer.indexOf(NetWeight);
    const qsizetype marker = m_buffer.indexOf(Marker);
    if (net < 0 && marker < 0) {
        // Nothing that starts a frame yet. Kept, since a printout's heading counts towards its length,
        // but only as much as any printout needs.
        if (m_buffer.size() > KeptNoise)
            m_buffer.remove(0, m_buffer.size() - KeptNoise);
        return QString();
    }
    if (net >= 0 && (marker < 0 || net < marker)) {
        if (m_buffer.size() <= 100 || !weightLineDone(QStringView(m_buffer).mid(net)))
            return QString();
        // The weight is read from its own line on: a heading before it is no part of it.
        const QString frame = m_buffer.mid(net);
        m_buffer.clear();
        return frame;
    }
    // A short frame: the marker and the weight up to the control character that ends it. Blanks are
    // part of it ("@B 1 2.5" weighs 12.5), so a blank ends nothing.
    const qsizetype weight = marker + Marker.size();
    qsizetype end = weight;
    while (end < m_buffer.size() && !isControl(m_buffer[end]))
        ++end;
    if (end == m_buffer.size() && !hasThreeDecimals(withoutBlanks(QStringView(m_buffer).mid(weight))))
        return QString(); // the weight may go on
    // From its marker: what came before it is no part of the weight.
    const QString frame = m_buffer.mid(marker, end - marker);
    m_buffer.remove(0, end);
    return frame;
}

QVector<ScaleReading> ScaleFrameParser::feed(const QByteArray &data)
{
    m_buffer += QString::fromLatin1(data);
    QVector<ScaleReading> readings;
    for (QString frame = takeFrame(); !frame.isEmpty(); frame = takeFrame())
        if (const std::optional<ScaleReading> r = parse(frame, m_mode))
            readings << *r;
    return readings;
}

bool ScaleFrameParser::hasPartialFrame() const
{
    return m_buffer.contains(NetWeight) || m_buffer.contains(Marker);
}
