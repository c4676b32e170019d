#include "EmailSendInfo.h"

#include "common/formNotify.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The address check of the utilities, in its order of tests.
bool isBadEmailAddress(const QString &address)
{
    if (address.trimmed().isEmpty())
        return true;
    const QString lower = address.toLower();
    for (const QString &bad : {QStringLiteral(" "), QStringLiteral("ä"), QStringLiteral("ö"), QStringLiteral("ü"), QStringLiteral("ß"),
                               QStringLiteral("["), QStringLiteral("]"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral(":")})
        if (lower.contains(bad))
            return true;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1)
        return true;
    const QString domain = address.mid(at + 1);
    if (domain.contains(QLatin1Char('@')) || domain.size() < 2)
        return true;
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    return dot <= 0 || dot == domain.size() - 1;
}

} // namespace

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
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmEmailInfo::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

void TfrmEmailInfo::btnOKClick()
{
    if (isBadEmailAddress(edtSendAddy->text())) {
        ShowNotify(QStringLiteral("Invalid e-mail address format"), 1, 0, false);
        edtSendAddy->setFocus();
        return;
    }
    accept();
}
