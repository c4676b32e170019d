/*
 * Runs the back-office reports by name. Each report's Launcher row, giving its picker, form
 * factory, inputs and title, comes from six tables joined once in launchers(). launch() runs the
 * picker, which fills UReports' shared Rep... values, makes a new form, lets inputs copy those
 * values into it, sets the title and hands the form to a staged preview. The exported Show...
 * functions set any extra shared values first and then launch by name. Those values last between
 * runs until reset() clears them.
 */
#include "UReports.h"
#include "LauncherTables.h"

#include "DateRange.h"
#include "QRPrev.h"
#include "ReportDTFilter.h"
#include "TimeSalesFilter.h"
#include "backoffice/foundation/DateSelect.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "formMonthYear.h"
#include "other/OtherReports.h"

#include <QLocale>

namespace UReports {

void reset()
{
    // Returns every shared report input to empty; the stock point goes back to 1, the same value
    // stockPoint() falls back to.
    RepFromDate = QDateTime();
    RepToDate = QDateTime();
    RepDept.clear();
    RepZeroFilter = false;
    LaybyStatus.clear();
    PettyTrackNo.clear();
    RepTranType.clear();
    RepStockDept.clear();
    RepStockPoint = 1;
    RepLogFrom = RepLogTo = QDate();
    RepLogSearch.clear();
}

QString shortDate(const QDateTime &date)
{
    // Only the date part, in the system locale's short format; the time is dropped.
    return QLocale::system().toString(date.date(), QLocale::ShortFormat);
}

QString dayDate(const QDateTime &date)
{
    return DateText::dayText(date.date());
}

void reportDateInput(TReportForm &form)
{
    form.ReportDate = RepFromDate;
}

void periodInput(TReportForm &form)
{
    form.PeriodFrom = RepFromDate;
    form.PeriodTo = RepToDate;
}

QString fromTo(const QString &title, QString (*format)(const QDateTime &))
{
    // The caller chooses the format: fromTo("Sales ", shortDate) gives the title, then the from
    // date, " to ", then the to date.
    return title + format(RepFromDate) + QStringLiteral(" to ") + format(RepToDate);
}

QString filterTexts(const QString &title)
{
    // Uses the filter texts held in GlobVars, not RepFromDate and RepToDate.
    return title + GlobVars::FilterFromText + QStringLiteral(" to ") + GlobVars::FilterToText;
}

namespace {

bool ask(const Launcher &l, const Database &db)
{
    // Each picker writes the shared Rep... values and returns false on cancel, which makes
    // launch() stop before any form is made.
    switch (l.picker) {
    case Picker::None:
        return true;
    case Picker::DateRange:
    case Picker::DateRangeZero:
        // Both date-range kinds share one picker; only DateRangeZero asks it for the zero filter.
        return SelectDateRange(db, l.pickerText, false, l.picker == Picker::DateRangeZero, RepFromDate, RepToDate, RepDept, RepZeroFilter);
    case Picker::DateTimeRange:
        return SelectDateTimeRange(l.pickerText);
    case Picker::ReportDate: {
        // The calendar opens on the last chosen day, or on the program's current day when none has
        // been chosen yet.
        QDate day = RepFromDate.isValid() ? RepFromDate.date() : TDM::programNow().date();
        if (!SelectReportDate(l.pickerText, day))
            return false;
        // Written only on OK, as the start of the chosen day.
        RepFromDate = day.startOfDay();
        return true;
    }
    case Picker::MonthYear:
        return SelectMonthYear(l.pickerText, RepFromDate, RepToDate);
    case Picker::TimeSalesOptions:
        return SelectTimeSalesOptions(RepFromDate, RepToDate);
    }
    // Reached only for a picker value with no case above; returning false means nothing is
    // launched.
    return false;
}

} // namespace

const QVector<Launcher> &launchers()
{
    // Built on first use and never changed. The order of the six tables is the search order of
    // findLauncher.
    static const QVector<Launcher> table = [] {
        QVector<Launcher> all;
        for (QVector<Launcher> (*rows)() : {managementLaunchers, salesLaunchers, vatLaunchers, stockLaunchers,
                                            accountLaunchers, otherLaunchers})
            all += rows();
        return all;
    }();
    return table;
}

const Launcher *findLauncher(const QString &name)
{
    // A linear search by exact, case-sensitive name; if two rows share a name, the first one is
    // found.
    for (const Launcher &l : launchers())
        if (l.name == name)
            return &l;
    return nullptr;
}

TQRStandardPreview *launch(const Launcher &launcher, const Database &db, QWidget *parent)
{
    // A cancelled picker returns nullptr with no form made.
    if (!ask(launcher, db))
        return nullptr;
    // Each run works on a form of its own, so two previews of one report can be open side by side.
    std::shared_ptr<TReportForm> form = launcher.form();
    // Copies the shared values the picker set into this form; a launcher without inputs leaves the
    // form as its factory made it.
    if (launcher.inputs)
        launcher.inputs(*form);
    // A launcher without a title leaves the form's own RepLabel.
    if (launcher.title)
        form->RepLabel = launcher.title();
    // A long list shows its first page at once and lays out the rest while it is shown.
    return previewReport(TReportForm::prepareInStages(std::move(form), db), parent);
}

TQRStandardPreview *launch(const QString &name, const Database &db, QWidget *parent)
{
    const Launcher *launcher = findLauncher(name);
    return launcher ? launch(*launcher, db, parent) : nullptr;
}

} // namespace UReports

TQRStandardPreview *ShowWeeklyTurnoverReport(const Database &db, QWidget *parent)
{
    // The name must match a launcher row exactly; an unknown name returns nullptr.
    return UReports::launch(QStringLiteral("ShowWeeklyTurnoverReport"), db, parent);
}
TQRStandardPreview *ShowMonthlyTurnoverReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowMonthlyTurnoverReport"), db, parent);
}
TQRStandardPreview *ShowDailyTurnoverCompareReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowDailyTurnoverCompareReport"), db, parent);
}
TQRStandardPreview *ShowFourteenDayTurnoverReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowFourteenDayTurnoverReport"), db, parent);
}
TQRStandardPreview *ShowTimeSalesReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowTimeSalesReport"), db, parent);
}
TQRStandardPreview *ShowHourlySalesReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowHourlySalesReport"), db, parent);
}
TQRStandardPreview *ShowItemDetailTurnoverReport(const Database &db, QWidget *parent)
{
    return UReports::launch(QStringLiteral("ShowItemDetailTurnoverReport"), db, parent);
}

// The sales lists.
#define MARQUETA_LAUNCHER(name)                                                                                                \
    TQRStandardPreview *name(const Database &db, QWidget *parent) { return UReports::launch(QStringLiteral(#name), db, parent); }
// The macro stringizes the function's own name, so each function's name must also be its
// launcher's name.
MARQUETA_LAUNCHER(ShowSpecificInvoiceReport)
MARQUETA_LAUNCHER(ShowTurnoverByTillPointReport)
MARQUETA_LAUNCHER(ShowTurnoverByCashierReport)
MARQUETA_LAUNCHER(ShowTurnoverDetailByCashierReport)
MARQUETA_LAUNCHER(ShowTurnoverByDeptReport)
MARQUETA_LAUNCHER(ShowTurnoverByInvoiceReport)
MARQUETA_LAUNCHER(ShowInvoiceSummaryReport)
MARQUETA_LAUNCHER(ShowCancelledOrdersReport)
MARQUETA_LAUNCHER(ShowPriceOverrideReport)
MARQUETA_LAUNCHER(ShowLinkedItemSalesReport)
MARQUETA_LAUNCHER(ShowOrderTypeSummaryReport)
MARQUETA_LAUNCHER(ShowPaymentTypeSummaryReport)
MARQUETA_LAUNCHER(ShowPaymentTypeDetailReport)
MARQUETA_LAUNCHER(ShowTopSalesItemsReport)
MARQUETA_LAUNCHER(ShowDormantItemsReport)

TQRStandardPreview *ShowDiscountVoidReport(const Database &db, const QString &tranType, QWidget *parent)
{
    // Set before launch() because the form's inputs read it while launching.
    UReports::RepTranType = tranType;
    return UReports::launch(QStringLiteral("ShowDiscountVoidReport"), db, parent);
}

// The VAT reports.
MARQUETA_LAUNCHER(ShowSalesVatByInvoiceReport)
MARQUETA_LAUNCHER(ShowSalesVatByDeptReport)
MARQUETA_LAUNCHER(ShowSalesVatSummaryReport)
MARQUETA_LAUNCHER(ShowVatReturnReport)

// The stock reports.
MARQUETA_LAUNCHER(ShowStockMovementReport)
MARQUETA_LAUNCHER(ShowStockTransferReport)
MARQUETA_LAUNCHER(ShowStockAdjustmentReport)
MARQUETA_LAUNCHER(ShowRawMaterialUsageReport)
MARQUETA_LAUNCHER(ShowProductionReport)

namespace {
TQRStandardPreview *launchForDepartment(const char *name, const Database &db, const QString &dept, QWidget *parent)
{
    UReports::RepStockDept = dept;
    // The department is stored before launch() so the form's inputs can read it.
    return UReports::launch(QString::fromLatin1(name), db, parent);
}
} // namespace

TQRStandardPreview *ShowReorderReport(const Database &db, const QString &dept, QWidget *parent)
{
    return launchForDepartment("ShowReorderReport", db, dept, parent);
}
TQRStandardPreview *ShowStockTakeSheet(const Database &db, const QString &dept, int stockPoint, QWidget *parent)
{
    // Set ahead of the department and the launch, for the same reason as the department.
    UReports::RepStockPoint = stockPoint;
    return launchForDepartment("ShowStockTakeSheet", db, dept, parent);
}
TQRStandardPreview *ShowCompositeItemListReport(const Database &db, const QString &dept, QWidget *parent)
{
    return launchForDepartment("ShowCompositeItemListReport", db, dept, parent);
}
TQRStandardPreview *ShowStockHoldingReport(const Database &db, const QString &dept, QWidget *parent)
{
    return launchForDepartment("ShowStockHoldingReport", db, dept, parent);
}

// The cash removal, layby and other reports.
MARQUETA_LAUNCHER(ShowLaybySummaryReport)
MARQUETA_LAUNCHER(ShowLaybyOverdueReport)
MARQUETA_LAUNCHER(ShowPettyCashVoucher)
MARQUETA_LAUNCHER(ShowRoyaltyDeclarationReport)
MARQUETA_LAUNCHER(ShowTipStatementReport)
MARQUETA_LAUNCHER(ShowClientListReport)

TQRStandardPreview *ShowPettyCashSummaryReport(const Database &db, const PettyCashFilter &filter, QWidget *parent)
{
    // Both days at midnight; the reason goes to GlobVars for the report to read.
    UReports::RepFromDate = filter.from.startOfDay();
    UReports::RepToDate = filter.to.startOfDay();
    GlobVars::PettyReasonText = filter.reason;
    return UReports::launch(QStringLiteral("ShowPettyCashSummaryReport"), db, parent);
}

TQRStandardPreview *ShowLogPrintReport(const Database &db, const QDate &from, const QDate &to, const QString &search, QWidget *parent)
{
    // Kept as plain days, unlike the date-time Rep values.
    UReports::RepLogFrom = from;
    UReports::RepLogTo = to;
    UReports::RepLogSearch = search;
    return UReports::launch(QStringLiteral("ShowLogPrintReport"), db, parent);
}

TQRStandardPreview *ShowSalesCommissionReport(const Database &db, const QDate &from, const QDate &to, QWidget *parent)
{
    // Built directly, outside the launcher table: no picker runs, and prepare() is used rather
    // than prepareInStages().
    TfrmSalesCommDet form;
    form.PeriodFrom = from.startOfDay();
    form.PeriodTo = to.startOfDay();
    // An empty rep, left by a cancelled picker, is treated as "All".
    const QString rep = GlobVars::SelectedSalesRep.isEmpty() ? QStringLiteral("All") : GlobVars::SelectedSalesRep;
    form.SalesRep = rep;
    const QString period = QStringLiteral(" from ") + DateText::dayText(from) + QStringLiteral(" to ") + DateText::dayText(to);
    // The comparison ignores case, so any spelling of "All" gives the summary title.
    form.RepLabel = rep.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Commission Summary") + period
                                                                                 : QStringLiteral("Commission Statement for ") + rep + period;
    return previewReport(form.prepare(db), parent);
}
