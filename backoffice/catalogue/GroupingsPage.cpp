/*
 * Lays out three columns: the master items with a search box, the chosen master's members in a
 * table, and the items that may join, with their own search box. Changing the master search
 * reloads the masters, which selects the first one and reloads the other two lists. Choosing a
 * master, adding or removing reloads the members and the available items. Every database call goes
 * through showingDbErrors, so a failure is shown and the page keeps what it already has.
 */
#include "GroupingsPage.h"
#include "ItemTextRules.h"

#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// List rows carry the item code under CodeRole. The first cell of a member row carries the
// StockSlave row id under IdRole, which removeMember passes on.
const int CodeRole = Qt::UserRole;
const int IdRole = Qt::UserRole + 1;

} // namespace

GroupingsPage::GroupingsPage(Database &db, QWidget *parent) : QWidget(parent), m_groupings(db)
{
    setObjectName(QStringLiteral("ComboPage"));
    auto *grid = new QGridLayout(this);
    m_masterSearch = new QLineEdit(this);
    m_masterSearch->setObjectName(QStringLiteral("edtStkMast"));
    m_masterSearch->setClearButtonEnabled(true);
    m_masters = new QListWidget(this);
    m_members = new QTableWidget(0, 3, this);
    m_members->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Qty")});
    m_members->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_members->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_members->verticalHeader()->hide();
    m_members->setAcceptDrops(true);
    m_members->viewport()->setAcceptDrops(true);
    // Drops land on the table's viewport, so the filter is installed there and eventFilter decides
    // which drags are taken.
    m_members->viewport()->installEventFilter(this);
    m_availableSearch = new QLineEdit(this);
    m_availableSearch->setObjectName(QStringLiteral("edtStkGrp"));
    m_availableSearch->setClearButtonEnabled(true);
    m_available = new QListWidget(this);
    m_available->setDragEnabled(true);
    m_available->setDragDropMode(QAbstractItemView::DragOnly);
    auto *remove = new QPushButton(QStringLiteral("Delete"), this);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);

    grid->addWidget(new QLabel(QStringLiteral("Master items"), this), 0, 0);
    grid->addWidget(m_masterSearch, 1, 0);
    grid->addWidget(m_masters, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Linked items"), this), 0, 1);
    grid->addWidget(m_members, 2, 1);
    grid->addWidget(remove, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Available items"), this), 0, 2);
    grid->addWidget(m_availableSearch, 1, 2);
    grid->addWidget(m_available, 2, 2);
    grid->addWidget(exit, 3, 2, Qt::AlignRight);

    connect(m_masterSearch, &QLineEdit::textChanged, this, &GroupingsPage::loadMasters);
    connect(m_masters, &QListWidget::currentRowChanged, this, &GroupingsPage::selectMaster);
    // Typing in the available search filters from the first character. A reload after choosing a
    // master or changing the group uses a minimum of 3, so a shorter search text then shows the
    // full list.
    connect(m_availableSearch, &QLineEdit::textChanged, this, [this] { loadAvailable(1); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { addAvailable(m_available->row(item)); });
    connect(remove, &QPushButton::clicked, this, [this] { removeMember(m_members->currentRow()); });
    // m_fromButton, set by showPage, tells the receiver whether Exit goes back to the item list.
    connect(exit, &QPushButton::clicked, this, [this] { emit exitRequested(m_fromButton); });
}

bool GroupingsPage::showPage(bool fromButton)
{
    m_fromButton = fromButton;
    bool open = false;
    // A database failure and an empty Stock table both return false and leave the lists as they
    // were.
    if (!showingDbErrors([&] { open = m_groupings.open(); }) || !open)
        return false;
    // The blocker keeps clear() from running loadMasters through textChanged. loadMasters is then
    // called once directly.
    const QSignalBlocker block(m_masterSearch);
    m_masterSearch->clear();
    loadMasters();
    return true;
}

QString GroupingsPage::currentMaster() const
{
    const QListWidgetItem *item = m_masters->currentItem();
    return item ? item->data(CodeRole).toString() : QString();
}

void GroupingsPage::loadMasters()
{
    // A search text that ItemTextRules refuses leaves all three lists as they are.
    if (ItemTextRules::refusedSearch(m_masterSearch->text()))
        return;
    // The master list's signals are blocked so that clear() and setCurrentRow() do not call
    // selectMaster. The two loads below run once instead, the available list with a minimum of 1.
    const QSignalBlocker block(m_masters);
    m_masters->clear();
    showingDbErrors([&] {
        for (const Groupings::Item &item : m_groupings.masters(m_masterSearch->text())) {
            auto *row = new QListWidgetItem(item.desc + QStringLiteral("  (") + item.code + QLatin1Char(')'), m_masters);
            row->setData(CodeRole, item.code);
        }
    });
    if (m_masters->count() > 0)
        m_masters->setCurrentRow(0);
    loadMembers();
    loadAvailable(1);
}

void GroupingsPage::selectMaster(int)
{
    loadMembers();
    loadAvailable(3);
}

void GroupingsPage::loadMembers()
{
    m_members->setRowCount(0);
    const QString master = currentMaster();
    // With no master, for example when the search matched nothing, the table stays empty.
    if (master.isEmpty())
        return;
    QVector<Groupings::Member> members;
    if (!showingDbErrors([&] { members = m_groupings.members(master); }))
        return;
    m_members->setRowCount(int(members.size()));
    for (int r = 0; r < members.size(); ++r) {
        auto *code = new QTableWidgetItem(members[r].code);
        code->setData(IdRole, members[r].id);
        m_members->setItem(r, 0, code);
        m_members->setItem(r, 1, new QTableWidgetItem(members[r].desc));
        // Quantities show three decimals: 1 becomes "1.000" and 0.25 becomes "0.250".
        QString qty = QString::number(members[r].qty, 'f', 3);
        m_members->setItem(r, 2, new QTableWidgetItem(qty));
    }
}

void GroupingsPage::loadAvailable(int minChars)
{
    if (ItemTextRules::refusedSearch(m_availableSearch->text()))
        return;
    // The list is emptied before the master check, so nothing is offered when there is no master.
    m_available->clear();
    const QString master = currentMaster();
    if (master.isEmpty())
        return;
    QVector<Groupings::Item> items;
    if (!showingDbErrors([&] { items = m_groupings.available(master, m_availableSearch->text(), minChars); }))
        return;
    for (const Groupings::Item &item : items) {
        auto *row = new QListWidgetItem(item.desc + QStringLiteral("  (") + item.code + QLatin1Char(')'), m_available);
        row->setData(CodeRole, item.code);
    }
}

void GroupingsPage::addAvailable(int row)
{
    const QListWidgetItem *item = m_available->item(row);
    const QString master = currentMaster();
    if (!item || master.isEmpty())
        return;
    bool added = false;
    // Refusals such as a duplicate member are shown inside addMember and return false. Only a real
    // addition reloads the lists.
    showingDbErrors([&] { added = m_groupings.addMember(master, item->data(CodeRole).toString()); });
    if (added) {
        loadMembers();
        loadAvailable(3);
    }
}

void GroupingsPage::removeMember(int row)
{
    const QTableWidgetItem *item = m_members->item(row, 0);
    // A row of -1, when nothing is current, finds no item and does nothing.
    if (!item)
        return;
    bool removed = false;
    // Groupings::removeMember asks first, so a No or an unknown row leaves the lists unchanged.
    showingDbErrors([&] { removed = m_groupings.removeMember(item->data(IdRole).toLongLong()); });
    if (removed) {
        loadMembers();
        loadAvailable(3);
    }
}

bool GroupingsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_members->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            // Only drags started from the available list are accepted. Any other drag falls
            // through to QWidget::eventFilter.
            if (drag->source() == m_available) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() == m_available) {
                // Every available item dragged along joins the group.
                const QList<QListWidgetItem *> dragged = m_available->selectedItems();
                for (QListWidgetItem *item : dragged)
                    addAvailable(m_available->row(item));
                // Accepting the drop and returning true keeps the event from reaching the table's
                // own drop handling.
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
