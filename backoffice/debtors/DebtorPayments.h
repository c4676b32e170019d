#pragma once
// Payments from debtors against their open invoices, in the two modes of the payment page: each invoice
// paid by the amount typed against it ("To Invoice", one receipt number per invoice), or a lump sum
// settled against the debtor's open invoices oldest first ("Bulk Payment", one receipt). Each payment
// writes its DbtHistory rows, raises the invoices' InvPaid and lowers the debtor's DbtBalance; all of
// it commits together or not at all, and receipt numbers are taken from System.ReceiptNo in the same
// step that advances it. The amounts being typed stay in the page's own rows: InvHead.InvTend, which
// other stations share, is never written.
//
// Money is settled in whole cents: an invoice is open while InvTotal - InvPaid comes to a cent or more
// either way, and every amount is written rounded to cents.

#include "backoffice/catalogue/CatalogueSearch.h"
#include "common/NumberFormat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class TDM;

// One open invoice of the payment page's list, with the amount typed against it.
struct OpenInvoice {
    qint64 id = 0; // InvHead.InvID
    int invNo = 0;
    QDate date; // InvDate, a whole day
    QString debtor; // InvDebtor
    QString name;   // the debtor's name, looked up by the account
    double total = 0;
    double paid = 0;
    double tendered = 0;
    double balance() const;
};

// A debtor in the payment page's list.
struct PaymentDebtor {
    QString acc, company, add1, add2, add3;
};

class DebtorPayments
{
public:
    enum class Mode { ToInvoice = 0, ToBalance = 1 };
    // "To Invoice" and "Bulk Payment", as DbtHistory.DbtMode carries them.
    static QString PayModeName(Mode mode);

    explicit DebtorPayments(TDM &dm) : m_dm(dm) {}

    // The debtors the page offers after "All Debtors", in the table's order. Throws DbError.
    QVector<PaymentDebtor> debtors() const;
    // The open invoices of one account, or of every debtor (not cash sales) when account is empty,
    // oldest first. Throws DbError.
    QVector<OpenInvoice> openInvoices(const QString &account) const;
    // The statement that lists them, for the benchmark's bare run.
    static SqlStatement openInvoicesSql(const SqlDialect &dialect, const QString &account);

    struct Result {
        bool ok = false;
        QString error;      // why nothing was stored
        double total = 0;   // the amount paid
        int receipts = 0;   // receipt numbers used
    };
    // Mode 0: every invoice with an amount typed against it is paid by that amount. Nothing is stored
    // when no amount was typed.
    Result PayToInvoice(const QVector<OpenInvoice> &invoices);
    // Mode 1: the amount (a positive sum) settles the open invoices of `current`'s debtor oldest first;
    // what is left over stays unallocated and the debtor's balance still drops by the whole amount.
    Result PayToBalance(const OpenInvoice &current, double amount);
    // The lump sum as typed: a positive amount in cents within what "Payment Amount" holds, or nothing.
    static std::optional<double> parseAmount(const QString &text);
    // From one cent up; a lump sum of 0 or less is "Please enter a valid Amount".
    static NumberField lumpSumField() { return NumberField::money(QStringLiteral("Payment Amount"), NumberField::Sign::Positive); }
    // What is typed against an invoice ("Tendered"): either sign, blank for none.
    static NumberField tenderedField() { return NumberField::money(QStringLiteral("Tendered"), NumberField::Sign::Any).orBlankAsZero(); }

    // Called inside the transaction after the invoices are paid and before the balances move (tests
    // make the database refuse there).
    std::function<void()> beforeBalances;

private:
    void lowerBalance(const QString &account, double amount);

    TDM &m_dm;
};
