/*
 * Builds the A4 "TAX INVOICE" report of one stored invoice. compute reads the debtor, the head row
 * and the printable detail lines into members. build then lays out the header, title, column,
 * detail, summary and footer bands from those members only, so compute must run first. The account
 * and cash variants differ only in cashInvoice(), which decides between the debtor block and the
 * "Cash" heading.
 */
#include "A5Invoice.h"

#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Column names are looked up in lower case, so the row maps hold lower-case keys. A missing column
// gives an invalid QVariant, which reads as 0 or as an empty string.
QVariant valueOf(const QVariantMap &row, const char *column)
{
    return row.value(QString::fromLatin1(column).toLower());
}

} // namespace

QString invoiceQuantityText(double qty)
{
    // The 'g' format with 12 significant digits prints no trailing zeros, so 2 prints as "2" and
    // 0.5 as "0.5".
    return QString::number(roundTo(qty, 3), 'g', 12);
}

QString TfrmA5Invoice::vatLabel() const
{
    // With an empty head row both figures read as 0.
    return QStringLiteral("VAT @") + FormatFloat(QStringLiteral("##0.00"), valueOf(m_head, "InvVatPerc").toDouble()) +
           QStringLiteral("% included: ") + FormatFloat(QStringLiteral("### ##0.00"), valueOf(m_head, "InvVATAmt").toDouble());
}

QString TfrmA5Invoice::itemsLabel() const
{
    // The item count is rounded to a whole number, so 2.6 prints as 3.
    return QStringLiteral("Number of Items: ") + FormatFloat(QStringLiteral("##0"), qRound64(valueOf(m_head, "InvNumItems").toDouble()));
}

void TfrmA5Invoice::compute(const Database &db)
{
    // An invoice number that is not numeric reads as 0.
    const int invNo = ReportInvoiceNo.trimmed().toInt();
    // An empty account skips the query and leaves an empty map. Otherwise the account is matched
    // ignoring case, and the lowest DbtID wins when there are duplicates.
    m_client = DebtorAcc.trimmed().isEmpty()
                   ? QVariantMap()
                   : db.firstRow(QStringLiteral("SELECT * FROM Debtors WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("DbtAcc")) +
                                      QStringLiteral(" ORDER BY DbtID"),
                              {DebtorAcc.trimmed()});
    // When the number has more than one head row, the one with the lowest InvID is used.
    m_head = db.firstRow(QStringLiteral("SELECT * FROM InvHead WHERE InvNo = ? ORDER BY InvID"), {invNo});
    // A NULL code is kept explicitly, because "<> '@!'" is not true for NULL. Lines coded "@!" are
    // left out here, in the query.
    QSqlQuery q = db.exec(QStringLiteral("SELECT InvDetPLU, InvDetDesc, InvDetQty, InvDetPrice, InvDetTotal FROM InvDetails "
                                         "WHERE InvDetInvNo = ? AND (InvDetPLU IS NULL OR InvDetPLU <> '@!') ORDER BY InvLineNo, InvDetID"),
                          {invNo});
    m_lines = ReportData({QStringLiteral("InvDetPLU"), QStringLiteral("InvDetDesc"), QStringLiteral("InvDetQty"), QStringLiteral("InvDetPrice"),
                          QStringLiteral("InvDetTotal")});
    while (q.next()) {
        const QString plu = q.value(0).toString();
        // A sub-line (a modifier and the like) prints indented under its item.
        const QString desc = plu == QLatin1String(" ") ? QStringLiteral("    ") + q.value(1).toString() : q.value(1).toString();
        m_lines.append({plu, desc, q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()});
    }
    // The read is checked after the loop, so a failed read is reported as an error rather than
    // taken as fewer lines.
    db.throwIfReadFailed(q);
}

void TfrmA5Invoice::build(StandardReport &report)
{
    report.setData(m_lines);
    const double width = report.contentWidth();

    // The header band is 33 mm tall. The name takes 0–8 mm and the four address lines start at 8,
    // 13, 18 and 23 mm, ending at 28 mm.
    Band &header = report.pageHeader(33);
    header.text({0, 0, 130, 8}, GlobVars::CompanyName).bold().size(14);
    for (int i = 0; i < 4; ++i)
        header.text({0, 8.0 + 5.0 * i, 130, 5}, GlobVars::CompanyLines[size_t(i)]);
    if (!GlobVars::CompanyLogo.isNull())
        header.image({width - 50, 0, 50, 28}, GlobVars::CompanyLogo);

    const bool account = !cashInvoice();
    // An account invoice needs 50 mm for its five-line block (23 to 48 mm); a cash invoice needs
    // 30 mm.
    Band &title = report.titleBand(account ? 50 : 30);
    title.text({0, 1, 90, 8}, QStringLiteral("TAX INVOICE")).bold().size(14);
    if (IsCopy)
        title.text({width - 95, 1, 95, 8}, QStringLiteral("*** COPY ***")).bold().size(12).color(CopyMarkColour).right();
    const QDateTime date = SqlDates::toDateTime(valueOf(m_head, "InvDate"));
    title.text({0, 11, 25, 5}, QStringLiteral("Date:")).bold();
    title.value({25, 11, 50, 5}, date.isValid() ? QVariant(date.date()) : QVariant());
    title.text({0, 16, 25, 5}, QStringLiteral("Invoice No:")).bold();
    // When there is no head row, the title falls back to the number that was asked for.
    title.text({25, 16, 50, 5}, m_head.isEmpty() ? ReportInvoiceNo.trimmed() : valueOf(m_head, "InvNo").toString());
    if (account) {
        const char *address[] = {"DbtCompany", "DbtAdd1", "DbtAdd2", "DbtAdd3", "DbtPAdd"};
        for (int i = 0; i < 5; ++i)
            title.text({0, 23.0 + 5.0 * i, 100, 5}, valueOf(m_client, address[i]).toString()).bold(i == 0);
        // For an unknown debtor the terms and amounts print empty, not as zero.
        const bool known = !m_client.isEmpty();
        // The credit left is the limit minus the balance: a limit of 5000 and a balance of 1200
        // leave 3800.
        const double creditLeft = valueOf(m_client, "DbtCrLim").toDouble() - valueOf(m_client, "DbtBalance").toDouble();
        const QStringList captions{QStringLiteral("Account No"), QStringLiteral("Terms (days)"), QStringLiteral("Credit Limit:"),
                                   QStringLiteral("Balance:"), QStringLiteral("Credit Available:")};
        // The account and its terms as they are on file; the amounts as figures.
        const QVariantList values{valueOf(m_client, "DbtAcc").toString(), known ? valueOf(m_client, "DbtTerms").toString() : QString(),
                                  known ? QVariant(valueOf(m_client, "DbtCrLim").toDouble()) : QVariant(),
                                  known ? QVariant(valueOf(m_client, "DbtBalance").toDouble()) : QVariant(), known ? QVariant(creditLeft) : QVariant()};
        for (int i = 0; i < 5; ++i) {
            title.text({width - 85, 23.0 + 5.0 * i, 40, 5}, captions[i]).bold();
            BandItem &value = title.value({width - 45, 23.0 + 5.0 * i, 45, 5}, values[i]).right();
            // Only the three amounts (indices 2 to 4) get a money mask; the account and terms
            // print as stored.
            if (i >= 2)
                value.mask(QStringLiteral("###,###,##0.00"));
        }
    } else {
        title.text({0, 23, 60, 6}, QStringLiteral("Cash")).bold().size(11);
    }

    struct Column {
        const char *caption, *field;
        double left, width;
        const char *mask;
    };
    // The Total column takes whatever width is left: on a 190 mm content width it is 25 mm.
    const Column columns[] = {{"Code", "InvDetPLU", 0, 30, nullptr},
                              {"Description", "InvDetDesc", 30, 90, nullptr},
                              {"Qty", "InvDetQty", 120, 20, nullptr},
                              {"Each", "InvDetPrice", 140, 25, "###,###,##0.000"},
                              {"Total", "InvDetTotal", 165, width - 165, "###,###,##0.00"}};
    Band &captions = report.columnHeader(7);
    captions.line(0, 0.5, width, 0.5, 0.3);
    captions.line(0, 6.5, width, 6.5, 0.3);
    Band &detail = report.detail(StandardReport::RowHeight);
    detail.alternate(InvoiceShade, InvoiceShade);
    for (const Column &c : columns) {
        // Each cell is inset by half a millimetre on each side.
        const QRectF cell(c.left + 0.5, 0, c.width - 1.0, StandardReport::RowHeight);
        // The columns from 120 mm on hold numbers, so their captions are right-aligned to match.
        const bool number = c.left >= 120;
        BandItem &caption = captions.text(cell.translated(0, 1), QLatin1String(c.caption)).bold();
        if (number)
            caption.right();
        if (QLatin1String(c.field) == QLatin1String("InvDetQty"))
            // Printed as invoiceQuantityText prints it, and a number in the Excel export.
            detail.expr(cell, [](const ReportContext &r) { return QVariant(roundTo(r.number(QStringLiteral("InvDetQty")), 3)); }).right();
        else {
            BandItem &item = detail.field(cell, QLatin1String(c.field)).clip();
            if (c.mask)
                item.mask(QLatin1String(c.mask)).right();
        }
    }

    Band &totals = report.summary(20);
    totals.line(0, 0.5, width, 0.5, 0.3);
    totals.text({120.5, 1.5, 44, 6}, QStringLiteral("Total")).bold().size(11);
    // The total comes from the head row and reads as 0 when there is none.
    totals.value({165.5, 1.5, width - 166, 6}, valueOf(m_head, "InvTotal").toDouble()).mask(QStringLiteral("### ##0.00")).bold().size(11).right();
    totals.text({0.5, 8, 119, 5}, vatLabel());
    totals.text({0.5, 13, 119, 5}, itemsLabel());

    Band &footer = report.pageFooter(6);
    footer.line(0, 0.5, width, 0.5, 0.2);
    // The page numbers fill the right half of the footer.
    footer.pageNumbers({width / 2, 1, width / 2, 5}).right().size(8);
}
