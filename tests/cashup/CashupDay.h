/*
 * Builds one trading day in a test database through TillSimulator and holds, line for line, the
 * waiter cash-up slip for Anna and the day-end slip for that day. item and sale fill TillSimulator
 * lines and sales with fixed defaults. writeDay uses them to write the catalogue, one debtor, six
 * sales on two tills, a payout, three cancelled order lines and two audits. Every amount in the
 * two expected slips follows from what writeDay writes, so changing a sale there means reworking
 * the totals in both lists.
 */
#pragma once
// One small trading day as the tills write it, and the cash-up and day-end slips it must give, line for line.

#include "tests/support/TillSimulator.h"

#include <QStringList>

namespace cashupday {

// The trading date of every sale and the date of each sale's time stamp; both slips print it as
// 10/05/2026.
inline const QDate Day(2026, 5, 10);

using Line = TillSimulator::Line;
using Tender = TillSimulator::Tender;

// type defaults to "I" and origPrice to 0; in writeDay only the override line of sale 1004 sets
// origPrice, to the price it was overridden from. qty may be negative, as in the void of sale
// 1002.
inline Line item(const char *plu, const char *desc, double qty, double price, const char *type = "I", double origPrice = 0)
{
    Line l;
    l.plu = QLatin1String(plu);
    l.desc = QLatin1String(desc);
    l.qty = qty;
    l.price = price;
    l.origPrice = origPrice;
    l.trnType = QLatin1String(type);
    return l;
}

// The time is made from the invoice number, and QTime wraps at midnight, so the stamp stays on
// Day: 1001 gives noon plus 60 060 seconds, which is 04:41, and each later number is one minute
// on. The debtor defaults to CASH; in writeDay only sale 1005 names an account.
inline TillSimulator::Sale sale(int invNo, const char *cashier, const char *till, QVector<Line> lines, QVector<Tender> tenders,
                         const char *debtor = "CASH")
{
    TillSimulator::Sale s;
    s.invNo = invNo;
    s.tradingDate = Day;
    s.when = QDateTime(Day, QTime(12, 0).addSecs(invNo * 60));
    s.cashier = QString::fromUtf8(cashier);
    s.till = QLatin1String(till);
    s.debtor = QLatin1String(debtor);
    s.lines = std::move(lines);
    s.tenders = std::move(tenders);
    return s;
}

// One small trading day, every section of the slips with something in it.
inline void writeDay(Database &db)
{
    // The catalogue must be written first, because byCode below reads till.catalogue() for the
    // cancelled lines.
    TillSimulator till(db, 7);
    till.writeCatalogue();
    // ACC01 is the debtor of sale 1005; the day-end ACCOUNT SALES section prints this company
    // name, not the account code.
    db.insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QStringLiteral("ACC01")}, {QStringLiteral("DbtCompany"), QStringLiteral("Harbour Lodge")}});

    // An empty PLU: the day end counts this line under MODIFIERS, 2 at 5.00 for 10.00, and it is
    // part of sale 1001's 380.00 bill (2 × 185 + 10).
    Line cheese = item("", "Extra cheese", 2, 5.00);
    Line disc = item("DISC", "Discount 10%", 1, -5.00, "D");
    // With its discount field also set, this negative line shows as Disc 5.00 on Anna's slip, as
    // DISCOUNTS -5.00 by department and as one 5.00 discount under INVOICE CREDITS.
    disc.discount = 5.00;
    till.writeSale(sale(1001, "Anna", "TILL1", {item("1001", "Beef Burger", 2, 185.00), cheese}, {{QStringLiteral("Cash"), 500, 120}}));
    // The Coca-Cola line and its void (qty -1, type V) cancel out and leave a 180.00 card bill;
    // the void shows once at 45.00, and 200 tendered leaves a 20.00 tip.
    till.writeSale(sale(1002, "Anna", "TILL1",
                        {item("1003", "Rump Steak 300g", 1, 180.00), item("4001", "Coca-Cola 330ml", 1, 45.00), item("4001", "Coca-Cola 330ml", -1, 45.00, "V")},
                        {{QStringLiteral("Card"), 200, 20}}));
    // 2 × 25 - 5 = 45, paid exactly by voucher.
    till.writeSale(sale(1003, "Anna", "TILL1", {item("4001", "Coca-Cola 330ml", 2, 25.00), disc}, {{QStringLiteral("Voucher"), 45, 0}}));
    // The burger at 150 with origPrice 185 is the one price override, 35.00 on the day end; the
    // bill of 4 × 25 + 150 = 250 against 300 cash with 50 change counts as 250 cash.
    till.writeSale(sale(1004, "Ben", "TILL2", {item("4001", "Coca-Cola 330ml", 4, 25.00), item("1001", "Beef Burger", 1, 150.00, "O", 185.00)},
                        {{QStringLiteral("Cash"), 300, 50}}));
    till.writeSale(sale(1005, "Ben", "TILL2", {item("1003", "Rump Steak 300g", 1, 180.00)}, {{QStringLiteral("Account"), 180, 0}}, "ACC01"));
    // No lines and a cash tender marked P: it adds nothing by department, shows as Debtor Pay-in -
    // Cash 250.00, and is inside TILL2's 500.00 cash (250 from 1004 plus 250 here) but outside the
    // summary's Cash 630.00.
    till.writeSale(sale(1006, "Ben", "TILL2", {}, {{QStringLiteral("Cash"), 250, 0, QStringLiteral("P")}}));

    // This payout is the single PETTY CASH/CASH REMOVED line, TRK-0001 at 14:05 for 60.00.
    till.writePayout(Day, QTime(14, 5), QStringLiteral("TILL1"), QStringLiteral("Anna"), 60.00, QStringLiteral("Petty cash"), QStringLiteral("Milk"),
                     QString(), QStringLiteral("TRK-0001"));
    const auto &items = till.catalogue();
    // Returns a copy of the first item with the code, or the first item when none matches, so the
    // catalogue must not be empty.
    auto byCode = [&](const char *code) {
        for (const auto &i : items)
            if (i.code == QLatin1String(code))
                return i;
        return items.front();
    };
    // Order 77 gets two lines and order 78 gets one; the day end groups them under the order
    // number and reason, and its sub-total is 89.90 + 44.00 + 189.00 = 322.90.
    till.writeCancelledLine(77, QDateTime(Day, QTime(13, 0)), QStringLiteral("Anna"), byCode("1001"), 1, 1, QStringLiteral("Customer changed mind"));
    till.writeCancelledLine(77, QDateTime(Day, QTime(13, 0)), QStringLiteral("Anna"), byCode("4001"), 2, 2, QStringLiteral("Customer changed mind"));
    till.writeCancelledLine(78, QDateTime(Day, QTime(18, 0)), QStringLiteral("Ben"), byCode("1003"), 1, 1, QStringLiteral("Burnt"));

    TillSimulator::Audit anna;
    anna.when = QDateTime(Day, QTime(21, 0));
    anna.cashier = QStringLiteral("Anna");
    // The T fields print as Bill and the B fields as Tender, with Diff as B less T: cash 380
    // against 390 gives 10.00, and the third pay type, printed as EFT, 45 against 40 gives -5.00.
    anna.cashT = 380, anna.cashB = 390, anna.cardT = 180, anna.cardB = 180, anna.pt3T = 45, anna.pt3B = 40;
    till.writeAudit(anna);
    TillSimulator::Audit ben;
    ben.when = QDateTime(Day, QTime(20, 45));
    ben.cashier = QStringLiteral("Ben");
    // Ben's heading still prints on the day end, but with no mode lines under it.
    ben.cashT = 0.004; // not a cent: nothing to list
    ben.cashB = 0.004;
    till.writeAudit(ben);
}

// Expected printer lines for Anna's cash-up, with the angle-bracket tokens left unexpanded. Her
// sales are 1001 to 1003, so TOTALS 605.00 is 380 + 180 + 45 billed, 745.00 is 500 + 200 + 45
// tendered, and 140.00 is 120 change plus a 20 tip. The summary takes the card tip off cash
// turnover: 380 - 20 - 0 = 360.00. 21:30 comes from the fixture's pinned clock.
inline const QStringList AnnaCashupSlip = {
    QStringLiteral("<BoldLarge><JCentre>Marqueta Deli"),
    QStringLiteral(" "),
    QStringLiteral("WAITER CASHUP<Normal>"),
    QStringLiteral("Date: 10/05/2026   Time: 21:30"),
    QStringLiteral("Waiter: Anna"),
    QStringLiteral("Serial No: 0"),
    QStringLiteral("<JLeft>"),
    QStringLiteral("<NormalBold>TENDER SUMMARY<Normal>"),
    QStringLiteral("Type       Bill Tot  Tendered  Chng/Tip"),
    QStringLiteral("--------- --------- --------- ---------"),
    QStringLiteral("CASH         380.00    500.00    120.00"),
    QStringLiteral("CARD         180.00    200.00     20.00"),
    QStringLiteral("EFT            0.00      0.00      0.00"),
    QStringLiteral("--------- --------- --------- ---------"),
    QStringLiteral("TOTALS       605.00    745.00    140.00"),
    QStringLiteral("  "),
    QStringLiteral("---------------------------------------"),
    QStringLiteral("  "),
    QStringLiteral("<NormalBold>TENDER DETAILS<Normal>"),
    QStringLiteral("Invoice#  Type      Tendered   Chng/Tip"),
    QStringLiteral("--------  --------  ---------  --------"),
    QStringLiteral("1001      Cash         500.00    120.00"),
    QStringLiteral("1002      Card         200.00     20.00"),
    QStringLiteral("1003      Voucher       45.00      0.00"),
    QStringLiteral("---------------------------------------"),
    QStringLiteral("  "),
    QStringLiteral("<NormalBold>VOIDS/DISCOUNT SUMMARY<Normal>"),
    QStringLiteral("Invoice#    Type  Qty     Amount"),
    QStringLiteral("----------  ----  ---  ----------"),
    QStringLiteral("      1002  Void    1       45.00"),
    QStringLiteral("      1003  Disc    1        5.00"),
    QStringLiteral("                  ---  ----------"),
    QStringLiteral("TOTALS              2       50.00"),
    QStringLiteral("  "),
    QStringLiteral("---------------------------------------"),
    QStringLiteral("<NormalBold>SUMMARY<Normal>"),
    QStringLiteral("-------"),
    QStringLiteral("  CASH Turnover (a)              380.00"),
    QStringLiteral("  NON-CASH tips payable (b)       20.00"),
    QStringLiteral("  Petty Cash Paid (c)              0.00"),
    QStringLiteral("---------------------------------------"),
    QStringLiteral("Cash due BY waitron [a-b-c]      360.00"),
    QStringLiteral("---------------------------------------"),
    QStringLiteral(" "),
    QStringLiteral(" "), // System.SlipFeed (2) blank lines before the cut
    QStringLiteral(" "),
    QStringLiteral("<CutPaper>"),
};

// By department, Cold Drinks are 1 - 1 + 2 + 4 = 6 lines for 45 - 45 + 50 + 100 = 150, and Grill
// is 2 + 1 + 1 + 1 = 5 for 370 + 180 + 150 + 180 = 880. With modifiers and the discount that makes
// 14 lines and 1 035.00. The payment total 1 285.00 is 180 + 180 + 630 + 250 + 45, where Cash 630
// is TILL1's 380 plus the 250 from sale 1004.
inline const QStringList DayEndSlip = {
    QStringLiteral("<BoldLarge><JCentre>Marqueta Deli"),
    QStringLiteral("<Chrs21>"),
    QStringLiteral("DAY END<Normal>"),
    QStringLiteral("Date: 10/05/2026       Time: 21:30"),
    QStringLiteral("Trading Date: 10/05/2026"),
    QStringLiteral("<JLeft>"),
    QStringLiteral("<NormalBold>TURNOVER BY DEPARTMENT (Excl AutoTip)<Normal>"),
    QStringLiteral("Department             Qty        Amount"),
    QStringLiteral("------------------  ------  ------------<Normal>"),
    QStringLiteral("Cold Drinks              6        150.00"),
    QStringLiteral("Grill                    5        880.00"),
    QStringLiteral("MODIFIERS                2         10.00"),
    QStringLiteral("DISCOUNTS                1         -5.00"),
    QStringLiteral("                   -------  ------------"),
    QStringLiteral(" TOTAL (ex A/Tip)      14      1 035.00"),
    QStringLiteral("                   =======  ============"),
    QStringLiteral(" "),
    QStringLiteral("<NormalBold>INVOICE CREDITS<Normal>"),
    QStringLiteral("Description               Amount  Number"),
    QStringLiteral("----------------  --------------  ------"),
    QStringLiteral("Price Overrides            35.00       1"),
    QStringLiteral("Discounts                   5.00       1"),
    QStringLiteral("Voids                      45.00       1"),
    QStringLiteral(" "),
    QStringLiteral("<NormalBold>PETTY CASH/CASH REMOVED<Normal>"),
    QStringLiteral("Tracking#                Time     Amount"),
    QStringLiteral("------------------------ ----- ---------"),
    QStringLiteral("TRK-0001                 14:05     60.00"),
    QStringLiteral("                               ---------"),
    QStringLiteral("                    Sub-Total      60.00"),
    QStringLiteral(" "),
    QStringLiteral("<NormalBold>ACCOUNT SALES<Comp>"),
    QStringLiteral("Debtor/Company                Inv#      Amount   Disc"),
    QStringLiteral("----------------------------- ------- -------- ------"),
    QStringLiteral("Harbour Lodge                 1005      180.00   0.00"),
    QStringLiteral("                                      -------- ------"),
    QStringLiteral("                            Sub-Total   180.00   0.00"),
    QStringLiteral(" "),
    QStringLiteral("<NormalBold>ORDERS CANCELLED<Normal>"),
    QStringLiteral("Ord# Desc                     Qty Amount"),
    QStringLiteral("---- ------------------------ --- ------"),
    QStringLiteral("<NormalBold>77   Customer changed mind<Normal>"),
    QStringLiteral("     Beef Burger             1     89.90"),
    QStringLiteral("     Coca-Cola 330ml         2     44.00"),
    QStringLiteral(" "),
    QStringLiteral("<NormalBold>78   Burnt<Normal>"),
    QStringLiteral("     Rump Steak 300g         1    189.00"),
    QStringLiteral("                            ------------"),
    QStringLiteral("                 Sub-Total        322.90"),
    QStringLiteral(" "),
    QStringLiteral("<NormalBold>PAYMENT MODE TOTALS (Incl A/Tip)<Normal>"),
    QStringLiteral("Station  Mode                     Amount"),
    QStringLiteral("-------  ------------------  -----------"),
    QStringLiteral("TILL1    Card                     180.00"),
    QStringLiteral("         Cash                     380.00"),
    QStringLiteral("         Voucher                   45.00"),
    QStringLiteral("                            ------------"),
    QStringLiteral("                 Sub-Total        605.00"),
    QStringLiteral(" "),
    QStringLiteral("TILL2    Account                  180.00"),
    QStringLiteral("         Cash                     500.00"),
    QStringLiteral("                            ------------"),
    QStringLiteral("                 Sub-Total        680.00"),
    QStringLiteral(" "),
    QStringLiteral("SUMMARY  Account                  180.00"),
    QStringLiteral("         Card                     180.00"),
    QStringLiteral("         Cash                     630.00"),
    QStringLiteral("         Debtor Pay-in - Cash     250.00"),
    QStringLiteral("         Voucher                   45.00"),
    QStringLiteral("                            ============"),
    QStringLiteral("                     TOTAL      1 285.00"),
    QStringLiteral(" "),
    QStringLiteral("<NormalBold>CASHUP SUMMARIES<Normal>"),
    QStringLiteral("   Mode              Bill   Tender   Diff"),
    QStringLiteral("   ------------- -------- -------- ------"),
    QStringLiteral("<NormalBold>Anna (10/05/2026 21:00)<Normal>"),
    QStringLiteral("   Cash            380.00   390.00  10.00"),
    QStringLiteral("   Card            180.00   180.00   0.00"),
    QStringLiteral("   EFT              45.00    40.00  -5.00"),
    QStringLiteral("<NormalBold>Ben (10/05/2026 20:45)<Normal>"),
    QStringLiteral(" "),
    QStringLiteral(" "),
    QStringLiteral(" "),
    QStringLiteral("<CutPaper>"),
};

} // namespace cashupday
