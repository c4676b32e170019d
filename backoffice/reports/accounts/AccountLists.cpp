/*
 * Builds the debtor list, the creditor list and the creditor balance status. Each form's compute
 * fills a default title, reads rows through readAccountRows, and keeps the result in m_rows. The
 * read is ordered case-blind by the dialect, with the row id as the final tie-break. build only
 * hands m_rows to the report with the matching column set, so it relies on compute having run. The
 * debtor list derives a credit mode and the credit left for each row. The balance status drops
 * rows that are paid to the cent, recomputes each balance, and numbers the supplier blocks for
 * shading.
 */
#include "AccountLists.h"

#include "AccountRows.h"
#include "common/NumberFormat.h"

namespace {


// CreditMode and CreditLeft are not Debtors columns. compute creates them under these same names
// in m_rows, so the column set fits both the read and the shown rows.
QVector<ReportColumn> debtorColumns()
{
    return {ReportColumn(QStringLiteral("Account No"), QStringLiteral("DbtAcc"), 30),
            ReportColumn(QStringLiteral("Name"), QStringLiteral("DbtCompany"), 62),
            ReportColumn(QStringLiteral("Telephone"), QStringLiteral("DbtTel"), 30),
            ReportColumn(QStringLiteral("Credit Limit"), QStringLiteral("DbtCrLim"), 32).withMask(Masks::BigMoney),
            ReportColumn(QStringLiteral("Discount"), QStringLiteral("DbtDisc"), 22).withMask(QStringLiteral("##0.00")),
            ReportColumn(QStringLiteral("Credit Mode"), QStringLiteral("CreditMode"), 28),
            ReportColumn(QStringLiteral("Account Balance"), QStringLiteral("DbtBalance"), 36).withMask(Masks::BigMoney),
            ReportColumn(QStringLiteral("Credit Available"), QStringLiteral("CreditLeft"), 36).withMask(Masks::BigMoney)};
}

QVector<ReportColumn> creditorColumns()
{
    return {ReportColumn(QStringLiteral("Account No"), QStringLiteral("SuppAcc"), 35), ReportColumn(QStringLiteral("Name"), QStringLiteral("SuppCompany"), 70),
            ReportColumn(QStringLiteral("Contact"), QStringLiteral("SuppContact"), 50), ReportColumn(QStringLiteral("Address"), QStringLiteral("SuppAdd1"), 75),
            ReportColumn(QStringLiteral("Telephone"), QStringLiteral("SuppTel"), 35)};
}

// Total, Paid to Date and Balance are marked totalled, which the per-supplier footer added in
// build depends on.
QVector<ReportColumn> balanceColumns()
{
    return {ReportColumn(QStringLiteral("Date"), QStringLiteral("PurDate"), 30).withDateFormat(QStringLiteral("dd/MM/yyyy")),
            ReportColumn(QStringLiteral("Invoice/GRV No"), QStringLiteral("PurNo"), 45),
            ReportColumn(QStringLiteral("Total"), QStringLiteral("PurTotal"), 35).withMask(Masks::BigMoney).totalled(),
            ReportColumn(QStringLiteral("Paid to Date"), QStringLiteral("PurPaid"), 35).withMask(Masks::BigMoney).totalled(),
            ReportColumn(QStringLiteral("Balance"), QStringLiteral("Balance"), 35).withMask(Masks::BigMoney).totalled()};
}

// A title already set in RepLabel is kept. Only an empty one falls back to the form's reportTitle.
void titleByDefault(TReportForm &form)
{
    if (form.RepLabel.isEmpty())
        form.RepLabel = form.reportTitle();
}

} // namespace

void TfrmDebtorList::compute(const Database &db)
{
    titleByDefault(*this);
    // The accounts in one order on both engines, whatever the case of their letters.
    ReportData raw = readAccountRows(db, QStringLiteral("SELECT DbtAcc, DbtCompany, DbtTel, DbtCrLim, DbtDisc, DbtLimMode, DbtBalance FROM Debtors ORDER BY ")
                                             + db.dialect().orderIgnoringCase({QStringLiteral("DbtAcc")}) + QStringLiteral(", DbtID"),
                                     {},
                                     debtorColumns());
    // These output fields replace DbtLimMode with CreditMode and add CreditLeft. The order matches
    // the values appended below.
    m_rows = ReportData({QStringLiteral("DbtAcc"), QStringLiteral("DbtCompany"), QStringLiteral("DbtTel"), QStringLiteral("DbtCrLim"), QStringLiteral("DbtDisc"),
                         QStringLiteral("CreditMode"), QStringLiteral("DbtBalance"), QStringLiteral("CreditLeft")});
    for (int r = 0; r < raw.rowCount(); ++r) {
        bool number = false;
        // DbtLimMode is read as trimmed text. A nonzero number gives Block, while zero, blank or
        // non-numeric text gives Warn. For example, " 1" gives Block and "X" gives Warn.
        const int mode = raw.value(r, QStringLiteral("DbtLimMode")).toString().trimmed().toInt(&number);
        const double limit = raw.value(r, QStringLiteral("DbtCrLim")).toDouble(), balance = raw.value(r, QStringLiteral("DbtBalance")).toDouble();
        // Credit left is the limit less the balance, passed through roundMoney. For example, a
        // limit of 1000 and a balance of 1250.50 give -250.50, so an account over its limit shows
        // a negative amount.
        m_rows.append({raw.value(r, QStringLiteral("DbtAcc")), raw.value(r, QStringLiteral("DbtCompany")), raw.value(r, QStringLiteral("DbtTel")), limit,
                       raw.value(r, QStringLiteral("DbtDisc")).toDouble(), number && mode != 0 ? QStringLiteral("Block") : QStringLiteral("Warn"), balance,
                       roundMoney(limit - balance)});
    }
}

void TfrmDebtorList::build(StandardReport &report)
{
    report.setData(m_rows);
    report.columns(debtorColumns());
}

void TfrmCreditorList::compute(const Database &db)
{
    titleByDefault(*this);
    // Creditor rows are stored exactly as read, with no derived fields.
    m_rows = readAccountRows(db, QStringLiteral("SELECT SuppAcc, SuppCompany, SuppContact, SuppAdd1, SuppTel FROM Supplier ORDER BY ")
                                     + db.dialect().orderIgnoringCase({QStringLiteral("SuppAcc")}) + QStringLiteral(", SuppID"),
                             {},
                             creditorColumns());
}

void TfrmCreditorList::build(StandardReport &report)
{
    report.setData(m_rows);
    report.columns(creditorColumns());
}

void TfrmCreditorStat::compute(const Database &db)
{
    titleByDefault(*this);
    // Unpaid by a cent or more, in cents; the balance status does not take the credits off.
    ReportData raw = readAccountRows(db,
                                     QStringLiteral("SELECT PurSupplier, PurDate, PurNo, PurTotal, PurPaid, COALESCE(PurTotal, 0) - COALESCE(PurPaid, 0) AS Balance "
                                                    "FROM PurHead WHERE COALESCE(PurTotal, 0) - COALESCE(PurPaid, 0) > 0.0001 ORDER BY ")
                                         + db.dialect().orderIgnoringCase({QStringLiteral("PurSupplier"), QStringLiteral("PurNo")}) + QStringLiteral(", PurID"),
                                     {}, balanceColumns());
    // Each supplier's rows carry the number of its block, which decides their shade.
    QStringList fields = raw.fields();
    // Block is appended after every read field, matching each row below, which copies all read
    // fields and then adds the block number.
    fields << QStringLiteral("Block");
    m_rows = ReportData(fields);
    // block starts at -1, so the first kept row opens block 0. Each change of PurSupplier in the
    // query's order opens the next block. For example, suppliers A, A, B, C give blocks 0, 0, 1,
    // 2. Skipped rows never open a block.
    int block = -1;
    QString supplier;
    for (int r = 0; r < raw.rowCount(); ++r) {
        // The SQL already keeps rows unpaid by more than 0.0001. This second test compares both
        // amounts after roundCents and skips a row whose total does not exceed paid. For example,
        // a total of 10.004 and a paid amount of 10.00 pass the SQL test but are dropped here if
        // both round to 10.00.
        if (roundCents(raw.value(r, QStringLiteral("PurTotal")).toDouble()) <= roundCents(raw.value(r, QStringLiteral("PurPaid")).toDouble()))
            continue;
        const QString account = raw.value(r, QStringLiteral("PurSupplier")).toString();
        if (block < 0 || account != supplier)
            ++block;
        supplier = account;
        QVariantList row;
        for (int f = 0; f < raw.fields().size(); ++f)
            row << raw.value(r, f);
        row[raw.fieldIndex(QStringLiteral("Balance"))] =
            roundMoney(raw.value(r, QStringLiteral("PurTotal")).toDouble() - raw.value(r, QStringLiteral("PurPaid")).toDouble());
        row << block;
        m_rows.append(row);
    }
}

void TfrmCreditorStat::build(StandardReport &report)
{
    report.setData(m_rows);
    // Captions leave the page header and are added to each supplier's group header instead, so
    // they repeat under every supplier's name.
    report.setCaptionsInPageHeader(false);
    Band &detail = report.columns(balanceColumns());
    const double width = report.contentWidth();
    // Odd block numbers are shaded. Blocks 1 and 3 take BlockShade, while 0, 2 and 4 stay plain.
    const auto shaded = [](const ReportContext &c) { return c.value(QStringLiteral("Block")).toInt() % 2 == 1; };
    // Suppliers alternate in blocks: the header, the rows and the footer of one supplier share a shade.
    auto shade = [&](Band &band) { band.shadeWhen(BlockShade, shaded); };
    shade(detail);
    ReportGroup &group = report.group(QStringLiteral("PurSupplier"));
    Band &header = group.header(StandardReport::RowHeight + 8);
    shade(header);
    header.field({0.5, 0.5, width - 1, StandardReport::RowHeight}, QStringLiteral("PurSupplier")).bold();
    report.addCaptions(header, StandardReport::RowHeight + 1.5);
    Band &footer = group.footer(StandardReport::RowHeight + 2);
    shade(footer);
    report.addTotals(footer, QStringLiteral("Total for Supplier"));
}
