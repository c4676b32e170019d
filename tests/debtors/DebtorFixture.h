/*
 * Builds on BackOfficeFixture by pinning dm.Now to a fixed clock, naming the company, granting
 * add, edit, delete and print rights and inserting two debtors whose balance is zero. invoice()
 * writes a one-line sale through a TillSimulator, dated relative to that clock, and then raises
 * the debtor's balance as the till would. It must therefore run after SetUp has set the clock.
 * Every question a page asks goes through answerNotice to the replaceable answer function, which
 * says yes until a test swaps it. The remaining helpers read the database back so that tests can
 * compare plain values and strings.
 */
#pragma once
// A started-up database with two debtors, their till invoices from the till simulator, a pinned clock
// and every message collected.

#include "common/GlobVars.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/TillSimulator.h"
#include "tests/support/QStringPrinter.h"

#include <QSqlQuery>
#include <ostream>

struct DebtorFixture : BackOfficeFixture {
    // 15/06/2026 at 14:05. Invoice dates, the history page's month and the credit note's default
    // date are all derived from this clock.
    QDateTime clock{QDate(2026, 6, 15), QTime(14, 5, 0)};
    // Replaced inside a test to answer No to chosen questions only, by matching on the request
    // text.
    std::function<bool(const NotifyRequest &)> answer = [](const NotifyRequest &) { return true; };

    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The lambda reads clock through this on each call, so a test that moves clock moves
        // dm.Now with it.
        dm.Now = [this] { return clock; };
        GlobVars::CompanyName = QStringLiteral("Marqueta Deli");
        GlobVars::UserRights.RAdd = GlobVars::UserRights.REdit = GlobVars::UserRights.RDel = GlobVars::UserRights.RPrnt = true;
        debtor("ACC01", "O'Brien Catering", 0);
        debtor("ACC02", "Harbour Cafe", 0);
    }
    bool answerNotice(const NotifyRequest &r) override { return answer(r); }

    // Inserts a debtor with a credit limit of 1000 and limit mode "1", and returns the new row's
    // id.
    qint64 debtor(const char *acc, const char *name, double balance)
    {
        return db().insert(QStringLiteral("Debtors"), {{QStringLiteral("DbtAcc"), QLatin1String(acc)},
                                                       {QStringLiteral("DbtCompany"), QLatin1String(name)},
                                                       {QStringLiteral("DbtAdd1"), QStringLiteral("4 Dock Road")},
                                                       {QStringLiteral("DbtBalance"), balance},
                                                       {QStringLiteral("DbtCrLim"), 1000.0},
                                                       {QStringLiteral("DbtLimMode"), QStringLiteral("1")}});
    }
    // A till invoice of one line on the account ("CASH" for a cash sale), dated days before the clock.
    int invoice(const char *account, double total, int daysAgo = 10, int invNo = 0)
    {
        TillSimulator till(db(), 9);
        TillSimulator::Sale sale;
        sale.invNo = invNo;
        sale.when = clock.addDays(-daysAgo);
        sale.debtor = QLatin1String(account);
        TillSimulator::Line line;
        line.plu = QStringLiteral("1001");
        line.desc = QStringLiteral("Catering platter");
        line.price = total;
        sale.lines = {line};
        // With the default daysAgo of 10 the sale is dated 05/06/2026. The balance update that
        // follows adds the total for a named account and 0 for "CASH".
        const int no = till.writeSale(sale);
        // The till raises the debtor's balance by what it sold on account.
        db().exec(QStringLiteral("UPDATE Debtors SET DbtBalance = DbtBalance + ? WHERE DbtAcc = ?"),
                  {QLatin1String(account) == QLatin1String("CASH") ? 0.0 : total, QLatin1String(account)});
        return no;
    }
    double balanceOf(const char *acc) { return db().scalar(QStringLiteral("SELECT DbtBalance FROM Debtors WHERE DbtAcc = ?"), {QLatin1String(acc)}).toDouble(); }
    double paidOf(int invNo) { return db().scalar(QStringLiteral("SELECT InvPaid FROM InvHead WHERE InvNo = ?"), {invNo}).toDouble(); }
    // COALESCE makes a NULL ReceiptNo read as 0.
    int receiptNo() { return db().scalar(QStringLiteral("SELECT COALESCE(ReceiptNo, 0) FROM System")).toInt(); }
    // Every row of the statement, its columns joined by "|".
    QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        QStringList out;
        QSqlQuery q = db().exec(sql, values);
        // The column count is read once from the record, before any row is stepped through.
        const int columns = q.record().count();
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < columns; ++c) {
                const QVariant v = q.value(c);
                // Doubles keep two decimals, so 115 reads "115.00" and 0 reads "0.00". Every other
                // type goes through toString.
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};
