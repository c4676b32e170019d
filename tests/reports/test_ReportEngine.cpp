// The band engine: what a report prints row by row, how it breaks into pages, and the PDF and Excel
// files made from that one layout.

#include "backoffice/reports/engine/ReportEngine.h"
#include "backoffice/reports/engine/ReportFormat.h"
#include "backoffice/reports/engine/ReportRender.h"
#include "backoffice/reports/engine/ReportXlsx.h"
#include "backoffice/reports/engine/StandardReport.h"
#include "ReportFiles.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Every layout in this file is given this fixed time, so the page footer's "Printed: 10/03/2025
// 14:05" can be checked exactly. The seconds are set but are not printed.
const QDateTime PrintedAt(QDate(2025, 3, 10), QTime(14, 5, 30));

// The five rows come already ordered by department. The expected sums follow from them: Bakery
// 2+1=3 and 30+1234.5=1264.5, Deli 3 and 12.25, Drinks 4+5=9 and 25. The whole period is 15 and
// 1301.75. Rolls' 1234.5 is there to show the mask's blank thousands separator as "1 234.50".
ReportData salesRows()
{
    // The column names come first, then each row's values in the order of those names.
    return ReportData({QStringLiteral("Dept"), QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Total")},
                      {{QStringLiteral("Bakery"), QStringLiteral("Bread"), 2, 30.0},
                       {QStringLiteral("Bakery"), QStringLiteral("Rolls"), 1, 1234.5},
                       {QStringLiteral("Deli"), QStringLiteral("Ham"), 3, 12.25},
                       {QStringLiteral("Drinks"), QStringLiteral("Cola"), 4, 20.0},
                       {QStringLiteral("Drinks"), QStringLiteral("Water"), 5, 5.0}});
}

// The report form every back-office report shares, with a group per department.
StandardReport departmentReport(ReportData rows)
{
    // The company shows in every page header. The period line becomes the sheet's second row in
    // the workbook test.
    StandardReport report(QStringLiteral("Department Sales"), QStringLiteral("Corner Deli"),
                          QStringLiteral("Department Sales from 01/03/2025 to 31/03/2025"));
    // The rows are taken by value and moved in, so the caller's copy is not used afterwards.
    report.setData(std::move(rows));
    // Each column gives a caption, the field it reads and a width. Only the totalled columns get
    // sums in the group footers and the summary. The untotalled first column carries the footer's
    // label instead, as in "SUB-TOTAL|3|1 264.50". The field "Total" prints under the caption
    // "Nett Total".
    report.columns({
        ReportColumn(QStringLiteral("Item"), QStringLiteral("Item"), 60),
        ReportColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 25).withMask(QStringLiteral("### ##0")).totalled(),
        ReportColumn(QStringLiteral("Nett Total"), QStringLiteral("Total"), 35).withMask(QStringLiteral("### ##0.00")).totalled(),
    });
    // Each change of Dept opens a group: a header row with the department, then a footer labelled
    // "SUB-TOTAL" with that group's sums.
    report.groupBy(QStringLiteral("Dept"), QStringLiteral("SUB-TOTAL"));
    // The summary row's label. Its sums cover every row of the report, here 15 and 1301.75.
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
    return report;
}

// Keeps only the rows of the given band kinds, in document order. Each row's cell texts are joined
// with '|', so a whole layout compares as one list of strings.
QStringList rowTexts(const ReportDocument &document, std::initializer_list<BandKind> bands)
{
    QStringList lines;
    for (const LaidRow &row : document.rows)
        if (std::find(bands.begin(), bands.end(), row.band) != bands.end())
            lines << row.texts().join(QLatin1Char('|'));
    return lines;
}

// Items are padded to three digits, "Item 001" to "Item 130", so a search for "Item 1" cannot be
// satisfied by a shorter name. Row i's total is i, so n rows total n(n+1)/2.
ReportData numberedRows(int count)
{
    ReportData data({QStringLiteral("Item"), QStringLiteral("Total")});
    for (int i = 1; i <= count; ++i)
        data.append({QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), double(i)});
    return data;
}

// Three pages of numbered items with their total.
StandardReport longList()
{
    // The page header and the title line both say "Long List" here. The header's first text is the
    // company, "Corner Deli".
    StandardReport report(QStringLiteral("Long List"), QStringLiteral("Corner Deli"), QStringLiteral("Long List"));
    // 130 rows total 130 × 131 / 2 = 8515, printed "8 515.00". That is enough rows to need three
    // A4 pages.
    report.setData(numberedRows(130));
    report.columns({ReportColumn("Item", "Item", 60),
                    ReportColumn("Total", "Total", 30).withMask("### ##0.00").totalled()});
    report.totals(QStringLiteral("TOTAL"));
    return report;
}

} // namespace

TEST(ReportLayout, groupsPrintTheirRowsAndSubTotalsThatResetPerGroup)
{
    // The standard report lays out the three departments with their own sub-totals and the period
    // total.
    const ReportDocument document = departmentReport(salesRows()).layout(PrintedAt);

    // A group header prints only the department. A footer prints its label, then sums that start
    // again at zero for each group: Deli's 12.25 does not carry Bakery's 1264.50.
    EXPECT_EQ(rowTexts(document, {BandKind::GroupHeader, BandKind::Detail, BandKind::GroupFooter, BandKind::Summary}),
              (QStringList{
                  "Bakery", "Bread|2|30.00", "Rolls|1|1 234.50", "SUB-TOTAL|3|1 264.50",
                  "Deli", "Ham|3|12.25", "SUB-TOTAL|3|12.25",
                  "Drinks", "Cola|4|20.00", "Water|5|5.00", "SUB-TOTAL|9|25.00",
                  "TOTAL FOR PERIOD|15|1 301.75",
              }));
    // The values behind the texts stay numbers for the Excel export.
    const LaidRow total = document.rowsOf(BandKind::Summary).first();
    // The cell keeps the summed double behind its formatted text, so an export can write a number
    // rather than "1 301.75".
    EXPECT_EQ(total.value(2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(total.value(2).toDouble(), 1301.75);

    // The page texts include the page header's and page footer's strings as well as the band rows.
    ASSERT_EQ(document.pageCount(), 1);
    const QStringList page = document.pageTexts(1);
    EXPECT_TRUE(page.contains("Corner Deli"));
    EXPECT_TRUE(page.contains("Page 1 of 1"));
    EXPECT_TRUE(page.contains("Printed: 10/03/2025  14:05"));
}

// The groups nest: Till outside, Dept inside. The second till's "B" opens a new Dept group even
// though the previous row's Dept was also "B", because the outer group changed. Its footers close
// inner first: "4.00" (Dept B), then "7.00" (Till 1).
TEST(ReportLayout, nestedGroupsCloseTheInnerGroupFirstAndSumsFollowTheirScope)
{
    Report report(QStringLiteral("Nested"));
    report.setData(ReportData({"Till", "Dept", "Total"},
                              {{"1", "A", 1.0}, {"1", "A", 2.0}, {"1", "B", 4.0}, {"2", "B", 8.0}}));
    ReportGroup &till = report.group(QStringLiteral("Till"));
    till.header(5).field({0, 0, 20, 5}, "Till");
    // A text marked notExported is left out of texts(), so the till footer's row reads "7.00"
    // alone.
    till.footer(5).text({0, 0, 20, 5}, "till").notExported();
    till.footer(5).sum({20, 0, 20, 5}, "Total").mask("0.00");
    ReportGroup &dept = report.group(QStringLiteral("Dept"));
    dept.header(5).field({0, 0, 20, 5}, "Dept");
    dept.footer(5).sum({20, 0, 20, 5}, "Total").mask("0.00");
    // A running sum in the detail band counts the whole report so far; count() the rows of the scope.
    Band &detail = report.detail(5);
    detail.field({0, 0, 20, 5}, "Total").mask("0.00");
    // This sum runs over every row so far, not the group: 1, 3, 7, then 15 after the till changes.
    detail.expr({20, 0, 20, 5}, [](const ReportContext &c) { return c.sum("Total"); }).mask("0.00");
    // In the summary, count() covers the whole report's four rows.
    report.summary(5).expr({0, 0, 20, 5}, [](const ReportContext &c) { return c.count(); });

    // The expected list reads as a trace. Till 1 and Dept A open, then A's rows with their running
    // sums, then A's footer at 3.00. B opens and closes at 4.00, and Till 1 closes at 7.00. Till 2
    // repeats the pattern, and the summary prints the count 4.
    const ReportDocument document = report.layout(PrintedAt);
    EXPECT_EQ(rowTexts(document, {BandKind::GroupHeader, BandKind::Detail, BandKind::GroupFooter, BandKind::Summary}),
              (QStringList{"1", "A", "1.00|1.00", "2.00|3.00", "3.00", "B", "4.00|7.00", "4.00", "7.00",
                           "2", "B", "8.00|15.00", "8.00", "8.00", "4"}));
}

// Each run builds the same five-row report. Only the group's restartShading flag and the detail
// band's design colour change between runs.
TEST(ReportLayout, rowsAlternateTheirShadeAndRestartAfterEachGroupHeader)
{
    // Kept as a QRgb so it compares straight against each laid row's background.
    const QRgb grey = QColor(0xEA, 0xEA, 0xEA).rgba();
    // Returns one letter per detail row, 'g' for the grey shade and 'w' for anything else, so a
    // whole run compares as a string.
    auto shades = [&](bool restart, const QColor &design) {
        Report report;
        report.setData(salesRows());
        report.group(QStringLiteral("Dept")).restartShading(restart).header(5).field({0, 0, 30, 5}, "Dept");
        report.detail(5).alternate(QColor(grey), design).field({0, 0, 30, 5}, "Item");
        QString pattern;
        for (const LaidRow &row : report.layout(PrintedAt).rowsOf(BandKind::Detail))
            pattern += row.background == grey ? QLatin1Char('g') : QLatin1Char('w');
        return pattern;
    };
    // Flipped before each row from the band's design colour.
    EXPECT_EQ(shades(false, Qt::white), QStringLiteral("gwgwg"));
    // A grey design colour flips to white for the first row. That gives the opposite pattern to a
    // white design.
    EXPECT_EQ(shades(false, QColor(grey)), QStringLiteral("wgwgw"));
    // With restart, each department's first row takes the design colour again: Bread w, Rolls g,
    // Ham w, Cola w, Water g.
    EXPECT_EQ(shades(true, Qt::white), QStringLiteral("wgwwg"));
}

TEST(ReportLayout, pagesBreakBeforeTheFooterAndEveryPageSaysPageNOfN)
{
    // The page-break checks below need the whole layout, so it is built once and read several
    // times.
    const ReportDocument document = longList().layout(PrintedAt);

    // Only detail rows are checked for the footer limit. Page headers, page footers and the
    // summary are read separately.
    const QVector<LaidRow> details = document.rowsOf(BandKind::Detail);
    ASSERT_EQ(details.size(), 130);
    // The exact count depends on the standard report's band heights, so only a lower bound is
    // asserted here.
    const int pages = document.pageCount();
    ASSERT_GE(pages, 3);
    // The lowest a detail row may reach on A4: 297 mm less the 10 mm margin and 6 mm taken as the
    // page footer's room.
    const double footerTop = 297 - 10 - 6;
    int previousPage = 1;
    // Indexed by page number from 1, so slot 0 stays unused.
    QVector<int> perPage(pages + 1, 0);
    for (const LaidRow &row : details) {
        // Rows never go back to an earlier page.
        EXPECT_GE(row.page, previousPage);
        // The small tolerance lets a row that ends exactly on the footer's top pass despite
        // floating-point sums.
        EXPECT_LE(row.top + StandardReport::RowHeight, footerTop + 1e-6) << row.texts().join(' ').toStdString();
        previousPage = row.page;
        ++perPage[row.page];
    }
    // Every full page holds the same number of rows; the rows run on in order across the break.
    for (int page = 2; page < pages; ++page)
        EXPECT_EQ(perPage[page], perPage[1]);
    // The row after the first page's last row opens page 2 with the next number. With 50 rows on
    // page 1, index 50 is "Item 051".
    EXPECT_EQ(details.at(perPage[1]).texts().first(), QStringLiteral("Item %1").arg(perPage[1] + 1, 3, 10, QLatin1Char('0')));

    const QVector<LaidRow> footers = document.rowsOf(BandKind::PageFooter);
    const QVector<LaidRow> headers = document.rowsOf(BandKind::PageHeader);
    // Each page gets exactly one page header and one page footer.
    ASSERT_EQ(footers.size(), pages);
    ASSERT_EQ(headers.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(footers.at(page - 1).page, page);
        // Page texts carry the final page count, so page 1 already says "of 3".
        EXPECT_TRUE(footers.at(page - 1).texts().contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
        EXPECT_EQ(headers.at(page - 1).texts().first(), QStringLiteral("Corner Deli"));
    }
    const LaidRow total = document.rowsOf(BandKind::Summary).first();
    // The summary follows the last detail row onto the last page.
    EXPECT_EQ(total.page, pages);
    // The last text is the Total column's sum, 8515, in the mask's format.
    EXPECT_EQ(total.texts().last(), QStringLiteral("8 515.00"));
}

TEST(ReportLayout, searchFindsATextWithinOneItemOnEveryPageItIsOnAgainAndAgain)
{
    // The search cases below expect the page numbers of a three-page layout, so the count is
    // asserted exactly.
    const ReportDocument document = longList().layout(PrintedAt);
    const int pages = document.pageCount();
    // The cases below name pages 2 and 3, so the layout must have exactly three.
    ASSERT_EQ(pages, 3);
    QList<int> everyPage;
    for (int page = 1; page <= pages; ++page)
        everyPage << page;
    // Each case gives a text, a case rule and the pages it is expected on, in ascending order. An
    // empty list means no match anywhere.
    const struct {
        const char *text;
        Qt::CaseSensitivity sensitivity;
        QList<int> pages;
    } cases[] = {
        {"Item 130", Qt::CaseSensitive, {3}},
        {"item 130", Qt::CaseSensitive, {}},
        {"item 130", Qt::CaseInsensitive, {3}},
        {"Corner Deli", Qt::CaseSensitive, everyPage},
        {"Page 2 of 3", Qt::CaseSensitive, {2}}, // the page texts, printed once the count is known
        {"8 515.00", Qt::CaseSensitive, {3}},    // a figure as printed
        {"Item 001130", Qt::CaseSensitive, {}},  // never across two texts
        {"001 1.00", Qt::CaseSensitive, {}},
    };
    // Every search is run twice to show that one search leaves nothing behind that changes the
    // next.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases)
            EXPECT_EQ(document.search(QString::fromUtf8(c.text), c.sensitivity), c.pages) << c.text << " round " << round;
}

TEST(ReportLayout, aBandMarkedNewPageStartsOneAndPageSumsResetPerPage)
{
    // A three-row report built from bare bands, without the standard form.
    Report report(QStringLiteral("Breaks"));
    report.setData(numberedRows(3));
    // Rows 100 mm high fit two to an A4 page with 10 mm margins and a 5 mm page footer. Items 1
    // and 2 sum to 3 on page 1; item 3 alone is 3 on page 2.
    report.detail(100).field({0, 0, 40, 5}, "Item");
    // newPage sends the summary to a fresh page 3, though page 2 still has room for it. That
    // page's footer sum therefore reads 0.00.
    report.summary(10).newPage().text({0, 0, 80, 5}, "COMPARATIVES SUMMARY");
    // A sum in the page footer covers only the rows of its own page.
    report.pageFooter(5).sum({0, 0, 40, 5}, "Total").mask("0.00");
    const ReportDocument document = report.layout(PrintedAt);

    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_EQ(rowTexts(document, {BandKind::PageFooter}), (QStringList{"3.00", "3.00", "0.00"}));
    EXPECT_EQ(document.rowsOf(BandKind::Summary).first().page, 3);
}

TEST(ReportLayout, anEmptyReportPrintsItsHeadersAndZeroTotalsUnlessPrintIfEmptyIsOff)
{
    // Built with the column names and no rows at all.
    StandardReport report = departmentReport(ReportData({"Dept", "Item", "Qty", "Total"}));
    const ReportDocument document = report.layout(PrintedAt);
    ASSERT_EQ(document.pageCount(), 1);
    EXPECT_TRUE(document.rowsOf(BandKind::Detail).isEmpty());
    // With no rows there are no groups and no detail rows. The summary still prints, with zero
    // sums formatted by their masks.
    EXPECT_EQ(rowTexts(document, {BandKind::Summary}), QStringList{"TOTAL FOR PERIOD|0|0.00"});
    EXPECT_TRUE(document.pageTexts(1).contains("Page 1 of 1"));

    // The same report, now asked not to print when it has no rows.
    report.setPrintIfEmpty(false);
    // No pages at all rather than an empty page.
    EXPECT_EQ(report.layout(PrintedAt).pageCount(), 0);
}

TEST(ReportLayout, subDetailRowsPrintUnderTheirMasterAndSumOnTheirOwn)
{
    Report report(QStringLiteral("Invoices"));
    // The master data: two invoice numbers.
    report.setData(ReportData({"InvNo"}, {{101}, {102}}));
    report.detail(5).field({0, 0, 20, 5}, "InvNo");
    // The lambda builds each master row's own data. Invoice 101 gets 102−101… rather, 101−100=1
    // line and 102 gets 2 lines. Their amounts are 1.5 × i: 1.5, then 1.5 and 3.0.
    report.subDetail(5, [](const ReportContext &c) {
        ReportData lines({"Desc", "Amount"});
        // The line count is the invoice number less 100, so 101 gives one line and 102 gives two.
        for (int i = 1; i <= c.value("InvNo").toInt() - 100; ++i)
            lines.append({QStringLiteral("line %1.%2").arg(c.value("InvNo").toInt()).arg(i), 1.5 * i});
        return lines;
    }).field({10, 0, 30, 5}, "Desc");
    // A running sum named "Lines" that adds up the sub-detail's Amount field.
    report.runningSum("Lines", "Amount", true);
    // The summary shows the "Lines" sum: 1.5 + 1.5 + 3.0 = 6.00. No sub-detail field prints an
    // amount.
    report.summary(5).sum({40, 0, 20, 5}, "Lines").mask("0.00");

    const ReportDocument document = report.layout(PrintedAt);
    // Each master row prints before its own lines, and the lines follow in the order the lambda
    // made them.
    EXPECT_EQ(rowTexts(document, {BandKind::Detail, BandKind::SubDetail, BandKind::Summary}),
              (QStringList{"101", "line 101.1", "102", "line 102.1", "line 102.2", "6.00"}));
}

TEST(ReportLayout, valuesFormatByTheirType)
{
    Report report;
    // Each value has its own type: a QDate, a QDateTime, an int, a decimal held as text, a time
    // held as text and a text that is no time.
    report.setData(ReportData({"Day", "Stamp", "Count", "Decimal", "TillTime", "NoTime"},
                              {{QDate(2025, 3, 9), QDateTime(QDate(2025, 3, 9), QTime(23, 59, 30)), 7, QStringLiteral("1234.5"),
                                QStringLiteral("09:05"), QStringLiteral("late")}}));
    Band &detail = report.detail(5);
    // Field names match whatever their case, so "day" and "STAMP" find their columns.
    detail.field({0, 0, 10, 5}, "day");
    detail.field({10, 0, 10, 5}, "STAMP");
    detail.field({20, 0, 10, 5}, "Stamp").dateFormat("HH:mm:ss");
    detail.field({30, 0, 10, 5}, "Count");
    detail.field({40, 0, 10, 5}, "Decimal").mask("###,###,##0.00"); // a driver's decimal as text
    // A field that names no column prints an empty text.
    detail.field({50, 0, 10, 5}, "Missing");
    detail.field({60, 0, 10, 5}, "TillTime").dateFormat("HH:mm"); // a time the till stores as text
    detail.field({70, 0, 10, 5}, "NoTime").dateFormat("HH:mm");
    const LaidRow row = report.layout(PrintedAt).rowsOf(BandKind::Detail).first();
    // The defaults show here. A date prints as dd/MM/yyyy, and a date-time drops its seconds. The
    // decimal text reads as 1234.5 under the comma mask. "late" fails to read as HH:mm and prints
    // as it is.
    EXPECT_EQ(row.texts(), (QStringList{"09/03/2025", "09/03/2025 23:59", "23:59:30", "7", "1,234.50", "", "09:05", "late"}));
    // The decimal that arrived as text is held as a double once a mask formats it.
    EXPECT_EQ(row.value(4).typeId(), QMetaType::Double);
    // "09:05" read with HH:mm becomes a QTime value, not a string.
    EXPECT_EQ(row.value(6), QVariant(QTime(9, 5)));
    EXPECT_EQ(row.value(7), QVariant(QStringLiteral("late")));
}

// What the workbook reads of a value without making its text: the value and format the printed text
// stands for, and whether that text shows anything (a mask of #s alone prints nothing for a zero).
TEST(ReportLayout, aValueReadWithoutItsTextIsTheValueBehindThePrintedText)
{
    // The values cover zeros, tiny and negative fractions, a huge double, NaN, valid and null
    // dates, strings and an empty QVariant. The masks and date formats include empty, blank and
    // odd ones, so every pairing is crossed.
    const QVariant values[] = {0, 0.0, 0.004, 0.5, -0.4, 1, -1234.567, 1e300, std::nan(""), QDate(2025, 3, 9), QDate(),
                               QDateTime(QDate(2025, 3, 9), QTime(23, 59)), QDateTime(), QTime(6, 15), QStringLiteral("late"),
                               QStringLiteral("  "), QStringLiteral("0.001"), QStringLiteral("09:05"), QVariant()};
    const QString masks[] = {QString(), "#", "###,###", "### ##0.00", "#.##", "0", "'No' #", "##0%", "-"};
    const QString dateFormats[] = {QString(), "HH:mm", "  "};
    for (const QVariant &value : values)
        for (const QString &mask : masks)
            for (const QString &dateFormat : dateFormats) {
                // The trace names the value, mask and format of a failing combination.
                SCOPED_TRACE(value.toString().toStdString() + " in '" + mask.toStdString() + "' / '" + dateFormat.toStdString() + "'");
                const FormattedValue printed = formatReportValue(value, mask, dateFormat);
                const ReportCellValue read = reportCellValue(value, mask, dateFormat);
                // printed is true exactly when the formatted text has a non-blank character. A "#"
                // mask on zero counts as not printed.
                EXPECT_EQ(read.printed, !printed.text.trimmed().isEmpty()) << printed.text.toStdString();
                // Both paths must settle on the same date format for the workbook.
                EXPECT_EQ(read.dateFormat, printed.dateFormat);
                // The types must agree before the values are compared, so a number read as text
                // fails here.
                ASSERT_EQ(read.value.typeId(), printed.value.typeId());
                // NaN never equals itself, so a NaN result is checked with isnan on both sides
                // instead.
                if (printed.value.typeId() == QMetaType::Double && std::isnan(printed.value.toDouble())) {
                    EXPECT_TRUE(std::isnan(read.value.toDouble()));
                } else {
                    EXPECT_EQ(read.value, printed.value);
                }
                // The reading path's text is compared only for values that stay strings. For
                // numbers and dates only the value and format count.
                if (printed.value.typeId() == QMetaType::QString) {
                    EXPECT_EQ(read.text, printed.text);
                }
            }
    // A till's time as text is a time when it reads as one in its format, as Qt reads it.
    const std::pair<const char *, const char *> times[] = {{"09:05:30", "HH:mm:ss"}, {"23:59", "HH:mm"}, {"24:00", "HH:mm"},
                                                           {"9:05", "HH:mm"}, {"09:5x", "HH:mm"}, {"09:05", "HH:mm:ss"}};
    // Each expected result is Qt's own parse of the text with that format. A text Qt cannot read
    // as a time, such as "24:00" or "09:5x", stays a string.
    for (const auto &[text, format] : times) {
        const QTime time = QTime::fromString(QLatin1String(text), QLatin1String(format));
        EXPECT_EQ(formatReportValue(QString::fromLatin1(text), QString(), QLatin1String(format)).value,
                  time.isValid() ? QVariant(time) : QVariant(QString::fromLatin1(text)))
            << text << " in " << format;
    }
}

// A writer reads row after row into one LaidValues: each read is the printed row's, whatever was read
// into it before (another band, another document), with its cells in reading order even where the band's
// items were added in another order.
TEST(ReportLayout, valuesReadRowAfterRowIntoOneHolderAreEachPrintedRows)
{
    // A figure's cell holds a number, nothing, a null number or a text from one row to the next.
    const ReportData rows({QStringLiteral("Dept"), QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Total")},
                          {{QStringLiteral("Bakery"), QStringLiteral("Bread"), 2, 30.0},
                           {QStringLiteral("Bakery"), QStringLiteral("Rolls"), 0, QVariant()},
                           {QStringLiteral("Bakery"), QStringLiteral("Buns"), 1, QVariant(QMetaType::fromType<double>())},
                           {QStringLiteral("Deli"), QStringLiteral("Ham"), 3, QStringLiteral("12.5")},
                           {QStringLiteral("Deli"), QStringLiteral("Brie"), QVariant(), QStringLiteral("n/a")},
                           {QStringLiteral("Deli"), QStringLiteral("Olives"), 2, 7.25},
                           {QStringLiteral("Drinks"), QStringLiteral("Water"), 5, 0.004}});
    // The items are added out of reading order: the total at the top right first, then Qty on the
    // second line, then Item at the top left. The read cells must still come in reading order.
    // totalLeft moves the total so the two documents' rects differ.
    const auto made = [&rows](const QString &title, double totalLeft) {
        Report report(title);
        report.setData(rows);
        report.group(QStringLiteral("Dept")).header(5).field({0, 0, 30, 5}, "Dept");
        // An 8 mm band holds two 4 mm lines, Item and Total above Qty below.
        Band &detail = report.detail(8);
        // The Total column holds a double, nothing, a null double, a numeric text, a plain text
        // and a tiny 0.004 in turn. The "#" mask on Qty prints nothing for zero.
        detail.field({totalLeft, 0, 20, 4}, "Total").mask("### ##0.00");
        detail.field({0, 4, 30, 4}, "Qty").mask("#");
        detail.field({0, 0, 30, 4}, "Item");
        detail.text({30, 0, 30, 4}, title);
        return report.layout(PrintedAt);
    };
    // Two layouts of the same rows that differ in their title text and total position. A row read
    // from one must not keep anything from the other.
    const ReportDocument first = made(QStringLiteral("First"), 60), second = made(QStringLiteral("Second"), 80);
    // One holder reused for every read across rows and documents. That is the case under test.
    LaidValues values;
    for (qsizetype r = 0; r < first.rows.size(); ++r)
        for (const ReportDocument *document : {&first, &second, &second, &first}) {
            SCOPED_TRACE(r);
            // The laid row as printed, for comparing value, rect and mask.
            const LaidRow printed = document->rows.row(r);
            LaidValues alone;
            // A fresh holder read once gives the reference for what the reused one must match.
            document->rows.values(r, alone);
            document->rows.values(r, values);
            // Reading a shorter row after a longer one must shrink the cell list, not leave the
            // old cells at its end.
            ASSERT_EQ(qsizetype(values.cells.size()), printed.cells.size());
            ASSERT_EQ(values.cells.size(), alone.cells.size());
            for (qsizetype i = 0; i < printed.cells.size(); ++i) {
                // first here names the fresh holder's cell and hides the outer document of that
                // name inside the loop.
                const LaidValues::Cell &read = values.cells[size_t(i)], &first = alone.cells[size_t(i)];
                EXPECT_EQ(read.value, printed.cells[i].value) << i;
                // Compared separately from the value so that a null double and an empty QVariant,
                // which may compare equal, are still told apart.
                EXPECT_EQ(read.value.typeId(), first.value.typeId()) << i;
                EXPECT_EQ(read.value.isNull(), first.value.isNull()) << i;
                EXPECT_EQ(read.text, first.text) << i;
                EXPECT_EQ(read.dateFormat, first.dateFormat) << i;
                EXPECT_EQ(read.rect, printed.cells[i].rect) << i;
                // The reused cell's mask must point to the printed cell's mask text.
                EXPECT_EQ(*read.mask, printed.cells[i].mask) << i;
                EXPECT_EQ(read.printed, !printed.cells[i].text.trimmed().isEmpty()) << i;
            }
        }
}

TEST(ReportLayout, imagesLinesAndShapesLandOnThePageInMillimetres)
{
    Report report;
    // Landscape A4 is 297 × 210 mm. With 15 mm side margins the usable width is 267 mm, the length
    // of the line below.
    report.setLandscape();
    report.setMargins(15, 12, 15, 12);
    // A red 40 × 20 pixel image, drawn into a 40 × 20 mm box.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    Band &title = report.titleBand(30);
    title.image({0, 0, 40, 20}, logo);
    title.line(0, 25, 267, 25, 0.5);
    title.ellipse({50, 0, 10, 10});
    title.rect({70, 0, 10, 10}).fill(Qt::yellow);
    // Band coordinates are relative to the band. The page's items come out shifted by the left and
    // top margins.
    const ReportDocument document = report.layout(PrintedAt);
    ASSERT_EQ(document.pageCount(), 1);
    EXPECT_EQ(document.pageSizeMm(), QSizeF(297, 210));
    // The items come in the order they were added to the band.
    const QVector<DrawItem> &items = document.pages.first().items;
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].kind, DrawItem::Kind::Image);
    // The item holds an index into the document's image list rather than the image itself.
    EXPECT_EQ(document.images.at(items[0].image).pixel(0, 0), QColor(Qt::red).rgb());
    // The image's 0,0 in the band lands at the 15 mm left and 12 mm top margins.
    EXPECT_EQ(items[0].rect, QRectF(15, 12, 40, 20));
    EXPECT_EQ(items[1].kind, DrawItem::Kind::Line);
    // The line's y of 25 becomes 25 + 12 = 37, and its x from 0 to 267 becomes 15 to 282.
    EXPECT_EQ(items[1].rect, QRectF(QPointF(15, 37), QPointF(282, 37)));
    EXPECT_EQ(items[2].kind, DrawItem::Kind::Ellipse);
    EXPECT_EQ(items[3].fill, QColor(Qt::yellow).rgba());
}

TEST(ReportLayout, labelsFlowDownEachColumnThenAcrossThenOntoANewPageAndTheSummarySpansBelowTheLongest)
{
    // A4 portrait, 10 mm margins: 277 mm under a 20 mm header leaves room for 25 labels of 10 mm a column.
    Report report;
    // Three columns with 3 mm between them, so each column is (190 − 2 × 3) / 3 ≈ 61.33 mm wide.
    report.setColumns(3, 3);
    report.setData(numberedRows(80));
    report.pageHeader(20).text({0, 0, 100, 6}, QStringLiteral("Labels"));
    Band &label = report.detail(10).background(QColor(0xEE, 0xEE, 0xEE));
    label.field({2, 0, 40, 5}, QStringLiteral("Item"));
    report.summary(8).text({0, 0, 60, 6}, QStringLiteral("End"));
    // 190 mm is the 210 mm A4 width less two 10 mm margins.
    EXPECT_NEAR(report.columnWidth(), (190 - 6) / 3.0, 1e-9);
    const ReportDocument document = report.layout(PrintedAt);
    // Each page holds 3 × 25 = 75 labels, so the 80 labels take two pages.
    ASSERT_EQ(document.pageCount(), 2);

    const QVector<LaidRow> labels = document.rowsOf(BandKind::Detail);
    ASSERT_EQ(labels.size(), 80);
    // From one column's left edge to the next: the column width plus the 3 mm gap.
    const double step = report.columnWidth() + 3;
    // Finds the first text item drawn with exactly this text. It returns its 1-based page and
    // rect, or page 0 when there is none.
    auto textItem = [&](const QString &text) {
        for (int p = 0; p < document.pageCount(); ++p)
            for (const DrawItem &item : document.pages[p].items)
                if (item.kind == DrawItem::Kind::Text && item.text == text)
                    return std::pair{p + 1, item.rect};
        return std::pair{0, QRectF()};
    };
    const struct {
        int item, page, column;
        double top;
    } cases[] = {{1, 1, 0, 30}, {25, 1, 0, 270}, {26, 1, 1, 30}, {50, 1, 1, 270}, {51, 1, 2, 30}, {75, 1, 2, 270}, {76, 2, 0, 30}, {80, 2, 0, 70}};
    for (const auto &c : cases) {
        const auto [page, rect] = textItem(QStringLiteral("Item %1").arg(c.item, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(page, c.page) << c.item;
        // The left edge is the 10 mm margin, plus the field's own 2 mm, plus one step per column.
        EXPECT_NEAR(rect.left(), 10 + 2 + c.column * step, 1e-6) << c.item;
        EXPECT_NEAR(rect.top(), c.top, 1e-6) << c.item;
    }
    // Each label's shade is its column's width, not the page's.
    const DrawItem &shade = document.pages[0].items.at(1);
    ASSERT_EQ(shade.kind, DrawItem::Kind::Rect);
    EXPECT_NEAR(shade.rect.width(), report.columnWidth(), 1e-6);
    const auto [endPage, endRect] = textItem(QStringLiteral("End"));
    EXPECT_EQ(endPage, 2);
    // The summary spans from the page's margin, not from a label column.
    EXPECT_NEAR(endRect.left(), 10, 1e-6);
    // The last page's first column holds five labels ending at 30 + 5 × 10 = 80 mm, where the
    // summary begins.
    EXPECT_NEAR(endRect.top(), 80, 1e-6) << "below the longest column of the last page";
}

TEST(ReportLayout, anImageMadeForEachRowIsDrawnForThatRowAndANullOneDrawsNothing)
{
    Report report;
    report.setData(numberedRows(3));
    // The rows are numbered from 0. Row 1 returns a null image, so nothing is drawn for it. The
    // other rows get images row + 1 pixels wide, which gives widths 1 and 3.
    report.detail(12).image({0, 0, 50, 10}, [](const ReportContext &c) {
        if (c.row() == 1)
            return QImage();
        QImage image(c.row() + 1, 1, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    });
    const ReportDocument document = report.layout(PrintedAt);
    QVector<int> widths;
    for (const DrawItem &item : document.pages.first().items)
        if (item.kind == DrawItem::Kind::Image)
            widths << document.images.at(item.image).width();
    // Only two images appear, one for each row whose image is not null.
    EXPECT_EQ(widths, (QVector<int>{1, 3}));
}

namespace {

// A4 portrait with 10 mm margins and a 10 mm page header leaves 267 mm for the bands of each page.
Report pagedGroups(const QVector<std::pair<QString, int>> &groups, bool repeat)
{
    // The groups' rows are appended in the order given, named "<dept> <n>".
    ReportData data({QStringLiteral("Dept"), QStringLiteral("Item")});
    for (const auto &[dept, rows] : groups)
        for (int i = 1; i <= rows; ++i)
            data.append({dept, QStringLiteral("%1 %2").arg(dept).arg(i)});
    Report report(QStringLiteral("Paged"));
    report.setData(std::move(data));
    report.pageHeader(10).text({0, 0, 60, 6}, QStringLiteral("Paged"));
    ReportGroup &dept = report.group(QStringLiteral("Dept"));
    // repeatHeader decides whether the group's header is printed again at the top of each page
    // that carries on its group.
    dept.repeatHeader(repeat);
    // Group header and footer are each 6 mm and detail rows 5 mm. The page-break cases in the next
    // test count on these heights.
    dept.header(6).field({0, 0, 60, 6}, QStringLiteral("Dept"));
    dept.footer(6).text({0, 0, 60, 6}, QStringLiteral("end"));
    report.detail(5).field({0, 0, 60, 5}, QStringLiteral("Item"));
    return report;
}

// The first and last band printed on each page (page headers left out), as "kind:text".
QStringList pageEdges(const ReportDocument &document)
{
    QStringList edges;
    // A group header printed again on a continued page shows as "again", a first one as "header".
    // Every other band shows as "row" except footers.
    auto name = [](const LaidRow &row) {
        const char *kind = row.band == BandKind::GroupHeader ? (row.repeated ? "again" : "header")
                           : row.band == BandKind::GroupFooter ? "footer"
                                                                : "row";
        return QLatin1String(kind) + QLatin1Char(':') + row.texts().join(QLatin1Char('|'));
    };
    for (int page = 1; page <= document.pageCount(); ++page) {
        QVector<LaidRow> rows;
        for (const LaidRow &row : document.rows)
            if (row.page == page && row.band != BandKind::PageHeader)
                rows << row;
        // A page with nothing but its page header shows as "-".
        edges << (rows.isEmpty() ? QStringLiteral("-") : name(rows.first()) + QStringLiteral(" .. ") + name(rows.last()));
    }
    return edges;
}

} // namespace

TEST(ReportLayout, aGroupHeaderIsKeptWithItsFirstRowAndRepeatsOnEveryPageThatContinuesItsGroup)
{
    // A: 6 + 49 x 5 + 6 = 257 mm, which leaves 10 mm: room for B's header, not for its first row too.
    const QVector<std::pair<QString, int>> groups{{QStringLiteral("A"), 49}, {QStringLiteral("B"), 60}, {QStringLiteral("C"), 2}};
    // Page 2 holds B's header and (267 − 6) / 5 = 52 rows. B 53 onward moves on, with "again:B"
    // printed first when the header repeats.
    EXPECT_EQ(pageEdges(pagedGroups(groups, true).layout(PrintedAt)),
              (QStringList{"header:A .. footer:end", "header:B .. row:B 52", "again:B .. footer:end"}));
    EXPECT_EQ(pageEdges(pagedGroups(groups, false).layout(PrintedAt)),
              (QStringList{"header:A .. footer:end", "header:B .. row:B 52", "row:B 53 .. footer:end"}));

    // A footer that runs onto the next page still belongs to its group, so the header comes with it.
    const ReportDocument footerAlone = pagedGroups({{QStringLiteral("A"), 52}}, true).layout(PrintedAt);
    EXPECT_EQ(pageEdges(footerAlone), (QStringList{"header:A .. row:A 52", "again:A .. footer:end"}));
}

class ReportFilesTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder, which QTemporaryDir removes when the fixture is
    // destroyed.
    QTemporaryDir folder;
    // The full path of a file name inside the test's folder.
    QString file(const QString &name) const { return folder.filePath(name); }
};

TEST_F(ReportFilesTest, thePdfHoldsTheTitleRowsTotalsAndPageNOfNOnEveryPage)
{
    StandardReport report(QStringLiteral("Sales VAT"), QStringLiteral("Corner Deli"),
                          QStringLiteral("Sales VAT from 01/03/2025 to 31/03/2025"));
    report.setData(numberedRows(130));
    report.columns({ReportColumn("Item", "Item", 60),
                    ReportColumn("Total", "Total", 30).withMask("### ##0.00").totalled()});
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
    // Laid out once, so the PDF's page count can be checked against the layout's.
    const ReportDocument document = report.layout(PrintedAt);
    const int pages = document.pageCount();
    ASSERT_GE(pages, 3);

    const QString path = file(QStringLiteral("Sales VAT.PDF"));
    const RenderResult written = writeReportPdf(document, path);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    // One text per page of the written PDF, which must match the layout's page count.
    const QStringList text = pdfPages(path);
    ASSERT_EQ(text.size(), pages);
    EXPECT_TRUE(text.first().contains("Sales VAT from 01/03/2025 to 31/03/2025"));
    EXPECT_TRUE(text.first().contains("Corner Deli"));
    EXPECT_TRUE(text.first().contains("Item 001"));
    EXPECT_TRUE(text.first().contains(QStringLiteral("Page 1 of %1").arg(pages)));
    // pdftotext gives the two blanks between date and time as one; the row model holds them exactly.
    EXPECT_TRUE(text.first().contains(QRegularExpression("Printed: 10/03/2025 +14:05"))) << text.first().toStdString();
    EXPECT_TRUE(text.last().contains("Item 130"));
    EXPECT_TRUE(text.last().contains("TOTAL FOR PERIOD"));
    EXPECT_TRUE(text.last().contains("8 515.00"));
    EXPECT_TRUE(text.last().contains(QStringLiteral("Page %1 of %1").arg(pages)));

    // A second export replaces the first; a folder that is not there fails and leaves no file.
    report.setData(numberedRows(2));
    ASSERT_TRUE(writeReportPdf(report.layout(PrintedAt), path).ok);
    EXPECT_EQ(pdfPages(path).size(), 1);
    const QString missing = file(QStringLiteral("no such folder/Sales VAT.PDF"));
    // The three-page document written into a folder that does not exist.
    const RenderResult failed = writeReportPdf(document, missing);
    EXPECT_FALSE(failed.ok);
    // The error names the full path that could not be written.
    EXPECT_TRUE(failed.error.contains(missing));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ReportFilesTest, everyWordReadsBackFromThePdfTextLayerLigaturesIncluded)
{
    // Carlito joins "tt", "ti", "fi", "ff" and "fl" into one glyph unless told not to; the glyph then
    // has no text behind it and pdftotext reads "Ne Total" for "Nett Total".
    const QStringList words{QStringLiteral("Nett Total"), QStringLiteral("Statistics"), QStringLiteral("Profit"),
                            QStringLiteral("Offal"), QStringLiteral("Waffle"), QStringLiteral("Settlement")};
    // Each word is checked in regular and in bold, since the two faces may join different letters.
    for (const bool bold : {false, true}) {
        Report report(QStringLiteral("Ligatures"));
        // One 8 mm line per word, each 7 mm high, all in one title band.
        auto &title = report.titleBand(8.0 * words.size());
        for (int i = 0; i < words.size(); ++i)
            title.text({0, 8.0 * i, 120, 7}, words.at(i)).bold(bold).size(12);
        const QString path = file(QStringLiteral("ligatures.pdf"));
        ASSERT_TRUE(writeReportPdf(report.layout(PrintedAt), path).ok);
        const QStringList text = pdfPages(path);
        ASSERT_EQ(text.size(), 1);
        for (const QString &word : words)
            EXPECT_TRUE(text.first().contains(word)) << word.toStdString() << (bold ? " bold" : "") << " in:\n"
                                                     << text.first().toStdString();
    }
}

// What the PDF tools make of a file: qpdf finds it sound, pdffonts lists every font as embedded, and
// each word lies where the layout put it (pdftotext's boxes, in points from the page's top left).
struct PdfFacts {
    // Taken as whether qpdf --check gave any output.
    bool sound = false;
    QStringList fonts; // pdffonts' names
    bool allEmbedded = false;
    QMap<QString, QRectF> words; // the first box of each word
};

// Runs qpdf, pdffonts and pdftotext on one file and gathers what they report into one PdfFacts.
PdfFacts pdfFacts(const QString &path)
{
    PdfFacts facts;
    facts.sound = !runTool(QStringLiteral("/usr/bin/qpdf"), {QStringLiteral("--check"), path}).isEmpty();
    const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/pdffonts"), {path})).split('\n', Qt::SkipEmptyParts);
    // pdffonts prints a heading and a rule line before its fonts. A file that lists no font does
    // not count as all embedded.
    facts.allEmbedded = lines.size() > 2;
    for (const QString &line : lines.mid(2)) {
        // name, type, encoding, then "emb sub uni" and the object
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        facts.fonts << columns.value(0);
        // The type may hold blanks, such as "CID TrueType", so "emb" is counted from the end. It
        // comes before "sub", "uni" and the two-part object number.
        facts.allEmbedded = facts.allEmbedded && columns.size() >= 7 && columns.at(columns.size() - 5) == QLatin1String("yes");
    }
    const QString boxes = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    // Captures the four corners of a word's box, then the word's text, from pdftotext's -bbox
    // output.
    static const char *const pattern = R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re";
    const QRegularExpression word(QString::fromLatin1(pattern));
    for (auto match = word.globalMatch(boxes); match.hasNext();) {
        const auto m = match.next();
        const QString text = xmlText(m.captured(5));
        // A word that occurs more than once keeps the box of its first occurrence.
        if (!facts.words.contains(text))
            facts.words.insert(text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    return facts;
}

// Points per millimetre, 72 points to 25.4 mm. It turns layout millimetres into the points
// pdftotext and a 72 dpi render use.
constexpr double Pt = 72.0 / 25.4;

TEST_F(ReportFilesTest, thePdfIsSoundEmbedsItsFontsAndPlacesEveryKindOfItemWhereTheLayoutDoes)
{
    Report report(QStringLiteral("Every item"));
    report.setLandscape();
    report.setMargins(15, 12, 15, 12);
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(255, 0, 0, 128));
    Band &title = report.titleBand(60);
    title.text({0, 0, 60, 6}, QStringLiteral("Top left"));
    title.text({0, 8, 100, 6}, QStringLiteral("Right")).right();
    title.text({0, 16, 100, 6}, QStringLiteral("Bold Nett")).bold().size(12);
    title.text({0, 24, 100, 6}, QStringLiteral("Italic Waffle")).italic().underline();
    // The check mark, euro sign and Cyrillic letter need glyphs from more than one font, which
    // brings DejaVu into the font list.
    title.text({0, 32, 100, 6}, QStringLiteral("Paid ✓ € Ж")).fill(QColor(0xEEEEEE));
    // A 12 mm box far too narrow for its text, marked to clip.
    title.text({0, 40, 12, 6}, QStringLiteral("Clipped beyond its box")).clip();
    title.image({120, 0, 40, 20}, logo);
    title.line(0, 50, 267, 50, 0.5);
    title.ellipse({170, 0, 10, 10});
    title.rect({190, 0, 10, 10}).fill(Qt::yellow);
    const QString path = file(QStringLiteral("every item.pdf"));
    ASSERT_TRUE(writeReportPdf(report.layout(PrintedAt), path).ok);

    const PdfFacts facts = pdfFacts(path);
    EXPECT_TRUE(facts.sound);
    EXPECT_TRUE(facts.allEmbedded) << facts.fonts.join(' ').toStdString();
    EXPECT_TRUE(facts.fonts.join(' ').contains(QStringLiteral("Carlito-Bold")));
    EXPECT_TRUE(facts.fonts.join(' ').contains(QStringLiteral("DejaVu"))); // the tick Carlito lacks
    for (const char *word : {"Top", "left", "Right", "Bold", "Nett", "Italic", "Waffle", "Paid", "✓", "€", "Ж"})
        EXPECT_TRUE(facts.words.contains(QString::fromUtf8(word))) << word;
    // "Top" starts at the 15 mm left margin, about 42.5 pt.
    EXPECT_NEAR(facts.words.value("Top").left(), 15 * Pt, 1.0);
    // Its 6 mm box starts at the 12 mm top margin, so its middle is 12 + 3 = 15 mm.
    EXPECT_NEAR(facts.words.value("Top").center().y(), 15 * Pt, 2.0); // centred in its 6 mm
    // Right-aligned in a 100 mm box starting at 15 mm, so its right edge is at 115 mm.
    EXPECT_NEAR(facts.words.value("Right").right(), 115 * Pt, 1.0);
    // Its box starts 8 mm into the band: 12 + 8 + 3 = 23 mm to its middle.
    EXPECT_NEAR(facts.words.value("Right").center().y(), 23 * Pt, 2.0);
    // A clipped text keeps its words in the file, as the painter's PDF did.
    EXPECT_TRUE(facts.words.contains(QStringLiteral("Clipped")));

    // Drawn where the layout put them: the yellow box, and the translucent logo over white paper.
    const QString image = file(QStringLiteral("every item"));
    // At 72 dpi one pixel is one point, so millimetres times Pt give pixel positions.
    runTool(QStringLiteral("/usr/bin/pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), path, image});
    const QImage page(image + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // The yellow box spans 205 to 215 mm across and 12 to 22 mm down. The point checked is its
    // middle, 210 and 17 mm.
    EXPECT_EQ(page.pixelColor(qRound((15 + 195) * Pt), qRound(17 * Pt)), QColor(Qt::yellow));
    // The logo spans 135 to 175 mm across and 12 to 32 mm down. The point checked lies inside it.
    const QColor logoColour = page.pixelColor(qRound((15 + 140) * Pt), qRound(22 * Pt));
    // Red at alpha 128 over white keeps red at 255 and brings green down to about 255 × 127/255 =
    // 127.
    EXPECT_EQ(logoColour.red(), 255);
    EXPECT_NEAR(logoColour.green(), 127, 3);
}

TEST_F(ReportFilesTest, aTextInAScriptThatIsShapedStillGivesASoundPdfWithItsOtherWords)
{
    Report report(QStringLiteral("Shaped"));
    Band &title = report.titleBand(20);
    // A Hebrew word sits in the same text as a Latin one. The file must stay sound, and the Latin
    // words must still be read back.
    title.text({0, 0, 100, 6}, QStringLiteral("Supplier שלום"));
    title.text({0, 8, 100, 6}, QStringLiteral("Settlement"));
    const QString path = file(QStringLiteral("shaped.pdf"));
    ASSERT_TRUE(writeReportPdf(report.layout(PrintedAt), path).ok);
    const PdfFacts facts = pdfFacts(path);
    EXPECT_TRUE(facts.sound);
    EXPECT_TRUE(facts.allEmbedded);
    EXPECT_TRUE(facts.words.contains(QStringLiteral("Supplier")));
    EXPECT_TRUE(facts.words.contains(QStringLiteral("Settlement")));
}

// A PDF that cannot be written names the system's reason, whatever stands in the way: a folder under
// the name, a folder that is not there, a device that takes no more bytes (as a full disk).
TEST_F(ReportFilesTest, aPdfThatCannotBeWrittenSaysWhy)
{
    const ReportDocument document = departmentReport(salesRows()).layout(PrintedAt);
    // A folder made with the name the PDF would take.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.PDF")));
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {file(QStringLiteral("taken.PDF")), QStringLiteral("directory")},
        {file(QStringLiteral("no such folder/x.PDF")), QStringLiteral("No such file or directory")},
        {QStringLiteral("/dev/full"), QStringLiteral("No space left on device")},
    };
    // Each case must fail, and the error must start with "Cannot write <path>: " and hold the
    // system's reason.
    for (const auto &c : cases) {
        const RenderResult written = writeReportPdf(document, c.path);
        EXPECT_FALSE(written.ok) << c.path.toStdString();
        EXPECT_TRUE(written.error.startsWith(QStringLiteral("Cannot write %1: ").arg(c.path))) << written.error.toStdString();
        EXPECT_TRUE(written.error.contains(c.reason)) << written.error.toStdString();
    }
    // The device is written in place, never replaced by a file of the same name.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    // The folder in the way is left as a folder.
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("taken.PDF"))).isDir());
}

// A disk that fills while a PDF or a workbook is written: the earlier file of that name is kept whole,
// nothing is left beside it, and the error says why.
TEST_F(ReportFilesTest, aFullDiskKeepsTheEarlierPdfAndWorkbook)
{
    // One layout serves both writers below.
    const ReportDocument document = departmentReport(salesRows()).layout(PrintedAt);
    const struct {
        const char *name;
        std::function<QString(const QString &)> write;
    } cases[] = {
        {"Department Sales.PDF", [&](const QString &path) { return writeReportPdf(document, path).error; }},
        {"Department Sales.xlsx", [&](const QString &path) { return writeReportXlsx(document, path).error; }},
    };
    for (const auto &c : cases) {
        FullDisk disk;
        // The file's path inside the FullDisk folder.
        const QString path = disk.filePath(QLatin1String(c.name));
        // The first write must succeed with an empty error, so that an earlier file exists.
        ASSERT_EQ(c.write(path), QString()) << c.name;
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        // The earlier file's bytes, which the failed write must leave unchanged.
        const QByteArray before = earlier.readAll();
        earlier.close();
        QString error;
        {
            // The scope limits the value fill returns to the second write.
            const auto full = disk.fill(0);
            error = c.write(path);
        }
        EXPECT_EQ(error, QStringLiteral("Cannot write %1: the disk is full (No space left on device); the earlier file is kept").arg(path))
            << c.name;
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), before) << c.name;
        // Hidden files are listed too, so a part file left beside the real one would show here.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QLatin1String(c.name)}) << c.name;
    }
}

TEST_F(ReportFilesTest, printingGoesThroughTheSameLayout)
{
    const ReportDocument document = departmentReport(salesRows()).layout(PrintedAt);
    // A PDF printer writing to a file, so the printed output can be read back like an export.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file(QStringLiteral("printed.pdf")));
    // printReport takes the same ReportDocument the file writers take.
    const RenderResult printed = printReport(document, printer);
    ASSERT_TRUE(printed.ok) << printed.error.toStdString();
    const QStringList text = pdfPages(file(QStringLiteral("printed.pdf")));
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text.first().contains("1 234.50"));
    EXPECT_TRUE(text.first().contains("Page 1 of 1"));
}

TEST_F(ReportFilesTest, theWorkbookHasOneRowPerPrintedRowWithNumbersAsNumbers)
{
    const ReportDocument document = departmentReport(salesRows()).layout(PrintedAt);
    const QString path = file(QStringLiteral("sales.xlsx"));
    const XlsxResult written = writeReportXlsx(document, path);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    // No ".part" file is left beside the finished workbook.
    EXPECT_FALSE(QFile::exists(path + ".part"));

    // Cells by their A1-style names, for the checks that follow.
    const QMap<QString, QVariant> cells = xlsxCells(path);
    // The page header once: company, title line, captions in their columns.
    EXPECT_EQ(cells.value("A1"), QVariant(QStringLiteral("Corner Deli")));
    EXPECT_EQ(cells.value("A2"), QVariant(QStringLiteral("Department Sales from 01/03/2025 to 31/03/2025")));
    // Row 3 holds the column captions, with Item, Qty and Nett Total in A, B and C.
    EXPECT_EQ(cells.value("A3"), QVariant(QStringLiteral("Item")));
    EXPECT_EQ(cells.value("B3"), QVariant(QStringLiteral("Qty")));
    EXPECT_EQ(cells.value("C3"), QVariant(QStringLiteral("Nett Total")));
    // The sheet rows follow the printed rows from row 4. Bakery, Bread and Rolls come first, then
    // SUB-TOTAL at 7. Deli, Ham and its sub-total take 8 to 10, and Drinks with Cola, Water and
    // its sub-total take 11 to 14.
    EXPECT_EQ(cells.value("A4"), QVariant(QStringLiteral("Bakery")));
    EXPECT_EQ(cells.value("A6"), QVariant(QStringLiteral("Rolls")));
    // Qty and Total come in as numbers: 1.0 and 1234.5, not their printed texts.
    EXPECT_EQ(cells.value("B6"), QVariant(1.0));
    EXPECT_EQ(cells.value("C6"), QVariant(1234.5));
    EXPECT_EQ(cells.value("A7"), QVariant(QStringLiteral("SUB-TOTAL")));
    EXPECT_EQ(cells.value("C7"), QVariant(1264.5));
    // The period total is the last row, 15.
    EXPECT_EQ(cells.value("A15"), QVariant(QStringLiteral("TOTAL FOR PERIOD")));
    EXPECT_EQ(cells.value("C15"), QVariant(1301.75));
    // Page footers are not rows of the sheet.
    for (const QVariant &value : cells)
        EXPECT_FALSE(value.toString().startsWith("Page ")) << value.toString().toStdString();
    // Nothing is written below the total.
    EXPECT_FALSE(cells.contains("A16"));

    EXPECT_FALSE(writeReportXlsx(document, file(QStringLiteral("missing/sales.xlsx"))).ok);
}

TEST_F(ReportFilesTest, theWorkbookHoldsFiguresRoundedAsPrintedAndDatesAndTimesAsExcelDates)
{
    Report report(QStringLiteral("Typed"));
    // Amount is 0.1 + 0.2 + 1234.5, a double just off 1234.8. Rate is 2.675. Code "0042" must not
    // lose its leading zeros.
    report.setData(ReportData({"Day", "Stamp", "Time", "Amount", "Rate", "Code"},
                              {{QDate(2025, 3, 9), QDateTime(QDate(2025, 3, 9), QTime(23, 59, 30)), QTime(6, 15), 0.1 + 0.2 + 1234.5, 2.675,
                                QStringLiteral("0042")}}));
    Band &detail = report.detail(5);
    detail.field({0, 0, 20, 5}, "Day");
    // The two blanks between date and time carry into the workbook's format as well.
    detail.field({20, 0, 30, 5}, "Stamp").dateFormat("dd/MM/yyyy  HH:mm:ss");
    detail.field({50, 0, 15, 5}, "Time");
    detail.field({65, 0, 25, 5}, "Amount").mask("### ##0.00");
    detail.field({90, 0, 20, 5}, "Rate").mask("##0.00");
    detail.field({110, 0, 20, 5}, "Code");
    // Fixed figures and dates of a band, as summaries place them.
    Band &summary = report.summary(5);
    // A fixed date in the summary band, one week after the detail row's date.
    summary.value({0, 0, 20, 5}, QDate(2025, 3, 16));
    // A fixed figure that prints as 1234.57 under its mask.
    summary.value({65, 0, 25, 5}, 1234.565).mask("### ##0.00");
    const ReportDocument document = report.layout(PrintedAt);
    const LaidRow row = document.rowsOf(BandKind::Detail).first();
    // The time has no format of its own and prints as "06:15". The figures round to their masks'
    // two places: 1 234.80 and 2.68.
    EXPECT_EQ(row.texts(), (QStringList{"09/03/2025", "09/03/2025  23:59:30", "06:15", "1 234.80", "2.68", "0042"}));
    EXPECT_EQ(row.value(0), QVariant(QDate(2025, 3, 9)));
    // The value behind the cell is the printed figure, 1234.8, not the sum's raw double.
    EXPECT_EQ(row.value(3), QVariant(1234.8)) << "the figure as printed, without the binary noise";

    const QString path = file(QStringLiteral("typed.xlsx"));
    ASSERT_TRUE(writeReportXlsx(document, path).ok);
    // Each cell with its value and number format.
    const QMap<QString, XlsxCell> cells = xlsxSheet(path);
    const double sunday = 45725; // 09/03/2025 counted from 30/12/1899
    const struct {
        const char *cell;
        double value;
        const char *format;
    } numbers[] = {
        {"A1", sunday, "dd/mm/yyyy"},
        {"B1", sunday + (23 * 3600 + 59 * 60 + 30) / 86400.0, "dd/mm/yyyy  hh:mm:ss"},
        {"C1", (6 * 60 + 15) / 1440.0, "hh:mm"},
        {"D1", 1234.8, "#,##0.00"},
        {"E1", 2.68, "0.00"},
        {"A2", sunday + 7, "dd/mm/yyyy"},
        {"D2", 1234.57, "#,##0.00"},
    };
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.cell);
        const XlsxCell cell = cells.value(QLatin1String(n.cell));
        // Dates, times and figures must all arrive as numbers with a format, not as text.
        ASSERT_TRUE(cell.isNumber()) << cell.value.toString().toStdString();
        EXPECT_NEAR(cell.value.toDouble(), n.value, 1e-9);
        EXPECT_EQ(cell.format, QLatin1String(n.format));
    }
    EXPECT_EQ(cells.value("F1").value, QVariant(QStringLiteral("0042"))) << "a code stays text";

    // Qt's date formats in Excel's words: "M" the month, "m" the minutes, quoted text kept.
    const std::pair<const char *, const char *> formats[] = {
        {"dd/MM/yyyy HH:mm", "dd/mm/yyyy hh:mm"}, {"dddd d MMM yy", "dddd d mmm yy"}, {"h:mm AP", "h:mm AM/PM"}, {"'Week of' d/M", "\"Week of\" d/m"}};
    // Each Qt format is translated and compared with the Excel form beside it.
    for (const auto &[qt, excel] : formats)
        EXPECT_EQ(excelDateFormat(QLatin1String(qt)), QLatin1String(excel)) << qt;
}
