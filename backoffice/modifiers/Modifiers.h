#pragma once
// Modifier groups and their entries (ModHead, ModDets), the groups each item offers (Popups), and the
// general instructions (GenInstruct, GoInstr) that the tills read when they take an order. The pages
// show these lists; every write happens here, with bound values and text cut to its column.

#include "backoffice/catalogue/CatalogueSearch.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Modifiers
{
public:
    explicit Modifiers(Database &db) : m_db(db) {}

    struct Group {
        qint64 rowId = 0; // MidIId
        int id = 0;       // ModID
        QString name;
    };
    struct Entry {
        qint64 id = 0; // ModDId; 0 for a row not stored yet
        int head = 0;
        QString desc;
        double amount = 0;
        QString plu; // the item the entry sells; empty for a plain instruction
    };
    struct Instruction {
        qint64 id = 0;
        QString desc;
        double amount = 0;
    };

    // ---- groups and entries ----
    QVector<Group> groups() const;
    std::optional<Group> group(int modId) const;
    // A new group numbered one past the highest number on file. Returns it.
    Group addGroup(const QString &name);
    void renameGroup(qint64 rowId, const QString &name);
    // The group's entries and the group itself, together or not at all.
    void deleteGroup(int modId);
    QVector<Entry> entries(int modId) const;
    // Stores a typed entry (inserting it when it has no id) under the group. Returns the refusal of the
    // data module's rule (the group has no name); nothing is stored then.
    QString storeEntry(const Group &group, Entry &entry);
    // An entry that sells the item: its description and first price; stored at once.
    Entry addItemEntry(const Group &group, const QString &code);
    void deleteEntry(qint64 id);
    // An item entry keeps the item's description; its charge may change.
    static bool canEditDescription(const Entry &entry) { return entry.plu.isEmpty(); }

    // ---- groups offered by an item ----
    // The groups the item does not offer yet.
    QVector<Group> available(const QString &itemCode) const;
    // The group names the item offers, in the order they were assigned.
    QStringList assigned(const QString &itemCode) const;
    // Offers the group with the item; false when it offers it already (nothing is added then).
    bool assign(const QString &itemCode, const Group &group);
    void unassign(const QString &itemCode, const QString &groupName);
    // The assignment page's item search: from 3 characters description or code; the department narrows it.
    static SqlStatement modifierSearch(const Database &db, const QString &text, const QString &department = QString());

    // ---- general instructions ----
    QVector<Instruction> instructions() const;
    // Stores a typed instruction (inserting it when it has no id; a new one's charge is 0).
    void storeInstruction(Instruction &instruction);
    void deleteInstruction(qint64 id);
    static constexpr int GlobalLineCount = 12;
    // The twelve kitchen lines of the first GoInstr row (empty texts when there is none).
    QStringList globalLines() const;
    // Stores the twelve lines in the first row, making it when the table is empty.
    void storeGlobalLines(const QStringList &lines);

private:
    // The Popups rows of an item (bound first) and a modifier group, whatever the case of either.
    QString itemAndGroup() const;

    Database &m_db;
};
