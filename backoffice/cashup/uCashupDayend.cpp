/*
 * Builds the waiter cash-up, day-end (or X-report) and summary sales slips from the till tables,
 * stores and prints them, and runs the day end. addTakings reads tenders and non-item invoice
 * lines into one WaiterTakings per waiter key. The Compose methods turn figures into a
 * ComposedSlip through SlipBuilder, whose printed lines carry layout tags and whose rows are the
 * stored copy; the store methods take a serial and write the stored lines, the print file and the
 * log. Callers wrap storing in a Transaction, check the trading date under its lock where it
 * matters, commit, and only then print.
 */
#include "uCashupDayend.h"

#include "SlipFormat.h"
#include "SlipPrint.h"
#include "OpenTenders.h"
#include "tradingdate/TradeDate.h"
#include "common/GlobVars.h"
#include "common/RawPrint.h"
#include "common/formNotify.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

using namespace SlipFormat;

namespace {

// The 39-character rule that separates the cash-up slip's sections, printed and stored alike.
const QString Dashes39(39, QLatin1Char('-'));
QString dashes(int n) { return QString(n, QLatin1Char('-')); }
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
// An empty but non-null string, so row() can stand it in for any field left null and a stored
// field is never a null QString.
QString none() { return QString(QLatin1String("")); }
QString dayText(const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }
QString timeText(const QDateTime &when) { return when.toString(QStringLiteral("HH:mm")); }
// Turns summed cents back to currency for printing; sums in this file are kept in qint64 cents so
// each amount is rounded once, e.g. 1050 cents gives 10.50.
double fromCents(qint64 cents) { return double(cents) / 100.0; }
// Money shown without sign.
QString unsignedMoney(double value) { return money(std::fabs(value)); }

// The bounds of a trading day, bound as values: [day, day + 1).
QVariantList dayRange(const QDate &day)
{
    // Half-open: a day D gives D at 00:00 and D+1 at 00:00, so a row stamped at midnight belongs
    // to the new day only. Every day filter below binds these two values in this order to ">= ?
    // AND < ?".
    return {day.startOfDay(), day.addDays(1).startOfDay()};
}

// "column >= ? AND column < ?" of the day's bounds, the engine told that a day is a small share of the
// rows where it cannot know how the dates spread (SQLite keeps no statistics): a statement that lists the
// day's invoices in invoice order would otherwise read every invoice ever written in that order, to spare
// itself the sort of the day's few. The same rows either way.
QString dayCondition(const SqlDialect &dialect, const QString &column)
{
    // Each bound claims 1% of the rows, so the planner estimates the pair at 0.01 × 0.01 = 0.0001
    // of the table and prefers the date index.
    constexpr double ShareOfEachBound = 0.01; // the planner multiplies the two
    return dialect.withShare(column + QStringLiteral(" >= ?"), ShareOfEachBound) + QStringLiteral(" AND ") +
           dialect.withShare(column + QStringLiteral(" < ?"), ShareOfEachBound);
}

// Collects a slip's printed lines and its stored rows side by side.
struct SlipBuilder {
    // Lines and rows are separate lists: layout tags and some spacers have no stored row and some
    // rows have no printed line, so the two need not line up one to one.
    ComposedSlip slip;
    void line(const QString &text) { slip.lines << text; }
    void row(const QString &desc, const QString &f1 = QString(), const QString &f2 = QString(), const QString &f3 = QString(),
             const QString &f4 = QString())
    {
        // Each null field becomes none(), so a row built with fewer fields still stores empty
        // strings; row("X") stores X and four empty fields.
        slip.rows.push_back({desc, f1.isNull() ? none() : f1, f2.isNull() ? none() : f2, f3.isNull() ? none() : f3,
                             f4.isNull() ? none() : f4});
    }
    // Fields past the list's end read as null through value() and then as empty through the
    // overload above; a sixth field or more is dropped.
    void row(const QStringList &fields) { row(fields.value(0), fields.value(1), fields.value(2), fields.value(3), fields.value(4)); }
    // A printed line stored as these fields.
    void pair(const QString &text, const QStringList &fields)
    {
        line(text);
        row(fields);
    }
    // A printed line stored as it reads.
    void both(const QString &text) { pair(text, {text}); }
    // A section's title, printed bold and stored plain.
    void heading(const QString &title, const QString &after = QStringLiteral("<Normal>")) { pair(QStringLiteral("<NormalBold>") + title + after, {title}); }
    // A section's title, then its column titles and their rule, each printed and stored.
    void section(const QString &title, const QString &columns, const QStringList &columnFields, const QString &rule, const QStringList &ruleFields,
                 const QString &after = QStringLiteral("<Normal>"))
    {
        // Three printed lines and three rows: the bold title, the column titles and the rule
        // beneath them.
        heading(title, after);
        pair(columns, columnFields);
        pair(rule, ruleFields);
    }
};

// Converts the slip's rows to the five-field lists the data module's WriteCashupLines and
// WriteDayEndLines take, keeping their order.
QVector<QStringList> storedLines(const ComposedSlip &slip)
{
    QVector<QStringList> lines;
    lines.reserve(slip.rows.size());
    for (const ComposedSlip::Row &row : slip.rows)
        lines.push_back({row.desc, row.fld1, row.fld2, row.fld3, row.fld4});
    return lines;
}

// The function names written with each log row, telling cash-up entries from day-end entries.
const char *const CashupFunction = "Cashup";
const char *const DayEndFunction = "Day-End";

} // namespace

CashupDayend::CashupDayend(TDM &dm, TRawPrint &printer) : m_dm(dm), m_printer(printer) {}

// The waiters with tenders still to cash up, as UncashedWaiters reads them on this connection.
QStringList CashupDayend::WaitersToCashUp()
{
    return UncashedWaiters(m_dm.DBConnect);
}

int CashupDayend::slipFeed()
{
    // Blank lines fed before the cut on a cash-up slip; a null setting counts as 0.
    return m_dm.DBConnect.scalar(QStringLiteral("SELECT COALESCE(SlipFeed, 0) FROM System")).toInt();
}

// ---- Takings ----

namespace {

// What the day end read: the takings of the date and the open tenders it is to mark cashed up.
struct DayEndRead {
    // Keyed by waiterKey, so names that waiterKey folds to one key share one entry.
    QHash<QString, WaiterTakings> takings; // by waiterKey
    // open gathers the names with tenders not yet cashed up, for the day end's cash-up slips;
    // openIds holds the same tenders' ids, exactly those marked cashed up later.
    OpenWaiters open;
    QVector<qint64> openIds;
};

// Adds the takings of day to all, keyed by waiterKey. With waiter, only that waiter's (any spelling).
// With read, the same pass also collects the open tenders of any date, so that what the day end
// marks cashed up is exactly what it read.
void addTakings(QHash<QString, WaiterTakings> &all, const Database &db, const QDate &day, const QString *waiter, DayEndRead *read = nullptr)
{
    const SqlDialect &dialect = db.dialect();
    // One waiter's rows are picked here, not by the server: SQLite folds only A to Z and PostgreSQL as
    // its locale says, so only the program's own folding matches the waiter list on every engine.
    const QString wanted = waiter ? waiterKey(*waiter) : QString();
    // The day's tenders through the date index; the last column says the row is of the day.
    // After it, the key that orders an invoice's tenders by mode in one order on both engines (NOCASE's),
    // then as written.
    const QString columns = QStringLiteral("SELECT PayWaiter, PayInvNo, PayMode, PayAmount, PayChange, PayId, PayCsu, ");
    // ModeKey sorts tender modes case-folded the same way on both engines, so the slip lists an
    // invoice's tenders in one order.
    const QString modeKey = QStringLiteral(", ") + dialect.groupIgnoringCase(QStringLiteral("PayMode")) + QStringLiteral(" AS ModeKey");
    // The literal 1 marks a row of the day; the union below gives 0 to rows from other days.
    QString sql = columns + QStringLiteral("1") + modeKey + QStringLiteral(" FROM InvTender WHERE PayDate >= ? AND PayDate < ?");
    QVariantList values = dayRange(day);
    // Only the day end passes read; a single waiter's cash-up reads the day's tenders alone.
    if (read) {
        // And the open tenders of any other day (a date before, or none) through the open tenders' own
        // index: the two as one condition ("on the day OR open") no index serves, and it read every tender
        // ever written. Together exactly the rows of that condition, each once.
        sql += QStringLiteral(" UNION ALL ") + columns + QStringLiteral("0") + modeKey + QStringLiteral(" FROM InvTender WHERE ") + QLatin1String(OpenTender) +
               QStringLiteral(" AND (PayDate IS NULL OR PayDate < ? OR PayDate >= ?)");
        // The second part binds the day's bounds again for its "PayDate < ? OR PayDate >= ?", so
        // values reads start, end, start, end.
        values += dayRange(day);
    }

    // The per-mode sums are made here rather than by the server, so that a mode matches by its exact
    // spelling on every engine, whatever the column's collation.
    QSqlQuery tenders = db.exec(sql + QStringLiteral(" ORDER BY PayInvNo, ModeKey, PayId"), values);
    while (tenders.next()) {
        const QString name = tenders.value(0).toString();
        // The filtered waiter is compared by waiterKey on both sides, so a name stored in another
        // case still matches.
        if (waiter && waiterKey(name) != wanted)
            continue;
        if (read) {
            // Column 6 is PayCsu: a tender not yet cashed up, from either part of the union, is
            // collected as open, including those of the day itself.
            if (!sqlFlag(tenders.value(6))) {
                const qint64 id = tenders.value(5).toLongLong();
                read->openIds.push_back(id);
                read->open.add(name, id);
            }
            // Rows from the second part (flag 0) only feed the open list; they add nothing to the
            // day's takings.
            if (!sqlFlag(tenders.value(7)))
                continue;
        }
        // With a waiter given every row goes under that waiter's key; otherwise each row goes
        // under its own name's key.
        WaiterTakings &t = all[waiter ? waiterKey(*waiter) : waiterKey(name)];
        // The first spelling met for a key becomes the waiter's name; later spellings of the same
        // key are not shown.
        if (t.waiter.isNull())
            t.waiter = name;
        const WaiterTakings::Tender tender{tenders.value(1).toString(), tenders.value(2).toString(), tenders.value(3).toDouble(),
                                           tenders.value(4).toDouble()};
        t.tenders.push_back(tender);
        // The totals take every mode, also modes other than the three below, so TOTALS on the slip
        // can exceed the sum of the CASH, CARD and EFT lines.
        t.totalTendered += tender.amount;
        t.totalChange += tender.change;
        // Exactly these spellings: the tills write them so, and another spelling is another mode.
        WaiterTakings::Mode *known = tender.mode == QLatin1String("Cash") ? &t.cash
                                     : tender.mode == QLatin1String("Card") ? &t.card
                                     : tender.mode == QLatin1String("EFT")  ? &t.eft
                                                                            : nullptr;
        // A mode spelt otherwise, such as "cash", counts only in the totals.
        if (known) {
            known->tendered += tender.amount;
            known->change += tender.change;
        }
    }
    db.throwIfReadFailed(tenders);

    // Every line that is not an item line ("I", in any case: the engines would otherwise disagree).
    QVariantList lineValues{QStringLiteral("I")};
    lineValues << dayRange(day);
    // Credit lines are tied to the invoice's cashier and the invoice's day in InvHead, not to any
    // tender; they fill WaiterTakings::credits, shown on the slip as voids and discounts.
    QSqlQuery credits = db.exec(QStringLiteral("SELECT H.InvCashier, H.InvNo, D.InvDetTrnType, D.InvDetQty, D.InvDetTotal "
                                               "FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo "
                                               "WHERE NOT (") + dialect.equalsIgnoringCase(QStringLiteral("D.InvDetTrnType")) +
                                    QStringLiteral(") AND ") + dayCondition(dialect, QStringLiteral("H.InvDate")) +
                                    QStringLiteral(" ORDER BY H.InvNo, D.InvDetTrnType, D.InvDetID"),
                                lineValues);
    while (credits.next()) {
        const QString name = credits.value(0).toString();
        if (waiter && waiterKey(name) != wanted)
            continue;
        WaiterTakings &t = all[waiter ? waiterKey(*waiter) : waiterKey(name)];
        if (t.waiter.isNull())
            t.waiter = name;
        t.credits.push_back({credits.value(1).toString(), credits.value(2).toString(), credits.value(3).toDouble(), credits.value(4).toDouble()});
    }
    db.throwIfReadFailed(credits);
}

// Marks these tenders cashed up: runs of consecutive ids as one range each, the rest in lists.
void markCashedUp(const Database &db, QVector<qint64> ids)
{
    // Sorting and removing duplicates makes consecutive ids adjacent, e.g. {5, 3, 4, 4, 9, 11, 12}
    // becomes {3, 4, 5, 9, 11, 12}.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const QString set = QStringLiteral("UPDATE InvTender SET PayCsu = 1 WHERE ");
    QVariantList single;
    // Sends the gathered lone ids as one IN list and empties it; called when the list reaches
    // ListSize and once at the end.
    auto flushSingles = [&] {
        if (single.isEmpty())
            return;
        QStringList marks(single.size(), QStringLiteral("?"));
        db.exec(set + QStringLiteral("PayId IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), single);
        single.clear();
    };
    // Caps the placeholders of one IN list at 200.
    constexpr int ListSize = 200;
    for (qsizetype i = 0; i < ids.size();) {
        qsizetype j = i;
        // Extends j while the next id is one more; in the example this gives the run 3 to 5, the
        // lone 9 and the run 11 to 12.
        while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1)
            ++j;
        if (j > i) {
            // A run of two or more ids becomes one range update, however long.
            db.exec(set + QStringLiteral("PayId >= ? AND PayId <= ?"), {ids[i], ids[j]});
        } else {
            single << ids[i];
            if (single.size() == ListSize)
                flushSingles();
        }
        // Continues after the run just handled.
        i = j + 1;
    }
    // The last lone ids, fewer than ListSize, are sent here.
    flushSingles();
}

} // namespace

WaiterTakings CashupDayend::LoadTakings(const QDate &tradingDate, const QString &waiter)
{
    QHash<QString, WaiterTakings> all;
    // Passing the waiter makes addTakings fold every spelling of the name into waiterKey(waiter).
    addTakings(all, m_dm.DBConnect, tradingDate, &waiter);
    // A waiter with no rows gets a default WaiterTakings; the name is set either way, so the slip
    // shows the name asked for.
    WaiterTakings takings = all.value(waiterKey(waiter));
    takings.waiter = waiter;
    return takings;
}

QHash<QString, WaiterTakings> CashupDayend::LoadAllTakings(const QDate &tradingDate)
{
    QHash<QString, WaiterTakings> all;
    // Without a waiter each name lands under its own key.
    addTakings(all, m_dm.DBConnect, tradingDate, nullptr);
    return all;
}

// ---- The waiter cash-up slip ----

ComposedSlip CashupDayend::ComposeCashup(const WaiterTakings &t, int serial, const QDate &tradingDate, const QDateTime &now, int feed)
{
    // Only composes: the slip reads GlobVars::CompanyName and the given figures and writes
    // nothing; storeCashup stores and logs it.
    SlipBuilder s;
    // Printed with two blanks, stored with one.
    auto spacer = [&s] { s.pair(QStringLiteral("  "), {QStringLiteral(" ")}); };
    s.line(QStringLiteral("<BoldLarge><JCentre>") + GlobVars::CompanyName);
    // The company name line is stored as an empty row; the blank line and the title after it are
    // printed only.
    s.row(none(), none(), none(), none());
    s.line(QStringLiteral(" "));
    s.line(QStringLiteral("WAITER CASHUP<Normal>"));
    s.both(QStringLiteral("Date: ") + dayText(tradingDate) + QStringLiteral("   Time: ") + timeText(now));
    s.both(QStringLiteral("Waiter: ") + t.waiter);
    s.both(QStringLiteral("Serial No: ") + QString::number(serial));
    // The left-justify tag is printed alone and a single-blank row is stored in its place.
    s.line(QStringLiteral("<JLeft>"));
    s.row(QStringLiteral(" "));
    const QString rule9 = dashes(9);
    // Four nine-dash rules, printed joined by single blanks and stored as four fields.
    const QString summaryRule = rule9 + QLatin1Char(' ') + rule9 + QLatin1Char(' ') + rule9 + QLatin1Char(' ') + rule9;
    const QStringList summaryRuleFields(4, rule9);
    s.section(QStringLiteral("TENDER SUMMARY"), QStringLiteral("Type       Bill Tot  Tendered  Chng/Tip"),
              {QStringLiteral("Type"), QStringLiteral("Bill Tot"), QStringLiteral("Tendered"), QStringLiteral("Change")}, summaryRule, summaryRuleFields);

    // Net figures are the difference of the rounded amounts, so each line adds up as printed.
    auto net = [](double tendered, double change) { return fromCents(cents(tendered) - cents(change)); };
    // Prints the net, tendered and change columns, each without sign; tendered 120.00 and change
    // 15.50 give a net of 104.50.
    auto modeLine = [&](const QString &label, double tendered, double change) {
        const double n = net(tendered, change);
        s.line(left(label, 10) + right(unsignedMoney(n), 9) + QLatin1Char(' ') + right(unsignedMoney(tendered), 9) + QLatin1Char(' ') +
               right(unsignedMoney(change), 9));
        s.row(label, unsignedMoney(n), unsignedMoney(tendered), unsignedMoney(change));
    };
    modeLine(QStringLiteral("CASH"), t.cash.tendered, t.cash.change);
    modeLine(QStringLiteral("CARD"), t.card.tendered, t.card.change);
    modeLine(QStringLiteral("EFT"), t.eft.tendered, t.eft.change);
    s.pair(summaryRule, summaryRuleFields);
    // TOTALS uses the totals over every mode, not the sum of the three lines above.
    modeLine(QStringLiteral("TOTALS"), t.totalTendered, t.totalChange);
    spacer();
    s.both(Dashes39);
    spacer();

    s.section(QStringLiteral("TENDER DETAILS"), QStringLiteral("Invoice#  Type      Tendered   Chng/Tip"),
              {QStringLiteral("Invoice#"), QStringLiteral("Type"), QStringLiteral("Tendered"), QStringLiteral("Chng/Tip")},
              QStringLiteral("--------  --------  ---------  --------"), {dashes(8), dashes(8), dashes(10), dashes(9)});
    const QString detailMask = QStringLiteral("#### ##0.00");
    // One line per tender, in the read's order: by invoice, then case-folded mode, then id.
    for (const WaiterTakings::Tender &tender : t.tenders) {
        const QString amount = mask(detailMask, tender.amount);
        const QString change = mask(detailMask, tender.change);
        s.line(left(tender.invNo, 10) + left(tender.mode, 10) + right(amount, 9) + QStringLiteral("  ") + right(change, 8));
        s.row(tender.invNo, tender.mode, amount, change);
    }
    s.both(Dashes39);
    spacer();

    s.section(QStringLiteral("VOIDS/DISCOUNT SUMMARY"), QStringLiteral("Invoice#    Type  Qty     Amount"),
              {QStringLiteral("Invoice#"), QStringLiteral("Type"), QStringLiteral("Qty"), QStringLiteral("Amount")},
              dashes(10) + blanks(2) + dashes(4) + blanks(2) + dashes(3) + blanks(2) + dashes(10), {dashes(10), dashes(4), dashes(3), dashes(10)});
    // An empty credit list prints one placeholder line and no totals.
    if (t.credits.isEmpty()) {
        s.both(QStringLiteral("      * No Voids/Discounts *           "));
    } else {
        const QString qtyMask = QStringLiteral("### ### ##0");
        double qtySum = 0;
        // The amount total sums the absolute cents of each line, so lines of either sign add up as
        // printed: -5.00 and 3.00 give 8.00.
        qint64 amountSum = 0;
        for (const WaiterTakings::Credit &credit : t.credits) {
            // The column is four wide: price overrides read "Ovrd", anything else its own letter.
            // Types compare without regard to case, as the day end counts them.
            auto is = [&credit](const char *type) { return credit.trnType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0; };
            // Any other type shows its first four characters.
            const QString word = is("V") ? QStringLiteral("Void") : is("D") ? QStringLiteral("Disc") : is("O") ? QStringLiteral("Ovrd") : left(credit.trnType, 4);
            const QString qty = mask(qtyMask, std::fabs(credit.qty));
            const QString amount = unsignedMoney(credit.total);
            qtySum += std::fabs(credit.qty);
            amountSum += std::llabs(cents(credit.total));
            s.line(right(credit.invNo, 10) + QStringLiteral("  ") + word + QStringLiteral("  ") + right(qty, 3) + QStringLiteral("  ") +
                   right(amount, 10));
            s.row(credit.invNo, word, qty, amount);
        }
        s.line(QStringLiteral("                  ---  ----------"));
        s.row(none(), none(), dashes(3), dashes(10));
        const QString qty = mask(qtyMask, qtySum);
        const QString amount = money(fromCents(amountSum));
        s.line(QStringLiteral("TOTALS            ") + right(qty, 3) + QStringLiteral("  ") + right(amount, 10));
        s.row(QStringLiteral("TOTALS"), none(), qty, amount);
    }
    spacer();
    s.both(Dashes39);

    s.heading(QStringLiteral("SUMMARY"));
    s.both(QStringLiteral("-------"));
    // (a) cash brought in, (b) card and EFT tips the waiter was paid out in cash, (c) petty cash paid.
    const qint64 a = cents(t.cash.tendered) - cents(t.cash.change);
    const qint64 b = cents(t.card.change) + cents(t.eft.change);
    const qint64 c = 0;
    const qint64 r = a - b - c;
    auto summaryLine = [&](const QString &printed, const QString &stored, qint64 amount) {
        const QString text = unsignedMoney(fromCents(amount));
        s.line(printed + right(text, 9));
        s.row(stored, text);
    };
    summaryLine(QStringLiteral("  CASH Turnover (a)           "), QStringLiteral("CASH Turnover (a)"), a);
    summaryLine(QStringLiteral("  NON-CASH tips payable (b)   "), QStringLiteral("NON-CASH tips payable (b)"), b);
    summaryLine(QStringLiteral("  Petty Cash Paid (c)         "), QStringLiteral("Petty Cash Paid (c)"), c);
    s.both(Dashes39);
    // The sign of r picks the wording and the amount prints without sign, so r = -2500 reads Cash
    // due TO waitron 25.00.
    if (r > 0)
        summaryLine(QStringLiteral("Cash due BY waitron [a-b-c]   "), QStringLiteral("Cash due BY waitron (a-b-c)"), r);
    else if (r < 0)
        summaryLine(QStringLiteral("Cash due TO waitron [a-b-c]   "), QStringLiteral("Cash due TO waitron (a-b-c)"), r);
    else
        summaryLine(QStringLiteral("CASH BALANCED OUT [a-b-c]    "), QStringLiteral("CASH BALANCED OUT (a-b-c)"), r);
    s.both(Dashes39);
    s.line(QStringLiteral(" "));
    // SlipFeed is a number of blank lines before the cut.
    for (int i = 0; i < feed; ++i)
        s.line(QStringLiteral(" "));
    // The cut tag ends the slip after the feed lines.
    s.line(QStringLiteral("<CutPaper>"));
    return s.slip;
}

ComposedSlip CashupDayend::storeCashup(const WaiterTakings &takings, const QDate &tradingDate, int feed)
{
    // One clock reading serves the slip's time and both GlobVars slip fields.
    const QDateTime now = m_dm.Now();
    GlobVars::SlipDate = now;
    GlobVars::SlipTime = now;
    GlobVars::CashupWaiter = takings.waiter;
    // The serial is taken before composing because it prints on the slip; both callers run this
    // inside an open Transaction and commit after it returns.
    GlobVars::CashupSerial = m_dm.TakeCounter(TDM::Counter::CUSerial);
    ComposedSlip slip = ComposeCashup(takings, GlobVars::CashupSerial, tradingDate, now, feed);
    // The stored lines, the print file under "C" and the log row are written in this order, before
    // any printing.
    m_dm.WriteCashupLines(storedLines(slip));
    m_dm.UpdatePrintXFile(QStringLiteral("C"), slip.lines);
    m_dm.AddLogEntry(1, QStringLiteral("Waiter: ") + takings.waiter + QStringLiteral(" cashed up. Serial#") + QString::number(GlobVars::CashupSerial),
                     GlobVars::CurrentUser, none(), QLatin1String(CashupFunction));
    return slip;
}

bool CashupDayend::PrintWaiterCashup()
{
    // The waiter comes from GlobVars::CashupWaiter, which the caller sets before this runs.
    const QString waiter = GlobVars::CashupWaiter;
    ComposedSlip slip;
    {
        // The Transaction covers the locked read of the date, the read of the takings and
        // everything storeCashup writes.
        Transaction transaction(m_dm.DBConnect);
        // The slip is of the day this station holds open: when another station's day end closed it (or
        // the date was set) meanwhile, the waiter's takings belong to that day end, not to a second slip.
        const QDate found = TradingDateRules::lockedStored(m_dm.DBConnect);
        // A date never set (invalid) does not refuse; the station's own trading date is then used.
        if (found.isValid() && found != GlobVars::TradingDate) {
            const QString refusal = TradingDateRules::changedElsewhere(QStringLiteral("Waiter cash-up not done"), GlobVars::TradingDate, found);
            transaction.commit(); // nothing was written
            // The station adopts the stored date, so its next action works on the day the database
            // holds.
            GlobVars::TradingDate = found;
            ShowNotify(refusal, 1, 1, true);
            return false;
        }
        // Takings are read inside the lock, for the date just confirmed.
        slip = storeCashup(LoadTakings(GlobVars::TradingDate, waiter), GlobVars::TradingDate, slipFeed());
        transaction.commit();
    }
    // The raw printer's buffer gets the slip too, before SendToPrinter sends the lines.
    m_printer.ClearLines();
    for (const QString &line : slip.lines)
        m_printer.AddLine(line);
    // Printing follows the commit, so a printer failure leaves the cash-up stored, and the message
    // says it can be reprinted.
    const QString failure = SendToPrinter(slip.lines, QStringLiteral("Waiter Cashup"));
    if (failure.isEmpty())
        return true;
    ShowNotify(QStringLiteral("Waiter Cashup slip of ") + waiter + QStringLiteral(" not printed, can be reprinted\r\r") + failure, 1, 1, true);
    return false;
}

QString CashupDayend::SendToPrinter(const QStringList &lines, const QString &jobName)
{
    // A slip printer name set on this object wins over Utils::SlipPrinterName; an empty one falls
    // back to it. Callers treat an empty result as success and anything else as the failure text.
    return SendSlip(m_printer, SlipPrinterName.isEmpty() ? Utils::SlipPrinterName : SlipPrinterName, jobName, lines, GlobVars::NarrowSlips);
}

// ---- The day-end slip ----

ComposedSlip CashupDayend::ComposeDayEnd(const QString &mode, const QDate &slipDate, const QDateTime &now)
{
    const Database &db = m_dm.DBConnect;
    const QVariantList day = dayRange(slipDate);
    // The shared tail of the queries over the day's invoice lines: two placeholders, the day's
    // bounds.
    const QString lines = QStringLiteral(" FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo WHERE H.InvDate >= ? AND H.InvDate < ?");
    SlipBuilder s;

    s.line(QStringLiteral("<BoldLarge><JCentre>") + GlobVars::CompanyName);
    s.line(QStringLiteral("<Chrs21>"));
    // Mode "D" heads the slip DAY END; any other mode heads it X-REPORT.
    s.line(mode == QLatin1String("D") ? QStringLiteral("DAY END<Normal>") : QStringLiteral("X-REPORT<Normal>"));
    // The printed date and time are when the slip is made; the trading date follows on its own
    // line.
    s.both(QStringLiteral("Date: ") + dayText(now.date()) + QStringLiteral("       Time: ") + timeText(now));
    s.both(QStringLiteral("Trading Date: ") + dayText(slipDate));
    GlobVars::SlipTime = now;
    s.line(QStringLiteral("<JLeft>"));
    s.row(QStringLiteral(" "));

    // The modifiers, discounts, price overrides and voids of the day's lines, in one pass over them.
    const QString overridden = QStringLiteral("ROUND(D.InvDetPrice * 100) <> ROUND(D.InvDetOrigPrice * 100) AND ROUND(D.InvDetDiscount * 100) = 0");
    const QString discounted = QStringLiteral("ROUND(D.InvDetDiscount * 100) <> 0");
    auto sumIf = [](const QString &when, const QString &what) {
        return QStringLiteral("SUM(CASE WHEN ") + when + QStringLiteral(" THEN ") + what + QStringLiteral(" END)");
    };
    auto countIf = [](const QString &when) { return QStringLiteral("COUNT(CASE WHEN ") + when + QStringLiteral(" THEN 1 END)"); };
    // Modifier lines are those with an empty PLU.
    const QString modifier = QStringLiteral("D.InvDetPLU = ''");
    // Discount lines: PLU like the bound pattern ignoring case; its placeholder appears in two
    // columns, so it is bound twice below.
    const QString discount = db.dialect().likeIgnoringCase(QStringLiteral("D.InvDetPLU"));
    const QString voided = db.dialect().equalsIgnoringCase(QStringLiteral("D.InvDetTrnType"));
    const QStringList figureColumns{sumIf(modifier, QStringLiteral("ABS(D.InvDetQty)")), sumIf(modifier, QStringLiteral("D.InvDetTotal")),
                                    sumIf(discount, QStringLiteral("ABS(D.InvDetQty)")), sumIf(discount, QStringLiteral("D.InvDetTotal")),
                                    sumIf(overridden, QStringLiteral("D.InvDetTotal")), sumIf(overridden, QStringLiteral("D.InvDetOrigPrice * D.InvDetQty")),
                                    countIf(overridden), sumIf(discounted, QStringLiteral("D.InvDetTotal")) + QStringLiteral(" * -1"), countIf(discounted),
                                    sumIf(voided, QStringLiteral("D.InvDetTotal")) + QStringLiteral(" * -1"), countIf(voided)};
    enum { ModifierQty, ModifierTotal, DiscountQty, DiscountTotal, OverrideTotal, OverrideListed, OverrideCount,
           DiscountedCredit, DiscountedCount, VoidCredit, VoidCount }; // the columns of figureColumns
    // Placeholder order follows figureColumns: "%disc%" for the two discount sums, "V" for the
    // void sum and count, then the day's bounds from the shared tail.
    QVariantList figureValues{QStringLiteral("%disc%"), QStringLiteral("%disc%"), QStringLiteral("V"), QStringLiteral("V")};
    figureValues << day;
    QSqlQuery figures = db.exec(QStringLiteral("SELECT ") + figureColumns.join(QStringLiteral(", ")) + lines, figureValues);
    figures.next();

    // Turnover by department, modifiers and discounts.
    s.section(QStringLiteral("TURNOVER BY DEPARTMENT (Excl AutoTip)"), QStringLiteral("Department             Qty        Amount"),
              {QStringLiteral("Department"), QStringLiteral("   Qty"), QStringLiteral("      Amount")},
              dashes(18) + blanks(2) + dashes(6) + blanks(2) + dashes(12) + QStringLiteral("<Normal>"), {dashes(18), dashes(6), dashes(12)});
    double qtyTotal = 0;
    qint64 turnoverTotal = 0;
    // Adds each printed line to the running totals, the amount in cents, so TOTAL equals the sum
    // of the lines as printed.
    auto turnoverLine = [&](const QString &label, double qty, double amount) {
        const QString q = right(mask(QStringLiteral("#####0"), qty), 6);
        const QString a = right(money(amount), 12);
        s.line(left(label, 20) + q + QStringLiteral("  ") + a);
        s.row(label, q, a);
        qtyTotal += qty;
        turnoverTotal += cents(amount);
    };
    {
        // A department is one whatever the case its items spell it in.
        const QString dept = db.dialect().groupIgnoringCase(QStringLiteral("S.StkDept"));
        // Departments group case-folded and each shows one spelling of its group; lines join Stock
        // by StkMast ignoring case, so a line with no stock row is left out of every department.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT ") + db.dialect().groupSpelling(QStringLiteral("S.StkDept")) +
                                     QStringLiteral(", SUM(D.InvDetQty), SUM(D.InvDetTotal) FROM InvDetails D "
                                                    "JOIN InvHead H ON D.InvDetInvNo = H.InvNo JOIN Stock S ON ") +
                                     db.dialect().sameIgnoringCase(QStringLiteral("D.InvDetStkMast"), QStringLiteral("S.StkCode")) +
                                     QStringLiteral(" WHERE H.InvDate >= ? AND H.InvDate < ? GROUP BY ") + dept + QStringLiteral(" ORDER BY ") + dept,
                                 day);
        while (rows.next())
            turnoverLine(rows.value(0).toString(), rows.value(1).toDouble(), rows.value(2).toDouble());
        db.throwIfReadFailed(rows);
    }
    // Modifiers and discounts are printed as two more lines and join the totals.
    turnoverLine(QStringLiteral("MODIFIERS"), figures.value(ModifierQty).toDouble(), figures.value(ModifierTotal).toDouble());
    turnoverLine(QStringLiteral("DISCOUNTS"), figures.value(DiscountQty).toDouble(), figures.value(DiscountTotal).toDouble());
    s.line(QStringLiteral("                   -------  ------------"));
    s.row(QStringLiteral(" "), dashes(6), dashes(12));
    {
        const QString q = right(mask(QStringLiteral("######0"), qtyTotal), 7);
        const QString a = right(money(fromCents(turnoverTotal)), 12);
        s.line(QStringLiteral(" TOTAL (ex A/Tip) ") + q + QStringLiteral("  ") + a);
        s.row(QStringLiteral("TOTAL (ex A/Tip) "), q, a);
    }
    s.line(QStringLiteral("                   =======  ============"));
    s.row(QStringLiteral(" "), QStringLiteral("======"), QStringLiteral("============"));
    s.both(QStringLiteral(" "));

    // Invoice credits: price overrides, discounts and voids. Amounts compare in cents.
    s.section(QStringLiteral("INVOICE CREDITS"), QStringLiteral("Description               Amount  Number"),
              {QStringLiteral("Description"), QStringLiteral("      Amount"), QStringLiteral("Number")},
              dashes(16) + blanks(2) + dashes(14) + blanks(2) + dashes(6), {dashes(16), dashes(12), dashes(6)});
    auto creditLine = [&](const QString &label, double amount, int count) {
        const QString n = right(mask(QStringLiteral("### ##0"), count), 6);
        s.line(left(label, 18) + right(mask(QStringLiteral("#########0.00"), amount), 14) + QStringLiteral("  ") + n);
        s.row(label, right(mask(QStringLiteral("########0.00"), amount), 12), n);
    };
    // The override credit is what the lines list at the original price less what they charged, in
    // cents: original 50.00 × 2 charged at 80.00 gives 20.00.
    creditLine(QStringLiteral("Price Overrides"),
               fromCents(cents(figures.value(OverrideListed).toDouble()) - cents(figures.value(OverrideTotal).toDouble())),
               figures.value(OverrideCount).toInt());
    // The query multiplies these sums by -1, so a line stored at -12.00 counts as 12.00.
    creditLine(QStringLiteral("Discounts"), figures.value(DiscountedCredit).toDouble(), figures.value(DiscountedCount).toInt());
    creditLine(QStringLiteral("Voids"), figures.value(VoidCredit).toDouble(), figures.value(VoidCount).toInt());
    s.both(QStringLiteral(" "));

    // Petty cash and cash removed.
    s.section(QStringLiteral("PETTY CASH/CASH REMOVED"), QStringLiteral("Tracking#                Time     Amount"),
              {QStringLiteral("Tracking#"), QStringLiteral("Time"), QStringLiteral("   Amount")},
              dashes(24) + QLatin1Char(' ') + dashes(5) + QLatin1Char(' ') + dashes(9), {dashes(24), dashes(5), dashes(9)});
    {
        // Cash removed on the day, in CpID order, summed in cents for the sub-total.
        qint64 removed = 0;
        QSqlQuery rows = db.exec(QStringLiteral("SELECT CpTrackNo, CPTime, CPAmount FROM CashRemove WHERE CPDate >= ? AND CPDate < ? ORDER BY CpID"), day);
        while (rows.next()) {
            const QString time = left(rows.value(1).toString(), 6);
            const QString amount = right(money(rows.value(2).toDouble()), 9);
            s.line(left(rows.value(0).toString(), 25) + time + amount);
            s.row(rows.value(0).toString(), time, amount);
            removed += cents(rows.value(2).toDouble());
        }
        db.throwIfReadFailed(rows);
        s.line(QStringLiteral("                               ---------"));
        s.row(none(), none(), dashes(9));
        s.line(QStringLiteral("                    Sub-Total  ") + right(money(fromCents(removed)), 9));
    }
    s.line(QStringLiteral(" "));
    s.row(none());

    // Account sales.
    s.section(QStringLiteral("ACCOUNT SALES"), QStringLiteral("Debtor/Company                Inv#      Amount   Disc"),
              {QStringLiteral("Debtor/Company"), QStringLiteral("Inv#"), QStringLiteral("  Amount"), QStringLiteral("  Disc")},
              dashes(29) + QLatin1Char(' ') + dashes(7) + QLatin1Char(' ') + dashes(8) + QLatin1Char(' ') + dashes(6),
              {dashes(29), dashes(7), dashes(8), dashes(6)}, QStringLiteral("<Comp>"));
    {
        qint64 totals = 0, discounts = 0;
        // "CASH" is the debtor excluded ignoring case, so only account invoices are listed; the
        // day's bounds follow.
        QVariantList values{QStringLiteral("CASH")};
        values << day;
        QSqlQuery rows = db.exec(QStringLiteral("SELECT I.InvTotal, I.InvNo, I.InvDisc, D.DbtCompany FROM InvHead I JOIN Debtors D ON ") +
                                     db.dialect().sameIgnoringCase(QStringLiteral("D.DbtAcc"), QStringLiteral("I.InvDebtor")) + QStringLiteral(" WHERE NOT (") +
                                     db.dialect().equalsIgnoringCase(QStringLiteral("I.InvDebtor")) + QStringLiteral(") AND ") +
                                     dayCondition(db.dialect(), QStringLiteral("I.InvDate")) + QStringLiteral(" ORDER BY I.InvNo"),
                                 values);
        while (rows.next()) {
            // The company is cut to 35 characters for the stored row and to 30 on the printed
            // line.
            const QString company = rows.value(3).toString().left(35);
            const QString invNo = rows.value(1).toString();
            const QString total = right(mask(QStringLiteral("###0.00"), rows.value(0).toDouble()), 8);
            const QString disc = right(mask(QStringLiteral("##0.00"), std::fabs(rows.value(2).toDouble())), 6);
            s.line(left(company, 30) + left(invNo, 8) + total + QLatin1Char(' ') + disc);
            s.row(company, invNo, total, disc);
            totals += cents(rows.value(0).toDouble());
            // The discount total sums signed cents; only the printed figure drops the sign.
            discounts += cents(rows.value(2).toDouble());
        }
        db.throwIfReadFailed(rows);
        s.line(QStringLiteral("                                      -------- ------"));
        s.row(none(), none(), dashes(8), dashes(6));
        const QString total = right(mask(QStringLiteral("####0.00"), fromCents(totals)), 8);
        const QString disc = right(mask(QStringLiteral("####0.00"), std::fabs(fromCents(discounts))), 6);
        s.line(QStringLiteral("                            Sub-Total ") + total + QLatin1Char(' ') + disc);
        s.row(none(), QStringLiteral("Sub-Total "), total, disc);
    }
    s.line(QStringLiteral(" "));
    s.row(none());

    // Orders cancelled at the tills.
    s.section(QStringLiteral("ORDERS CANCELLED"), QStringLiteral("Ord# Desc                     Qty Amount"),
              {QStringLiteral("Ord#"), QStringLiteral("Desc"), QStringLiteral("Qty"), QStringLiteral(" Amount")},
              QStringLiteral("---- ------------------------ --- ------"), {dashes(4), dashes(24), dashes(3), dashes(6)});
    {
        qint64 cancelled = 0;
        // Rows come in OrdID order; the first row, or a change of order number, starts a group
        // headed by that number and the row's reason.
        bool first = true;
        QString previous;
        QSqlQuery rows = db.exec(QStringLiteral("SELECT OrdNo, OrdPLU, OrdDesc, OrdQty, OrdTotal, Reason FROM OrderAudit WHERE OrdDate >= ? AND OrdDate < ? ORDER BY OrdID"), day);
        while (rows.next()) {
            const QString ordNo = rows.value(0).toString();
            if (first || ordNo != previous) {
                if (!first)
                    s.both(QStringLiteral(" "));
                const QString reason = rows.value(5).toString().left(35);
                s.line(QStringLiteral("<NormalBold>") + left(ordNo, 5) + reason + QStringLiteral("<Normal>"));
                s.row(ordNo, reason);
                // Each group stores a title row after its header row; nothing is printed for it.
                s.row(QStringLiteral("ORDERS CANCELLED"));
                previous = ordNo;
                first = false;
            }
            const QString desc = QStringLiteral("     ") + rows.value(2).toString().left(35);
            const QString qty = left(mask(QStringLiteral("##0"), rows.value(3).toDouble()), 5);
            const QString total = right(mask(QStringLiteral("####0.00"), rows.value(4).toDouble()), 6);
            s.line(left(desc, 29) + qty + total);
            s.row(desc.left(40), qty, total);
            cancelled += cents(rows.value(4).toDouble());
        }
        db.throwIfReadFailed(rows);
        s.line(QStringLiteral("                            ------------"));
        s.row(none(), none(), none(), dashes(12));
        const QString total = right(money(fromCents(cancelled)), 12);
        s.line(QStringLiteral("                 Sub-Total  ") + total);
        s.row(none(), none(), QStringLiteral("Sub-Total  "), total);
    }
    s.both(QStringLiteral(" "));

    // Payment modes by station, then over all stations.
    s.section(QStringLiteral("PAYMENT MODE TOTALS (Incl A/Tip)"), QStringLiteral("Station  Mode                     Amount"),
              {QStringLiteral("Station"), QStringLiteral("Mode"), QStringLiteral("     Amount")}, QStringLiteral("-------  ------------------  -----------"),
              {dashes(7), dashes(18), dashes(11)});
    {
        // Closes a station's block: its rule, its sub-total and a blank line.
        auto subTotal = [&](qint64 amount) {
            s.line(QStringLiteral("                            ------------"));
            s.row(none(), none(), dashes(12));
            const QString text = right(money(fromCents(amount)), 12);
            s.line(QStringLiteral("                 Sub-Total  ") + text);
            s.row(none(), QStringLiteral("Sub-Total  "), text);
            s.both(QStringLiteral(" "));
        };
        qint64 stationSum = 0;
        bool first = true;
        QString shownStation;
        // Modes by their exact spelling, as the waiters' cash-ups and the card slips take them: a mode spelt
        // "CARD" is not the tills' "Card", and the day's slips add up line by line. A station is one whatever
        // the case of its name, as the till lists have it.
        const QString station = db.dialect().groupIgnoringCase(QStringLiteral("PayStation"));
        const QString mode = db.dialect().exactSpelling(QStringLiteral("PayMode"));
        // %1 groups stations case-folded, %2 keeps each mode spelling apart and %3 shows one
        // spelling per station group; arg fills them from station, mode and the spelling, in that
        // order.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT %3, %2, SUM(PayAmount), SUM(PayChange) FROM InvTender WHERE PayDate >= ? AND PayDate < ? "
                                                "GROUP BY %1, %2 ORDER BY %1, %2")
                                     .arg(station, mode, db.dialect().groupSpellingOver(QStringLiteral("PayStation"), {station})),
                                 day);
        while (rows.next()) {
            const QString thisStation = rows.value(0).toString();
            // Rows are ordered by station, so a change of station name marks a new block and the
            // previous block's sub-total prints first.
            const bool newStation = first || thisStation != shownStation;
            if (newStation && !first) {
                subTotal(stationSum);
                stationSum = 0;
            }
            shownStation = thisStation;
            first = false;
            // Net per station and mode is amount less change in cents: 300.00 tendered with 20.00
            // change gives 280.00.
            const qint64 amount = cents(rows.value(2).toDouble()) - cents(rows.value(3).toDouble());
            // The station name shows only on its first mode line; later lines carry a blank.
            const QString shown = newStation ? shownStation : QStringLiteral(" ");
            const QString text = right(money(fromCents(amount)), 11);
            s.line(left(shown, 9) + left(rows.value(1).toString(), 20) + text);
            s.row(shown, rows.value(1).toString(), text);
            stationSum += amount;
        }
        db.throwIfReadFailed(rows);
        // The last station's sub-total, printed even when no rows were read, then as 0.00.
        subTotal(stationSum);
    }
    {
        qint64 total = 0;
        bool first = true;
        // The same modes over all stations, each spelling apart as above.
        const QString mode = db.dialect().exactSpelling(QStringLiteral("PayMode"));
        // Tender rows with no PayStat group with the empty string.
        const QString kind = db.dialect().exactSpelling(QStringLiteral("COALESCE(PayStat, '')"));
        QSqlQuery rows = db.exec(QStringLiteral("SELECT %1, %2, SUM(PayAmount), SUM(PayChange) FROM InvTender WHERE PayDate >= ? AND PayDate < ? "
                                                "GROUP BY %1, %2 ORDER BY %1, %2")
                                     .arg(mode, kind),
                                 day);
        while (rows.next()) {
            // SUMMARY heads only the first line.
            const QString heading = first ? QStringLiteral("SUMMARY") : none();
            first = false;
            QString modeText = rows.value(0).toString();
            // A PayStat of exactly "P" marks a debtor pay-in.
            if (rows.value(1).toString() == QLatin1String("P"))
                modeText.prepend(QStringLiteral("Debtor Pay-in - "));
            const qint64 amount = cents(rows.value(2).toDouble()) - cents(rows.value(3).toDouble());
            const QString text = right(money(fromCents(amount)), 11);
            s.line(left(heading, 9) + left(modeText, 20) + text);
            s.row(heading, modeText, text);
            total += amount;
        }
        db.throwIfReadFailed(rows);
        s.line(QStringLiteral("                            ============"));
        s.row(none(), none(), QStringLiteral("============"));
        const QString text = right(money(fromCents(total)), 12);
        s.line(QStringLiteral("                     TOTAL  ") + text);
        s.row(none(), QStringLiteral("TOTAL  "), text);
    }
    s.both(QStringLiteral(" "));

    // The tills' own cash-ups: system figure (T) against counted (B) per payment type.
    s.section(QStringLiteral("CASHUP SUMMARIES"), QStringLiteral("   Mode              Bill   Tender   Diff"),
              {QStringLiteral("   Mode"), QStringLiteral("    Bill"), QStringLiteral("  Tender"), QStringLiteral("  Diff")},
              QStringLiteral("   ------------- -------- -------- ------"), {QStringLiteral("   -------------"), dashes(8), dashes(8), dashes(6)});
    {
        // Labels for the six T/B column pairs in order: pair i sits at columns 3 + 2i (system
        // figure) and 4 + 2i (counted), so i = 2 reads SuPT3T and SuPT3B and prints EFT.
        static const char *const labels[6] = {"Cash", "Card", "EFT", "Voucher", "PT5", "PT6"};
        QSqlQuery rows = db.exec(QStringLiteral("SELECT SuCashier, SuDate, SuTime, SuCashT, SuCashB, SuCardT, SuCardB, SuPT3T, SuPT3B, SuPT4T, SuPT4B, "
                                                "SuPT5T, SuPT5B, SuPT6T, SuPT6B FROM SuAudit WHERE SuDate >= ? AND SuDate < ? ORDER BY ") +
                                     db.dialect().groupIgnoringCase(QStringLiteral("SuCashier")) + QStringLiteral(", SuId"),
                                 day);
        while (rows.next()) {
            const QString cashier = rows.value(0).toString();
            s.line(QStringLiteral("<NormalBold>") + cashier + QStringLiteral(" (") + dayText(SqlDates::toDate(rows.value(1))) + QLatin1Char(' ') +
                   rows.value(2).toString() + QStringLiteral(")<Normal>"));
            s.row(cashier);
            for (int i = 0; i < 6; ++i) {
                const qint64 bill = cents(rows.value(3 + 2 * i).toDouble());
                // A type whose system figure is zero cents is left off, even when something was
                // counted.
                if (bill == 0)
                    continue;
                const qint64 counted = cents(rows.value(4 + 2 * i).toDouble());
                const QString label = QStringLiteral("   ") + QLatin1String(labels[i]);
                const QString t = mask(QStringLiteral("####0.00"), fromCents(bill));
                const QString b = mask(QStringLiteral("####0.00"), fromCents(counted));
                // The difference is counted less system, in cents: 9500 counted against 10000
                // gives -500.
                const QString d = mask(QStringLiteral("####0.00"), fromCents(counted - bill));
                s.line(QStringLiteral("   ") + left(QLatin1String(labels[i]), 14) + right(t, 8) + QLatin1Char(' ') + right(b, 8) + QLatin1Char(' ') + right(d, 6));
                s.row(label, t, b, d);
            }
        }
        db.throwIfReadFailed(rows);
    }
    s.line(QStringLiteral(" "));
    // The day-end slip's feed comes from GlobVars::SlipFeedLines, not the System SlipFeed the
    // cash-up slip uses.
    for (int i = 0; i < GlobVars::SlipFeedLines; ++i)
        s.line(QStringLiteral(" "));
    s.line(QStringLiteral("<CutPaper>"));
    return s.slip;
}

ComposedSlip CashupDayend::storeDayEnd(const QString &mode, const QDate &slipDate)
{
    // SlipDate is the start of the slip's day; PrintSummarySales reads its date afterwards.
    GlobVars::SlipDate = slipDate.startOfDay();
    // A day-end serial is taken for every mode, X-reports included, since all come through here.
    GlobVars::DayEndSerial = m_dm.TakeCounter(TDM::Counter::DESerial);
    ComposedSlip slip = ComposeDayEnd(mode, slipDate, m_dm.Now());
    m_dm.WriteDayEndLines(storedLines(slip));
    // The print file is written under the mode given.
    m_dm.UpdatePrintXFile(mode, slip.lines);
    return slip;
}

bool CashupDayend::PrintDayEndReport(const QString &mode)
{
    // A day end prints the station's trading date; other modes start from the last slip date and
    // let AskReportDate change it.
    QDate slipDate = GlobVars::TradingDate;
    if (mode != QLatin1String("D")) {
        slipDate = GlobVars::SlipDate.date();
        // Without an AskReportDate callback, or when it returns false, nothing is composed or
        // stored.
        if (!AskReportDate || !AskReportDate(slipDate))
            return false;
    }
    ComposedSlip slip;
    try {
        // Storing runs in its own transaction; an exception leaves it uncommitted and nothing
        // prints.
        Transaction transaction(m_dm.DBConnect);
        slip = storeDayEnd(mode, slipDate);
        transaction.commit();
    } catch (const std::exception &e) {
        ShowNotify(QStringLiteral("Printing Error: ") + QString::fromStdString(e.what()), 1, 1, true);
        return false;
    }
    // Printed after the commit; the stored lines stay even when printing fails.
    const QString failure = SendToPrinter(slip.lines, QStringLiteral("Day-End"));
    // The summary slip follows whatever the day-end slip's printer result was.
    if (SummarySlipAfterDayEnd)
        PrintSummarySales();
    if (failure.isEmpty())
        return true;
    ShowNotify((mode == QLatin1String("D") ? QStringLiteral("Day End") : QStringLiteral("X-Report")) +
                   QStringLiteral(" slip not printed, can be reprinted\r\r") + failure,
               1, 1, true);
    return false;
}

bool CashupDayend::PrintSummarySales()
{
    QStringList lines;
    try {
        const Database &db = m_dm.DBConnect;
        // The day is the last slip date, so the summary follows the day-end or X-report just
        // stored.
        const QDate day = GlobVars::SlipDate.date();
        const QString qtyMask = QStringLiteral("#######0");
        lines << QStringLiteral("<BoldLarge><JCentre>") + GlobVars::CompanyName << QStringLiteral("<NormalBold>")
              << QStringLiteral("TURNOVER SUMMARY BY DEPARTMENT<Normal>") << QStringLiteral(" ") << QStringLiteral("Transaction Date: ") + dayText(day)
              << QStringLiteral("<JLeft>") << QStringLiteral("    Description                     Qty") << dashes(28) + blanks(3) + dashes(8);
        double sum = 0;
        // Prints the running quantity as a group total and resets it for the next group.
        auto total = [&] {
            lines << QStringLiteral("                               --------") << QStringLiteral("                       Total   ") + right(mask(qtyMask, sum), 8)
                  << QStringLiteral(" ");
            sum = 0;
        };
        auto itemLine = [&](const QString &desc, double qty) {
            lines << QStringLiteral("    ") + left(desc, 27) + right(mask(qtyMask, qty), 8);
            sum += qty;
        };
        bool first = true;
        QString dept;
        // Departments and items each one whatever the case they are spelt in, as the day end counts them.
        const SqlDialect &dialect = db.dialect();
        const QString deptKey = dialect.groupIgnoringCase(QStringLiteral("S.StkDept"));
        // Groups by department, then item description, both case-folded, and orders the same way,
        // so each department's items come together.
        const QString keys = deptKey + QStringLiteral(", ") + dialect.groupIgnoringCase(QStringLiteral("D.InvDetDesc"));
        // Lines join Stock by PLU ignoring case; a line with no stock row appears under no
        // department.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT ") + dialect.groupSpellingOver(QStringLiteral("S.StkDept"), {deptKey}) + QStringLiteral(", ") +
                                     dialect.groupSpelling(QStringLiteral("D.InvDetDesc")) +
                                     QStringLiteral(", SUM(D.InvDetQty) FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo JOIN Stock S ON ") +
                                     dialect.sameIgnoringCase(QStringLiteral("D.InvDetPLU"), QStringLiteral("S.StkCode")) +
                                     QStringLiteral(" WHERE H.InvDate >= ? AND H.InvDate < ? GROUP BY ") + keys + QStringLiteral(" ORDER BY ") + keys,
                                 dayRange(day));
        while (rows.next()) {
            const QString thisDept = rows.value(0).toString();
            // A new department closes the previous one with its total before its own heading.
            if (first || thisDept != dept) {
                if (!first)
                    total();
                lines << QStringLiteral("<NormalBold>") + thisDept + QStringLiteral("<Normal>");
                dept = thisDept;
                first = false;
            }
            itemLine(rows.value(1).toString(), rows.value(2).toDouble());
        }
        db.throwIfReadFailed(rows);
        // The last department's total, printed even when there were no rows.
        total();
        lines << QStringLiteral("<NormalBold>MODIFIERS<Normal>");
        const QString modifier = dialect.groupIgnoringCase(QStringLiteral("D.InvDetDesc"));
        // Modifiers are the lines with an empty PLU, grouped by description alone.
        QSqlQuery mods = db.exec(QStringLiteral("SELECT ") + dialect.groupSpelling(QStringLiteral("D.InvDetDesc")) +
                                     QStringLiteral(", SUM(D.InvDetQty) FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo "
                                                    "WHERE D.InvDetPLU = '' AND H.InvDate >= ? AND H.InvDate < ? GROUP BY ") +
                                     modifier + QStringLiteral(" ORDER BY ") + modifier,
                                 dayRange(day));
        while (mods.next())
            itemLine(mods.value(0).toString(), mods.value(1).toDouble());
        db.throwIfReadFailed(mods);
        total();
        const QDateTime now = m_dm.Now();
        lines << QStringLiteral("<JLeft>---------------------------------------") << QStringLiteral("Print Date/Time: ") + dayText(now.date()) + QLatin1Char(' ') + timeText(now);
        for (int i = 0; i < GlobVars::SlipFeedLines; ++i)
            lines << QStringLiteral(" ");
        lines << QStringLiteral("<CutPaper>");
    } catch (const std::exception &e) {
        ShowNotify(QStringLiteral("Summary Sales Report Error: ") + QString::fromStdString(e.what()), 1, 1, true);
        return false;
    }
    // Read errors were reported above and returned before printing; only a printer failure reaches
    // the message below.
    const QString failure = SendToPrinter(lines, QStringLiteral("SummSales"));
    if (failure.isEmpty())
        return true;
    ShowNotify(QStringLiteral("Summary Sales slip not printed\r\r") + failure, 1, 1, true);
    return false;
}

// ---- The day end ----

void CashupDayend::dayEndLog(const QString &message)
{
    // Day-end log rows carry the current user in both user fields and the Day-End function name.
    m_dm.AddLogEntry(1, message, GlobVars::CurrentUser, GlobVars::CurrentUser, QLatin1String(DayEndFunction));
}

CashupDayend::DayEndResult CashupDayend::DoDayEnd()
{
    try {
        return runDayEnd();
    } catch (const std::exception &e) {
        // A failure before the transaction (reading the trading date, the checks, their log rows):
        // nothing of the day end was done.
        const auto *dbError = dynamic_cast<const DbError *>(&e);
        // A DbError shows its own message; any other exception its what() text, read in the local
        // 8-bit encoding.
        ShowNotify(QStringLiteral("Day End failed\r\r") + (dbError ? dbError->message() : QString::fromLocal8Bit(e.what())), 1, 1, true);
        return DayEndResult::Failed;
    }
}

CashupDayend::DayEndResult CashupDayend::runDayEnd()
{
    Database &db = m_dm.DBConnect;
    // Today by the data module's clock.
    const QDate today = m_dm.Now().date();

    // 1-3: the trading date, a warning when it lies ahead, and the question.
    const QDate stored = SqlDates::toDate(db.scalar(QStringLiteral("SELECT TradeDate FROM System")));
    // A database whose trading date was never set closes today.
    const QDate closing = stored.isValid() ? stored : today;
    // Set before the questions, so the station holds the date being closed from here on.
    GlobVars::TradingDate = closing;
    // A trading date after today only warns; the day end still asks to go on.
    if (closing > today)
        ShowNotify(QStringLiteral("Trading Date sequence error\r\rSystem Date: ") + dayText(today) + QStringLiteral("\r") +
                       QStringLiteral("Current Trading Date: ") + dayText(closing) + QStringLiteral("\r\r") +
                       QStringLiteral("You are setting the Trading Date to a date greater than the next day"),
                   1, 1, false);
    // Declining here writes nothing, not even a log row.
    if (!ShowNotify(QStringLiteral("Are you sure you want to execute a Day End?"), 3, 2, true))
        return DayEndResult::Cancelled;

    // 4-8: the pre-audit.
    dayEndLog(QStringLiteral("Day End Started"));
    dayEndLog(QStringLiteral("Day End Audit Started"));
    QString problem;
    // An empty statement means the engine gives no list of other stations, and that check is
    // skipped.
    const QString stationsSql = db.dialect().otherStationsSql();
    QStringList stations;
    if (!stationsSql.isEmpty()) {
        // Binds this station's terminal name; blank host names are ignored.
        QSqlQuery rows = db.exec(stationsSql, {m_dm.TerminalName()});
        while (rows.next()) {
            const QString host = rows.value(0).toString().trimmed();
            if (!host.isEmpty())
                stations << host;
        }
        db.throwIfReadFailed(rows);
    }
    // Connected stations are checked first and open tabs only once none is connected, so one
    // problem is reported at a time.
    if (!stations.isEmpty()) {
        problem = QStringLiteral("Day End Error\r\rPOS stations connected to Server:\r") + stations.join(QStringLiteral(", "));
        dayEndLog(QStringLiteral("Day End Error: POS Stations still connected to Server"));
    } else {
        dayEndLog(QStringLiteral("   All stations are logged out"));
        QStringList tabs;
        QSqlQuery rows = db.exec(QStringLiteral("SELECT TblName, TblWName FROM OpenTables"));
        while (rows.next())
            tabs << rows.value(0).toString() + QStringLiteral(" (") + rows.value(1).toString() + QLatin1Char(')');
        db.throwIfReadFailed(rows);
        if (!tabs.isEmpty()) {
            problem = QStringLiteral("Day End Error\r\rThere are open tabs:\r") + tabs.join(QStringLiteral(", "));
            dayEndLog(QStringLiteral("Day End Error: There are open tabs"));
        } else {
            dayEndLog(QStringLiteral("   There are no open tabs"));
        }
    }
    dayEndLog(QStringLiteral("Day End Audit End"));
    // A blocked day end leaves the audit rows and an aborted row in the log but changes nothing
    // else.
    if (!problem.isEmpty()) {
        ShowNotify(problem + QStringLiteral("\r") + QStringLiteral("Day end cannot continue"), 1, 1, true);
        dayEndLog(QStringLiteral("Day End aborted: ") + problem);
        return DayEndResult::Blocked;
    }
    if (!ShowNotify(QStringLiteral("Day End pre-audit successful\r\rConfirm continuing with Day End?"), 3, 2, true))
        return DayEndResult::Cancelled;

    // 10-16 as one transaction: every waiter's cash-up, the trading date, the tenders, the day-end slip.
    QVector<std::pair<QString, ComposedSlip>> cashups;
    ComposedSlip dayEnd;
    try {
        Transaction transaction(db);
        // The day closes only if it is still the one asked about: another station may have closed it (or
        // set the date) while the questions were open. Read under the trading date's lock, so that of two
        // day ends at once the second waits here and then finds the day closed.
        const QDate found = TradingDateRules::lockedStored(db);
        // Compared with the date read before the questions, not with closing: when neither is set
        // the two invalid dates are equal and the day end goes on with today.
        if (found != stored) {
            const QString refusal = TradingDateRules::changedElsewhere(QStringLiteral("Day End cannot continue"), stored, found);
            transaction.commit(); // nothing was written
            // A found date that is unset leaves the station on closing.
            GlobVars::TradingDate = found.isValid() ? found : closing;
            ShowNotify(refusal, 1, 1, true);
            dayEndLog(QStringLiteral("Day End aborted: ") + refusal);
            return DayEndResult::AlreadyClosed;
        }
        // One read gives the waiters, their takings and the tenders to mark: a tender a till writes
        // after it stays open for the next cash-up rather than being marked without a slip.
        DayEndRead read;
        // The day's takings and every open tender come from one query inside the lock: an open
        // tender from two days ago is marked cashed up but adds nothing to this day's figures.
        addTakings(read.takings, db, closing, nullptr, &read);
        // Called, when set, after the read and before any write.
        if (AfterTakingsRead)
            AfterTakingsRead();
        const int feed = slipFeed();
        // One slip per waiter with an open tender, of any date; the slip shows whatever takings
        // the closing day has under that key, possibly none.
        for (const QString &waiter : read.open.names()) {
            WaiterTakings t = read.takings.value(waiterKey(waiter));
            t.waiter = waiter;
            cashups.push_back({waiter, storeCashup(t, closing, feed)});
        }
        dayEndLog(QStringLiteral("Day-End Reset"));
        // The stored date moves to the start of the next day; GlobVars::TradingDate is not changed
        // here.
        db.exec(QStringLiteral("UPDATE System SET TradeDate = ?"), {closing.addDays(1).startOfDay()});
        dayEndLog(QStringLiteral("   Trading date rolled over to ") + dayText(closing.addDays(1)));
        // Marks exactly the ids read above, so a tender written after the read stays open.
        markCashedUp(db, read.openIds);
        dayEndLog(QStringLiteral("   Cashups reset"));
        // The day-end slip is composed and stored inside the same transaction, for the date being
        // closed.
        dayEnd = storeDayEnd(QStringLiteral("D"), closing);
        transaction.commit();
    } catch (const std::exception &e) {
        const QString reason = QString::fromStdString(e.what());
        // The station keeps the date it tried to close.
        GlobVars::TradingDate = closing;
        ShowNotify(QStringLiteral("Day End failed: nothing was changed\r\r") + reason, 1, 1, true);
        try {
            dayEndLog(QStringLiteral("Day End aborted: ") + reason);
        } catch (const std::exception &) {
            // The log is on the same database that just failed; the user has been told.
        }
        return DayEndResult::Failed;
    }

    // The slips print only now that all of it is stored; one the printer misses can be reprinted.
    QStringList failures;
    // Cash-up slips print in the order of read.open.names(); each failure is noted and the rest
    // still print.
    for (const auto &[waiter, slip] : cashups) {
        const QString failure = SendToPrinter(slip.lines, QStringLiteral("Waiter Cashup"));
        if (!failure.isEmpty())
            failures << QStringLiteral("Waiter Cashup slip of ") + waiter + QStringLiteral(" not printed, can be reprinted: ") + failure;
    }
    // The raw printer's buffer is left holding the day-end slip, as after a single waiter's
    // cash-up.
    m_printer.ClearLines();
    for (const QString &line : dayEnd.lines)
        m_printer.AddLine(line);
    const QString failure = SendToPrinter(dayEnd.lines, QStringLiteral("Day-End"));
    if (!failure.isEmpty())
        failures << QStringLiteral("Day End slip not printed, can be reprinted: ") + failure;
    if (SummarySlipAfterDayEnd)
        PrintSummarySales();
    // The day is closed and stored: a log row that cannot be written now changes nothing of that.
    try {
        // Print failures are logged before the completion row.
        for (const QString &text : failures)
            dayEndLog(text);
        dayEndLog(QStringLiteral("Day End completed"));
    } catch (const DbError &e) {
        // A log failure is reported with the print failures; the result stays Completed.
        failures << QStringLiteral("The log could not be written: ") + e.message();
    }
    // The day is closed whatever the printer did: a notice, naming the slips to reprint.
    if (failures.isEmpty())
        ShowNotify(QStringLiteral("Day End completed\r\rThe system will shut down"), 2, 1, true);
    else
        ShowNotify(QStringLiteral("Day End completed\r\r") + failures.join(QStringLiteral("\r")) + QStringLiteral("\r\rThe system will shut down"), 2, 1, true);
    return DayEndResult::Completed;
}

// Runs one day end on the named slip printer, an empty name falling back to
// Utils::SlipPrinterName; true only when the day end completed, whatever the printer did.
bool DoDayEnd(TDM &dm, TRawPrint &printer, const QString &slipPrinterName)
{
    CashupDayend dayEnd(dm, printer);
    dayEnd.SlipPrinterName = slipPrinterName;
    return dayEnd.DoDayEnd() == CashupDayend::DayEndResult::Completed;
}
