#pragma once
// The "Modifiers" page (Setup > Instructions > "for Items"): modifier groups, the chosen group's
// entries (typed instructions, or items dragged from the item list, each with a charge), and the item
// list with the master-item search.

#include "Modifiers.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>

class QLineEdit;
class QTableView;
class QTableWidget;

class ModifiersPage : public QWidget
{
    Q_OBJECT
public:
    ModifiersPage(Database &db, QWidget *parent = nullptr);

    // forItems1Click.
    void showPage();

    QTableWidget *groupGrid() const { return m_groups; }
    QTableWidget *entryGrid() const { return m_entries; }
    QTableView *itemGrid() const { return m_itemGrid; }
    RowsModel *items() const { return m_items; }
    QLineEdit *searchBox() const { return m_search; }
    int currentGroup() const; // ModID, 0 when none

    void selectGroup(int row);
    void btnModAddClick();
    void btnModEditClick();
    void btnModDelClick();
    void btnCancelClick(); // deletes the selected entry
    // grdModDetailsDragDrop: item rows dropped on the entries.
    void grdModDetailsDragDrop(const QList<int> &rows);

signals:
    void exitRequested();

private:
    void loadGroups(int keepModId);
    void loadEntries();
    void entryEdited(int row, int column);
    void search();

    Modifiers m_rules;
    Database &m_db;
    QVector<Modifiers::Group> m_groupList;
    QVector<Modifiers::Entry> m_entryList; // the rows shown; the last one, not stored, takes a new entry
    bool m_filling = false;
    QTableWidget *m_groups, *m_entries;
    QTableView *m_itemGrid;
    RowsModel *m_items;
    QLineEdit *m_search;
};
