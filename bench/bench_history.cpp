// The manager's daily work on a shop of one month and on the same shop after five years, on each engine.
// Database A holds one month of sales; database B the same month after MARQUETA_BENCH_HISTORY_MONTHS
// earlier months (59 unless set; a shorter history makes a quick run). Both are written as the tills and
// the back office write them: about 300 invoices a day of 3 to 6 lines, their tenders, a few debtors with
// invoices on account and payments, payouts, cancelled order lines, clockings, the tills' cash-up audits,
// a GRV a week and a stock count a month, and every past day closed as a day end closes it (every waiter's
// cash-up slip and the day-end slip stored, the tenders marked, the log, the trading date moved on). The
// last day is open: its tenders wait for the day end, some of its staff are clocked in.
//
// Each daily path then runs through the project's own code on A and on B by turns, the best of five of
// each, and the table gives B/A: a path that reads only the day stays within 1.2x. The day end runs last,
// each round on a fresh day written just before it; the start-up is the shipped back office to its login.
//
// MARQUETA_BENCH_HISTORY_KEEP=DIR keeps the two databases (SQLite files in DIR, PostgreSQL databases of the
// same names on the server) and uses them again in the next run instead of writing them anew; the start-up
// of the data module then adds what a newer version brings (an index made on B is timed). Delete them when
// done: B takes about 1 GB. MARQUETA_BENCH_HISTORY_PLANS=1 prints, for each path, what each of its
// statements reads on B (SQLite's EXPLAIN QUERY PLAN; PostgreSQL's generic plan, the one a statement kept
// prepared comes to, with SET enable_seqscan as the server has it).
#include "BackOfficeStart.h"
#include "BenchSupport.h"
#include "backoffice/cashup/OpenTenders.h"
#include "backoffice/cashup/capture/CaptureWork.h"
#include "backoffice/cashup/dashboard/DashboardFigures.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "backoffice/catalogue/CatalogueModels.h"
#include "backoffice/catalogue/CatalogueSearch.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/purchases/Purchases.h"
#include "backoffice/reports/accounts/DbStatement.h"
#include "backoffice/reports/sales/SalesLists.h"
#include "common/GlobVars.h"
#include "common/RawPrint.h"
#include "common/UnitLogin.h"
#include "platform/RawPrinter.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TillSimulator.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// The open trading day at the end of both databases, and the day invoice numbers count from, so that
// the last month's invoices carry the same numbers in A and in B.
const QDate Today(2026, 6, 30);
const QDate Epoch(2000, 1, 1);
constexpr int Rounds = 5;
constexpr int FullBar = 200;
const QString Manager = QStringLiteral("Manager");
const QString Station = QStringLiteral("OFFICE1");
const QString StatementAccount = QStringLiteral("ACC002");

int earlierMonths()
{
    bool ok = false;
    const int months = qEnvironmentVariableIntValue("MARQUETA_BENCH_HISTORY_MONTHS", &ok);
    return ok && months >= 0 ? months : 59;
}

const QStringList &waiters()
{
    static const QStringList names{QStringLiteral("Anna"), QStringLiteral("Ben"), QStringLiteral("Chloe"), QStringLiteral("Dave")};
    return names;
}

struct Account {
    const char *acc, *company;
};
const Account Accounts[] = {{"ACC001", "Harbour Lodge"}, {"ACC002", "Bayside Guest House"}, {"ACC003", "Coastal Builders"},
                            {"ACC004", "St Mary's School"}, {"ACC005", "Town Council"}};

// The shop's items: the till simulator's twelve and as many more, 300 in all.
QVector<TillSimulator::Item> shopItems()
{
    QVector<TillSimulator::Item> items = TillSimulator::defaultCatalogue();
    static const char *const depts[] = {"Grill", "Salads", "Hot Drinks", "Cold Drinks", "Bar", "Bakery"};
    for (int i = 0; items.size() < 300; ++i) {
        const double price = 12.0 + (i % 40) * 2.5;
        items.push_back({QStringLiteral("7%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Menu item %1").arg(i), QLatin1String(depts[i % 6]), price,
                         TillSimulator::round2(price * 0.38), true, i % 3 == 0, i % 3 == 1});
    }
    return items;
}

int dayNumber(const QDate &day)
{
    return int(Epoch.daysTo(day));
}

// The invoices a day puts on account: (invoice number, account, total), the same whenever asked.
struct AccountSale {
    int invNo;
    int account;
    double total;
};
QVector<AccountSale> accountSales(const QDate &day)
{
    QRandomGenerator random(quint32(dayNumber(day)) * 7919u + 17u);
    QVector<AccountSale> sales;
    const int count = 2 + int(random.bounded(3));
    for (int i = 0; i < count; ++i)
        sales.push_back({dayNumber(day) * 1000 + 900 + i, int(random.bounded(5)), double(5000 + random.bounded(90000)) / 100.0});
    return sales;
}

// The slips a day end stores, composed once by the system's own code and stored again for every day
// closed (the dates in their texts put right).
struct DayEndSlip {
    QDate day;
    ComposedSlip slip;
};

// Writes trading days in bulk, as the tills sell and as the back office closes each day.
class HistoryWriter
{
public:
    HistoryWriter(TDM &dm, CashupDayend &cashup, const DayEndSlip &dayEnd, int cuSerial, int deSerial)
        : m_db(dm.DBConnect), m_cashup(cashup), m_dayEnd(dayEnd), m_cuSerial(cuSerial), m_deSerial(deSerial), m_items(shopItems()),
          heads(m_db, QStringLiteral("InvHead"),
                {QStringLiteral("InvNo"), QStringLiteral("InvDate"), QStringLiteral("InvTime"), QStringLiteral("InvTotal"), QStringLiteral("InvVATAmt"),
                 QStringLiteral("InvTill"), QStringLiteral("InvCashier"), QStringLiteral("InvDateTimeStamp"), QStringLiteral("InvNumItems"),
                 QStringLiteral("InvDebtor"), QStringLiteral("InvPaid"), QStringLiteral("InvTend"), QStringLiteral("InvDisc"), QStringLiteral("InvStat"),
                 QStringLiteral("InvAutoTp"), QStringLiteral("InvSalesRep")},
                200),
          lines(m_db, QStringLiteral("InvDetails"),
                {QStringLiteral("InvDetInvNo"), QStringLiteral("InvDetPLU"), QStringLiteral("InvDetStkMast"), QStringLiteral("InvDetDesc"),
                 QStringLiteral("InvDetDept"), QStringLiteral("InvDetQty"), QStringLiteral("InvDetPrice"), QStringLiteral("InvDetOrigPrice"),
                 QStringLiteral("InvDetCost"), QStringLiteral("InvDetTotal"), QStringLiteral("InvDetDiscount"), QStringLiteral("InvDetVatAmt"),
                 QStringLiteral("InvDateTimeStamp"), QStringLiteral("InvDetTrnType"), QStringLiteral("InvLineNo")},
                200),
          tenders(m_db, QStringLiteral("InvTender"),
                  {QStringLiteral("PayInvNo"), QStringLiteral("PayMode"), QStringLiteral("PayAmount"), QStringLiteral("PayStation"), QStringLiteral("PayDate"),
                   QStringLiteral("PayWaiter"), QStringLiteral("PayChange"), QStringLiteral("PayStat"), QStringLiteral("PayCsu"),
                   QStringLiteral("PayDateTimeStamp")},
                  200),
          payouts(m_db, QStringLiteral("CashRemove"),
                  {QStringLiteral("CPStation"), QStringLiteral("CPReason"), QStringLiteral("CPDesc"), QStringLiteral("CPAmount"), QStringLiteral("CPUser"),
                   QStringLiteral("CPAuth"), QStringLiteral("CPDate"), QStringLiteral("CPTime"), QStringLiteral("CpTrackNo")},
                  100),
          cancelled(m_db, QStringLiteral("OrderAudit"),
                    {QStringLiteral("OrdNo"), QStringLiteral("OrdPLU"), QStringLiteral("OrdDesc"), QStringLiteral("OrdQty"), QStringLiteral("OrdTotal"),
                     QStringLiteral("OrdLineNo"), QStringLiteral("OrdDate"), QStringLiteral("OrdUser"), QStringLiteral("Reason")},
                    100),
          clockings(m_db, QStringLiteral("Clockings"), {QStringLiteral("ClkWtr"), QStringLiteral("ClkName"), QStringLiteral("ClkIn"), QStringLiteral("ClkOut")}, 100),
          audits(m_db, QStringLiteral("SuAudit"),
                 {QStringLiteral("SuDate"), QStringLiteral("SuCashier"), QStringLiteral("SuSuper"), QStringLiteral("SuCashB"), QStringLiteral("SuCashT"),
                  QStringLiteral("SuCardB"), QStringLiteral("SuCardT"), QStringLiteral("SuPT3B"), QStringLiteral("SuPT3T"), QStringLiteral("SuSerNo"),
                  QStringLiteral("SuTime"), QStringLiteral("SuRemB"), QStringLiteral("SuRemT")},
                 100),
          debtorHistory(m_db, QStringLiteral("DbtHistory"),
                        {QStringLiteral("DbtHistDate"), QStringLiteral("DbtHistAccNo"), QStringLiteral("DbtHistName"), QStringLiteral("DbtHistAmount"),
                         QStringLiteral("DbtHistInvNo"), QStringLiteral("DbtReceipt"), QStringLiteral("DbtType"), QStringLiteral("DbtMode"),
                         QStringLiteral("DbtReason")},
                        100),
          grvHeads(m_db, QStringLiteral("PurHead"),
                   {QStringLiteral("PurNo"), QStringLiteral("PurDate"), QStringLiteral("PurSupplier"), QStringLiteral("PurName"), QStringLiteral("PurChargeVAT"),
                    QStringLiteral("PurVatPerc"), QStringLiteral("PurTotal"), QStringLiteral("PurVAT"), QStringLiteral("PurPaid"), QStringLiteral("PurTend"),
                    QStringLiteral("PurCredits"), QStringLiteral("PurStaged")},
                   50),
          grvLines(m_db, QStringLiteral("PurDets"),
                   {QStringLiteral("PurDetInvNo"), QStringLiteral("PurDetStkCode"), QStringLiteral("PurDetStkDesc"), QStringLiteral("PurDetQty"),
                    QStringLiteral("PurDetPrice"), QStringLiteral("PurDetTotal"), QStringLiteral("PurDetVatable"), QStringLiteral("PurDetVAT"),
                    QStringLiteral("PurDetRetail")},
                   100),
          countLines(m_db, QStringLiteral("StkTakeDet"),
                     {QStringLiteral("StMId"), QStringLiteral("StDDesc"), QStringLiteral("StD1LevP"), QStringLiteral("StD1LevC"), QStringLiteral("StD1LevV")}, 100),
          cashupRows(m_db, QStringLiteral("CUReport"),
                     {QStringLiteral("CUDesc"), QStringLiteral("CUFld1"), QStringLiteral("CUFld2"), QStringLiteral("CUFld3"), QStringLiteral("CUFld4"),
                      QStringLiteral("CUType"), QStringLiteral("CUDateTime"), QStringLiteral("CUSerial"), QStringLiteral("CUUser")},
                     200),
          dayEndRows(m_db, QStringLiteral("DEReport"),
                     {QStringLiteral("DEDesc"), QStringLiteral("DEFld1"), QStringLiteral("DEFld2"), QStringLiteral("DEFld3"), QStringLiteral("DEFld4"),
                      QStringLiteral("DEUser"), QStringLiteral("DEDateTime"), QStringLiteral("DESerial")},
                     200),
          slips(m_db, QStringLiteral("DOPrint"),
                {QStringLiteral("PrType"), QStringLiteral("PrUser"), QStringLiteral("PrSuper"), QStringLiteral("PrDate"), QStringLiteral("PrMemo"),
                 QStringLiteral("PrTill"), QStringLiteral("PrSerial")},
                20),
          log(m_db, QStringLiteral("SysLog"),
              {QStringLiteral("LogType"), QStringLiteral("LogMsg"), QStringLiteral("LogTerm"), QStringLiteral("LogUser"), QStringLiteral("LogAuth"),
               QStringLiteral("LogFunc"), QStringLiteral("LogDate"), QStringLiteral("LogTime")},
              100)
    {
    }

    // One trading day: its sales and what the tills record beside them; closed, also what its day end
    // stores. Open, its tenders wait for the day end (PayCsu null or 0, as tills leave it) and four of its
    // six staff are still clocked in.
    void writeDay(const QDate &day, bool closed);
    // Writes what is pending. Throws DbError.
    void flush()
    {
        for (bench::BulkInsert *b : {&heads, &lines, &tenders, &payouts, &cancelled, &clockings, &audits, &debtorHistory, &grvHeads, &grvLines, &countLines,
                                     &cashupRows, &dayEndRows, &slips, &log})
            b->flush();
    }
    int cuSerial() const { return m_cuSerial; }
    int deSerial() const { return m_deSerial; }

private:
    void writeSales(const QDate &day, bool closed, QHash<QString, WaiterTakings> &takings);
    void writeDebtorWork(const QDate &day);
    void writeGrv(const QDate &day);
    void writeStockCount(const QDate &day);
    void closeDay(const QDate &day, const QHash<QString, WaiterTakings> &takings);
    // A slip's field cut to its column, as the day end stores it.
    QVariant fit(const char *table, const char *column, const QString &text) const
    {
        return m_db.fitValue(QLatin1String(table), QLatin1String(column), text);
    }
    void logRow(const QDate &day, const QString &time, const QString &message, const QString &function)
    {
        log.add({1, message, Station, Manager, function == QLatin1String("Day-End") ? Manager : QString(QLatin1String("")), function, day.startOfDay(), time});
    }

    Database &m_db;
    CashupDayend &m_cashup;
    const DayEndSlip &m_dayEnd;
    int m_cuSerial, m_deSerial;
    QVector<TillSimulator::Item> m_items;
    bench::BulkInsert heads, lines, tenders, payouts, cancelled, clockings, audits, debtorHistory, grvHeads, grvLines, countLines, cashupRows, dayEndRows,
        slips, log;
};

void HistoryWriter::writeSales(const QDate &day, bool closed, QHash<QString, WaiterTakings> &takings)
{
    QRandomGenerator random(quint32(dayNumber(day)));
    static const char *const modes[] = {"Cash", "Cash", "Cash", "Cash", "Card", "Card", "Card", "EFT", "EFT", "Cash"};
    static const char *const tills[] = {"TILL1", "TILL2"};
    const int invoices = 290 + int(random.bounded(21));
    // The day's sales from eight in the morning to a quarter to one at night: the last ones, rung after
    // midnight, belong to the trading day that began the morning before.
    QVector<int> seconds(invoices);
    for (int &s : seconds)
        s = 8 * 3600 + int(random.bounded(16 * 3600 + 45 * 60));
    std::sort(seconds.begin(), seconds.end());
    const QDateTime date = day.startOfDay();
    for (int i = 0; i < invoices; ++i) {
        const QDateTime when = date.addSecs(seconds[i]);
        const int invNo = dayNumber(day) * 1000 + i + 1;
        const QString waiter = waiters()[i % waiters().size()];
        const QString till = QLatin1String(tills[i % 2]);
        WaiterTakings &t = takings[waiterKey(waiter)];
        t.waiter = waiter;
        const int count = 3 + int(random.bounded(4));
        double total = 0, vat = 0, items = 0;
        for (int l = 0; l < count; ++l) {
            const TillSimulator::Item &item = m_items[int(random.bounded(quint32(m_items.size())))];
            const int roll = int(random.bounded(100));
            QString type = QStringLiteral("I");
            double qty = 1 + int(random.bounded(4)) / 3, price = item.price, discount = 0;
            if (roll < 3) {
                type = QStringLiteral("V");
                qty = -qty;
            } else if (roll < 5) {
                type = QStringLiteral("D");
                discount = TillSimulator::round2(price * 0.1);
                price -= discount;
            } else if (roll < 8) {
                type = QStringLiteral("O");
                price = TillSimulator::round2(price * 0.9);
            }
            const double lineTotal = TillSimulator::round2(qty * price);
            const double lineVat = TillSimulator::vatIncluded(lineTotal, 15.0);
            total += lineTotal;
            vat += lineVat;
            items += qty;
            lines.add({invNo, item.code, item.code, item.desc, item.dept, qty, price, item.price, item.cost, lineTotal, discount, lineVat, when, type, l + 1});
            if (type != QLatin1String("I"))
                t.credits.push_back({QString::number(invNo), type, qty, lineTotal});
        }
        total = TillSimulator::round2(total);
        heads.add({invNo, date, when.toString(QStringLiteral("HH:mm")), total, TillSimulator::round2(vat), till, waiter, when, items, QStringLiteral("CASH"),
                   total, 0.0, 0.0, QStringLiteral("3"), 0.0, QString(QLatin1String(""))});
        auto tender = [&](const QString &mode, double amount, double change) {
            const QVariant csu = closed ? QVariant(1) : random.bounded(2) ? QVariant(0) : QVariant(QMetaType(QMetaType::Int));
            tenders.add({invNo, mode, amount, till, date, waiter, change, QString(QLatin1String("")), csu, when});
            t.tenders.push_back({QString::number(invNo), mode, amount, change});
            t.totalTendered += amount;
            t.totalChange += change;
            WaiterTakings::Mode *known = mode == QLatin1String("Cash") ? &t.cash : mode == QLatin1String("Card") ? &t.card : mode == QLatin1String("EFT") ? &t.eft : nullptr;
            if (known) {
                known->tendered += amount;
                known->change += change;
            }
        };
        const QString mode = QLatin1String(modes[random.bounded(10)]);
        const bool split = random.bounded(10) == 0;
        const double first = split ? TillSimulator::round2(total / 2) : total;
        if (mode == QLatin1String("Cash")) {
            const double handed = std::ceil(first / 50) * 50;
            tender(mode, handed, TillSimulator::round2(handed - first));
        } else {
            const double tip = random.bounded(4) == 0 ? 10.0 : 0.0;
            tender(mode, first + tip, tip);
        }
        if (split)
            tender(QStringLiteral("Card"), TillSimulator::round2(total - first), 0.0);
    }
    // The sales on account, paid on the Monday after their week (writeDebtorWork), without a tender.
    for (const AccountSale &sale : accountSales(day)) {
        const QDateTime when = date.addSecs(12 * 3600 + sale.invNo % 1000 * 60);
        const bool paid = day.addDays(8 - day.dayOfWeek()) <= Today;
        heads.add({sale.invNo, date, when.toString(QStringLiteral("HH:mm")), sale.total, TillSimulator::vatIncluded(sale.total, 15.0), QStringLiteral("TILL1"),
                   waiters()[0], when, 1.0, QLatin1String(Accounts[sale.account].acc), paid ? sale.total : 0.0, 0.0, 0.0, QStringLiteral("3"), 0.0,
                   QString(QLatin1String(""))});
        lines.add({sale.invNo, QStringLiteral("1003"), QStringLiteral("1003"), QStringLiteral("Function catering"), QStringLiteral("Grill"), 1.0, sale.total,
                   sale.total, 0.0, sale.total, 0.0, TillSimulator::vatIncluded(sale.total, 15.0), when, QStringLiteral("I"), 1});
    }
    // Payouts and cancelled order lines.
    for (int p = 0; p < 2; ++p)
        payouts.add({QLatin1String(tills[p]), QStringLiteral("Petty cash"), p ? QStringLiteral("Milk") : QStringLiteral("Bread"), 25.0 + p * 12.5, waiters()[p],
                     Manager, date, QStringLiteral("1%1:30").arg(p + 1), QStringLiteral("T%1-%2").arg(dayNumber(day)).arg(p)});
    for (int c = 0; c < 3; ++c) {
        const TillSimulator::Item &item = m_items[int(random.bounded(quint32(m_items.size())))];
        cancelled.add({dayNumber(day) * 100 + c, item.code, item.desc.left(25), 1.0, item.price, 1, date.addSecs(11 * 3600 + c * 3000), waiters()[c],
                       QStringLiteral("Customer changed mind")});
    }
    // Six staff clock in; on the open day four have not clocked out yet.
    for (int s = 0; s < 6; ++s) {
        const QDateTime in = date.addSecs((7 + s) * 3600);
        const bool out = closed || s >= 4;
        clockings.add({QStringLiteral("W%1").arg(s), s < 4 ? waiters()[s] : QStringLiteral("Kitchen %1").arg(s), in,
                       out ? QVariant(in.addSecs(8 * 3600 + 1800)) : QVariant(QMetaType(QMetaType::QDateTime))});
    }
}

// Monday: the week's invoices on account paid, each with its receipt; the 15th: a journal on each account.
void HistoryWriter::writeDebtorWork(const QDate &day)
{
    if (day.dayOfWeek() == 1) {
        for (int back = 7; back >= 1; --back) {
            for (const AccountSale &sale : accountSales(day.addDays(-back))) {
                const Account &a = Accounts[sale.account];
                debtorHistory.add({day.startOfDay().addSecs(10 * 3600 + sale.invNo % 1000), QLatin1String(a.acc), QLatin1String(a.company), -sale.total,
                                   QString::number(sale.invNo), sale.invNo % 100000, QStringLiteral("P"), QStringLiteral("To Invoice"),
                                   QString(QLatin1String(""))});
            }
        }
    }
    if (day.day() == 15) {
        for (const Account &a : Accounts)
            debtorHistory.add({day.startOfDay(), QLatin1String(a.acc), QLatin1String(a.company), 25.0, QString(QLatin1String("")), 0, QStringLiteral("D"),
                               QString(QLatin1String("")), QStringLiteral("Late payment fee")});
    }
}

// Wednesday: a GRV of fifteen lines from the supplier.
void HistoryWriter::writeGrv(const QDate &day)
{
    if (day.dayOfWeek() != 3)
        return;
    QRandomGenerator random(quint32(dayNumber(day)) * 31u);
    const QString number = QStringLiteral("GRV-") + day.toString(QStringLiteral("yyyyMMdd"));
    double total = 0, vat = 0;
    for (int l = 0; l < 15; ++l) {
        const TillSimulator::Item &item = m_items[int(random.bounded(quint32(m_items.size())))];
        const double qty = 2 + int(random.bounded(10));
        const double lineTotal = TillSimulator::round2(qty * item.cost * 1.15);
        total += lineTotal;
        vat += TillSimulator::vatIncluded(lineTotal, 15.0);
        grvLines.add({number, item.code, item.desc, qty, TillSimulator::round2(item.cost * 1.15), lineTotal, 1, TillSimulator::vatIncluded(lineTotal, 15.0), item.price});
    }
    grvHeads.add({number, day.startOfDay(), QStringLiteral("MIL001"), QStringLiteral("Millers"), 1, 15.0, TillSimulator::round2(total), TillSimulator::round2(vat),
                  TillSimulator::round2(total), 0.0, 0.0, 0});
}

// The first of the month: a stock count of every item at the first stock point.
void HistoryWriter::writeStockCount(const QDate &day)
{
    if (day.day() != 1)
        return;
    const qint64 id = m_db.insert(QStringLiteral("StkTakeHead"), {{QStringLiteral("StMDept"), QStringLiteral("All")},
                                                                   {QStringLiteral("StMDate"), day.startOfDay()},
                                                                   {QStringLiteral("StMTime"), QStringLiteral("07:30")},
                                                                   {QStringLiteral("StMCountBy"), Manager},
                                                                   {QStringLiteral("StMCapBy"), Manager},
                                                                   {QStringLiteral("StMPoint"), QStringLiteral("Bar")}});
    for (const TillSimulator::Item &item : m_items)
        countLines.add({id, item.desc.left(25), 100.0, 98.0, -2.0});
}

// What the day end of the day stores: each waiter's cash-up slip (its rows, its slip text, its log row),
// the tills' own cash-up audits, the day-end slip and the day end's log.
void HistoryWriter::closeDay(const QDate &day, const QHash<QString, WaiterTakings> &takings)
{
    const QDateTime closing(day, QTime(23, 50));
    const QString time = QStringLiteral("23:50");
    static const char *const opening[] = {"Day End Started", "Day End Audit Started", "   All stations are logged out", "   There are no open tabs",
                                          "Day End Audit End"};
    for (const char *message : opening)
        logRow(day, time, QLatin1String(message), QStringLiteral("Day-End"));
    for (const QString &waiter : waiters()) {
        const WaiterTakings &t = takings[waiterKey(waiter)];
        audits.add({day.startOfDay().addSecs(23 * 3600), waiter, Manager, TillSimulator::round2(t.cash.tendered - t.cash.change),
                    TillSimulator::round2(t.cash.tendered - t.cash.change), t.card.tendered, t.card.tendered, t.eft.tendered, t.eft.tendered,
                    QString::number(m_cuSerial), QStringLiteral("23:00"), 0.0, 0.0});
        const ComposedSlip slip = m_cashup.ComposeCashup(t, m_cuSerial, day, closing, 2);
        for (const ComposedSlip::Row &r : slip.rows)
            cashupRows.add({fit("CUReport", "CUDesc", r.desc), fit("CUReport", "CUFld1", r.fld1), fit("CUReport", "CUFld2", r.fld2),
                            fit("CUReport", "CUFld3", r.fld3), fit("CUReport", "CUFld4", r.fld4), QString(QLatin1String("")), day.startOfDay(), m_cuSerial, waiter});
        slips.add({QStringLiteral("C"), QString(QLatin1String("")), Manager, closing, slip.lines.join(QStringLiteral("\r\n")), Station, m_cuSerial});
        logRow(day, time, QStringLiteral("Waiter: ") + waiter + QStringLiteral(" cashed up. Serial#") + QString::number(m_cuSerial), QStringLiteral("Cashup"));
        ++m_cuSerial;
    }
    logRow(day, time, QStringLiteral("Day-End Reset"), QStringLiteral("Day-End"));
    logRow(day, time, QStringLiteral("   Trading date rolled over to ") + day.addDays(1).toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("Day-End"));
    logRow(day, time, QStringLiteral("   Cashups reset"), QStringLiteral("Day-End"));
    const QString composedOn = m_dayEnd.day.toString(QStringLiteral("dd/MM/yyyy")), today = day.toString(QStringLiteral("dd/MM/yyyy"));
    for (const ComposedSlip::Row &r : m_dayEnd.slip.rows)
        dayEndRows.add({fit("DEReport", "DEDesc", QString(r.desc).replace(composedOn, today)), fit("DEReport", "DEFld1", r.fld1),
                        fit("DEReport", "DEFld2", r.fld2), fit("DEReport", "DEFld3", r.fld3), fit("DEReport", "DEFld4", r.fld4), Manager, day.startOfDay(),
                        m_deSerial});
    slips.add({QStringLiteral("D"), QString(QLatin1String("")), Manager, closing, m_dayEnd.slip.lines.join(QStringLiteral("\r\n")).replace(composedOn, today), Station,
               m_deSerial});
    ++m_deSerial;
    logRow(day, time, QStringLiteral("Day End completed"), QStringLiteral("Day-End"));
}

void HistoryWriter::writeDay(const QDate &day, bool closed)
{
    QHash<QString, WaiterTakings> takings;
    writeSales(day, closed, takings);
    writeDebtorWork(day);
    writeGrv(day);
    writeStockCount(day);
    if (closed)
        closeDay(day, takings);
}

// ---- The two shops ----

struct Shop {
    QString label; // "A" or "B"
    bench::Engine engine;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<QTemporaryDir> station;
    Database &db() { return dm->DBConnect; }
    QDate tradingDate() { return SqlDates::toDate(db().scalar(QStringLiteral("SELECT TradeDate FROM System"))); }
};

// The master files both shops start from: items, supplier, debtors and their opening balances (dated the
// day before their history), a cashier and a waiter besides the first user.
void writeMasterFiles(Database &db, const QDate &first)
{
    TillSimulator till(db, 1);
    till.setCatalogue(shopItems());
    till.writeCatalogue();
    Transaction transaction(db);
    db.insert(QStringLiteral("Supplier"), {{QStringLiteral("SuppAcc"), QStringLiteral("MIL001")}, {QStringLiteral("SuppCompany"), QStringLiteral("Millers")}});
    for (const Account &a : Accounts) {
        db.insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QLatin1String(a.acc)}, {QStringLiteral("DbtCompany"), QLatin1String(a.company)},
                                              {QStringLiteral("DbtAdd1"), QStringLiteral("1 Harbour Road")}, {QStringLiteral("DbtCrLim"), 20000.0},
                                              {QStringLiteral("DbtLimMode"), QStringLiteral("0")}, {QStringLiteral("DbtBalance"), 0.0},
                                              {QStringLiteral("DbtTerms"), 30}, {QStringLiteral("DbtPList"), 1}, {QStringLiteral("DbtDisc"), 0.0}});
        db.insert(QStringLiteral("DbtHistory"), {{QStringLiteral("DbtHistDate"), first.addDays(-1).startOfDay().addSecs(9 * 3600)},
                                                 {QStringLiteral("DbtHistAccNo"), QLatin1String(a.acc)}, {QStringLiteral("DbtHistName"), QLatin1String(a.company)},
                                                 {QStringLiteral("DbtHistAmount"), 1250.0}, {QStringLiteral("DbtHistInvNo"), QStringLiteral("1")},
                                                 {QStringLiteral("DbtReceipt"), 0}, {QStringLiteral("DbtType"), QStringLiteral("I")}});
    }
    for (const QString &waiter : waiters())
        db.insert(QStringLiteral("Users"), {{QStringLiteral("Name"), waiter}, {QStringLiteral("uProfile"), Manager},
                                            {QStringLiteral("Pin"), QString::number(1000 + int(waiter.at(0).unicode()))}, {QStringLiteral("Station"), QStringLiteral("All")}});
    transaction.commit();
}

// Writes the shop's days from first to Today, every one but the last closed, a month a transaction.
void writeHistory(TDM &dm, const QDate &first)
{
    Database &db = dm.DBConnect;
    auto printer = std::make_shared<FakeRawPrinter>();
    TRawPrint raw(nullptr, printer);
    CashupDayend cashup(dm, raw);
    GlobVars::CompanyName = QStringLiteral("Harbour Deli");
    // The day-end slip of a day, composed once by the day end's own code on that day's rows.
    DayEndSlip dayEnd{first, {}};
    {
        Transaction transaction(db);
        HistoryWriter firstDay(dm, cashup, dayEnd, 0, 0);
        firstDay.writeDay(first, false);
        firstDay.flush();
        dayEnd.slip = cashup.ComposeDayEnd(QStringLiteral("D"), first, QDateTime(first, QTime(23, 50)));
        // Not committed: the day is written again below with the others.
    }
    int cu = 0, de = 0;
    for (QDate month = first; month <= Today; month = month.addMonths(1)) {
        Transaction transaction(db);
        HistoryWriter writer(dm, cashup, dayEnd, cu, de);
        for (QDate day = month; day <= Today && day < month.addMonths(1); day = day.addDays(1))
            writer.writeDay(day, day < Today);
        writer.flush();
        cu = writer.cuSerial();
        de = writer.deSerial();
        transaction.commit();
    }
    db.exec(QStringLiteral("UPDATE System SET TradeDate = ?, CUSerial = ?, DESerial = ?"), {Today.startOfDay(), cu, de});
    db.exec(QStringLiteral("UPDATE Debtors SET DbtBalance = (SELECT SUM(DbtHistAmount) FROM DbtHistory WHERE DbtHistAccNo = Debtors.DbtAcc)"));
}

// The sales of an open day the day end is about to close (nothing when the day has them already).
void writeOpenDay(Shop &shop, const QDate &day)
{
    Database &db = shop.db();
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvHead WHERE InvDate >= ? AND InvDate < ?"), {day.startOfDay(), day.addDays(1).startOfDay()}).toInt() > 0)
        return;
    auto printer = std::make_shared<FakeRawPrinter>();
    TRawPrint raw(nullptr, printer);
    CashupDayend cashup(*shop.dm, raw);
    const DayEndSlip none{day, {}};
    Transaction transaction(db);
    HistoryWriter writer(*shop.dm, cashup, none, 0, 0);
    writer.writeDay(day, false);
    writer.flush();
    transaction.commit();
}

// True when the database holds sales already; a file the last run left half written goes.
bool databaseExists(const bench::Engine &engine)
{
    const QString file = QDir(engine.params.dataSource).filePath(engine.params.catalog + QStringLiteral(".db"));
    if (!engine.params.isPostgres() && !QFileInfo::exists(file))
        return false;
    Database probe;
    try {
        probe.open(engine.params);
        return probe.scalar(QStringLiteral("SELECT COUNT(*) FROM InvHead")).toInt() > 0;
    } catch (const DbError &) {
        if (!engine.params.isPostgres())
            QFile::remove(file);
        return false;
    }
}

// Opens the shop's database as the start-up does, writing its history first when it has none.
void openShop(Shop &shop, const bench::Run &run, int months, bool keep)
{
    const bool reuse = keep && databaseExists(shop.engine);
    if (!reuse && keep)
        bench::dropDatabase(shop.engine.params);
    shop.dm = std::make_unique<TDM>();
    shop.dm->StationName = Station;
    const double started = bench::millis([&] { bench::startDataModule(*shop.dm, shop.engine, run); });
    if (reuse) {
        bench::report(qPrintable(QStringLiteral("start-up's data module on the kept %1").arg(shop.label)), shop.engine.name, started);
        return;
    }
    const QDate first = QDate(Today.year(), Today.month(), 1).addMonths(-months);
    const double written = bench::millis([&] {
        writeMasterFiles(shop.db(), first);
        writeHistory(*shop.dm, first);
    });
    bench::report(qPrintable(QStringLiteral("write %1: %2 months").arg(shop.label).arg(months + 1)), shop.engine.name, written);
    // A shop's server has vacuumed and analysed its tables long since; SQLite keeps no statistics unless
    // asked, and nothing asks it.
    if (shop.engine.params.isPostgres())
        bench::report("  VACUUM ANALYZE", shop.engine.name, bench::millis([&] { shop.db().execDirect(QStringLiteral("VACUUM ANALYZE")); }));
}

void printSizes(Shop &shop)
{
    Database &db = shop.db();
    std::printf("%s (%s): %lld invoices, %lld lines, %lld tenders, %lld debtor history rows, %lld stored slips\n", qPrintable(shop.label),
                qPrintable(shop.engine.name), db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvHead")).toLongLong(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvDetails")).toLongLong(), db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvTender")).toLongLong(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM DbtHistory")).toLongLong(), db.scalar(QStringLiteral("SELECT COUNT(*) FROM DOPrint")).toLongLong());
    std::fflush(stdout);
}

// ---- Plans ----

// Runs the work once with the statements of `recorded` noted, then prints what each distinct read or change
// of them reads on `explained`. On PostgreSQL the plans the server made for the statements as they ran,
// with the rows each step gave, go to the standard error too (auto_explain).
void printPlans(const char *what, Database &recorded, const Database &explained, const std::function<void()> &work)
{
    const bool postgres = explained.dialect().engine() == SqlDialect::Engine::PostgreSQL;
    auto log = std::make_unique<queryplans::StatementLog>(recorded);
    if (postgres && recorded.isOpen()) {
        std::fprintf(stderr, "-- plans as run: %s\n", what);
        for (const char *setting : {"LOAD 'auto_explain'", "SET auto_explain.log_min_duration = 0", "SET auto_explain.log_analyze = on",
                                    "SET auto_explain.log_level = notice", "SET client_min_messages = notice"})
            QSqlQuery(recorded.handle()).exec(QLatin1String(setting));
    }
    work();
    const QStringList statements = log->statements();
    log.reset();
    if (postgres && recorded.isOpen())
        QSqlQuery(recorded.handle()).exec(QStringLiteral("SET auto_explain.log_min_duration = -1"));
    std::printf("-- plans of %s (%s)\n", what, qPrintable(explained.dialect().displayName()));
    for (const QString &sql : statements) {
        const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (head != QLatin1String("SELECT") && head != QLatin1String("UPDATE") && head != QLatin1String("DELETE") && head != QLatin1String("WITH"))
            continue;
        std::printf("   %s\n", qPrintable(sql.simplified().left(220)));
        for (const QString &step : queryplans::stepsOf(explained, sql))
            std::printf("      %s\n", qPrintable(step));
    }
    std::fflush(stdout);
}

void printPlans(const char *what, Shop &shop, const std::function<void()> &work)
{
    printPlans(qPrintable(QStringLiteral("%1 on %2").arg(QLatin1String(what), shop.label)), shop.db(), shop.db(), work);
}

// What the data module's part of the start-up reads on the shop's database (the shipped back office's
// whole start-up on PostgreSQL goes to the standard error, as the server ran it).
void printStartupPlans(Shop &shop, const bench::Run &run)
{
    TDM dm;
    dm.StationName = Station;
    bench::Engine engine = shop.engine;
    printPlans(qPrintable(QStringLiteral("the start-up's data module on %1").arg(shop.label)), dm.DBConnect, shop.db(),
               [&] { bench::startDataModule(dm, engine, run); });
    if (shop.engine.params.isPostgres()) {
        std::fprintf(stderr, "-- plans as run: the shipped back office's start-up on %s\n", qPrintable(shop.label));
        QProcessEnvironment explain;
        explain.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c session_preload_libraries=auto_explain -c auto_explain.log_min_duration=0 "
                                                                    "-c auto_explain.log_analyze=on -c auto_explain.log_level=notice"));
        QProcess child;
        bench::shippedBackOffice(child, shop.station->path(), explain);
        bench::timeToLogin(child);
    }
}

// ---- The daily paths ----

struct Path {
    QString name;
    std::function<void(Shop &)> prepare; // not timed: what the path needs before it runs again
    std::function<void(Shop &)> work;
    bool plans = true;
};

struct Figures {
    QString name;
    double a = 1e18, b = 1e18;
};

void setDay(Shop &shop)
{
    const QDate day = shop.tradingDate();
    GlobVars::TradingDate = day;
    shop.dm->Now = [day] { return QDateTime(day, QTime(17, 30)); };
}

QVector<Path> dailyPaths()
{
    QVector<Path> paths;
    auto fail = [](const char *what) { std::fprintf(stderr, "%s failed\n", what); };
    paths.push_back({QStringLiteral("the cash-up picker's waiter list"), setDay, [fail](Shop &shop) {
                         if (UncashedWaiters(shop.db()).size() != waiters().size())
                             fail("the waiter list");
                     }});
    paths.push_back({QStringLiteral("start-up to the login (shipped back office)"), nullptr, [fail](Shop &shop) {
                         QProcess child;
                         bench::shippedBackOffice(child, shop.station->path());
                         if (bench::timeToLogin(child) < 0)
                             fail("the start-up");
                     },
                     false});
    paths.push_back({QStringLiteral("a debtor's statement (this month)"), nullptr, [fail](Shop &shop) {
                         TfrmDbStatement statement;
                         const QDate day = shop.tradingDate();
                         statement.StatementAcc = StatementAccount;
                         statement.ReportDate = QDate(day.year(), day.month(), 1).startOfDay();
                         statement.Today = day;
                         if (statement.prepare(shop.db()).pageCount() < 1)
                             fail("the statement");
                     }});
    paths.push_back({QStringLiteral("the dashboard's clocked-in list"), nullptr, [fail](Shop &shop) {
                         if (DashboardFigures(shop.db(), shop.tradingDate(), FullBar).clockedIn().size() != 4)
                             fail("the clocked-in list");
                     }});
    paths.push_back({QStringLiteral("the card slips of a waiter's full cash-up"), nullptr, [](Shop &shop) {
                         CaptureWork(shop.db(), Station).loadCardTenders(waiters()[1]);
                     }});
    paths.push_back({QStringLiteral("login check"), nullptr, [fail](Shop &shop) {
                         if (LoginCheck::check(shop.db(), QStringLiteral("749"), false).result != LoginOutcome::LoggedIn)
                             fail("the login check");
                     }});
    paths.push_back({QStringLiteral("a waiter's cash-up figures and slip"), setDay, [fail](Shop &shop) {
                         auto printer = std::make_shared<FakeRawPrinter>();
                         TRawPrint raw(nullptr, printer);
                         CashupDayend cashup(*shop.dm, raw);
                         cashup.SlipPrinterName = QStringLiteral("Invoices");
                         GlobVars::CashupWaiter = waiters()[0];
                         GlobVars::CurrentUser = Manager;
                         if (!cashup.PrintWaiterCashup())
                             fail("the waiter's cash-up");
                     }});
    paths.push_back({QStringLiteral("the dashboard's figures for today"), nullptr, [fail](Shop &shop) {
                         DashboardFigures figures(shop.db(), shop.tradingDate(), FullBar);
                         figures.DoQuery();
                         if (figures.invoiceCount == 0)
                             fail("the dashboard");
                     }});
    paths.push_back({QStringLiteral("the item list (first page)"), nullptr, [](Shop &shop) {
                         RowsModel list;
                         list.loadPages(shop.db(), std::make_shared<CatalogueSearch::ItemListPages>(shop.db(), QString(), CatalogueSearch::ItemFilter::All));
                     }});
    paths.push_back({QStringLiteral("an item's purchase history (this month)"), nullptr, [](Shop &shop) {
                         const QDate day = shop.tradingDate();
                         const QDate from(day.year(), day.month(), 1);
                         RowsModel history;
                         history.load(shop.db(), Purchases(shop.db()).itemHistory(QStringLiteral("1001"), from, from.addMonths(1).addDays(-1)));
                     }});
    // The GRV's lines are captured before the timed save, a new number each round.
    auto grvNumber = std::make_shared<int>(0);
    paths.push_back({QStringLiteral("a GRV save (15 lines)"),
                     [grvNumber](Shop &shop) {
                         Purchases purchases(shop.db());
                         const QVector<TillSimulator::Item> items = shopItems();
                         ++*grvNumber;
                         for (int l = 0; l < 15; ++l) {
                             GrvLine line;
                             line.invNo = QStringLiteral("BENCH-%1").arg(*grvNumber);
                             line.code = items[(l * 17 + *grvNumber) % items.size()].code;
                             line.qty = 4;
                             line.price = 30;
                             purchases.storeLine(line);
                         }
                     },
                     [grvNumber, fail](Shop &shop) {
                         if (!Purchases(shop.db()).SaveInvBtnClick({QStringLiteral("Millers"), QStringLiteral("BENCH-%1").arg(*grvNumber), shop.tradingDate(), false,
                                                                    Purchases::CostRule::Average})
                                  .saved)
                             fail("the GRV save");
                     }});
    paths.push_back({QStringLiteral("till turnover of today"), nullptr, [](Shop &shop) {
                         TfrmTillTurn form;
                         form.days = ReportPeriod::day(shop.tradingDate());
                         form.prepare(shop.db());
                     }});
    paths.push_back({QStringLiteral("payment type summary of today"), nullptr, [](Shop &shop) {
                         TfrmPayTypeRep form;
                         form.period = ReportPeriod::day(shop.tradingDate());
                         form.prepare(shop.db());
                     }});
    return paths;
}

// The path on A and on B by turns, each first every other round; the best of each.
Figures measure(const Path &path, Shop &a, Shop &b)
{
    Figures f{path.name};
    for (int round = 0; round < Rounds; ++round) {
        Shop *order[] = {&a, &b};
        if (round % 2)
            std::swap(order[0], order[1]);
        for (Shop *shop : order) {
            if (path.prepare)
                path.prepare(*shop);
            const double ms = bench::millis([&] { path.work(*shop); });
            (shop == &a ? f.a : f.b) = std::min(shop == &a ? f.a : f.b, ms);
        }
    }
    return f;
}

// The day end of the open day, a fresh day each round: the day's sales are written (not timed), then the
// day end closes it, every waiter cashed up, the tenders marked and the slips stored.
Figures measureDayEnd(Shop &a, Shop &b, bool plans)
{
    Figures f{QStringLiteral("the day end of today")};
    for (int round = 0; round < Rounds; ++round) {
        Shop *order[] = {&a, &b};
        if (round % 2)
            std::swap(order[0], order[1]);
        for (Shop *shop : order) {
            const QDate day = shop->tradingDate();
            writeOpenDay(*shop, day);
            shop->dm->Now = [day] { return QDateTime(day, QTime(23, 45)); };
            GlobVars::CurrentUser = Manager;
            auto printer = std::make_shared<FakeRawPrinter>();
            TRawPrint raw(nullptr, printer);
            CashupDayend dayEnd(*shop->dm, raw);
            dayEnd.SlipPrinterName = QStringLiteral("Invoices");
            CashupDayend::DayEndResult result{};
            auto close = [&] { result = dayEnd.DoDayEnd(); };
            if (plans && round == 0 && shop == &b) {
                printPlans("the day end of today", *shop, close);
            } else {
                const double ms = bench::millis(close);
                (shop == &a ? f.a : f.b) = std::min(shop == &a ? f.a : f.b, ms);
            }
            if (result != CashupDayend::DayEndResult::Completed)
                std::fprintf(stderr, "the day end of %s did not complete\n", qPrintable(shop->label));
        }
    }
    // The next open day has its sales, for the next run on kept databases.
    for (Shop *shop : {&a, &b})
        writeOpenDay(*shop, shop->tradingDate());
    return f;
}

void printTable(const QString &engine, const QVector<Figures> &figures)
{
    std::printf("\n%-48s %-12s %10s %10s %8s\n", "daily path", "engine", "A ms", "B ms", "B/A");
    QStringList over;
    for (const Figures &f : figures) {
        const double ratio = f.b / f.a;
        std::printf("%-48s %-12s %10.2f %10.2f %7.2fx %s\n", qPrintable(f.name), qPrintable(engine), f.a, f.b, ratio, ratio <= 1.2 ? "" : "(OVER 1.2x)");
        if (ratio > 1.2)
            over << f.name;
    }
    std::printf("%s: %s\n\n", qPrintable(engine), over.isEmpty() ? "every daily path within 1.2x" : qPrintable(QStringLiteral("over 1.2x: ") + over.join(QStringLiteral(", "))));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bench::Run run(true); // every question answered Yes
    QTemporaryDir machine;
    qputenv("MARQUETA_MACHINE_DIR", machine.path().toLocal8Bit());
    const int months = earlierMonths();
    const QString keepDir = qEnvironmentVariable("MARQUETA_BENCH_HISTORY_KEEP");
    const bool keep = !keepDir.isEmpty() && QDir().mkpath(keepDir);
    const bool plans = qEnvironmentVariableIsSet("MARQUETA_BENCH_HISTORY_PLANS");
    GlobVars::CompanyName = QStringLiteral("Harbour Deli");
    GlobVars::CurrentUser = Manager;
    std::printf("A: one month to %s; B: the same after %d earlier months\n", qPrintable(Today.toString(QStringLiteral("dd/MM/yyyy"))), months);

    for (const bench::Engine &engine : run.engines()) {
        Shop a{QStringLiteral("A"), engine, nullptr, nullptr}, b{QStringLiteral("B"), engine, nullptr, nullptr};
        if (keep && !engine.params.isPostgres())
            a.engine.params.dataSource = b.engine.params.dataSource = keepDir;
        if (keep) {
            a.engine.params.catalog = QStringLiteral("history_a");
            b.engine.params.catalog = QStringLiteral("history_b%1").arg(months);
        }
        openShop(a, run, 0, keep);
        openShop(b, run, months, keep);
        for (Shop *shop : {&a, &b}) {
            writeOpenDay(*shop, shop->tradingDate());
            printSizes(*shop);
            shop->station = std::make_unique<QTemporaryDir>();
            if (!bench::prepareStation(shop->engine, QDir(shop->station->path())))
                return 1;
        }
        if (a.tradingDate() != b.tradingDate())
            std::fprintf(stderr, "A and B trade on different days: remove the kept databases\n");

        if (plans)
            printStartupPlans(b, run);
        QVector<Figures> figures;
        for (const Path &path : dailyPaths()) {
            if (plans && path.plans) {
                if (path.prepare)
                    path.prepare(b);
                printPlans(qPrintable(path.name), b, [&] { path.work(b); });
            }
            figures.push_back(measure(path, a, b));
        }
        figures.push_back(measureDayEnd(a, b, plans));
        printTable(engine.name, figures);
        for (Shop *shop : {&a, &b}) {
            shop->dm.reset();
            if (!keep)
                bench::dropDatabase(shop->engine.params);
        }
    }
    return 0;
}
