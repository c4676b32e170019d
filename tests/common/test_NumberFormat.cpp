// The masks the slips, reports and grids use, money in cents, and the system's date texts.
#include "common/NumberFormat.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// One mask case: the mask, the value formatted, and the exact text expected, all as UTF-8 C
// strings converted at use.
struct MaskCase {
    const char *mask;
    double value;
    const char *expected;
};

} // namespace

TEST(FormatFloat, theMasksInUseFormatAsTheSlipsAndReportsShowThem)
{
    // Rounding comes before grouping. 999.999 becomes 1000.00 and only then gets its group
    // separator, giving "1 000.00".
    const MaskCase cases[] = {
        // Space-grouped amounts of the slips.
        {"### ##0.00", 0, "0.00"},
        {"### ##0.00", 12.5, "12.50"},
        {"### ##0.00", 999.999, "1 000.00"},
        {"### ##0.00", 1234.5, "1 234.50"},
        {"### ##0.00", 123456.78, "123 456.78"},
        {"### ##0.00", 1234567.891, "1 234 567.89"},
        {"### ##0.00", -1234.5, "-1 234.50"},
        {"### ##0.00", -0.5, "-0.50"},
        {"### ##0.00", -0.004, "0.00"},   // rounds to nothing: no minus
        {"### ### ##0.00", 98765432.1, "98 765 432.10"},
        {"### ##0.000", 1234.5678, "1 234.568"},
        {"### ##0", 1234.5, "1 235"},
        {"### ##0", 7, "7"},
        {"### ### ##0", -1500000, "-1 500 000"},
        {"# ### ##0.00", 1000, "1 000.00"},
        // Comma-grouped amounts of the reports and the dashboard.
        {"###,###,##0.00", 4567.5, "4,567.50"},
        {"###,###,##0.00", 1234567.891, "1,234,567.89"},
        {"###,###,##0.00", -0.125, "-0.13"},
        {"###,##0.00", 999, "999.00"},
        {"###,###,##0", 12345, "12,345"},
        {"###,###,#0.00", 0.07, "0.07"},
        {"###,###,#0.000", 1234.5, "1,234.500"},
        {"###,###,##0.000", 2.0005, "2.001"},
        // Ungrouped widths and quantities.
        {"#####0.000", 12.3456, "12.346"},
        {"#####0.000", -3, "-3.000"},
        {"######0.00", 1234567.5, "1234567.50"},
        {"#########0.00", 0.005, "0.01"},
        {"##0.00", 15, "15.00"},
        {"##0.00", 33.333333, "33.33"},
        {"##0.00", 1234.5, "1234.50"}, // a longer value is never cut
        {"##0", 14.5, "15"},
        {"0.00", 2.675, "2.68"},       // the decimal value, not its binary neighbour 2.67499...
        {"0.00", 1.005, "1.01"},
        {"0.00", -2.675, "-2.68"},     // half away from zero
        {"0.00", 0.1 + 0.2, "0.30"},
        {"0.000", 0.0005, "0.001"},
        {"0", 0.5, "1"},
        {"0", -0.5, "-1"},
        {"0", 0.49, "0"},
        {"000.000", 1.5, "001.500"},
        {"0000000", 42, "0000042"},
        // Optional decimals and text around the number.
        {"0.##", 1, "1"},
        {"0.##", 1.5, "1.5"},
        {"#.##", 0.25, ".25"},
        {"GP (0.00%)", 45.678, "GP (45.68%)"},
        {"0.00%", 50, "50.00%"},
        {"R ###,##0.00", 4567.5, "R 4,567.50"},
    };
    // The failure message shows the mask and the value, so a failing row in the table is easy to
    // find.
    for (const MaskCase &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << "mask \"" << c.mask << "\" value " << c.value;
}

TEST(FormatFloat, largeAndUnusualValuesStayReadable)
{
    // A value longer than the mask still gets a separator every three digits, beyond the groups
    // the mask spells out.
    EXPECT_EQ(FormatFloat(QStringLiteral("###,###,##0.00"), 1e12), QStringLiteral("1,000,000,000,000.00"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1e-300), QStringLiteral("0.00"));
    // Negative zero prints without a minus, like -0.004 in the table above.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), -0.0), QStringLiteral("0.00"));
    // NaN and infinity come out as fixed texts, not as digits.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), std::nan("")), QStringLiteral("NAN"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), -INFINITY), QStringLiteral("-INF"));
}

TEST(Money, amountsRoundHalfAwayFromZeroAndCompareInCents)
{
    // Each amount paired with its whole cents. For example, 1234567.895 rounds half away from zero
    // to 123456790, and 100/3 gives 3333.33…, which is 3333 cents.
    struct {
        double amount;
        qint64 cents;
    } cases[] = {
        {0, 0},          {1.005, 101},   {2.675, 268},   {-2.675, -268}, {0.125, 13},
        {-0.125, -13},   {0.1 + 0.2, 30}, {19.999, 2000}, {-0.004, 0},    {1234567.895, 123456790},
        {100.0 / 3, 3333}, {1.15 * 100 / 100, 115},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundCents(c.amount), c.cents) << c.amount;

    // Amounts compare in whole cents: 10.004 is 1000 cents like 10.0, but 10.005 rounds to 1001,
    // and -0.01 is -1 cent against 0.
    EXPECT_TRUE(moneyEquals(0.1 + 0.2, 0.3));
    EXPECT_TRUE(moneyEquals(380.0 - 20.0, 360.0));
    EXPECT_TRUE(moneyEquals(10.004, 10.0));
    EXPECT_FALSE(moneyEquals(10.005, 10.0));
    EXPECT_FALSE(moneyEquals(-0.01, 0.0));
    EXPECT_DOUBLE_EQ(roundMoney(2.675), 2.68);
    // 22.95 × 1.1 is 25.245 in decimal and must round up to 25.25, whatever the binary product
    // holds.
    EXPECT_DOUBLE_EQ(roundTo(22.95 * 1.1, 2), 25.25);
    EXPECT_DOUBLE_EQ(roundTo(20.0 * 1.1, 0), 22.0);
    // The half goes away from zero, so -1.5 becomes -2, not -1.
    EXPECT_DOUBLE_EQ(roundTo(-1.5, 0), -2.0);
}

// Amounts take a quick road straight from the binary value unless they lie near a half cent; a half
// that is a hair below in binary (1.005) must still round up as its 15 digits say, at every size.
TEST(Money, quickRoundingAgreesWithTheDigitsEverywhere)
{
    // Builds the expected text from whole cents. For example, -105 gives "-1.05" and 7 gives
    // "0.07".
    const auto centsText = [](qint64 cents) {
        const QString sign = cents < 0 ? QStringLiteral("-") : QString();
        cents = std::llabs(cents);
        return sign + QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    };
    // Four strides, from every cent to large primes, spread k from small amounts up to trillions.
    // n caps each stride at 4000 steps and k stays below 10^14 cents.
    for (qint64 step : {qint64(1), qint64(7919), qint64(1000003), qint64(999999937)}) {
        for (qint64 k = 0, n = 0; n < 4000 && k < 100000000000000LL; k += step, ++n) {
            // exact is k cents, and half is k cents plus half a cent. For example, k = 100 gives
            // 201 / 200 = 1.005, which must round to 101.
            const double exact = double(k) / 100.0;
            const double half = double(2 * k + 1) / 200.0;
            ASSERT_EQ(roundCents(exact), k) << exact;
            ASSERT_EQ(roundCents(-exact), -k) << -exact;
            ASSERT_EQ(roundCents(half), k + 1) << k << ".5 cents";
            ASSERT_EQ(roundCents(-half), -k - 1) << -k << ".5 cents";
            ASSERT_EQ(FormatFloat(QStringLiteral("0.00"), half), centsText(k + 1)) << k << ".5 cents";
            // k = 0 makes -exact a negative zero, which must print without a minus.
            ASSERT_EQ(FormatFloat(QStringLiteral("0.00"), -exact), k == 0 ? QStringLiteral("0.00") : centsText(-k));
            ASSERT_DOUBLE_EQ(roundTo(half, 2), double(k + 1) / 100.0);
        }
    }
}

// The day and time texts use the system's own forms even under another default locale.
TEST(DateText, formatsInTheSystemsFormsWhateverTheLocale)
{
    // The default locale becomes German, yet "dddd d MMMM" below must still give English day and
    // month names.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime moment(QDate(2024, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(DateText::dayText(moment.date()), QStringLiteral("07/03/2024"));
    EXPECT_EQ(DateText::sqlDayText(moment.date()), QStringLiteral("2024-03-07"));
    EXPECT_EQ(DateText::shortTimeText(moment.time()), QStringLiteral("09:05"));
    EXPECT_EQ(DateText::longTimeText(moment.time()), QStringLiteral("09:05:04"));
    EXPECT_EQ(DateText::format(moment, QStringLiteral("dd/MM/yyyy  HH:mm")), QStringLiteral("07/03/2024  09:05"));
    EXPECT_EQ(DateText::format(moment.date(), QStringLiteral("dddd d MMMM")), QStringLiteral("Thursday 7 March"));
    EXPECT_EQ(DateText::format(QTime(23, 59, 59), DateText::LongTimeFormat), QStringLiteral("23:59:59"));
    // The C locale is restored so that later tests are not formatted under German.
    QLocale::setDefault(QLocale::c());
}

TEST(DateText, readsDayAndTimeTextsBack)
{
    // Both dd/MM/yyyy and the ISO form are read back.
    EXPECT_EQ(DateText::parseDay(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
    EXPECT_EQ(DateText::parseDay(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    // 2023 has no 29 February. In the next case, "02/29/2024" is read day first, so 29 is no
    // month.
    EXPECT_FALSE(DateText::parseDay(QStringLiteral("29/02/2023")).isValid());
    EXPECT_FALSE(DateText::parseDay(QStringLiteral("02/29/2024")).isValid());
    EXPECT_FALSE(DateText::parseDay(QString()).isValid());
    EXPECT_EQ(DateText::parseTime(QStringLiteral("07:30")), QTime(7, 30));
    EXPECT_EQ(DateText::parseTime(QStringLiteral("23:59:59")), QTime(23, 59, 59));
    // 24:00 is no valid time of day.
    EXPECT_FALSE(DateText::parseTime(QStringLiteral("24:00")).isValid());
}

// Cents far beyond any shop's amounts come to the nearest that 64 bits hold, never to the other sign.
TEST(Money, centsOfHugeAmountsSaturateInsteadOfWrapping)
{
    // Huge amounts saturate at most and -most, never at the minimum. So 9.3e16 × 100 = 9.3e18,
    // which is over about 9.22e18, clamps, while 1e16 × 100 = 1e18 still fits.
    const qint64 most = std::numeric_limits<qint64>::max();
    struct {
        double amount;
        qint64 cents;
    } cases[] = {
        {1e308, most}, {-1e308, -most}, {std::numeric_limits<double>::infinity(), most},
        {-std::numeric_limits<double>::infinity(), -most}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {9.3e16, most}, {-1e20, -most}, {1e16, 1000000000000000000LL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundCents(c.amount), c.cents) << c.amount;
    // Because each sign saturates on its own side, two huge amounts of opposite sign never come
    // out equal.
    EXPECT_FALSE(moneyEquals(1e308, -1e308));
}

// The one rule every money and quantity field reads its text through.
TEST(BoundedNumbers, aTypedNumberIsPlainFiniteBoundedAndKeepsTheFieldsDecimals)
{
    // Quantities allow 3 decimals and money 2. The Sign argument sets whether zero and negative
    // values are taken.
    const NumberField qty = NumberField::quantity(QStringLiteral("Adjust by"));
    const NumberField signedMoney = NumberField::money(QStringLiteral("Tender"), NumberField::Sign::Any);
    const NumberField positiveQty = NumberField::quantity(QStringLiteral("Write-Off Qty"), NumberField::Sign::Positive);
    const NumberField positiveMoney = NumberField::money(QStringLiteral("Payment Amount"), NumberField::Sign::Positive);
    using S = BoundedNumber::Status;
    // Each case holds a reference to one of the fields above, so those fields must outlive the
    // table.
    struct {
        const NumberField &field;
        const char *text;
        S status;
        double value;
    } cases[] = {
        {qty, "7.125", S::Ok, 7.125},
        {qty, " 1 755.5 ", S::Ok, 1755.5},            // the masks' blank groups
        {qty, "1,755", S::Ok, 1.755},                  // a decimal comma is the point
        {qty, "1,234,567.5", S::Ok, 1234567.5},        // commas that group thousands
        {qty, "7.1250", S::Ok, 7.125},                 // trailing zeros are no decimals
        {qty, "000012", S::Ok, 12},
        {qty, ".5", S::Ok, 0.5},
        {qty, "9999999.999", S::Ok, 9999999.999},
        {qty, "-0", S::Ok, 0},
        {qty, "7.1255", S::TooManyDecimals, 0},
        {qty, "-1", S::OutOfRange, 0},                 // the sign is the "+/-" column's
        {qty, "10000000", S::OutOfRange, 0},
        {qty, "99999999999999999999999999999", S::OutOfRange, 0},
        {qty, "", S::Blank, 0},
        {qty, "1e308", S::NotANumber, 0},
        {qty, "inf", S::NotANumber, 0},
        {qty, "nan", S::NotANumber, 0},
        {qty, "0x10", S::NotANumber, 0},
        {qty, "1,2,3", S::NotANumber, 0},
        {qty, "12,50.5", S::NotANumber, 0},
        {qty, "1.2.3", S::NotANumber, 0},
        {qty, "-", S::NotANumber, 0},
        {qty, "12abc", S::NotANumber, 0},
        {signedMoney, "12,50", S::Ok, 12.5},
        {signedMoney, "-12.5", S::Ok, -12.5},
        {signedMoney, "12,505", S::TooManyDecimals, 0}, // twelve thousand, or twelve and a half?
        {signedMoney, "150.005", S::Ok, 150.01},        // money rounds to the cent
        {signedMoney, "-0.004", S::Ok, 0},
        {signedMoney, "-1e20", S::NotANumber, 0},
        {signedMoney, "-100000000000000000000", S::OutOfRange, 0},
        {signedMoney, "999999999.99", S::Ok, 999999999.99},
        {signedMoney, "1000000000", S::OutOfRange, 0},
        {signedMoney.orBlankAsZero(), "  ", S::Ok, 0},
        {positiveQty, "0.001", S::Ok, 0.001},           // the least step is the least taken
        {positiveQty, "0", S::OutOfRange, 0},
        {positiveQty, "-5", S::OutOfRange, 0},
        {positiveQty, "0.0005", S::TooManyDecimals, 0},
        {positiveMoney, "0.01", S::Ok, 0.01},
        {positiveMoney, "0.005", S::Ok, 0.01},
        {positiveMoney, "0.004", S::OutOfRange, 0},     // rounds to no cent at all
    };
    for (const auto &c : cases) {
        const BoundedNumber r = readNumber(QString::fromUtf8(c.text), c.field);
        // Statuses are compared as int, so a failure prints numbers rather than an enum it cannot
        // show.
        EXPECT_EQ(int(r.status), int(c.status)) << c.text;
        if (c.status == S::Ok) {
            EXPECT_EQ(r.value, c.value) << c.text;
            EXPECT_TRUE(r.refusal.isEmpty()) << c.text;
        } else {
            // Every refusal names the field's caption in double quotes.
            EXPECT_TRUE(r.refusal.contains(QStringLiteral("\"") + c.field.caption + QStringLiteral("\""))) << c.text;
        }
    }
    EXPECT_EQ(readNumber(QStringLiteral("-1"), qty).refusal,
              QStringLiteral("Please enter a number from 0 to 9\u00a0999\u00a0999.999, with at most 3 decimals, in \"Adjust by\""));
    // For a positive field the lower bound shown is the least step, 0.001 for a quantity and 0.01
    // for money.
    EXPECT_EQ(numberRefusal(positiveQty),
              QStringLiteral("Please enter a number from 0.001 to 9\u00a0999\u00a0999.999, with at most 3 decimals, in \"Write-Off Qty\""));
    EXPECT_EQ(numberRefusal(positiveMoney),
              QStringLiteral("Please enter a number from 0.01 to 999\u00a0999\u00a0999.99, with at most 2 decimals, in \"Payment Amount\""));
    // A whole-number field's refusal leaves out any mention of decimals.
    EXPECT_EQ(numberRefusal(NumberField::whole(QStringLiteral("Points"), 0, 9999)),
              QStringLiteral("Please enter a whole number from 0 to 9\u00a0999 in \"Points\""));
}

// A stored value is first rounded to the field's cents, then bounded. -0.001 rounds to 0 and is
// taken, while 999999999.995 rounds to 1e9, just past the limit.
TEST(BoundedNumbers, aValueHeldAsANumberIsFiniteBoundedAndRoundedToTheFieldsDecimals)
{
    const NumberField money = NumberField::money(QStringLiteral("Amount"));
    struct {
        double value;
        bool ok;
        double taken;
    } cases[] = {
        {12.345, true, 12.35}, {0, true, 0}, {-0.001, true, 0}, {-0.01, false, 0}, {1e308, false, 0},
        {std::numeric_limits<double>::infinity(), false, 0}, {std::numeric_limits<double>::quiet_NaN(), false, 0},
        {999999999.994, true, 999999999.99}, {999999999.995, false, 0},
    };
    for (const auto &c : cases) {
        const BoundedNumber r = checkNumber(c.value, money);
        EXPECT_EQ(bool(r), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(r.value, c.taken) << c.value;
        }
    }
}

TEST(BoundedNumbers, aNumberBeyondTheFieldStillSaysWhatWasTyped)
{
    const NumberField qty = NumberField::quantity(QStringLiteral("Write-Off Qty"));
    // 0.0004 is still read as a number and keeps its value, but it lies outside the field.
    const BoundedNumber small = readNumber(QStringLiteral("0.0004"), qty);
    EXPECT_TRUE(small.isNumber());
    EXPECT_TRUE(small.outOfBounds());
    EXPECT_DOUBLE_EQ(small.value, 0.0004);
    // Text that is not a number at all gives 0 as its value.
    EXPECT_DOUBLE_EQ(readNumber(QStringLiteral("-1e5"), qty).value, 0) << "no number";
    EXPECT_FALSE(readNumber(QStringLiteral("-1e5"), qty).isNumber());
    // A plain number outside the field, such as -5, keeps the value that was typed.
    EXPECT_DOUBLE_EQ(readNumber(QStringLiteral("-5"), qty).value, -5);
}
