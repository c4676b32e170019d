/*
 * Handlers for report commands that first ask for their inputs (an invoice number, a period, a
 * department, a stock point) and then run the report inside showingDbErrors. Several handlers
 * share state through globals rather than arguments: GlobVars filter and invoice fields,
 * UReports::RepToDate and UReports::LaybyStatus. registerReportMenu ties menu paths to these
 * handlers. Reports that need only the database and a parent come from the launchers table, and
 * the rest are wired one by one.
 */
#include "ReportMenu.h"

#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/formNumber.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/reports/ReportDTFilter.h"
#include "backoffice/reports/ReportFilter.h"
#include "backoffice/reports/SalesRepFilter.h"
#include "backoffice/reports/StockFilter.h"
#include "backoffice/reports/StockPointFilter.h"
#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/UReports.h"
#include "backoffice/reports/accounts/AccountReports.h"
#include "backoffice/reports/other/PettyCash.h"
#include "backoffice/reports/sales/SalesLists.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QAction>
#include <QPushButton>

void Specific1Click(const Database &db, QWidget *parent)
{
    // An answer of 0 ends the command. The number is not passed to the report call; it only lives
    // on in GlobVars::SpecificInvNo.
    GlobVars::SpecificInvNo = AskNumber(QStringLiteral("Invoice Number?"));
    if (GlobVars::SpecificInvNo == 0)
        return;
    showingDbErrors([&] {
        // Checked before the report, so a missing number gets the "not found" notice instead of
        // the report. An invalid scalar means no row came back.
        if (!db.scalar(QStringLiteral("SELECT InvNo FROM InvHead WHERE InvNo = ?"), {GlobVars::SpecificInvNo}).isValid()) {
            ShowNotify(QStringLiteral("Invoice ") + QString::number(GlobVars::SpecificInvNo) + QStringLiteral(" not found"), 1, 1, false);
            return;
        }
        ShowSpecificInvoiceReport(db, parent);
    });
}

void Consolidated1Click(Database &db, QWidget *parent)
{
    if (!SelectDateTimeRange(QStringLiteral("Consolidated Sales")))
        return;
    showingDbErrors([&] {
        // Only the dates of the chosen range count here. For example, 1 to 3 March gives
        // ReportPeriod::days, which is [1 March 00:00, 4 March 00:00).
        ReportData rows = ConsolidatedTurnover(db).run(FilterPeriod(), ReportPeriod::days(GlobVars::FilterDateFrom.date(), GlobVars::FilterDateTo.date()));
        if (rows.isEmpty()) {
            ShowNotify(QStringLiteral("No information found for the chosen period"), 1, 1, false);
            return;
        }
        // The form receives the already-read rows together with the period and caption. The period
        // fields and RepLabel keep their full date-times and the filter's texts.
        TfrmConsTurnList form;
        form.PeriodFrom = GlobVars::FilterDateFrom;
        form.PeriodTo = GlobVars::FilterDateTo;
        form.consolidatedRows = std::move(rows);
        form.RepLabel = QStringLiteral("Consolidated Turnover for period ") + GlobVars::FilterFromText + QStringLiteral(" to ") + GlobVars::FilterToText;
        previewReport(form.prepare(db), parent);
    });
}

void SalesCommissions1Click(const Database &db, QWidget *parent)
{
    showingDbErrors([&] {
        // The picker is given the two globals whose dates then bound the commission report; a
        // declined picker runs nothing.
        if (!SelectSalesRep(db, GlobVars::SlipDate, UReports::RepToDate))
            return;
        ShowSalesCommissionReport(db, GlobVars::SlipDate.date(), UReports::RepToDate.date(), parent);
    });
}

void ListbyDate1Click(const Database &db, QWidget *parent)
{
    showingDbErrors([&] {
        if (SelectReportFilter(db, QStringLiteral("Item Detail Sales")))
            ShowItemDetailTurnoverReport(db, parent);
    });
}

void MenuItem1Click(const Database &db, QWidget *parent)
{
    showingDbErrors([&] {
        QString dept;
        if (SelectStockDept(db, QStringLiteral("Re-Order Report"), dept))
            ShowReorderReport(db, dept, parent);
    });
}

void StockTakeClick(const Database &db, QWidget *parent)
{
    showingDbErrors([&] {
        QString dept;
        // Starts at stock point 1; the picker may change it before the sheet is shown.
        int point = 1;
        if (SelectStockPointDept(db, QStringLiteral("Stock Take Report"), dept, point))
            ShowStockTakeSheet(db, dept, point, parent);
    });
}

void PrintaSummaryStockList1Click(const Database &db, QWidget *parent)
{
    showingDbErrors([&] {
        QString dept;
        if (SelectStockDept(db, QStringLiteral("Summary Inventory List"), dept))
            ShowStockHoldingReport(db, dept, parent);
    });
}

void MenuItem6Click(const Database &db, QWidget *parent)
{
    showingDbErrors([&] {
        QString dept;
        if (SelectStockDept(db, QStringLiteral("Composite Inventory List"), dept))
            ShowCompositeItemListReport(db, dept, parent);
    });
}

void ExtractBtnClick(Database &db)
{
    showingDbErrors([&] { ExtractTips(db); });
}

void registerReportMenu(TfrmMain &main)
{
    // Every lambda below captures this reference, so each command uses the main window's data
    // module connection at the moment it is triggered.
    Database &db = main.dm().DBConnect;
    TfrmMain *window = &main;
    using Show = TQRStandardPreview *(*)(const Database &, QWidget *);
    // The commands that run one launcher.
    const struct {
        const char *path;
        // A launcher receives the database and the main window and returns the preview it shows.
        Show show;
    } launchers[] = {
        {"Reports/Client List", ShowClientListReport},
        {"Reports/Sales/Analysis/by Invoice/by Date Range", ShowInvoiceSummaryReport},
        {"Reports/Sales/Analysis/by Cashier/Detail", ShowTurnoverDetailByCashierReport},
        {"Reports/Sales/Analysis/by Cashier/Summary", ShowTurnoverByCashierReport},
        {"Reports/Sales/Analysis/by Dept", ShowTurnoverByDeptReport},
        {"Reports/Sales/Analysis/by Till Point", ShowTurnoverByTillPointReport},
        {"Reports/Sales/Analysis/by Order Type", ShowOrderTypeSummaryReport},
        {"Reports/Sales/Analysis/by Payment Type/Detail", ShowPaymentTypeDetailReport},
        {"Reports/Sales/Analysis/by Payment Type/Summary", ShowPaymentTypeSummaryReport},
        {"Reports/Sales/Item Turnover/Detail by Invoice", ShowTurnoverByInvoiceReport},
        {"Reports/Sales/Credits/Price Overrides", ShowPriceOverrideReport},
        {"Reports/Sales/Grouped Items", ShowLinkedItemSalesReport},
        {"Reports/Sales/Raw Material Usage/from Sales", ShowRawMaterialUsageReport},
        {"Reports/Sales/Raw Material Usage/from Production", ShowProductionReport},
        {"Reports/Sales/Royalty Declaration", ShowRoyaltyDeclarationReport},
        {"Reports/Sales/Tip Status", ShowTipStatementReport},
        {"Reports/VAT Return/Sales VAT/by Department", ShowSalesVatByDeptReport},
        {"Reports/VAT Return/Sales VAT/by Invoice", ShowSalesVatByInvoiceReport},
        {"Reports/VAT Return/Sales VAT/Summary", ShowSalesVatSummaryReport},
        {"Reports/VAT Return/Purchases VAT", ShowPurchasesByInvoiceReport},
        {"Reports/VAT Return/VAT Summary", ShowVatReturnReport},
        {"Reports/Management/Comparatives", ShowDailyTurnoverCompareReport},
        {"Reports/Management/Daily Breakdown", ShowHourlySalesReport},
        {"Reports/Management/Weekly Stats", ShowWeeklyTurnoverReport},
        {"Reports/Management/Monthly Stats", ShowMonthlyTurnoverReport},
        {"Reports/Management/14 Day Item Turnover", ShowFourteenDayTurnoverReport},
        {"Reports/Management/Time Sales", ShowTimeSalesReport},
        {"Reports/Laybyes/Overdue", ShowLaybyOverdueReport},
        {"Reports/Stock/Movement", ShowStockMovementReport},
        {"Reports/Stock/Top Sales Items", ShowTopSalesItemsReport},
        {"Reports/Stock/Dormant Items", ShowDormantItemsReport},
        {"Reports/Stock/Qty Adjustment History", ShowStockAdjustmentReport},
        {"Reports/End of Day/Cancelled Orders", ShowCancelledOrdersReport},
    };
    // Each connection uses window as its context, so it ends with the window. A path for which
    // menuCommand finds no action is left unconnected without any message.
    auto connectPath = [&](const QString &path, std::function<void()> run) {
        if (QAction *action = main.menuCommand(path))
            QObject::connect(action, &QAction::triggered, window, std::move(run));
    };
    // Each connection copies its own launcher pointer, and the launcher runs inside
    // showingDbErrors so a database failure is shown rather than thrown out of the slot.
    for (const auto &l : launchers)
        connectPath(QLatin1String(l.path), [&db, window, show = l.show] { showingDbErrors([&] { show(db, window); }); });

    connectPath(QStringLiteral("Reports/Sales/Analysis/by Invoice/Specific"), [&db, window] { Specific1Click(db, window); });
    connectPath(QStringLiteral("Reports/Sales/Item Turnover/List by Date"), [&db, window] { ListbyDate1Click(db, window); });
    // Discounts and Voids run the same report and differ only in the one-letter code passed to it.
    connectPath(QStringLiteral("Reports/Sales/Credits/Discounts"), [&db, window] { showingDbErrors([&] { ShowDiscountVoidReport(db, QStringLiteral("D"), window); }); });
    connectPath(QStringLiteral("Reports/Sales/Credits/Voids"), [&db, window] { showingDbErrors([&] { ShowDiscountVoidReport(db, QStringLiteral("V"), window); }); });
    connectPath(QStringLiteral("Reports/Management/Consolidated"), [&db, window] { Consolidated1Click(db, window); });
    connectPath(QStringLiteral("Reports/Petty Cash Payouts"), [&db, window] { showingDbErrors([&] { ShowPettyCashPayouts(db, window); }); });
    connectPath(QStringLiteral("Reports/Sales Commissions"), [&db, window] { SalesCommissions1Click(db, window); });
    // Each layby command sets the status first, so "Summary" after "Cancelled" lists every layby again.
    for (const auto &[path, status] : {std::pair{"Reports/Laybyes/Summary", ""}, std::pair{"Reports/Laybyes/Paid/Collected", "P"},
                                       std::pair{"Reports/Laybyes/Cancelled", "C"}})
        connectPath(QLatin1String(path), [&db, window, s = QString::fromLatin1(status)] {
            // The status text is built once, when the command is registered, and each trigger
            // reassigns the global from that copy.
            UReports::LaybyStatus = s;
            showingDbErrors([&] { ShowLaybySummaryReport(db, window); });
        });
    connectPath(QStringLiteral("Reports/Stock/Re-Order"), [&db, window] { MenuItem1Click(db, window); });
    connectPath(QStringLiteral("Reports/Stock/Stock Take List"), [&db, window] { StockTakeClick(db, window); });
    // The Master File stock-count command runs the same handler as Reports/Stock/Stock Take List.
    connectPath(QStringLiteral("Master File/Inventory/Stock Count/Stock Take List"), [&db, window] { StockTakeClick(db, window); });
    connectPath(QStringLiteral("Master File/Creditors/Balance Status"), [&db, window] { showingDbErrors([&] { ShowCreditorBalanceReport(db, window); }); });

    // The tips extract's button "AdHoc": kept, and hidden, as nothing shows it.
    auto *extract = new QPushButton(QStringLiteral("AdHoc"), window);
    // The object name is the only way to reach the button, because no menu path leads to it.
    extract->setObjectName(QStringLiteral("ExtractBtn"));
    extract->hide();
    // db is captured by reference, as in the menu commands.
    QObject::connect(extract, &QPushButton::clicked, window, [&db] { ExtractBtnClick(db); });
}
