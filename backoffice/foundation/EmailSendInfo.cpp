/*
 * Builds a dialog with a coloured banner, a name field and an address field, and OK and Cancel
 * buttons. Cancel rejects at once. OK goes through btnOKClick, which accepts only when the address
 * passes the check. Callers read the two public line edits after the dialog closes.
 */
#include "EmailSendInfo.h"

#include "common/Utils.h"
#include "common/formNotify.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEmailInfo::TfrmEmailInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmailInfo"));
    setWindowTitle(QStringLiteral("Send e-mail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    auto *banner = new QLabel(QStringLiteral("Send e-mail"), this);
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(40);
    banner->setStyleSheet(QStringLiteral("QLabel { background: #1f4f8a; color: white; font-size: 13pt; font-weight: bold; }"));
    layout->addWidget(banner);
    auto *form = new QFormLayout;
    form->setContentsMargins(16, 10, 16, 6);
    edtSendName = new QLineEdit(this);
    edtSendAddy = new QLineEdit(this);
    form->addRow(QStringLiteral("Name"), edtSendName);
    form->addRow(QStringLiteral("E-mail address"), edtSendAddy);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setContentsMargins(16, 0, 16, 0);
    // OK is routed through btnOKClick rather than straight to accept, so the address is checked
    // before the dialog can close with an accepted result.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmEmailInfo::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

void TfrmEmailInfo::btnOKClick()
{
    // A failed check shows a notice, puts focus back on the address and leaves the dialog open.
    // The name is never checked and may be empty.
    if (Utils::IsBadEmailAddress(edtSendAddy->text())) {
        ShowNotify(QStringLiteral("Invalid e-mail address format"), 1, 0, false);
        edtSendAddy->setFocus();
        return;
    }
    accept();
}
