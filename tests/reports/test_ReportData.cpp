// Report rows read from a real query on both engines: fields are found by the names the SQL gives them,
// whatever case the engine hands them back in, and the values keep their types for the masks.

#include "backoffice/reports/engine/ReportEngine.h"
#include "tests/support/TestDatabase.h"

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
