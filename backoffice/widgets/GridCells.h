#pragma once
// What a grid cell typed as a number holds, and what its editor starts from. Every number cell of the
// grids reads through the one bounded rule of NumberFormat.h, so a cell takes what its field holds,
// with the decimals the field keeps, and says why when it does not.

#include "common/NumberFormat.h"
#include "common/formNotify.h"

#include <QString>
#include <QVariant>
#include <optional>

// The number typed into (or put into) a cell as its field takes it; a refusal is shown (an error that
// closes itself) and gives nullopt, so nothing is stored.
inline std::optional<double> typedNumber(const QVariant &value, const NumberField &field)
{
    const BoundedNumber number = value.typeId() == QMetaType::Double ? checkNumber(value.toDouble(), field) : readNumber(value.toString(), field);
    if (!number) {
        ShowNotify(number.refusal, 1, 1, false);
        return std::nullopt;
    }
    return number.value;
}

// The text a number cell's editor starts from: every decimal the field keeps and none it does not.
// (A double would get Qt's spin box, which keeps two decimals whatever is typed.)
inline QString numberEditText(const QVariant &value, int decimals)
{
    if (value.isNull())
        return QString();
    return FormatFloat(QStringLiteral("0.") + QString(decimals, QLatin1Char('#')), value.toDouble());
}
