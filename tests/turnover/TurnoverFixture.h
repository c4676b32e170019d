#pragma once
// A database brought up as the back office starts it, filled once per test program with the till
// simulator's sales over several weeks, plus the exact rows the edge cases need. The tests only read
// it. Every line and invoice is also read back raw, so that a test can work out what a report must show
// without the report's own SQL.
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/TillSimulator.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The weeks the turnover and sales-report tests trade in: Monday 10 March 2025, and the week before it.
inline const QDate Monday{2025, 3, 10};
inline const QDate Mon{2025, 3, 3}, Tue{2025, 3, 4}, Wed{2025, 3, 5}, Thu{2025, 3, 6};

struct SoldLine {
    int invNo = 0;
    QDateTime stamp;
    QString plu, desc, dept;
    double qty = 0, total = 0, vat = 0, price = 0, origPrice = 0, cost = 0;
};

struct SoldInvoice {
    int invNo = 0;
    QDate date;
    QString time, till, cashier;
    double total = 0, numItems = 0;
};

class SalesDatabase
{
public:
    QTemporaryDir folder;
    TestDatabase testDb;
    TDM dm;
    QVector<SoldLine> lines;
    QVector<SoldInvoice> invoices;

    Database &db() { return dm.DBConnect; }

    void open() { startBackOffice(dm, testDb, folder.path()); }

    void readBack()
    {
        lines.clear();
        invoices.clear();
        for (QSqlQuery q = db().exec(QStringLiteral("SELECT InvDetInvNo, InvDateTimeStamp, InvDetPLU, InvDetDesc, InvDetDept, InvDetQty, "
                                                    "InvDetTotal, InvDetVatAmt, InvDetPrice, InvDetOrigPrice, InvDetCost FROM InvDetails"));
             q.next();)
            lines.push_back({q.value(0).toInt(), SqlDates::toDateTime(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toString(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble(),
                             q.value(8).toDouble(), q.value(9).toDouble(), q.value(10).toDouble()});
        for (QSqlQuery q = db().exec(QStringLiteral("SELECT InvNo, InvDate, InvTime, InvTill, InvCashier, InvTotal, InvNumItems FROM InvHead"));
             q.next();)
            invoices.push_back({q.value(0).toInt(), SqlDates::toDate(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                                q.value(4).toString(), q.value(5).toDouble(), q.value(6).toDouble()});
    }

    const SoldInvoice *invoice(int invNo) const
    {
        for (const SoldInvoice &i : invoices)
            if (i.invNo == invNo)
                return &i;
        return nullptr;
    }
};

// A sale of one line at an exact moment, as the till writes it.
inline TillSimulator::Sale oneLineSale(const QDateTime &when, const QString &plu, const QString &desc, const QString &dept, double qty,
                                       double price, double cost = 0, const QString &till = QStringLiteral("TILL1"),
                                       const QString &cashier = QStringLiteral("Anna"))
{
    TillSimulator::Sale sale;
    sale.when = when;
    sale.tradingDate = when.date();
    sale.till = till;
    sale.cashier = cashier;
    TillSimulator::Line line;
    line.plu = plu;
    line.stkMast = plu;
    line.desc = desc;
    line.dept = dept;
    line.qty = qty;
    line.price = price;
    line.origPrice = price;
    line.cost = cost;
    sale.lines.push_back(line);
    sale.tenders.push_back({QStringLiteral("Cash"), TillSimulator::round2(qty * price), 0.0});
    return sale;
}
