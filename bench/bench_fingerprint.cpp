// The fingerprint store over template files of 2,000 and 20,000 records (one user and one 1 KB template
// each, the size a serialized print takes): the file work of one touch (the sequence read, the lock,
// the last-use update and the release), a reload of the cache with its last-use keys, and a full load.
// Then the System > Parameters page on each engine: the page's load (ParametersClick) and its save
// (SysSaveBtnClick), beside the rules' own load and save, with a 20 KB logo.
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/FPTemplateStore.h"
#include "backoffice/parameters/ParamsPage.h"
#include "backoffice/parameters/SystemParameters.h"
#include "common/Utils.h"
#include "tests/fingerprint/StoreFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <vector>

namespace {

void writeStore(const QString &path, int records)
{
    // Records follow the header in index order. Each record's last-use time is 37 seconds after
    // the one before, so the stored order is also oldest-first by use.
    QByteArray bytes = files::header("RARIR 03", 1);
    bytes.reserve(records * 1100 + 12);
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < records; ++i) {
        // Each template is 1024 copies of one letter, cycling A to Z: record 7 is all 'H'.
        QByteArray print(1024, char('A' + i % 26));
        // The first four bytes become the index's last four digits, padded with zeros, so
        // neighbouring templates differ: 7 gives "0007" and 12345 gives "2345".
        print.replace(0, 4, QByteArray::number(i).rightJustified(4, '0').right(4));
        bytes += files::record({100 + i}, {print}, files::days(start.addSecs(i * 37)));
    }
    files::write(path, bytes);
}

// Writes a store of the given size, then times one load and reports it. It then times 200 touches
// at scattered indexes and 20 cache reloads, and reports their medians and the worst touch.
void measureStore(const QDir &folder, int records)
{
    const QString path = folder.filePath(QStringLiteral("FPRDAT.DAT"));
    writeStore(path, records);
    const QString label = QStringLiteral("%1 records").arg(records);
    FPTemplateStore store;
    store.computerName = QStringLiteral("BENCH");
    FPCache cache;
    bench::report("load (open, check, read, keys)", label, bench::millis([&] { store.load(path, cache); }));
    // A short read is only printed; the timings still run on whatever was loaded.
    if (cache.entries.size() != records)
        std::printf("!! the store read %d records\n", int(cache.entries.size()));

    std::vector<double> touches, reloads;
    for (int i = 0; i < 200; ++i) {
        // 7919 scatters the touched records across the file: with 2000 records, round 1 touches
        // index 1919 and round 2 touches 1838.
        const int index = (i * 7919) % records;
        touches.push_back(bench::millis([&] {
            qint32 sequence = 0;
            store.readSequence(sequence);
            // When the lock is not taken, the round times only the sequence read and the attempt,
            // with no update.
            if (store.takeLock()) {
                store.markUsed(cache, index);
                store.releaseLock();
            }
        }));
    }
    for (int i = 0; i < 20; ++i)
        reloads.push_back(bench::millis([&] {
            // Each reload fills a new cache, so no round starts from entries an earlier round left
            // behind.
            FPCache fresh;
            store.readCache(fresh, false, false);
            fresh.mostRecentFirst();
        }));
    bench::report("touch: sequence, lock, last-use update: median", label, bench::median(touches));
    bench::report("touch: worst of 200", label, *std::max_element(touches.begin(), touches.end()));
    bench::report("cache reload with last-use order: median", label, bench::median(reloads));
}

void measureParameters(bench::Engine &engine, const bench::Run &run)
{
    TDM dm;
    bench::startDataModule(dm, engine, run);
    Database &db = dm.DBConnect;
    Utils::TerminalName = QStringLiteral("BENCH");
    // EnPt1 is set before the rules are loaded, so the values that are loaded and saved already
    // carry it.
    db.exec(QStringLiteral("UPDATE System SET EnPt1 = ?"), {true});
    SystemParameters rules(db);
    ParameterValues values = rules.load(Utils::TerminalName);
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 200));
    QBuffer buffer(&values.logo);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    values.fpPath = run.station().path();
    QString error;
    // One untimed save stores the logo and the station path first. Every timed load then reads a
    // row that holds the image.
    rules.save(values, Utils::TerminalName, &error);

    std::vector<double> loads, saves, pageLoads, pageSaves;
    for (int i = 0; i < 20; ++i) {
        loads.push_back(bench::millis([&] { values = rules.load(Utils::TerminalName); }));
        // Each round saves a different company line ("Shop 0", "Shop 1", …), so no save repeats
        // the stored values.
        values.set(QStringLiteral("CompLine1"), QStringLiteral("Shop %1").arg(i));
        saves.push_back(bench::millis([&] {
            if (!rules.save(values, Utils::TerminalName, &error))
                std::printf("!! save refused: %s\n", qPrintable(error));
        }));
    }
    ParamsPage page(dm);
    // The page's printer list and mailer rule are replaced by a fixed pair of names and a no-op.
    // The page then does not depend on the machine's printers or mail setup.
    page.printerNames = [] { return QStringList{QStringLiteral("Invoices"), QStringLiteral("Labels")}; };
    page.applyMailerRule = [](bool) {};
    for (int i = 0; i < 20; ++i) {
        pageLoads.push_back(bench::millis([&] { page.ParametersClick(); }));
        pageSaves.push_back(bench::millis([&] {
            if (!page.SysSaveBtnClick())
                std::printf("!! the page's save was refused\n");
        }));
    }
    bench::report("parameters rules load: median", engine.name, bench::median(loads));
    bench::report("parameters rules save: median", engine.name, bench::median(saves));
    bench::report("Parameters page load (ParametersClick): median", engine.name, bench::median(pageLoads));
    bench::report("Parameters page save (SysSaveBtnClick): median", engine.name, bench::median(pageSaves));
    bench::report("Parameters page save: worst of 20", engine.name, *std::max_element(pageSaves.begin(), pageSaves.end()));
}

} // namespace

int main(int argc, char **argv)
{
    // The variable must be set before QApplication is built, so the widgets can run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Run run(true);
    for (int records : {2000, 20000}) {
        // Each size gets its own temporary folder, which is removed when the loop turns.
        QTemporaryDir folder(QStringLiteral("/tmp/mq-bench-fp-XXXXXX"));
        measureStore(QDir(folder.path()), records);
    }
    for (bench::Engine engine : run.engines()) {
        measureParameters(engine, run);
        // Each engine's database is dropped once its figures are printed.
        bench::dropDatabase(engine.params);
    }
    return 0;
}
