/*
 * Builds and drives the item page of the touch layout: a side column with the category choices,
 * show options, search box, item grid and colour choices, beside three stacked panels of touch
 * keys. showPage reads the categories and departments, and LoadQTButtons fills the item grid and
 * the keys from the stored buttons of the department button shown (m_shownCategory). Items reach a
 * key by a drop from the grid or by Update on the selected key, taking the colours of the two
 * ColourChoice buttons. m_loaded is false until showPage has finished and again after Exit; while
 * it is false a category change does not save the department shown before.
 */
#include "ItemLayoutPage.h"

#include "backoffice/widgets/GridDrop.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// m_keys collects the keys of the three panels in panel order, so m_keys[n - 1] is key n, which
// key() relies on.
ItemLayoutPage::ItemLayoutPage(Database &db, QWidget *parent) : QWidget(parent), m_layout(db)
{
    setObjectName(QStringLiteral("QTItemPage"));
    auto *layout = new QHBoxLayout(this);
    auto *side = new QVBoxLayout;
    auto *choices = new QGridLayout;
    m_setupCategory = new QComboBox(this);
    m_setupCategory->setObjectName(QStringLiteral("cmbDept"));
    m_inventoryCategory = new QComboBox(this);
    m_inventoryCategory->setObjectName(QStringLiteral("cmbInvDept"));
    choices->addWidget(new QLabel(QStringLiteral("Setup Category"), this), 0, 0);
    choices->addWidget(m_setupCategory, 0, 1);
    choices->addWidget(new QLabel(QStringLiteral("Inventory Category"), this), 1, 0);
    choices->addWidget(m_inventoryCategory, 1, 1);
    side->addLayout(choices);
    m_showSetup = new QRadioButton(QStringLiteral("Show setup category only"), this);
    m_showSelected = new QRadioButton(QStringLiteral("Show selected category"), this);
    m_showAll = new QRadioButton(QStringLiteral("Show all inventory items"), this);
    // A QButtonGroup is exclusive by default, so only one show option is checked, and its
    // buttonClicked lets any of them reach rdDeptShowClick.
    auto *show = new QButtonGroup(this);
    for (QRadioButton *r : {m_showSetup, m_showSelected, m_showAll}) {
        show->addButton(r);
        side->addWidget(r);
    }
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search items"));
    m_search->setClearButtonEnabled(true);
    side->addWidget(m_search);
    // Only StkDesc and StkCode get grid columns; cxButton3Click also reads StkDept by name through
    // valueAt.
    m_items = new RowsModel(this);
    m_items->setColumns({{QStringLiteral("StkDesc"), QStringLiteral("Item")}, {QStringLiteral("StkCode"), QStringLiteral("Code")}});
    m_itemGrid = new QTableView(this);
    m_itemGrid->setObjectName(QStringLiteral("grdQTItems"));
    m_itemGrid->setModel(m_items);
    m_itemGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_itemGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_itemGrid->verticalHeader()->hide();
    // The grid is the only source the key drop targets accept, as GridDrop::install below is given
    // just m_itemGrid.
    makeDragSource(m_itemGrid);
    side->addWidget(m_itemGrid, 1);
    m_face = new ColourChoice(QStringLiteral("Button colour"), TouchButton::FreeFace, this);
    m_font = new ColourChoice(QStringLiteral("Font colour"), TouchButton::White, this);
    side->addWidget(m_face);
    side->addWidget(m_font);
    // Without a hint the tooltip is set to an empty string, so the button shows none.
    const auto button = [this](const QString &caption, const QString &hint = QString()) {
        auto *b = new QPushButton(caption, this);
        b->setToolTip(hint);
        return b;
    };
    auto *commands = new QGridLayout;
    auto *update = button(QStringLiteral("Update"), QStringLiteral("Assign PLU to selected button"));
    auto *clear = button(QStringLiteral("Clear"), QStringLiteral("Reset selected button"));
    auto *rename = button(QStringLiteral("Rename"));
    auto *sort = button(QStringLiteral("Sort"));
    auto *reset = button(QStringLiteral("Reset"), QStringLiteral("Reset to previous"));
    m_save = button(QStringLiteral("Save"));
    auto *exit = button(QStringLiteral("Exit"));
    commands->addWidget(update, 0, 0);
    commands->addWidget(clear, 0, 1);
    commands->addWidget(rename, 1, 0);
    commands->addWidget(sort, 1, 1);
    commands->addWidget(reset, 2, 0);
    commands->addWidget(m_save, 2, 1);
    commands->addWidget(exit, 3, 1);
    side->addLayout(commands);
    layout->addLayout(side, 1);

    auto *right = new QVBoxLayout;
    auto *pages = new QHBoxLayout;
    const char *pageCaptions[] = {"Buttons 1 - 36", "Buttons 37 - 72", "Buttons 73 - 108"};
    QList<QPushButton *> pageButtons;
    // Checkable and auto-exclusive, so exactly one page button stays checked; a click shows its
    // panel.
    for (int i = 0; i < 3; ++i) {
        auto *b = button(QLatin1String(pageCaptions[i]));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        pages->addWidget(b);
        pageButtons << b;
        connect(b, &QPushButton::clicked, this, [this, i] { showPanel(i); });
    }
    right->addLayout(pages);
    m_panels = new QStackedWidget(this);
    for (int i = 0; i < 3; ++i) {
        // Panel i holds the keys from 1 + i * PageButtons on, named btnQS plus the number, so with
        // 36 per page panel 1 starts at btnQS37.
        auto *panel = new TouchPanel(TouchGeometry::ItemGrid, 1 + i * TouchLayout::PageButtons, TouchLayout::PageButtons, QStringLiteral("btnQS"), m_panels);
        m_panels->addWidget(panel);
        m_keys << panel->keys();
    }
    // Keeps the page buttons in step when the panel is changed from code through showPanel, not
    // only by a click.
    connect(m_panels, &QStackedWidget::currentChanged, this, [pageButtons](int i) { pageButtons[i]->setChecked(true); });
    pageButtons[0]->setChecked(true);
    right->addWidget(m_panels, 1);
    layout->addLayout(right, 3);

    for (TouchKey *key : m_keys) {
        const int n = key->number();
        connect(key, &TouchKey::clicked, this, [this, n] { btnQS22Click(n); });
        // Only the first dropped row is used, and a drop with no rows is ignored.
        GridDrop::install(key, {m_itemGrid}, [this, n](QAbstractItemView *, const QList<int> &rows) {
            if (!rows.isEmpty())
                btnQS1DragDrop(n, rows.first());
        });
    }

    // Single shot and restarted on each key press, so the search runs 500 ms after the last key,
    // not once per key.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(500);
    connect(m_searchTimer, &QTimer::timeout, this, &ItemLayoutPage::SearchTimerTimer);
    m_search->installEventFilter(this);
    // The clear button empties the box, which restarts the pause as a key does.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_searchTimer->start();
    });
    connect(m_setupCategory, &QComboBox::activated, this, &ItemLayoutPage::cmbDeptPropertiesChange);
    connect(m_inventoryCategory, &QComboBox::activated, this, &ItemLayoutPage::cmbDeptPropertiesChange);
    connect(show, &QButtonGroup::buttonClicked, this, &ItemLayoutPage::rdDeptShowClick);
    connect(update, &QPushButton::clicked, this, &ItemLayoutPage::cxButton3Click);
    connect(clear, &QPushButton::clicked, this, &ItemLayoutPage::btnClearItemClick);
    connect(rename, &QPushButton::clicked, this, &ItemLayoutPage::btnRenameTouchClick);
    connect(sort, &QPushButton::clicked, this, &ItemLayoutPage::btnSortItemClick);
    connect(reset, &QPushButton::clicked, this, &ItemLayoutPage::btnResetQTClick);
    connect(m_save, &QPushButton::clicked, this, &ItemLayoutPage::btnSaveQTClick);
    // m_loaded is cleared so a later category change does not save before the next showPage, and
    // the timer is stopped so a pending search cannot run after leaving.
    connect(exit, &QPushButton::clicked, this, [this] {
        m_loaded = false;
        m_searchTimer->stop();
        emit exitRequested();
    });
}

bool ItemLayoutPage::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches; returning the base result lets the key press still reach the line
    // edit.
    if (watched == m_search && event->type() == QEvent::KeyPress)
        m_searchTimer->start(); // edtSearchKeyPress: the search runs once typing pauses
    return QWidget::eventFilter(watched, event);
}

QRadioButton *ItemLayoutPage::showOption(TouchLayout::ItemShow show) const
{
    switch (show) {
    case TouchLayout::ItemShow::SetupCategory: return m_showSetup;
    case TouchLayout::ItemShow::SelectedCategory: return m_showSelected;
    case TouchLayout::ItemShow::AllItems: return m_showAll;
    }
    // Reached only for a value outside the three cases.
    return m_showSetup;
}

bool ItemLayoutPage::showPage()
{
    m_loaded = false;
    bool items = false;
    QStringList departments;
    // Categories and departments are read only when Stock has a row; if the block reports a
    // database failure the page returns false without a message of its own.
    if (!showingDbErrors([&] {
            items = m_layout.hasItems();
            if (items) {
                m_categories = m_layout.categories();
                departments = m_layout.inventoryDepartments();
            }
        }))
        return false;
    if (!items) {
        ShowNotify(QStringLiteral("No Inventory Items on file"), 1, 1, false);
        return false;
    }
    // Empty when every department button still has the free caption, since categories() leaves
    // those out.
    if (m_categories.isEmpty()) {
        ShowNotify(QStringLiteral("No Quick Touch categories on file"), 1, 1, false);
        return false;
    }
    {
        // Signals are blocked while the boxes are refilled, so no change handler runs against
        // half-filled lists.
        const QSignalBlocker a(m_setupCategory), b(m_inventoryCategory);
        m_setupCategory->clear();
        for (const TouchLayout::Category &c : m_categories)
            m_setupCategory->addItem(c.caption, c.idx);
        m_inventoryCategory->clear();
        m_inventoryCategory->addItems(departments);
        m_setupCategory->setCurrentIndex(0);
    }
    m_face->setValue(TouchButton::FreeFace);
    m_showSetup->setChecked(true);
    // Cleared with signals blocked so the textChanged handler does not start a search that would
    // replace the item list loaded next.
    m_search->blockSignals(true);
    m_search->clear();
    m_search->blockSignals(false);
    // The first category, matching the setup combo's index 0 set above.
    m_shownCategory = 0;
    LoadQTButtons();
    // Saving by the button needs the RAdd right.
    m_save->setEnabled(GlobVars::UserRights.RAdd);
    showPanel(0);
    // Set last, so a change during loading cannot save over the stored buttons.
    m_loaded = true;
    return true;
}

int ItemLayoutPage::shownCategory() const
{
    // Gives -1 while no valid category is shown, for example before the first showPage; callers
    // then load or save nothing.
    return m_shownCategory >= 0 && m_shownCategory < m_categories.size() ? m_categories[m_shownCategory].idx : -1;
}

int ItemLayoutPage::shownPanel() const
{
    return m_panels->currentIndex();
}

void ItemLayoutPage::showPanel(int panel)
{
    m_panels->setCurrentIndex(panel);
}

TouchLayout::ItemSet ItemLayoutPage::buttons() const
{
    TouchLayout::ItemSet set;
    // Built in m_keys order, so entry k is the button of key k + 1.
    for (TouchKey *key : m_keys)
        set << key->button();
    return set;
}

// The department filter depends on the show option: the setup option uses the department name
// stored on the shown department button, the selected option uses the inventory combo's text, and
// all items ignores it. The first row is made current so Update has a row without a click.
void ItemLayoutPage::loadItemList()
{
    if (m_shownCategory < 0)
        return;
    TouchLayout::ItemShow show = TouchLayout::ItemShow::SetupCategory;
    QString dept = m_categories[m_shownCategory].deptName;
    if (m_showSelected->isChecked()) {
        show = TouchLayout::ItemShow::SelectedCategory;
        dept = m_inventoryCategory->currentText();
    } else if (m_showAll->isChecked()) {
        show = TouchLayout::ItemShow::AllItems;
    }
    showingDbErrors([&] { m_items->load(m_layout.database(), TouchLayout::itemList(m_layout.database(), show, dept)); });
    if (m_items->rowCount() > 0)
        m_itemGrid->setCurrentIndex(m_items->index(0, 0));
}

// The item list is reloaded before the stored buttons; if reading the buttons fails, the keys keep
// what they showed. Every key is unframed and m_selected cleared, so Update, Clear and Rename do
// nothing until a key is clicked again.
void ItemLayoutPage::LoadQTButtons()
{
    loadItemList();
    TouchLayout::ItemSet stored;
    if (!showingDbErrors([&] { stored = m_layout.loadItemButtons(shownCategory()); }))
        return;
    for (TouchKey *key : m_keys) {
        key->setButton(stored[key->number() - 1]);
        key->setSelected(false);
    }
    m_selected = nullptr;
}

// Returns false without writing when no department button is shown, which also stops
// cmbDeptPropertiesChange from switching.
bool ItemLayoutPage::btnSaveQTClick()
{
    if (shownCategory() < 0)
        return false;
    return showingDbErrors([&] { m_layout.saveItemButtons(shownCategory(), buttons()); });
}

// Connected to both combo boxes, so a choice in the inventory box also saves and reloads; the
// category shown is always taken from the setup box. If the save fails, the department shown and
// its unsaved keys stay as they are.
void ItemLayoutPage::cmbDeptPropertiesChange()
{
    // The department shown so far is stored first, whatever the user's rights: the change itself saves.
    if (m_loaded && !btnSaveQTClick())
        return;
    m_shownCategory = m_setupCategory->currentIndex();
    LoadQTButtons();
}

// Besides the item list this reloads the keys from the database, so key edits not yet saved are
// replaced.
void ItemLayoutPage::rdDeptShowClick()
{
    LoadQTButtons();
}

// Stopped for direct calls too. The search covers all of Stock whatever show option is checked;
// text shorter than four characters lists every item, see itemSearch.
void ItemLayoutPage::SearchTimerTimer()
{
    m_searchTimer->stop();
    showingDbErrors([&] { m_items->load(m_layout.database(), TouchLayout::itemSearch(m_layout.database(), m_search->text())); });
}

// Selects the key and loads its colours into the choices; for a key in use, the first grid row
// whose StkDesc equals its caption is made current and scrolled to. A renamed caption finds no row
// and leaves the grid as it was.
void ItemLayoutPage::btnQS22Click(int number)
{
    selectTouchKey(m_selected, key(number), m_face, m_font);
    if (m_selected->button().isFree())
        return;
    for (int r = 0; r < m_items->rowCount(); ++r)
        if (m_items->valueAt(r, QStringLiteral("StkDesc")).toString() == m_selected->button().caption) {
            m_itemGrid->setCurrentIndex(m_items->index(r, 0));
            m_itemGrid->scrollTo(m_items->index(r, 0));
            break;
        }
}

// Rows outside the model are ignored. Caption, code and colours come from the row and the choices;
// other fields, deptName among them, are kept from the key's button. The font colour is also the
// hover colour. Ending with btnQS22Click leaves the dropped key selected.
void ItemLayoutPage::btnQS1DragDrop(int number, int row)
{
    if (row < 0 || row >= m_items->rowCount())
        return;
    TouchButton b = key(number)->button();
    b.caption = m_items->valueAt(row, QStringLiteral("StkDesc")).toString();
    b.code = m_items->valueAt(row, QStringLiteral("StkCode")).toString();
    b.face = m_face->value();
    b.font = b.hover = m_font->value();
    key(number)->setButton(b);
    btnQS22Click(number);
}

// Needs both a selected key and a current grid row; unlike a drop, it also copies the item's
// StkDept into deptName.
void ItemLayoutPage::cxButton3Click()
{
    const QModelIndex current = m_itemGrid->currentIndex();
    if (!m_selected || !current.isValid())
        return;
    TouchButton b = m_selected->button();
    b.caption = m_items->valueAt(current.row(), QStringLiteral("StkDesc")).toString();
    b.code = m_items->valueAt(current.row(), QStringLiteral("StkCode")).toString();
    b.deptName = m_items->valueAt(current.row(), QStringLiteral("StkDept")).toString();
    b.face = m_face->value();
    b.font = b.hover = m_font->value();
    m_selected->setButton(b);
}

void ItemLayoutPage::btnClearItemClick()
{
    if (!m_selected)
        return;
    TouchButton b = m_selected->button();
    // clear() resets caption, code and colours but not deptName, hence the separate line.
    b.clear();
    b.deptName.clear();
    m_selected->setButton(b);
    m_selected->setSelected(false);
}

void ItemLayoutPage::btnRenameTouchClick()
{
    renameTouchKey(m_selected, this);
}

void ItemLayoutPage::btnResetQTClick()
{
    // Reloads only when the notice is confirmed; the item list is reloaded with the keys.
    if (ShowNotify(QStringLiteral("Revert to the saved setup?"), 3, 2, true))
        LoadQTButtons();
}

void ItemLayoutPage::btnSortItemClick()
{
    // Sorts a copy and writes every key back; only the first SortedButtons positions can change,
    // see sortButtons.
    TouchLayout::ItemSet set = buttons();
    TouchLayout::sortButtons(set);
    for (TouchKey *key : m_keys)
        key->setButton(set[key->number() - 1]);
}
