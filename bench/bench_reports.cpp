// Every report of the sales, VAT, stock and other lists over the year of till sales that bench_turnover
// writes (about 2,000,000 lines), on each engine: the report's prepare (queries, rows, layout) beside the
// same SQL run bare and read to the end. The lists with a row per line or invoice run over one month and
// over three months (time should grow with the rows read); the others over the year. At the end, each
// year report's SQLite time against PostgreSQL's.
//
// MARQUETA_BENCH_REPORTS=top,vat measures only the reports whose names (as printed, with their period)
// contain one of the words (the year is written all the same); MARQUETA_BENCH_ENGINES=SQLite or PostgreSQL runs on that engine alone.
// MARQUETA_BENCH_SQLITE_FOLDER=DIR keeps the SQLite year in DIR and reads it again on the next run instead
// of writing it anew (delete the folder when done: it takes about 1 GB).
#include "BenchSupport.h"
#include "SalesYear.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/reports/QRPrev.h"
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
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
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
        for (int round = 0; round < rounds(); ++round) {
            ReportDocument document;
            best = std::min(best, millis([&] { document = form.prepare(db); }));
        }
        report(what, engine, best);
        return best;
    }
    double prepared = 0;
    compare(what, engine, form, db, [&] {
        for (const Statement &s : seen)
            readAll(db, s.sql, s.values);
    }, &prepared);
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

// The bytes the rows of the statements take once read into memory as a report holds them: a value each
// (and a text's characters), a list per row.
qint64 rowBytes(const Database &db, const QVector<Statement> &statements)
{
    qint64 bytes = 0;
    for (const Statement &s : statements) {
        QSqlQuery q = db.exec(s.sql, s.values);
        const int columns = q.record().count();
        while (q.next()) {
            bytes += 16 + columns * qint64(sizeof(QVariant));
            for (int c = 0; c < columns; ++c) {
                const QVariant v = q.value(c);
                if (v.typeId() == QMetaType::QString)
                    bytes += 16 + 2 * (v.toString().size() + 1);
            }
        }
    }
    return bytes;
}

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// What preparing the report takes at its peak beyond what the process held before (VmHWM reset first),
// beside the bytes of the rows it prints.
void measureMemory(const char *what, const QString &engine, TReportForm &form, const Database &db)
{
    QVector<Statement> seen;
    setStatementObserver([&](const QString &sql, const QVariantList &values) { seen.push_back({sql, values}); });
    form.prepare(db);
    setStatementObserver(nullptr);
    const qint64 rows = rowBytes(db, seen);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // VmHWM starts again from VmRSS
    clear.close();
    const long before = statusKiB("VmRSS:");
    long after = 0;
    {
        const ReportDocument document = form.prepare(db);
        after = statusKiB("VmHWM:");
        std::printf("%-48s %-12s %d pages\n", what, qPrintable(engine), document.pageCount());
    }
    const long peak = after - before;
    std::printf("  peak memory: VmHWM %ld KiB, %ld KiB over the %ld KiB before; the rows it prints %lld KiB: %.2fx %s\n",
                after, peak, before, static_cast<long long>(rows / 1024), peak / (rows / 1024.0),
                peak <= 2 * rows / 1024 ? "(within 2x)" : "(OVER 2x)");
    std::fflush(stdout);
}

// Whether the report is one the run asked for (all when MARQUETA_BENCH_REPORTS is unset).
bool wanted(const QString &name)
{
    const QStringList words = qEnvironmentVariable("MARQUETA_BENCH_REPORTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    return std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return name.contains(w.trimmed(), Qt::CaseInsensitive); });
}

bool engineWanted(const QString &engine)
{
    const QString only = qEnvironmentVariable("MARQUETA_BENCH_ENGINES");
    return only.isEmpty() || only.split(QLatin1Char(',')).contains(engine, Qt::CaseInsensitive);
}

// How soon the preview shows the first page of a long list, as its launcher opens it: the report's
// queries, its first page laid out, the window made and the page drawn; beside its bare SQL read to the
// end (the first page is due within that plus 300 ms). Then how long the rest of the layout takes while
// the window is shown, and the longest time the window's events waited on one slice of it.
void measureFirstPage(const char *what, const QString &engine, const std::function<std::shared_ptr<TReportForm>()> &makeForm,
                      const Database &db)
{
    QVector<Statement> seen;
    setStatementObserver([&](const QString &sql, const QVariantList &values) { seen.push_back({sql, values}); });
    makeForm()->prepare(db);
    setStatementObserver(nullptr);
    double first = 1e18, bare = 1e18, rest = 0, longestSlice = 0;
    int pages = 0;
    for (int round = 0; round < rounds(3); ++round) {
        TQRStandardPreview *preview = nullptr;
        first = std::min(first, millis([&] {
                             preview = previewReport(TReportForm::prepareInStages(makeForm(), db));
                             preview->grab(); // the window drawn, the first page on it
                         }));
        if (round == 0) {
            rest = millis([&] {
                while (!preview->isLaidOut()) {
                    longestSlice = std::max(longestSlice, millis([] { QApplication::processEvents(); }));
                }
            });
            pages = preview->pageCount();
        }
        delete preview;
        bare = std::min(bare, millis([&] {
                            for (const Statement &s : seen)
                                readAll(db, s.sql, s.values);
                        }));
    }
    report(what, engine, first);
    std::printf("%-48s %-12s %10.2f ms   first page %s\n", "  its bare SQL", qPrintable(engine), bare,
                first <= bare + 300 ? "within bare + 300 ms" : "LATER than bare + 300 ms");
    std::printf("  the rest of the %d pages laid out in %.0f ms while shown; the longest wait of the window's events %.1f ms\n",
                pages, rest, longestSlice);
    std::fflush(stdout);
    if (first > bare + 300)
        overRatio().push_back(QStringLiteral("%1 (%2): first page %3 ms after its bare SQL").arg(QString::fromLatin1(what), engine).arg(first - bare, 0, 'f', 0));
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
        if (!engineWanted(engine.name))
            continue;
        const QString keptFolder = qEnvironmentVariable("MARQUETA_BENCH_SQLITE_FOLDER");
        const bool kept = !keptFolder.isEmpty() && !engine.params.isPostgres();
        if (kept) {
            engine.params.dataSource = keptFolder;
            engine.params.catalog = QStringLiteral("bench_reports_year");
        }
        TDM dm;
        startDataModule(dm, engine, run);
        Database &db = dm.DBConnect;
        if (!kept || db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvDetails")).toLongLong() == 0) {
            TillSimulator(db, 1).writeCatalogue();
            qint64 lines = 0;
            report("write a year of sales with tenders", engine.name, millis([&] { lines = writeYear(db, true); }));
            std::printf("  %lld invoice lines\n", static_cast<long long>(lines));
            db.execDirect(QStringLiteral("ANALYZE"));
        }

        // The lists with a row per line or invoice: one month, then three.
        // MARQUETA_BENCH_LIST_DAYS=7 runs the lists over that many days to the month's end instead (a
        // short run under callgrind).
        std::vector<std::pair<QDate, QByteArray>> periods{{monthStart, " (one month)"}, {quarterStart, " (three months)"}};
        if (const int listDays = qEnvironmentVariableIntValue("MARQUETA_BENCH_LIST_DAYS"); listDays > 0)
            periods = {{monthEnd.addDays(1 - listDays), " (" + QByteArray::number(listDays) + " days)"}};
        for (const auto &[from, labelBytes] : periods) {
            const char *label = labelBytes.constData();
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
                if (wanted(QString::fromLatin1(c.name) + QLatin1String(label)))
                    measure(qPrintable(QString::fromLatin1(c.name) + QLatin1String(label)), engine.name, *c.form, db);
            if (wanted(QStringLiteral("first page in the preview: item turnover by invoice") + QLatin1String(label)))
                measureFirstPage(qPrintable(QStringLiteral("first page in the preview: item turnover by invoice") + QLatin1String(label)),
                                 engine.name, [&, from = from] { return std::shared_ptr<TReportForm>(stamped<TfrmItmTurnInv>(from, monthEnd)); }, db);
            if (from == quarterStart && wanted(QStringLiteral("the largest: item turnover by invoice (three months)")))
                measureMemory("the largest: item turnover by invoice (three months)", engine.name, *cases.front().form, db);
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
            if (wanted(QString::fromLatin1(c.name) + QLatin1String(" (the year)")))
                yearTimes[QString::fromLatin1(c.name)][engine.name] = measure(qPrintable(QString::fromLatin1(c.name) + QLatin1String(" (the year)")), engine.name, *c.form, db);
        std::printf("  peak memory %ld KiB\n", peakMemoryKiB());
        std::fflush(stdout);
        dm.DBConnect.close();
        if (!kept && !qEnvironmentVariableIsSet("MARQUETA_BENCH_KEEP_DB"))
            dropDatabase(engine.params);
    }
    std::printf("\nReports over 1.5x their bare SQL, or a first page later than bare SQL + 300 ms: %s\n", overRatio().isEmpty() ? "none" : "");
    for (const QString &over : overRatio())
        std::printf("  %s\n", qPrintable(over));
    if (yearTimes.isEmpty() || yearTimes.first().size() < 2)
        return 0;
    std::printf("\nThe year reports, SQLite against PostgreSQL:\n");
    for (auto it = yearTimes.cbegin(); it != yearTimes.cend(); ++it) {
        const double sqlite = it.value().value(QStringLiteral("SQLite")), pg = it.value().value(QStringLiteral("PostgreSQL"));
        std::printf("%-40s %10.2f ms %10.2f ms   %.2fx %s\n", qPrintable(it.key()), sqlite, pg, sqlite / pg, sqlite <= 2 * pg ? "" : "(OVER 2x)");
    }
    return 0;
}
