/*
 * For one item code, lists the modifier groups it does not offer yet and shows the ones it offers
 * in a table, changing the assignment through Modifiers. setItem stores the code and calls
 * refresh, which rebuilds both views from the database. Dropping list rows onto the table, or
 * pressing a row's Del button, writes the change and then refreshes again. m_groups mirrors the
 * available list row for row, so dropped row numbers index straight into it.
 */
#include "ModifierAssignPanel.h"

#include "backoffice/widgets/GridDrop.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

ModifierAssignPanel::ModifierAssignPanel(Database &db, QWidget *parent) : ItemEditTab(parent), m_rules(db)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available Instructions (drag onto the item)"), this));
    m_available = new QListWidget(this);
    m_available->setObjectName(QStringLiteral("grdModHeadList"));
    // Extended selection lets several groups be dragged in one drop; their row numbers arrive
    // together in assignRows.
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    makeDragSource(m_available);
    left->addWidget(m_available);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Instructions assigned to selected Item"), this));
    m_assigned = new QTableWidget(0, 2, this);
    m_assigned->setObjectName(QStringLiteral("grdModsAssigned"));
    m_assigned->setHorizontalHeaderLabels({QStringLiteral("Instruction group"), QString()});
    m_assigned->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_assigned->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_assigned->verticalHeader()->hide();
    m_assigned->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(m_assigned);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    // The available list is the only accepted drop source, so the row numbers handed on are
    // positions in m_groups.
    GridDrop::install(m_assigned, {m_available}, [this](QAbstractItemView *, const QList<int> &rows) { assignRows(rows); });
}

void ModifierAssignPanel::setItem(const QString &itemCode)
{
    m_item = itemCode;
    refresh();
}

void ModifierAssignPanel::refresh()
{
    m_available->clear();
    // Everything is cleared before the read, so a failed read leaves empty views rather than the
    // previous item's.
    m_assigned->setRowCount(0);
    m_groups.clear();
    QStringList names;
    showingDbErrors([&] {
        m_groups = m_rules.available(m_item);
        // With no item the assigned table stays empty while the available list is still filled.
        if (!m_item.isEmpty())
            names = m_rules.assigned(m_item);
    });
    for (const Modifiers::Group &g : m_groups)
        m_available->addItem(g.name);
    m_assigned->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        m_assigned->setItem(r, 0, new QTableWidgetItem(names[r]));
        // Each Del button captures its row number; every change ends in refresh, which rebuilds
        // the buttons, so the number stays matched to its row.
        auto *del = new QToolButton(m_assigned);
        del->setText(QStringLiteral("Del"));
        connect(del, &QToolButton::clicked, this, [this, r] { removeRow(r); });
        m_assigned->setCellWidget(r, 1, del);
    }
}

void ModifierAssignPanel::assignRows(const QList<int> &rows)
{
    // Dropping with no item code stops with a notice and writes nothing.
    if (m_item.isEmpty()) {
        ShowNotify(QStringLiteral("Please enter the item code first"), 1, 1, false);
        return;
    }
    showingDbErrors([&] {
        // Row numbers outside m_groups are skipped, and assign skips a group the item already
        // offers, so repeated drops add nothing.
        for (int row : rows)
            if (row >= 0 && row < m_groups.size())
                m_rules.assign(m_item, m_groups[row]);
    });
    // The views are rebuilt even after a failed write, so they show what is on file.
    refresh();
}

void ModifierAssignPanel::removeRow(int row)
{
    // The group name is taken from the cell; unassign deletes every Popups row that matches this
    // item and that name.
    const QTableWidgetItem *cell = m_assigned->item(row, 0);
    if (!cell || !ShowNotify(QStringLiteral("Delete this record?"), 3, 2, true))
        return;
    showingDbErrors([&] { m_rules.unassign(m_item, cell->text()); });
    refresh();
}
