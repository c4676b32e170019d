#pragma once
// The trading dashboard's figures for one transaction date, as the tills recorded it: the closed
// invoices with their payment breakdown, the payment-mode, credit, cashier and payout totals, the
// turnover, cost and gross profit with the heights of their bars, the two years of the month graph and
// the staff clockings. The dashboard (formTableStats.h) shows them, its slips and its A4 print read
// them; nothing here touches a window.
//
// Bars are drawn as a fraction of the full bar height (pixels), all growing upward from one baseline:
//     DashboardFigures figures(db, day, 200);
//     figures.DoQuery();           // the day's lists, T, C, P, V, D, O, the scale and every bar
//     figures.DoYoYQuery(2026);    // the month graph of 2026 against 2025
//
// Every list grouped by a key (payment modes, credit types, cashiers, payout stations) comes in the
// key's order, names that differ only in case being one key, the same on every engine.

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QVariantList>
#include <QString>
#include <QVector>
#include <array>
#include <functional>

class Database;

struct DashboardInvoiceRow {
    int invNo = 0; // PayInvNo
    QString cashier, till, time;
    double items = 0, total = 0;
    // What the tender brought in, in the column of its mode: Cash, Card, type 3 ("EFT"), types 4 to 6.
    double cash = 0, card = 0, eft = 0;
    std::array<double, 3> types456{};
};

struct NamedAmount {
    QString name;
    double amount = 0;
};

struct CreditRow {
    QString trnType; // as the first line of the type spells it
    double cTotal = 0, dTotal = 0, oTotal = 0;
    // qCreditsCalcFields: "Voids", "Discounts", "Overrides", else empty; and the amount shown.
    QString cType() const;
    double dAmount() const;
};

struct CashierStat {
    QString cashier;
    int bills = 0;
    double turnover = 0;
};

struct PayoutRow {
    QString reason, desc, user, time, trackNo, station;
    double amount = 0;
};

struct Clocking {
    qint64 id = 0;
    QString wtr, name;
    QDateTime in, out; // as the till wrote them, wall-clock times (SqlDates::toWallClock)
    // The worked time, out - in, in whole hours, minutes and seconds (0 while still clocked in).
    int hours = 0, mins = 0, secs = 0;
    QString inTime() const;  // ClkInS, "HH:mm:ss"
    QString outTime() const; // ClkOutS
    QString inDate() const;  // ClkInDt / ClkInDate, "dd/MM/yyyy"
};

class DashboardFigures
{
public:
    DashboardFigures(const Database &db, const QDate &date, int fullBarHeight);

    // Sees every statement before it runs, with its values (the benchmark times the same statements bare).
    std::function<void(const QString &sql, const QVariantList &values)> onStatement;

    const QDate &date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    int fullBarHeight() const { return m_full; }

    // The day's lists and figures. Throws DbError; the figures are then those of the last full refresh.
    void DoQuery();

    // ---- The day, after DoQuery ----
    QVector<DashboardInvoiceRow> invoices; // InvHeadTB: one row per tender, newest invoice first
    QVector<NamedAmount> payModes;         // qPaymnt / gPayMode
    QVector<CreditRow> credits;            // qCredits
    QVector<CashierStat> cashiers;         // qWtrClTbl / WaiterSumm
    QVector<PayoutRow> payouts;            // qPayout, newest first
    QVector<NamedAmount> payoutStations;   // qCpSumm / Payouts
    QVector<NamedAmount> stations;         // StationSumm
    std::array<QString, 4> typeNames;      // PType3 .. PType6, trimmed

    double T = 0, C = 0, P = 0, V = 0, D = 0, O = 0, S = 0;
    int invoiceCount = 0;

    enum SummaryBar { Turnover, Cost, Profit, Discounts, Voids, Overrides };
    std::array<int, 6> summaryHeights{}; // brTOver, brCost, brProfit, brDisc, brVoid, brOveride
    std::array<int, 6> payHeights{};     // btPt1 .. btPt6
    std::array<QString, 6> payLabels;    // lblPtp1 .. lblPtp6

    // The labels as the dashboard shows them.
    QString lblCloseTot() const;
    QString lblOTCount() const;
    QString lblGPA() const;
    QString lblCostA() const;
    // lblTOver, lblCost, lblProfit, lblDisc, lblVoid, lblOveride, by SummaryBar.
    QString amountLabel(SummaryBar bar) const;

    // ---- The month graph ----
    struct MonthGraph {
        int year = 0;
        bool noData = false; // no invoice on file at all: the graph keeps what it showed
        std::array<double, 12> thisYear{}, lastYear{};
        double max = 0; // M
        std::array<int, 12> thisHeights{}, lastHeights{};
    };
    // The twelve months of the year and the year before. Throws DbError.
    MonthGraph DoYoYQuery(int year) const;
    // MthDrawBars: a month's bar height against the largest month.
    int monthBarHeight(double total, double max) const;
    static const std::array<QString, 12> &monthNames(); // "JAN" .. "DEC"

    // ---- Clockings ----
    // The completed clockings whose clock-in date lies from `from` to `to`, both included, by name,
    // clock-in and clock-out. Throws DbError.
    QVector<Clocking> ClockQuery(const QDate &from, const QDate &to) const;
    // Who is clocked in now (no clock-out yet), by name and clock-in.
    QVector<Clocking> clockedIn() const;

private:
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    void readTypeNames();
    void readInvoices();
    void readPayModes();
    void readCredits();
    void readCashiers();
    void readPayouts();
    void readTotals();
    void readStations();
    void computeBars();

    const Database &m_db;
    QDate m_date;
    int m_full;
};
