#include "DeptEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmDeptEdit::TfrmDeptEdit(Database &db, QWidget *parent) : QDialog(parent), m_departments(db)
{
    setObjectName(QStringLiteral("frmDeptEdit"));
    auto *form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(Departments::NameLength);
    // Plain text: the save refuses what is no whole number with a message, where a number box would
    // drop a typed decimal point and store "12.5" as 125.
    m_start = new QLineEdit(this);
    m_start->setMaxLength(10);
    form->addRow(QStringLiteral("Department Name"), m_name);
    form->addRow(QStringLiteral("Starting PLU#"), m_start);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDeptEdit::BtnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TfrmDeptEdit::setDepartment(const QString &name, const QString &startText, qint64 id)
{
    m_editingName = name;
    m_id = id;
    setWindowTitle(id < 0 ? QStringLiteral("New Department") : QStringLiteral("Edit Department"));
    m_name->setText(name);
    m_start->setText(startText.trimmed());
    m_savedName = name;
    m_savedStart = startText;
}

void TfrmDeptEdit::BtnOKClick()
{
    const Departments::SaveResult r = m_departments.save(m_name->text(), m_start->text(), m_editingName, m_id);
    if (!r.saved)
        return; // the refusal was shown; the dialog stays open
    m_savedName = r.name;
    m_savedStart = QString::number(r.start);
    accept();
}
