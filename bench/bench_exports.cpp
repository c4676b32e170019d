// The sales exports, the SMS client selection and the label-scale file at shop sizes, on each engine:
//  - raw data and XL export over one and three months of sales (about 170,000 and 500,000 invoice lines),
//    each beside its bare SQL read to the end with the same bytes written (the XL export beside the old
//    program's own statements: the inserts into TTExtract run by the server, and the read-back);
//  - with 100,000 clients, one SetClientFilter (it runs on every key) beside its bare select, and the
//    refresh of every client's days since the last order;
//  - the scale file of 20,000 items;
//  - the workbooks of the long lists (item turnover by invoice, payment type detail, invoice summary) over
//    one and three months: written from the document the preview holds, and prepared and written, each
//    beside the report's bare SQL read to the end.
// MARQUETA_BENCH_ENGINES=SQLite or PostgreSQL runs on that engine alone.
#include "BenchSales.h"
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/exports/SalesExports.h"
#include "backoffice/exports/ScaleExport.h"
#include "backoffice/sms/SmsPages.h"
#include "backoffice/reports/ReportRows.h"
#include "backoffice/reports/engine/ReportXlsx.h"
#include "backoffice/reports/sales/SalesLists.h"
#include "common/GlobVars.h"
#include "tests/support/TillSimulator.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using bench::readAll;

// Sales are written from this day, and every period measured starts on it.
const QDate FirstDay(2025, 1, 1);
// Three months; MARQUETA_BENCH_DAYS=N writes N days instead (a smaller shop to run under a profiler).
int salesDays()
{
    // A value that is unset, zero or negative falls back to 90 days.
    const int days = qEnvironmentVariableIntValue("MARQUETA_BENCH_DAYS");
    return days > 0 ? days : 90;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A file that fails to open is skipped without any message.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The best of three runs of each, by turns.
void compare(const char *what, const QString &engine, const std::function<void()> &work, const std::function<void()> &bare)
{
    // Both start far above any real time. The work and the bare run alternate for three rounds,
    // and the best of each is kept.
    double mine = 1e18, base = 1e18;
    for (int round = 0; round < 3; ++round) {
        mine = std::min(mine, bench::millis(work));
        base = std::min(base, bench::millis(bare));
    }
    bench::report(what, engine, mine);
    // The ratio is the work over the bare run. This compare flags only the 1.5× bound and has no
    // time limit.
    std::printf("%-48s %-12s %10.2f ms   ratio %.2f %s\n", "  its bare SQL", qPrintable(engine), base, mine / base,
                mine <= 1.5 * base ? "(within 1.5x)" : "(OVER 1.5x)");
    std::fflush(stdout);
}

// The old program's XL statements, run by the server.
void bareXl(Database &db, const QDate &from, const QDate &to)
{
    const bool pg = db.dialect().engine() == SqlDialect::Engine::PostgreSQL;
    // PostgreSQL casts the stamp to a date and then to varchar. SQLite takes the first 10
    // characters of the stored text. Both give the day as text for XDate and for the cash
    // grouping.
    const QString day = pg ? QStringLiteral("CAST(CAST(D.InvDateTimeStamp AS date) AS varchar)") : QStringLiteral("substr(D.InvDateTimeStamp, 1, 10)");
    const QString text = pg ? QStringLiteral("varchar") : QStringLiteral("text");
    const QString joins = QStringLiteral(
        " FROM InvDetails D JOIN InvHead H ON H.InvNo = D.InvDetInvNo JOIN Stock S ON S.StkCode = D.InvDetPLU JOIN InvTender T ON T.PayInvNo = D.InvDetInvNo"
        " WHERE D.InvDateTimeStamp >= ? AND D.InvDateTimeStamp < ?");
    // A half-open range: it ends at the start of the day after `to`, so the whole last day is
    // included.
    const QVariantList period = {from.startOfDay(), to.addDays(1).startOfDay()};
    const QString insert = QStringLiteral("INSERT INTO TTExtract (XDate, XSource, XDept, XDocNo, XDocType, XMode, XClient, XQty, XTotal, XPerEach) ");
    // The clearing, both inserts and the read-back all run in one transaction.
    Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM TTExtract"));
    // Lines paid by anything but cash go in one row each. The per-each price is 0 when the
    // quantity is 0, so there is no division by zero.
    db.exec(insert + QStringLiteral("SELECT ") + day + QStringLiteral(", 'VELTRA DB', S.StkDept, D.InvDetInvNo, 'VELTRA DB ' || CAST(D.InvDetInvNo AS ") + text
                + QStringLiteral("), T.PayMode, (SELECT MIN(CltName) FROM Clients WHERE CltPhone = H.InvCltLink), CAST(D.InvDetQty AS ") + text
                + QStringLiteral("), CAST(D.InvDetTotal AS ") + text
                + QStringLiteral("), CASE WHEN D.InvDetQty = 0 THEN 0 ELSE D.InvDetTotal / D.InvDetQty END") + joins
                + QStringLiteral(" AND T.PayMode <> 'Cash'"),
            period);
    // Cash lines are summed by day and department. NULLIF turns a zero quantity sum into NULL, and
    // COALESCE turns the resulting NULL price into 0.
    db.exec(insert + QStringLiteral("SELECT ") + day + QStringLiteral(", 'VELTRA DB', S.StkDept, 'CASH', 'VELTRA DB CASH', 'CASH', 'VELTRA DB CASH', CAST(SUM(D.InvDetQty) AS ")
                + text + QStringLiteral("), CAST(SUM(D.InvDetTotal) AS ") + text
                + QStringLiteral("), COALESCE(SUM(D.InvDetTotal) / NULLIF(SUM(D.InvDetQty), 0), 0)") + joins
                + QStringLiteral(" AND T.PayMode = 'Cash' GROUP BY ") + day + QStringLiteral(", S.StkDept"),
            period);
    // The whole extract is read back in the order the export lists it.
    readAll(db, QStringLiteral("SELECT * FROM TTExtract ORDER BY XDate, XMode DESC"));
    transaction.commit();
}

struct Statement {
    QString sql;
    QVariantList values;
};

// The workbook of a report as the preview's Excel button writes it (from the laid-out document), and the
// report prepared and written, beside the statements the report reads run bare.
void compareWorkbook(const char *what, const QString &engine, TReportForm &form, const Database &db, const QString &path)
{
    QVector<Statement> seen;
    // The observer is set only for this one prepare, so `seen` holds the statements of a single
    // preparation. It is cleared before the timed rounds, which would otherwise keep appending.
    setStatementObserver([&](const QString &sql, const QVariantList &values) { seen.push_back({sql, values}); });
    ReportDocument document = form.prepare(db);
    setStatementObserver(nullptr);
    double write = 1e18, whole = 1e18, base = 1e18;
    for (int round = 0; round < 3; ++round) {
        write = std::min(write, bench::millis([&] {
            if (!writeReportXlsx(document, path).ok)
                std::printf("  the workbook was not written\n");
        }));
        // This one times a fresh prepare plus the write. The first one writes the already laid-out
        // document.
        whole = std::min(whole, bench::millis([&] { writeReportXlsx(form.prepare(db), path); }));
        base = std::min(base, bench::millis([&] {
            for (const Statement &s : seen)
                readAll(db, s.sql, s.values);
        }));
    }
    // Pages and rows come from the document recorded above. The byte count is the size of the file
    // last written to `path`.
    std::printf("%-48s %-12s %10.2f ms   (%d pages, %lld rows, %lld bytes)\n", what, qPrintable(engine), write, document.pageCount(),
                static_cast<long long>(document.rows.size()), static_cast<long long>(QFileInfo(path).size()));
    std::printf("%-48s %-12s %10.2f ms\n", "  prepared and written", qPrintable(engine), whole);
    // Both ratios are against the same bare statements. Only the write-only ratio is checked
    // against 1.5×.
    std::printf("%-48s %-12s %10.2f ms   ratio %.2f %s, prepared and written %.2f\n", "  its bare SQL", qPrintable(engine), base, write / base,
                write <= 1.5 * base ? "(within 1.5x)" : "(OVER 1.5x)", whole / base);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bench::Run run;
    QTemporaryDir exportDir;
    const int SalesDays = salesDays();
    // Runs longer than 30 days are measured at 30 days and at the full length. With
    // MARQUETA_BENCH_DAYS=20, only the single period of 20 days is run.
    const std::vector<int> periods = SalesDays > 30 ? std::vector<int>{30, SalesDays} : std::vector<int>{SalesDays};
    // A comma-separated list of engine names, matched without regard to case. An empty or unset
    // variable keeps every engine.
    const QStringList onlyEngines = qEnvironmentVariable("MARQUETA_BENCH_ENGINES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (bench::Engine engine : run.engines()) {
        if (!onlyEngines.isEmpty() && !onlyEngines.contains(engine.name, Qt::CaseInsensitive))
            continue;
        TDM dm;
        bench::startDataModule(dm, engine, run);
        Database &db = dm.DBConnect;
        // The catalogue goes in before the sales that refer to its items.
        TillSimulator(db, 1).writeCatalogue();
        qint64 lines = 0;
        bench::report("write three months of sales with tenders", engine.name, bench::millis([&] {
            lines = bench::writeSales(db, FirstDay, SalesDays, bench::InvoicesPerDay, {true, 2000});
        }));
        std::printf("  %lld invoice lines\n", static_cast<long long>(lines));
        // Statistics are refreshed after the load, before anything is timed.
        db.execDirect(QStringLiteral("ANALYZE"));
        // The scale file goes to the temporary directory, which is removed when exportDir goes out
        // of scope.
        db.exec(QStringLiteral("UPDATE System SET ScaleDir = ?, ExpDelim = 1"), {exportDir.path()});
        SalesExports exports(db);

        for (const int days : periods) {
            const QDate last = FirstDay.addDays(days - 1);
            const QVariantList period = {FirstDay.startOfDay(), last.addDays(1).startOfDay()};
            const QString sizeText = QStringLiteral("%1 days").arg(days);
            // The count uses the same half-open period that the bare statements bind.
            std::printf("-- %s: %lld lines in the period\n", qPrintable(sizeText),
                        db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvDetails WHERE InvDateTimeStamp >= ? AND InvDateTimeStamp < ?"), period).toLongLong());

            // Raw data: the export beside its query read to the end and the same bytes written.
            SalesExports::Result raw = exports.writeRawData(FirstDay, last);
            // The first export's bytes are kept so the bare run can write exactly as many bytes as
            // the export.
            const QByteArray rawBytes = fileBytes(raw.path);
            std::printf("  raw data: %d lines, %lld bytes\n", raw.lines, static_cast<long long>(rawBytes.size()));
            const QString rawSql = QStringLiteral(
                "SELECT T.PayDate, T.PayInvNo, D.InvDetDesc, S.StkDept, D.InvDetQty, T.PayMode, T.PayAmount, C.CltPhone, C.CltName"
                " FROM InvTender T JOIN InvDetails D ON T.PayInvNo = D.InvDetInvNo JOIN InvHead H ON H.InvNo = D.InvDetInvNo"
                " LEFT JOIN Clients C ON H.InvCltLink = C.CltPhone JOIN Stock S ON S.StkCode = D.InvDetPLU"
                " WHERE T.PayDate >= ? AND T.PayDate < ? ORDER BY T.PayInvNo, T.PayId, D.InvLineNo, D.InvDetID, C.CltID");
            // Each timed run replaces `raw` with its own result.
            compare(qPrintable(QStringLiteral("raw data export (%1)").arg(sizeText)), engine.name, [&] { raw = exports.writeRawData(FirstDay, last); },
                    [&] {
                        readAll(db, rawSql, period);
                        writeBytes(exportDir.filePath(QStringLiteral("bare.csv")), rawBytes);
                    });

            SalesExports::Result xl = exports.writeXlExtract(FirstDay, last, QString());
            const QByteArray xlBytes = fileBytes(xl.path);
            std::printf("  XL extract: %d lines, %lld bytes\n", xl.lines, static_cast<long long>(xlBytes.size()));
            compare(qPrintable(QStringLiteral("XL export (%1)").arg(sizeText)), engine.name, [&] { xl = exports.writeXlExtract(FirstDay, last, QString()); },
                    [&] {
                        // The bare side includes the clearing and the two inserts into TTExtract,
                        // then writes the bytes the export produced.
                        bareXl(db, FirstDay, last);
                        writeBytes(exportDir.filePath(QStringLiteral("bare-xl.csv")), xlBytes);
                    });
        }

        // The workbooks of the long lists.
        GlobVars::CompanyName = QStringLiteral("Bench Shop");
        for (const int days : periods) {
            const QDate last = FirstDay.addDays(days - 1);
            const QString label = QStringLiteral(" (%1 days)").arg(days);
            // Sets the form's period and hands the same pointer back, so it can be moved straight
            // into `cases`.
            const auto period = [&](auto form) {
                form->period = ReportPeriod::days(FirstDay, last);
                return form;
            };
            std::vector<std::pair<QString, std::unique_ptr<TReportForm>>> cases;
            cases.emplace_back(QStringLiteral("workbook: item turnover by invoice"), period(std::make_unique<TfrmItmTurnInv>()));
            cases.emplace_back(QStringLiteral("workbook: payment type detail"), period(std::make_unique<TfrmPayTypeDetRep>()));
            cases.emplace_back(QStringLiteral("workbook: invoice summary"), period(std::make_unique<TfrmInvSummary>()));
            // Every report writes over the same report.xlsx, so the size printed is always the
            // current report's.
            for (auto &[name, form] : cases)
                compareWorkbook(qPrintable(name + label), engine.name, *form, db, exportDir.filePath(QStringLiteral("report.xlsx")));
        }

        // 100,000 clients.
        {
            Transaction transaction(db);
            bench::BulkInsert clients(db, QStringLiteral("Clients"),
                                      {QStringLiteral("CltPhone"), QStringLiteral("CltName"), QStringLiteral("CltArea"), QStringLiteral("CltSpend"),
                                       QStringLiteral("CltLastOrd")},
                                      200);
            // Adds 98,000 clients, numbers 2,000 to 99,999. Phones are "07" plus eight zero-padded
            // digits. Two in three are in North, and last orders fall 0 to 399 days before
            // FirstDay.
            for (int i = 2000; i < 100000; ++i)
                clients.add({QStringLiteral("07%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Client %1").arg(i),
                             i % 3 ? QStringLiteral("North") : QStringLiteral("South"), double(i % 5000), QDateTime(FirstDay.addDays(-(i % 400)), QTime(18, 0))});
            clients.flush();
            transaction.commit();
        }
        // Prints the table's total count, not the 98,000 added here.
        std::printf("-- %d clients\n", db.scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")).toInt());
        SmsManager sms(db);
        double refresh = 1e18;
        for (int round = 0; round < 3; ++round)
            refresh = std::min(refresh, bench::millis([&] { sms.refreshDaysSinceLastOrder(QDate(2025, 6, 30)); }));
        bench::report("CltDaysV refresh (100,000 clients)", engine.name, refresh);
        std::printf("  %s\n", refresh < 2000 ? "(under 2 s)" : "(OVER 2 s)");
        SmsClientsModel model;
        for (const ClientSelection &selection : {ClientSelection{true, {}, {}, {}}, ClientSelection{false, QStringLiteral("North"), QStringLiteral("100"), QStringLiteral("200")}}) {
            // The query is built once, outside the timing. The model load and the bare read use
            // the same SQL and values.
            const ClientQuery query = SmsManager::clientQuery(db.dialect(), selection);
            compare(selection.allAreas ? "SetClientFilter (all clients)" : "SetClientFilter (area, spend, days)", engine.name,
                    [&] { model.load(db, query); }, [&] { readAll(db, query.sql, query.values); });
            // The count is of the model after its last load for this selection.
            std::printf("  %d clients listed\n", model.rowCount());
        }

        // The scale file of 20,000 weighed items.
        {
            Transaction transaction(db);
            bench::BulkInsert items(db, QStringLiteral("Stock"),
                                    {QStringLiteral("StkCode"), QStringLiteral("StkDesc"), QStringLiteral("StkDept"), QStringLiteral("StkPrice1"),
                                     QStringLiteral("StkRetail"), QStringLiteral("StkWeigh"), QStringLiteral("StkScaleMode")},
                                    200);
            // Twenty thousand weighed items, W000000 to W019999, priced 10 + i % 500, with the
            // last column alternating between 0 and 1.
            for (int i = 0; i < 20000; ++i)
                items.add({QStringLiteral("W%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Weighed item number %1").arg(i), QStringLiteral("Butchery"),
                           10.0 + i % 500, 1, 1, i % 2});
            items.flush();
            transaction.commit();
        }
        ScaleExport scale(db);
        double best = 1e18;
        ScaleExport::Result result;
        for (int round = 0; round < 3; ++round)
            best = std::min(best, bench::millis([&] { result = scale.run(); }));
        bench::report("scale export (20,000 items)", engine.name, best);
        // The item count comes from the last of the three runs.
        std::printf("  %d items, %s\n", result.items, best < 500 ? "(under 0.5 s)" : "(OVER 0.5 s)");
        std::printf("  peak memory %ld KiB\n", bench::peakMemoryKiB());
        dm.DBConnect.close();
        // The database is dropped before the next engine starts.
        bench::dropDatabase(engine.params);
    }
    return 0;
}
