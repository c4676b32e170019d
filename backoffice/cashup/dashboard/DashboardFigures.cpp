/*
 * Reads one day's dashboard figures from the sales tables and turns them into rows, totals and bar
 * heights. DoQuery fills a fresh object reader by reader: type names, invoices, pay modes,
 * credits, cashiers, payouts, totals, stations, then bars. It moves the results into this object
 * only after all of them have run. Grouped reads merge server groups whose keys differ only in
 * case through KeyedGroups. DoYoYQuery and the clocking reads run on demand. Each statement goes
 * through exec, which first passes it to onStatement when one is set.
 */
#include "DashboardFigures.h"

#include "common/NumberFormat.h"
#include "platform/Database.h"
#include "schema/SchemaIndexes.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>
#include <cmath>

namespace {

QVariantList dayRange(const QDate &day)
{
    // A half-open range from the day's start to the next day's start, used as the two "?" bounds.
    return {day.startOfDay(), day.addDays(1).startOfDay()};
}

// Rows grouped by the server under their exact key, merged here under the key without regard to
// case: the engines fold case differently (or not at all), the program folds it one way. Each group
// keeps the spelling of its earliest row and the groups come in the key's order.
template <typename Value> class KeyedGroups
{
public:
    Value &add(const QString &key, qint64 firstId)
    {
        // Keys differing only in case share one group. "Cash" with first id 5 and "CASH" with
        // first id 2 merge, and the group is named "CASH".
        Group &g = m_groups[key.toCaseFolded()];
        if (g.name.isNull() || firstId < g.firstId) {
            // A null key is stored as an empty string that is not null, so later adds for the same
            // key compare ids instead of renaming.
            g.name = key.isNull() ? QString(QLatin1String("")) : key;
            g.firstId = firstId;
        }
        return g.value;
    }
    template <typename Out> QVector<Out> rows(const std::function<Out(const QString &, const Value &)> &make) const
    {
        QVector<Out> out;
        // QMap walks its groups in order of the folded key.
        for (const Group &g : m_groups)
            out.push_back(make(g.name, g.value));
        return out;
    }

private:
    struct Group {
        QString name;
        qint64 firstId = 0;
        Value value{};
    };
    QMap<QString, Group> m_groups;
};

QString money(double value) { return FormatFloat(QStringLiteral("###,###,##0.00"), value); }
// Callers check for a zero whole before calling.
QString percent(double part, double whole) { return FormatFloat(QStringLiteral("##0.00"), part / whole * 100.0); }

} // namespace

QString CreditRow::cType() const
{
    const QString t = trnType.toUpper();
    // Any type other than V, D or O, in either case, gets an empty name.
    return t == QLatin1String("V") ? QStringLiteral("Voids") : t == QLatin1String("D") ? QStringLiteral("Discounts") : t == QLatin1String("O") ? QStringLiteral("Overrides") : QString();
}

double CreditRow::dAmount() const
{
    const QString t = trnType.toUpper();
    // Discounts read the discount sum, overrides the override sum and every other type the line
    // total; the sign is dropped.
    return std::fabs(t == QLatin1String("D") ? dTotal : t == QLatin1String("O") ? oTotal : cTotal);
}

QString Clocking::inTime() const { return DateText::format(in, DateText::LongTimeFormat); }
QString Clocking::outTime() const { return out.isValid() ? DateText::format(out, DateText::LongTimeFormat) : QString(); }
QString Clocking::inDate() const { return DateText::format(in, DateText::DayFormat); }

DashboardFigures::DashboardFigures(const Database &db, const QDate &date, int fullBarHeight) : m_db(db), m_date(date), m_full(fullBarHeight) {}

QSqlQuery DashboardFigures::exec(const QString &sql, const QVariantList &values) const
{
    // Lets a caller see each statement and its values before it runs.
    if (onStatement)
        onStatement(sql, values);
    return m_db.exec(sql, values);
}

void DashboardFigures::DoQuery()
{
    // The figures of the last refresh stand until every statement of this one has run.
    DashboardFigures fresh(m_db, m_date, m_full);
    // The hook is carried over so the fresh object's statements reach it too. If a reader throws,
    // this object's figures are left untouched.
    fresh.onStatement = onStatement;
    // Runs first: readInvoices binds the type names as values.
    fresh.readTypeNames();
    fresh.readInvoices();
    fresh.readPayModes();
    fresh.readCredits();
    fresh.readCashiers();
    fresh.readPayouts();
    fresh.readTotals();
    fresh.readStations();
    // Runs last: it needs T, C, P, D, V, O and payModes from the readers above.
    fresh.computeBars();
    invoices = std::move(fresh.invoices);
    payModes = std::move(fresh.payModes);
    credits = std::move(fresh.credits);
    cashiers = std::move(fresh.cashiers);
    payouts = std::move(fresh.payouts);
    payoutStations = std::move(fresh.payoutStations);
    stations = std::move(fresh.stations);
    typeNames = fresh.typeNames;
    T = fresh.T, C = fresh.C, P = fresh.P, V = fresh.V, D = fresh.D, O = fresh.O, S = fresh.S;
    invoiceCount = fresh.invoiceCount;
    summaryHeights = fresh.summaryHeights;
    payHeights = fresh.payHeights;
    payLabels = fresh.payLabels;
}

void DashboardFigures::readTypeNames()
{
    typeNames = {};
    QSqlQuery q = exec(QStringLiteral("SELECT PType3, PType4, PType5, PType6 FROM System"));
    if (q.next())
        for (int i = 0; i < 4; ++i)
            typeNames[size_t(i)] = q.value(i).toString().trimmed();
}

void DashboardFigures::readInvoices()
{
    // Each tender's amount in the column of its mode: Cash, Card, then the modes named like payment
    // types 3 to 6, compared without regard to case as the tills' server did.
    const QString eq = m_db.dialect().equalsIgnoringCase(QStringLiteral("T.PayMode"));
    // One row per tender, newest invoice first. An invoice paid two ways gives two rows, each
    // repeating the header's totals.
    QString sql = QStringLiteral("SELECT T.PayInvNo, H.InvCashier, H.InvTill, H.InvNumItems, H.InvTime, H.InvTotal");
    QVariantList values{QStringLiteral("Cash"), QStringLiteral("Card")};
    for (const QString &name : typeNames)
        values << name;
    for (int i = 0; i < 6; ++i)
        sql += QStringLiteral(", CASE WHEN ") + eq + QStringLiteral(" THEN T.PayAmount - T.PayChange ELSE 0 END");
    sql += QStringLiteral(" FROM InvTender T JOIN InvHead H ON T.PayInvNo = H.InvNo WHERE T.PayDate >= ? AND T.PayDate < ? "
                          "ORDER BY T.PayInvNo DESC, T.PayId");
    values << dayRange(m_date);
    QSqlQuery q = exec(sql, values);
    while (q.next()) {
        DashboardInvoiceRow r;
        r.invNo = q.value(0).toInt();
        r.cashier = q.value(1).toString();
        r.till = q.value(2).toString();
        r.items = q.value(3).toDouble();
        r.time = q.value(4).toString();
        r.total = q.value(5).toDouble();
        r.cash = q.value(6).toDouble();
        r.card = q.value(7).toDouble();
        // Column 8 is the first type name's column; the next three columns fill types456.
        r.eft = q.value(8).toDouble();
        for (int i = 0; i < 3; ++i)
            r.types456[size_t(i)] = q.value(9 + i).toDouble();
        invoices.push_back(r);
    }
    m_db.throwIfReadFailed(q);
}

void DashboardFigures::readPayModes()
{
    KeyedGroups<double> groups;
    QSqlQuery q = exec(QStringLiteral("SELECT PayMode, SUM(PayAmount - PayChange), MIN(PayId) FROM InvTender "
                                           "WHERE PayDate >= ? AND PayDate < ? GROUP BY PayMode"),
                            dayRange(m_date));
    while (q.next())
        groups.add(q.value(0).toString(), q.value(2).toLongLong()) += q.value(1).toDouble();
    m_db.throwIfReadFailed(q);
    payModes = groups.rows<NamedAmount>([](const QString &name, const double &sum) { return NamedAmount{name, sum}; });
}

void DashboardFigures::readCredits()
{
    struct Sums {
        double c = 0, d = 0, o = 0;
    };
    KeyedGroups<Sums> groups;
    QVariantList values{QStringLiteral("I")};
    values << dayRange(m_date);
    // The bound "I" is excluded, in any case. The override sum is the line total less its original
    // price.
    QSqlQuery q = exec(QStringLiteral("SELECT D.InvDetTrnType, SUM(D.InvDetTotal), SUM(D.InvDetDiscount), SUM(D.InvDetTotal - D.InvDetOrigPrice), "
                                           "MIN(D.InvDetID) FROM InvDetails D JOIN InvHead H ON D.InvDetInvNo = H.InvNo WHERE NOT (") +
                                m_db.dialect().equalsIgnoringCase(QStringLiteral("D.InvDetTrnType")) +
                                QStringLiteral(") AND H.InvDate >= ? AND H.InvDate < ? GROUP BY D.InvDetTrnType"),
                            values);
    while (q.next()) {
        Sums &s = groups.add(q.value(0).toString(), q.value(4).toLongLong());
        s.c += q.value(1).toDouble();
        s.d += q.value(2).toDouble();
        s.o += q.value(3).toDouble();
    }
    m_db.throwIfReadFailed(q);
    credits = groups.rows<CreditRow>([](const QString &type, const Sums &s) { return CreditRow{type, s.c, s.d, s.o}; });
    // Only D, V and O feed the summary figures; a type that matches none leaves them as they were.
    for (const CreditRow &r : credits) {
        const QString t = r.trnType.toUpper();
        if (t == QLatin1String("D"))
            D = r.dTotal;
        else if (t == QLatin1String("V"))
            V = r.cTotal;
        else if (t == QLatin1String("O")) // a line of an unknown type is no price override
            O = r.oTotal;
    }
}

void DashboardFigures::readCashiers()
{
    KeyedGroups<CashierStat> groups;
    QSqlQuery q = exec(QStringLiteral("SELECT InvCashier, COUNT(InvCashier), SUM(InvTotal), MIN(InvID) FROM InvHead "
                                           "WHERE InvDate >= ? AND InvDate < ? GROUP BY InvCashier"),
                            dayRange(m_date));
    while (q.next()) {
        CashierStat &s = groups.add(q.value(0).toString(), q.value(3).toLongLong());
        s.bills += q.value(1).toInt();
        s.turnover += q.value(2).toDouble();
    }
    m_db.throwIfReadFailed(q);
    // The group's sums come back under the group's spelling.
    cashiers = groups.rows<CashierStat>([](const QString &name, const CashierStat &s) { return CashierStat{name, s.bills, s.turnover}; });
}

void DashboardFigures::readPayouts()
{
    QSqlQuery q = exec(QStringLiteral("SELECT CPReason, CPDesc, CPUser, CPTime, CpTrackNo, CPAmount, CPStation FROM CashRemove "
                                           "WHERE CPDate >= ? AND CPDate < ? ORDER BY CpID DESC"),
                            dayRange(m_date));
    while (q.next())
        payouts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                           q.value(6).toString(), q.value(5).toDouble()});
    m_db.throwIfReadFailed(q);
    KeyedGroups<double> groups;
    QSqlQuery s = exec(QStringLiteral("SELECT CpStation, SUM(CpAmount), MIN(CpID) FROM CashRemove WHERE CPDate >= ? AND CPDate < ? GROUP BY CpStation"),
                            dayRange(m_date));
    while (s.next())
        groups.add(s.value(0).toString(), s.value(2).toLongLong()) += s.value(1).toDouble();
    m_db.throwIfReadFailed(s);
    payoutStations = groups.rows<NamedAmount>([](const QString &name, const double &sum) { return NamedAmount{name, sum}; });
}

void DashboardFigures::readTotals()
{
    QSqlQuery q = exec(QStringLiteral("SELECT SUM(InvTotal), COUNT(InvNo) FROM InvHead WHERE InvDate >= ? AND InvDate < ?"), dayRange(m_date));
    if (q.next()) {
        T = q.value(0).toDouble();
        invoiceCount = q.value(1).toInt();
    }
    QSqlQuery cost = exec(QStringLiteral("SELECT SUM(D.InvDetCost * D.InvDetQty) FROM InvDetails D JOIN InvHead H ON H.InvNo = D.InvDetInvNo "
                                         "WHERE H.InvDate >= ? AND H.InvDate < ?"),
                          dayRange(m_date));
    C = cost.next() ? cost.value(0).toDouble() : 0.0;
    // With no cost row, C is 0 and the profit equals the turnover.
    P = T - C;
}

void DashboardFigures::readStations()
{
    // A till's station number is characters 5 to 7 of its name; a till without a station row is
    // shown by its own name.
    QHash<QString, QString> names;
    {
        QSqlQuery q = exec(QStringLiteral("SELECT PosStn, PosName FROM PosCfg"));
        while (q.next()) {
            // The first name read for a station key wins; later rows under the same folded key are
            // ignored.
            const QString key = q.value(0).toString().trimmed().toCaseFolded();
            if (!names.contains(key))
                names.insert(key, q.value(1).toString());
        }
        m_db.throwIfReadFailed(q);
    }
    KeyedGroups<double> tills;
    QSqlQuery q = exec(QStringLiteral("SELECT InvTill, SUM(InvTotal), MIN(InvID) FROM InvHead WHERE InvDate >= ? AND InvDate < ? GROUP BY InvTill"),
                            dayRange(m_date));
    while (q.next())
        tills.add(q.value(0).toString(), q.value(2).toLongLong()) += q.value(1).toDouble();
    m_db.throwIfReadFailed(q);
    struct Station {
        QString posName, till;
        double amount;
    };
    QVector<Station> rows = tills.rows<Station>([&names](const QString &till, const double &sum) {
        // For a till "TILL012", mid(4, 3) gives "012" as the station key.
        return Station{names.value(till.mid(4, 3).trimmed().toCaseFolded()), till, sum};
    });
    // By station name, a till without one first (as the old server sorted an empty name).
    std::stable_sort(rows.begin(), rows.end(), [](const Station &a, const Station &b) {
        // An empty name sorts before any other. The stable sort keeps tills with equal names in
        // key order.
        return a.posName.toCaseFolded() < b.posName.toCaseFolded();
    });
    for (const Station &s : rows)
        stations.push_back({s.posName.trimmed().isEmpty() ? s.till : s.posName, s.amount});
}

void DashboardFigures::computeBars()
{
    // S is the larger of T and P when turnover exceeds cost, else the cost. For T = 1000, C = 600,
    // P = 400, S = 1000 and profit is trunc(150 × 0.4) = 60 pixels high at a full height of 150.
    if (T > C)
        S = T >= P ? T : P;
    else
        S = C;
    // Signs are dropped and S = 0 gives 0. For T = 500, C = 700, P = -200, S = 700 and the profit
    // bar is trunc(150 × 200 / 700) = 42.
    auto ratio = [this](double value) { return S != 0.0 ? std::fabs(value / S) : 0.0; };
    auto height = [this](double r) { return int(std::trunc(m_full * r)); };

    payHeights = {};
    for (QString &label : payLabels)
        label = QStringLiteral("<none>");
    for (int i = 0; i < payModes.size() && i < 6; ++i) {
        const NamedAmount &m = payModes[i];
        payHeights[size_t(i)] = height(ratio(m.amount));
        // Without turnover there is no share to show.
        payLabels[size_t(i)] = m.name + QStringLiteral(" (") + (T != 0.0 ? percent(m.amount, T) : QStringLiteral("0.00")) + QStringLiteral("%)");
    }

    const std::array<double, 6> values{T, C, P, D, V, O};
    for (int bar = 0; bar < 6; ++bar)
        summaryHeights[size_t(bar)] = height(ratio(values[size_t(bar)]));
    // Every bar but the overrides' shows at least a sliver: 3 pixels for a value, 1 for none.
    for (int bar : {Turnover, Cost, Profit, Discounts, Voids}) {
        if (summaryHeights[size_t(bar)] >= 2)
            continue;
        // Discounts and voids count by size; turnover, cost or profit of 0 or less gets the
        // 1-pixel sliver.
        const double value = (bar == Discounts || bar == Voids) ? std::fabs(values[size_t(bar)]) : values[size_t(bar)];
        summaryHeights[size_t(bar)] = value > 0 ? 3 : 1;
    }
}

QString DashboardFigures::lblCloseTot() const { return money(T); }
QString DashboardFigures::lblOTCount() const { return FormatFloat(QStringLiteral("###,###,##0"), invoiceCount); }
QString DashboardFigures::lblGPA() const { return QStringLiteral("GP (") + (T != 0.0 ? percent(P, T) : QStringLiteral("0.00")) + QStringLiteral("%)"); }
QString DashboardFigures::lblCostA() const { return QStringLiteral("Cost (") + (T != 0.0 ? percent(C, T) : QStringLiteral("0.00")) + QStringLiteral("%)"); }

QString DashboardFigures::amountLabel(SummaryBar bar) const
{
    switch (bar) {
    case Turnover: return money(T);
    case Cost: return money(C);
    case Profit: return money(P);
    case Discounts: return money(std::fabs(D));
    case Voids: return money(std::fabs(V));
    case Overrides: return money(std::fabs(O));
    }
    return QString();
}

const std::array<QString, 12> &DashboardFigures::monthNames()
{
    static const std::array<QString, 12> names{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return names;
}

int DashboardFigures::monthBarHeight(double total, double max) const
{
    if (max == 0.0)
        return 0;
    // A month that took in less than nothing has no bar below the line.
    return std::max(0, int(std::trunc(total / max * m_full)));
}

DashboardFigures::MonthGraph DashboardFigures::DoYoYQuery(int year) const
{
    MonthGraph g;
    g.year = year;
    // An empty invoice table gives noData and no month sums.
    if (!exec(QStringLiteral("SELECT 1 FROM InvHead") + m_db.dialect().limitClause(1)).next()) {
        g.noData = true;
        return g;
    }
    // Only the two years shown are read, one sum a trading day, and folded into their months here.
    QSqlQuery q = exec(QStringLiteral("SELECT InvDate, SUM(InvTotal) FROM InvHead WHERE InvDate >= ? AND InvDate < ? GROUP BY InvDate"),
                       {QDate(year - 1, 1, 1).startOfDay(), QDate(year + 1, 1, 1).startOfDay()});
    while (q.next()) {
        const QDate day = SqlDates::toDate(q.value(0));
        if (!day.isValid())
            continue;
        // Rows of the year before fall into lastYear.
        std::array<double, 12> &months = day.year() == year ? g.thisYear : g.lastYear;
        months[size_t(day.month() - 1)] += q.value(1).toDouble();
    }
    m_db.throwIfReadFailed(q);
    for (int m = 0; m < 12; ++m)
        g.max = std::max({g.max, g.thisYear[size_t(m)], g.lastYear[size_t(m)]});
    for (int m = 0; m < 12; ++m) {
        g.thisHeights[size_t(m)] = monthBarHeight(g.thisYear[size_t(m)], g.max);
        g.lastHeights[size_t(m)] = monthBarHeight(g.lastYear[size_t(m)], g.max);
    }
    return g;
}

namespace {

QVector<Clocking> readClockings(QSqlQuery q)
{
    struct Read {
        QString key; // the name without regard to case
        Clocking c;
    };
    QVector<Read> read;
    while (q.next()) {
        Clocking c;
        c.id = q.value(0).toLongLong();
        c.wtr = q.value(1).toString();
        c.name = q.value(2).toString();
        c.in = SqlDates::toWallClock(q.value(3));
        c.out = SqlDates::toWallClock(q.value(4));
        if (c.in.isValid() && c.out.isValid()) {
            // A clock-out before the clock-in counts as 0 seconds. 3725 seconds gives 1 hour, 2
            // minutes and 5 seconds.
            const qint64 worked = std::max<qint64>(0, c.in.secsTo(c.out));
            c.hours = int(worked / 3600);
            c.mins = int(worked % 3600 / 60);
            c.secs = int(worked % 60);
        }
        read.push_back({c.name.toCaseFolded(), c});
    }
    throwIfReadFailed(q);
    // By name (without regard to case, the same on every engine), clock-in and clock-out.
    std::sort(read.begin(), read.end(), [](const Read &a, const Read &b) {
        // The id breaks ties, so two clockings of one person at the same times keep a fixed order.
        return std::tie(a.key, a.c.in, a.c.out, a.c.id) < std::tie(b.key, b.c.in, b.c.out, b.c.id);
    });
    QVector<Clocking> out;
    out.reserve(read.size());
    for (Read &r : read)
        out.push_back(std::move(r.c));
    return out;
}

} // namespace

QVector<Clocking> DashboardFigures::ClockQuery(const QDate &from, const QDate &to) const
{
    // Only finished clockings whose clock-in falls within the days from `from` through `to` are
    // read.
    return readClockings(exec(QStringLiteral("SELECT ClkID, ClkWtr, ClkName, ClkIn, ClkOut FROM Clockings WHERE ClkIn >= ? AND ClkIn < ? AND ClkOut IS NOT NULL"),
                              {from.startOfDay(), to.addDays(1).startOfDay()}));
}

QVector<Clocking> DashboardFigures::clockedIn() const
{
    // Through the partial index of the clockings without a clock-out: the few of now, not years of them.
    return readClockings(exec(QStringLiteral("SELECT ClkID, ClkWtr, ClkName, ClkIn, ClkOut FROM Clockings WHERE ") + QLatin1String(schema::ClockedInCondition)));
}
