#pragma once
// The frames a weighing scale sends on its serial line, and the weight in them. Two kinds of scale are
// understood (the frame mode): mode 0 sends a short "@B" frame ("@B 0012.345"), mode 1 a printout with
// a "Net Weight" line. Characters arrive in pieces; they are gathered until a frame is whole (its line
// ends, a printout passes 100 characters, or the line has gone quiet) and only then read.
//
//     ScaleFrameParser parser(settings.frameMode);
//     for (const ScaleReading &r : parser.feed(port.readAll())) ...
//     // after a quiet spell: parser.flush()

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

struct ScaleReading {
    enum Kind { Weight, Failed } kind = Weight;
    QString shown; // the weight as the scale sent it
    double kg = 0;
    QString error; // why a frame could not be read
};

class ScaleFrameParser
{
public:
    explicit ScaleFrameParser(int frameMode) : m_mode(frameMode) {}

    // Adds received characters; returns the readings of every frame now whole (frames of the other
    // mode give nothing).
    QVector<ScaleReading> feed(const QByteArray &data);
    // The line went quiet: a frame begun is taken as it stands.
    QVector<ScaleReading> flush();
    bool hasPartialFrame() const;
    void clear() { m_buffer.clear(); }

    // Reads one whole frame; nothing when the mode ignores it.
    static std::optional<ScaleReading> parse(const QString &frame, int frameMode);

private:
    // Takes the first whole frame out of the buffer; empty when there is none yet.
    QString takeFrame(bool quiet);
    QVector<ScaleReading> readFrames(bool quiet);

    int m_mode;
    QString m_buffer;
};
