/*
 * Lays out the VAT reports from the totals and rows that their compute steps read through
 * VatRules. The VAT return reads the sales and purchase totals for the same days and stacks three
 * summary blocks, the last of which holds the nett VAT. The department and invoice reports hand
 * their rows to the report as columns with totals. The summary report shows a single block of the
 * sales totals.
 */
#include "VatReports.h"

#include "common/NumberFormat.h"

namespace {
// The money mask shared by the summary blocks and the department report's columns.
const QString VatMoney = QStringLiteral("###,###,#0.00");
BandValue money(double v)
{
    return {v, VatMoney};
}
} // namespace

// Both totals are read for the same days, so the nett figure compares like periods.
void TfrmVatReturn::compute(const Database &db)
{
    const VatRules rules(db);
    sales = rules.sales(days());
    purchases = rules.purchases(days());
}

void TfrmVatReturn::build(StandardReport &report)
{
    // No detail columns: the return consists only of its summary band.
    report.columns({});
    Band &summary = report.summary(70);
    // Each addSummaryBlock call returns the top for the next block. The three blocks therefore
    // stack down the 70-high band, starting at 2.
    double top = addSummaryBlock(summary, 2, QStringLiteral("SALES VAT TOTALS"),
                                 {{QStringLiteral("    Total Turnover for period"), money(sales.turnover)},
                                  {QStringLiteral("    Total VAT for period"), money(sales.vat)},
                                  {QStringLiteral("    Total Invoice Count for period"), BandValue(sales.invoices, Masks::BigCount)}});
    top = addSummaryBlock(summary, top, QStringLiteral("PURCHASES VAT TOTALS"),
                          {{QStringLiteral("    Total Turnover for period"), money(purchases.total)},
                           {QStringLiteral("    Total VAT for period"), money(purchases.vat)},
                           {QStringLiteral("    Total Invoice Count for period"), BandValue(purchases.invoices, Masks::BigCount)}});
    // The caption and amount both come from VatRules. Sales VAT of 150.00 against purchase VAT of
    // 200.00 gives "VAT Claimable" with -50.00, while equal amounts give "VAT Payable" with 0.00.
    addSummaryBlock(summary, top, QStringLiteral("NETT VAT INDICATION"),
                    {{VatRules::nettCaption(sales.vat, purchases.vat), money(VatRules::nettVat(sales.vat, purchases.vat))}});
}

void TfrmSalesVatRep::build(StandardReport &report)
{
    // The rows are moved into the report, so the field is empty after build until compute fills it
    // again.
    report.setData(std::move(rows));
    report.columns({ReportColumn(QStringLiteral("Department"), QStringLiteral("StkDept"), 70),
                    ReportColumn(QStringLiteral("Turnover"), QStringLiteral("TOver"), 40).withMask(VatMoney).totalled(),
                    ReportColumn(QStringLiteral("VAT"), QStringLiteral("TVat"), 40).withMask(VatMoney).totalled()});
    report.totals(QStringLiteral("Totals"));
}

void TfrmInvSalesVatRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Item counts show three decimals and VAT % shows two. Only turnover and VAT are totalled.
    report.columns({ReportColumn(QStringLiteral("Date"), QStringLiteral("InvDate"), 25), ReportColumn(QStringLiteral("Invoice No"), QStringLiteral("InvNo"), 25),
                    ReportColumn(QStringLiteral("#Items"), QStringLiteral("InvNumItems"), 22).withMask(QStringLiteral("### ##0.000")),
                    ReportColumn(QStringLiteral("Turnover"), QStringLiteral("InvTotal"), 35).withMask(QStringLiteral("###,###,##0.00")).totalled(),
                    ReportColumn(QStringLiteral("VAT %"), QStringLiteral("InvVatPerc"), 18).withMask(QStringLiteral("##0.00")),
                    ReportColumn(QStringLiteral("VAT"), QStringLiteral("InvVATAmt"), 35).withMask(QStringLiteral("###,###,##0.00")).totalled()});
    report.totals(QStringLiteral("Totals"));
}

void TfrmSummSalesVatRep::build(StandardReport &report)
{
    report.columns({});
    // One untitled block in a band 25 high. The item count keeps three decimals because
    // InvNumItems is summed as a double.
    addSummaryBlock(report.summary(25), 2, QString(),
                    {{QStringLiteral("    Total Turnover for period"), money(sales.turnover)},
                     {QStringLiteral("    Total VAT for period"), money(sales.vat)},
                     {QStringLiteral("    Total Item Count for period"), BandValue(sales.items, QStringLiteral("###,###,#0.000"))}});
}
