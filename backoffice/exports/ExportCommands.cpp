/*
 * Runs the Reports menu's two sales exports. Each asks for a period through the date-range picker
 * and stores it in the shared report globals. It then writes its file through SalesExports while
 * the working indicator shows, and shows a notice only if that fails. registerExportPages connects
 * both menu entries when they exist.
 */
#include "ExportCommands.h"

#include "SalesExports.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/frame/MainForm.h"
#include "backoffice/reports/DateRange.h"
#include "backoffice/reports/UReports.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"
#include "common/formWorking.h"

#include <QAction>
#include <QRadioButton>

namespace {

// The picker's period and department, left where the reports read them: the from-date in SlipDate,
// the to-date in RepToDate, the department in RepDept (empty for all).
bool askPeriod(const Database &db, const QString &text, bool withDept)
{
    QDateTime from, to;
    QString dept;
    bool zero = false;
    if (!SelectDateRange(db, text, withDept, false, from, to, dept, zero))
        return false;
    // The department is emptied when none was asked for or the all-departments choice is checked;
    // the XL export treats empty as every department.
    if (!withDept || frmDateRange()->rbAllDepts->isChecked())
        dept.clear();
    // The commands read the from-date back from SlipDate and the to-date from RepToDate.
    GlobVars::SlipDate = from;
    UReports::RepFromDate = from;
    UReports::RepToDate = to;
    UReports::RepDept = dept;
    return true;
}

void showFailure(const SalesExports::Result &result)
{
    // A successful export shows nothing; only a failed result's message is shown.
    if (!result.ok)
        ShowNotify(result.message, 1, 1, false);
}

} // namespace

void RawData1Click(Database &db)
{
    if (!askPeriod(db, QStringLiteral("Raw Data Export"), false))
        return;
    SalesExports::Result result;
    {
        // The indicator lives only in this block, so it is gone before any failure notice appears.
        WorkingIndicator working;
        result = SalesExports(db).writeRawData(GlobVars::SlipDate.date(), UReports::RepToDate.date());
    }
    showFailure(result);
}

void SageExport1Click(Database &db)
{
    if (!askPeriod(db, QStringLiteral("XL Export"), true))
        return;
    SalesExports::Result result;
    {
        WorkingIndicator working;
        result = SalesExports(db).writeXlExtract(GlobVars::SlipDate.date(), UReports::RepToDate.date(), UReports::RepDept);
    }
    showFailure(result);
}

void registerExportPages(TfrmMain &main)
{
    Database &db = main.dm().DBConnect;
    // If a menu path is not found, that command stays unconnected.
    if (QAction *action = main.menuCommand(QStringLiteral("Reports/Sales/Exports/Raw Data")))
        QObject::connect(action, &QAction::triggered, &main, [&db] { showingDbErrors([&] { RawData1Click(db); }); });
    if (QAction *action = main.menuCommand(QStringLiteral("Reports/Sales/Exports/XL Export")))
        QObject::connect(action, &QAction::triggered, &main, [&db] { showingDbErrors([&] { SageExport1Click(db); }); });
}
