#pragma once
// The dashboard's slips: each list of the dashboard under one header and footer, printed as one job
// ("TblList") on the receipt printer, and the export of the completed clockings. They read what the last
// refresh left in DashboardFigures and query nothing themselves.
//
//     DashboardSlips slips(figures, transactionDate, now);
//     SendSlip(printer, Utils::SlipPrinterName, DashboardSlips::JobName,
//              slips.job({slips.Invoices(), slips.WtrClStats()}), false);

#include "DashboardFigures.h"

#include <QStringList>
#include <initializer_list>

class DashboardSlips
{
public:
    static inline const QString JobName = QStringLiteral("TblList");

    DashboardSlips(const DashboardFigures &figures, const QDate &transactionDate, const QDateTime &now)
        : m_f(figures), m_date(transactionDate), m_now(now)
    {
    }

    QStringList ReportHeader() const;
    QStringList ReportFooter() const;
    QStringList Invoices() const;
    QStringList WtrClStats() const;
    QStringList PayMode() const;
    QStringList Credits() const;
    QStringList PettyCash() const;
    QStringList Clockings(const QVector<Clocking> &clockings) const;
    // The header, the lists in order and the footer: one slip.
    QStringList job(std::initializer_list<QStringList> lists) const;
    // "Print Summary": the closed invoices, cashiers, payment modes, credits and petty cash in one slip.
    QStringList summary() const;

private:
    const DashboardFigures &m_f;
    QDate m_date;
    QDateTime m_now;
};

// "ClockingExport.txt": one line per completed clocking, "name,out,in,hours,minutes,seconds" with CR LF,
// both times "dd/MM/yyyy HH:mm:ss", in Windows-1252. A name holding a comma, a double quote or a line end
// is quoted as csvField() has it; every other line is the fields joined by ",".
QByteArray ClockingExportText(const QVector<Clocking> &clockings);
// The names of the clockings that hold a letter Windows-1252 lacks (written as "?"), in export order.
QStringList ClockingNamesNotExact(const QVector<Clocking> &clockings);
// Writes the export whole into folder, replacing the earlier file only once the new one is complete.
// Returns empty on success, else why it failed (the earlier file is left as it was).
QString ExportClockings(const QVector<Clocking> &clockings, const QString &folder);
inline const char *const ClockingExportFile = "ClockingExport.txt";
