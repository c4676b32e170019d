/*
 * Edits modifier groups and their entries through Modifiers: a group table, an entry grid for the
 * current group, and a searchable item grid whose rows can be dragged onto the entries. loadGroups
 * reloads the groups and picks a current row, and then loadEntries fills the entry grid with the
 * stored entries plus one blank row for a new one. Cell edits are stored at once and the grid is
 * reloaded, while m_filling keeps the grid's own filling from being taken as edits. The buttons
 * add, rename and delete groups and delete an entry, after asking for a name or a confirmation.
 */
#include "ModifiersPage.h"

#include "common/ColumnEdits.h"
#include "NewModHead.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/widgets/GridCells.h"
#include "backoffice/widgets/GridDrop.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"
#include "common/formWorking.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QScopeGuard>

namespace {

QString charge(double amount)
{
    // Two decimals, for example 2.5 shows as "2.50".
    return QString::number(amount, 'f', 2);
}

} // namespace

ModifiersPage::ModifiersPage(Database &db, QWidget *parent) : QWidget(parent), m_rules(db), m_db(db)
{
    setObjectName(QStringLiteral("ModifiersPage"));
    auto *grid = new QGridLayout(this);
    m_groups = new QTableWidget(0, 1, this);
    m_groups->setObjectName(QStringLiteral("grdModGroup"));
    m_groups->setHorizontalHeaderLabels({QStringLiteral("Modifier Group")});
    m_groups->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_groups->verticalHeader()->hide();
    m_groups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groups->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_groups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_entries = new QTableWidget(0, 2, this);
    limitColumnEdits(m_entries, u"ModDets", {{0, u"ModDDesc"}});
    m_entries->setObjectName(QStringLiteral("grdModDetails"));
    m_entries->setHorizontalHeaderLabels({QStringLiteral("Instruction / Item"), QStringLiteral("Charge")});
    m_entries->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_entries->verticalHeader()->hide();
    m_items = new RowsModel(this);
    m_items->setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Inventory items (drag onto the group)")}});
    m_itemGrid = new QTableView(this);
    m_itemGrid->setObjectName(QStringLiteral("grdModStock"));
    m_itemGrid->setModel(m_items);
    m_itemGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_itemGrid->verticalHeader()->hide();
    // Several items can be dragged at once; each becomes its own entry.
    m_itemGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    makeDragSource(m_itemGrid);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtInvenSrch"));
    m_search->setPlaceholderText(QStringLiteral("Search items"));
    m_search->setClearButtonEnabled(true);

    auto *add = new QPushButton(QStringLiteral("New group"), this);
    auto *edit = new QPushButton(QStringLiteral("Rename group"), this);
    auto *del = new QPushButton(QStringLiteral("Delete group"), this);
    auto *delEntry = new QPushButton(QStringLiteral("Delete modifier"), this);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    grid->addWidget(new QLabel(QStringLiteral("Modifier groups"), this), 0, 0, 1, 3);
    grid->addWidget(m_groups, 1, 0, 1, 3);
    grid->addWidget(add, 2, 0);
    grid->addWidget(edit, 2, 1);
    grid->addWidget(del, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Modifiers of the group"), this), 0, 3);
    grid->addWidget(m_entries, 1, 3);
    grid->addWidget(delEntry, 2, 3, Qt::AlignLeft);
    grid->addWidget(m_search, 0, 4);
    grid->addWidget(m_itemGrid, 1, 4);
    grid->addWidget(exit, 2, 4, Qt::AlignRight);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(4, 2);

    // The rows passed on are positions in m_items, the item grid's model.
    GridDrop::install(m_entries, {m_itemGrid}, [this](QAbstractItemView *, const QList<int> &rows) { grdModDetailsDragDrop(rows); });
    // The first argument of currentCellChanged is the new row; the old position is ignored.
    connect(m_groups, &QTableWidget::currentCellChanged, this, [this](int row) { selectGroup(row); });
    connect(m_entries, &QTableWidget::cellChanged, this, &ModifiersPage::entryEdited);
    connect(m_search, &QLineEdit::textChanged, this, &ModifiersPage::search);
    connect(add, &QPushButton::clicked, this, &ModifiersPage::btnModAddClick);
    connect(edit, &QPushButton::clicked, this, &ModifiersPage::btnModEditClick);
    connect(del, &QPushButton::clicked, this, &ModifiersPage::btnModDelClick);
    connect(delEntry, &QPushButton::clicked, this, &ModifiersPage::btnCancelClick);
    connect(exit, &QPushButton::clicked, this, &ModifiersPage::exitRequested);
}

void ModifiersPage::showPage()
{
    const WorkingIndicator working;
    {
        // Blocking the signal keeps clear() from running a second search before the explicit one
        // below.
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    search();
    // No stored group has number 0 (addGroup starts at 1), so the first group becomes current.
    loadGroups(0);
}

void ModifiersPage::search()
{
    showingDbErrors([&] { m_items->load(m_db, CatalogueSearch::masterItems(m_db, m_search->text())); });
}

int ModifiersPage::currentGroup() const
{
    const int row = m_groups->currentRow();
    // 0 stands for no group selected; the callers test for it.
    return row >= 0 && row < m_groupList.size() ? m_groupList[row].id : 0;
}

void ModifiersPage::loadGroups(int keepModId)
{
    // When the read fails the table keeps its old rows and the entries are not reloaded.
    if (!showingDbErrors([&] { m_groupList = m_rules.groups(); }))
        return;
    {
        // Signals are blocked so setRowCount and setCurrentCell do not call selectGroup;
        // loadEntries runs once afterwards.
        const QSignalBlocker block(m_groups);
        m_groups->setRowCount(int(m_groupList.size()));
        // The default is the first row, or -1 when there are no groups; a row whose number equals
        // keepModId overrides it.
        int current = m_groupList.isEmpty() ? -1 : 0;
        for (int r = 0; r < m_groupList.size(); ++r) {
            m_groups->setItem(r, 0, new QTableWidgetItem(m_groupList[r].name));
            if (m_groupList[r].id == keepModId)
                current = r;
        }
        m_groups->setCurrentCell(current, 0);
    }
    loadEntries();
}

void ModifiersPage::selectGroup(int)
{
    loadEntries();
}

void ModifiersPage::loadEntries()
{
    // While m_filling is set, entryEdited ignores the cellChanged signals sent by setItem; the
    // scope guard clears it on every return.
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    m_entryList.clear();
    m_entries->setRowCount(0);
    const int modId = currentGroup();
    // With no current group the grid stays empty, without the blank row.
    if (modId == 0)
        return;
    if (!showingDbErrors([&] { m_entryList = m_rules.entries(modId); }))
        return;
    // A row to type the next instruction into.
    m_entryList << Modifiers::Entry{0, modId, QString(), TDM::NewModAmt, QString()};
    // The blank row has id 0, so storing it inserts a new entry.
    m_entries->setRowCount(int(m_entryList.size()));
    for (int r = 0; r < m_entryList.size(); ++r) {
        const Modifiers::Entry &e = m_entryList[r];
        auto *desc = new QTableWidgetItem(e.desc);
        // An entry that sells an item keeps the item's description, so that cell is read-only.
        if (!Modifiers::canEditDescription(e))
            desc->setFlags(desc->flags() & ~Qt::ItemIsEditable);
        m_entries->setItem(r, 0, desc);
        // A charge is shown only for stored rows; the blank row's cell stays empty, although its
        // entry holds NewModAmt.
        auto *amount = new QTableWidgetItem(e.id ? charge(e.amount) : QString());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_entries->setItem(r, 1, amount);
    }
}

void ModifiersPage::entryEdited(int row, int column)
{
    // Ignores the grid's own filling and rows outside m_entryList.
    if (m_filling || row < 0 || row >= m_entryList.size())
        return;
    // Only a copy is edited; the queued reload below replaces m_entryList with what is on file.
    Modifiers::Entry entry = m_entryList[row];
    // Charge text that cannot be read keeps the previous amount.
    if (column == 0)
        entry.desc = m_entries->item(row, 0)->text();
    else
        entry.amount = typedNumber(m_entries->item(row, 1)->text(), NumberField::money(QStringLiteral("Charge"), NumberField::Sign::Any)).value_or(entry.amount);
    const int modId = currentGroup();
    QString refusal;
    // When the group is not found, a Group with an empty name is passed, which storeEntry refuses.
    showingDbErrors([&] {
        const std::optional<Modifiers::Group> group = m_rules.group(modId);
        refusal = m_rules.storeEntry(group.value_or(Modifiers::Group{0, modId, QString()}), entry);
    });
    // A refused row is not stored; the grid shows what is on file again.
    TDM::RefusePost(refusal);
    // Queued so the grid is not rebuilt inside its own cellChanged handler; the reload runs after
    // this handler returns.
    QMetaObject::invokeMethod(this, &ModifiersPage::loadEntries, Qt::QueuedConnection);
}

void ModifiersPage::grdModDetailsDragDrop(const QList<int> &rows)
{
    // A drop with no current group writes nothing.
    if (currentGroup() == 0)
        return;
    showingDbErrors([&] {
        const std::optional<Modifiers::Group> group = m_rules.group(currentGroup());
        if (!group)
            return;
        // Each dropped item is stored at once; a refusal thrown by addItemEntry stops the
        // remaining rows.
        for (int row : rows)
            if (row >= 0 && row < m_items->rowCount())
                m_rules.addItemEntry(*group, m_items->valueAt(row, QStringLiteral("StkCode")).toString());
    });
    loadEntries();
}

void ModifiersPage::btnModAddClick()
{
    // An empty starting name is used for a new group.
    TfrmNewModHead dialog(QString(), this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    Modifiers::Group added;
    // Reloading with the new number makes the new group current; after a failure nothing is
    // reloaded.
    if (showingDbErrors([&] { added = m_rules.addGroup(dialog.name()); }))
        loadGroups(added.id);
}

void ModifiersPage::btnModEditClick()
{
    const int row = m_groups->currentRow();
    if (row < 0 || row >= m_groupList.size())
        return;
    TfrmNewModHead dialog(m_groupList[row].name, this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    // A copy is kept because loadGroups replaces m_groupList; the reload runs whether or not the
    // rename succeeded.
    const Modifiers::Group g = m_groupList[row];
    showingDbErrors([&] { m_rules.renameGroup(g.rowId, dialog.name()); });
    loadGroups(g.id);
}

void ModifiersPage::btnModDelClick()
{
    const int modId = currentGroup();
    // Nothing is deleted without a current group and a confirmed prompt.
    if (modId == 0 || !ShowNotify(QStringLiteral("Instructions in this group will also be deleted.\r\rAre you sure?"), 3, 2, true))
        return;
    showingDbErrors([&] { m_rules.deleteGroup(modId); });
    loadGroups(0);
}

void ModifiersPage::btnCancelClick()
{
    const int row = m_entries->currentRow();
    // The blank row has id 0 and is not on file, so there is nothing to delete.
    if (row < 0 || row >= m_entryList.size() || m_entryList[row].id == 0)
        return;
    if (!ShowNotify(QStringLiteral("Delete this modifier?"), 3, 2, true))
        return;
    const qint64 id = m_entryList[row].id;
    showingDbErrors([&] { m_rules.deleteEntry(id); });
    loadEntries();
}
