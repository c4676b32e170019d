#pragma once
// The debtor master file: the accounts customers buy on, the list's buttons by the user's rights, and
// the save and delete of one account. Account numbers are unique without regard to case, as the old
// server compared them. A debtor's balance moves only through payments, journals and the take-on: the
// edit page shows it and never writes it back, so a payment another station posts meanwhile stands.

#include "common/GlobVars.h"
#include "platform/Database.h"

#include <QString>
#include <QVector>
#include <optional>

struct Debtor {
    qint64 id = -1;
    QString acc, company, contact, add1, add2, add3, postCode, tel, mobile, fax, email;
    double discount = 0;
    double creditLimit = 0;
    int limitMode = 1; // 0 warn, 1 block
    double balance = 0;
    int terms = 0;     // days: 0, 30, 60, 90 or 120
    int priceList = 1; // 1 to 3
    bool fullInvoice = false;
};

// Which buttons of the debtor list are enabled.
struct DebtorButtons {
    bool add = false, edit = false, del = false, print = false;
    bool payment = false, history = false, creditNote = false, statistics = false;
    bool operator==(const DebtorButtons &) const = default;
};

class DebtorAccounts
{
public:
    explicit DebtorAccounts(Database &db) : m_db(db) {}

    // Every debtor in the table's order. Throws DbError.
    QVector<Debtor> list() const;
    // The debtor of that account (case ignored); nullopt when there is none. Throws DbError.
    std::optional<Debtor> find(const QString &acc) const;
    std::optional<Debtor> byId(qint64 id) const;

    // "Add new" by RAdd; with debtors on file "Edit", "Payment", "History", "Credit Note" and
    // "Statistics" by REdit, "Delete" by RDel, "Print" by RPrnt; on an empty file only "Add new".
    static DebtorButtons buttons(bool empty, const GlobVars::Rights &rights);
    // A new debtor's first values.
    static Debtor newDebtor();

    struct SaveResult {
        enum class Focus { None, Account, Name };
        bool saved = false;
        QString message; // the refusal or failure shown; empty when saved
        Focus focus = Focus::None;
        qint64 id = -1;
    };
    // The edit page's "Save". adding: a new account (checked for a number and that it is not on file);
    // otherwise the account keeps its number and its balance. Refusals and failures are shown (an error
    // that closes itself), and "Information saved" after a save.
    SaveResult save(const Debtor &debtor, bool adding);

    // "Delete" asks "Delete this record?" first; true when the debtor was deleted.
    bool remove(qint64 id);

    // Widths of the account columns, which the edits keep to.
    static constexpr int AccLength = 15;
    static constexpr int CompanyLength = 30;

private:
    Database &m_db;
};
