#pragma once
// The one formatter of amounts, quantities and dates on slips, reports, grids and exports.
//
// Number masks are those of the old forms ("### ##0.00", "###,###,##0.00", "#####0.000", "0.00"):
//   '0' a digit always shown, '#' a digit shown when there is one, '.' the decimal point;
//   a comma or a blank between the digits of the whole part groups them in threes with that character
//   ("1 234 567.50", "1,234,567.50"), written only between digits, never in front;
//   text before the first or after the last digit is copied ("(0.00%)").
// Values round half away from zero at the mask's last decimal, taken from the value's 15 significant
// digits, so 2.675 gives "2.68" and not the binary neighbour's "2.67". Negative values carry a leading
// minus unless they round to zero.
//
// Money is compared in whole cents everywhere: roundCents and moneyEquals.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

QString FormatFloat(const QString &mask, double value);

// The masks of the lists and reports for money and counts: grouped by blanks ("1 234.50"), or by commas
// for the larger figures and the statutory pages ("1,234,567.50").
namespace Masks {
inline const QString Money = QStringLiteral("### ##0.00");
inline const QString BigMoney = QStringLiteral("###,###,##0.00");
inline const QString Count = QStringLiteral("### ##0");
inline const QString BigCount = QStringLiteral("###,###,##0");
} // namespace Masks

// The value rounded half away from zero to a number of decimals (0 to 15).
double roundTo(double value, int decimals);
// The amount in whole cents, rounded half away from zero. An amount beyond what cents in 64 bits hold
// gives the nearest they hold (NaN gives 0): the arithmetic never wraps to the other sign.
qint64 roundCents(double amount);
// The amount rounded to cents.
inline double roundMoney(double amount) { return static_cast<double>(roundCents(amount)) / 100.0; }
// True when both amounts come to the same cents.
inline bool moneyEquals(double a, double b) { return roundCents(a) == roundCents(b); }

// ---- Numbers typed or given for a field ----
// Every money and quantity field of the pages takes its value through one rule: a plain decimal number
// (blanks of the thousands groups ignored, a decimal comma read as the point; no exponent, "inf" or
// "nan"), finite, within the field's bounds and with no more decimals than the field keeps. Money, held
// in cents everywhere, rounds further decimals typed after a point to the cent; a quantity refuses them,
// and so does any field after a comma ("12,505" may be twelve thousand). The bounds keep every value,
// and a line's quantity times its price, exact in doubles and within 64-bit cents. A field's bounds are
// the least and the most it takes, whatever the page checks after the number is read: the refusal
// quotes them as the field's range.
//
//     const NumberField field = NumberField::quantity(QStringLiteral("Adjust by"));
//     const BoundedNumber qty = readNumber(edit->text(), field);
//     if (!qty) { ShowNotify(qty.refusal, 1, 1, false); return; }   // "... in "Adjust by" ..."
//     store(qty.value);
struct NumberField {
    static constexpr double MoneyLimit = 999999999.99;   // 2 decimals
    static constexpr double QuantityLimit = 9999999.999; // 3 decimals
    static constexpr double PercentLimit = 99999.99;     // markups and rates beyond 100 %

    // Positive: the least the field takes is its smallest step (0.01, 0.001), for a field where 0 means
    // nothing was entered; the page says so in its own words, and the refusal names the step as the least.
    enum class Sign { NotNegative, Positive, Any };

    QString caption; // how the page names the field, quoted in the refusal
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
    bool blankIsZero = false;     // an empty text reads as 0 instead of being refused
    bool roundsToDecimals = false; // further decimals after a point round (money) instead of being refused

    static NumberField money(const QString &caption, Sign sign = Sign::NotNegative);
    static NumberField quantity(const QString &caption, Sign sign = Sign::NotNegative);
    static NumberField percent(const QString &caption, double maximum = 100);
    static NumberField whole(const QString &caption, double minimum, double maximum);
    NumberField orBlankAsZero() const;
};

struct BoundedNumber {
    enum class Status { Ok, Blank, NotANumber, OutOfRange, TooManyDecimals };
    Status status = Status::Blank;
    double value = 0; // when Ok, as the field takes it; out of bounds, the number as typed
    QString refusal;  // names the field and what it takes; empty when Ok
    explicit operator bool() const { return status == Status::Ok; }
    // A number, but one the field does not hold (too large, too small, too many decimals).
    bool outOfBounds() const { return status == Status::OutOfRange || status == Status::TooManyDecimals; }
    bool isNumber() const { return status == Status::Ok || outOfBounds(); }
};

// The text as the field takes it.
BoundedNumber readNumber(const QString &text, const NumberField &field);
// A value already held as a number (a spin box, a computed preset) as the field takes it: finite and
// within bounds, rounded to the field's decimals.
BoundedNumber checkNumber(double value, const NumberField &field);
// The refusal the field gives for anything it does not take.
QString numberRefusal(const NumberField &field);

// The date and time texts of the system. Qt's "MM" is the month and "mm" the minutes.
namespace DateText {

inline const QString DayFormat = QStringLiteral("dd/MM/yyyy");   // on screen and on slips
inline const QString SqlDayFormat = QStringLiteral("yyyy-MM-dd"); // in files and filter texts
inline const QString ShortTimeFormat = QStringLiteral("HH:mm");
inline const QString LongTimeFormat = QStringLiteral("HH:mm:ss");

// Always in the C locale: the same digits and English names on every station.
QString format(const QDate &date, const QString &format);
QString format(const QTime &time, const QString &format);
QString format(const QDateTime &dateTime, const QString &format);

inline QString dayText(const QDate &date) { return format(date, DayFormat); }
inline QString sqlDayText(const QDate &date) { return format(date, SqlDayFormat); }
inline QString shortTimeText(const QTime &time) { return format(time, ShortTimeFormat); }
inline QString longTimeText(const QTime &time) { return format(time, LongTimeFormat); }

// A "dd/MM/yyyy" or "yyyy-MM-dd" text as a date; invalid when it is neither.
QDate parseDay(const QString &text);
// "HH:mm" or "HH:mm:ss" as a time; invalid when it is neither.
QTime parseTime(const QString &text);

} // namespace DateText
