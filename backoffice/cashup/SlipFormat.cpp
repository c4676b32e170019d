/*
 * Pads slip text, rounds money to whole cents, and lays out numbers by a mask of '0' and '#'
 * placeholders. Both rounding paths scale the value and round half away from zero after reducing
 * it to 15 significant digits.
 */
#include "SlipFormat.h"

#include <cmath>

namespace SlipFormat {

QString pad(const QString &text, int width, const QString &mode)
{
    // Centring gives only half the gap: "ab" in width 7 gets 5 / 2 = 2 blanks in front.
    int count = width - int(text.size());
    if (mode == QLatin1String("C"))
        count /= 2;
    if (count <= 0)
        return text;
    const QString blanks(count, QLatin1Char(' '));
    if (mode == QLatin1String("C") || mode == QLatin1String("L"))
        return blanks + text;
    if (mode == QLatin1String("R"))
        return text + blanks;
    // Any mode other than C, L or R leaves the text unpadded.
    return text;
}

namespace {

// value x 10^decimals rounded half away from zero, taken from the value's 15 significant digits so that
// 2.675 rounds to 2.68 as a person expects, not as its binary neighbour would.
qint64 scaledRound(double value, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    // For example, 2.675 × 100 = 267.49999999999997, which becomes "267.5" and rounds to 268.
    const double tidy = QString::number(scaled, 'g', 15).toDouble();
    return qint64(std::llround(tidy));
}

} // namespace

qint64 cents(double amount)
{
    return scaledRound(amount, 2);
}

QString mask(const QString &maskText, double value)
{
    const qsizetype first = [&] {
        for (qsizetype i = 0; i < maskText.size(); ++i)
            if (maskText[i] == QLatin1Char('0') || maskText[i] == QLatin1Char('#'))
                return i;
        return qsizetype(-1);
    }();
    // A mask without any placeholder is returned unchanged, whatever the value.
    if (first < 0)
        return maskText;
    qsizetype last = first;
    for (qsizetype i = first; i < maskText.size(); ++i)
        if (maskText[i] == QLatin1Char('0') || maskText[i] == QLatin1Char('#'))
            last = i;
    const QString prefix = maskText.left(first);
    const QString suffix = maskText.mid(last + 1);
    const QString body = maskText.mid(first, last - first + 1);
    // With "### ### ##0.00", whole is "### ### ##0" and fraction is "00". That gives 2 decimals, 1
    // minimum digit and a blank as the group separator.
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? body : body.left(point);
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);
    int decimals = 0;
    for (QChar c : fraction)
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++decimals;
    int minDigits = 0;
    for (QChar c : whole)
        if (c == QLatin1Char('0'))
            ++minDigits;
    QChar group;
    if (whole.contains(QLatin1Char(' ')))
        group = QLatin1Char(' ');
    else if (whole.contains(QLatin1Char(',')))
        group = QLatin1Char(',');

    // 1234567.891 scales to 123456789. Divided by 100 it gives "1234567", grouped as "1 234 567",
    // and the remainder 89 gives "1 234 567.89".
    const qint64 scaled = scaledRound(value, decimals);
    const bool negative = scaled < 0;
    const quint64 magnitude = negative ? quint64(-scaled) : quint64(scaled);
    quint64 divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    QString digits = QString::number(magnitude / divisor);
    // When the whole part has no '0', a zero whole part is dropped: 0.5 under "#.00" gives ".50".
    if (digits == QLatin1String("0") && minDigits == 0)
        digits.clear();
    while (digits.size() < minDigits)
        digits.prepend(QLatin1Char('0'));
    if (!group.isNull()) {
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, group);
    }
    QString text = digits;
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(magnitude % divisor).rightJustified(decimals, QLatin1Char('0'));
    // The minus sign goes after any literal prefix and before the digits.
    return prefix + (negative ? QStringLiteral("-") : QString()) + text + suffix;
}

} // namespace SlipFormat
