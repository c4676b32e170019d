#pragma once
// The report launchers. Each runs one report the same way: its picker (a cancelled picker ends it and
// nothing else happens), a fresh report form with its inputs, the title line, the report prepared once
// (its bound queries run and its pages laid out, which gives the page count), and the preview, which is
// not modal and frees itself when closed; the launcher returns it (nullptr when the picker was cancelled).
//
// The launchers are rows of one table: a report added later is one more row with its picker, its form,
// its inputs and its title.

#include "ReportForm.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class Database;
class QWidget;
class TQRStandardPreview;

namespace UReports {

// The report variables the pickers fill; they live for the run.
inline QDateTime RepFromDate;
inline QDateTime RepToDate;
inline QString RepDept;
inline bool RepZeroFilter = false;
inline QString LaybyStatus;
inline QString PettyTrackNo;
// What the launchers with arguments were given, for their rows' inputs.
inline QString RepTranType;   // ShowDiscountVoidReport: "D" or "V"
inline QString RepStockDept;  // the stock reports: "All" or a department
inline int RepStockPoint = 1; // ShowStockTakeSheet: 1 the back store, 2 to 6 stock points 1 to 5
inline QDate RepLogFrom, RepLogTo;
inline QString RepLogSearch;
void reset();

// Which picker a launcher asks first.
enum class Picker {
    None,            // the caller has asked already
    DateRange,       // SelectDateRange: RepFromDate, RepToDate, RepDept, RepZeroFilter
    DateRangeZero,   // the same with the zero filter shown
    DateTimeRange,   // SelectDateTimeRange: the Filter variables
    ReportDate,      // SelectReportDate: RepFromDate
    MonthYear,       // SelectMonthYear: RepFromDate, RepToDate
    TimeSalesOptions // SelectTimeSalesOptions: RepFromDate, RepToDate and TimeSalesByDate
};

struct Launcher {
    QString name;          // "ShowWeeklyTurnoverReport"
    Picker picker = Picker::None;
    QString pickerText;    // the picker adds its own prefix ("Select date for ")
    // The form, made after the picker (a picker's choice may decide which form).
    std::function<std::unique_ptr<TReportForm>()> form;
    // Copies the picked values into the form.
    std::function<void(TReportForm &)> inputs;
    // The title line, from the picked values.
    std::function<QString()> title;
};

const QVector<Launcher> &launchers();
const Launcher *findLauncher(const QString &name);

// Runs a launcher of the table. Errors of the queries go up to the caller (DbError).
TQRStandardPreview *launch(const Launcher &launcher, const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *launch(const QString &name, const Database &db, QWidget *parent = nullptr);

// Dates in titles: the locale's short date form, or "dd/MM/yyyy".
QString shortDate(const QDateTime &date);
QString dayDate(const QDateTime &date);

} // namespace UReports

TQRStandardPreview *ShowWeeklyTurnoverReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowMonthlyTurnoverReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowDailyTurnoverCompareReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowFourteenDayTurnoverReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowTimeSalesReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowHourlySalesReport(const Database &db, QWidget *parent = nullptr);
// The caller runs SelectReportFilter("Item Detail Sales") first.
TQRStandardPreview *ShowItemDetailTurnoverReport(const Database &db, QWidget *parent = nullptr);

// The sales lists.
TQRStandardPreview *ShowSpecificInvoiceReport(const Database &db, QWidget *parent = nullptr); // reads SpecificInvNo
TQRStandardPreview *ShowTurnoverByTillPointReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowTurnoverByCashierReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowTurnoverDetailByCashierReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowTurnoverByDeptReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowTurnoverByInvoiceReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowInvoiceSummaryReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowCancelledOrdersReport(const Database &db, QWidget *parent = nullptr);
// "D" the line discounts, "V" the voids.
TQRStandardPreview *ShowDiscountVoidReport(const Database &db, const QString &tranType, QWidget *parent = nullptr);
TQRStandardPreview *ShowPriceOverrideReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowLinkedItemSalesReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowOrderTypeSummaryReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowPaymentTypeSummaryReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowPaymentTypeDetailReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowTopSalesItemsReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowDormantItemsReport(const Database &db, QWidget *parent = nullptr);

// The VAT reports.
TQRStandardPreview *ShowSalesVatByInvoiceReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowSalesVatByDeptReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowSalesVatSummaryReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowVatReturnReport(const Database &db, QWidget *parent = nullptr);

// The stock reports.
TQRStandardPreview *ShowStockMovementReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowReorderReport(const Database &db, const QString &dept, QWidget *parent = nullptr);
TQRStandardPreview *ShowStockTakeSheet(const Database &db, const QString &dept, int stockPoint, QWidget *parent = nullptr);
TQRStandardPreview *ShowCompositeItemListReport(const Database &db, const QString &dept, QWidget *parent = nullptr);
TQRStandardPreview *ShowStockHoldingReport(const Database &db, const QString &dept, QWidget *parent = nullptr);
TQRStandardPreview *ShowStockTransferReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowStockAdjustmentReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowRawMaterialUsageReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowProductionReport(const Database &db, QWidget *parent = nullptr);

// The cash removal, layby and other reports.
struct PettyCashFilter;
// Reads LaybyStatus: empty every layby, "C" cancelled, "P" paid/collected.
TQRStandardPreview *ShowLaybySummaryReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowLaybyOverdueReport(const Database &db, QWidget *parent = nullptr);
// The petty-cash dialog's list: RepFromDate, RepToDate and PettyReasonText are set from the filter.
TQRStandardPreview *ShowPettyCashSummaryReport(const Database &db, const PettyCashFilter &filter, QWidget *parent = nullptr);
// Reads PettyTrackNo.
TQRStandardPreview *ShowPettyCashVoucher(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowRoyaltyDeclarationReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowTipStatementReport(const Database &db, QWidget *parent = nullptr);
TQRStandardPreview *ShowClientListReport(const Database &db, QWidget *parent = nullptr);
// The log viewer's days and search text.
TQRStandardPreview *ShowLogPrintReport(const Database &db, const QDate &from, const QDate &to, const QString &search, QWidget *parent = nullptr);
// The commission statement of SelectedSalesRep ("All" or one rep) from the first day up to the last.
TQRStandardPreview *ShowSalesCommissionReport(const Database &db, const QDate &from, const QDate &to, QWidget *parent = nullptr);
