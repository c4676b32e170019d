#include "DeptEdit.h"

#include "common/ColumnEdits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TfrmDeptEdit::TfrmDeptEdit(Database &db, QWidget *parent) : QDialog(parent), m_departments(db)
{
    setObjectName(QStringLiteral("frmDeptEdit"));
    auto *form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    limitToColumn(m_name, u"Dept", u"DeptName");
    // Digits only, up to the highest starting code. A key that is no digit is refused where it is typed
    // and the hint below says so until the dialog is opened again, so that "12.5" never passes unnoticed
    // as 125.
    m_start = new QLineEdit(this);
    m_start->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(QString::number(Departments::MaxStart).size())), m_start));
    m_startHint = new QLabel(QStringLiteral("Digits only"), this);
    m_startHint->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_startHint->setVisible(false);
    connect(m_start, &QLineEdit::inputRejected, m_startHint, &QWidget::show);
    form->addRow(QStringLiteral("Department Name"), m_name);
    form->addRow(QStringLiteral("Starting PLU#"), m_start);
    form->addRow(QString(), m_startHint);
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
    m_startHint->hide();
    // Each showing starts on the name, whichever field the last one left the focus in.
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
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
