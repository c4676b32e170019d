/*
 * Builds the one-field naming dialog, which keeps a name only when OK is pressed with something
 * other than blanks.
 */
#include "GroupNameDialog.h"

#include "common/formNotify.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

GroupNameDialog::GroupNameDialog(const Texts &texts, const QString &name, QWidget *parent) : QDialog(parent), m_texts(texts)
{
    // An empty current name means a new group and picks the new caption.
    setWindowTitle(name.isEmpty() ? texts.newCaption : texts.editCaption);
    auto *form = new QFormLayout(this);
    m_edit = new QLineEdit(name, this);
    m_edit->setMaxLength(texts.maxLength);
    form->addRow(texts.label, m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &GroupNameDialog::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(360, sizeHint().height());
}

void GroupNameDialog::okClick()
{
    const QString typed = m_edit->text().trimmed();
    if (typed.isEmpty()) {
        ShowNotify(m_texts.blankRefusal, 1, 1, true);
        return;
    }
    // Cut to maxLength, so name() never holds more than that.
    m_name = typed.left(m_texts.maxLength);
    accept();
}
