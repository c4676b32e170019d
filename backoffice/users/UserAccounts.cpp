/*
 * Holds the rights catalogue and the checks and writes behind the Users and Profiles pages, all
 * through the shared Database. Each check returns a Refusal whose message is empty when the entry
 * passes. Each save locks the table's keys inside a transaction, repeats the uniqueness checks,
 * and returns that refusal without writing if another station got there first. Users point at
 * profiles by name in uProfile, so renaming a profile rewrites its users, and a delete is refused
 * while a user holds the name.
 */
#include "UserAccounts.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// These double as the group box captions; rightGroups keeps this order, which the Profiles page
// uses to find the first and last group.
const char *const PosAccess = "POS ACCESS";
const char *const BackOffice = "BACK OFFICE ACCESS";
const char *const SystemAccess = "SYSTEM ACCESS";
const char *const Tabs = "TAB MANAGEMENT";

} // namespace

const QVector<UserAccounts::Right> &UserAccounts::rights()
{
    // Each entry is a UserProfile column, its check box caption and its group; saveProfile writes
    // one column per entry and the page loads the same ones, so each right needs its column in
    // UserProfile.
    static const QVector<Right> all = {
        {"Menu", "Manager Menu", PosAccess},
        {"LockTill", "Lock Till", PosAccess},
        {"PrOn", "Printing On/Off", PosAccess},
        {"Drawer", "Open Drawer", PosAccess},
        {"Lookup", "Inventory Lookup", PosAccess},
        {"Reprint", "Reprint Bill", PosAccess},
        {"Tender", "Invoice Tender", PosAccess},
        {"Void", "Void", PosAccess},
        {"xPLU", "x PLU", PosAccess},
        {"PriceOver", "Price Override", PosAccess},
        {"Disc", "Discount", PosAccess},
        {"CnclTran", "Cancel Invoice", PosAccess},
        {"RSys", "POS Settings", PosAccess},
        {"DelLn", "Delete Line", PosAccess},
        {"OrderRpr", "Order Reprint", PosAccess},
        {"Refund", "Refund", PosAccess},
        {"Petty", "Cash Payout", PosAccess},
        {"OtherPay", "Non Cash/Card Payment Type", PosAccess},
        {"ReTender", "Re-Tender Bill", PosAccess},
        {"Accnt", "Account Management", PosAccess},
        {"Layby", "Layby Management", PosAccess},
        {"Cashup", "Cashup", PosAccess},
        {"DashBd", "Dashboard", PosAccess},
        {"ShiftCl", "Shift Close", PosAccess},
        {"XReport", "X Report", PosAccess},
        {"GrvQty", "Capture GRV quantity", PosAccess},
        {"StockLevel", "Stock Level listing", PosAccess},
        {"RAdd", "Add records", BackOffice},
        {"REdit", "Edit records", BackOffice},
        {"RDel", "Delete records", BackOffice},
        {"RPrnt", "Print Records", BackOffice},
        {"MMasterFl", "Master File Menu", BackOffice},
        {"MSetup", "Setup Menu", BackOffice},
        {"MPurchases", "Purchases Menu", BackOffice},
        {"MReports", "Reports Menu", BackOffice},
        {"MSystem", "System Menu", BackOffice},
        {"RLogin", "Back Office login", SystemAccess},
        {"Super", "Supervisor", SystemAccess},
        {"AutoRep", "Auto-report login", SystemAccess},
        {"KdsSetup", "KDS Setup", SystemAccess},
        {"ExitPos", "Exit POS", SystemAccess},
        {"DayEnd", "Day End", SystemAccess},
        {"TblRename", "Tab rename", Tabs},
        {"TblTransfer", "Tab transfer to waitron", Tabs},
        {"ItemTransfer", "Tab item transfer to table", Tabs},
        {"TblSplit", "Split tab ", Tabs},
    };
    // Built once on first call, so callers may keep the reference.
    return all;
}

QStringList UserAccounts::rightGroups()
{
    return {QLatin1String(PosAccess), QLatin1String(BackOffice), QLatin1String(SystemAccess), QLatin1String(Tabs)};
}

QStringList UserAccounts::stationList() const
{
    QStringList stations;
    QSqlQuery tills = m_db.exec(QStringLiteral("SELECT PosStn FROM PosCfg"));
    while (tills.next())
        stations << tills.value(0).toString();
    m_db.throwIfReadFailed(tills);
    // Station numbers in the order a person counts them: 2 before 10.
    std::stable_sort(stations.begin(), stations.end(), [](const QString &a, const QString &b) {
        bool aNumber = false, bNumber = false;
        const int x = a.toInt(&aNumber), y = b.toInt(&bNumber);
        // Numeric stations come first in numeric order, then the rest as plain strings: "10", "A",
        // "2" become "2", "10", "A". Equal numbers such as "02" and "2" keep their query order.
        if (aNumber && bNumber)
            return x < y;
        if (aNumber != bNumber)
            return aNumber;
        return a < b;
    });
    // "All" always leads, so the list is never empty, even with no PosCfg rows.
    QStringList list{QStringLiteral("All")};
    for (const QString &s : std::as_const(stations))
        list << QStringLiteral("Till") + s;
    return list;
}

QStringList UserAccounts::profileNames() const
{
    QStringList names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Name FROM UserProfile ORDER BY Name"));
    while (q.next())
        names << q.value(0).toString();
    m_db.throwIfReadFailed(q);
    return names;
}

UserAccounts::Refusal UserAccounts::checkUser(const UserEntry &entry, int editedId) const
{
    // The first failing check wins; the name is trimmed before the blank test, but the PIN is only
    // tested for emptiness.
    if (entry.name.trimmed().isEmpty())
        return {QStringLiteral("User Name cannot be blank"), Field::Name};
    if (entry.pin.isEmpty())
        return {QStringLiteral("User PIN cannot be blank"), Field::Pin};
    if (entry.confirmation.isEmpty())
        return {QStringLiteral("Confirmation PIN cannot be blank"), Field::Confirmation};
    if (entry.profile.isEmpty())
        return {QStringLiteral("Please select a user profile"), Field::Profile};
    if (entry.station.isEmpty())
        return {QStringLiteral("Please select Station access/limit"), Field::Station};
    // A PIN clash is reported before a confirmation mismatch, and both send the focus to the PIN.
    if (pinInUse(entry.pin, editedId))
        return {QStringLiteral("User PIN already in use"), Field::Pin};
    if (entry.pin != entry.confirmation)
        return {QStringLiteral("PIN and confirmation PIN do not match"), Field::Pin};
    if (nameInUse(QStringLiteral("Users"), entry.name, editedId))
        return {QStringLiteral("User NAME already in use"), Field::Name};
    return {};
}

// editedId excludes the edited user's own row, so keeping one's PIN is not a clash.
bool UserAccounts::pinInUse(const QString &pin, int editedId) const
{
    // PINs are compared as text: "0749" is not "749".
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Pin = ? AND UId <> ?"), {pin, editedId}).toInt() > 0;
}

bool UserAccounts::nameInUse(const QString &table, const QString &name, int editedId) const
{
    // The table name is spliced into the SQL, so only the fixed names Users and UserProfile are
    // passed. The name is trimmed like the stored one, so "anna " matches "Anna".
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("Name")) +
                           QStringLiteral(" AND UId <> ?"),
                       {name.trimmed(), editedId})
               .toInt() > 0;
}

UserAccounts::Saved UserAccounts::saveUser(const UserEntry &entry, int editedId) const
{
    const SqlValues values{{QStringLiteral("Station"), entry.station},
                           {QStringLiteral("Name"), entry.name.trimmed()},
                           {QStringLiteral("Pin"), entry.pin},
                           {QStringLiteral("uProfile"), entry.profile}};
    Saved saved;
    // Nothing is written before the checks below, and the refusal path returns before commit.
    Transaction transaction(m_db);
    // A PIN logs its user in, and a name names one user: another station may have given either since the check.
    m_db.exec(m_db.dialect().lockKeysSql(QStringLiteral("Users")));
    if (pinInUse(entry.pin, editedId))
        saved.refusal = {QStringLiteral("User PIN already in use"), Field::Pin};
    else if (nameInUse(QStringLiteral("Users"), entry.name, editedId))
        saved.refusal = {QStringLiteral("User NAME already in use"), Field::Name};
    if (saved.refusal.refused())
        return saved;
    // editedId >= 0 updates that UId; otherwise the insert's new id becomes Saved::id.
    if (editedId >= 0) {
        m_db.update(QStringLiteral("Users"), values, QStringLiteral("UId = ?"), {editedId});
        saved.id = editedId;
    } else {
        saved.id = int(m_db.insert(QStringLiteral("Users"), values));
    }
    transaction.commit();
    return saved;
}

UserAccounts::Refusal UserAccounts::checkUserDelete() const
{
    // Only a count of exactly one refuses, naming no field.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt() == 1)
        return {QStringLiteral("Deleting the last User will disable the system"), Field::None};
    return {};
}

void UserAccounts::deleteUser(int userId) const
{
    m_db.exec(QStringLiteral("DELETE FROM Users WHERE UId = ?"), {userId});
}

UserAccounts::Refusal UserAccounts::checkProfile(const QString &name, int editedId) const
{
    if (name.trimmed().isEmpty())
        return {QStringLiteral("Profile Name cannot be blank"), Field::Name};
    if (nameInUse(QStringLiteral("UserProfile"), name, editedId))
        return {QStringLiteral("Profile Name already in use"), Field::Name};
    return {};
}

UserAccounts::Saved UserAccounts::saveProfile(const QString &nameText, const QHash<QString, bool> &granted, int editedId) const
{
    const QString name = nameText.trimmed();
    SqlValues values{{QStringLiteral("Name"), name}};
    for (const Right &r : rights())
        values.push_back({QLatin1String(r.column), granted.value(QLatin1String(r.column), false)});
    // A right missing from granted is stored as false; UserLevel follows the Super box alone.
    values.push_back({QStringLiteral("UserLevel"), granted.value(QStringLiteral("Super"), false) ? 10 : 0});
    Saved saved;
    Transaction transaction(m_db);
    // Another station may have given a profile this name since the check.
    m_db.exec(m_db.dialect().lockKeysSql(QStringLiteral("UserProfile")));
    if (nameInUse(QStringLiteral("UserProfile"), name, editedId)) {
        saved.refusal = {QStringLiteral("Profile Name already in use"), Field::Name};
        return saved;
    }
    int id = editedId;
    if (editedId >= 0) {
        // The old name is read before the update so its users move in the same transaction. A
        // case-only rename such as "cashier" to "Cashier" differs here and also rewrites them,
        // matching case-insensitively.
        const QString oldName = m_db.scalar(QStringLiteral("SELECT Name FROM UserProfile WHERE UId = ?"), {editedId}).toString();
        m_db.update(QStringLiteral("UserProfile"), values, QStringLiteral("UId = ?"), {editedId});
        if (!oldName.isEmpty() && oldName != name)
            m_db.update(QStringLiteral("Users"), {{QStringLiteral("uProfile"), name}}, m_db.dialect().equalsIgnoringCase(QStringLiteral("uProfile")), {oldName});
    } else {
        // Only new profiles get AdminMain set, to false; an update leaves it as stored.
        values.push_back({QStringLiteral("AdminMain"), false});
        id = int(m_db.insert(QStringLiteral("UserProfile"), values));
    }
    transaction.commit();
    saved.id = id;
    return saved;
}

UserAccounts::Refusal UserAccounts::checkProfileDelete(const QString &name) const
{
    // Matches users without regard to case, as saveProfile does when it moves them on a rename.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE ") + m_db.dialect().equalsIgnoringCase(QStringLiteral("uProfile")), {name})
            .toInt() > 0)
        return {QStringLiteral("Cannot delete. Users are assigned to this profile"), Field::None};
    return {};
}

void UserAccounts::deleteProfile(int profileId) const
{
    m_db.exec(QStringLiteral("DELETE FROM UserProfile WHERE UId = ?"), {profileId});
}
