/*
 * Builds the shared back-office layout on top of Report. columns() lays out the page header, the
 * detail row and the page footer from the column list. groupBy() and totals() add group header,
 * group footer and summary bands, and addTotals() fills those with sums or total expressions.
 * Every band takes its cell positions from columnLeft(), which adds up the widths of the earlier
 * columns, so all bands line up with the detail cells. setHeaderLines, setShade and
 * setCaptionsInPageHeader are read only inside columns(), and addTotals reads m_columns, so
 * columns() has to come before groupBy() and totals().
 */
#include "StandardReport.h"

#include "common/NumberFormat.h"

double percentOf(double part, double whole)
{
    // A zero whole gives 0 instead of dividing by zero: percentOf(5, 0) is 0 and percentOf(5, 20)
    // is 25.
    return whole == 0.0 ? 0.0 : part / whole * 100.0;
}

StandardReport::StandardReport(const QString &title, const QString &company, const QString &titleLine,
                               PageOrientation orientation)
    : Report(title), m_company(company), m_titleLine(titleLine)
{
    setOrientation(orientation);
}

double StandardReport::columnLeft(int column) const
{
    // Adds the widths of the columns before the given one and stops at the end of the list: with
    // widths 25, 25, 20, column 2 starts at 50, and any index from 3 up gives 70, the full width.
    double left = 0;
    for (int i = 0; i < column && i < m_columns.size(); ++i)
        left += m_columns.at(i).width;
    return left;
}

static Qt::Alignment columnAlignment(const ReportColumn &column)
{
    // An explicit alignment wins. Otherwise a masked (numeric) column is right-aligned and an
    // unmasked one is left-aligned, both centred vertically.
    if (column.alignment)
        return column.alignment;
    return column.mask.isEmpty() ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter);
}

Band &StandardReport::columns(const QVector<ReportColumn> &columns)
{
    m_columns = columns;
    const double width = contentWidth();
    const double lineHeight = 6.0;
    // The captions sit below the company line, the title line and each header line (6 mm each)
    // plus 1 mm: with two header lines, captionTop = 6 × 4 + 1 = 25.
    const double captionTop = lineHeight * (2 + m_headerLines.size()) + 1;
    // The header reaches one caption row lower when it carries the captions: 25 + 6 + 1 = 32 mm in
    // that example, otherwise 26 mm.
    Band &header = pageHeader(m_captionsInPageHeader ? captionTop + lineHeight + 1 : captionTop + 1);
    header.text({0, 0, width, lineHeight}, m_company).bold().size(11);
    header.text({0, lineHeight, width, lineHeight}, m_titleLine).bold().size(10);
    for (int i = 0; i < m_headerLines.size(); ++i)
        header.text({0, lineHeight * (2 + i), width, lineHeight}, m_headerLines.at(i));
    header.line(0, captionTop, width, captionTop, 0.3);
    if (m_captionsInPageHeader)
        addCaptions(header, captionTop);

    Band &row = detail(RowHeight);
    row.alternate(m_shade, m_shade);
    for (int i = 0; i < m_columns.size(); ++i) {
        const ReportColumn &column = m_columns.at(i);
        // Each cell is inset 0.5 mm on both sides, so neighbouring columns keep 1 mm between their
        // texts.
        const QRectF cell(columnLeft(i) + 0.5, 0, column.width - 1.0, RowHeight);
        // A column with an expression uses it in place of its field name.
        BandItem &item = column.value ? row.expr(cell, column.value) : row.field(cell, column.field);
        item.mask(column.mask).align(columnAlignment(column)).clip();
        if (!column.dateFormat.isEmpty())
            item.dateFormat(column.dateFormat);
    }

    // The footer is built here as well, so a report that calls columns() needs no separate
    // standardPageFooter() call.
    standardPageFooter();
    return row;
}

void StandardReport::addCaptions(Band &band, double top)
{
    const double lineHeight = 6.0;
    for (int i = 0; i < m_columns.size(); ++i) {
        const ReportColumn &column = m_columns.at(i);
        const QRectF cell(columnLeft(i) + 0.5, top, column.width - 1.0, RowHeight);
        BandItem &caption = column.captionDate.isValid() ? band.value(cell, column.captionDate) : band.text(cell, column.caption);
        caption.bold().align(columnAlignment(column));
    }
    // The rule sits one line height below the caption top, under the caption row.
    band.line(0, top + lineHeight, contentWidth(), top + lineHeight, 0.3);
}

Band &StandardReport::standardPageFooter()
{
    const double width = contentWidth();
    Band &footer = pageFooter(6);
    footer.line(0, 0.5, width, 0.5, 0.2);
    footer.expr({0, 1, width / 2, 5}, [](const ReportContext &context) {
        // Every page of a layout prints the one moment: its text is made once, not on each page.
        thread_local QDate madeDate;
        thread_local QTime madeTime;
        thread_local QString made;
        const QDateTime &at = context.printedAt();
        // The cache is per thread and keyed on the printed moment. A layout with a different
        // printedAt rebuilds the text, while all pages of one layout reuse it.
        if (made.isNull() || at.date() != madeDate || at.time() != madeTime) {
            made = QStringLiteral("Printed: ") + DateText::format(at, QStringLiteral("dd/MM/yyyy  HH:mm"));
            madeDate = at.date();
            madeTime = at.time();
        }
        return made;
    }).size(8);
    footer.pageNumbers({width / 2, 1, width / 2, 5}).right().size(8);
    return footer;
}

void StandardReport::addTotals(Band &band, const QString &caption)
{
    const double width = contentWidth();
    band.line(0, 0.5, width, 0.5, 0.2);
    // The caption takes the columns before the first total.
    int firstTotal = int(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).total || m_columns.at(i).totalValue) {
            firstTotal = i;
            break;
        }
    // With no totalled column, firstTotal stays at the column count and the caption spans every
    // column's width.
    const double captionWidth = firstTotal > 0 ? columnLeft(firstTotal) : width;
    band.text({0.5, 1, captionWidth - 1.0, RowHeight}, caption).bold();
    for (int i = 0; i < m_columns.size(); ++i) {
        const ReportColumn &column = m_columns.at(i);
        const QRectF cell(columnLeft(i) + 0.5, 1, column.width - 1.0, RowHeight);
        // A column's own total expression comes first. Otherwise a totalled field column sums its
        // field, and a totalled expression column sums its values through a running sum.
        if (column.totalValue)
            band.expr(cell, column.totalValue).mask(column.mask).align(columnAlignment(column)).bold();
        else if (column.total && !column.field.isEmpty())
            band.sum(cell, column.field).mask(column.mask).align(columnAlignment(column)).bold();
        else if (column.total && column.value) {
            // An expression column has no field to sum, so a running sum is registered under a
            // name made from the column index, and the sum item reads it by that name.
            const QString name = QStringLiteral("column %1").arg(i);
            // The expression is captured by value, so the running sum does not refer into
            // m_columns.
            const ReportExpression value = column.value;
            runningSum(name, [value](const ReportContext &context) { return value(context).toDouble(); });
            band.sum(cell, name).mask(column.mask).align(columnAlignment(column)).bold();
        }
    }
}

ReportGroup &StandardReport::groupBy(const QString &field, const QString &footerCaption)
{
    ReportGroup &g = group(field);
    // The header is one row plus 1 mm tall and shows the group field's value, inset 0.5 mm across
    // the whole content width.
    g.header(RowHeight + 1).field({0.5, 0.5, contentWidth() - 1.0, RowHeight}, field).bold();
    // Without a caption, this adds no footer band to the group.
    if (!footerCaption.isEmpty())
        addTotals(g.footer(RowHeight + 2), footerCaption);
    return g;
}

Band &StandardReport::totals(const QString &caption)
{
    // The extra 2 mm leave room for the rule at 0.5 mm and the total row placed at 1 mm.
    Band &band = summary(RowHeight + 2);
    addTotals(band, caption);
    return band;
}
