#include "UReports.h"

#include "DateRange.h"
#include "DetailTurnList.h"
#include "HourlySales.h"
#include "ItemTurnCompare.h"
#include "Itm7DayList.h"
#include "QRPrev.h"
#include "ReportDTFilter.h"
#include "SummaryMonthly.h"
#include "SummaryWeekly.h"
#include "TimeSales.h"
#include "TimeSalesFilter.h"
#include "TimeSalesSumm.h"
#include "backoffice/foundation/DateSelect.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "formMonthYear.h"

#include <QLocale>

namespace UReports {

void reset()
{
    RepFromDate = QDateTime();
    RepToDate = QDateTime();
    RepDept.clear();
    RepZeroFilter = false;
    LaybyStatus.clear();
    PettyTrackNo.clear();
}

QString shortDate(const QDateTime &date)
{
    return QLocale::system().toString(date.date(), QLocale::ShortFormat);
}

QString dayDate(const QDateTime &date)
{
    return DateText::dayText(date.date());
}

namespace {

template <typename Form>
std::function<std::unique_ptr<TReportForm>()> make()
{
    return [] { return std::make_unique<Form>(); };
}

void reportDate(TReportForm &form)
{
    form.ReportDate = RepFromDate;
}

void period(TReportForm &form)
{
    form.PeriodFrom = RepFromDate;
    form.PeriodTo = RepToDate;
}

QString fromTo(const QString &title, QString (*format)(const QDateTime &))
{
    return title + format(RepFromDate) + QStringLiteral(" to ") + format(RepToDate);
}

bool ask(const Launcher &l, const Database &db)
{
    switch (l.picker) {
    case Picker::None:
        return true;
    case Picker::DateRange:
    case Picker::DateRangeZero:
        return SelectDateRange(db, l.pickerText, false, l.picker == Picker::DateRangeZero, RepFromDate, RepToDate, RepDept, RepZeroFilter);
    case Picker::DateTimeRange:
        return SelectDateTimeRange(l.pickerText);
    case Picker::ReportDate: {
        QDate day = RepFromDate.isValid() ? RepFromDate.date() : QDate::currentDate();
        if (!SelectReportDate(l.pickerText, day))
            return false;
        RepFromDate = day.startOfDay();
        return true;
    }
    case Picker::MonthYear:
        return SelectMonthYear(l.pickerText, RepFromDate, RepToDate);
    case Picker::TimeSalesOptions:
        return SelectTimeSalesOptions(RepFromDate, RepToDate);
    }
    return false;
}

} // namespace

const QVector<Launcher> &launchers()
{
    static const QVector<Launcher> table = {
        {QStringLiteral("ShowWeeklyTurnoverReport"), Picker::ReportDate, QStringLiteral("Weekly Turnover Summary"), make<TfrmSummaryWeekly>(),
         reportDate, [] { return QStringLiteral("Weekly Turnover Summary for ") + dayDate(RepFromDate); }},
        {QStringLiteral("ShowMonthlyTurnoverReport"), Picker::MonthYear, QStringLiteral("Monthly Turnover Summary"), make<TfrmSummaryMonthly>(),
         period, [] { return QStringLiteral("Monthly Turnover Summary for ") + dayDate(RepFromDate); }},
        {QStringLiteral("ShowDailyTurnoverCompareReport"), Picker::ReportDate, QStringLiteral("Daily Turnover Compare"),
         make<TfrmItemTurnCompare>(), reportDate, [] { return QStringLiteral("Daily Turnover Summary for ") + dayDate(RepFromDate); }},
        {QStringLiteral("ShowFourteenDayTurnoverReport"), Picker::ReportDate, QStringLiteral("14-Day Item Turnover"), make<TfrmItm7DayList>(),
         reportDate,
         [] {
             return QStringLiteral("14-Day Item Turnover Totals from ") + dayDate(RepFromDate) + QStringLiteral(" to ")
                    + dayDate(RepFromDate.addDays(13));
         }},
        {QStringLiteral("ShowTimeSalesReport"), Picker::TimeSalesOptions, QString(),
         []() -> std::unique_ptr<TReportForm> {
             if (GlobVars::TimeSalesByDate != 0.0)
                 return std::make_unique<TfrmTimeSales>();
             return std::make_unique<TfrmTimeSalesSumm>();
         },
         period,
         [] {
             return fromTo(GlobVars::TimeSalesByDate != 0.0 ? QStringLiteral("Time Sales Analysis by Date for period ")
                                                            : QStringLiteral("Time Sales Analysis Summary for period "),
                           shortDate);
         }},
        {QStringLiteral("ShowHourlySalesReport"), Picker::DateTimeRange, QStringLiteral("Hourly Sales Summary"), make<TfrmHourlySales>(),
         [](TReportForm &form) {
             form.PeriodFrom = GlobVars::FilterDateFrom;
             form.PeriodTo = GlobVars::FilterDateTo;
         },
         [] {
             return QStringLiteral("Hourly Sales Summary by Cashier from ") + dayDate(GlobVars::FilterDateFrom) + QStringLiteral(" to ")
                    + dayDate(GlobVars::FilterDateTo);
         }},
        {QStringLiteral("ShowItemDetailTurnoverReport"), Picker::None, QString(), make<TfrmDetailTurnList>(), [](TReportForm &) {},
         [] {
             return QStringLiteral("Item Detail Turnover List from ") + shortDate(GlobVars::FilterDateFrom) + QStringLiteral(" to ")
                    + shortDate(GlobVars::FilterDateTo);
         }},
    };
    return table;
}

const Launcher *findLauncher(const QString &name)
{
    for (const Launcher &l : launchers())
        if (l.name == name)
            return &l;
    return nullptr;
}

TQRStandardPreview *launch(const Launcher &launcher, const Database &db, QWidget *parent)
{
    if (!ask(launcher, db))
        return nullptr;
    // Each run works on a form of its own, so two previews of one report can be open side by side.
    std::unique_ptr<TReportForm> form = launcher.form();
    if (launcher.inputs)
        launcher.inputs(*form);
    if (launcher.title)
        form->RepLabel = launcher.title();
    ReportDocument document = form->prepare(db);
    return previewReport(std::move(document), parent);
}

TQRStandardPreview *launch(const QString &name, const Database &db, QWidget *parent)
{
    const Launcher *launcher = findLauncher(name);
    return launcher ? launch(*launcher, db, parent) : nullptr;
}

} // namespace UReports

TQRStandardPreview *ShowWeeklyTurnoverReport(const Database &db, QWidget *parent)
{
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
