// One waiter's cash-up from the menu, then the day end over a busy trading day: every waiter cashed up,
// the date rolled, the tenders marked and the day-end slip built and stored, in one transaction. The slips
// go to a printer that only records them, so the figures are the system's own work without the printer's
// wait. Two day sizes show how it grows.
#include "BenchSupport.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "backoffice/foundation/DModule.h"
#include "common/GlobVars.h"
#include "common/RawPrint.h"
#include "common/Utils.h"
#include "platform/RawPrinter.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {

// The day of trading. It becomes TradeDate, GlobVars::TradingDate and the date of the fixed 23:30
// clock used by the day end.
const QDate Day(2026, 5, 10);

// Writes one day as the tills would: invoices of five lines, a void or discount now and then, one or two
// tenders each, spread over the waiters and four tills.
void writeDay(Database &db, int invoices, int linesPerInvoice, int waiters)
{
    // A fixed seed, so every engine and both day sizes get the same run of items, voids and
    // tenders.
    QRandomGenerator random(20260510);
    Transaction transaction(db);
    const QStringList depts{QStringLiteral("Grill"), QStringLiteral("Salads"), QStringLiteral("Hot Drinks"), QStringLiteral("Cold Drinks"), QStringLiteral("Bar")};
    // Sixty stock items with codes 1000 to 1059, their departments taken in turn from the five
    // listed.
    for (int i = 0; i < 60; ++i)
        db.insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QString::number(1000 + i)},
                                            {QStringLiteral("StkDesc"), QStringLiteral("Item %1").arg(i)},
                                            {QStringLiteral("StkDept"), depts[i % depts.size()]}});
    const QDateTime date = Day.startOfDay();
    // Each statement is prepared once and bound again for every row. addBindValue is positional,
    // so the binds must follow the placeholder order.
    QSqlQuery head(db.handle()), line(db.handle()), tender(db.handle());
    head.prepare(QStringLiteral("INSERT INTO InvHead (InvNo, InvDate, InvTime, InvTotal, InvTill, InvCashier, InvDebtor, InvDisc) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"));
    line.prepare(QStringLiteral("INSERT INTO InvDetails (InvDetInvNo, InvDetPLU, InvDetStkMast, InvDetDesc, InvDetQty, InvDetPrice, InvDetOrigPrice, "
                                "InvDetTotal, InvDetDiscount, InvDetTrnType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    tender.prepare(QStringLiteral("INSERT INTO InvTender (PayInvNo, PayMode, PayAmount, PayChange, PayStation, PayDate, PayWaiter, PayStat, PayCsu) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, '', 0)"));
    // The date is converted to the engine's stored form once and bound as InvDate and PayDate on
    // every row.
    const QVariant storedDate = db.dialect().toStored(date);
    // A failed insert throws DbError. That leaves the function before the commit.
    auto run = [](QSqlQuery &q) {
        if (!q.exec())
            throw DbError(q.lastError().text());
    };
    for (int n = 1; n <= invoices; ++n) {
        // The waiter is n % waiters, padded to two digits. With 30 waiters that is Waiter00 to
        // Waiter29, and Waiter07 gets invoices 7, 37, 67 and so on.
        const QString waiter = QStringLiteral("Waiter%1").arg(n % waiters, 2, 10, QLatin1Char('0'));
        const QString till = QStringLiteral("TILL%1").arg(n % 4 + 1);
        double total = 0;
        for (int l = 0; l < linesPerInvoice; ++l) {
            const int item = int(random.bounded(60));
            // Prices run from 10.00 for item 0 to 98.50 for item 59.
            const double price = 10.0 + item * 1.5;
            const int kind = int(random.bounded(100));
            // A kind of 0–3 is a void (4%), 4–6 a discount (3%), and anything else an ordinary
            // item.
            const QString type = kind < 4 ? QStringLiteral("V") : kind < 7 ? QStringLiteral("D") : QStringLiteral("I");
            const double qty = type == QLatin1String("V") ? -1 : 1;
            // A discount line is a flat -2.00 under PLU "DISC", whatever item was drawn. Its price
            // columns hold -2.00 and its discount column 2.00.
            const double lineTotal = type == QLatin1String("D") ? -2.0 : qty * price;
            total += lineTotal;
            line.addBindValue(n);
            line.addBindValue(type == QLatin1String("D") ? QStringLiteral("DISC") : QString::number(1000 + item));
            line.addBindValue(QString::number(1000 + item));
            line.addBindValue(QStringLiteral("Item %1").arg(item));
            line.addBindValue(qty);
            line.addBindValue(type == QLatin1String("D") ? -2.0 : price);
            line.addBindValue(type == QLatin1String("D") ? -2.0 : price);
            line.addBindValue(lineTotal);
            line.addBindValue(type == QLatin1String("D") ? 2.0 : 0.0);
            line.addBindValue(type);
            run(line);
        }
        head.addBindValue(n);
        head.addBindValue(storedDate);
        head.addBindValue(QStringLiteral("12:00"));
        head.addBindValue(total);
        head.addBindValue(till);
        head.addBindValue(waiter);
        head.addBindValue(QStringLiteral("CASH"));
        run(head);
        // About 45% of invoices are paid by card.
        const bool card = random.bounded(100) < 45;
        tender.addBindValue(n);
        tender.addBindValue(card ? QStringLiteral("Card") : QStringLiteral("Cash"));
        // Card tenders the total plus 5 with 5 change. Cash tenders the total rounded up to the
        // next 50, with the difference as change: a total of 137 pays 150 and gets 13 change.
        tender.addBindValue(card ? total + 5 : std::ceil(total / 50) * 50);
        tender.addBindValue(card ? 5.0 : std::ceil(total / 50) * 50 - total);
        tender.addBindValue(till);
        tender.addBindValue(storedDate);
        tender.addBindValue(waiter);
        run(tender);
    }
    // TradeDate is set to the written day inside the same transaction as the sales.
    db.exec(QStringLiteral("UPDATE System SET TradeDate = ?"), {date});
    transaction.commit();
}

// Milliseconds for the one waiter's cash-up and for the whole day end.
struct Figures {
    double cashup = 0, dayEnd = 0;
};

// One waiter's cash-up from the menu, then the day end of the same day.
Figures dayEndOnce(bench::Engine &engine, const bench::Run &run, int invoices, int waiters)
{
    TDM dm;
    bench::startDataModule(dm, engine, run, QStringLiteral("bench_dayend_"));
    writeDay(dm.DBConnect, invoices, 5, waiters);
    // The data module's clock is fixed at 23:30 on the written day, so the day end runs as on that
    // evening whatever the real time.
    dm.Now = [] { return QDateTime(Day, QTime(23, 30)); };

    // The fake printer only records jobs. Clearing them after the cash-up leaves just the day
    // end's slips to be counted.
    auto printer = std::make_shared<FakeRawPrinter>();
    TRawPrint raw(nullptr, printer);
    CashupDayend dayEnd(dm, raw);
    dayEnd.SlipPrinterName = QStringLiteral("Invoices");
    Figures figures;
    QElapsedTimer timer;
    GlobVars::TradingDate = Day;
    // The waiter chosen for the timed cash-up is one that was given invoices when the day was
    // written.
    GlobVars::CashupWaiter = QStringLiteral("Waiter07");
    timer.start();
    const bool printed = dayEnd.PrintWaiterCashup();
    figures.cashup = timer.nsecsElapsed() / 1e6;
    if (!printed)
        std::fprintf(stderr, "the waiter cash-up did not print\n");
    printer->jobs.clear();
    timer.start();
    const auto result = dayEnd.DoDayEnd();
    figures.dayEnd = timer.nsecsElapsed() / 1e6;
    // The check expects one slip for each waiter plus one more, so 31 with 30 waiters.
    if (result != CashupDayend::DayEndResult::Completed || printer->jobs.size() != waiters + 1)
        std::fprintf(stderr, "the day end did not complete (%d slips)\n", int(printer->jobs.size()));
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Run run(true); // every question answered Yes
    GlobVars::CompanyName = QStringLiteral("Bench Shop");
    GlobVars::CurrentUser = QStringLiteral("Manager");
    // Thirty waiters, so Waiter00 to Waiter29 each get a share of the invoices.
    const int waiters = 30;
    for (const bench::Engine &fresh : run.engines()) {
        for (int invoices : {10000, 20000}) {
            // The engine is copied for each day size, so each size writes into a fresh database.
            // That database is dropped after its figures are reported.
            bench::Engine engine = fresh; // a database of its own for each day size
            const Figures figures = dayEndOnce(engine, run, invoices, waiters);
            const QByteArray cashup = QStringLiteral("one waiter's cash-up: %1 invoices").arg(invoices).toUtf8();
            bench::report(cashup.constData(), engine.name, figures.cashup);
            // The lines figure is invoices × 5, since writeDay is called with five lines per
            // invoice.
            const QByteArray what = QStringLiteral("day end: %1 invoices, %2 lines, %3 waiters").arg(invoices).arg(invoices * 5).arg(waiters).toUtf8();
            bench::report(what.constData(), engine.name, figures.dayEnd);
            bench::dropDatabase(engine.params);
        }
    }
    return 0;
}
