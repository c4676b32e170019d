// The touch-screen item page on a catalogue of 50,000 items and 52 department buttons of 108 item
// buttons each, on each engine: opening the page, then 100 changes of department, each storing the 108
// buttons shown and loading the next department's buttons and items; beside it the bare statements a
// change needs (delete, insert, the two selects), and "Update Item Button Colours" over all 5,616 buttons.
// Two more catalogues show what the time follows: the same 50,000 items with small departments (96
// items each, the rest in departments without a button), and 5,000 items in those small departments.
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/touchscreen/ItemLayoutPage.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace {

const int Departments = 52;
const int Changes = 100;

QString deptName(int d)
{
    return QStringLiteral("Dept %1").arg(d, 2, 10, QLatin1Char('0'));
}

// items: the catalogue's size; perDept: how many of them belong to the 52 departments on buttons.
void fill(Database &db, int items, int perDept)
{
    Transaction t(db);
    for (int d = 1; d <= Departments + 8; ++d)
        db.insert(QStringLiteral("Dept"), {{QStringLiteral("DeptName"), deptName(d)}});
    QVector<QVariantList> rows;
    rows.reserve(items);
    for (int i = 0; i < items; ++i) {
        const int onButtons = perDept * Departments;
        const int d = i < onButtons ? 1 + i / perDept : Departments + 1 + i % 8;
        rows.push_back({QString::number(100000 + i), QStringLiteral("Item %1 of %2").arg(i).arg(deptName(d)), deptName(d), 1, 10.0});
    }
    db.insertRows(QStringLiteral("Stock"), {QStringLiteral("StkCode"), QStringLiteral("StkDesc"), QStringLiteral("StkDept"), QStringLiteral("StkRetail"),
                                            QStringLiteral("StkPrice1")},
                  rows);
    db.exec(QStringLiteral("DELETE FROM QTDSelect"));
    db.exec(QStringLiteral("DELETE FROM QTSelect"));
    QVector<QVariantList> departments, buttons;
    for (int d = 1; d <= Departments; ++d) {
        departments.push_back({d, deptName(d), QString::number(d), 255 * d, 16777215, deptName(d)});
        for (int k = 1; k <= TouchLayout::ItemButtons; ++k)
            buttons.push_back({k, QStringLiteral("Button %1").arg(k), QString::number(100000 + k), 8544047, 16777215, d});
    }
    db.insertRows(QStringLiteral("QTDSelect"), {QStringLiteral("QTdIdx"), QStringLiteral("QTdDesc"), QStringLiteral("QTdCode"), QStringLiteral("QTdBtnColor"),
                                                QStringLiteral("QTdFontColor"), QStringLiteral("QtdName")},
                  departments);
    db.insertRows(QStringLiteral("QTSelect"), {QStringLiteral("QTIdx"), QStringLiteral("QTDesc"), QStringLiteral("QTCode"), QStringLiteral("QTBtnColor"),
                                               QStringLiteral("QTFontColor"), QStringLiteral("QTDIdx")},
                  buttons);
    t.commit();
    if (db.dialect().engine() == SqlDialect::Engine::PostgreSQL)
        db.execDirect(QStringLiteral("ANALYZE"));
}

// The statements one change needs and nothing else, read as the page reads them.
double bareChange(Database &db, int from, int to)
{
    return bench::millis([&] {
        QVector<QVariantList> rows;
        for (int k = 1; k <= TouchLayout::ItemButtons; ++k)
            rows.push_back({k, QStringLiteral("Button %1").arg(k), QString::number(100000 + k), 8544047, 16777215, from});
        Transaction t(db);
        db.exec(QStringLiteral("DELETE FROM QTSelect WHERE QTDIdx = ?"), {from});
        db.insertRows(QStringLiteral("QTSelect"), {QStringLiteral("QTIdx"), QStringLiteral("QTDesc"), QStringLiteral("QTCode"), QStringLiteral("QTBtnColor"),
                                                   QStringLiteral("QTFontColor"), QStringLiteral("QTDIdx")},
                      rows);
        t.commit();
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT QTDesc, QTCode, QTBtnColor, QTFontColor FROM QTSelect WHERE QTDIdx = ? ORDER BY QTIdx, QTId"), {to});
             q.next();)
            for (int c = 0; c < 4; ++c)
                q.value(c);
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT ") + TouchLayout::itemListColumns() +
                                       QStringLiteral(" FROM Stock WHERE StkDept = ? AND StkRetail <> 0 ORDER BY StkDesc, StkCode"),
                                   {deptName(to)});
             q.next();)
            for (int c = 0; c < 5; ++c)
                q.value(c);
    });
}

void measure(bench::Engine &engine, const bench::Run &run, const char *label, int items, int perDept)
{
    TDM dm;
    bench::startDataModule(dm, engine, run);
    Database &db = dm.DBConnect;
    fill(db, items, perDept);
    std::printf("-- %s: %d items, %d per department on a button\n", label, items, perDept);
    ItemLayoutPage page(db);
    bench::report("open the item page", engine.name, bench::millis([&] { page.showPage(); }));
    std::vector<double> changes, bare;
    for (int i = 1; i <= Changes; ++i) {
        const int next = i % Departments;
        changes.push_back(bench::millis([&] {
            page.setupCategory()->setCurrentIndex(next);
            page.cmbDeptPropertiesChange();
        }));
    }
    for (int i = 1; i <= Changes; ++i)
        bare.push_back(bareChange(db, 1 + (i - 1) % Departments, 1 + i % Departments));
    bench::report("category change (save 108, load next): median", engine.name, bench::median(changes));
    bench::report("category change: worst of 100", engine.name, *std::max_element(changes.begin(), changes.end()));
    bench::report("bare delete, insert and selects: median", engine.name, bench::median(bare));
    std::printf("%-48s %-12s %10.2f x\n", "page over bare", qPrintable(engine.name), bench::median(changes) / bench::median(bare));
    TouchLayout layout(db);
    TouchLayout::DepartmentSet departments = layout.loadDepartmentButtons();
    std::vector<double> colours;
    for (int i = 0; i < 5; ++i) {
        for (TouchButton &b : departments)
            b.face += 1; // every item button takes a new colour each time
        colours.push_back(bench::millis([&] {
            Transaction t(db);
            layout.saveDepartmentButtons(departments);
            layout.copyDepartmentColours();
            t.commit();
        }));
    }
    bench::report("Update Item Button Colours (5,616): median", engine.name, bench::median(colours));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Run run;
    for (bench::Engine engine : run.engines()) {
        const struct {
            const char *label;
            int items, perDept;
        } catalogues[] = {{"50,000 items in the 52 departments", 50000, 961}, {"50,000 items, small departments", 50000, 96},
                          {"5,000 items, small departments", 5000, 96}};
        for (const auto &c : catalogues) {
            bench::Engine e = engine;
            measure(e, run, c.label, c.items, c.perDept);
            bench::dropDatabase(e.params);
        }
    }
    return 0;
}
