/*
 * Defines account history reports that share one form. Each subclass returns only a Definition,
 * and TAccountReportForm turns it into one SQL statement with bound values. It reads the rows into
 * m_rows and lays them out grouped by account, with a header giving the account and its name.
 * PeriodFrom and PeriodTo bound the dates by whole days. OneAccount with AccountFilter narrows the
 * rows to one account. Small column helpers keep the Definitions short. The Show functions reach
 * their forms through the launcher table by name, while previewAccountReport runs a form the
 * caller has set up itself.
 */
#include "AccountReports.h"

#include "AccountRows.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/UReports.h"
#include "common/NumberFormat.h"
#include "platform/Database.h"

namespace {

const QString Day = QStringLiteral("dd/MM/yyyy");

// Captions and field names are given as Latin-1 literals. Only columns whose sum is meaningful
// pass totalled, so Paid To Date and Credits pass false.
ReportColumn money(const char *caption, const char *field, double width, bool totalled = false)
{
    ReportColumn column(QLatin1String(caption), QLatin1String(field), width);
    column.withMask(Masks::BigMoney);
    if (totalled)
        column.totalled();
    return column;
}

ReportColumn date(const char *caption, const char *field, double width)
{
    return ReportColumn(QLatin1String(caption), QLatin1String(field), width).withDateFormat(Day);
}

ReportColumn text(const char *caption, const char *field, double width)
{
    return ReportColumn(QLatin1String(caption), QLatin1String(field), width);
}

} // namespace

// The SQL is assembled in a fixed order: the select, the join match and WHERE, the date test, the
// optional account test, extraCondition, and ORDER BY. Each select text ends in ON or WHERE for
// the next piece to complete. With a joinedAccount, the case-blind match closes ON and WHERE is
// added. Without one, the date test follows the select's own WHERE.
std::pair<QString, QVariantList> TAccountReportForm::statement(const SqlDialect &dialect) const
{
    const Definition d = definition();
    QString sql = d.select;
    if (!d.joinedAccount.isEmpty())
        sql += QLatin1Char(' ') + dialect.sameIgnoringCase(d.joinedAccount, d.accountColumn) + QStringLiteral(" WHERE");
    // The end bound is midnight of the day after PeriodTo, with a strict less-than, so the whole
    // last day counts whatever its time. For example, 1 to 31 March gives dates at or after 1
    // March 00:00 and before 1 April 00:00.
    sql += QLatin1Char(' ') + d.dateColumn + QStringLiteral(" >= ? AND ") + d.dateColumn + QStringLiteral(" < ?");
    QVariantList values{PeriodFrom.date().startOfDay(), PeriodTo.date().addDays(1).startOfDay()};
    // AccountFilter is bound only in this case. It follows the two dates, which is the order of
    // the placeholders.
    if (OneAccount) {
        sql += QStringLiteral(" AND ") + dialect.equalsIgnoringCase(d.accountColumn);
        values << AccountFilter;
    }
    // extraCondition is appended straight after the last test, so it must start with its own " AND
    // ", as TfrmDBCrNotes' does. One-account reports use orderOne, which can leave the account out
    // because every row shares it.
    sql += d.extraCondition + QStringLiteral(" ORDER BY ") + (OneAccount ? d.orderOne : d.orderAll);
    return {sql, values};
}

void TAccountReportForm::compute(const Database &db)
{
    const auto [sql, values] = statement(db.dialect());
    // The rows are read with definition().columns, the same set build shows.
    m_rows = readAccountRows(db, sql, values, definition().columns);
}

void TAccountReportForm::build(StandardReport &report)
{
    const Definition d = definition();
    report.setData(m_rows);
    report.setCaptionsInPageHeader(false);
    report.columns(d.columns);
    const double width = report.contentWidth();
    // The group breaks on groupField, and every orderAll here leads with the account, so one
    // account's rows arrive together.
    ReportGroup &group = report.group(d.groupField);
    Band &header = group.header(StandardReport::RowHeight + 8);
    const QString account = d.groupField, name = d.nameField;
    // The header shows the account and its name separated by two spaces, or only the account when
    // the name is empty. For example, it shows "ACC01  Smith Traders", or "ACC01" alone.
    header.expr({0.5, 0.5, width - 1, StandardReport::RowHeight}, [account, name](const ReportContext &c) {
        const QString accountName = c.text(name);
        return QVariant(c.text(account) + (accountName.isEmpty() ? QString() : QStringLiteral("  ") + accountName));
    }).bold();
    report.addCaptions(header, StandardReport::RowHeight + 1.5);
    report.totals(QStringLiteral("Totals"));
}

// The LEFT JOIN keeps invoices whose debtor has no Debtors row. InvDebtor is coalesced to '', so
// invoices without a debtor group and sort together.
TAccountReportForm::Definition TfrmDebtorSummary::definition() const
{
    return {QStringLiteral("Debtor Summary"),
            QStringLiteral("SELECT COALESCE(H.InvDebtor, '') AS InvDebtor, D.DbtCompany AS AccName, H.InvNo, H.InvDate, H.InvVatPerc, H.InvVATAmt, "
                           "H.InvTotal, H.InvPaid, COALESCE(H.InvTotal, 0) - COALESCE(H.InvPaid, 0) AS Balance "
                           "FROM InvHead H LEFT JOIN Debtors D ON"),
            QStringLiteral("H.InvDate"),
            QStringLiteral("H.InvDebtor"),
            QString(),
            QStringLiteral("COALESCE(H.InvDebtor, ''), H.InvNo, H.InvID"),
            QStringLiteral("H.InvNo, H.InvID"),
            QStringLiteral("InvDebtor"),
            QStringLiteral("AccName"),
            {text("Invoice No", "InvNo", 25), date("Date", "InvDate", 25),
             ReportColumn(QStringLiteral(" VAT%"), QStringLiteral("InvVatPerc"), 20).withMask(QStringLiteral("##0.00")),
             money("VAT Amount", "InvVATAmt", 25, true), money("Total (incl)", "InvTotal", 30, true), money("Paid To Date", "InvPaid", 30),
             money("Balance", "Balance", 30, true)},
            QStringLiteral("D.DbtAcc")};
}

// There is no join here. The name comes from DbtHistName, and the select ends in WHERE for the
// date test. orderAll and orderOne are the same, both leading with the account.
TAccountReportForm::Definition TfrmDebtorPayment::definition() const
{
    // Every movement of the account in the period (payments, journals, opening balances), so that the
    // total is what the account moved by.
    return {QStringLiteral("Debtor Payment History"),
            QStringLiteral("SELECT DbtHistAccNo, DbtHistName AS AccName, DbtHistInvNo, DbtHistDate, DbtHistAmount, DbtReceipt, DbtMode "
                           "FROM DbtHistory WHERE"),
            QStringLiteral("DbtHistDate"),
            QStringLiteral("DbtHistAccNo"),
            QString(),
            QStringLiteral("DbtHistAccNo, DbtHistInvNo, DbtReceipt, DbtHistId"),
            QStringLiteral("DbtHistAccNo, DbtHistInvNo, DbtReceipt, DbtHistId"),
            QStringLiteral("DbtHistAccNo"),
            QStringLiteral("AccName"),
            {text("Invoice No", "DbtHistInvNo", 30), date("Date", "DbtHistDate", 30), money("Total (incl)", "DbtHistAmount", 35, true),
             text("Receipt No", "DbtReceipt", 25), text("Payment Mode", "DbtMode", 45)}};
}

// Only DbtType 'C' rows are kept. Within an account, the highest receipt number comes first.
TAccountReportForm::Definition TfrmDBCrNotes::definition() const
{
    return {QStringLiteral("Debtor Payment History"),
            QStringLiteral("SELECT DbtHistAccNo, DbtHistName AS AccName, DbtReceipt, DbtHistDate, DbtHistAmount, DbtReason FROM DbtHistory WHERE"),
            QStringLiteral("DbtHistDate"),
            QStringLiteral("DbtHistAccNo"),
            QStringLiteral(" AND DbtType = 'C'"),
            QStringLiteral("DbtHistAccNo, DbtReceipt DESC, DbtHistId DESC"),
            QStringLiteral("DbtReceipt DESC, DbtHistId DESC"),
            QStringLiteral("DbtHistAccNo"),
            QStringLiteral("AccName"),
            {text("C/Note Number No", "DbtReceipt", 35), date("Date", "DbtHistDate", 30), money("Total (incl)", "DbtHistAmount", 35, true),
             text("Payment Mode", "DbtReason", 60)}};
}

// The supplier name comes from PayHistSuppName, with no join.
TAccountReportForm::Definition TfrmPurchPayment::definition() const
{
    return {QStringLiteral("Purchases Payments"),
            QStringLiteral("SELECT PayHistSupplier, PayHistSuppName AS AccName, PayHistInvNo, PayHistDate, PayHistAmount FROM PayHistory WHERE"),
            QStringLiteral("PayHistDate"),
            QStringLiteral("PayHistSupplier"),
            QString(),
            QStringLiteral("PayHistSupplier, PayHistInvNo, PayHistId"),
            QStringLiteral("PayHistSupplier, PayHistInvNo, PayHistId"),
            QStringLiteral("PayHistSupplier"),
            QStringLiteral("AccName"),
            {text("Invoice/GRV No", "PayHistInvNo", 40), date("Date", "PayHistDate", 30), money("Total (incl)", "PayHistAmount", 35, true)}};
}

// Balance here takes PurCredits off as well as the paid amount, unlike in the creditor balance
// status.
TAccountReportForm::Definition TfrmPurchSummary::definition() const
{
    return {QStringLiteral("Purchases Summary"),
            QStringLiteral("SELECT P.PurSupplier, S.SuppCompany AS AccName, P.PurNo, P.PurDate, P.PurVatPerc, P.PurVAT, P.PurTotal, P.PurPaid, "
                           "P.PurCredits, COALESCE(P.PurTotal, 0) - COALESCE(P.PurPaid, 0) - COALESCE(P.PurCredits, 0) AS Balance "
                           "FROM PurHead P LEFT JOIN Supplier S ON"),
            QStringLiteral("P.PurDate"),
            QStringLiteral("P.PurSupplier"),
            QString(),
            QStringLiteral("P.PurSupplier, P.PurNo, P.PurID"),
            QStringLiteral("P.PurNo, P.PurID"),
            QStringLiteral("PurSupplier"),
            QStringLiteral("AccName"),
            {text("Invoice/GRV No", "PurNo", 28), date("Date", "PurDate", 22),
             ReportColumn(QStringLiteral(" VAT%"), QStringLiteral("PurVatPerc"), 15).withMask(QStringLiteral("##0.00")),
             money("VAT Amount", "PurVAT", 25, true), money("Total (incl)", "PurTotal", 27, true), money("Paid To Date", "PurPaid", 25),
             money("Credits", "PurCredits", 23), money("Balance", "Balance", 25, true)},
            QStringLiteral("S.SuppAcc")};
}

// The picker, inputs and title of the launcher table are bypassed, so the caller sets the period,
// OneAccount and AccountFilter on the form before calling.
TQRStandardPreview *previewAccountReport(TAccountReportForm &report, const Database &db, QWidget *parent)
{
    return previewReport(report.prepare(db), parent);
}

// Each Show function only names its row in the launcher table. The name must match that row's name
// exactly.
TQRStandardPreview *ShowDebtorStatementReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowDebtorStatementReport"), db, parent);
}
TQRStandardPreview *ShowDebtorListReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowDebtorListReport"), db, parent);
}
TQRStandardPreview *ShowCreditorListReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowCreditorListReport"), db, parent);
}
TQRStandardPreview *ShowCreditorBalanceReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowCreditorBalanceReport"), db, parent);
}
TQRStandardPreview *ShowPurchasesByInvoiceReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowPurchasesByInvoiceReport"), db, parent);
}
