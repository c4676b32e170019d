// Report rows read from a real query on both engines: fields are found by the names the SQL gives them,
// whatever case the engine hands them back in, and the values keep their types for the masks.

#include "backoffice/reports/ReportRows.h"
#include "backoffice/reports/engine/ReportEngine.h"
#include "backoffice/reports/engine/ReportFormat.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <ctime>
#include <gtest/gtest.h>

TEST(ReportData, aQueryWithBoundValuesFeedsTheBandsByItsAliases)
{
    TestDatabase test;
    Database &db = test.open();
    db.execDirect(QStringLiteral("CREATE TABLE RepLines (Dept varchar(10), Amount numeric(12,2), Qty integer)"));
    for (const auto &[dept, amount, qty] : {std::tuple{"Bakery", 10.5, 2}, {"Bakery", 2.25, 1}, {"Deli", 4.0, 3}, {"Deli'x", 1.0, 1}})
        db.exec(QStringLiteral("INSERT INTO RepLines (Dept, Amount, Qty) VALUES (?, ?, ?)"), {QString::fromUtf8(dept), amount, qty});

    Report report(QStringLiteral("Departments"));
    report.setData(ReportData::fromQuery(db,
        QStringLiteral("SELECT Dept AS Category, SUM(Amount) AS Total, SUM(Qty) AS TQty FROM RepLines "
                       "WHERE Dept <> ? GROUP BY Dept ORDER BY Dept"),
        {QStringLiteral("Deli'x")}));
    Band &detail = report.detail(5);
    detail.field({0, 0, 40, 5}, QStringLiteral("Category"));
    detail.field({40, 0, 20, 5}, QStringLiteral("TQty")).mask(QStringLiteral("### ##0"));
    detail.field({60, 0, 20, 5}, QStringLiteral("Total")).mask(QStringLiteral("### ##0.00"));
    report.summary(5).sum({60, 0, 20, 5}, QStringLiteral("Total")).mask(QStringLiteral("### ##0.00"));

    const ReportDocument document = report.layout();
    QStringList lines;
    for (const LaidRow &row : document.rows)
        if (row.band == BandKind::Detail || row.band == BandKind::Summary)
            lines << row.texts().join(QLatin1Char('|'));
    EXPECT_EQ(lines, (QStringList{"Bakery|3|12.75", "Deli|3|4.00", "16.75"}));
}

// A list's rows as readReportRows reads them: days and stamps as the till wrote them, whatever the
// station's zone, the hour a clock change skips included; names asked in any case find their column;
// derived columns see the row; an invoice's date on each of its lines is the same day.
TEST(ReportData, aListsRowsKeepTheStoredDaysAndTimesAndFindTheirColumnsByAnyCase)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/London"); // 01:00 to 02:00 on 30 March 2025 is skipped there
    tzset();
    TestDatabase test;
    Database &db = test.open();
    db.execDirect(QStringLiteral("CREATE TABLE RepStamps (Id integer, Stamp varchar(19), Amount numeric(12,2))"));
    const char *stamps[] = {"2025-03-30 01:30:00", "2025-03-30 01:30:00", "2025-03-30 02:15:00", "2025-10-26 01:30:00"};
    for (int i = 0; i < 4; ++i)
        db.exec(QStringLiteral("INSERT INTO RepStamps (Id, Stamp, Amount) VALUES (?, ?, ?)"), {i, QString::fromLatin1(stamps[i]), 2.5 * i});
    const ReportData rows = readReportRows(db, QStringLiteral("SELECT Id, Stamp AS Moment, Stamp AS Day, Amount FROM RepStamps ORDER BY Id"), {},
                                           {{QStringLiteral("Day")},
                                            {QStringLiteral("Moment")},
                                            {{QStringLiteral("Twice"), [](const RowValues &r) { return 2 * r.number(QStringLiteral("AMOUNT")); }}}});
    ASSERT_EQ(rows.rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString stored = QString::fromLatin1(stamps[i]);
        const QString asStored = stored.mid(8, 2) + u'/' + stored.mid(5, 2) + u'/' + stored.left(4) + u' ' + stored.mid(11);
        EXPECT_EQ(formatReportValue(rows.value(i, QStringLiteral("moment")), QString(), QStringLiteral("dd/MM/yyyy HH:mm:ss")).text, asStored);
        EXPECT_EQ(rows.value(i, QStringLiteral("DAY")).toDate(), QDate::fromString(QString::fromLatin1(stamps[i]).left(10), Qt::ISODate));
        EXPECT_DOUBLE_EQ(rows.value(i, QStringLiteral("Twice")).toDouble(), 5.0 * i);
    }
    EXPECT_EQ(formatReportValue(rows.value(0, QStringLiteral("Moment")), QString(), QStringLiteral("HH:mm")).text, QStringLiteral("01:30"));
    EXPECT_EQ(rows.fieldIndex(QStringLiteral("NoSuchColumn")), -1);
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}
