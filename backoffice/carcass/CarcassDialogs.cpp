/*
 * Shows the templates as a list of names, in the order given, and reports which one the user took;
 * OK and a double-click on a row both accept.
 */
#include "CarcassDialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TfrmCarcList::TfrmCarcList(const QVector<CarcassBreakdown::Template> &templates, QWidget *parent) : QDialog(parent), m_templates(templates)
{
    setObjectName(QStringLiteral("frmCarcList"));
    setWindowTitle(QStringLiteral("List of Carcass Templates"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Carcass Description"), this));
    m_list = new QListWidget(this);
    for (const CarcassBreakdown::Template &t : templates)
        m_list->addItem(t.name);
    if (!templates.isEmpty())
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(380, 420);
}

CarcassBreakdown::Template TfrmCarcList::chosen() const
{
    const int row = m_list->currentRow();
    // The row indexes the copied vector, so the list rows and m_templates must keep the same
    // order; an empty list or no current row gives a default Template with id 0, which callers
    // treat as no choice.
    return row >= 0 && row < m_templates.size() ? m_templates[row] : CarcassBreakdown::Template();
}
