// The workbook writer read back by other programs: openpyxl (what a spreadsheet program sees of texts,
// numbers, formats and widths), Python's zipfile and unzip (the package is a whole zip).

#include "backoffice/reports/engine/XlsxWorkbook.h"
#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Debian's own Python, which sees Debian's openpyxl.
const QString Python = QStringLiteral("/usr/bin/python3");

// Every cell of the first sheet as openpyxl reads it: [value, number format, bold] by reference, and the
// sheet's title and column widths.
const char ReadCells[] = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for c in row:
        if c.value is None:
            continue
        v = c.value.isoformat() if isinstance(c.value, datetime.datetime) else c.value
        cells[c.coordinate] = [v, c.number_format, bool(c.font.b)]
widths = {k: d.width for k, d in sheet.column_dimensions.items() if d.width}
print(json.dumps({"title": sheet.title, "cells": cells, "widths": widths}))
)";

// A big sheet read through: the zip's checksums, the rows openpyxl streams and a few of their cells.
const char ReadBigSheet[] = R"(
import json, sys, zipfile, openpyxl
bad = zipfile.ZipFile(sys.argv[1]).testzip()
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
rows = 0
picked = {}
for row in book.worksheets[0].iter_rows(values_only=True):
    rows += 1
    if rows in (77777, 120000):
        picked[str(rows)] = list(row)
print(json.dumps({"bad": bad, "rows": rows, "picked": picked}, default=str))
)";

// The texts of the first sheet's values, in the order written.
const char ReadValueTexts[] = R"(
import json, re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()
print(json.dumps({"values": re.findall(r'<v>([^<]*)</v>', xml)}))
)";

// Runs the script through `python -c` with the workbook's path as `sys.argv[1]` and waits up to
// two minutes. On a timeout or a non-zero exit it records a non-fatal failure with the script's
// stderr and returns an empty object, so the caller's lookups read as empty and its own
// expectations fail too, rather than the test stopping there.
QJsonObject runPython(const char *script, const QString &path)
{
    QProcess process;
    process.start(Python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Each test gets its own temporary folder, so the workbooks written by one test never meet
// another's.
class XlsxWorkbookTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    // Closes the book to get the package bytes. An empty result means the book failed, and
    // `error()` says why. The bytes are then saved under `name` in the test's folder, and the path
    // is returned for the reading scripts.
    QString written(XlsxWorkbook &book, const QString &name)
    {
        const QByteArray bytes = book.close();
        EXPECT_FALSE(bytes.isEmpty()) << book.error().toStdString();
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
};

} // namespace

// Each text's expected reading is what a spreadsheet program should show. Control characters are
// dropped, as are a lone high surrogate and U+FFFE. The 40,000-character text is cut to
// `MaxTextLength`. The underscore sequence must come back literally, not turned into another
// character. Every other text round-trips unchanged.
TEST_F(XlsxWorkbookTest, textsNumbersFormatsAndWidthsReadBackAsWritten)
{
    const QString longText = QString(40000, QLatin1Char('x'));
    const struct {
        QString written;
        QString read;
    } texts[] = {
        {QStringLiteral("<Fish & \"Chips\"> 'n' peas"), QStringLiteral("<Fish & \"Chips\"> 'n' peas")},
        {QStringLiteral("Bell\x01" "and\x1f" "escape\x1b."), QStringLiteral("Bellandescape.")},
        {QStringLiteral("two\nlines\tand a tab"), QStringLiteral("two\nlines\tand a tab")},
        {QStringLiteral("  padded  "), QStringLiteral("  padded  ")},
        {QStringLiteral("Crème brûlée ₹ 😀"), QStringLiteral("Crème brûlée ₹ 😀")},
        {QStringLiteral("half ") + QChar(0xd83d) + QStringLiteral("pair") + QChar(0xfffe), QStringLiteral("half pair")},
        {QStringLiteral("code _x0041_ stays"), QStringLiteral("code _x0041_ stays")},
        {longText, longText.left(XlsxWorkbook::MaxTextLength)},
    };
    // Each number goes to column C with its format and must read back as exactly the same double.
    // The date-formatted one reads back as a datetime instead: 0.5625 of a day is 13.5 hours, so
    // 13:30.
    const struct {
        double written;
        QString format;
    } numbers[] = {
        {0.1 + 0.2, QString()},
        {-1234567.891, QStringLiteral("#,##0.00")},
        {1e-300, QStringLiteral("0.000")},
        {std::numeric_limits<double>::max(), QString()},
        {45351.5625, QStringLiteral("dd/mm/yyyy \"at\" hh:mm")},
    };

    // The title holds `&` and `<`, which must come back as plain characters in the sheet's name.
    XlsxWorkbook book(QStringLiteral("Sales & <Returns>"));
    book.setColumnWidth(0, 30);
    book.setColumnWidth(2, 8);
    // An empty format and "General" with the same boldness give the same format index. That is
    // also why an empty format reads back as "General" further down.
    const int bold = book.format(QString(), true);
    EXPECT_EQ(book.format(QStringLiteral("General"), true), bold);
    // The writer counts rows and columns from zero, while openpyxl's references count from one.
    // That is why the reading loop below starts at row 1.
    int row = 0;
    for (const auto &t : texts)
        ASSERT_TRUE(book.writeString(row++, 0, t.written, bold));
    // A text written again is the same shared text.
    ASSERT_TRUE(book.writeString(row++, 0, texts[0].written));
    for (const auto &n : numbers)
        ASSERT_TRUE(book.writeNumber(row++, 2, n.written, book.format(n.format, false)));
    // Within a row the columns come in any order; a cell written twice keeps the later value.
    ASSERT_TRUE(book.writeNumber(row, 3, 4));
    ASSERT_TRUE(book.writeString(row, 1, QStringLiteral("two")));
    ASSERT_TRUE(book.writeNumber(row, 3, 5));
    // The eight texts take rows 0 to 7, the repeat takes row 8, the five numbers take rows 9 to
    // 13, and the mixed cells sit on row 14. As a reference that is row 15.
    const int lastRow = row + 1;
    const QJsonObject read = runPython(ReadCells, written(book, QStringLiteral("texts.xlsx")));

    EXPECT_EQ(read["title"].toString(), QStringLiteral("Sales & <Returns>"));
    const QJsonObject cells = read["cells"].toObject();
    row = 1;
    for (const auto &t : texts) {
        // A1 to A8 hold the texts, all written with the bold format.
        const QJsonArray cell = cells[QStringLiteral("A%1").arg(row++)].toArray();
        EXPECT_EQ(cell.at(0).toString(), t.read) << "row " << row - 1;
        EXPECT_TRUE(cell.at(2).toBool());
    }
    // A9 holds the repeated text, written without a format, so it must not be bold.
    const QJsonArray again = cells[QStringLiteral("A%1").arg(row++)].toArray();
    EXPECT_EQ(again.at(0).toString(), texts[0].read);
    EXPECT_FALSE(again.at(2).toBool());
    for (const auto &n : numbers) {
        const QJsonArray cell = cells[QStringLiteral("C%1").arg(row++)].toArray();
        EXPECT_EQ(cell.at(1).toString(), n.format.isEmpty() ? QStringLiteral("General") : n.format);
        if (n.format.contains(QLatin1String("yyyy")))
            EXPECT_EQ(cell.at(0).toString(), QStringLiteral("2024-02-29T13:30:00"));
        else
            EXPECT_EQ(cell.at(0).toDouble(), n.written) << "row " << row - 1; // exactly, not near
    }
    EXPECT_EQ(cells[QStringLiteral("B%1").arg(lastRow)].toArray().at(0).toString(), QStringLiteral("two"));
    EXPECT_EQ(cells[QStringLiteral("D%1").arg(lastRow)].toArray().at(0).toDouble(), 5.0);
    // 8 texts, 1 repeat, 5 numbers and B15 and D15 make 16 cells, which is `lastRow` + 1. A
    // duplicate D15 or any stray cell would change the count.
    EXPECT_EQ(cells.size(), lastRow + 1);
    // Widths as Excel keeps them: the characters' pixels and the padding, in 256ths of a character.
    const QJsonObject widths = read["widths"].toObject();
    // Set widths of 30 and 8 read back as 30.71 and 8.71.
    EXPECT_NEAR(widths["A"].toDouble(), 30.71, 0.01);
    EXPECT_NEAR(widths["C"].toDouble(), 8.71, 0.01);
}

// 120,000 rows of five cells each make a package big enough for its zip structure and streamed
// rows to be checked as a whole.
TEST_F(XlsxWorkbookTest, aBigSheetIsAWholeZipThatReadsBackRowByRow)
{
    XlsxWorkbook book(QStringLiteral("Lines"));
    const int money = book.format(QStringLiteral("#,##0.00"), false);
    const int day = book.format(QStringLiteral("dd/mm/yyyy"), false);
    constexpr int Rows = 120000;
    for (int row = 0; row < Rows; ++row) {
        ASSERT_TRUE(book.writeString(row, 0, QStringLiteral("Invoice %1").arg(row)));
        ASSERT_TRUE(book.writeString(row, 1, row % 2 ? QStringLiteral("Cash") : QStringLiteral("Card")));
        ASSERT_TRUE(book.writeNumber(row, 2, row * 1.25, money));
        // Whole numbers from 45000 to 45364 written with a date format, so openpyxl reads them
        // back as dates.
        ASSERT_TRUE(book.writeNumber(row, 3, 45000 + row % 365, day));
        ASSERT_TRUE(book.writeNumber(row, 4, -row));
    }
    const QString path = written(book, QStringLiteral("big.xlsx"));

    // `unzip -tq` tests every entry of the archive and exits non-zero on any damage.
    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-tq"), path});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    const QJsonObject read = runPython(ReadBigSheet, path);
    // `testzip()` returns `None` when every checksum matches, which arrives here as JSON null.
    EXPECT_TRUE(read["bad"].isNull()) << read["bad"].toString().toStdString();
    EXPECT_EQ(read["rows"].toInt(), Rows);
    const QJsonObject picked = read["picked"].toObject();
    // Row 77777, counted from one, is writer row 77776. That row is "Invoice 77776", "Card"
    // because 77776 is even, and 97220 from 77776 × 1.25. The date is serial 45031, since 77776
    // mod 365 is 31, which is 2023-04-15. The last value is -77776.
    const QJsonArray row = picked["77777"].toArray();
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("Invoice 77776"));
    EXPECT_EQ(row.at(1).toString(), QStringLiteral("Card"));
    EXPECT_EQ(row.at(2).toDouble(), 77776 * 1.25);
    EXPECT_EQ(row.at(3).toString().left(10), QStringLiteral("2023-04-15"));
    EXPECT_EQ(row.at(4).toDouble(), -77776.0);
    // The 120,000th row, counted from one, is writer row 119999, which shows no row was lost at
    // the end.
    EXPECT_EQ(picked["120000"].toArray().at(0).toString(), QStringLiteral("Invoice 119999"));
}

TEST_F(XlsxWorkbookTest, aNumberIsWrittenAsTheShortestTextThatReadsBackAsIt)
{
    // As std::to_chars writes a double: fixed or scientific, whichever is shorter, fixed on a tie.
    std::vector<double> numbers = {0.0, -0.0, 1, -1, 0.5, 12.34, -0.05, 0.001, 0.0005, 0.00012, 1234.5, 100, 1000, 10000, 100000,
                                   1200000, -3e6, 123456789012345.0, 999999999999999.0, 1e15, 1e16, 1234567.891, 0.1 + 0.2, 1.0 / 3,
                                   2.675, 1e-7, 5e-324, 1e300, 45351.5625, 0.285, -999.995, 4503599627370497.0};
    // The fixed seed makes the 4,000 random numbers the same on every run.
    QRandomGenerator random(41);
    for (int i = 0; i < 4000; ++i) {
        const int decimals = int(random.bounded(8));
        // A value below 2^50, shifted right by 0 to 49 bits, gives magnitudes from tiny to about
        // 10^15. Dividing by 10^0 to 10^7 adds up to seven decimals, and the sign alternates with
        // `i`.
        const qint64 whole = qint64(random.bounded(quint64(1) << 50)) >> random.bounded(50);
        numbers.push_back((i % 2 ? -1.0 : 1.0) * double(whole) / std::pow(10.0, decimals));
    }
    XlsxWorkbook book(QStringLiteral("Numbers"));
    for (size_t row = 0; row < numbers.size(); ++row)
        ASSERT_TRUE(book.writeNumber(int(row), 0, numbers[row]));
    // The script reads the raw `<v>` texts of sheet1.xml in written order, one per row here, so
    // the count must equal the numbers written.
    const QJsonArray texts = runPython(ReadValueTexts, written(book, QStringLiteral("numbers.xlsx")))["values"].toArray();
    ASSERT_EQ(texts.size(), qsizetype(numbers.size()));
    for (size_t row = 0; row < numbers.size(); ++row) {
        char expected[32];
        // `to_chars` without a format or precision gives the shortest text that parses back to the
        // same double. The writer's text must match it character for character.
        const char *end = std::to_chars(expected, expected + sizeof expected, numbers[row]).ptr;
        EXPECT_EQ(texts.at(qsizetype(row)).toString().toStdString(), std::string(expected, size_t(end - expected))) << "row " << row + 1;
    }
}

// In each case a valid write to row 5 comes first. Row 4 then counts as behind it, and the message
// numbers rows from one: row 5 after row 6. An index equal to `MaxRows` or `MaxColumns` is already
// outside the sheet.
TEST_F(XlsxWorkbookTest, aCellOutsideTheSheetOrBehindTheRowBeingWrittenMakesNoWorkbook)
{
    const struct {
        int row;
        int column;
        QString error;
    } cases[] = {
        {XlsxWorkbook::MaxRows, 0, QStringLiteral("the sheet would pass Excel's 1,048,576 rows")},
        {0, XlsxWorkbook::MaxColumns, QStringLiteral("the sheet would pass Excel's 16,384 columns")},
        {4, 0, QStringLiteral("row 5 came after row 6")},
    };
    for (const auto &c : cases) {
        // A fresh book for each case, because once a write has failed the book stays failed.
        XlsxWorkbook book(QStringLiteral("Sheet"));
        ASSERT_TRUE(book.writeNumber(5, 0, 1));
        EXPECT_FALSE(book.writeNumber(c.row, c.column, 2));
        EXPECT_EQ(book.error(), c.error);
        // Nothing after the failure is written, and no workbook comes of it.
        EXPECT_FALSE(book.writeNumber(6, 0, 3));
        EXPECT_TRUE(book.close().isEmpty());
        EXPECT_EQ(book.error(), c.error);
    }
}
