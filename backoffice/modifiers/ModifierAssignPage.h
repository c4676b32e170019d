#pragma once
// The assignment page (Inventory > Quick Edit > "Modifiers"): the items, found by description or code and
// narrowed to a department, and for the chosen item the modifier groups it offers.

#include "ModifierAssignPanel.h"
#include "backoffice/catalogue/CatalogueModels.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;

class ModifierAssignPage : public QWidget
{
    Q_OBJECT
public:
    ModifierAssignPage(Database &db, QWidget *parent = nullptr);

    // ModifiersGridClick.
    void showPage();
    // DoModifierSearch.
    void DoModifierSearch();

    QLineEdit *searchBox() const { return m_search; }
    QRadioButton *allDepartments() const { return m_all; }
    QRadioButton *selectDepartment() const { return m_select; }
    QComboBox *departmentList() const { return m_dept; }
    RowsModel *items() const { return m_items; }
    QTableView *itemGrid() const { return m_itemGrid; }
    ModifierAssignPanel *panel() const { return m_panel; }
    void selectItem(int row);

signals:
    void exitRequested();

private:
    Database &m_db;
    QLineEdit *m_search;
    QRadioButton *m_all, *m_select;
    QComboBox *m_dept;
    RowsModel *m_items;
    QTableView *m_itemGrid;
    ModifierAssignPanel *m_panel;
};
