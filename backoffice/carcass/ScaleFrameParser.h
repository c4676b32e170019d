#pragma once
// The frames a weighing scale sends on its serial line, and the weight in them. Two kinds of scale are
// understood (the frame mode): mode 0 sends a short "@B" frame ("@B 0012.345"), mode 1 a printout with
// a "Net Weight" line. Characters arrive in pieces, with pauses of any length between them; they are
// gathered until a frame is whole and only then read, so a piece of a frame is never taken as a weight:
// - an "@B" frame is whole once a line end or other control character follows its weight (blanks are
//   part of the weight: "@B 1 2.5" weighs 12.5), or once the weight shows its three decimals
//   ("0012.345") with nothing after them yet;
// - a printout is whole once more than 100 characters have come and its "Net Weight" line can no
//   longer change: the line has ended, a blank has followed its weight, or the line alone is longer
//   than 100 characters.
// A frame that never becomes whole is left to the weighing dialog's time-out.
//
//     ScaleFrameParser parser(settings.frameMode);
//     for (const ScaleReading &r : parser.feed(port.readAll())) ...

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
    // A frame has begun and waits for the rest.
    bool hasPartialFrame() const;
    void clear() { m_buffer.clear(); }

    // Reads one whole frame; nothing when the mode ignores it.
    static std::optional<ScaleReading> parse(const QString &frame, int frameMode);

private:
    // Takes the first whole frame out of the buffer; empty when there is none yet.
    QString takeFrame();

    int m_mode;
    QString m_buffer;
};
