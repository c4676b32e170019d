#pragma once
// The suppliers (creditors): the list's buttons by the user's rights, the supplier form's checks and
// store, and the delete that a supplier with GRVs refuses. Messages go through ShowNotify: errors kind 1
// and notices kind 2, both closing themselves; the delete question kind 3.

#include "backoffice/catalogue/CatalogueSearch.h"
#include "common/GlobVars.h"

#include <QStringList>
#include <optional>

struct SupplierRecord {
    qint64 id = 0; // 0 while being added
    QString acc, company, contact, add1, add2, add3, postal, tel, mobile, fax, email;
};

class Suppliers
{
public:
    explicit Suppliers(Database &db) : m_db(db) {}

    struct Buttons {
        bool add = false, edit = false, history = false, statistics = false, balances = false, payment = false, del = false, print = false;
    };
    // "Add new" by RAdd; "Edit", "History", "Statistics" and "Balances" by REdit, "Delete" by RDel and
    // "Print List" by RPrnt, those only while a supplier exists; "Payment" while one exists.
    static Buttons listButtons(const GlobVars::Rights &rights, bool anySupplier);

    // The list, by company: key SuppID first.
    SqlStatement list() const;
    std::optional<SupplierRecord> load(qint64 id) const;
    std::optional<SupplierRecord> byCompany(const QString &company) const;
    std::optional<SupplierRecord> byAccount(const QString &acc) const;
    QStringList companies() const;

    enum class Field { None, Account, Company, Mobile, Contact };
    struct SaveResult {
        bool saved = false;
        Field focus = Field::None;
    };
    // Checks in order and stores (adding when s.id is 0); "Information saved" after the store. The
    // account of an existing supplier is never changed.
    SaveResult save(SupplierRecord &s);
    // Refuses a supplier that any GRV names; else asks and deletes. True when deleted.
    bool remove(qint64 id);

private:
    // An account already on file, whatever its case.
    bool accountOnFile(const QString &acc) const;

    Database &m_db;
};
