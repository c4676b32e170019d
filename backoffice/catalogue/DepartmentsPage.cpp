/*
 * Shows the departments with their starting codes in a read-only, single-row grid, and edits them
 * through one TfrmDeptEdit that is built once and reused for every add and edit. Add passes an
 * empty name, a start of "0" and id -1. Edit, or a double click, passes the current row's name,
 * start and key. Only an accepted dialog reloads the grid, and the row whose name equals the saved
 * name is then selected again.
 */
#include "DepartmentsPage.h"

#include "DeptEdit.h"
#include "common/ShowDbError.h"
#include "common/formNotify.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DepartmentsPage::DepartmentsPage(Database &db, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("DeptPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Department Setup</b>"), this));
    m_model = new RowsModel(this);
    m_model->setColumns({{QStringLiteral("DeptName"), QStringLiteral("Department")}, {QStringLiteral("DeptStartPLU"), QStringLiteral("Starting PLU#")}});
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add new department"), this);
    auto *edit = new QPushButton(QStringLiteral("Edit department"), this);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    m_dialog = new TfrmDeptEdit(db, this);
    // The default runs the dialog modally. runDialog only compares the result with
    // QDialog::Accepted, so a replacement only has to return that value to take the saving path.
    execDialog = [](TfrmDeptEdit *dialog) { return dialog->exec(); };
    connect(add, &QPushButton::clicked, this, &DepartmentsPage::cxButton28Click);
    connect(edit, &QPushButton::clicked, this, &DepartmentsPage::cxButton33Click);
    connect(m_grid, &QTableView::doubleClicked, this, &DepartmentsPage::cxButton33Click);
    connect(exit, &QPushButton::clicked, this, &DepartmentsPage::exitRequested);
}

void DepartmentsPage::showPage()
{
    // A failed read is shown through showingDbErrors rather than thrown out of the page.
    showingDbErrors([&] { m_model->load(m_db, {QStringLiteral("SELECT ID, DeptName, DeptStartPLU FROM Dept ORDER BY DeptName"), {}}); });
}

void DepartmentsPage::cxButton28Click()
{
    runDialog(QString(), QStringLiteral("0"), -1);
}

void DepartmentsPage::cxButton33Click()
{
    const QModelIndex index = m_grid->currentIndex();
    // With no current row, Edit and a double click do nothing.
    if (!index.isValid())
        return;
    runDialog(m_model->valueAt(index.row(), QStringLiteral("DeptName")).toString(),
              m_model->valueAt(index.row(), QStringLiteral("DeptStartPLU")).toString(), m_model->keyAt(index.row()));
}

void DepartmentsPage::runDialog(const QString &name, const QString &start, qint64 id)
{
    m_dialog->setDepartment(name, start, id);
    if (execDialog(m_dialog) != QDialog::Accepted)
        return;
    showPage();
    // The row is found again by name because the reload sorts by name and can move it. The
    // comparison is exact, so it matches only when the stored name reads back as the dialog saved
    // it.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->valueAt(r, QStringLiteral("DeptName")).toString() == m_dialog->departmentName())
            m_grid->selectRow(r);
}
