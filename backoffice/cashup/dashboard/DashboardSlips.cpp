/*
 * Turns what the last refresh left in DashboardFigures into lines for the receipt printer, with
 * the printer's style tags such as "<NormalBold>" carried inside the text. Each list method
 * returns its heading, its column captions, a rule whose runs of dashes match the column widths,
 * one line per row, and its own closing lines. Most list lines are 42 characters wide. job() puts
 * ReportHeader() before the chosen lists and ReportFooter() after them, and summary() passes five
 * of them in a fixed order. The clocking export builds CSV bytes from the clockings it is given
 * and writes them to one file in a folder.
 */
#include "DashboardSlips.h"

#include "backoffice/cashup/SlipFormat.h"
#include "common/CsvField.h"
#include "common/GlobVars.h"
#include "platform/TextRules.h"
#include "platform/WholeFile.h"

#include <QDir>

using namespace SlipFormat;

namespace {

QString rule(std::initializer_list<int> dashes)
{
    // Runs of dashes with the blanks between them: {10, -2, 5} is ten dashes, two blanks, five dashes.
    QString out;
    // A zero run adds nothing, because QString(0, ' ') is empty. The invoice rule {10, -2, 5, -2,
    // 9, -2, 12} comes to 42 characters, the width of its caption line.
    for (int n : dashes)
        out += n > 0 ? QString(n, QLatin1Char('-')) : QString(-n, QLatin1Char(' '));
    return out;
}

const QString Blank = QStringLiteral(" ");
const QString Amount = QStringLiteral("### ##0.00");
QString stamp(const QDateTime &when) { return DateText::format(when, QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// A list's closing lines: the rule, the total and the double rule, then two blank lines.
void totalLines(QStringList &lines, double total)
{
    // The closing lines are 32 blanks and then 10 columns. "TOTAL " ends at column 32, so the
    // total sits right-aligned under the last ten columns, the amount column of every list that
    // calls this.
    lines << QString(32, QLatin1Char(' ')) + QString(10, QLatin1Char('-'))
          << QStringLiteral("                          TOTAL ") + right(mask(Amount, total), 10)
          << QString(32, QLatin1Char(' ')) + QString(10, QLatin1Char('=')) << Blank << Blank;
}

} // namespace

QStringList DashboardSlips::ReportHeader() const
{
    // The company name is printed large and centred, and the last line switches back to
    // left-justified for the lists that follow.
    return {QStringLiteral("<BoldLarge><JCentre>") + GlobVars::CompanyName, QStringLiteral("<NormalBold> "), QStringLiteral("TRADING STATISTICS/DASHBOARD<Normal>"),
            QStringLiteral("<JLeft>")};
}

QStringList DashboardSlips::ReportFooter() const
{
    // The four blank lines before "<CutPaper>" feed the last printed line past the cutter.
    return {QStringLiteral("<Normal>Trading Date: ") + DateText::dayText(m_date),
            QStringLiteral("Printed     : ") + DateText::dayText(m_now.date()) + QLatin1Char(' ') + DateText::format(m_now, DateText::ShortTimeFormat),
            Blank,
            Blank,
            Blank,
            Blank,
            QStringLiteral("<CutPaper>")};
}

QStringList DashboardSlips::Invoices() const
{
    QStringList lines{QStringLiteral("<NormalBold>CLOSED INVOICE LIST<Normal>"), QStringLiteral("Invoice#    Time      #Items        Amount"),
                      rule({10, -2, 5, -2, 9, -2, 12})};
    // The list has one row per tender, so an invoice paid two ways prints on two lines with the
    // same number. The columns are 12, 7, 9, 2 and 12 characters wide, 42 in all.
    for (const DashboardInvoiceRow &r : m_f.invoices)
        lines << left(QString::number(r.invNo), 12) + left(r.time, 7) + right(mask(QStringLiteral("###0.000"), r.items), 9) + QStringLiteral("  ") +
                     right(mask(QStringLiteral("# ### ##0.00"), r.total), 12);
    // The total and count are the day's invoices, each once, not sums of the tenders listed.
    lines << QString(30, QLatin1Char(' ')) + QString(12, QLatin1Char('-'))
          << QStringLiteral("                        TOTAL ") + right(mask(Amount, m_f.T), 12)
          << QStringLiteral("               No of Invoices ") + right(mask(QStringLiteral("## ### ##0"), m_f.invoiceCount), 12)
          << QString(30, QLatin1Char(' ')) + QString(12, QLatin1Char('=')) << Blank << Blank;
    return lines;
}

QStringList DashboardSlips::WtrClStats() const
{
    QStringList lines{QStringLiteral("<NormalBold>CASHIER STATISTICS<Normal>"), QStringLiteral("Cashier              #Invoices      Amount"),
                      rule({20, -1, 9, -1, 11})};
    // The columns are 21, 9, 1 and 11 wide, which makes 42. This list has no total line, only the
    // two blank lines.
    for (const CashierStat &s : m_f.cashiers)
        lines << left(s.cashier, 21) + right(QString::number(s.bills), 9) + QLatin1Char(' ') + right(mask(Amount, s.turnover), 11);
    lines << Blank << Blank;
    return lines;
}

QStringList DashboardSlips::PayMode() const
{
    QStringList lines{QStringLiteral("<NormalBold>PAYMENT MODE TOTALS<Normal>"), QStringLiteral("Description                         Amount"),
                      rule({31, -1, 10})};
    // The amounts are added as the whole numbers cents() returns and divided by 100 at the end, so
    // the total does not build up error from adding doubles.
    qint64 total = 0;
    for (const NamedAmount &m : m_f.payModes) {
        lines << left(m.name, 32) + right(mask(Amount, m.amount), 10);
        total += cents(m.amount);
    }
    totalLines(lines, double(total) / 100.0);
    return lines;
}

QStringList DashboardSlips::Credits() const
{
    QStringList lines{QStringLiteral("<NormalBold>CREDITS TOTALS<Normal>"), QStringLiteral("Description                         Amount"),
                      rule({30, -2, 10})};
    qint64 total = 0;
    for (const CreditRow &c : m_f.credits) {
        // Each row prints its calculated type and amount, and the same dAmount() goes into the
        // total.
        lines << left(c.cType(), 32) + right(mask(Amount, c.dAmount()), 10);
        total += cents(c.dAmount());
    }
    totalLines(lines, double(total) / 100.0);
    return lines;
}

QStringList DashboardSlips::PettyCash() const
{
    QStringList lines{QStringLiteral("<NormalBold>PETTY CASH<Normal>"), QStringLiteral("Tracking#    Time   User            Amount"),
                      rule({11, -2, 5, -2, 12, -2, 8})};
    for (const PayoutRow &p : m_f.payouts)
        lines << left(p.trackNo, 13) + left(p.time, 7) + left(p.user.left(12), 14) + right(mask(QStringLiteral("####0.00"), p.amount), 8);
    lines << Blank << Blank;
    return lines;
}

QStringList DashboardSlips::Clockings(const QVector<Clocking> &clockings) const
{
    QStringList lines{QStringLiteral("<NormalBold>CLOCKINGS: Hours Worked<Normal>"), QStringLiteral("                           Hours Worked"),
                      QStringLiteral("User                       Hrs  Mns  Scs"), rule({25, -2, 3, -2, 3, -2, 3})};
    for (const Clocking &c : clockings) {
        // Each clocking takes two lines. The first holds the bold name padded to 27 and the hours,
        // minutes and seconds, each three wide. The second, in the "<Comp>" style, holds the full
        // clock-in and clock-out stamps.
        lines << QStringLiteral("<NormalBold>") + left(c.name, 27) + QStringLiteral("<Normal>") + right(QString::number(c.hours), 3) + QStringLiteral("  ") +
                     right(QString::number(c.mins), 3) + QStringLiteral("  ") + right(QString::number(c.secs), 3)
              << QStringLiteral("<Comp>    In: ") + stamp(c.in) + QStringLiteral("   Out: ") + stamp(c.out);
    }
    lines << Blank << Blank;
    return lines;
}

QStringList DashboardSlips::job(std::initializer_list<QStringList> lists) const
{
    // With an empty list the slip is just the header followed by the footer.
    QStringList lines = ReportHeader();
    for (const QStringList &list : lists)
        lines << list;
    lines << ReportFooter();
    return lines;
}

QStringList DashboardSlips::summary() const
{
    return job({Invoices(), WtrClStats(), PayMode(), Credits(), PettyCash()});
}

QByteArray ClockingExportText(const QVector<Clocking> &clockings)
{
    // An empty list gives an empty byte array, and the file is then written empty.
    QByteArray out;
    for (const Clocking &c : clockings) {
        // The clock-out time comes before the clock-in time. A name such as "Smith, Anna" is quoted
        // so that it stays one field.
        const QString line = csvField(c.name) + QLatin1Char(',') + stamp(c.out) + QLatin1Char(',') + stamp(c.in) + QLatin1Char(',') +
                             QString::number(c.hours) + QLatin1Char(',') + QString::number(c.mins) + QLatin1Char(',') + QString::number(c.secs);
        // In the bytes the stations always wrote (Windows-1252).
        out += TextRules::toWindows1252(line) + "\r\n";
    }
    return out;
}

QStringList ClockingNamesNotExact(const QVector<Clocking> &clockings)
{
    // A name is listed once for each clocking that holds it, so the same person can appear twice.
    QStringList names;
    for (const Clocking &c : clockings)
        if (!TextRules::fitsWindows1252(c.name))
            names << c.name;
    return names;
}

QString ExportClockings(const QVector<Clocking> &clockings, const QString &folder)
{
    // The file name is fixed and only the folder varies. The returned text is whatever
    // writeWholeFile reports, and callers treat an empty result as success.
    return writeWholeFile(QDir(folder).filePath(QLatin1String(ClockingExportFile)), ClockingExportText(clockings));
}
