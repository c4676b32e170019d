#pragma once
// The padding and number masks the cash-up and day-end slips are composed with.

#include <QString>
#include <QtGlobal>

namespace SlipFormat {

// Pads with blanks to width: "L" in front (right-aligns), "R" behind (left-aligns), "C" half the
// blanks in front. A longer text comes back whole, never cut.
QString pad(const QString &text, int width, const QString &mode);
inline QString right(const QString &text, int width) { return pad(text, width, QStringLiteral("L")); }
inline QString left(const QString &text, int width) { return pad(text, width, QStringLiteral("R")); }

// A number through a mask such as "### ### ##0.00", "#########0.00" or "##0": '0' a digit always
// shown, '#' a digit when there is one, a blank or comma in the whole part groups the digits in threes.
// Rounds half away from zero at the mask's last decimal.
QString mask(const QString &mask, double value);

// Money on the slips: "### ### ##0.00".
inline QString money(double value) { return mask(QStringLiteral("### ### ##0.00"), value); }

// The amount in whole cents, rounded half away from zero: every comparison of money goes through it.
qint64 cents(double amount);

} // namespace SlipFormat
