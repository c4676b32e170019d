/*
 * Edits the touch screen's department buttons. Departments listed on the left are dragged onto a
 * panel of TouchKeys, and each dropped button takes the chosen face and font colours. showPage
 * must run before the page is used: it loads the departments and the stored buttons, clears the
 * selection, and refuses the page when there are no departments. Clicking a key selects it and
 * highlights its department. Update, Clear and Rename act on the selected key, while Save and the
 * colour update write every key's button through m_layout.
 */
#include "DepartmentLayoutPage.h"

#include "backoffice/widgets/GridDrop.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

DepartmentLayoutPage::DepartmentLayoutPage(Database &db, QWidget *parent) : QWidget(parent), m_layout(db)
{
    setObjectName(QStringLiteral("QTDeptPage"));
    auto *layout = new QHBoxLayout(this);
    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Departments (drag onto a button)"), this));
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("grdQTDept"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Department")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid's rows become drag sources, and each key installed below accepts drops from this
    // grid only.
    makeDragSource(m_grid);
    side->addWidget(m_grid, 1);
    m_face = new ColourChoice(QStringLiteral("Button colour"), TouchButton::FreeFace, this);
    m_font = new ColourChoice(QStringLiteral("Font colour"), TouchButton::White, this);
    side->addWidget(m_face);
    side->addWidget(m_font);
    auto *commands = new QGridLayout;
    const auto button = [this](const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setToolTip(hint);
        return b;
    };
    auto *update = button(QStringLiteral("Update"), QStringLiteral("Assign PLU to selected button"));
    auto *clear = button(QStringLiteral("Clear"), QStringLiteral("Reset selected button"));
    auto *rename = button(QStringLiteral("Rename"), QString());
    auto *colours = button(QStringLiteral("Update Item Button Colours"), QString());
    m_save = button(QStringLiteral("Save"), QString());
    auto *exit = button(QStringLiteral("Exit"), QString());
    commands->addWidget(update, 0, 0);
    commands->addWidget(clear, 0, 1);
    commands->addWidget(rename, 1, 0);
    commands->addWidget(colours, 1, 1);
    commands->addWidget(m_save, 2, 0);
    commands->addWidget(exit, 2, 1);
    side->addLayout(commands);
    layout->addLayout(side, 1);
    m_panel = new TouchPanel(TouchGeometry::DepartmentGrid, 1, TouchLayout::DepartmentButtons, QStringLiteral("BtnQTd"), this);
    layout->addWidget(m_panel, 4);

    for (TouchKey *key : m_panel->keys()) {
        const int n = key->number();
        connect(key, &TouchKey::clicked, this, [this, n] { BtnQTd1Click(n); });
        GridDrop::install(key, {m_grid}, [this, n](QAbstractItemView *, const QList<int> &rows) {
            // When several rows are dragged, only the first one is used.
            if (!rows.isEmpty())
                BtnQTd1DragDrop(n, rows.first());
        });
    }
    connect(update, &QPushButton::clicked, this, &DepartmentLayoutPage::cxButton10Click);
    connect(clear, &QPushButton::clicked, this, &DepartmentLayoutPage::cxButton11Click);
    connect(rename, &QPushButton::clicked, this, &DepartmentLayoutPage::btnRenameDeptClick);
    connect(colours, &QPushButton::clicked, this, &DepartmentLayoutPage::cxButton4Click);
    connect(m_save, &QPushButton::clicked, this, &DepartmentLayoutPage::btnQTDSaveClick);
    connect(exit, &QPushButton::clicked, this, &DepartmentLayoutPage::exitRequested);
}

bool DepartmentLayoutPage::showPage()
{
    // Save is enabled only for users who hold the add right.
    m_save->setEnabled(GlobVars::UserRights.RAdd);
    TouchLayout::DepartmentSet stored;
    // A database error while loading refuses the page, just as an empty department list does
    // below.
    if (!showingDbErrors([&] {
            m_departments = m_layout.departments();
            stored = m_layout.loadDepartmentButtons();
        }))
        return false;
    if (m_departments.isEmpty()) {
        ShowNotify(QStringLiteral("No Departments have been set up"), 1, 1, false);
        return false;
    }
    m_grid->setRowCount(int(m_departments.size()));
    for (int r = 0; r < m_departments.size(); ++r)
        m_grid->setItem(r, 0, new QTableWidgetItem(m_departments[r].name));
    m_grid->setCurrentCell(0, 0);
    for (TouchKey *key : m_panel->keys()) {
        // Key numbers start at 1, so key n takes the stored button at index n-1.
        key->setButton(stored[key->number() - 1]);
        key->setSelected(false);
    }
    // The selection is reset to match the keys just deselected. The face choice returns to the
    // free colour, but the font choice keeps its last value.
    m_selected = nullptr;
    m_face->setValue(TouchButton::FreeFace);
    return true;
}

TouchLayout::DepartmentSet DepartmentLayoutPage::buttons() const
{
    TouchLayout::DepartmentSet set;
    // The set holds one button per key, in the panel's own key order.
    for (TouchKey *key : m_panel->keys())
        set << key->button();
    return set;
}

void DepartmentLayoutPage::BtnQTd1Click(int number)
{
    selectTouchKey(m_selected, key(number), m_face, m_font);
    // When the selected button holds a department, the grid moves to the first department whose
    // name equals the button's caption. A renamed button matches none, and the grid stays where it
    // was.
    if (!m_selected->button().isFree())
        for (int r = 0; r < m_departments.size(); ++r)
            if (m_departments[r].name == m_selected->button().caption) {
                m_grid->setCurrentCell(r, 0);
                break;
            }
}

void DepartmentLayoutPage::BtnQTd1DragDrop(int number, int row)
{
    // A drop row outside the loaded department list is ignored.
    if (row < 0 || row >= m_departments.size())
        return;
    TouchButton b = key(number)->button();
    // The caption and department name both take the department's name, and the code takes its id
    // as text, e.g. id 12 gives code "12". The hover colour follows the font colour, and the key
    // then becomes the selected one.
    b.caption = b.deptName = m_departments[row].name;
    b.code = QString::number(m_departments[row].id);
    b.face = m_face->value();
    b.font = b.hover = m_font->value();
    key(number)->setButton(b);
    BtnQTd1Click(number);
}

void DepartmentLayoutPage::cxButton10Click()
{
    // With no key selected, Update does nothing, and Clear below does the same.
    if (!m_selected)
        return;
    TouchButton b = m_selected->button();
    b.face = m_face->value();
    b.font = b.hover = m_font->value();
    m_selected->setButton(b);
}

void DepartmentLayoutPage::cxButton11Click()
{
    if (!m_selected)
        return;
    TouchButton b = m_selected->button();
    b.clear();
    m_selected->setButton(b);
}

void DepartmentLayoutPage::btnRenameDeptClick()
{
    renameTouchKey(m_selected, this);
}

bool DepartmentLayoutPage::UpdateQTDButtons()
{
    // Returns true when the save raised no database error; a shown error gives false.
    return showingDbErrors([&] { m_layout.saveDepartmentButtons(buttons()); });
}

void DepartmentLayoutPage::btnQTDSaveClick()
{
    // The page closes only after a successful save.
    if (UpdateQTDButtons())
        emit exitRequested();
}

void DepartmentLayoutPage::cxButton4Click()
{
    if (!ShowNotify(QStringLiteral("Update touch button colours?\r\rDepartment buttons will be saved also"), 3, 2, true))
        return;
    showingDbErrors([&] {
        // The buttons are saved before the colours are copied, both in one transaction, and commit
        // is reached only when both succeed.
        Transaction t(m_layout.database());
        m_layout.saveDepartmentButtons(buttons());
        m_layout.copyDepartmentColours();
        t.commit();
    });
}
