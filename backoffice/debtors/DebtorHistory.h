#pragma once
// What a debtor bought and paid: the history page's three lists for a period (invoices, payments and
// credit notes, both ends of the period whole days) and the statistics page's figures with the last
// twenty invoices, payments and credits.

#include "backoffice/catalogue/CatalogueSearch.h"

#include <QDate>
#include <QString>

class Database;

class DebtorHistory
{
public:
    explicit DebtorHistory(const Database &db) : m_db(db) {}

    // The history page's period: the first and the last day of today's month.
    static std::pair<QDate, QDate> defaultPeriod(const QDate &today);

    // The three lists of one account for a period.
    SqlStatement invoices(const QString &acc, const QDate &from, const QDate &to) const;
    SqlStatement payments(const QString &acc, const QDate &from, const QDate &to) const;
    SqlStatement creditNotes(const QString &acc, const QDate &from, const QDate &to) const;

    // The statistics page's lists.
    SqlStatement lastInvoices(const QString &acc) const;
    SqlStatement lastPayments(const QString &acc) const;
    SqlStatement lastCredits(const QString &acc) const;
    SqlStatement invoiceLines(int invNo) const;

    // One of the three figures of the statistics page: the count ("### ##0"), the total and the
    // average ("### ##0.00"; payments and credits as positive amounts; "0.00" without rows).
    struct Figure {
        int count = 0;
        double total = 0;
        QString countText() const;
        QString totalText() const;
        QString averageText() const;
    };
    struct Statistics {
        Figure invoices, payments, credits;
        double items = 0; // "# Items:"
        QString lastInvoiceNo, lastInvoiceSpend, lastInvoiceDate;
        QString lastReceiptNo, lastPayment, lastPayDate;
        QString lastCreditNo, lastCredit, lastCreditDate;
    };
    // Throws DbError.
    Statistics statistics(const QString &acc) const;

private:
    SqlStatement history(const QString &acc, const QDate &from, const QDate &to, const QString &type) const;

    const Database &m_db;
};
