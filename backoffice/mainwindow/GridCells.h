#pragma once
// What a grid cell typed as a number holds: blanks around it ignored, a decimal comma read as a point.

#include <QString>
#include <optional>

inline std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    const double value = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
