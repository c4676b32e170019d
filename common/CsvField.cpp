/*
 * Quotes a CSV field only when it needs it: csvField asks csvNeedsQuotes whether the text holds a
 * comma, double quote, CR or LF, and otherwise returns the text unchanged.
 */
#include "CsvField.h"

bool csvNeedsQuotes(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

QString csvField(QStringView text)
{
    if (!csvNeedsQuotes(text))
        return text.toString();
    QString quoted;
    // Room for the two enclosing quotes; each doubled inner quote may still grow it, as a"b
    // becomes "a""b".
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted += QLatin1Char('"');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}
