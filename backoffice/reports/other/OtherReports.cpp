/*
 * Lays out the petty cash, layby, commission, royalty, tip, log and client reports. The list forms
 * move their fetched rows into the report with setData, so build() relies on compute() having
 * filled rows first. Column lists use the col and num helpers; num adds a number mask, which is
 * Masks::Money unless another is given. The voucher and royalty reports draw their own bands
 * instead of columns, and the commission report builds its data from computed figures.
 */
#include "OtherReports.h"

#include "backoffice/reports/UReports.h"
#include "common/NumberFormat.h"

namespace {
// Takes the field as a C string and converts it from UTF-8, so column lists can name fields as
// plain literals.
ReportColumn col(const QString &caption, const char *field, double width)
{
    return ReportColumn(caption, QString::fromUtf8(field), width);
}
// A col with a number mask, money by default.
ReportColumn num(const QString &caption, const char *field, double width, const QString &mask = Masks::Money)
{
    return col(caption, field, width).withMask(mask);
}
} // namespace

void TfrmPettyVoucher::build(StandardReport &report)
{
    // The voucher is a single record drawn in a detail band, so the column list is empty and each
    // field is placed by hand.
    report.setData(std::move(rows));
    report.columns({});
    Band &voucher = report.detail(80).height(80);
    // One row step is the report row height plus one unit of spacing.
    const double row = StandardReport::RowHeight + 1;
    // The box is seven row steps plus four high, enough for the heading and the six detail lines
    // that follow it.
    voucher.rect({0, 2, 95, row * 7 + 4}, 0.3);
    voucher.text({2, 3, 90, row}, QStringLiteral("Document Details")).bold();
    const QVector<std::pair<QString, QString>> details = {{QStringLiteral("Date"), QStringLiteral("CPDate")},     {QStringLiteral("Time"), QStringLiteral("CPTime")},
                                                          {QStringLiteral("Station"), QStringLiteral("CPStation")}, {QStringLiteral("User"), QStringLiteral("CPUser")},
                                                          {QStringLiteral("Authorised by"), QStringLiteral("CPAuth")}, {QStringLiteral("Tracking Number"), QStringLiteral("CpTrackNo")}};
    // The details start one step below the heading; with a row height of 5 the step is 6, and the
    // six lines sit at tops 9, 15, 21, 27, 33 and 39.
    double top = 3 + row;
    for (const auto &[caption, field] : details) {
        voucher.text({2, top, 35, row}, caption);
        voucher.field({38, top, 55, row}, field);
        top += row;
    }
    voucher.rect({100, 2, 90, row * 7 + 4}, 0.3);
    voucher.text({102, 3, 85, row}, QStringLiteral("Reason/Details")).bold();
    voucher.text({102, 3 + row, 25, row}, QStringLiteral("Reason"));
    voucher.field({128, 3 + row, 60, row}, QStringLiteral("CPReason"));
    voucher.text({102, 3 + 2 * row, 25, row}, QStringLiteral("Details"));
    voucher.field({128, 3 + 2 * row, 60, row}, QStringLiteral("CPDesc"));
    // Amount sits two steps below Details, which leaves one row blank between them.
    voucher.text({102, 3 + 4 * row, 25, row}, QStringLiteral("Amount")).bold();
    voucher.field({128, 3 + 4 * row, 40, row}, QStringLiteral("CPAmount")).mask(Masks::Money).bold();
}

void TfrmPettySummary::compute(const Database &db)
{
    // The label is set before the base compute() runs, from the filter the launcher filled.
    RepLabel = QStringLiteral("Cash Removed/Cash Payout from ") + UReports::shortDate(filter.from.startOfDay()) + QStringLiteral(" to ")
               + UReports::shortDate(filter.to.startOfDay());
    TListReportForm::compute(db);
}

void TfrmPettySummary::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.setHeaderLines({QStringLiteral("Reason: ") + filter.reason});
    // CPTime uses the short time format, and only Amount is totalled, for the "Total for Period: "
    // line.
    report.columns({col(QStringLiteral("Date"), "CPDate", 22), col(QStringLiteral("Time"), "CPTime", 14).withDateFormat(DateText::ShortTimeFormat), col(QStringLiteral("Station"), "CPStation", 22),
                    col(QStringLiteral("Reason"), "CPReason", 40), col(QStringLiteral("Details/Comments"), "CPDesc", 50), col(QStringLiteral("User"), "CPUser", 28),
                    col(QStringLiteral("Authorised by"), "CPAuth", 28), col(QStringLiteral("Tracking Number"), "CpTrackNo", 38),
                    num(QStringLiteral("Amount"), "CPAmount", 30, Masks::BigMoney).totalled()});
    report.totals(QStringLiteral("Total for Period: "));
}

void TfrmSalesCommDet::build(StandardReport &report)
{
    const Commission &c = figures;
    QVector<QVariantList> list;
    for (const CommissionRow &r : c.rows)
        list.push_back({r.rep, r.commPerc, r.positive, r.onTurnover(), r.negative, r.onReturns(), r.nett(), r.target, r.targetPerc});
    report.setData(ReportData({QStringLiteral("Rep"), QStringLiteral("Comm"), QStringLiteral("Positive"), QStringLiteral("OnTurnover"), QStringLiteral("Negative"),
                               QStringLiteral("OnReturns"), QStringLiteral("Nett"), QStringLiteral("Target"), QStringLiteral("TargetPerc")},
                              list));
    report.setHeaderLines({QStringLiteral("Targets are pro-rata depending on the period chosen"),
                           QStringLiteral("Turnover: Total, Commission          Returns: Total, Commission")});
    // With a single rep the rep column keeps its width but has no caption, and the target columns
    // are dropped in favour of a summary line.
    QVector<ReportColumn> columns{col(c.oneRep ? QString() : QStringLiteral("Sales Rep"), "Rep", 45), num(QStringLiteral("Comm%"), "Comm", 18, QStringLiteral("##0.00")),
                                  num(QStringLiteral("Total"), "Positive", 30).totalled(), num(QStringLiteral("Commission"), "OnTurnover", 28).totalled(),
                                  num(QStringLiteral("Total"), "Negative", 30).totalled(), num(QStringLiteral("Commission"), "OnReturns", 28).totalled(),
                                  num(QStringLiteral("Nett Comm"), "Nett", 28).totalled()};
    if (!c.oneRep)
        columns << num(QStringLiteral("Target"), "Target", 32) << num(QStringLiteral("Target %"), "TargetPerc", 22, QStringLiteral("##0.00"));
    report.columns(columns);
    // totals() returns the summary band, so the single-rep target line can be added below the
    // totals.
    Band &summary = report.totals(QStringLiteral("Totals"));
    if (c.oneRep) {
        // Three rows plus spacing hold the totals line and the target line, which is placed one
        // row height plus two from the top.
        summary.height(StandardReport::RowHeight * 3 + 3);
        // The first two widths match the Rep column (45) and the Comm% and Total columns together
        // (18 + 30 = 48).
        addBandLine(summary, StandardReport::RowHeight + 2,
                    {QStringLiteral("Sales Target"), {c.salesTarget, Masks::Money}, QStringLiteral("% of  Target"), {c.targetPerc, QStringLiteral("##0.00")}},
                    {45, 48, 30, 28}, true);
    }
}

void TfrmLBSummary::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col(QStringLiteral("Layby#"), "OrdNo", 16), col(QStringLiteral("Date"), "OrdDate", 22), col(QStringLiteral("Time"), "OrdTime", 13).withDateFormat(DateText::ShortTimeFormat),
                    col(QStringLiteral("Client"), "OrdName", 40), col(QStringLiteral("Contact No"), "OrdCell", 28), col(QStringLiteral("Linked Invoice#"), "PayInvNo", 25),
                    col(QStringLiteral("Status"), "Status", 28), col(QStringLiteral("Date Paid/Coll"), "PaidDate", 24),
                    num(QStringLiteral("Total (incl)"), "OrdTotal", 26, Masks::BigMoney).totalled(), num(QStringLiteral("Paid to Date"), "OrdPaid", 26, Masks::BigMoney).totalled(),
                    num(QStringLiteral("Balance"), "Balance", 26, QStringLiteral("###,##0.00")).totalled()});
    // Groups by the Status field and heads each group with its status text.
    groupWithHeader(report, QStringLiteral("Status"), [](const ReportContext &c) { return c.text(QStringLiteral("Status")); });
    report.totals(QStringLiteral("Totals"));
}

void TfrmLBODSummary::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // The overdue list has no grouping and no status column, and it shows Days Overdue as a whole
    // number.
    report.columns({col(QStringLiteral("Layby#"), "OrdNo", 16), col(QStringLiteral("Date"), "OrdDate", 22), col(QStringLiteral("Time"), "OrdTime", 13).withDateFormat(DateText::ShortTimeFormat),
                    col(QStringLiteral("Client"), "OrdName", 45), col(QStringLiteral("Contact No"), "OrdCell", 30), col(QStringLiteral("Linked Invoice#"), "PayInvNo", 26),
                    num(QStringLiteral("Days Overdue"), "DaysOverdue", 25, QStringLiteral("###0")),
                    num(QStringLiteral("Total (incl)"), "OrdTotal", 30, Masks::BigMoney).totalled(), num(QStringLiteral("Paid to Date"), "OrdPaid", 30, Masks::BigMoney).totalled(),
                    num(QStringLiteral("Balance"), "Balance", 30, QStringLiteral("###,##0.00")).totalled()});
    report.totals(QStringLiteral("Totals"));
}

void TfrmRoyalty::build(StandardReport &report)
{
    // No columns: the whole declaration is drawn in the summary band.
    report.columns({});
    Band &summary = report.summary(70);
    // Each addSummaryBlock returns the top below it, which places the next block; the heading
    // block has no lines.
    double top = addSummaryBlock(summary, 2, QStringLiteral("ROYALTY DECLARATION"), {});
    top = addSummaryBlock(summary, top, QString(),
                          {{QStringLiteral("Franchise Name"), figures.company}, {QString(), figures.lines[0]}, {QString(), figures.lines[1]}, {QString(), figures.lines[2]}});
    addSummaryBlock(summary, top, QString(),
                    {{QStringLiteral("    Total Turnover for period"), BandValue(figures.turnover, Masks::BigMoney)},
                     {QStringLiteral("    Royalty Percentage"), BandValue(figures.percentage, Masks::BigMoney)},
                     {QStringLiteral("    Royalty Payable"), BandValue(figures.payable(), Masks::BigMoney)}});
}

void TfrmTipStatement::compute(const Database &db)
{
    // Payment type names are read before the rows, because build() captions four columns from
    // typeNames[0] to typeNames[3].
    typeNames = OtherRules(db).paymentTypeNames();
    TListReportForm::compute(db);
}

void TfrmTipStatement::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col(QStringLiteral("Date"), "TipDate", 24), num(QStringLiteral("Cashup Serial #"), "TipCUSerial", 26, QStringLiteral("###0")),
                    num(QStringLiteral("Card"), "TipPt2", 24), num(typeNames[0], "TipPt3", 24), num(typeNames[1], "TipPt4", 24), num(typeNames[2], "TipPt5", 24),
                    num(typeNames[3], "TipPt6", 24), num(QStringLiteral("Auto Tips"), "TipAuto", 24), num(QStringLiteral("Extra Tips"), "TipXtra", 24),
                    num(QStringLiteral("Total"), "TipTotal", 28).totalled()});
    // Groups by TipWaiter, heading each group with the waiter and closing it with a Sub-Total.
    groupWithHeader(report, QStringLiteral("TipWaiter"), [](const ReportContext &c) { return c.text(QStringLiteral("TipWaiter")); }, QStringLiteral("Sub-Total"));
}

void TfrmLogPrint::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // An empty search prints as ALL.
    report.setHeaderLines({QStringLiteral("Date: ") + DateText::dayText(filter.from) + QStringLiteral(" to ") + DateText::dayText(filter.to),
                           QStringLiteral("Search: ") + (filter.search.isEmpty() ? QStringLiteral("ALL") : filter.search)});
    report.columns({col(QStringLiteral("Date"), "LogDate", 22), col(QStringLiteral("Time"), "LogTime", 13).withDateFormat(DateText::ShortTimeFormat), col(QStringLiteral("Terminal"), "LogTerm", 28),
                    col(QStringLiteral("User"), "LogUser", 28), col(QStringLiteral("Supervisor"), "LogAuth", 28), col(QStringLiteral("Function"), "LogFunc", 30),
                    col(QStringLiteral("Description"), "LogMsg", 128)});
}

void TfrmClientListRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col(QStringLiteral("Client"), "CltName", 60), col(QStringLiteral("Telephone"), "CltPhone", 35), col(QStringLiteral("Last Transaction"), "CltLastOrd", 35),
                    num(QStringLiteral("Spend To Date"), "CltSpend", 35, QStringLiteral("### ### ##0.00"))});
}
