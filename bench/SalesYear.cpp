#include "SalesYear.h"

#include "BenchSales.h"
#include "BenchSupport.h"
#include "backoffice/reports/ReportForm.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace bench {

// A year of sales as the till simulator rings them up; with tenders, card payments carry a tip.
qint64 writeYear(Database &db, bool withTenders)
{
    SalesOptions options;
    options.tenders = withTenders;
    options.cardTip = withTenders ? 5.0 : 0.0;
    return writeSales(db, FirstDay, Days, InvoicesPerDay, options);
}

int rounds(int usual)
{
    const int asked = qEnvironmentVariableIntValue("MARQUETA_BENCH_ROUNDS");
    return asked > 0 ? asked : usual;
}

QStringList &overRatio()
{
    static QStringList over;
    return over;
}

// Prepares the report as its launcher does (queries, rows, layout into pages) and runs its bare SQL,
// by turns five times, and prints the best of each: taking turns keeps a neighbour's build from
// weighing on one side only.
double compare(const char *what, const QString &engine, TReportForm &form, const Database &db, const std::function<void()> &bareSql,
               double *reportMs)
{
    double report = 1e18, bare = 1e18;
    int pages = 0;
    for (int round = 0; round < rounds(); ++round) {
        // The document is let go after the clock stops: freeing it is not part of preparing it.
        ReportDocument document;
        report = std::min(report, bench::millis([&] { document = form.prepare(db); }));
        pages = document.pageCount();
        document = ReportDocument();
        bare = std::min(bare, bench::millis(bareSql));
    }
    bench::report(what, engine, report);
    std::printf("%-48s %-12s %10.2f ms   ratio %.2f %s\n", "  its bare SQL", qPrintable(engine), bare, report / bare,
                report <= 1.5 * bare ? "(within 1.5x)" : "(OVER 1.5x)");
    if (report > 1.5 * bare)
        overRatio().push_back(QStringLiteral("%1 (%2): %3x").arg(QString::fromLatin1(what), engine).arg(report / bare, 0, 'f', 2));
    std::printf("  %d pages\n", pages);
    std::fflush(stdout);
    if (reportMs)
        *reportMs = report;
    return report / bare;
}

} // namespace bench
