// Rows that differ only in the case of their letters (a payment mode, a till, a waiter, a department, an
// item code) give the day end, the cash-up, the reports and the exports the same figures on both engines:
// each figure follows one rule, case-free or the exact spelling, named beside it here.
#include "backoffice/cashup/dashboard/DashboardFigures.h"
#include "backoffice/cashup/uCashupDayend.h"
#include "backoffice/exports/SalesExports.h"
#include "backoffice/reports/management/ItemTurnCompareRules.h"
#include "backoffice/reports/management/Itm7DayListRules.h"
#include "backoffice/reports/management/TurnoverSummary.h"
#include "backoffice/reports/other/OtherRules.h"
#include "backoffice/reports/sales/DetailTurnListRules.h"
#include "backoffice/reports/stock/StockRules.h"
#include "backoffice/reports/sales/SalesListRules.h"
#include "backoffice/reports/vat/VatRules.h"
#include "tests/cashup/CashupDay.h"
#include "tests/cashup/CashupFixture.h"
#include "tests/support/TillSimulator.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

namespace {

using namespace cashupday;

// Fixture that adds a CashupDayend and a temporary export directory to CashupFixture. SetUp writes
// four sales whose payment modes, tills, waiters, departments and item codes differ only in case,
// and both tests read their figures from those rows.
struct CaseFigures : CashupFixture {
    // Built in SetUp only after the base set-up has succeeded; the tests call its day-end, cash-up
    // and summary methods.
    std::unique_ptr<CashupDayend> cashup;
    // The directory is removed when the fixture is destroyed. SetUp stores its path as ScaleDir,
    // so the raw data export writes its file here and the test can read it back by name.
    QTemporaryDir exportDir;

    void SetUp() override
    {
        // The base set-up must run first, because db(), dm, raw and clock come from it.
        CashupFixture::SetUp();
        // After a fatal failure in the base set-up, no rows are written into a half-built
        // database.
        if (HasFatalFailure())
            return;
        cashup = std::make_unique<CashupDayend>(dm, raw);
        // The cash-up methods read the trading date, so it must equal Day before any slip is
        // composed.
        GlobVars::TradingDate = Day;
        // Points the exports at the temporary directory for this run only.
        db().exec(QStringLiteral("UPDATE System SET ScaleDir = ?, ExpDelim = 1"), {exportDir.path()});
        TillSimulator till(db(), 21);
        till.writeCatalogue();
        // The item list spells the department "GRILL", while the sales below spell it "Grill",
        // "GRILL" and "grill", and spell the code both "SALAD1" and "salad1".
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("SALAD1")}, {QStringLiteral("StkDesc"), QStringLiteral("Side Salad")},
                                              {QStringLiteral("StkDept"), QStringLiteral("GRILL")}});
        // Takes the Line by value, sets its department and returns the copy, so each sale can give
        // its line its own spelling.
        auto dept = [](Line l, const char *name) {
            l.dept = QLatin1String(name);
            return l;
        };
        // Worked money: 7001 pays exactly 100 by "Card". 7002 hands 33 "CARD" for a 30 item and
        // gets 3 back, so it nets 30. 7003 hands 50 "Cash" for 40 and gets 10 back, so it nets 40.
        // 7004 pays 40 by "card" for two items at 20. Anna's three invoices come to 100 + 30 + 40
        // = 170, and with Ben's 40 the day comes to 210.
        till.writeSale(sale(7001, "Anna", "TILL1", {dept(item("1001", "Beef Burger", 1, 100), "Grill")}, {{QStringLiteral("Card"), 100, 0}}));
        // Same waiter and till as 7001, written in other cases ("ANNA", "Till1").
        till.writeSale(sale(7002, "ANNA", "Till1", {dept(item("SALAD1", "Side Salad", 1, 30), "GRILL")}, {{QStringLiteral("CARD"), 33, 3}}));
        // The lower-case code "salad1" must still count as item SALAD1 in the case-free lists.
        till.writeSale(sale(7003, "Anna", "TILL1", {dept(item("salad1", "Side Salad", 1, 40), "grill")}, {{QStringLiteral("Cash"), 50, 10}}));
        // Ben's only sale, so his 40 stays apart from Anna's 170 in every per-waiter figure.
        till.writeSale(sale(7004, "Ben", "Till1", {dept(item("4001", "Coca-Cola 330ml", 2, 20), "Cold Drinks")}, {{QStringLiteral("card"), 40, 0}}));
        // Every invoice gets the rep "Sam" except 7002, which gets "SAM". The commission case
        // therefore expects a single rep row covering all 210. The tips extract later counts 3
        // invoices under ANNA and 1 under Ben.
        db().exec(QStringLiteral("UPDATE InvHead SET InvSalesRep = CASE WHEN InvNo = 7002 THEN 'SAM' ELSE 'Sam' END, InvComm = 5, InvAutoTp = 1"));
        // Only 7003's line is renamed, yet the case-free item lists show "SIDE SALAD" for SALAD1
        // with a quantity of 2.
        db().exec(QStringLiteral("UPDATE InvDetails SET InvDetDesc = 'SIDE SALAD' WHERE InvDetInvNo = 7003"));
    }

    // The rows of a report as "a|b|c", without its field names (which PostgreSQL gives in lower case).
    static QStringList reportRows(const ReportData &data)
    {
        // Cells go in the report's own field order, with toString() on each value. Doubles
        // therefore print in full, e.g. 170 / 3 = 56.666666666666664 in the cashier row.
        QStringList out;
        for (int row = 0; row < data.rowCount(); ++row) {
            QStringList cells;
            for (int field = 0; field < data.fields().size(); ++field)
                cells << data.value(row, field).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The lines of a slip after the line that starts with from, up to the line that starts with to.
    static QStringList between(const QStringList &lines, const QString &from, const QString &to)
    {
        // Stays -1 until a line starting with from is found. It then holds the index after that
        // line, and the loop stops at the first match.
        qsizetype first = -1;
        for (qsizetype i = 0; i < lines.size() && first < 0; ++i)
            if (lines[i].startsWith(from))
                first = i + 1;
        QStringList out;
        // If from never appears, first is -1 and nothing is copied. If to never appears, copying
        // runs to the last line. The from and to lines themselves are never included.
        for (qsizetype i = first; first >= 0 && i < lines.size() && !lines[i].startsWith(to); ++i)
            out << lines[i];
        return out;
    }
};

// The tills wrote "Card", "CARD" and "card", "TILL1" and "Till1", "Anna" and "ANNA", "Grill", "GRILL" and
// "grill", "SALAD1" and "salad1", "Side Salad" and "SIDE SALAD", "Sam" and "SAM". A mode is one by its exact spelling wherever a slip counts it (the tills'
// modes, the cash-up's known ones: the day's slips add up line by line); a till, a waiter, a department and
// an item are one whatever their case, shown in the first of their spellings; an export writes each row as
// the item list or the till spells it.
TEST_F(CaseFigures, everySlipReportAndExportCountsRowsThatDifferOnlyInCaseAlikeOnBothEngines)
{
    // A one-day period over the fixture's Day, passed to each report that takes a period.
    const ReportPeriod day = ReportPeriod::day(Day);
    const SalesListRules sales(db());
    // The day-end slip is composed once, and the cases slice its sections with between().
    const QStringList dayEnd = cashup->ComposeDayEnd(QStringLiteral("D"), Day, clock).lines;
    // The waiter is asked for as "anna". The expected slip lists invoices 7001, 7002 and 7003, so
    // the "Anna" and "ANNA" invoices are taken as one waiter.
    const QStringList annaCashup = cashup->ComposeCashup(cashup->LoadTakings(Day, QStringLiteral("anna")), 1, Day, clock, 0).lines;
    // Each printed lambda runs only when its case is checked, so cases that print or write files
    // do so in array order.
    struct Case {
        const char *figure;
        std::function<QStringList()> printed;
        QStringList expected;
    };
    // Worked cases: the day end's modes stay apart by exact spelling (CARD 30, Card 100, Cash 40,
    // card 40), yet add up to 210. In Anna's cash-up the CARD row holds only the 100 tendered as
    // "Card". Its TOTALS still add every tender: bills 40 + 100 + 30 = 170, tendered 50 + 100 + 33
    // = 183, change 10 + 0 + 3 = 13. The case-free payment types give CARD 100 + 30 + 40 = 170.
    const Case cases[] = {
        {"the day end's departments (case-free)",
         [&] { return between(dayEnd, QStringLiteral("Department "), QStringLiteral("MODIFIERS")); },
         {"------------------  ------  ------------<Normal>", "Cold Drinks              2         40.00", "GRILL                    3        170.00"}},
        {"the day end's payment modes (exact) by station (case-free)",
         [&] { return between(dayEnd, QStringLiteral("Station  Mode"), QStringLiteral("<NormalBold>CASHUP")); },
         {"-------  ------------------  -----------", "TILL1    CARD                      30.00", "         Card                     100.00", "         Cash                      40.00",
          "         card                      40.00", "                            ------------", "                 Sub-Total        210.00", " ",
          "SUMMARY  CARD                      30.00", "         Card                     100.00", "         Cash                      40.00",
          "         card                      40.00", "                            ============", "                     TOTAL        210.00", " "}},
        {"the waiters to cash up (case-free)", [&] { return cashup->WaitersToCashUp(); }, {"Anna", "Ben"}},
        {"a waiter's cash-up (the waiter case-free, the known modes exact)",
         [&] { return between(annaCashup, QStringLiteral("Type       Bill"), QStringLiteral("  ")) + between(annaCashup, QStringLiteral("Invoice#  Type"), QStringLiteral("---------------")); },
         {"--------- --------- --------- ---------", "CASH          40.00     50.00     10.00", "CARD         100.00    100.00      0.00",
          "EFT            0.00      0.00      0.00", "--------- --------- --------- ---------", "TOTALS       170.00    183.00     13.00",
          "--------  --------  ---------  --------", "7001      Card         100.00      0.00", "7002      CARD          33.00      3.00",
          "7003      Cash          50.00     10.00"}},
        {"the department summary slip (departments and items case-free)",
         [&] {
             // The summary slip takes its date from SlipDate. Clearing the jobs makes job 0 the
             // slip printed next.
             GlobVars::SlipDate = Day.startOfDay();
             fakePrinter->jobs.clear();
             cashup->PrintSummarySales();
             // The job is Latin-1 text with CRLF line ends. mid(6, 15) skips the slip's opening
             // lines and keeps fifteen, which are compared with the expected text after the same
             // split. SIDE SALAD shows 2: one from "SALAD1" and one from "salad1".
             return QString::fromLatin1(fakePrinter->jobs.value(0).data).split(QStringLiteral("\r\n")).mid(6, 15);
         },
         QString::fromLatin1(expanded({"    Description                     Qty", "----------------------------   --------", "<NormalBold>Cold Drinks<Normal>",
                                       "    Coca-Cola 330ml                   2", "                               --------", "                       Total          2", " ",
                                       "<NormalBold>GRILL<Normal>", "    Beef Burger                       1", "    SIDE SALAD                        2",
                                       "                               --------", "                       Total          3", " ", "<NormalBold>MODIFIERS<Normal>",
                                       "                               --------"}))
             .split(QStringLiteral("\r\n"))
             .mid(0, 15)},
        {"item turnover by department (case-free)", [&] { return reportRows(sales.itemTurnoverByDept(day)); },
         {"Cold Drinks|4001|Coca-Cola 330ml|2|40|0|20|40", "GRILL|1001|Beef Burger|1|100|0|100|100", "GRILL|SALAD1|SIDE SALAD|2|70|0|35|70"}},
        {"the item turnover list (case-free)", [&] { return reportRows(sales.itemTurnoverList(day)); },
         {"1001|Beef Burger|1|100|0|100|100|0", "4001|Coca-Cola 330ml|2|40|0|20|40|0", "SALAD1|SIDE SALAD|2|70|0|35|70|0"}},
        {"the top items (case-free)", [&] { return reportRows(sales.topItems(day)); },
         {"4001|Coca-Cola 330ml|2|40|20", "SALAD1|SIDE SALAD|2|70|35", "1001|Beef Burger|1|100|100"}},
        {"turnover by cashier (case-free)", [&] { return reportRows(sales.cashierTurnover(day)); },
         {"ANNA|TILL1|170|3|3|56.666666666666664|56.666666666666664", "Ben|Till1|40|2|1|20|40"}},
        {"the cashiers' invoices (each as written, in case-free order)",
         [&] { return reportRows(sales.cashierTurnoverDetail(day)); },
         {"Anna|TILL1|7001|1|100|2026-05-10T08:41:00.000Z", "ANNA|Till1|7002|1|30|2026-05-10T08:42:00.000Z",
          "Anna|TILL1|7003|1|40|2026-05-10T08:43:00.000Z", "Ben|Till1|7004|2|40|2026-05-10T08:44:00.000Z"}},
        {"turnover by till point (case-free)", [&] { return reportRows(sales.tillTurnover(day)); }, {"TILL1|ANNA||3|170|3", "TILL1|Ben||1|40|1"}},
        {"the payment types (case-free)", [&] { return reportRows(sales.paymentTypes(day)); }, {"CARD|170", "Cash|40"}},
        {"the payment types' tenders (each as written, in case-free order)", [&] { return reportRows(sales.paymentTypeDetail(day)); },
         {"Card|2026-05-10T08:41:00.000Z|7001|Anna|100|0|100", "CARD|2026-05-10T08:42:00.000Z|7002|ANNA|33|3|30",
          "card|2026-05-10T08:44:00.000Z|7004|Ben|40|0|40", "Cash|2026-05-10T08:43:00.000Z|7003|Anna|50|10|40"}},
        {"sales VAT by department (case-free)", [&] { return reportRows(VatRules(db()).byDepartment(day)); },
         {"Cold Drinks|40|5.22", "GRILL|170|22.169999999999998"}},
        {"the monthly turnover summary's departments (case-free)",
         [&] {
             QStringList rows;
             // One row per department, with its total and qty. GRILL's total is 100 + 30 + 40 =
             // 170 across its three spellings.
             for (const DeptTurnoverRow &r : TurnoverSummaryRules(db()).monthly(Day, Day).rows)
                 rows << QStringLiteral("%1|%2|%3").arg(r.category).arg(r.total).arg(r.qty);
             return rows;
         },
         {"Cold Drinks|40|1", "GRILL|170|3"}},
        {"the Excel extract (departments as the item list spells them, modes case-free)",
         [&] {
             QStringList rows;
             // The empty third argument is passed as is. The expected rows show the cash tender as
             // a single row of 40, while each non-cash invoice gets its own row with its mode as
             // written.
             for (const XlExtractRow &r : SalesExports(db()).xlRows(Day, Day, QString()))
                 rows << r.line();
             return rows;
         },
         {",2026-05-10,VELTRA DB,GRILL,CASH,VELTRA DB CASH,CASH,VELTRA DB CASH,1,40,,,,,40", ",2026-05-10,VELTRA DB,Grill,7001,VELTRA DB 7001,Card,,1,100,,,,,100",
          ",2026-05-10,VELTRA DB,GRILL,7002,VELTRA DB 7002,CARD,,1,30,,,,,30", ",2026-05-10,VELTRA DB,Cold Drinks,7004,VELTRA DB 7004,card,,2,40,,,,,20"}},
        {"the raw data export (each tender and line as written)",
         [&] {
             // Writes into ScaleDir, which is exportDir. The file is then opened under the name
             // rawDataFileName gives for the same range.
             SalesExports(db()).writeRawData(Day, Day);
             QFile file(exportDir.filePath(SalesExports::rawDataFileName(Day, Day)));
             // A file that cannot be opened yields an empty list, so the case fails on the
             // comparison. SkipEmptyParts drops the empty piece after the final CRLF.
             return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts) : QStringList();
         },
         {"Date,Invoice,Item,Department,Qty,PayMode,Total,Phone,Client", "2026-05-10,7001,Beef Burger,Grill,1.000,Card,100.00,,",
          "2026-05-10,7002,Side Salad,GRILL,1.000,CARD,33.00,,", "2026-05-10,7003,SIDE SALAD,GRILL,1.000,Cash,50.00,,",
          "2026-05-10,7004,Coca-Cola 330ml,Cold Drinks,2.000,card,40.00,,"}},
        {"the dashboard's modes, cashiers and tills (case-free, the earliest row's spelling)",
         [&] {
             // DoQuery fills payModes, cashiers and stations, and they are printed in that order.
             // "mode Card|170" gathers all three card spellings under the first row's spelling.
             DashboardFigures figures(db(), Day, 200);
             figures.DoQuery();
             QStringList rows;
             for (const NamedAmount &m : figures.payModes)
                 rows << QStringLiteral("mode %1|%2").arg(m.name).arg(m.amount);
             for (const CashierStat &c : figures.cashiers)
                 rows << QStringLiteral("cashier %1|%2|%3").arg(c.cashier).arg(c.bills).arg(c.turnover);
             for (const NamedAmount &t : figures.stations)
                 rows << QStringLiteral("till %1|%2").arg(t.name).arg(t.amount);
             return rows;
         },
         {"mode Card|170", "mode Cash|40", "cashier Anna|3|170", "cashier Ben|1|40", "till TILL1|210"}},
        {"the item detail turnover (items case-free)",
         [&] {
             // from and to are both Day, so the filter covers the one day.
             DetailTurnoverFilter filter;
             filter.from = filter.to = Day;
             QStringList rows;
             // Prints each group's description with each of its rows' plu, description and units
             // sold.
             for (const DetailTurnoverGroup &g : DetailTurnListRules(db()).compute(filter).groups)
                 for (const DetailTurnoverRow &r : g.rows)
                     rows << QStringLiteral("%1|%2|%3|%4").arg(g.description, r.plu, r.description).arg(r.noSold);
             return rows;
         },
         {"Beef Burger|1001|Beef Burger|1", "Coca-Cola 330ml|4001|Coca-Cola 330ml|2", "SIDE SALAD|SALAD1|SIDE SALAD|2"}},
        {"the daily item turnover and the 14-day list (items case-free)",
         [&] {
             QStringList rows;
             // The daily list and the fourteen-day list are read for the same Day and joined into
             // one list.
             for (const ItemDayTurnover &r : ItemTurnCompareRules(db()).compute(Day).rows)
                 rows << QStringLiteral("day %1|%2|%3").arg(r.description).arg(r.qty).arg(r.total);
             for (const ItemFortnightRow &r : Itm7DayListRules(db()).compute(Day).rows)
                 rows << QStringLiteral("14 days %1|%2").arg(r.description).arg(r.days[0].value_or(-1));
             return rows;
         },
         {"day Beef Burger|1|100", "day Coca-Cola 330ml|2|40", "day SIDE SALAD|2|70", "14 days Beef Burger|1", "14 days Coca-Cola 330ml|2",
          "14 days SIDE SALAD|2"}},
        {"the sales reps' commission (case-free)",
         [&] {
             QStringList rows;
             // The range runs from Day to the next day, over all reps. "SAM" and "Sam" become one
             // row whose positive figure is the whole day's 210.
             for (const CommissionRow &r : OtherRules(db()).commission(Day, Day.addDays(1), QStringLiteral("All")).rows)
                 rows << QStringLiteral("%1|%2|%3").arg(r.rep).arg(r.commPerc).arg(r.positive);
             return rows;
         },
         {"SAM|5|210"}},
        {"the tips extract (waiters case-free)",
         [&] {
             // ExtractTips fills TipTrack. Ordering by TipId gives the rows in the order they were
             // written.
             ExtractTips(db());
             QStringList rows;
             for (QSqlQuery q = db().exec(QStringLiteral("SELECT TipWaiter, TipAuto FROM TipTrack ORDER BY TipId")); q.next();)
                 rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
             return rows;
         },
         {"ANNA|3", "Ben|1"}},
    };
    // EXPECT rather than ASSERT, so every case runs even after one fails. The label streamed onto
    // the failure names the figure.
    for (const Case &c : cases)
        EXPECT_EQ(c.printed(), c.expected) << c.figure;
}

// Lists whose rows differ only in case, or in case before anything else, come in one order on both engines
// (NOCASE's), and the stock reports count the codes the recipes and links spell otherwise as one item.
TEST_F(CaseFigures, listsAndStockReportsOfRowsThatDifferOnlyInCaseReadAlikeOnBothEngines)
{
    // A second simulator writes these extra rows on top of SetUp's sales.
    TillSimulator till(db(), 22);
    // Two audits at the same time. The day end lists "anna" before "Ben", the case-free order; in
    // code-unit order "Ben" would come first, because upper-case letters sort before lower-case.
    for (const char *cashier : {"Ben", "anna"}) {
        TillSimulator::Audit audit;
        audit.when = QDateTime(Day, QTime(20, 0));
        audit.cashier = QLatin1String(cashier);
        // Both cash figures are 10, so each audit prints 10.00, 10.00 and a 0.00 difference.
        audit.cashT = audit.cashB = 10;
        till.writeAudit(audit);
    }
    // Invoice 7005 has two tenders. Compared case-free, "card" comes before "Cash" ('r' < 's'),
    // while exact order would put "Cash" first. The cash-up expects card first.
    till.writeSale(sale(7005, "Anna", "TILL1", {item("1001", "Beef Burger", 1, 15)}, {{QStringLiteral("Cash"), 10, 0}, {QStringLiteral("card"), 5, 0}}));
    // Two never-sold items. The dormant list and the stock holding expect "za1" before "ZB1", the
    // case-free order.
    for (const char *code : {"za1", "ZB1"})
        db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QLatin1String(code)}, {QStringLiteral("StkDesc"), QStringLiteral("Unsold")}});
    // The link names its master "Salad1". The linked items' sales report shows it under SALAD1
    // with the item list's description.
    db().insert(QStringLiteral("StockSlave"), {{QStringLiteral("StkSlvMaster"), QStringLiteral("Salad1")}, {QStringLiteral("StkSlvCode"), QStringLiteral("4001")},
                                               {QStringLiteral("StkSlvQty"), 1.0}});
    // Each table gets one row per spelling, each with qty 2 and cost 3. The case-free reports add
    // them into one FLOUR row: 2 + 2 = 4 and 3 + 3 = 6.
    for (const char *code : {"FLOUR", "flour"}) {
        db().insert(QStringLiteral("RMUsage"), {{QStringLiteral("RMUCode"), QLatin1String(code)}, {QStringLiteral("RMUDesc"), QStringLiteral("Flour")},
                                                {QStringLiteral("RMUQty"), 2.0}, {QStringLiteral("RMUCost"), 3.0}, {QStringLiteral("RMUDate"), Day.startOfDay()}});
        db().insert(QStringLiteral("RMUProd"), {{QStringLiteral("RMUStkCode"), QLatin1String(code)}, {QStringLiteral("RMUProduct"), QStringLiteral("BREAD")},
                                                {QStringLiteral("RMUProdDesc"), QStringLiteral("Bread")}, {QStringLiteral("RMUDesc"), QStringLiteral("Flour")},
                                                {QStringLiteral("RMUQty"), 2.0}, {QStringLiteral("RMUCost"), 3.0}, {QStringLiteral("RMUProdQty"), 1.0},
                                                {QStringLiteral("RMUDate"), Day.startOfDay()}});
    }
    const ReportPeriod day = ReportPeriod::day(Day);
    const QStringList dayEnd = cashup->ComposeDayEnd(QStringLiteral("D"), Day, clock).lines;
    // The waiter is asked for as "Anna" here, the first test having used "anna".
    const QStringList annaCashup = cashup->ComposeCashup(cashup->LoadTakings(Day, QStringLiteral("Anna")), 1, Day, clock, 0).lines;
    struct Case {
        const char *list;
        std::function<QStringList()> printed;
        QStringList expected;
    };
    // mid(0, 4) keeps the two audits' lines. mid(4) skips Anna's earlier invoices so only 7005's
    // two tenders remain. mid(10) skips dormant items from elsewhere in the data, and the holding
    // filter keeps only the "Unsold" rows, trimmed to their codes.
    const Case cases[] = {
        {"the day end's till cash-ups by cashier",
         [&] { return between(dayEnd, QStringLiteral("   -------------"), QStringLiteral("<CutPaper>")).mid(0, 4); },
         {"<NormalBold>anna (10/05/2026 20:00)<Normal>", "   Cash             10.00    10.00   0.00", "<NormalBold>Ben (10/05/2026 20:00)<Normal>",
          "   Cash             10.00    10.00   0.00"}},
        {"a waiter's tenders of one invoice by mode",
         [&] { return between(annaCashup, QStringLiteral("Invoice#  Type"), QStringLiteral("---------------")).mid(4); },
         {"7005      card           5.00      0.00", "7005      Cash          10.00      0.00"}},
        {"the dormant items by code", [&] { return reportRows(SalesListRules(db()).dormantItems(day)).mid(10); }, {"za1|Unsold", "ZB1|Unsold"}},
        {"the stock holding by description and code",
         [&] { return reportRows(StockRules(db()).holding(QString())).filter(QStringLiteral("|Unsold|")).replaceInStrings(QRegularExpression(QStringLiteral("\\|Unsold\\|.*")), QString()); },
         {"za1", "ZB1"}},
        {"the linked items' sales (codes case-free)", [&] { return reportRows(SalesListRules(db()).linkedItemSales(day)); },
         {"SALAD1|Side Salad|4001|Coca-Cola 330ml|2|1|2"}},
        {"the raw material usage (codes case-free)", [&] { return reportRows(StockRules(db()).rawMaterialUsage(day)); }, {"FLOUR|Flour|4|6"}},
        {"the production report (codes case-free)", [&] { return reportRows(StockRules(db()).production(day)); },
         {"FLOUR|Bread|BREAD|Flour|4|6|2|2|1.5"}},
    };
    // Each list is checked in turn, with its label naming the list on a failure.
    for (const Case &c : cases)
        EXPECT_EQ(c.printed(), c.expected) << c.list;
}

} // namespace
