// Every report of the sales, VAT, stock and other lists over the year of till sales that bench_turnover
// writes (about 2,000,000 lines), on each engine: the report's prepare (queries, rows, layout) beside the
// same SQL run bare and read to the end. The lists with a row per line or invoice run over one month and
// over three months (time should grow with the rows read); the others over the year. At the end, each
// year report's SQLite time against PostgreSQL's.
#include "BenchSupport.h"
#include "SalesYear.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/reports/ReportRows.h"
#include "backoffice/reports/management/HourlySales.h"
#include "backoffice/reports/other/OtherReports.h"
#include "backoffice/reports/sales/SalesLists.h"
#include "backoffice/reports/stock/StockReports.h"
#include "backoffice/reports/vat/VatReports.h"
#include "common/GlobVars.h"
#include "platform/Database.h"
#include "tests/support/TillSimulator.h"

#include <QApplication>
#include <QMap>
#include <memory>

using namespace bench;

namespace {

struct Statement {
    QString sql;
    QVariantList values;
};

// Prepares the form once to learn the statements it reads, then compares its prepare with them run bare.
// Reports whose figures come from a few aggregate reads only (no list statement) print their time alone.
double measure(const char *what, const QString &engine, TReportForm &form, const Database &db)
{
    QVector<Statement> seen;
    setStatementObserver([&](const QString &sql, const QVariantList &values) { seen.push_back({sql, values}); });
    form.prepare(db);
    setStatementObserver(nullptr);
    if (seen.isEmpty()) {
        double best = 1e18;
        for (int round = 0; round < 5; ++round)
            best = std::min(best, millis([&] { form.prepare(db); }));
        report(what, engine, best);
        return best;
    }
    double prepared = 0;
    compare(what, engine, form, db, [&] {
        for (const Statement &s : seen)
            readAll(db, s.sql, s.values);
    });
    prepared = 1e18;
    for (int round = 0; round < 2; ++round)
        prepared = std::min(prepared, millis([&] { form.prepare(db); }));
    return prepared;
}

template <typename Form>
std::unique_ptr<Form> days(QDate from, QDate to)
{
    auto form = std::make_unique<Form>();
    form->PeriodFrom = from.startOfDay();
    form->PeriodTo = to.startOfDay();
    return form;
}

template <typename Form>
std::unique_ptr<Form> stamped(QDate from, QDate to)
{
    auto form = std::make_unique<Form>();
    form->period = ReportPeriod::days(from, to);
    return form;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const Run run;
    GlobVars::CompanyName = QStringLiteral("Bench Shop");
    const QDate last = FirstDay.addDays(Days - 1);
    const QDate monthEnd(2025, 3, 31), monthStart(2025, 3, 1), quarterStart(2025, 1, 1);
    QMap<QString, QMap<QString, double>> yearTimes; // report -> engine -> ms
    for (Engine engine : run.engines()) {
        TDM dm;
        startDataModule(dm, engine, run);
        Database &db = dm.DBConnect;
        TillSimulator(db, 1).writeCatalogue();
        qint64 lines = 0;
        report("write a year of sales with tenders", engine.name, millis([&] { lines = writeYear(db, true); }));
        std::printf("  %lld invoice lines\n", static_cast<long long>(lines));
        db.execDirect(QStringLiteral("ANALYZE"));

        // The lists with a row per line or invoice: one month, then three.
        for (const auto &[from, label] : {std::pair{monthStart, " (one month)"}, std::pair{quarterStart, " (three months)"}}) {
            struct Case {
                const char *name;
                std::unique_ptr<TReportForm> form;
            };
            std::vector<Case> cases;
            cases.push_back({"item turnover by invoice", stamped<TfrmItmTurnInv>(from, monthEnd)});
            cases.push_back({"invoice summary", stamped<TfrmInvSummary>(from, monthEnd)});
            cases.push_back({"payment type detail", stamped<TfrmPayTypeDetRep>(from, monthEnd)});
            auto hourly = days<TfrmHourlySales>(from, monthEnd);
            cases.push_back({"hourly sales", std::move(hourly)});
            auto overrides = days<TfrmDiscSummary>(from, monthEnd);
            overrides->TranType = QStringLiteral("O");
            cases.push_back({"line list (price override lines)", std::move(overrides)});
            cases.push_back({"price overrides", days<TfrmPOverideSummary>(from, monthEnd)});
            cases.push_back({"sales VAT by invoice", days<TfrmInvSalesVatRep>(from, monthEnd)});
            for (Case &c : cases)
                measure(qPrintable(QString::fromLatin1(c.name) + QLatin1String(label)), engine.name, *c.form, db);
        }

        // The others over the year.
        struct Case {
            const char *name;
            std::unique_ptr<TReportForm> form;
        };
        std::vector<Case> year;
        year.push_back({"item turnover by department", stamped<TfrmItmTurnDept>(FirstDay, last)});
        year.push_back({"item turnover list", stamped<TfrmItmTurnList>(FirstDay, last)});
        auto till = std::make_unique<TfrmTillTurn>();
        till->days = ReportPeriod::days(FirstDay, last);
        year.push_back({"turnover by till point", std::move(till)});
        year.push_back({"turnover by cashier", stamped<TfrmCashierTurn>(FirstDay, last)});
        auto orderTypes = std::make_unique<TfrmOrderTypeRep>();
        orderTypes->period = ReportPeriod::days(FirstDay, last);
        year.push_back({"order type summary", std::move(orderTypes)});
        year.push_back({"payment type summary", stamped<TfrmPayTypeRep>(FirstDay, last)});
        year.push_back({"top 30 items", days<TfrmTopItemsRep>(FirstDay, last)});
        year.push_back({"dormant items", days<TfrmDormantRep>(FirstDay, last)});
        year.push_back({"linked item sales", days<TfrmSlaveSales>(FirstDay, last)});
        year.push_back({"sales VAT by department", days<TfrmSalesVatRep>(FirstDay, last)});
        year.push_back({"sales VAT summary", days<TfrmSummSalesVatRep>(FirstDay, last)});
        year.push_back({"VAT return", days<TfrmVatReturn>(FirstDay, last)});
        year.push_back({"stock movement", days<TfrmStockMvtList>(FirstDay, last)});
        year.push_back({"royalty declaration", days<TfrmRoyalty>(FirstDay, last)});
        auto commission = days<TfrmSalesCommDet>(FirstDay, last);
        year.push_back({"commission summary", std::move(commission)});
        for (Case &c : year)
            yearTimes[QString::fromLatin1(c.name)][engine.name] = measure(qPrintable(QString::fromLatin1(c.name) + QLatin1String(" (the year)")), engine.name, *c.form, db);
        std::printf("  peak memory %ld KiB\n", peakMemoryKiB());
        std::fflush(stdout);
        dm.DBConnect.close();
        dropDatabase(engine.params);
    }
    if (yearTimes.isEmpty() || yearTimes.first().size() < 2)
        return 0;
    std::printf("\nThe year reports, SQLite against PostgreSQL:\n");
    for (auto it = yearTimes.cbegin(); it != yearTimes.cend(); ++it) {
        const double sqlite = it.value().value(QStringLiteral("SQLite")), pg = it.value().value(QStringLiteral("PostgreSQL"));
        std::printf("%-40s %10.2f ms %10.2f ms   %.2fx %s\n", qPrintable(it.key()), sqlite, pg, sqlite / pg, sqlite <= 2 * pg ? "" : "(OVER 2x)");
    }
    return 0;
}
