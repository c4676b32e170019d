/*
 * Builds a printable GRV document from one query that joins each purchase header to its supplier
 * and its lines. Rows come back ordered by GRV number, so the "PurNo" group opens a new page with
 * its header band for each GRV. The detail band prints the lines, the group footer sums their
 * totals, and a page footer shows the company's address lines. All positions are in millimetres,
 * and the line columns share the `Col` table so that the header captions line up over the fields.
 */
#include "GrvDocument.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/reports/engine/ReportEngine.h"
#include "common/GlobVars.h"
#include "platform/Database.h"

#include <QStringList>

namespace GrvDocument {

namespace {

const QString Money = QStringLiteral("### ##0.00");
const QString Quantity = QStringLiteral("### ##0.###");

// Columns of the line table (mm from the left margin).
struct Col {
    // `left` is measured from the left content margin and `width` is the column's width. The five
    // columns sit side by side from 0 to 190 mm.
    double left, width;
};
constexpr Col Code{0, 30}, Description{30, 90}, Qty{120, 20}, Each{140, 25}, Total{165, 25};

} // namespace

ReportDocument layout(const Database &db, const QStringList &purNos, const QString &company)
{
    const SqlDialect &dialect = db.dialect();
    QStringList numbers;
    QVariantList values;
    // Each number becomes its own case-insensitive condition, wrapped in parentheses, and its
    // bound values are appended in the same order as the SQL. With "A1" and "B2" the WHERE clause
    // reads "(cond A1) OR (cond B2)".
    for (const QString &no : purNos) {
        const SqlDialect::Condition number = dialect.equalsIgnoringCaseIndexed(QStringLiteral("H.PurNo"), no);
        // An empty list yields "1 = 0", so no rows are returned instead of producing an empty
        // WHERE clause.
        numbers << QLatin1Char('(') + number.sql + QLatin1Char(')');
        values << number.values;
    }
    // One row per line, with its GRV and supplier; a GRV without lines still gets its page.
    const QString sql = QStringLiteral("SELECT H.PurNo, H.PurDate, H.PurSupplier, H.PurName, S.SuppCompany, S.SuppAdd1, S.SuppAdd2, S.SuppAdd3, S.SuppPAdd, "
                                       "D.PurDetID, D.PurDetStkCode, D.PurDetStkDesc, D.PurDetQty, D.PurDetPrice, D.PurDetTotal "
                                       "FROM PurHead H LEFT JOIN Supplier S ON ") +
                        dialect.sameIgnoringCase(QStringLiteral("S.SuppAcc"), QStringLiteral("H.PurSupplier")) + QStringLiteral(" LEFT JOIN PurDets D ON ") +
                        dialect.sameIgnoringCase(QStringLiteral("D.PurDetInvNo"), QStringLiteral("H.PurNo")) + QStringLiteral(" WHERE ") +
                        (numbers.isEmpty() ? QStringLiteral("1 = 0") : numbers.join(QStringLiteral(" OR "))) +
                        QStringLiteral(" ORDER BY H.PurNo, H.PurID, D.PurDetID");

    // `setPrintIfEmpty(false)` keeps the report from printing a page when no GRV matched.
    Report report(QStringLiteral("GRV"));
    report.setData(ReportData::fromQuery(db, sql, values));
    report.setPrintIfEmpty(false);
    report.setMargins(10, 12, 10, 12);
    const double width = report.contentWidth();

    // The header is 78 mm tall and starts a new page, which is why each GRV begins on its own
    // page.
    ReportGroup &grv = report.group(QStringLiteral("PurNo"));
    Band &head = grv.header(78).newPage();
    head.text({0, 0, width, 9}, company).bold().size(16).center();
    head.text({0, 11, width, 10}, QStringLiteral("GRV")).bold().size(20).center();
    head.line(0, 23, width, 23, 0.4);
    head.text({0, 27, 20, 5}, QStringLiteral("From:")).bold();
    head.expr({20, 27, 90, 5}, [](const ReportContext &c) {
        // When the supplier's company name is empty, the header falls back to the name stored on
        // the GRV itself.
        const QString name = c.text(QStringLiteral("SuppCompany"));
        return name.isEmpty() ? c.value(QStringLiteral("PurName")) : QVariant(name);
    }).bold();
    head.field({20, 32, 90, 5}, QStringLiteral("SuppAdd1"));
    head.field({20, 37, 90, 5}, QStringLiteral("SuppAdd2"));
    head.field({20, 42, 90, 5}, QStringLiteral("SuppAdd3"));
    head.field({20, 47, 90, 5}, QStringLiteral("SuppPAdd"));
    // The label-and-value block is 75 mm wide and ends at the right edge. For a 190 mm content
    // width, the labels start at 115 mm and the values run from 140 mm to 190 mm.
    const double labels = width - 75;
    head.text({labels, 27, 25, 5}, QStringLiteral("Acc No:")).bold();
    head.field({labels + 25, 27, 50, 5}, QStringLiteral("PurSupplier"));
    head.text({labels, 32, 25, 5}, QStringLiteral("Date:")).bold();
    head.expr({labels + 25, 32, 50, 5}, [](const ReportContext &c) { return QVariant(SqlDates::toDate(c.value(QStringLiteral("PurDate")))); });
    head.text({labels, 37, 25, 5}, QStringLiteral("GRV No.:")).bold();
    head.field({labels + 25, 37, 50, 5}, QStringLiteral("PurNo"));
    // The grey bar from 66 mm to 73 mm sits behind the captions, which are placed 1 mm below its
    // top.
    head.rect({0, 66, width, 7}, 0.3).fill(QColor(0xE8, 0xE8, 0xE8));
    head.text({Code.left + 1, 67, Code.width, 5}, QStringLiteral("Code")).bold();
    head.text({Description.left, 67, Description.width, 5}, QStringLiteral("Description")).bold();
    head.text({Qty.left, 67, Qty.width, 5}, QStringLiteral("Qty")).bold().right();
    head.text({Each.left, 67, Each.width, 5}, QStringLiteral("Each")).bold().right();
    // The Total caption and field are 1 mm narrower, so right-aligned text stays clear of the
    // table's right edge. The Code column is inset 1 mm from the left for the same reason.
    head.text({Total.left, 67, Total.width - 1, 5}, QStringLiteral("Total")).bold().right();

    Band &line = report.detail(6);
    // A GRV that has no lines still produces one joined row with a null PurDetID. This condition
    // prints its header and footer but no empty line.
    line.printWhen([](const ReportContext &c) { return !c.value(QStringLiteral("PurDetID")).isNull(); });
    // Clipping keeps a long code or description inside its own column. The description is 2 mm
    // narrower to leave a gap before Qty.
    line.field({Code.left + 1, 0.5, Code.width - 1, 5}, QStringLiteral("PurDetStkCode")).clip();
    line.field({Description.left, 0.5, Description.width - 2, 5}, QStringLiteral("PurDetStkDesc")).clip();
    line.field({Qty.left, 0.5, Qty.width, 5}, QStringLiteral("PurDetQty")).mask(Quantity).right();
    line.field({Each.left, 0.5, Each.width, 5}, QStringLiteral("PurDetPrice")).mask(Money).right();
    line.field({Total.left, 0.5, Total.width - 1, 5}, QStringLiteral("PurDetTotal")).mask(Money).right();

    Band &footer = grv.footer(14);
    footer.line(Each.left, 1, width, 1, 0.4);
    // The label box runs from 110 mm to 165 mm, so its right-aligned text ends exactly where the
    // total column begins.
    footer.text({Each.left - 30, 3, 55, 6}, QStringLiteral("GRV Total")).bold().right();
    // The sum covers the PurDetTotal values of the current GRV group only. Rows without lines add
    // nothing to it.
    footer.sum({Total.left, 3, Total.width - 1, 6}, QStringLiteral("PurDetTotal")).mask(Money).bold().right();

    Band &page = report.pageFooter(8);
    page.line(0, 1, width, 1, 0.2);
    QStringList address;
    // Company lines are trimmed, blank ones are dropped, and the rest are joined by a spaced bar.
    // The fixed text is used only when no line is left.
    for (const QString &l : GlobVars::CompanyLines)
        if (!l.trimmed().isEmpty())
            address << l.trimmed();
    page.text({0, 2.5, width, 5}, address.isEmpty() ? QStringLiteral("Goods received voucher") : address.join(QStringLiteral("  |  "))).size(8).center();
    return report.layout(TDM::programNow());
}

} // namespace GrvDocument
