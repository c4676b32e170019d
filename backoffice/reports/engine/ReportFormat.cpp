#include "ReportFormat.h"

#include "ReportEngine.h"

#include "common/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <memory>
#include <vector>

namespace {

bool isNumber(const QVariant &value)
{
    switch (reportTypeOf(value)) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString plainNumber(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

// A till's time as text ("14:35", "14:35:09") read without Qt's date parser, which is slow for every row
// of a list; any other text or format goes through it.
QTime timeFromText(const QString &text, const QString &format)
{
    const auto pair = [&text](int at) {
        const QChar tens = text.at(at), units = text.at(at + 1);
        return tens.isDigit() && units.isDigit() && tens.unicode() < 128 && units.unicode() < 128 ? (tens.unicode() - '0') * 10 + units.unicode() - '0' : -1;
    };
    if (format == QLatin1String("HH:mm") && text.size() == 5 && text.at(2) == QLatin1Char(':')) {
        const int hour = pair(0), minute = pair(3);
        if (hour >= 0 && minute >= 0)
            return QTime(hour, minute);
    }
    if (format == QLatin1String("HH:mm:ss") && text.size() == 8 && text.at(2) == QLatin1Char(':') && text.at(5) == QLatin1Char(':')) {
        const int hour = pair(0), minute = pair(3), second = pair(6);
        if (hour >= 0 && minute >= 0 && second >= 0)
            return QTime(hour, minute, second);
    }
    return QTime::fromString(text, format);
}

} // namespace

// A report prints the same few hundred days on row after row: each day's text in a format is made
// once (per thread, so that pages can be made on any) and looked up after that.
QString reportDayText(const QDate &date, const QString &format)
{
    // The formats are the same one or two texts call after call: the last one is known by where its
    // characters are (the kept copy holds them, so no other text can be there), the others by a look along.
    struct Made {
        QString format;
        QHash<qint64, QString> texts;
    };
    thread_local std::vector<std::unique_ptr<Made>> made;
    thread_local Made *last = nullptr;
    if (!last || last->format.constData() != format.constData() || last->format.size() != format.size()) {
        last = nullptr;
        for (const std::unique_ptr<Made> &m : made)
            if (m->format == format)
                last = m.get();
        if (!last) {
            made.push_back(std::make_unique<Made>());
            last = made.back().get();
            last->format = format;
        }
    }
    QHash<qint64, QString> &texts = last->texts;
    const auto found = texts.constFind(date.toJulianDay());
    if (found != texts.constEnd())
        return found.value();
    if (texts.size() >= 20000)
        texts.clear();
    return texts.insert(date.toJulianDay(), DateText::format(date, format)).value();
}

FormattedValue formatReportValue(const QVariant &value, const QString &mask, const QString &dateFormat)
{
    if (!value.isValid() || value.isNull())
        return {QString(), QString(), QString()};
    if (isNumber(value)) {
        if (mask.isEmpty())
            return {plainNumber(value), value.toDouble(), QString()};
        return {FormatFloat(mask, value.toDouble()), roundTo(value.toDouble(), maskDecimals(mask)), QString()};
    }
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QString format = dateFormat.isEmpty() ? DateText::DayFormat : dateFormat;
        const QDate date = value.toDate();
        if (!date.isValid())
            return {QString(), QString(), QString()};
        return {reportDayText(date, format), date, format};
    }
    case QMetaType::QDateTime: {
        const QString format = dateFormat.isEmpty() ? DateText::DayFormat + QStringLiteral(" HH:mm") : dateFormat;
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            return {QString(), QString(), QString()};
        return {DateText::format(moment, format), moment, format};
    }
    case QMetaType::QTime: {
        const QString format = dateFormat.isEmpty() ? DateText::ShortTimeFormat : dateFormat;
        const QTime time = value.toTime();
        if (!time.isValid())
            return {QString(), QString(), QString()};
        return {DateText::format(time, format), time, format};
    }
    default:
        break;
    }
    const QString text = value.toString();
    // A time the till stores as text ("14:35") is a time all the same: printed as stored, and a time cell
    // in a workbook.
    if (!dateFormat.isEmpty()) {
        const QTime time = timeFromText(text.trimmed(), dateFormat);
        if (time.isValid())
            return {text, time, dateFormat};
    }
    if (!mask.isEmpty()) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (ok)
            return {FormatFloat(mask, number), roundTo(number, maskDecimals(mask)), QString()};
    }
    return {text, text, QString()};
}

namespace {

bool showsSomething(const QString &text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}

// What a mask says about the figures it prints, read from it once.
struct MaskTraits {
    int decimals = 0;
    bool quoted = false;      // holds quoted text
    bool zero = false;        // pads with a 0
    bool placeholder = false; // has a 0 or a #
};

// The traits of the masks asked for lately: a writer asks for one item's mask figure after figure, and
// that mask is known by where its characters are (the kept copy holds them, so no other text can be there).
const MaskTraits &traitsOf(const QString &mask)
{
    constexpr int Slots = 8;
    thread_local QString masks[Slots];
    thread_local MaskTraits traits[Slots];
    thread_local int next = 0;
    for (int i = 0; i < Slots; ++i)
        if (masks[i].constData() == mask.constData() && masks[i].size() == mask.size() && !masks[i].isNull())
            return traits[i];
    MaskTraits &made = traits[next];
    made = MaskTraits();
    made.decimals = maskDecimals(mask);
    for (const QChar c : mask) {
        made.quoted = made.quoted || c == QLatin1Char('\'') || c == QLatin1Char('"');
        made.zero = made.zero || c == QLatin1Char('0');
        made.placeholder = made.placeholder || c == QLatin1Char('0') || c == QLatin1Char('#');
    }
    masks[next] = mask;
    next = (next + 1) % Slots;
    return made;
}

// Whether FormatFloat prints anything but blanks, without formatting where the mask tells: a mask that
// pads with a 0 always prints a digit, and so does any number of 1 or more. Only a mask of #s alone
// (which prints nothing for a zero) or one with quoted text is formatted to see.
bool numberShows(const QString &mask, const MaskTraits &traits, double number)
{
    if (mask.isEmpty() || !std::isfinite(number))
        return true;
    if (!traits.quoted && traits.placeholder && (traits.zero || std::fabs(number) >= 1))
        return true;
    return showsSomething(FormatFloat(mask, number));
}

// A cell value other than a figure: a date or time, a text, or nothing.
ReportCellValue otherCellValue(const QVariant &value, const QString &mask, const QString &dateFormat)
{
    static const QString DayAndTime = DateText::DayFormat + QStringLiteral(" HH:mm");
    if (!value.isValid() || value.isNull())
        return {QString(), QString(), QString(), false};
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QString &format = dateFormat.isEmpty() ? DateText::DayFormat : dateFormat;
        const QDate date = value.toDate();
        if (!date.isValid())
            return {QString(), QString(), QString(), false};
        return {date, QString(), format, showsSomething(format)};
    }
    case QMetaType::QDateTime: {
        const QString &format = dateFormat.isEmpty() ? DayAndTime : dateFormat;
        if (!value.toDateTime().isValid())
            return {QString(), QString(), QString(), false};
        return {value, QString(), format, showsSomething(format)};
    }
    case QMetaType::QTime: {
        const QString &format = dateFormat.isEmpty() ? DateText::ShortTimeFormat : dateFormat;
        if (!value.toTime().isValid())
            return {QString(), QString(), QString(), false};
        return {value, QString(), format, showsSomething(format)};
    }
    default:
        break;
    }
    FormattedValue formatted = formatReportValue(value, mask, dateFormat);
    const bool shows = showsSomething(formatted.text);
    return {std::move(formatted.value), std::move(formatted.text), std::move(formatted.dateFormat), shows};
}

} // namespace

ReportCellValue reportCellValue(const QVariant &value, const QString &mask, const QString &dateFormat)
{
    ReportCellValue read;
    readReportCellValue(value, mask, dateFormat, read.value, read.text, read.dateFormat, read.printed);
    return read;
}

void readReportCellValue(const QVariant &value, const QString &mask, const QString &dateFormat, QVariant &into, QString &text,
                         QString &format, bool &printed)
{
    // A figure, most of a list's cells, is read first: a number variant is null by its flag alone.
    if (isNumber(value) && !value.data_ptr().is_null) {
        const double number = reportNumber(value);
        const MaskTraits *traits = mask.isEmpty() ? nullptr : &traitsOf(mask);
        const double kept = traits ? roundTo(number, traits->decimals) : number;
        if (reportTypeOf(into) == QMetaType::Double && !into.data_ptr().is_null && into.isDetached())
            *static_cast<double *>(into.data()) = kept;
        else
            into = kept;
        text.clear();
        format.clear();
        printed = !traits || numberShows(mask, *traits, number);
        return;
    }
    ReportCellValue read = otherCellValue(value, mask, dateFormat);
    into = std::move(read.value);
    text = std::move(read.text);
    format = std::move(read.dateFormat);
    printed = read.printed;
}


int maskDecimals(const QString &mask)
{
    // Called for every figure a report lays out, so no regular expression here.
    int first = 0;
    while (first < mask.size() && mask.at(first) != QLatin1Char('#') && mask.at(first) != QLatin1Char('0'))
        ++first;
    if (first == mask.size())
        return 0;
    const int point = int(mask.indexOf(QLatin1Char('.'), first));
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < mask.size() && (mask.at(i) == QLatin1Char('0') || mask.at(i) == QLatin1Char('#')); ++i)
            ++decimals;
    return decimals;
}

QString excelNumberFormat(const QString &mask)
{
    const int first = mask.indexOf(QRegularExpression(QStringLiteral("[#0]")));
    if (first < 0)
        return QStringLiteral("General");
    const int point = mask.indexOf(QLatin1Char('.'), first);
    const QString whole = point < 0 ? mask.mid(first) : mask.mid(first, point - first);
    bool grouped = false;
    for (int i = 1; i + 1 < whole.size(); ++i)
        if ((whole.at(i) == QLatin1Char(' ') || whole.at(i) == QLatin1Char(',')))
            grouped = true;
    const int decimals = maskDecimals(mask);
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return format;
}

QString excelDateFormat(const QString &qtFormat)
{
    // Excel reads "m" as the month unless it stands after hours or before seconds, which is where Qt's
    // minutes stand in every format the reports use.
    QString format;
    for (int i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        int run = 1;
        while (i + run < qtFormat.size() && qtFormat.at(i + run) == c)
            ++run;
        switch (c.unicode()) {
        case 'd':
        case 'y':
        case 's':
            format += QString(run, c);
            break;
        case 'M':
        case 'm':
            format += QString(run, QLatin1Char('m'));
            break;
        case 'H':
        case 'h':
            format += QString(qMin(run, 2), QLatin1Char('h'));
            break;
        case 'z':
            format += QString(run == 1 ? 1 : 3, QLatin1Char('0'));
            break;
        case '\'': {
            // Quoted text, '' for a quote.
            const int end = int(qtFormat.indexOf(QLatin1Char('\''), i + 1));
            const QString literal = end < 0 ? qtFormat.mid(i + 1) : qtFormat.mid(i + 1, end - i - 1);
            if (literal.isEmpty())
                format += QStringLiteral("\\'");
            else
                format += QLatin1Char('"') + literal + QLatin1Char('"');
            i = end < 0 ? int(qtFormat.size()) : end + 1;
            continue;
        }
        default:
            if ((c == QLatin1Char('A') || c == QLatin1Char('a')) && i + 1 < qtFormat.size()
                && qtFormat.at(i + 1).toLower() == QLatin1Char('p')) {
                format += QStringLiteral("AM/PM");
                i += 2;
                continue;
            }
            for (int k = 0; k < run; ++k) {
                if (c.isLetter())
                    format += QLatin1Char('\\');
                format += c;
            }
            break;
        }
        i += run;
    }
    return format;
}
