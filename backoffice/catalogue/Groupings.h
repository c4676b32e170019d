#pragma once
// Groupings of linked items (StockSlave): a master item and its members, with the master's retail mode.

#include "CatalogueSearch.h"
#include "platform/Database.h"

#include <QString>
#include <QVector>

class Groupings
{
public:
    explicit Groupings(Database &db) : m_db(db) {}

    struct Member {
        qint64 id = 0;
        QString master, code, desc;
        double qty = 1;
    };
    struct Item {
        qint64 id = 0;
        QString code, barCode, desc;
        double cost = 0;
    };

    // False (after "No Inventory Items on file") when there are no items to group.
    bool open();
    QVector<Member> members(const QString &masterCode) const;
    // Items that may join the master's group: not in it already, not the master itself; the text filters
    // by description or code from minChars characters on.
    QVector<Item> available(const QString &masterCode, const QString &searchText, int minChars = 1) const;
    // The shared master-item search and the available-items search box of the page.
    QVector<Item> masters(const QString &searchText) const;

    // Adds a member with quantity 1; refuses one already in the group ("Item is already on the group").
    bool addMember(const QString &masterCode, const QString &memberCode);
    // Removes one member row of one group after "Delete selected Slave item?".
    bool removeMember(qint64 memberId);

    // While the recipe page is open the master's retail mode is left alone.
    void setKeepRetailMode(bool keep) { m_keepRetailMode = keep; }

private:
    // Sets the master's retail mode to "Lookup" when it is not; returns the notice to show then.
    QString markLookup(const QString &masterCode);

    Database &m_db;
    bool m_keepRetailMode = false;
};
