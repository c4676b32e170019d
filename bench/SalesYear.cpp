#include "SalesYear.h"

#include "BenchSupport.h"
#include "backoffice/reports/ReportForm.h"
#include "platform/Database.h"
#include "tests/support/TillSimulator.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace bench {

namespace {
// Runs a statement prepared once for many rows of bound values.
class BulkInsert
{
public:
    BulkInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement)
        : m_db(db), m_table(table), m_columns(columns), m_rows(rowsPerStatement), m_query(db.handle())
    {
        m_query.prepare(statement(m_rows));
    }
    void add(const QVariantList &row)
    {
        for (const QVariant &v : row)
            m_pending << m_db.dialect().toStored(v);
        if (m_pending.size() == m_rows * m_columns.size())
            flush();
    }
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const int rows = int(m_pending.size() / m_columns.size());
        QSqlQuery tail(m_db.handle());
        QSqlQuery &q = rows == m_rows ? m_query : tail;
        if (rows != m_rows)
            q.prepare(statement(rows));
        for (int i = 0; i < m_pending.size(); ++i)
            q.bindValue(i, m_pending[i]);
        if (!q.exec())
            throw DbError(q.lastError().text());
        m_pending.clear();
    }

private:
    QString statement(int rows) const
    {
        QString one = QStringLiteral("(") + QStringList(QVector<QString>(m_columns.size(), QStringLiteral("?")).toList()).join(QLatin1Char(',')) + QStringLiteral(")");
        QStringList all(QVector<QString>(rows, one).toList());
        return QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + m_columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES ")
               + all.join(QLatin1Char(','));
    }
    Database &m_db;
    QString m_table;
    QStringList m_columns;
    int m_rows;
    QSqlQuery m_query;
    QVariantList m_pending;
};

} // namespace

// A year of sales shaped as the till simulator rings them up: its catalogue, 1 to 5 lines an invoice,
// mostly one of each, price overrides, voids and refunds now and then, two tills and three cashiers.
qint64 writeYear(Database &db, bool withTenders)
{
    const QVector<TillSimulator::Item> items = TillSimulator::defaultCatalogue();
    QRandomGenerator random(2025);
    Transaction transaction(db);
    BulkInsert heads(db, QStringLiteral("InvHead"),
                     {QStringLiteral("InvNo"), QStringLiteral("InvDate"), QStringLiteral("InvTime"), QStringLiteral("InvTotal"),
                      QStringLiteral("InvVATAmt"), QStringLiteral("InvTill"), QStringLiteral("InvCashier"), QStringLiteral("InvDateTimeStamp"),
                      QStringLiteral("InvNumItems"), QStringLiteral("InvSalesRep")},
                     200);
    BulkInsert lines(db, QStringLiteral("InvDetails"),
                     {QStringLiteral("InvDetInvNo"), QStringLiteral("InvDetPLU"), QStringLiteral("InvDetStkMast"), QStringLiteral("InvDetDesc"),
                      QStringLiteral("InvDetDept"), QStringLiteral("InvDetQty"), QStringLiteral("InvDetPrice"), QStringLiteral("InvDetOrigPrice"),
                      QStringLiteral("InvDetCost"), QStringLiteral("InvDetTotal"), QStringLiteral("InvDetVatAmt"), QStringLiteral("InvDateTimeStamp"),
                      QStringLiteral("InvDetTrnType"), QStringLiteral("InvLineNo")},
                     200);
    BulkInsert tenders(db, QStringLiteral("InvTender"),
                       {QStringLiteral("PayInvNo"), QStringLiteral("PayMode"), QStringLiteral("PayAmount"), QStringLiteral("PayChange"),
                        QStringLiteral("PayWaiter"), QStringLiteral("PayDateTimeStamp")},
                       200);
    static const char *tills[] = {"TILL1", "TILL2"};
    static const char *cashiers[] = {"Anna", "Ben", "Chloe"};
    int invNo = 0;
    qint64 lineCount = 0;
    for (int d = 0; d < Days; ++d) {
        const QDate day = FirstDay.addDays(d);
        QVector<int> seconds(InvoicesPerDay);
        for (int &s : seconds)
            s = 7 * 3600 + int(random.bounded(16 * 3600));
        std::sort(seconds.begin(), seconds.end());
        for (int s : seconds) {
            const QDateTime when(day, QTime(0, 0).addSecs(s));
            ++invNo;
            const int count = 1 + int(random.bounded(5));
            const bool refund = random.bounded(200) == 0;
            double total = 0, vat = 0, numItems = 0;
            for (int l = 0; l < count; ++l) {
                const TillSimulator::Item &item = items[int(random.bounded(quint32(items.size())))];
                double qty = (1 + int(random.bounded(3)) / 2) * (refund ? -1 : 1);
                double price = item.price;
                QString type = QStringLiteral("I");
                if (random.bounded(100) < 5) {
                    type = QStringLiteral("O");
                    price = TillSimulator::round2(price * 0.9);
                }
                const double lineTotal = TillSimulator::round2(qty * price);
                const double lineVat = item.vatable ? TillSimulator::vatIncluded(lineTotal, 15.0) : 0.0;
                total += lineTotal;
                vat += lineVat;
                numItems += qty;
                lines.add({invNo, item.code, item.code, item.desc, item.dept, qty, price, item.price, item.cost, lineTotal, lineVat, when, type, l + 1});
                ++lineCount;
            }
            heads.add({invNo, day.startOfDay(), when.toString(QStringLiteral("HH:mm")), TillSimulator::round2(total), TillSimulator::round2(vat),
                       QLatin1String(tills[invNo % 2]), QLatin1String(cashiers[invNo % 3]), when, numItems, QString(QLatin1String(""))});
            if (withTenders) {
                const bool card = invNo % 3 == 0;
                const double due = TillSimulator::round2(total);
                const double tip = card && due > 0 ? 5.0 : 0.0;
                tenders.add({invNo, card ? QStringLiteral("Card") : QStringLiteral("Cash"), due + tip, tip, QLatin1String(cashiers[invNo % 3]), when});
            }
        }
    }
    heads.flush();
    lines.flush();
    tenders.flush();
    transaction.commit();
    return lineCount;
}

// Runs a statement with its values and reads every column of every row, as a report must.
qint64 readAll(const Database &db, const QString &sql, const QVariantList &values)
{
    qint64 cells = 0;
    QSqlQuery q = db.exec(sql, values);
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            cells += q.value(c).isValid();
    return cells;
}

// Prepares the report as its launcher does (queries, rows, layout into pages) and runs its bare SQL,
// by turns five times, and prints the best of each: taking turns keeps a neighbour's build from
// weighing on one side only.
double compare(const char *what, const QString &engine, TReportForm &form, const Database &db, const std::function<void()> &bareSql)
{
    double report = 1e18, bare = 1e18;
    int pages = 0;
    for (int round = 0; round < 5; ++round) {
        report = std::min(report, bench::millis([&] { pages = form.prepare(db).pageCount(); }));
        bare = std::min(bare, bench::millis(bareSql));
    }
    bench::report(what, engine, report);
    std::printf("%-48s %-12s %10.2f ms   ratio %.2f %s\n", "  its bare SQL", qPrintable(engine), bare, report / bare,
                report <= 1.5 * bare ? "(within 1.5x)" : "(OVER 1.5x)");
    std::printf("  %d pages\n", pages);
    std::fflush(stdout);
    return report / bare;
}

} // namespace bench
