#pragma once
// Writes what the till program writes into the shared database, so that the cash-up, the day end, the
// reports and the dashboard are tested on the same kind of rows a shop's tills leave behind:
// invoices with their lines and tenders, till cash-up audits, cancelled order lines, cash payouts,
// open tabs, staff clockings and laybys. (Kitchen orders are written by TillKitchenOrders.)
//
// Everything is deterministic from the seed: the same seed and day give the same rows on every engine.
// Amounts are rounded to cents as the till rounds them; prices include VAT; a tender brings in
// PayAmount - PayChange, and on a card or EFT tender PayChange is the waiter's tip.
//
// Two ways to use it:
//  - simulateDay() rings up a whole trading day and returns what it wrote, totalled the way the cash-up
//    and the day end total it, so a test can compare its slip figures with the expected ones;
//  - writeSale(), writePayout(), ... write exactly the rows a test describes.

#include "platform/Database.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVector>

// How a simulated day looks.
struct TillDayOptions {
    int invoices = 40;
    QStringList stations{QStringLiteral("TILL1"), QStringLiteral("TILL2")};
    QStringList waiters{QStringLiteral("Anna"), QStringLiteral("Ben"), QStringLiteral("Chloe")};
    // Payment modes and their weights; the first is cash.
    QVector<std::pair<QString, int>> payModes{{QStringLiteral("Cash"), 50}, {QStringLiteral("Card"), 35}, {QStringLiteral("EFT"), 15}};
    QTime open{8, 0};
    QTime close{21, 0};
    int splitTenderPercent = 10; // invoices paid with two tenders
    int tipPercent = 30;         // card/EFT tenders carrying a tip
    int voidPercent = 8;
    int discountPercent = 6;
    int overridePercent = 5;
    int modifierPercent = 20;
    int payouts = 2;
    int cancelledLines = 3;
    int openTables = 1;
    int laybys = 1;
    bool clockings = true;     // each waiter clocks in (and out, but for the last one)
    bool tillCashups = true;   // an SuAudit row per waiter at the end of the day
};

class TillSimulator
{
public:
    // An item as the till sells it (a row of Stock). In these lists every member has a default, the texts
    // too ({}), so a test's braces name only the leading members it needs.
    struct Item {
        QString code;
        QString desc{};
        QString dept{};
        double price = 0; // incl VAT
        double cost = 0;  // excl VAT
        bool vatable = true;
        bool kitchen = false; // routed to the kitchen printer
        bool bar = false;     // routed to the bar printer
    };

    // One invoice line. trnType "I" item, "V" void, "D" discount, "O" price override.
    struct Line {
        QString plu;      // empty for a modifier line, "DISC" for a discount line
        QString stkMast;  // master item code; the item's own code when empty
        QString desc;
        QString dept;
        double qty = 1;
        double price = 0;     // unit price charged, incl VAT
        double origPrice = 0; // the item's price before an override (price when 0)
        double cost = 0;
        double discount = 0;
        bool vatable = true;
        QString trnType = QStringLiteral("I");
        bool kitchen = false;
        bool bar = false;
    };

    struct Tender {
        QString mode; // "Cash", "Card", "EFT" or a payment type's caption
        double amount = 0;
        double change = 0; // change on cash; the tip on card and EFT
        QString stat{};    // "P" for a debtor pay-in
        double autoTip = 0;
    };

    struct Sale {
        int invNo = 0; // 0: the next free number
        QDateTime when; // time rung; the trading date is tradingDate (when's date when invalid)
        QDate tradingDate;
        QString till = QStringLiteral("TILL1");
        QString cashier = QStringLiteral("Anna");
        QString stat = QStringLiteral("3"); // "0" Pick Up, "1" Delivery, "2" Table, "3" Counter Sale, "4" Sit In
        QString debtor = QStringLiteral("CASH");
        QVector<Line> lines;
        QVector<Tender> tenders; // empty: paid in cash exactly
        int laybyNo = 0;
        bool tab = false;
        double autoTip = 0; // service fee added to the bill (InvAutoTp)
        QString clientName;
    };

    // Totals of what was written, kept the way the system reads them back.
    struct Totals {
        int invoices = 0;
        double turnover = 0; // sum of InvTotal
        double vat = 0;      // sum of InvVATAmt
        double cost = 0;     // sum of line cost x qty over item lines
        double items = 0;    // sum of InvNumItems
        // By payment mode: amount tendered, change/tip, brought in (tendered - change).
        QMap<QString, double> tendered, change, net;
        // By waiter and mode: brought in.
        QMap<QString, QMap<QString, double>> netByWaiter;
        QMap<QString, double> turnoverByCashier; // sum of InvTotal per InvCashier
        QMap<QString, double> turnoverByTill;
        QMap<QString, double> turnoverByDept; // sum of InvDetTotal of item lines per department
        double voids = 0, discounts = 0, overrides = 0; // absolute line totals of V, D and O lines
        int voidLines = 0, discountLines = 0, overrideLines = 0, modifierLines = 0;
        double payouts = 0;
        int payoutRows = 0, cancelledLines = 0, clockings = 0, openTables = 0, laybys = 0, audits = 0;
        QVector<int> invoiceNumbers;

        double netOf(const QString &mode) const { return net.value(mode); }
    };

    using DayOptions = TillDayOptions;

    TillSimulator(Database &db, quint32 seed);

    // The small catalogue the simulator sells from; writeCatalogue() puts it into Dept and Stock
    // (items already on file are left alone) so that joins with Stock and Dept find the rows.
    static QVector<Item> defaultCatalogue();
    void setCatalogue(const QVector<Item> &items) { m_items = items; }
    const QVector<Item> &catalogue() const { return m_items; }
    void writeCatalogue() const;

    double vatRate() const { return m_vatRate; }
    void setVatRate(double rate) { m_vatRate = rate; }

    // Rings up a whole trading day. Adds to the rows already on file.
    Totals simulateDay(const QDate &day, const DayOptions &options = DayOptions());

    // Exact rows. Each returns the number or identity it wrote.
    int writeSale(const Sale &sale, Totals *totals = nullptr);
    qint64 writePayout(const QDate &day, const QTime &time, const QString &station, const QString &user, double amount,
                       const QString &reason = QStringLiteral("Petty cash"), const QString &desc = QString(),
                       const QString &auth = QString(), const QString &trackNo = QString());
    qint64 writeCancelledLine(int orderNo, const QDateTime &when, const QString &user, const Item &item, double qty,
                              int lineNo, const QString &reason = QStringLiteral("Customer changed mind"));
    qint64 writeClocking(const QString &waiter, const QString &name, const QDateTime &in, const QDateTime &out = QDateTime());
    void writeOpenTable(const QString &table, const QString &waiterName);
    // A layby with its deposit; status "" active, "C" cancelled, "P" paid and collected.
    int writeLayby(int laybyNo, const QDateTime &when, const QString &name, const QString &cell, double total, double paid,
                   const QString &status = QString(), int payInvNo = 0);
    // A till cash-up: counted (B) and actual (T) figures per type, as the till writes them.
    struct Audit {
        QDateTime when;
        QString cashier, super, serial;
        double cashB = 0, cashT = 0, cardB = 0, cardT = 0;
        double pt3B = 0, pt3T = 0, pt4B = 0, pt4T = 0, pt5B = 0, pt5T = 0, pt6B = 0, pt6T = 0;
        double remB = 0, remT = 0;
    };
    qint64 writeAudit(const Audit &audit);

    // The next invoice number the till would use.
    int nextInvoiceNo() const;

    static double round2(double value);
    // VAT included in a VAT-inclusive amount at rate percent, rounded to cents.
    static double vatIncluded(double amount, double rate);

private:
    int pick(int weightsTotal);
    int percent() { return int(m_random.bounded(100)); }
    const Item &randomItem();
    Sale randomSale(const QDate &day, const QDateTime &when, const QString &till, const QString &waiter, const DayOptions &options);

    Database &m_db;
    QRandomGenerator m_random;
    QVector<Item> m_items;
    double m_vatRate = 15.0;
    int m_lastInvoice = 0;
};
