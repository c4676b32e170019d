/*
 * Builds a search box and an editable grid for one of two quick-edit kinds, and makes a fresh
 * model each time the page is shown. The constructor only lays out the widgets and wires them, so
 * searching does nothing until showPage has made a model. showPage replaces any earlier model and
 * reads the user's REdit right at that moment, for both the model and the grid's edit triggers. It
 * then fills the grid with an empty search. Write failures the model reports are shown as
 * notifications.
 */
#include "QuickEditPage.h"

#include "common/ColumnEdits.h"
#include "ItemTextRules.h"
#include "common/GlobVars.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The department column offers the departments on file.
class DepartmentDelegate : public QStyledItemDelegate
{
public:
    DepartmentDelegate(QuickEditModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}
    // Each editor asks the model for its departments when it is made, so the list matches the
    // model the delegate was built with.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(m_model->departments());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // On this non-editable combo, a cell value that matches no listed department leaves the
        // first entry selected.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Commits the combo's text, which is always one of the listed departments.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QuickEditModel *m_model;
};

} // namespace

QuickEditPage::QuickEditPage(Database &db, QuickEditModel::Kind kind, QWidget *parent) : QWidget(parent), m_db(db), m_kind(kind)
{
    setObjectName(kind == QuickEditModel::Kind::Prices ? QStringLiteral("StkEdPricePage") : QStringLiteral("StkEdPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kind == QuickEditModel::Kind::Prices ? QStringLiteral("<b>Prices</b>") : QStringLiteral("<b>Inventory Info</b>"), this));
    m_search = new QLineEdit(this);
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(kind == QuickEditModel::Kind::Prices ? QStringLiteral("Search description or code")
                                                                       : QStringLiteral("Search description, code or department"));
    layout->addWidget(m_search);
    m_grid = new QTableView(this);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid, 1);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(exit, &QPushButton::clicked, this, &QuickEditPage::exitRequested);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Typing is ignored before showPage has made a model, and so is text that ItemTextRules
        // refuses; the search itself runs under showingDbErrors.
        if (!m_model || ItemTextRules::refusedSearch(text))
            return;
        showingDbErrors([&] { m_model->search(text); });
    });
}

void QuickEditPage::showPage()
{
    // Deleting null on the first show does nothing; on later shows the old model goes, so the
    // REdit value passed next is the current one.
    delete m_model;
    m_model = new QuickEditModel(m_db, m_kind, GlobVars::UserRights.REdit, this);
    connect(m_model, &QuickEditModel::writeFailed, this, [](const QString &message) { ShowNotify(message, 1, 1, false); });
    m_grid->setModel(m_model);
    // Without REdit no trigger opens an editor, so the grid only shows.
    m_grid->setEditTriggers(GlobVars::UserRights.REdit ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    // Only the inventory kind gets the department editor, on column 2; it is parented to the grid.
    if (m_kind == QuickEditModel::Kind::InventoryInfo)
        m_grid->setItemDelegateForColumn(2, new DepartmentDelegate(m_model, m_grid));
    // The description column is 0 for prices and 1 for inventory; its edits are held to
    // Stock.StkDesc, and the next line stretches the same column.
    limitColumnEdits(m_grid, u"Stock", {{m_kind == QuickEditModel::Kind::Prices ? 0 : 1, u"StkDesc"}});
    m_grid->horizontalHeader()->setSectionResizeMode(m_kind == QuickEditModel::Kind::Prices ? 0 : 1, QHeaderView::Stretch);
    // Blocking signals while clearing keeps textChanged from starting a search; the explicit empty
    // search below fills the grid exactly once.
    const QSignalBlocker block(m_search);
    m_search->clear();
    showingDbErrors([&] { m_model->search(QString()); });
}
