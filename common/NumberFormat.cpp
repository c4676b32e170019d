#include "NumberFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// A value as decimal digits: |value| = 0.digits x 10^pointPos.
struct Decimal {
    bool negative = false;
    QByteArray digits;
    int pointPos = 0;
};

Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    // The 15 significant digits, correctly rounded, as "d.dddddddddddddde[+-]x" (std::to_chars gives the
    // digits printf's "%.14e" gives, many times faster).
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const char *end = written.ptr;
    const char *e = std::find(static_cast<const char *>(buffer), end, 'e');
    d.digits.reserve(15);
    d.digits.append(buffer[0]);
    if (e - buffer > 2)
        d.digits.append(buffer + 2, e - buffer - 2);
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    d.pointPos = exponent + 1;
    return d;
}

// The value x 10^decimals rounded half away from zero, straight from the binary value, when that gives
// what rounding its 15 significant digits gives: the product must stay below 10^15 (so those digits
// reach the last decimal) and lie clear of a half, by more than the 15 digits and the product can be
// off. Values near a half (2.675 is 2.67499999... in binary) return false and take the decimal road.
bool fastScaled(double value, int decimals, qint64 *scaled)
{
    static const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double x = std::fabs(value) * powers[decimals];
    if (!(x < 1e15))
        return false;
    const double whole = std::floor(x);
    const double fromHalf = std::fabs(x - whole - 0.5);
    if (fromHalf <= x * 1e-14 + 1e-9)
        return false;
    *scaled = static_cast<qint64>(x - whole < 0.5 ? whole : whole + 1);
    return true;
}

// Rounds half away from zero, keeping `decimals` digits after the point.
void roundDecimal(Decimal &d, int decimals)
{
    const int keep = d.pointPos + decimals;
    if (keep >= d.digits.size())
        return;
    const bool up = keep >= 0 && d.digits.at(keep) >= '5';
    d.digits = keep > 0 ? d.digits.left(keep) : QByteArray();
    if (!up) {
        if (d.digits.isEmpty())
            d.pointPos = 0;
        return;
    }
    int i = static_cast<int>(d.digits.size()) - 1;
    while (i >= 0 && d.digits.at(i) == '9') {
        d.digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        d.digits[i] = static_cast<char>(d.digits.at(i) + 1);
    } else {
        d.digits.prepend('1');
        ++d.pointPos;
    }
}

bool isZero(const Decimal &d)
{
    for (const char c : d.digits)
        if (c != '0')
            return false;
    return true;
}

// The whole and fraction digits, the whole part without leading zeros.
void splitDecimal(const Decimal &d, QByteArray *whole, QByteArray *fraction)
{
    if (d.pointPos <= 0) {
        whole->clear();
        *fraction = QByteArray(-d.pointPos, '0') + d.digits;
    } else {
        *whole = d.digits.left(d.pointPos);
        if (whole->size() < d.pointPos)
            whole->append(QByteArray(d.pointPos - whole->size(), '0'));
        *fraction = d.digits.mid(d.pointPos);
    }
    qsizetype lead = 0;
    while (lead < whole->size() && whole->at(lead) == '0')
        ++lead;
    whole->remove(0, lead);
}

struct Mask {
    QString prefix;
    QString suffix;
    int minWhole = 0;    // '0's of the whole part, counted from the first one
    int minDecimals = 0; // up to the last '0' after the point
    int maxDecimals = 0; // every placeholder after the point
    QChar groupSeparator; // null when the whole part is not grouped
};

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0');
}

// Literal text with its quotes removed ('...' or "...").
QString literal(const QString &text)
{
    QString result;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                result += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else {
            result += c;
        }
    }
    return result;
}

Mask parseMask(const QString &mask)
{
    Mask m;
    // The number runs from the first placeholder (or a point right before one) to the last placeholder.
    qsizetype first = -1;
    qsizetype last = -1;
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (isPlaceholder(c)) {
            if (first < 0)
                first = (i > 0 && mask.at(i - 1) == QLatin1Char('.')) ? i - 1 : i;
            last = i;
        }
    }
    if (first < 0) {
        m.prefix = literal(mask);
        return m;
    }
    m.prefix = literal(mask.left(first));
    m.suffix = literal(mask.mid(last + 1));

    bool afterPoint = false;
    bool seenZero = false;
    int decimalCount = 0;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (isPlaceholder(c)) {
            if (afterPoint) {
                ++decimalCount;
                if (c == QLatin1Char('0'))
                    m.minDecimals = decimalCount;
            } else {
                seenZero = seenZero || c == QLatin1Char('0');
                if (seenZero)
                    ++m.minWhole;
            }
        } else if (c == QLatin1Char(',')) {
            m.groupSeparator = c;
        } else if (c == QLatin1Char(' ') && !afterPoint && m.groupSeparator.isNull()) {
            m.groupSeparator = c;
        }
    }
    m.maxDecimals = decimalCount;
    return m;
}

QString grouped(const QByteArray &digits, QChar separator)
{
    QString result = QString::fromLatin1(digits);
    if (separator.isNull())
        return result;
    for (qsizetype at = result.size() - 3; at > 0; at -= 3)
        result.insert(at, separator);
    return result;
}

} // namespace

QString FormatFloat(const QString &mask, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // Callers format many values with one mask: keep the last masks read.
    thread_local QString lastMasks[4];
    thread_local Mask lastParsed[4];
    thread_local int nextSlot = 0;
    const Mask *found = nullptr;
    for (int i = 0; i < 4 && !found; ++i)
        if (lastMasks[i] == mask)
            found = &lastParsed[i];
    if (!found) {
        lastMasks[nextSlot] = mask;
        lastParsed[nextSlot] = parseMask(mask);
        found = &lastParsed[nextSlot];
        nextSlot = (nextSlot + 1) % 4;
    }
    const Mask &m = *found;
    Decimal d;
    qint64 scaled = 0;
    if (m.maxDecimals <= 15 && fastScaled(value, m.maxDecimals, &scaled)) {
        d.negative = std::signbit(value);
        d.digits = QByteArray::number(scaled);
        d.pointPos = int(d.digits.size()) - m.maxDecimals;
    } else {
        d = toDecimal(value);
        roundDecimal(d, m.maxDecimals);
    }

    QByteArray whole;
    QByteArray fraction;
    splitDecimal(d, &whole, &fraction);
    if (whole.size() < m.minWhole)
        whole.prepend(QByteArray(m.minWhole - whole.size(), '0'));
    fraction = fraction.leftJustified(m.maxDecimals, '0', true);
    while (fraction.size() > m.minDecimals && fraction.endsWith('0'))
        fraction.chop(1);

    QString result;
    if (d.negative && !isZero(d))
        result += QLatin1Char('-');
    result += m.prefix;
    result += grouped(whole, m.groupSeparator);
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + QString::fromLatin1(fraction);
    result += m.suffix;
    return result;
}

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = qBound(0, decimals, 15);
    static const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (qint64 scaled = 0; fastScaled(value, decimals, &scaled)) {
        const double rounded = double(scaled) / powers[decimals];
        return std::signbit(value) ? -rounded : rounded;
    }
    Decimal d = toDecimal(value);
    roundDecimal(d, decimals);
    QByteArray whole;
    QByteArray fraction;
    splitDecimal(d, &whole, &fraction);
    const QByteArray text = (d.negative ? "-" : "") + (whole.isEmpty() ? QByteArray("0") : whole) + '.'
                            + (fraction.isEmpty() ? QByteArray("0") : fraction);
    return text.toDouble();
}

qint64 roundCents(double amount)
{
    if (qint64 cents = 0; std::isfinite(amount) && fastScaled(amount, 2, &cents))
        return std::signbit(amount) ? -cents : cents;
    if (std::isnan(amount))
        return 0;
    // Past this the cents leave what 64 bits hold (llround would give its error value, of either sign).
    constexpr double Largest = 9.2e16;
    constexpr qint64 MostCents = std::numeric_limits<qint64>::max();
    if (amount >= Largest)
        return MostCents;
    if (amount <= -Largest)
        return -MostCents;
    return std::llround(roundTo(amount, 2) * 100.0);
}

namespace {
// The least a field of that limit and sign takes.
double leastOf(NumberField::Sign sign, double limit, int decimals)
{
    switch (sign) {
    case NumberField::Sign::Any: return -limit;
    case NumberField::Sign::Positive: return roundTo(std::pow(10.0, -decimals), decimals); // as a typed step reads
    case NumberField::Sign::NotNegative: break;
    }
    return 0.0;
}
} // namespace

NumberField NumberField::money(const QString &caption, Sign sign)
{
    return {caption, leastOf(sign, MoneyLimit, 2), MoneyLimit, 2, false, true};
}

NumberField NumberField::quantity(const QString &caption, Sign sign)
{
    return {caption, leastOf(sign, QuantityLimit, 3), QuantityLimit, 3};
}

NumberField NumberField::percent(const QString &caption, double maximum)
{
    return {caption, 0.0, qMin(maximum, PercentLimit), 2};
}

NumberField NumberField::whole(const QString &caption, double minimum, double maximum)
{
    return {caption, minimum, maximum, 0};
}

NumberField NumberField::orBlankAsZero() const
{
    NumberField field = *this;
    field.blankIsZero = true;
    return field;
}

namespace {

// A bound as the refusal names it, its groups joined by no-break spaces so a message box never parts them.
QString boundText(double value, int decimals)
{
    const QString whole = QStringLiteral("### ### ### ##0");
    const QString text = decimals == 0 || value == std::floor(value)
                             ? FormatFloat(whole, value)
                             : FormatFloat(whole + QLatin1Char('.') + QString(decimals, QLatin1Char('0')), value);
    return QString(text).replace(QLatin1Char(' '), QChar(0x00A0));
}

BoundedNumber refused(BoundedNumber::Status status, const NumberField &field, double typed = 0)
{
    BoundedNumber r;
    r.status = status;
    r.value = typed;
    r.refusal = numberRefusal(field);
    return r;
}

// Thousands groups of commas ("1,234,567"): a comma before every three digits, none first.
bool commaGrouped(const QString &digits)
{
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+$"));
    return grouped.match(digits).hasMatch();
}

} // namespace

QString numberRefusal(const NumberField &field)
{
    const QString from = boundText(field.minimum, field.decimals);
    const QString to = boundText(field.maximum, field.decimals);
    if (field.decimals == 0)
        return QStringLiteral("Please enter a whole number from %1 to %2 in \"%3\"").arg(from, to, field.caption);
    return QStringLiteral("Please enter a number from %1 to %2, with at most %3 decimals, in \"%4\"")
        .arg(from, to, QString::number(field.decimals), field.caption);
}

BoundedNumber readNumber(const QString &text, const NumberField &field)
{
    QString t = text;
    // Blanks of every kind group thousands on slips and in the masks.
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    if (t.isEmpty()) {
        if (field.blankIsZero)
            return checkNumber(0, field);
        return refused(BoundedNumber::Status::Blank, field);
    }
    // A comma is a decimal point, or groups thousands when a point or another comma shows it must.
    bool decimalComma = false;
    if (const qsizetype commas = t.count(QLatin1Char(',')); commas > 0) {
        const qsizetype point = t.indexOf(QLatin1Char('.'));
        const QString whole = point < 0 ? t : t.left(point);
        decimalComma = point < 0 && commas == 1;
        if (decimalComma)
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        else if (commaGrouped(whole))
            t.remove(QLatin1Char(','));
        else
            return refused(BoundedNumber::Status::NotANumber, field);
    }
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(t);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return refused(BoundedNumber::Status::NotANumber, field);
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString number = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') +
                           (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    const double typed = number.toLatin1().toDouble();
    // Digits beyond what any field holds are refused whatever their double comes to.
    if (whole.size() > 15)
        return refused(BoundedNumber::Status::OutOfRange, field, typed);
    if (fraction.size() > field.decimals && (decimalComma || !field.roundsToDecimals))
        return refused(BoundedNumber::Status::TooManyDecimals, field, typed);
    const BoundedNumber r = checkNumber(typed, field);
    return r ? r : refused(r.status, field, typed);
}

BoundedNumber checkNumber(double value, const NumberField &field)
{
    if (!std::isfinite(value))
        return refused(BoundedNumber::Status::OutOfRange, field);
    const double rounded = roundTo(value, field.decimals) + 0.0; // + 0.0: no "-0"
    if (rounded < field.minimum || rounded > field.maximum)
        return refused(BoundedNumber::Status::OutOfRange, field);
    BoundedNumber r;
    r.status = BoundedNumber::Status::Ok;
    r.value = rounded;
    return r;
}

namespace DateText {

QString format(const QDate &date, const QString &format)
{
    return QLocale::c().toString(date, format);
}

QString format(const QTime &time, const QString &format)
{
    return QLocale::c().toString(time, format);
}

QString format(const QDateTime &dateTime, const QString &format)
{
    return QLocale::c().toString(dateTime, format);
}

namespace {
// The text read in the first form, else in the second; invalid when neither fits.
template <class Value>
Value parseEither(const QString &text, const QString &first, const QString &second)
{
    const QString trimmed = text.trimmed();
    const Value value = Value::fromString(trimmed, first);
    return value.isValid() ? value : Value::fromString(trimmed, second);
}
} // namespace

QDate parseDay(const QString &text)
{
    return parseEither<QDate>(text, DayFormat, SqlDayFormat);
}

QTime parseTime(const QString &text)
{
    return parseEither<QTime>(text, LongTimeFormat, ShortTimeFormat);
}

} // namespace DateText
