#pragma once
// Till sales for the benchmarks, written in bulk: invoices shaped as the till simulator rings them up (its
// catalogue, 1 to 5 lines an invoice, mostly one of each, price overrides, voids and refunds now and then,
// two tills and three cashiers), and on request their tenders and the clients they were rung up for.

#include "platform/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace bench {

// 1 to 5 lines each, 3 on average: about 5,500 lines a day, 2,000,000 a year.
constexpr int InvoicesPerDay = 1830;

struct SalesOptions {
    bool tenders = false; // one tender an invoice (cash, card or EFT), a tenth of them split in two
    int clients = 0;      // clients written to Clients; a fifth of the invoices are rung up for one
    double cardTip = 0;   // the tip a card tender carries on top of the amount due (in its change column)
};

// Writes the days' sales in one transaction; returns the invoice lines written.
qint64 writeSales(Database &db, const QDate &firstDay, int days, int invoicesPerDay = InvoicesPerDay, const SalesOptions &options = {});

} // namespace bench
