#pragma once
// Adjustments of a debtor's account outside the payments: a journal debit or credit with its reason,
// and the one-time take-on of every debtor's opening balance, which becomes an opening-balance invoice
// of its own. Each posting commits whole or not at all; a failure leaves everything as it was.

#include "common/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

class TDM;

class DebtorJournals
{
public:
    explicit DebtorJournals(TDM &dm) : m_dm(dm) {}

    // "Journal Type": none chosen, "Debit" (raises the balance) or "Credit" (lowers it).
    enum class JournalType { None = -1, Debit = 0, Credit = 1 };

    struct JournalResult {
        enum class Focus { None, Type, Reason, Amount };
        bool saved = false;
        QString message; // the refusal or failure shown; empty when saved
        Focus focus = Focus::None;
        double amount = 0;    // the amount posted, always positive
        qint64 historyId = 0; // the DbtHistory row written
    };
    // The journal dialog's "Save": refusals in the order the dialog checks them ("Please select a
    // Joutnal Type", "Please enter a Reason", the bounds of "Amount" for a number it does not hold,
    // "Please enter a valid Amount"); the amount is taken as a positive number. The history row (dated `date`) and the balance change are stored together, then
    // "Journal adjustment saved" shows.
    JournalResult PostJournal(const QString &acc, const QString &name, JournalType type, const QString &reason,
                              const QString &amountText, const QDate &date);
    // The amount as the journal takes it: the absolute value of the number typed, 0 when it is none
    // or beyond what the field holds.
    static double journalAmount(const QString &text);
    static NumberField amountField() { return NumberField::money(QStringLiteral("Amount"), NumberField::Sign::Any); }

    // True once the opening balances have been captured (System.TakeON).
    bool takeOnDone() const;

    // One debtor of the take-on grid with the opening balance typed for it.
    struct OpeningBalance {
        qint64 debtorId = 0;
        QString acc, name;
        double balance = 0;
    };
    struct TakeOnResult {
        bool ok = false;
        QString error;
        QVector<int> invoices; // the opening-balance invoices written, in order
    };
    // "Update Statement" once both questions were answered Yes: for every debtor with an opening
    // balance, the balance itself, a DbtHistory row of type "I", an invoice (the number after
    // System.InvoiceNo, VAT at 15 %) and its one line; then System.TakeON. All of it in one
    // transaction; refused when another station captured the balances meanwhile.
    TakeOnResult CaptureOpeningBalances(const QVector<OpeningBalance> &balances);

    // The take-on invoices' VAT: 15 % included, whatever the settings' rate.
    static double openingVat(double balance);

private:
    TDM &m_dm;
};
