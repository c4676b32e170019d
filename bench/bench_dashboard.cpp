// The trading dashboard over till sales of about 400 invoices and 2,000 lines a day, on each engine:
// one refresh (the day's lists and figures with the month graph) and one clocking query, beside the
// same statements run bare and read to the end, first over one year on file and then over three.
// The day's part should not grow with the years on file; the month graph reads only its two years.
#include "BenchSupport.h"
#include "backoffice/cashup/dashboard/DashboardFigures.h"
#include "backoffice/foundation/DModule.h"
#include "common/GlobVars.h"
#include "platform/Database.h"
#include "tests/support/TillSimulator.h"

#include <QApplication>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Four hundred invoices for each day written. One year of 365 days gives 146,000 invoices. With 1
// to 9 lines each, about five on average, that comes to some 730,000 lines a year.
constexpr int InvoicesPerDay = 400;
// Handed to DashboardFigures as its third argument each time measure builds one.
constexpr int FullBar = 200;

// Counts of the rows one writeDays call added, which main prints after each load. Tenders run one
// or two per invoice, so `tenders` lies between `invoices` and twice that.
struct Written {
    qint64 invoices = 0, lines = 0, tenders = 0;
};

// The sales of [first, last] as the tills write them: 1 to 9 lines an invoice (5 on average), voids,
// discounts and price overrides now and then, one tender or two, payouts and clockings every day.
Written writeDays(Database &db, const QDate &first, const QDate &last, int &invNo, quint32 seed)
{
    // Every line picks an item from this list at random. Its code, description, price and cost go
    // straight into the detail row.
    const QVector<TillSimulator::Item> items = TillSimulator::defaultCatalogue();
    // A fixed seed, so each engine gets the same sales for the same call. main passes 2025 for the
    // measured year and 2023 for the two earlier ones.
    QRandomGenerator random(seed);
    Written w;
    // All the days of one call go in a single transaction, committed only after the last flush.
    Transaction transaction(db);
    // Rows are sent 200 at a time. The values given to each add must follow this column order
    // exactly.
    bench::BulkInsert heads(db, QStringLiteral("InvHead"),
                            {QStringLiteral("InvNo"), QStringLiteral("InvDate"), QStringLiteral("InvTime"), QStringLiteral("InvTotal"),
                             QStringLiteral("InvVATAmt"), QStringLiteral("InvTill"), QStringLiteral("InvCashier"), QStringLiteral("InvDateTimeStamp"),
                             QStringLiteral("InvNumItems")},
                            200);
    // The column list matches the value order built below: invoice number first, line number last.
    bench::BulkInsert lines(db, QStringLiteral("InvDetails"),
                            {QStringLiteral("InvDetInvNo"), QStringLiteral("InvDetPLU"), QStringLiteral("InvDetDesc"), QStringLiteral("InvDetQty"),
                             QStringLiteral("InvDetPrice"), QStringLiteral("InvDetOrigPrice"), QStringLiteral("InvDetCost"), QStringLiteral("InvDetTotal"),
                             QStringLiteral("InvDetDiscount"), QStringLiteral("InvDateTimeStamp"), QStringLiteral("InvDetTrnType"), QStringLiteral("InvLineNo")},
                            200);
    bench::BulkInsert tenders(db, QStringLiteral("InvTender"),
                              {QStringLiteral("PayInvNo"), QStringLiteral("PayMode"), QStringLiteral("PayAmount"), QStringLiteral("PayChange"),
                               QStringLiteral("PayStation"), QStringLiteral("PayDate"), QStringLiteral("PayWaiter"), QStringLiteral("PayCsu")},
                              200);
    bench::BulkInsert payouts(db, QStringLiteral("CashRemove"),
                              {QStringLiteral("CPStation"), QStringLiteral("CPReason"), QStringLiteral("CPDesc"), QStringLiteral("CPAmount"),
                               QStringLiteral("CPUser"), QStringLiteral("CPDate"), QStringLiteral("CPTime"), QStringLiteral("CpTrackNo")},
                              100);
    bench::BulkInsert clockings(db, QStringLiteral("Clockings"),
                                {QStringLiteral("ClkWtr"), QStringLiteral("ClkName"), QStringLiteral("ClkIn"), QStringLiteral("ClkOut")}, 100);
    // The till is chosen by invNo % 3 and the cashier by invNo % 4, so each till and cashier
    // pairing repeats every 12 invoices.
    static const char *tills[] = {"TILL1", "TILL2", "TILL3"};
    static const char *cashiers[] = {"Anna", "Ben", "Chloe", "Dave"};
    // Cash and Card appear twice, so bounded(5) picks each of them two times in five and EFT one
    // time in five.
    static const char *modes[] = {"Cash", "Cash", "Card", "Card", "EFT"};
    // Both ends are included. 2025-01-01 to 2025-12-31 is 365 days, and 2023-01-01 to 2024-12-31
    // is 731 days, since 2024 has a 29 February.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        for (int i = 0; i < InvoicesPerDay; ++i) {
            // invNo is passed by reference, so numbering carries on across calls that share the
            // counter. The value written is the number after the increment.
            ++invNo;
            // Invoices are two minutes apart from 08:00. Invoice 399 of a day falls at 08:00 +
            // 47,880 s, which is 21:18.
            const QDateTime when(day, QTime(8, 0).addSecs(i * 120));
            // bounded(9) yields 0 to 8, so each invoice gets 1 to 9 lines.
            const int count = 1 + int(random.bounded(9));
            double total = 0, numItems = 0;
            for (int l = 0; l < count; ++l) {
                const TillSimulator::Item &item = items[int(random.bounded(quint32(items.size())))];
                // A roll of 0–2 is a void (3%), 3–4 a discount (2%), 5–7 a price override (3%),
                // and anything else an ordinary line.
                const int roll = int(random.bounded(100));
                QString type = QStringLiteral("I");
                double qty = 1, price = item.price, discount = 0;
                if (roll < 3) {
                    type = QStringLiteral("V");
                    // A void carries quantity -1, so its line total is negative and it takes one
                    // off the invoice's item count.
                    qty = -1;
                } else if (roll < 5) {
                    type = QStringLiteral("D");
                    // The discount is stored on its own column and the line total stays at full
                    // price. A 20.00 item records a discount of 2.00 and a total of 20.00.
                    discount = TillSimulator::round2(price * 0.1);
                } else if (roll < 8) {
                    type = QStringLiteral("O");
                    // An override sells at 90% of the price. The catalogue price still goes into
                    // InvDetOrigPrice, so the two can be told apart.
                    price = TillSimulator::round2(price * 0.9);
                }
                const double lineTotal = TillSimulator::round2(qty * price);
                total += lineTotal;
                numItems += qty;
                // Line numbers start at 1. The stamp is the invoice's own time, so all lines of an
                // invoice share it.
                lines.add({invNo, item.code, item.desc, qty, price, item.price, item.cost, lineTotal, discount, when, type, l + 1});
                ++w.lines;
            }
            // The running sum is rounded once more to two decimals before it becomes the head
            // total and the tender amount.
            total = TillSimulator::round2(total);
            const QString till = QLatin1String(tills[invNo % 3]);
            const QString cashier = QLatin1String(cashiers[invNo % 4]);
            // InvDate holds the day's start and InvTime only hours and minutes. The VAT is worked
            // from the total at 15%.
            heads.add({invNo, day.startOfDay(), when.toString(QStringLiteral("HH:mm")), total, TillSimulator::vatIncluded(total, 15.0), till, cashier, when,
                       numItems});
            // One invoice in ten is paid with two tenders.
            const bool split = random.bounded(10) == 0;
            // On a split, the first tender is half the total rounded. The second gets the
            // remainder, so the two always add up to the total.
            const double first = split ? TillSimulator::round2(total / 2) : total;
            tenders.add({invNo, QLatin1String(modes[random.bounded(5)]), first, 0.0, till, day.startOfDay(), cashier, 1});
            if (split)
                tenders.add({invNo, QStringLiteral("Cash"), TillSimulator::round2(total - first), 0.0, till, day.startOfDay(), cashier, 1});
            w.tenders += split ? 2 : 1;
            ++w.invoices;
        }
        // Two payouts a day, on TILL1 and TILL2, of 25 and 26. They are logged at "10:00" and
        // "11:00", with track numbers built from the day's last invoice number.
        for (int p = 0; p < 2; ++p)
            payouts.add({QLatin1String(tills[p]), QStringLiteral("Petty cash"), QStringLiteral("Milk"), 25.0 + p, QLatin1String(cashiers[p]),
                         day.startOfDay(), QStringLiteral("1%1:00").arg(p), QStringLiteral("T%1").arg(invNo + p)});
        // Three clockings a day, for W0 to W2: 07:00–15:30, 08:00–16:30 and 09:00–17:30.
        for (int c = 0; c < 3; ++c)
            clockings.add({QStringLiteral("W%1").arg(c), QLatin1String(cashiers[c]), QDateTime(day, QTime(7 + c, 0)), QDateTime(day, QTime(15 + c, 30))});
    }
    // The rows still held in each batch are sent before the commit.
    for (bench::BulkInsert *b : {&heads, &lines, &tenders, &payouts, &clockings})
        b->flush();
    transaction.commit();
    return w;
}

// The best of five turns of the work and of its statements run bare.
void compare(const char *what, const QString &engine, const std::function<void()> &work, const QVector<std::pair<QString, QVariantList>> &statements,
             const Database &db)
{
    // They start far above any real time, so the first round's figures replace them.
    double timed = 1e18, bare = 1e18;
    for (int round = 0; round < 5; ++round) {
        // The work and its bare statements alternate within each round, so both meet much the same
        // cache state. The minimum over five rounds is kept.
        timed = std::min(timed, bench::millis(work));
        bare = std::min(bare, bench::millis([&] {
                            for (const auto &[sql, values] : statements)
                                bench::readAll(db, sql, values);
                        }));
    }
    bench::report(what, engine, timed);
    // The ratio is timed / bare. The line is flagged when the work takes more than 1.5 times the
    // bare statements, or 500 ms or more.
    std::printf("%-48s %-12s %10.2f ms   ratio %.2f %s %s\n", "  the same statements bare", qPrintable(engine), bare, timed / bare,
                timed <= 1.5 * bare ? "(within 1.5x)" : "(OVER 1.5x)", timed < 500 ? "(under 0.5 s)" : "(OVER 0.5 s)");
    std::fflush(stdout);
}

// Each of the three calls is run once to record the statements it issues. The same
// DashboardFigures object is then reused for every timed run.
void measure(const Database &db, const QString &engine, const QDate &day, const char *history)
{
    std::printf("-- %s on file\n", history);
    DashboardFigures figures(db, day, FullBar);
    QVector<std::pair<QString, QVariantList>> dayStatements, monthStatements, clockStatements;
    // The handler captures `into` by reference and is set again before each call. Each vector
    // therefore holds only the statements of the call that follows its setting.
    auto recordInto = [&figures](QVector<std::pair<QString, QVariantList>> &into) {
        figures.onStatement = [&into](const QString &sql, const QVariantList &values) { into.push_back({sql, values}); };
    };
    recordInto(dayStatements);
    figures.DoQuery();
    recordInto(monthStatements);
    figures.DoYoYQuery(day.year());
    recordInto(clockStatements);
    figures.ClockQuery(day.addDays(-6), day);
    // The handler is cleared before timing, or every timed run would keep pushing onto the
    // vectors.
    figures.onStatement = nullptr;
    std::printf("  the day: %lld tender rows, turnover %.2f, %d invoices\n", static_cast<long long>(figures.invoices.size()), figures.T, figures.invoiceCount);

    // The day's statements come first and the month's after, in the same order as the calls in the
    // timed work below.
    QVector<std::pair<QString, QVariantList>> refresh = dayStatements + monthStatements;
    compare("refresh (DoQuery with the month graph)", engine, [&] {
        figures.DoQuery();
        figures.DoYoYQuery(day.year());
    }, refresh, db);
    compare("  of it the day's lists and figures", engine, [&] { figures.DoQuery(); }, dayStatements, db);
    compare("  of it the month graph", engine, [&] { figures.DoYoYQuery(day.year()); }, monthStatements, db);
    // day.addDays(-6) to day takes in seven days: 9 to 15 December for the measured day.
    compare("clockings (ClockQuery, a week)", engine, [&] { figures.ClockQuery(day.addDays(-6), day); }, clockStatements, db);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bench::Run run;
    GlobVars::CompanyName = QStringLiteral("Bench Shop");
    // The one measured year is 2025, and the dashboard day, 15 December, falls inside it.
    const QDate lastYear(2025, 1, 1), lastDay(2025, 12, 31), day(2025, 12, 15);
    for (bench::Engine engine : run.engines()) {
        TDM dm;
        bench::startDataModule(dm, engine, run);
        Database &db = dm.DBConnect;
        // The catalogue goes in before any sales are written.
        TillSimulator(db, 1).writeCatalogue();
        // Sets PType3 and PType4 in System to "EFT" and "Voucher" before any figures are read.
        // "EFT" is also one of the tender modes written.
        db.exec(QStringLiteral("UPDATE System SET PType3 = ?, PType4 = ?"), {QStringLiteral("EFT"), QStringLiteral("Voucher")});

        // The first year's invoices are numbered from 1,000,001 up to 1,146,000.
        int invNo = 1000000;
        Written w;
        bench::report("write one year of sales", engine.name, bench::millis([&] { w = writeDays(db, lastYear, lastDay, invNo, 2025); }));
        std::printf("  %lld invoices, %lld lines, %lld tenders\n", static_cast<long long>(w.invoices), static_cast<long long>(w.lines),
                    static_cast<long long>(w.tenders));
        // Statistics are refreshed after the bulk load, so the planner sees the new row counts.
        db.execDirect(QStringLiteral("ANALYZE"));
        measure(db, engine.name, day, "one year");

        // Two earlier years: three years on file.
        int earlier = 0;
        // A separate counter starting at 0 numbers the earlier years 1 to 292,400 (731 days ×
        // 400). That stays below the first year's numbers, so no invoice number repeats.
        bench::report("write two earlier years", engine.name, bench::millis([&] { w = writeDays(db, QDate(2023, 1, 1), QDate(2024, 12, 31), earlier, 2023); }));
        std::printf("  %lld invoices, %lld lines, %lld tenders\n", static_cast<long long>(w.invoices), static_cast<long long>(w.lines),
                    static_cast<long long>(w.tenders));
        // ANALYZE is run again because the tables have grown threefold since the last one.
        db.execDirect(QStringLiteral("ANALYZE"));
        measure(db, engine.name, day, "three years");

        std::printf("  peak memory %ld KiB\n", bench::peakMemoryKiB());
        dm.DBConnect.close();
        // Each engine's database is dropped once its figures are printed.
        bench::dropDatabase(engine.params);
    }
    return 0;
}
