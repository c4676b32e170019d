/*
 * Lists inventory items that match a search text and an optional department, and passes the code
 * of the highlighted item to a ModifierAssignPanel that shows that item's modifier groups.
 * showPage resets the search and department controls, reloads the department names and runs
 * DoModifierSearch once. After that, any edit of the search text, choice in the department combo
 * or click on a radio button reruns the search. Each search makes the first result current, so the
 * panel follows the grid's current row, and an empty result passes an empty code.
 */
#include "ModifierAssignPage.h"

#include "common/ShowDbError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

ModifierAssignPage::ModifierAssignPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("ModAssignPage"));
    auto *grid = new QGridLayout(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtModMast"));
    m_search->setPlaceholderText(QStringLiteral("Search by description or code"));
    m_search->setClearButtonEnabled(true);
    auto *depts = new QHBoxLayout;
    m_all = new QRadioButton(QStringLiteral("All Departments"), this);
    m_select = new QRadioButton(QStringLiteral("Select Department"), this);
    m_dept = new QComboBox(this);
    m_dept->setObjectName(QStringLiteral("cmbModDeptSel"));
    depts->addWidget(m_all);
    depts->addWidget(m_select);
    depts->addWidget(m_dept, 1);
    m_items = new RowsModel(this);
    m_items->setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Inventory items")}});
    m_itemGrid = new QTableView(this);
    m_itemGrid->setObjectName(QStringLiteral("grdModStockLst"));
    m_itemGrid->setModel(m_items);
    m_itemGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_itemGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_itemGrid->verticalHeader()->hide();
    m_panel = new ModifierAssignPanel(db, this);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    grid->addWidget(m_search, 0, 0);
    grid->addLayout(depts, 1, 0);
    grid->addWidget(m_itemGrid, 2, 0);
    // The panel spans rows 0 to 2 of column 1, beside the search box, department choice and grid;
    // Exit sits below it in row 3.
    grid->addWidget(m_panel, 0, 1, 3, 1);
    grid->addWidget(exit, 3, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    connect(m_search, &QLineEdit::textChanged, this, &ModifierAssignPage::DoModifierSearch);
    // activated fires only on a user's choice, so the clear() and addItem() calls in showPage do
    // not start searches.
    connect(m_dept, &QComboBox::activated, this, &ModifierAssignPage::DoModifierSearch);
    // Both radio buttons share one handler: the combo is enabled only while "Select Department" is
    // checked, then the search reruns with or without the department.
    for (QRadioButton *r : {m_all, m_select})
        connect(r, &QRadioButton::clicked, this, [this] {
            m_dept->setEnabled(m_select->isChecked());
            DoModifierSearch();
        });
    // Follows the current row rather than the selection, so each click or arrow key sends that
    // row's item to the panel.
    connect(m_itemGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { selectItem(current.row()); });
    connect(exit, &QPushButton::clicked, this, &ModifierAssignPage::exitRequested);
}

void ModifierAssignPage::showPage()
{
    {
        // Blocking the signal keeps clear() from searching before the departments are reloaded;
        // the single search runs at the end.
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    m_all->setChecked(true);
    m_dept->setEnabled(false);
    m_dept->clear();
    showingDbErrors([&] {
        // The database error is raised only after the loop, so the rows read before a failure stay
        // in the combo.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT DeptName FROM Dept ORDER BY DeptName"));
        while (q.next())
            m_dept->addItem(q.value(0).toString());
        m_db.throwIfReadFailed(q);
    });
    DoModifierSearch();
}

void ModifierAssignPage::DoModifierSearch()
{
    // With "All Departments" checked the department is a null string, which modifierSearch treats
    // as no department condition.
    const QString dept = m_select->isChecked() ? m_dept->currentText() : QString();
    showingDbErrors([&] { m_items->load(m_db, Modifiers::modifierSearch(m_db, m_search->text(), dept)); });
    // The explicit selectItem below also covers an empty result, and a current row that did not
    // change, when currentRowChanged does not fire.
    if (m_items->rowCount() > 0)
        m_itemGrid->setCurrentIndex(m_items->index(0, 0));
    selectItem(m_itemGrid->currentIndex().row());
}

void ModifierAssignPage::selectItem(int row)
{
    // Rows outside the model, such as -1 from an invalid index, give an empty code, which the
    // panel shows as no item.
    m_panel->setItem(row >= 0 && row < m_items->rowCount() ? m_items->valueAt(row, QStringLiteral("StkCode")).toString() : QString());
}
