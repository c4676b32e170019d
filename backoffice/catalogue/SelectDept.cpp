/*
 * A modal pick list of the names in the Dept table, filled by refresh. Ok, or a double-click on a
 * row, stores the current row's name and accepts. Cancel clears the stored name and rejects, and
 * callers read selectedDept afterwards.
 */
#include "SelectDept.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TfrmSelectDept::TfrmSelectDept(Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmSelectDept"));
    setWindowTitle(QStringLiteral("Select Dept"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("<b>Select Dept</b>"), this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmSelectDept::OkClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmSelectDept::CancelClick);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmSelectDept::OkClick);
}

void TfrmSelectDept::refresh()
{
    m_list->clear();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DeptName FROM Dept ORDER BY DeptName"));
    while (q.next())
        m_list->addItem(q.value(0).toString());
    // The read is checked only after the loop, so a failure partway through throws with the list
    // partly filled.
    m_db.throwIfReadFailed(q);
    // Selecting the first row lets Ok return a name without a click; on an empty table Ok stores
    // an empty string.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TfrmSelectDept::OkClick()
{
    m_selected = m_list->currentItem() ? m_list->currentItem()->text() : QString();
    accept();
}

void TfrmSelectDept::CancelClick()
{
    m_selected.clear();
    reject();
}
