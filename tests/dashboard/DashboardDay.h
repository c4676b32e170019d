/*
 * Writes one fixed trading day into the test database for the dashboard tests, together with sales
 * on other days and years, payouts and staff clockings. The line, sale and tender helpers fill
 * TillSimulator structures from plain literals. writeDay first sets the payment type names and the
 * two point-of-sale stations, then hands every sale, payout and clocking to one TillSimulator. The
 * dashboard tests compare against totals worked out from these exact figures, so changing any
 * amount changes their expectations.
 */
#pragma once
// One small trading day for the dashboard, as the tills write it: four invoices (one paid in two
// tenders, modes and cashiers spelt in two cases), a void, a discount, a price override and a line of
// an unknown type, payouts, clockings over a year end, and sales of other days and years.

#include "tests/support/TillSimulator.h"

namespace dashboardday {

// The main day. One sale falls on the day before, one payout on the day after, and two sales in
// earlier years.
inline const QDate Day(2026, 5, 10);

// The type defaults to an ordinary line with no original price. The calls below pass "V", "D", "O"
// and "X" for the other kinds of line.
inline TillSimulator::Line line(const char *plu, const char *desc, double qty, double price, double cost, const char *type = "I", double origPrice = 0)
{
    TillSimulator::Line l;
    l.plu = QLatin1String(plu);
    l.desc = QLatin1String(desc);
    l.qty = qty;
    l.price = price;
    l.cost = cost;
    l.trnType = QLatin1String(type);
    l.origPrice = origPrice;
    return l;
}

inline TillSimulator::Sale sale(int invNo, const QDate &day, const QTime &time, const char *cashier, const char *till,
                                QVector<TillSimulator::Line> lines, QVector<TillSimulator::Tender> tenders)
{
    TillSimulator::Sale s;
    s.invNo = invNo;
    s.tradingDate = day;
    // The time of sale is built on the same day as the trading date.
    s.when = QDateTime(day, time);
    s.cashier = QString::fromUtf8(cashier);
    s.till = QLatin1String(till);
    s.lines = std::move(lines);
    s.tenders = std::move(tenders);
    return s;
}

inline TillSimulator::Tender tender(const char *mode, double amount, double change = 0)
{
    // The last two fields are left empty and zero.
    return {QLatin1String(mode), amount, change, QString(), 0.0};
}

inline void writeDay(Database &db)
{
    // The fourth name carries a trailing space, and the fifth and sixth are blank.
    db.exec(QStringLiteral("UPDATE System SET PType3 = ?, PType4 = ?, PType5 = ?, PType6 = ?"),
            {QStringLiteral("EFT"), QStringLiteral("Voucher "), QString(), QString()});
    // Cleared first, so only these two stations exist.
    db.exec(QStringLiteral("DELETE FROM PosCfg"));
    db.insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QStringLiteral("Front Till")}, {QStringLiteral("PosStn"), QStringLiteral("1")}});
    db.insert(QStringLiteral("PosCfg"), {{QStringLiteral("PosName"), QStringLiteral("Bar")}, {QStringLiteral("PosStn"), QStringLiteral("12")}});

    TillSimulator till(db, 11);
    // Worked example: two at 185 give 370, paid as 300 and 70.
    till.writeSale(sale(3001, Day, QTime(9, 5), "Anna", "TILL1", {line("1001", "Beef Burger", 2, 185, 60)}, {tender("Cash", 300), tender("Card", 70)}));
    // 180 plus 45, less the voided 45, gives 180, paid with 200 tendered and 20 change.
    till.writeSale(sale(3002, Day, QTime(11, 20), "anna", "TILL2",
                        {line("1003", "Rump Steak 300g", 1, 180, 80), line("4001", "Coca-Cola 330ml", 1, 45, 8), line("4001", "Coca-Cola 330ml", -1, 45, 8, "V")},
                        {tender("CASH", 200, 20)}));
    // Two at 25 give 50, less the discount of 5, which is the 45 paid.
    TillSimulator::Line disc = line("DISC", "Discount 10%", 1, -5, 0, "D");
    disc.discount = 5;
    till.writeSale(sale(3003, Day, QTime(12, 45), "Ben", "TILL12", {line("4001", "Coca-Cola 330ml", 2, 25, 8), disc}, {tender("EFT", 45)}));
    // An override to 150 from 185 and an unknown-type line of -12 give 138. The four invoices of
    // the day total 370 + 180 + 45 + 138 = 733.
    till.writeSale(sale(3004, Day, QTime(13, 40), "Ben", "TILL9",
                        {line("1001", "Beef Burger", 1, 150, 60, "O", 185), line("9999", "Mystery", 1, -12, 0, "X")}, {tender("Voucher", 138)}));
    // Other days and years.
    till.writeSale(sale(2999, Day.addDays(-1), QTime(20, 0), "Anna", "TILL1", {line("1001", "Beef Burger", 1, 185, 60)}, {tender("Cash", 185)}));
    // With the day-before sale of 185, the day's month holds 918. This sale of 500 is the same
    // month a year earlier.
    till.writeSale(sale(2001, QDate(2025, 5, 3), QTime(12, 0), "Anna", "TILL1", {line("1001", "Beef Burger", 1, 500, 60)}, {tender("Cash", 500)}));
    till.writeSale(sale(1001, QDate(2024, 1, 1), QTime(12, 0), "Anna", "TILL1", {line("1001", "Beef Burger", 1, 99, 60)}, {tender("Cash", 99)}));

    // Two payouts fall on the day itself, and the third falls on the next day.
    till.writePayout(Day, QTime(10, 15), QStringLiteral("TILL1"), QStringLiteral("Mary Jane Watson-Parker"), 50, QStringLiteral("Petty cash"),
                     QStringLiteral("Milk"), QStringLiteral("Manager"), QStringLiteral("T001"));
    till.writePayout(Day, QTime(14, 30), QStringLiteral("TILL2"), QStringLiteral("Ben"), 20.5, QStringLiteral("Float"), QStringLiteral("Change"),
                     QStringLiteral("Manager"), QStringLiteral("T002"));
    till.writePayout(Day.addDays(1), QTime(9, 0), QStringLiteral("TILL1"), QStringLiteral("Ben"), 99, QStringLiteral("Float"));

    // The clockings straddle a year end. One runs past midnight and ends on seconds, and the last
    // has no clock-out.
    till.writeClocking(QStringLiteral("A1"), QStringLiteral("Anna"), QDateTime(QDate(2025, 12, 28), QTime(8, 0)), QDateTime(QDate(2025, 12, 28), QTime(16, 30)));
    till.writeClocking(QStringLiteral("B1"), QStringLiteral("Ben"), QDateTime(QDate(2026, 1, 3), QTime(22, 0)), QDateTime(QDate(2026, 1, 4), QTime(6, 15, 30)));
    till.writeClocking(QStringLiteral("C1"), QStringLiteral("Chloe"), QDateTime(QDate(2026, 1, 4), QTime(9, 0)), QDateTime(QDate(2026, 1, 4), QTime(17, 0)));
    till.writeClocking(QStringLiteral("D1"), QStringLiteral("Dave"), QDateTime(QDate(2026, 1, 3), QTime(10, 0)));
}

} // namespace dashboardday
