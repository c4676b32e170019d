#pragma once
// Short names for the padding and masks the cash-up and day-end slips are composed with.

#include "common/NumberFormat.h"
#include "common/Utils.h"

#include <QString>

namespace SlipFormat {

// Right-aligned in width (blanks in front) and left-aligned (blanks behind); a longer text stays whole.
inline QString right(const QString &text, int width) { return Utils::PadText(text, width, QStringLiteral("L")); }
inline QString left(const QString &text, int width) { return Utils::PadText(text, width, QStringLiteral("R")); }
inline QString mask(const QString &maskText, double value) { return FormatFloat(maskText, value); }
// Money on the slips: "### ### ##0.00".
inline QString money(double value) { return FormatFloat(QStringLiteral("### ### ##0.00"), value); }
// Every comparison of money is made in whole cents.
inline qint64 cents(double amount) { return roundCents(amount); }

} // namespace SlipFormat
