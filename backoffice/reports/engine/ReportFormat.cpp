#include "ReportFormat.h"

#include "common/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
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

} // namespace

FormattedValue formatReportValue(const QVariant &value, const QString &mask, const QString &dateFormat)
{
    if (!value.isValid() || value.isNull())
        return {QString(), QString()};
    if (isNumber(value)) {
        const QString text = mask.isEmpty() ? plainNumber(value) : FormatFloat(mask, value.toDouble());
        return {text, value.toDouble()};
    }
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QString text = DateText::format(value.toDate(), dateFormat.isEmpty() ? DateText::DayFormat : dateFormat);
        return {text, text};
    }
    case QMetaType::QDateTime: {
        const QString format = dateFormat.isEmpty() ? DateText::DayFormat + QStringLiteral(" HH:mm") : dateFormat;
        const QString text = DateText::format(value.toDateTime(), format);
        return {text, text};
    }
    case QMetaType::QTime: {
        const QString text = DateText::format(value.toTime(), dateFormat.isEmpty() ? DateText::ShortTimeFormat : dateFormat);
        return {text, text};
    }
    default:
        break;
    }
    const QString text = value.toString();
    if (!mask.isEmpty()) {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (ok)
            return {FormatFloat(mask, number), number};
    }
    return {text, text};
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
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < mask.size() && (mask.at(i) == QLatin1Char('0') || mask.at(i) == QLatin1Char('#')); ++i)
            ++decimals;
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return format;
}
