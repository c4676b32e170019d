// The item turnover reports and the time-sales report over a year of till sales (about 2,000,000
// invoice lines), on each engine: the report's time (its rules' queries, its rows and its layout) beside
// the time of the same SQL run bare and read to the end, in the same run.
#include "BenchSupport.h"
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

namespace {

const QDate FirstDay(2025, 1, 1);
constexpr int Days = 365;
constexpr int InvoicesPerDay = 1830; // 1 to 5 lines each, 3 on average: about 2,000,000 lines a year

// A year of sales shaped as the till simulator rings them up: its catalogue, 1 to 5 lines an invoice,
// mostly one of each, price overrides, voids and refunds now and then, two tills and three cashiers.
qint64 writeYear(Database &db)
{
    const QVector<TillSimulator::Item> items = TillSimulator::defaultCatalogue();
    QRandomGenerator random(2025);
    Transaction transaction(db);
    bench::BulkInsert heads(db, QStringLiteral("InvHead"),
                     {QStringLiteral("InvNo"), QStringLiteral("InvDate"), QStringLiteral("InvTime"), QStringLiteral("InvTotal"),
                      QStringLiteral("InvVATAmt"), QStringLiteral("InvTill"), QStringLiteral("InvCashier"), QStringLiteral("InvDateTimeStamp"),
                      QStringLiteral("InvNumItems"), QStringLiteral("InvSalesRep")},
                     200);
    bench::BulkInsert lines(db, QStringLiteral("InvDetails"),
                     {QStringLiteral("InvDetInvNo"), QStringLiteral("InvDetPLU"), QStringLiteral("InvDetStkMast"), QStringLiteral("InvDetDesc"),
                      QStringLiteral("InvDetDept"), QStringLiteral("InvDetQty"), QStringLiteral("InvDetPrice"), QStringLiteral("InvDetOrigPrice"),
                      QStringLiteral("InvDetCost"), QStringLiteral("InvDetTotal"), QStringLiteral("InvDetVatAmt"), QStringLiteral("InvDateTimeStamp"),
                      QStringLiteral("InvDetTrnType"), QStringLiteral("InvLineNo")},
                     200);
    static const char *tills[] = {"TILL1", "TILL2"};
    static const char *cashiers[] = {"Anna", "Ben", "Chloe"};
    int invNo = 0;
    qint64 lineCount = 0;
    for (int d = 0; d < Days; ++d) {
        const QDate day = FirstDay.addDays(d);
        QVector<int> seconds(InvoicesPerDay);
        for (int &s : seconds)
            s = 7 * 3600 + int(random.bounded(16 * 3600));
        std::sort(seconds.begin(), seconds.end());
        for (int s : seconds) {
            const QDateTime when(day, QTime(0, 0).addSecs(s));
            ++invNo;
            const int count = 1 + int(random.bounded(5));
            const bool refund = random.bounded(200) == 0;
            double total = 0, vat = 0, numItems = 0;
            for (int l = 0; l < count; ++l) {
                const TillSimulator::Item &item = items[int(random.bounded(quint32(items.size())))];
                double qty = (1 + int(random.bounded(3)) / 2) * (refund ? -1 : 1);
                double price = item.price;
                QString type = QStringLiteral("I");
                if (random.bounded(100) < 5) {
                    type = QStringLiteral("O");
                    price = TillSimulator::round2(price * 0.9);
                }
                const double lineTotal = TillSimulator::round2(qty * price);
                const double lineVat = item.vatable ? TillSimulator::vatIncluded(lineTotal, 15.0) : 0.0;
                total += lineTotal;
                vat += lineVat;
                numItems += qty;
                lines.add({invNo, item.code, item.code, item.desc, item.dept, qty, price, item.price, item.cost, lineTotal, lineVat, when, type, l + 1});
                ++lineCount;
            }
            heads.add({invNo, day.startOfDay(), when.toString(QStringLiteral("HH:mm")), TillSimulator::round2(total), TillSimulator::round2(vat),
                       QLatin1String(tills[invNo % 2]), QLatin1String(cashiers[invNo % 3]), when, numItems, QString(QLatin1String(""))});
        }
    }
    heads.flush();
    lines.flush();
    transaction.commit();
    return lineCount;
}

// Prepares the report as its launcher does (queries, rows, layout into pages) and runs its bare SQL,
// by turns five times, and prints the best of each: taking turns keeps a neighbour's build from
// weighing on one side only.
void compare(const char *what, const QString &engine, TReportForm &form, const Database &db, const std::function<void()> &bareSql)
{
    double report = 1e18, bare = 1e18;
    int pages = 0;
    for (int round = 0; round < 5; ++round) {
        report = std::min(report, bench::millis([&] { pages = form.prepare(db).pageCount(); }));
        bare = std::min(bare, bench::millis(bareSql));
    }
    bench::report(what, engine, report);
    std::printf("%-48s %-12s %10.2f ms   ratio %.2f %s\n", "  its bare SQL", qPrintable(engine), bare, report / bare,
                report <= 1.5 * bare ? "(within 1.5x)" : "(OVER 1.5x)");
    std::printf("  %d pages\n", pages);
    std::fflush(stdout);
}

} // namespace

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
                bench::readAll(db, ItemTurnCompareRules::detailSql(), ReportPeriod::day(day).values());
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
