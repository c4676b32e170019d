/*
 * Loads a stored slip's lines and lays them out as an A4 report. compute reads every row of the
 * subclass's table whose serial equals Serial into rows, and build turns rows into the report's
 * data and bands. build reads nothing but rows, so it shows whatever the last compute loaded.
 */
#include "StoredSlipReports.h"

#include "common/GlobVars.h"
#include "platform/Database.h"

#include <QSqlQuery>

void TStoredSlipReport::compute(const Database &db)
{
    const QString p = QLatin1String(m_prefix);
    // The prefix begins every column name. For "CU" this selects CUDesc and CUFld1 to CUFld4 from
    // CUReport where CUSerial matches. Table and prefix are spliced into the text; only the serial
    // is bound.
    QString sql = QStringLiteral("SELECT %1Desc, %1Fld1, %1Fld2, %1Fld3, %1Fld4 FROM %2 WHERE %1Serial = ?").arg(p, QLatin1String(m_table));
    // Without an order column the rows come back in whatever order the database returns them.
    if (m_order)
        sql += QStringLiteral(" ORDER BY ") + QLatin1String(m_order);
    // Cleared first so that a second compute replaces the earlier slip's lines instead of adding
    // to them.
    rows.clear();
    QSqlQuery q = db.exec(sql, {Serial});
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
    db.throwIfReadFailed(q);
}

void TStoredSlipReport::build(StandardReport &report)
{
    QVector<QVariantList> data;
    data.reserve(rows.size());
    for (const StoredSlipRow &r : rows)
        data.push_back({r.desc, r.fld1, r.fld2, r.fld3, r.fld4});
    // These column names are the ones the detail fields below bind to by name.
    report.setData(ReportData({QStringLiteral("Desc"), QStringLiteral("Fld1"), QStringLiteral("Fld2"), QStringLiteral("Fld3"), QStringLiteral("Fld4")},
                              data));
    // The stored lines carry their own headings: the page header is the company and the title.
    const double width = report.contentWidth();
    Band &header = report.pageHeader(15);
    header.line(0, 0.5, width, 0.5, 0.4);
    header.text({0, 2, width, 6}, GlobVars::CompanyName).bold().size(11);
    header.text({0, 8, width, 6}, RepLabel).bold().size(10);

    // The description and the four fields in a fixed-pitch font, so the slip's columns line up as printed.
    const double descWidth = 75, fieldWidth = (width - descWidth) / 4;
    Band &detail = report.detail(StandardReport::RowHeight);
    // Both colours are the same, so every row gets the same grey background.
    detail.alternate(QColor(234, 234, 234), QColor(234, 234, 234));
    // Each field is inset by 0.5 and narrowed by 1 so neighbouring columns keep a gap. clip cuts
    // over-long text instead of letting it run into the next column.
    detail.field({0.5, 0, descWidth - 1, StandardReport::RowHeight}, QStringLiteral("Desc")).family(QStringLiteral("DejaVu Sans Mono")).size(8.5).clip();
    for (int i = 0; i < 4; ++i)
        detail.field({descWidth + fieldWidth * i + 0.5, 0, fieldWidth - 1, StandardReport::RowHeight}, QStringLiteral("Fld%1").arg(i + 1))
            .family(QStringLiteral("DejaVu Sans Mono"))
            .size(8.5)
            .right()
            .clip();

    report.standardPageFooter();
}
