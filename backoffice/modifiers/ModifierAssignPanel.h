#pragma once
// The groups one item offers and the groups it may still offer, side by side: a group dragged from the
// available list onto the assigned list is offered with the item, and an assigned group's "Del" button
// takes it away after "Delete this record?". The assignment page and the item edit page's
// "Item Instructions" tab both show one.

#include "Modifiers.h"
#include "backoffice/catalogue/ItemEditPage.h"

class QListWidget;
class QTableWidget;

class ModifierAssignPanel : public ItemEditTab
{
    Q_OBJECT
public:
    ModifierAssignPanel(Database &db, QWidget *parent = nullptr);

    // The item whose groups are shown; an empty code shows no assignment (a new item).
    void setItem(const QString &itemCode) override;
    QString item() const { return m_item; }
    void refresh();

    // grdModsAssignedDragDrop / grdModDetDragDrop: assigns the available groups in rows.
    void assignRows(const QList<int> &rows);
    // The "Del" button of an assigned row.
    void removeRow(int row);

    QListWidget *availableList() const { return m_available; }
    QTableWidget *assignedList() const { return m_assigned; }

private:
    Modifiers m_rules;
    QString m_item;
    QVector<Modifiers::Group> m_groups; // what the available list shows
    QListWidget *m_available;
    QTableWidget *m_assigned;
};
