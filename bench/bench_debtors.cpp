// The debtor pages and statement over a shop's invoices, on each engine and at two sizes: 1,000,000
// invoices of which 25,000 are on 500 accounts (a statement account with 10,000 history rows), then
// twice that. Each is timed beside the same SQL run bare and read to the end, in the same run: the
// payment page's open-invoice list for "All Debtors" and for one account, and the statement of the
// account with the long history (its rules, its rows and its layout).
#include "BenchSupport.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/debtors/DebtorPayments.h"
#include "backoffice/reports/accounts/DbStatement.h"
#include "common/GlobVars.h"
#include "platform/Database.h"

#include <QApplication>
#include <QRandomGenerator>

namespace {

constexpr int Accounts = 500;
const QDate FirstDay(2024, 1, 1);
const QString StatementAccount = QStringLiteral("ACC0007");

QString account(int i)
{
    return QStringLiteral("ACC%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Adds `cash` cash sales and `onAccount` sales spread over the accounts, a third of those paid, and
// `history` rows for the statement account; invoice numbers go on from `firstInvoice`.
void addInvoices(Database &db, int firstInvoice, int cash, int onAccount, int history, quint32 seed)
{
    QRandomGenerator random(seed);
    Transaction transaction(db);
    const QStringList columns{QStringLiteral("InvNo"), QStringLiteral("InvDate"), QStringLiteral("InvTime"), QStringLiteral("InvTotal"),
                              QStringLiteral("InvVATAmt"), QStringLiteral("InvPaid"), QStringLiteral("InvDebtor"), QStringLiteral("InvTill"),
                              QStringLiteral("InvCashier"), QStringLiteral("InvDateTimeStamp"), QStringLiteral("InvNumItems")};
    QVector<QVariantList> rows;
    rows.reserve(1000);
    const int total = cash + onAccount;
    // The account sales fall evenly among the cash sales.
    const int every = onAccount > 0 ? total / onAccount : total + 1;
    int written = 0;
    for (int n = 0; n < total; ++n) {
        const int invNo = firstInvoice + n;
        const QDateTime when(FirstDay.addDays(n * 730 / total), QTime(8, 0).addSecs(int(random.bounded(12 * 3600))));
        const double amount = double(500 + random.bounded(50000)) / 100.0;
        const bool debtor = every <= total && n % every == 0 && written < onAccount;
        QString acc = QStringLiteral("CASH");
        double paid = amount;
        if (debtor) {
            acc = account(written % Accounts);
            paid = written % 3 == 0 ? amount : 0.0;
            ++written;
        }
        rows.push_back({invNo, when.date().startOfDay(), when.toString(QStringLiteral("HH:mm")), amount, std::round(amount * 15.0 / 1.15) / 100.0, paid, acc,
                        QStringLiteral("TILL1"), QStringLiteral("Anna"), when, 1.0});
        if (rows.size() == 1000) {
            db.insertRows(QStringLiteral("InvHead"), columns, rows);
            rows.clear();
        }
    }
    db.insertRows(QStringLiteral("InvHead"), columns, rows);
    rows.clear();

    const QStringList historyColumns{QStringLiteral("DbtHistDate"), QStringLiteral("DbtHistAccNo"), QStringLiteral("DbtHistName"), QStringLiteral("DbtHistAmount"),
                                     QStringLiteral("DbtHistInvNo"), QStringLiteral("DbtReceipt"), QStringLiteral("DbtType"), QStringLiteral("DbtMode"),
                                     QStringLiteral("DbtReason")};
    for (int h = 0; h < history; ++h) {
        const QDateTime when(FirstDay.addDays(h * 730 / history), QTime(9, 0).addSecs(h % 3600));
        const int kind = h % 4;
        const double amount = double(100 + random.bounded(20000)) / 100.0;
        const char *type = kind == 0 ? "I" : kind == 1 ? "P" : kind == 2 ? "D" : "C";
        rows.push_back({when, StatementAccount, QStringLiteral("Statement Co"), kind == 1 || kind == 3 ? -amount : amount,
                        QString::number(firstInvoice + h), kind == 1 ? h : 0, QLatin1String(type), kind == 1 ? QStringLiteral("To Invoice") : QString(),
                        kind >= 2 ? QStringLiteral("Adjustment") : QString()});
        if (rows.size() == 1000) {
            db.insertRows(QStringLiteral("DbtHistory"), historyColumns, rows);
            rows.clear();
        }
    }
    db.insertRows(QStringLiteral("DbtHistory"), historyColumns, rows);
    transaction.commit();
}

void addDebtors(Database &db)
{
    Transaction transaction(db);
    QVector<QVariantList> rows;
    for (int i = 0; i < Accounts; ++i)
        rows.push_back({account(i), QStringLiteral("Account %1 (Pty) Ltd").arg(i), QStringLiteral("1 Main Road"), 5000.0, QStringLiteral("1"), 0.0});
    db.insertRows(QStringLiteral("Debtors"),
                  {QStringLiteral("DbtAcc"), QStringLiteral("DbtCompany"), QStringLiteral("DbtAdd1"), QStringLiteral("DbtCrLim"), QStringLiteral("DbtLimMode"),
                   QStringLiteral("DbtBalance")},
                  rows);
    transaction.commit();
}

// The work and its bare SQL by turns, five times, the best of each.
void compare(const char *what, const QString &engine, const std::function<int()> &work, const std::function<void()> &bareSql)
{
    double timed = 1e18, bare = 1e18;
    int rows = 0;
    for (int round = 0; round < 5; ++round) {
        timed = std::min(timed, bench::millis([&] { rows = work(); }));
        bare = std::min(bare, bench::millis(bareSql));
    }
    bench::report(what, engine, timed);
    std::printf("%-48s %-12s %10.2f ms   ratio %.2f %s %s\n", "  its bare SQL", qPrintable(engine), bare, timed / bare,
                timed <= 1.5 * bare ? "(within 1.5x)" : "(OVER 1.5x)", timed < 200 ? "(under 200 ms)" : "(OVER 200 ms)");
    std::printf("  %d rows\n", rows);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bench::Run run;
    GlobVars::CompanyName = QStringLiteral("Bench Shop");
    for (bench::Engine engine : run.engines()) {
        TDM dm;
        bench::startDataModule(dm, engine, run);
        Database &db = dm.DBConnect;
        addDebtors(db);
        int invoices = 0;
        for (int size = 1; size <= 2; ++size) {
            bench::report(size == 1 ? "write 1,000,000 invoices (25,000 on account)" : "write 1,000,000 more (25,000 on account)", engine.name,
                          bench::millis([&] { addInvoices(db, invoices + 1, 975000, 25000, 10000, quint32(size)); }));
            invoices += 1000000;
            // A shop's server vacuums its tables by itself after such a load; here it is done at once, so
            // PostgreSQL can answer from the indexes as it would there.
            db.execDirect(engine.name == QLatin1String("PostgreSQL") ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
            std::printf("== %d invoices, %d on account, %d history rows on the statement account\n", invoices, 25000 * size, 10000 * size);

            DebtorPayments payments(dm);
            const SqlStatement allOpen = DebtorPayments::openInvoicesSql(db.dialect(), QString());
            const SqlStatement oneOpen = DebtorPayments::openInvoicesSql(db.dialect(), account(42));
            compare("open invoices, All Debtors", engine.name, [&] { return int(payments.openInvoices(QString()).size()); },
                    [&] { bench::readAll(db, allOpen.sql, allOpen.values); });
            compare("open invoices, one account", engine.name, [&] { return int(payments.openInvoices(account(42)).size()); },
                    [&] { bench::readAll(db, oneOpen.sql, oneOpen.values); });
            // The statement's rules over the whole history (every row listed), then the statement as a
            // shop prints it, as at the start of the last month, with its layout; and, to show what the
            // layout of every row costs, the whole history laid out.
            const QDate today = FirstDay.addDays(730);
            const SqlDialect::Condition history = DbStatementRules::historySql(db.dialect(), StatementAccount);
            compare("statement rules, every row listed", engine.name,
                    [&] { return int(DbStatementRules(db).compute(StatementAccount, FirstDay, today).rows.size()); },
                    [&] { bench::readAll(db, history.sql, history.values); });
            for (const QDate asAt : {today.addDays(-30), FirstDay}) {
                TfrmDbStatement statement;
                statement.StatementAcc = StatementAccount;
                statement.ReportDate = asAt.startOfDay();
                statement.Today = today;
                int pages = 0;
                compare(asAt == FirstDay ? "statement laid out, every row" : "statement laid out, as at a month ago", engine.name,
                        [&] {
                            pages = statement.prepare(db).pageCount();
                            return int(statement.figures.rows.size());
                        },
                        [&] { bench::readAll(db, history.sql, history.values); });
                std::printf("  %d pages\n", pages);
            }
        }
        std::printf("  peak memory %ld KiB\n", bench::peakMemoryKiB());
        dm.DBConnect.close();
        bench::dropDatabase(engine.params);
    }
    return 0;
}
