/*
 * Generates a repeatable run of till sales and writes it into InvHead, InvDetails and, on request,
 * Clients and InvTender, in BulkInsert batches of 200 rows inside one Transaction. Clients are
 * written first so that invoices can carry their phone numbers. Each day's invoice times are then
 * drawn, sorted and rung up line by line, and the head takes the sums of its lines. Every batcher
 * is flushed before the commit, because a BulkInsert still holding rows writes nothing when it is
 * destroyed.
 */
#include "BenchSales.h"
#include "BenchSupport.h"

#include "tests/support/TillSimulator.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <algorithm>

namespace bench {

qint64 writeSales(Database &db, const QDate &firstDay, int days, int invoicesPerDay, const SalesOptions &options)
{
    const QVector<TillSimulator::Item> items = TillSimulator::defaultCatalogue();
    // A fixed seed means the same catalogue and arguments always give the same invoices and lines.
    QRandomGenerator random(2025);
    Transaction transaction(db);
    BulkInsert heads(db, QStringLiteral("InvHead"),
                     {QStringLiteral("InvNo"), QStringLiteral("InvDate"), QStringLiteral("InvTime"), QStringLiteral("InvTotal"),
                      QStringLiteral("InvVATAmt"), QStringLiteral("InvTill"), QStringLiteral("InvCashier"), QStringLiteral("InvDateTimeStamp"),
                      QStringLiteral("InvNumItems"), QStringLiteral("InvSalesRep"), QStringLiteral("InvCltLink")},
                     200);
    BulkInsert lines(db, QStringLiteral("InvDetails"),
                     {QStringLiteral("InvDetInvNo"), QStringLiteral("InvDetPLU"), QStringLiteral("InvDetStkMast"), QStringLiteral("InvDetDesc"),
                      QStringLiteral("InvDetDept"), QStringLiteral("InvDetQty"), QStringLiteral("InvDetPrice"), QStringLiteral("InvDetOrigPrice"),
                      QStringLiteral("InvDetCost"), QStringLiteral("InvDetTotal"), QStringLiteral("InvDetVatAmt"), QStringLiteral("InvDateTimeStamp"),
                      QStringLiteral("InvDetTrnType"), QStringLiteral("InvLineNo")},
                     200);
    BulkInsert tenders(db, QStringLiteral("InvTender"),
                       {QStringLiteral("PayInvNo"), QStringLiteral("PayMode"), QStringLiteral("PayAmount"), QStringLiteral("PayStation"),
                        QStringLiteral("PayDate"), QStringLiteral("PayWaiter"), QStringLiteral("PayChange"), QStringLiteral("PayDateTimeStamp")},
                       200);
    // The tenders and clients draw from a generator of their own, so the lines are the same with or without them.
    QRandomGenerator extra(77);
    QStringList phones;
    if (options.clients > 0) {
        BulkInsert clients(db, QStringLiteral("Clients"),
                           {QStringLiteral("CltPhone"), QStringLiteral("CltName"), QStringLiteral("CltArea"), QStringLiteral("CltSpend"),
                            QStringLiteral("CltLastOrd")},
                           200);
        for (int i = 0; i < options.clients; ++i) {
            // Phones are "08" followed by the index padded to eight digits, so client 42 gets
            // 0800000042.
            const QString phone = QStringLiteral("08%1").arg(i, 8, 10, QLatin1Char('0'));
            phones << phone;
            // Every third client, counting from 0, is in South and the rest are in North. Spend
            // runs from 0.00 to 4,999.99, and the last order falls up to 399 days before the first
            // day, at 18:00.
            clients.add({phone, QStringLiteral("Client %1").arg(i), i % 3 ? QStringLiteral("North") : QStringLiteral("South"),
                         double(extra.bounded(500000)) / 100.0, QDateTime(firstDay.addDays(-int(extra.bounded(400))), QTime(18, 0))});
        }
        clients.flush();
    }
    static const char *modes[] = {"Cash", "Cash", "Cash", "Cash", "Cash", "Card", "Card", "Card", "EFT", "EFT"};
    static const char *tills[] = {"TILL1", "TILL2"};
    static const char *cashiers[] = {"Anna", "Ben", "Chloe"};
    int invNo = 0;
    qint64 lineCount = 0;
    for (int d = 0; d < days; ++d) {
        const QDate day = firstDay.addDays(d);
        QVector<int> seconds(invoicesPerDay);
        // Each invoice gets a second from 07:00 up to but not including 23:00. Sorting makes
        // invoice numbers rise with the time of day, and invNo runs on across days starting from
        // 1.
        for (int &s : seconds)
            s = 7 * 3600 + int(random.bounded(16 * 3600));
        std::sort(seconds.begin(), seconds.end());
        for (int s : seconds) {
            const QDateTime when(day, QTime(0, 0).addSecs(s));
            ++invNo;
            const int count = 1 + int(random.bounded(5));
            // One invoice in 200 is a refund, so all its quantities, and with them its totals and
            // item count, are negative.
            const bool refund = random.bounded(200) == 0;
            double total = 0, vat = 0, numItems = 0;
            for (int l = 0; l < count; ++l) {
                const TillSimulator::Item &item = items[int(random.bounded(quint32(items.size())))];
                // Integer division maps the draws 0, 1 and 2 to 0, 0 and 1, so two lines in three
                // sell one unit and the rest sell two.
                double qty = (1 + int(random.bounded(3)) / 2) * (refund ? -1 : 1);
                double price = item.price;
                QString type = QStringLiteral("I");
                // One line in twenty is a price override: type O at 90% of the list price.
                // InvDetOrigPrice keeps the list price either way.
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
            // With no clients, short-circuiting means nothing is drawn from extra. Otherwise a
            // fifth of invoices get a random client's phone, and the rest carry an empty string.
            const QString client = !phones.isEmpty() && extra.bounded(5) == 0 ? phones[int(extra.bounded(quint32(phones.size())))] : QString(QLatin1String(""));
            // InvDate is the day's midnight and InvTime holds only hours and minutes. Till and
            // cashier follow the invoice number, so invoice 7 goes to TILL2 and Ben.
            heads.add({invNo, day.startOfDay(), when.toString(QStringLiteral("HH:mm")), TillSimulator::round2(total), TillSimulator::round2(vat),
                       QLatin1String(tills[invNo % 2]), QLatin1String(cashiers[invNo % 3]), when, numItems, QString(QLatin1String("")), client});
            if (options.tenders) {
                const double paid = TillSimulator::round2(total);
                const QString first = QLatin1String(modes[extra.bounded(10)]);
                const bool split = extra.bounded(10) == 0;
                // A split pays half in the first mode and the rest by card. The second part is
                // paid minus part, so the two always add up to paid.
                const double part = split ? TillSimulator::round2(paid / 2) : paid;
                // Only a Card first tender with a positive amount gets the tip, so refunds and
                // zero invoices get none. The tip is added to the amount and recorded as change.
                const double tip = first == QLatin1String("Card") && paid > 0 ? options.cardTip : 0.0;
                tenders.add({invNo, first, part + tip, QLatin1String(tills[invNo % 2]), day.startOfDay(), QLatin1String(cashiers[invNo % 3]), tip, when});
                if (split)
                    tenders.add({invNo, QStringLiteral("Card"), TillSimulator::round2(paid - part), QLatin1String(tills[invNo % 2]), day.startOfDay(),
                                 QLatin1String(cashiers[invNo % 3]), 0.0, when});
            }
        }
    }
    heads.flush();
    lines.flush();
    tenders.flush();
    transaction.commit();
    return lineCount;
}


} // namespace bench
