// The engine against what it printed when its layout was last known right: long fixture reports whose
// every page (each draw item with its place, font, colours and text) and every printed row (band, page,
// place, shade and each cell's text and value) are kept in golden files. A change to the engine that
// moves one item, breaks one page elsewhere or prints one figure differently fails here.
//
// To write the files again after a change that is meant to alter the output:
//     MARQUETA_WRITE_GOLDEN=1 build/tests/tests_reports --tests-of=test_ReportGolden.cpp

#include "backoffice/reports/engine/ReportEngine.h"
#include "backoffice/reports/engine/StandardReport.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

const QDateTime GoldenPrintedAt(QDate(2025, 3, 10), QTime(14, 5, 30));

// Millimetres to the thousandth, without trailing zeros.
QString number(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString rectText(const QRectF &rect)
{
    return number(rect.left()) + QLatin1Char(',') + number(rect.top()) + QLatin1Char(',') + number(rect.width())
           + QLatin1Char(',') + number(rect.height());
}

QString valueText(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("-");
    const QString type = QString::fromLatin1(value.typeName());
    if (value.typeId() == QMetaType::Double)
        return type + QLatin1Char(':') + QString::number(value.toDouble(), 'g', 17);
    if (value.typeId() == QMetaType::QDateTime)
        return type + QLatin1Char(':') + value.toDateTime().toString(Qt::ISODate);
    return type + QLatin1Char(':') + value.toString();
}

// Everything the document holds, one line per draw item and per printed row.
QString dump(const ReportDocument &document)
{
    QString out;
    QTextStream s(&out);
    s << "title " << document.title << " pages " << document.pageCount() << " rows " << document.rows.size() << '\n';
    for (int i = 0; i < document.fonts.size(); ++i) {
        const ReportFont &f = document.fonts.at(i);
        s << "font " << i << ' ' << f.family << ' ' << f.pointSize << ' ' << f.bold << f.italic << f.underline << '\n';
    }
    for (int page = 0; page < document.pageCount(); ++page) {
        s << "page " << page + 1 << '\n';
        // What most items share (black, no fill, the default pen, no clip, no image) is left out.
        for (const DrawItem &item : document.pages[page].items) {
            s << ' ' << int(item.kind) << ' ' << rectText(item.rect) << " f" << item.font << " a" << item.alignment;
            if (item.color != 0xff000000)
                s << " c" << Qt::hex << item.color << Qt::dec;
            if (item.fill)
                s << " b" << Qt::hex << item.fill << Qt::dec;
            if (item.penWidth != 0.25f)
                s << " p" << item.penWidth;
            if (item.clip)
                s << " k";
            if (item.image >= 0)
                s << " i" << item.image;
            s << " |" << item.text << "|\n";
        }
    }
    for (const LaidRow &row : document.rows) {
        s << "row " << int(row.band) << " p" << row.page << " g" << row.groupLevel << " t" << number(row.top) << " b"
          << Qt::hex << row.background << Qt::dec << " r" << row.repeated << '\n';
        for (const LaidCell &cell : row.cells)
            s << "  |" << cell.text << "| " << valueText(cell.value) << ' ' << rectText(cell.rect) << ' ' << cell.mask
              << ' ' << cell.dateFormat << '\n';
    }
    return out;
}

// Rows of a shop's sales: departments of varying length, items within them, a date, a time, figures
// (some negative, some large), a note on some rows and nothing on others.
ReportData salesRows(int count)
{
    ReportData data({QStringLiteral("Dept"), QStringLiteral("Item"), QStringLiteral("InvDate"), QStringLiteral("SoldAt"),
                     QStringLiteral("Qty"), QStringLiteral("Turnover"), QStringLiteral("Cost"), QStringLiteral("Note"),
                     QStringLiteral("InvNo")});
    const QDate start(2025, 1, 1);
    int dept = 0, left = 7;
    for (int i = 0; i < count; ++i) {
        if (--left == 0) {
            ++dept;
            left = 3 + (dept * 37) % 90;
        }
        const double qty = (i % 11 == 0 ? -1 : 1) * (1 + (i * 7) % 23) / (i % 5 == 0 ? 4.0 : 1.0);
        const double turnover = qty * (9.95 + (i % 17) * 13.7) * (i % 97 == 0 ? 1000 : 1);
        data.append({QStringLiteral("Department %1").arg(dept, 3, 10, QLatin1Char('0')),
                     QStringLiteral("Item %1 %2").arg(i % 13).arg(QString(QLatin1Char('x')).repeated(i % 40)),
                     start.addDays(i / 9), QDateTime(start.addDays(i / 9), QTime(8 + i % 12, (i * 13) % 60)), qty,
                     turnover, i % 19 == 0 ? QVariant() : QVariant(turnover * 0.61),
                     i % 4 == 0 ? QVariant(QStringLiteral("note %1").arg(i)) : QVariant(), 1000 + i / 3});
    }
    return data;
}

// The layout every back-office list shares, two levels of groups with a repeated header, a computed
// column with its own total, a sub-detail under some rows, conditional items and a page text.
StandardReport salesReport()
{
    StandardReport r(QStringLiteral("Item Detail Turnover"), QStringLiteral("Corner Deli"),
                     QStringLiteral("Item Detail Turnover from 01/01/2025 to 31/03/2025"));
    r.setHeaderLines({QStringLiteral("Time from: All")});
    r.setData(salesRows(900));
    Band &detail = r.columns({
        ReportColumn(QStringLiteral("Date"), QStringLiteral("InvDate"), 20),
        ReportColumn(QStringLiteral("Time"), QStringLiteral("SoldAt"), 25).withDateFormat(QStringLiteral("HH:mm")),
        ReportColumn(QStringLiteral("Description"), QStringLiteral("Item"), 45),
        ReportColumn(QStringLiteral("Qty Sold"), QStringLiteral("Qty"), 20).withMask(QStringLiteral("### ##0.000")).totalled(),
        ReportColumn(QStringLiteral("Turnover"), QStringLiteral("Turnover"), 25).withMask(QStringLiteral("### ##0.00")).totalled(),
        ReportColumn(QStringLiteral("Cost"), QStringLiteral("Cost"), 22).withMask(QStringLiteral("### ##0.00")).totalled(),
        ReportColumn(QStringLiteral("Cost%"), 18,
                     [](const ReportContext &c) { return percentOf(c.number("Cost"), c.number("Turnover")); })
            .withMask(QStringLiteral("##0.00"))
            .totalBy([](const ReportContext &c) { return percentOf(c.sum("Cost"), c.sum("Turnover")); }),
    });
    detail.text({170, 0, 20, 5}, QStringLiteral("*")).printWhen([](const ReportContext &c) { return c.row() % 7 == 0; });
    ReportGroup &dept = r.groupBy(QStringLiteral("Dept"), QStringLiteral("SUB-TOTAL"));
    dept.repeatHeader().restartShading();
    ReportGroup &invoice = r.group(QStringLiteral("InvNo"));
    invoice.header(4).field({10, 0, 40, 4}, QStringLiteral("InvNo")).size(7).italic();
    invoice.header(4).printWhen([](const ReportContext &c) { return c.number("InvNo") > 1010; });
    invoice.footer(3).expr({10, 0, 60, 3}, [](const ReportContext &c) {
        return QStringLiteral("%1 lines").arg(c.count());
    }).size(6).color(QColor(0x80, 0, 0));
    Band &notes = r.subDetail(4, [](const ReportContext &c) {
        ReportData rows({QStringLiteral("Note"), QStringLiteral("Turnover")});
        if (c.value(QStringLiteral("Note")).isValid())
            rows.append({c.text(QStringLiteral("Note")), c.number(QStringLiteral("Turnover")) / 2});
        return rows;
    });
    notes.field({30, 0, 50, 4}, QStringLiteral("Note")).underline();
    notes.field({80, 0, 30, 4}, QStringLiteral("InvDate"));
    r.runningSum(QStringLiteral("half"), QStringLiteral("Turnover"), true);
    notes.sum({110, 0, 30, 4}, QStringLiteral("half")).mask(QStringLiteral("### ##0.00"));
    r.totals(QStringLiteral("TOTAL FOR PERIOD")).shadeWhen(QColor(0xDD, 0xDD, 0xDD), [](const ReportContext &) { return true; });
    r.pageHeader(0).pageText({150, 0, 40, 6}, [](int page, int pages) {
        return QStringLiteral("%1/%2").arg(page).arg(pages);
    }).right();
    r.titleBand(8).text({0, 0, 190, 8}, QStringLiteral("Corner Deli: the first quarter")).size(14).bold();
    return r;
}

// Labels down three columns, a band across the page between them, and a newly paged summary.
Report labelReport()
{
    Report r(QStringLiteral("Shelf Labels"));
    ReportData data({QStringLiteral("Code"), QStringLiteral("Desc"), QStringLiteral("Price"), QStringLiteral("Shelf")});
    for (int i = 0; i < 160; ++i)
        data.append({QStringLiteral("%1").arg(600100 + i * 7), QStringLiteral("Label item %1").arg(i), 0.5 + i * 1.25,
                     QStringLiteral("Shelf %1").arg(i / 50)});
    r.setData(data);
    r.setLandscape();
    r.setMargins(8, 12, 8, 12);
    r.setColumns(3, 4);
    r.group(QStringLiteral("Shelf")).header(8).field({0, 0, 100, 8}, QStringLiteral("Shelf")).bold();
    Band &label = r.detail(18);
    label.rect({0, 0, r.columnWidth(), 17}, 0.3);
    label.field({2, 1, 40, 5}, QStringLiteral("Code"));
    label.field({2, 6, 60, 5}, QStringLiteral("Desc")).clip();
    label.field({50, 11, 30, 5}, QStringLiteral("Price")).mask(QStringLiteral("R ##0.00")).right();
    label.ellipse({75, 2, 8, 8}).fill(QColor(0xFF, 0xEE, 0x00));
    label.line(0, 16, 40, 16, 0.1);
    r.summary(10).newPage().text({0, 0, 100, 8}, QStringLiteral("END OF LABELS"));
    r.pageFooter(6).pageNumbers({180, 0, 60, 5}).right().size(8);
    return r;
}

void compareWithGolden(const QString &name, const ReportDocument &document)
{
    const QString path = TestPaths::sourceDir() + QStringLiteral("/tests/reports/golden/") + name + QStringLiteral(".txt");
    const QString laid = dump(document);
    if (qEnvironmentVariableIsSet("MARQUETA_WRITE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(laid.toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = laid.split(QLatin1Char('\n'));
    // The first line that differs, with what stood there before, says what moved.
    for (int i = 0; i < qMin(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual.at(i).toStdString(), expected.at(i).toStdString()) << name.toStdString() << " line " << i + 1;
    ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
}

} // namespace

TEST(ReportGolden, aLongGroupedListPrintsEveryPageAsBefore)
{
    const ReportDocument document = salesReport().layout(GoldenPrintedAt);
    ASSERT_GT(document.pageCount(), 25);
    compareWithGolden(QStringLiteral("grouped-list"), document);
}

TEST(ReportGolden, labelsInColumnsPrintEveryPageAsBefore)
{
    const ReportDocument document = labelReport().layout(GoldenPrintedAt);
    ASSERT_GT(document.pageCount(), 3);
    compareWithGolden(QStringLiteral("labels"), document);
}
