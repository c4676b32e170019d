#pragma once
// The rules of the Users and Profiles pages: who may log in (Users) and what each rights profile
// grants (UserProfile). The checks run in the order the pages show them and name the field that takes
// the focus; every lookup binds its values, so names with quotes work.
//
//     UserAccounts accounts(db);
//     UserAccounts::UserEntry anna{"Anna", "1234", "1234", "Cashier", "Till1"};
//     if (auto refusal = accounts.checkUser(anna, -1); !refusal.refused())
//         accounts.saveUser(anna, -1); // .refusal when another station took the PIN or name meanwhile

#include "platform/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class UserAccounts
{
public:
    explicit UserAccounts(Database &db) : m_db(db) {}

    enum class Field { None, Name, Pin, Confirmation, Profile, Station };
    struct Refusal {
        QString message;
        Field field = Field::None;
        bool refused() const { return !message.isEmpty(); }
    };

    // ---- Users ----
    struct UserEntry {
        QString name, pin, confirmation, profile, station;
    };
    // "All", then "Till" and the station number of every till, in the tills' order.
    QStringList stationList() const;
    QStringList profileNames() const;
    // editedId: the user being edited, -1 for a new one. Throws DbError.
    Refusal checkUser(const UserEntry &entry, int editedId) const;
    // What a save stored (id) or, when another station took the PIN or the name since the check, the
    // refusal that check gives, with nothing stored.
    struct Saved {
        int id = -1;
        Refusal refusal;
    };
    // Checks the PIN and the name again inside the save's transaction and writes the user; Saved::id is
    // its UId. Throws DbError.
    Saved saveUser(const UserEntry &entry, int editedId) const;
    // The refusal of a delete (the last user), empty when the user may go.
    Refusal checkUserDelete() const;
    void deleteUser(int userId) const;

    // ---- Profiles ----
    struct Right {
        const char *column;
        const char *caption;
        const char *group;
    };
    // The 46 rights of a profile with their captions, by group: "POS ACCESS", "BACK OFFICE ACCESS",
    // "SYSTEM ACCESS", "TAB MANAGEMENT".
    static const QVector<Right> &rights();
    static QStringList rightGroups();
    Refusal checkProfile(const QString &name, int editedId) const;
    // Checks the name again inside the save's transaction and writes the name, the rights and UserLevel
    // (10 with Supervisor, else 0). A renamed profile takes its users along, so that none is locked out.
    // Saved::id is the profile's UId. Throws DbError.
    Saved saveProfile(const QString &name, const QHash<QString, bool> &granted, int editedId) const;
    Refusal checkProfileDelete(const QString &name) const;
    void deleteProfile(int profileId) const;

private:
    bool pinInUse(const QString &pin, int editedId) const;
    // A name (trimmed) another row of Users or UserProfile holds, whatever its case.
    bool nameInUse(const QString &table, const QString &name, int editedId) const;

    Database &m_db;
};
