#pragma once
// Paying GRVs, a supplier's purchases and payments over a period, and a supplier's statistics.
//
// The payment page lists the unpaid GRVs of one supplier or of all; the amount being paid on each
// ("Tender", shown as PurTend) is this station's own work (StationWork), which choosing a supplier
// clears. Saving pays exactly this station's tenders: one PayHistory row each, the same amount added to
// the GRV's paid amount and the tenders consumed, all in one transaction. Another station's tenders,
// and the tender an auto-tendered GRV carries in PurHead.PurTend, are never paid by it; a save with no
// tender says so and stores nothing.

#include "Suppliers.h"
#include "backoffice/stock/Operation.h"
#include "backoffice/stock/StationWork.h"

#include <QDate>
#include <QVector>
#include <optional>

class SupplierPayments
{
public:
    // station: whose tenders these are; empty for this program's station.
    explicit SupplierPayments(Database &db, Operation::Clock clock = {}, QString station = QString());

    // The payment page's mode: "Batch Payment" opens it for any supplier, the supplier list's
    // "Payment" for its current supplier. The last mode used is kept for the creditor menu's "Payment".
    enum class Mode { Open, Fixed };
    static inline Mode lastMode = Mode::Open;
    static inline const QString AllSuppliers = QStringLiteral("All Suppliers");

    struct Listing {
        bool allSuppliers = false;
        SupplierRecord supplier; // the chosen one (empty for all)
        SqlStatement grvs;       // key PurID; balance = PurTotal - PurPaid
    };
    // Choosing a supplier (or all): clears this station's tenders and lists the GRVs with a balance;
    // nullopt after "No unpaid invoices found" when none has one (or the supplier is unknown).
    std::optional<Listing> choose(const QString &company);
    // A tender typed on the page, stored at once.
    void setTender(qint64 purId, double amount);
    // "Save": with no tender typed, "No payments have been captured" and nothing asked or stored;
    // otherwise asks, then pays this station's tenders. A failure is shown and stores nothing.
    enum class Saved { Paid, Declined, NothingCaptured, Failed };
    Saved btnGrvPaySaveClick();

    // ---- Supplier history ----
    // The supplier's GRVs, payments ("P") and debit notes ("C") of the days from..to, both included.
    SqlStatement purchases(const QString &acc, const QDate &from, const QDate &to) const;
    SqlStatement payments(const QString &acc, const QDate &from, const QDate &to) const;
    SqlStatement debitNotes(const QString &acc, const QDate &from, const QDate &to) const;
    static QString purchasesHeading(const QDate &from, const QDate &to);
    static QString paymentsHeading(const QDate &from, const QDate &to);

    // ---- Supplier statistics ----
    struct Block {
        int count = 0;
        double total = 0, average = 0;
        QString lastNumber;
        double lastAmount = 0;
        QDate lastDate;
        SqlStatement last20;
    };
    struct Statistics {
        Block grvs, payments, debitNotes;
    };
    // Counts and totals of the supplier's GRVs, payments and debit notes (payments and debit notes as
    // absolute values), with the last 20 of each: GRVs by entry, newest first; payments and debit notes
    // by GRV number, highest first.
    Statistics statistics(const QString &acc) const;
    // The lines of one GRV as the statistics page lists them.
    SqlStatement grvLines(const QString &purNo) const;

private:
    Block payHistoryBlock(const QString &acc, const QString &type) const;
    SqlStatement payHistory(const QString &acc, const QString &type, const QDate &from, const QDate &to) const;

    StationWork tenders() const;

    Database &m_db;
    Operation::Clock m_clock;
    QString m_station;
};
