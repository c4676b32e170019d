/*
 * Each sales list form's build step turns its read rows into a printed report: it hands the rows
 * to the StandardReport, declares the columns (caption, field, width and number mask), marks which
 * columns are totalled, adds group headers with their sub-total captions, and sets the closing
 * total caption. Every form except the order type summary moves its own rows member into the
 * report, so build consumes what the last read left. The order type summary instead converts its
 * OrderTypeRow values into four fields before declaring columns. The two helpers col and money
 * build every column from literals.
 */
#include "SalesLists.h"

#include "backoffice/reports/engine/ReportFormat.h"
#include "common/NumberFormat.h"

#include <QStringBuilder>

namespace {


// Converts a UTF-8 caption and field name into a column of the given width.
ReportColumn col(const char *caption, const char *field, double width)
{
    return ReportColumn(QString::fromUtf8(caption), QString::fromUtf8(field), width);
}
// A col with a number mask; it defaults to Masks::Money, and callers pass their own mask for
// quantities, counts and percentages.
ReportColumn money(const char *caption, const char *field, double width, const QString &mask = Masks::Money)
{
    return col(caption, field, width).withMask(mask);
}
} // namespace

void TfrmItmTurnDept::build(StandardReport &report)
{
    // The rows are moved, not copied, so after this the form's rows member no longer holds them.
    report.setData(std::move(rows));
    // Only quantity, turnover and profit are totalled; Avg Each and Cost carry no total.
    report.columns({col("Description", "InvDetDesc", 60), money("Qty Sold", "NoSold", 22, QStringLiteral("### ##0.000")).totalled(),
                    money("Turnover", "Turnover", 27).totalled(), money("Avg Each", "AvgSell", 25), money("Cost", "Cost", 27),
                    money("Profit", "Profit", 27).totalled()});
    // SalesListRules orders these rows by department, and each department's header reads
    // "Department: " followed by its value.
    groupWithHeader(report, QStringLiteral("InvDetDept"), [](const ReportContext &c) { return QStringLiteral("Department: ") + c.text(QStringLiteral("InvDetDept")); },
                    QStringLiteral("SUB-TOTAL"));
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
}

void TfrmItmTurnList::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Unlike the other item lists, quantity here is shown without decimals, and Cost% uses a
    // two-decimal mask with no total.
    report.columns({col("Description", "InvDetDesc", 55), money("Qty Sold", "NoSold", 20, QStringLiteral("###,###,##0")).totalled(),
                    money("Turnover", "Turnover", 25).totalled(), money("Avg Each", "AvgSell", 22), money("Cost", "Cost", 24),
                    money("Profit", "Profit", 24).totalled(), money("Cost%", "CostPerc", 20, QStringLiteral("##0.00"))});
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
}

void TfrmItmTurnInv::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col("Description", "InvDetDesc", 60), money("Qty Sold", "NoSold", 22, QStringLiteral("#####0.000")).totalled(),
                    money("Turnover", "Turnover", 27).totalled(), money("Avg Each", "AvgSell", 25), money("Cost", "Cost", 27),
                    money("Profit", "Profit", 27).totalled()});
    // Groups by invoice number; the header shows the invoice, its day in DayFormat, its time and
    // the cashier as "Waitron".
    groupWithHeader(report, QStringLiteral("InvDetInvNo"),
                    [](const ReportContext &c) {
                        // Made once per invoice of a long list: its parts joined into one text of their size.
                        const QString invoice = c.text(QStringLiteral("InvDetInvNo"));
                        const QString day = reportDayText(c.cell(QStringLiteral("InvDate")).toDate(), DateText::DayFormat);
                        const QString time = c.text(QStringLiteral("InvTime"));
                        const QString waitron = c.text(QStringLiteral("InvCashier"));
                        // The explicit QString forces the builder expression to evaluate here;
                        // returning the bare % expression would return a builder that still refers
                        // to the lambda's locals after they are gone.
                        return QString(u"Invoice: " % invoice % u"   " % day % u"   " % time % u"   Waitron: " % waitron);
                    },
                    QStringLiteral("SUB-TOTAL"));
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
}

void TfrmTillTurn::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Only Turnover is totalled, and unlike most lists no closing total caption is set.
    report.columns({col("Cashier", "InvCashier", 60), money("#Invoices", "NInv", 30, Masks::Count), money("Auto Tips", "AutoTips", 35),
                    money("Turnover", "Total", 35).totalled()});
    // The till header shows the till followed by its POS name in brackets.
    groupWithHeader(report, QStringLiteral("InvTill"),
                    [](const ReportContext &c) { return c.text(QStringLiteral("InvTill")) + QStringLiteral("  (") + c.text(QStringLiteral("PosName")) + QLatin1Char(')'); },
                    QStringLiteral("Sub-Total"));
}

void TfrmCashierTurn::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col("Station", "InvTill", 35), money("#Invoices", "NInv", 25, Masks::Count), money("#Items", "IItems", 25, QStringLiteral("### ##0.000")),
                    money("Turnover", "ITotal", 32).totalled(), money("Avg per Item", "InvAvg", 30), money("Avg per Inv", "AvgInv", 30)});
    // Groups by cashier, so each row within a group is one station of that cashier.
    groupWithHeader(report, QStringLiteral("InvCashier"), [](const ReportContext &c) { return c.text(QStringLiteral("InvCashier")); }, QStringLiteral("Sub-Total"));
    report.totals(QStringLiteral("Total for Period"));
}

void TfrmCashierTurnDet::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col("Invoice#", "InvNo", 30), money("#Items", "InvNumItems", 30, QStringLiteral("### ##0.000")),
                    money("Total", "InvTotal", 35).totalled(),
                    col("Date / Time", "InvDateTimeStamp", 50).withDateFormat(QStringLiteral("dd/MM/yyyy  HH:mm:ss")).aligned(Qt::AlignRight | Qt::AlignVCenter)});
    // The cashier group is declared before the till group, matching the rows' order of cashier,
    // till, then invoice number.
    groupWithHeader(report, QStringLiteral("InvCashier"), [](const ReportContext &c) { return QStringLiteral("Cashier: ") + c.text(QStringLiteral("InvCashier")); },
                    QStringLiteral("Sub-Total for Cashier"));
    groupWithHeader(report, QStringLiteral("InvTill"), [](const ReportContext &c) { return QStringLiteral("POS Station: ") + c.text(QStringLiteral("InvTill")); },
                    QStringLiteral("Sub-Total for tillpoint"));
    report.totals(QStringLiteral("Total for Period"));
}

void TfrmInvSummary::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // The Time column is shown in the short time format, and only the VAT amount and the total are
    // summed, using the wider BigMoney mask.
    report.columns({col("Invoice", "InvNo", 18), col("Date", "InvDate", 20), col("Time", "InvTime", 12).withDateFormat(DateText::ShortTimeFormat), col("Cashier", "InvCashier", 25),
                    col("Till Point", "InvTill", 22), money("#Items", "InvNumItems", 20, QStringLiteral("### ##0.000")),
                    money(" VAT%", "InvVatPerc", 13, QStringLiteral("##0.00")), money("VAT Amount", "InvVATAmt", 28, Masks::BigMoney).totalled(),
                    money("Total (incl)", "InvTotal", 32, Masks::BigMoney).totalled()});
    report.setShade(ReportShade::SubDetail);
    report.totals(QStringLiteral("Totals"));
}

void TfrmOrderTypeRep::build(StandardReport &report)
{
    QVector<QVariantList> list;
    // Each row's average comes from ratio, which gives 0 for an order type with no invoices.
    for (const OrderTypeRow &t : types)
        list.push_back({t.name, t.turnover, t.invoices, t.average()});
    report.setData(ReportData({QStringLiteral("OrderType"), QStringLiteral("ITotal"), QStringLiteral("sCount"), QStringLiteral("Average")}, list));
    report.columns({col("Order Type", "OrderType", 60), money("Turnover", "ITotal", 40).totalled(), money("No of Invoices", "sCount", 35, Masks::Count).totalled(),
                    money("Avg per Invoice", "Average", 40).totalBy([](const ReportContext &c) {
                        return ratio(c.sum(QStringLiteral("ITotal")), c.sum(QStringLiteral("sCount")));
                    })});
    report.totals(QStringLiteral("Totals"));
}

void TfrmPayTypeRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col("Payment Type", "PayMode", 80), money("Amount", "PTotal", 40).totalled()});
    report.totals(QStringLiteral("Totals"));
}

void TfrmPayTypeDetRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Grouped by payment mode, with only the invoice total summed; tendered and change amounts
    // carry no total.
    report.columns({col("Date and Time", "PayDateTimeStamp", 38).withDateFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss")), col("Invoice No", "PayInvNo", 25),
                    col("Cashier", "PayWaiter", 30), money("Tendered", "PayAmount", 30), money("Change Issued", "PayChange", 30),
                    money("Invoice Total", "ITotal", 32).totalled()});
    groupWithHeader(report, QStringLiteral("PayMode"), [](const ReportContext &c) { return c.text(QStringLiteral("PayMode")); }, QStringLiteral("Sub-Total"));
    report.totals(QStringLiteral("Total for Period"));
}

void TfrmOrdCancelList::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Cancelled orders have no totals at all; the form itself asks for landscape pages to fit the
    // wide reason column.
    report.columns({col("Date/Time", "OrdDate", 40).withDateFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss")), col("Cashier", "OrdUser", 35),
                    col("Item", "OrdDesc", 60), money("Qty", "OrdQty", 18, QStringLiteral("###0")), money("Amount", "OrdTotal", 28),
                    col("Cancellation Reason", "Reason", 90)});
    report.setShade(ReportShade::SubDetail);
}

void TfrmDiscSummary::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // The last total adds up the column it stands under: the lines' totals.
    report.columns({col("Invoice", "InvNo", 17), col("Date", "InvDate", 20), col("Time", "InvTime", 12).withDateFormat(DateText::ShortTimeFormat), col("Cashier", "InvCashier", 23),
                    col("Till Point", "InvTill", 20), col("Serial Number", "InvDetailKey", 28), money(" VAT%", "InvVatPerc", 13, QStringLiteral("##0.00")),
                    money("VAT Amount", "InvDetVatAmt", 27, Masks::BigMoney).totalled(), ReportColumn(lblTrHeading, QStringLiteral("InvDetTotal"), 30).withMask(Masks::BigMoney).totalled()});
    report.setShade(ReportShade::SubDetail);
    report.totals(QStringLiteral("Totals"));
}

void TfrmPOverideSummary::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Override price, original price and their difference are each totalled.
    report.columns({col("Invoice", "InvNo", 16), col("Date", "InvDate", 19), col("Time", "InvTime", 11).withDateFormat(DateText::ShortTimeFormat), col("Cashier", "InvCashier", 21),
                    col("Till Point", "InvTill", 18), col("Serial Number", "InvDetailKey", 25), money("O/Ride Price", "InvDetPrice", 26, Masks::BigMoney).totalled(),
                    money("Orig Price", "InvDetOrigPrice", 26, Masks::BigMoney).totalled(), money("Difference", "Difference", 28, Masks::BigMoney).totalled()});
    report.setShade(ReportShade::SubDetail);
    report.totals(QStringLiteral("Totals"));
}

void TfrmTopItemsRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // A plain list with no groups or totals; SalesListRules already limits it to the first 30.
    report.columns({col("PLU Code", "InvDetPLU", 30), col("Item Description", "InvDetDesc", 70), money("Number Sold", "TQty", 28, QStringLiteral("### ##0.000")),
                    money("Turnover", "TPrice", 30), money("Avg Unit Price", "AvgPrice", 30)});
}

void TfrmDormantRep::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // Only the stock code and description are shown, since dormant items have no sales to sum.
    report.columns({col("PLU Code", "StkCode", 40), col("Item Description", "StkDesc", 100)});
}

void TfrmSlaveSales::build(StandardReport &report)
{
    report.setData(std::move(rows));
    report.columns({col("Description", "SlaveDesc", 80), money("Qty Sold", "IQty", 30, QStringLiteral("### ##0.000")),
                    money("Recipe Qty", "RecipeQty", 30, QStringLiteral("### ##0.000")), money("Total Used", "SQty", 30, QStringLiteral("### ##0.000"))});
    // Groups by master item, and the header falls back to the master's code when it has no
    // description; no sub-total caption is passed.
    groupWithHeader(report, QStringLiteral("Master"), [](const ReportContext &c) {
        const QString desc = c.text(QStringLiteral("MasterDesc"));
        return desc.isEmpty() ? c.text(QStringLiteral("Master")) : desc;
    });
}

void TfrmConsTurnList::build(StandardReport &report)
{
    report.setData(std::move(rows));
    // The spaces position the two captions over the turnover and purchase column pairs, so
    // changing the column widths means this line must be respaced.
    report.setHeaderLines({QStringLiteral("                                                   TURNOVER                                  PURCHASES")});
    report.columns({col("Date", "ConsDate", 35), money("Total", "ConsSales", 38, Masks::BigMoney).totalled(), money("No of Invoices", "ConsCount", 32, Masks::Count).totalled(),
                    money("Purchases", "ConsPurch", 38, Masks::BigMoney).totalled(), money("No of GRV's", "ConsPCount", 32, Masks::Count).totalled()});
    report.totals(QStringLiteral("TOTAL FOR PERIOD"));
}
