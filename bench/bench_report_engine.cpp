// How fast a long report lays out and its preview opens, and what memory it takes.
// Lays out a report of about 500 A4 pages (grouped rows with sub-totals, shading, totals, "Page n of N"),
// opens the preview on it and paints the first page and the visible thumbnails, then writes the PDF.
// Prints the times, the resident memory (VmRSS, VmHWM from /proc/self/status) and the core count.
//
//     build/bench/bench_report_engine [pages]

#include "backoffice/reports/QRPrev.h"
#include "backoffice/reports/engine/ReportRender.h"
#include "backoffice/reports/engine/StandardReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <ctime>

namespace {

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// CPU time of this process in ms: on a busy machine the wall clock also counts the waits for a core.
qint64 cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void memory(const char *when)
{
    std::printf("  %-28s VmRSS %7ld kB   VmHWM %7ld kB\n", when, statusKb("VmRSS:"), statusKb("VmHWM:"));
}

ReportData rows(int count)
{
    ReportData data({QStringLiteral("Dept"), QStringLiteral("InvDate"), QStringLiteral("Desc"), QStringLiteral("NoSold"),
                     QStringLiteral("Turnover"), QStringLiteral("Cost")});
    const QDate start(2025, 1, 1);
    for (int i = 0; i < count; ++i) {
        const double sold = 1 + (i * 7) % 23;
        const double turnover = sold * (9.95 + (i % 17));
        data.append({QStringLiteral("Department %1").arg(i / 40, 4, 10, QLatin1Char('0')), start.addDays(i % 365),
                     QStringLiteral("Item description %1").arg(i % 997), sold, turnover, turnover * 0.61});
    }
    return data;
}

StandardReport report(int rowCount)
{
    StandardReport r(QStringLiteral("Item Detail Turnover"), QStringLiteral("Corner Deli"),
                     QStringLiteral("Item Detail Turnover from 01/01/2025 to 31/12/2025"));
    r.setData(rows(rowCount));
    r.columns({
        ReportColumn(QStringLiteral("Date"), QStringLiteral("InvDate"), 22),
        ReportColumn(QStringLiteral("Description"), QStringLiteral("Desc"), 50),
        ReportColumn(QStringLiteral("Qty Sold"), QStringLiteral("NoSold"), 22).withMask(QStringLiteral("### ##0.000")).totalled(),
        ReportColumn(QStringLiteral("Turnover"), QStringLiteral("Turnover"), 26).withMask(QStringLiteral("### ##0.00")).totalled(),
        ReportColumn(QStringLiteral("Cost"), QStringLiteral("Cost"), 26).withMask(QStringLiteral("### ##0.00")).totalled(),
        ReportColumn(QStringLiteral("Cost%"), 20,
                     [](const ReportContext &c) { return percentOf(c.number("Cost"), c.number("Turnover")); })
            .withMask(QStringLiteral("##0.00"))
            .totalBy([](const ReportContext &c) { return percentOf(c.sum("Cost"), c.sum("Turnover")); }),
    });
    r.groupBy(QStringLiteral("Dept"), QStringLiteral("SUB-TOTAL"));
    r.totals(QStringLiteral("TOTAL FOR PERIOD"));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int targetPages = argc > 1 ? QByteArray(argv[1]).toInt() : 500;

    std::printf("report engine benchmark: %d cores (nproc)\n", QThread::idealThreadCount());
    memory("start");

    // About 42 detail rows and one group of 40 rows per page: find the rows for the target.
    int rowsNeeded = 0;
    {
        const StandardReport probe = report(4000);
        rowsNeeded = int(4000.0 * targetPages / probe.layout().pageCount());
    }

    QElapsedTimer timer;
    timer.start();
    const StandardReport big = report(rowsNeeded);
    const qint64 dataMs = timer.elapsed();
    memory("rows in memory");

    timer.restart();
    qint64 cpu = cpuMs();
    ReportDocument document = big.layout();
    const qint64 layoutMs = timer.elapsed();
    const qint64 layoutCpuMs = cpuMs() - cpu;
    qint64 drawItems = 0;
    for (const ReportPage &page : document.pages)
        drawItems += page.items.size();
    std::printf("  %d rows -> %d pages, %lld draw items, %lld printed rows\n", rowsNeeded, document.pageCount(),
                drawItems, qint64(document.rows.size()));
    memory("after layout");
    if (argc > 2 && QByteArray(argv[2]) == "layout") {
        std::printf("  layout %lld ms (cpu %lld ms)\n", layoutMs, layoutCpuMs);
        return 0; // for profiling the layout alone
    }

    timer.restart();
    cpu = cpuMs();
    TQRStandardPreview *preview = previewReport(std::move(document));
    preview->resize(1280, 900);
    QApplication::processEvents();
    preview->QRPreview->grab();                 // the first page painted
    preview->ThumbGrid->viewport()->grab();     // the visible thumbnails painted
    const qint64 previewMs = timer.elapsed();
    const qint64 previewCpuMs = cpuMs() - cpu;
    memory("preview open");

    timer.restart();
    for (int page = 1; page <= preview->pageCount(); page += 25) {
        preview->showPage(page);
        preview->QRPreview->grab();
    }
    const qint64 browseMs = timer.elapsed();
    memory("after paging through");

    QTemporaryDir folder;
    timer.restart();
    cpu = cpuMs();
    const RenderResult pdf = writeReportPdf(preview->document(), folder.filePath(QStringLiteral("bench.PDF")));
    const qint64 pdfMs = timer.elapsed();
    const qint64 pdfCpuMs = cpuMs() - cpu;
    memory("after PDF");
    // For checking the file itself (qpdf --check, pdffonts, pdftotext): MARQUETA_BENCH_KEEP_PDF=<path>.
    if (qEnvironmentVariableIsSet("MARQUETA_BENCH_KEEP_PDF"))
        QFile::copy(folder.filePath(QStringLiteral("bench.PDF")), qEnvironmentVariable("MARQUETA_BENCH_KEEP_PDF"));

    // The first search reads every text of every page; the next ones read the texts made then.
    timer.restart();
    const QList<int> found = preview->document().search(QStringLiteral("TOTAL FOR PERIOD"), Qt::CaseSensitive);
    const qint64 searchMs = timer.elapsed();
    memory("after search");
    timer.restart();
    const QList<int> again = preview->document().search(QStringLiteral("item description 996"), Qt::CaseInsensitive);
    const qint64 againMs = timer.elapsed();

    std::printf("\n  rows built        %6lld ms\n", dataMs);
    std::printf("  layout            %6lld ms  cpu %6lld ms  (%d pages)\n", layoutMs, layoutCpuMs, preview->pageCount());
    std::printf("  preview open      %6lld ms  cpu %6lld ms  (window, first page and thumbnails painted)\n", previewMs,
                previewCpuMs);
    std::printf("  layout + preview  %6lld ms  cpu %6lld ms  (target: under 1000 ms)\n", layoutMs + previewMs,
                layoutCpuMs + previewCpuMs);
    std::printf("  paint %3d pages   %6lld ms\n", (preview->pageCount() + 24) / 25, browseMs);
    std::printf("  search all pages  %6lld ms  (found on page %d)\n", searchMs, found.isEmpty() ? 0 : found.last());
    std::printf("  search again      %6lld ms  (found on %lld pages, case-insensitive)\n", againMs, qint64(again.size()));
    std::printf("  PDF written       %6lld ms  cpu %6lld ms  (%s, %lld kB; target: under 500 ms)\n", pdfMs, pdfCpuMs,
                pdf.ok ? "ok" : qPrintable(pdf.error), QFileInfo(folder.filePath(QStringLiteral("bench.PDF"))).size() / 1024);
    delete preview;
    return 0;
}
