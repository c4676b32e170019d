// The item turnover reports and the time-sales report over a year of till sales (about 2,000,000
// invoice lines), on each engine: the report's time (its rules' queries, its rows and its layout) beside
// the time of the same SQL run bare and read to the end, in the same run.
#include "BenchSupport.h"
#include "SalesYear.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/reports/sales/DetailTurnList.h"
#include "backoffice/reports/management/ItemTurnCompare.h"
#include "backoffice/reports/management/TimeSales.h"
#include "backoffice/reports/management/TimeSalesSumm.h"
#include "common/GlobVars.h"
#include "tests/support/TillSimulator.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

using namespace bench;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bench::Run run;
    GlobVars::CompanyName = QStringLiteral("Bench Shop");
    const QDate lastDay = FirstDay.addDays(Days - 1);
    for (bench::Engine engine : run.engines()) {
        TDM dm;
        bench::startDataModule(dm, engine, run);
        Database &db = dm.DBConnect;
        TillSimulator(db, 1).writeCatalogue();

        qint64 lineCount = 0;
        bench::report("write a year of sales (bulk, one transaction)", engine.name, bench::millis([&] { lineCount = writeYear(db); }));
        std::printf("  %lld invoice lines\n", static_cast<long long>(lineCount));
        db.execDirect(QStringLiteral("ANALYZE"));

        // Daily turnover comparison ("Item Turnover Comparative") on a day late in the year.
        {
            TfrmItemTurnCompare form;
            form.ReportDate = FirstDay.addDays(Days - 20).startOfDay();
            const QDate day = form.ReportDate.date();
            compare("item turnover comparison (one day)", engine.name, form, db, [&] {
                bench::readAll(db, ItemTurnCompareRules::detailSql(db.dialect()), ReportPeriod::day(day).values());
                for (const QDate d : {day, day.addDays(-6), day.addDays(-30)})
                    bench::readAll(db, ItemTurnCompareRules::totalsSql(), ReportPeriod::day(d).values());
            });
        }
        // Item detail turnover over the whole year, every filter "All".
        {
            TfrmDetailTurnList form;
            form.filter = DetailTurnoverFilter();
            form.filter.from = FirstDay;
            form.filter.to = lastDay;
            const auto [sql, values] = DetailTurnListRules(db).statement(form.filter);
            compare("item detail turnover (the year)", engine.name, form, db, [&] { bench::readAll(db, sql, values); });
        }
        // Time sales analysis by date and for the period, over the year.
        for (const bool byDate : {true, false}) {
            TfrmTimeSales byDay;
            TfrmTimeSalesSumm summary;
            TReportForm &form = byDate ? static_cast<TReportForm &>(byDay) : summary;
            form.PeriodFrom = FirstDay.startOfDay();
            form.PeriodTo = lastDay.startOfDay();
            compare(byDate ? "time sales by date (the year)" : "time sales summary (the year)", engine.name, form, db,
                    [&] { bench::readAll(db, TimeSalesRules::sql(byDate), ReportPeriod::days(FirstDay, lastDay).values()); });
        }
        std::printf("  peak memory %ld KiB\n", bench::peakMemoryKiB());
        dm.DBConnect.close();
        bench::dropDatabase(engine.params);
    }
    return 0;
}
