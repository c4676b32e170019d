#pragma once
// The waiter cash-up and the day end with their slips.
//
// A waiter's cash-up sums what the waiter took in on the trading date, lists every tender, the voids
// and discounts, and says how much cash the waiter owes the house (or the house owes the waiter). The
// day end checks that no till is connected and no tab is open, cashes up every waiter with open tenders,
// moves the trading date on, marks the tenders cashed up, and prints the day-end slip.
//
// Every slip is stored line by line (CUReport / DEReport) and as raw slip text (DOPrint) before it
// prints, so a slip the printer missed can be reprinted. All that a day end changes — the cash-ups,
// the trading date, the tenders, the stored slips and the serials — is committed as one transaction;
// the slips print after the commit.

#include "OpenTenders.h"
#include "backoffice/foundation/DModule.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TRawPrint;

// A slip as it prints (lines with markup tokens) and as it is stored for the A4 reprint (rows).
struct ComposedSlip {
    struct Row {
        QString desc, fld1, fld2, fld3, fld4;
        bool operator==(const Row &) const = default;
    };
    QStringList lines;
    QVector<Row> rows;
};

// What one waiter took in on a trading date.
struct WaiterTakings {
    struct Mode {
        double tendered = 0, change = 0;
    };
    struct Tender {
        QString invNo, mode;
        double amount = 0, change = 0;
    };
    struct Credit { // a void, discount or other non-item line of the waiter's invoices
        QString invNo, trnType;
        double qty = 0, total = 0;
    };
    QString waiter;
    Mode cash, card, eft;
    double totalTendered = 0, totalChange = 0;
    QVector<Tender> tenders;
    QVector<Credit> credits;
};

class CashupDayend
{
public:
    CashupDayend(TDM &dm, TRawPrint &printer);

    // The receipt printer the slips go to; Utils::SlipPrinterName when empty.
    QString SlipPrinterName;
    // Asks the date of an X-report; false cancels. Without one no X-report is printed.
    std::function<bool(QDate &date)> AskReportDate;
    // Prints the department summary slip after the day-end slip.
    bool SummarySlipAfterDayEnd = false;
    // Called by the day end inside its transaction once it has read the tenders (for the tests: a till
    // writing during the day end).
    std::function<void()> AfterTakingsRead;

    // The waiters with tenders not yet cashed up, in name order (the cashier picker's list). Names that
    // differ only in case are one waiter, spelt as on the earliest of those tenders.
    QStringList WaitersToCashUp();

    // Cashes up GlobVars::CashupWaiter for GlobVars::TradingDate: stores the slip, advances the
    // serial and logs it in one transaction, then prints. A database error is thrown (DbError) and
    // nothing is stored. When the stored trading date is no longer GlobVars::TradingDate (another
    // station's day end closed the day meanwhile) it says so, stores nothing and takes the new date.
    // A printer that fails is reported; the stored slip can be reprinted. Returns true when the slip
    // printed.
    bool PrintWaiterCashup();

    // AlreadyClosed: the trading date was no longer the one asked about when the day end came to close
    // it (another station closed the day, or set the date, meanwhile); nothing was changed.
    enum class DayEndResult { Cancelled, Blocked, AlreadyClosed, Failed, Completed };
    // The whole day end. Completed means the program is to end now. A database failure at any step is
    // shown and gives Failed; nothing is thrown.
    DayEndResult DoDayEnd();

    // Mode "D": the day-end slip of TradingDate; any other mode an X-report of a date AskReportDate
    // gives, stored under that mode. Stored and serial advanced in one transaction, then printed.
    // A failure is shown as "Printing Error: " and nothing is stored. True when it printed.
    bool PrintDayEndReport(const QString &mode);
    // The slip of item quantities by department, then the modifiers, for GlobVars::SlipDate. Not stored;
    // a failure is shown as "Summary Sales Report Error: ". True when it printed.
    bool PrintSummarySales();

    // ---- The pieces, for the forms and the tests ----
    WaiterTakings LoadTakings(const QDate &tradingDate, const QString &waiter);
    // Every waiter's takings of the date in one pass, keyed by the waiter's name case-folded: names
    // that differ only in case are one waiter.
    QHash<QString, WaiterTakings> LoadAllTakings(const QDate &tradingDate);
    // The cash-up slip of these takings under serial, dated now.
    ComposedSlip ComposeCashup(const WaiterTakings &takings, int serial, const QDate &tradingDate, const QDateTime &now, int slipFeed);
    // The day-end (mode "D") or X-report slip of slipDate, dated now.
    ComposedSlip ComposeDayEnd(const QString &mode, const QDate &slipDate, const QDateTime &now);
    // Sends the non-empty lines as one job; returns the spooler's text when it failed, else empty.
    QString SendToPrinter(const QStringList &lines, const QString &jobName);

private:
    DayEndResult runDayEnd();
    ComposedSlip storeCashup(const WaiterTakings &takings, const QDate &tradingDate, int feed);
    ComposedSlip storeDayEnd(const QString &mode, const QDate &slipDate);
    void dayEndLog(const QString &message);
    int slipFeed();

    TDM &m_dm;
    TRawPrint &m_printer;
};


// The main window's "Day-End" command: runs the day end. True when it completed and the program is to
// end now (the caller ends it; nothing is thrown).
bool DoDayEnd(TDM &dm, TRawPrint &printer, const QString &slipPrinterName);
