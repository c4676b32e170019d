/*
 * Collects the recipients, subject and message of an e-mail and, on "Send", stores them in RepVars
 * for the senders at the end of the file to build and send the message. Each showing runs
 * FormShow, which empties the fields, rebuilds the preset list and picks choice 1. The radio
 * choice and the list's ticks then decide what edtToAddy holds. btnOKClick checks the fields in a
 * fixed order and writes RepVars only when every check passes. With an answer hook installed,
 * exec() runs FormShow itself and hands the dialog to the hook instead of waiting on a user.
 */
#include "formSendMail.h"

#include "GlobVars.h"
#include "RepVars.h"
#include "Utils.h"
#include "formNotify.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Empty until a test installs one; exec() checks it on every call.
SendMailAnswerHook answerHook;

const QString missingAddress = QStringLiteral("Please type in a \"Mail To\" address");
const QString missingMessage = QStringLiteral("Please type in a \"Message\"");
const QString badAddress = QStringLiteral("Invalid e-mail address format");

} // namespace

// An address is refused when either check refuses it, so both must accept it.
bool isUnacceptableRecipient(const QString &address)
{
    // The mailer's own rule as well: it refuses what could bend the message's headers.
    return Utils::IsBadEmailAddress(address) || !isPlainMailbox(address);
}

TfrmSendMail::TfrmSendMail(QWidget *parent) : QDialog(parent)
{
    FormCreate();
}

void TfrmSendMail::FormCreate()
{
    setWindowTitle(QStringLiteral("Send an Email"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);

    lblBanner = new QLabel(QStringLiteral("Send Email"), this);
    QFont bannerFont = lblBanner->font();
    bannerFont.setBold(true);
    bannerFont.setPointSizeF(bannerFont.pointSizeF() * 1.6);
    lblBanner->setFont(bannerFont);
    lblBanner->setAlignment(Qt::AlignCenter);
    lblBanner->setStyleSheet(QStringLiteral("background:#1f4e79;color:white;padding:8px;"));

    auto *choice = new QGroupBox(this);
    auto *choiceLayout = new QVBoxLayout(choice);
    rdMails = new QButtonGroup(this);
    const QStringList items = {QStringLiteral("Type in e-mail addresses"), QStringLiteral("Use predefined email addresses"),
                               QStringLiteral("Selected from predefined email addresses")};
    for (int i = 0; i < 3; ++i) {
        rdMailsItems[i] = new QRadioButton(items[i], choice);
        rdMails->addButton(rdMailsItems[i], i);
        choiceLayout->addWidget(rdMailsItems[i]);
    }
    // idToggled fires for the button turned off as well as the one turned on; only the one turned
    // on applies the choice, so each change runs rdMailsPropertiesChange once.
    connect(rdMails, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rdMailsPropertiesChange();
    });

    bxEmails = new QListWidget(this);
    // Ticking or unticking a preset rewrites the address field from all ticked entries.
    connect(bxEmails, &QListWidget::itemChanged, this, [this] { bxEmailsClick(); });

    edtToAddy = new QLineEdit(this);
    edtSubject = new QLineEdit(this);
    edtMessage = new QPlainTextEdit(this);
    edtToAddy->setMaxLength(1000);
    edtSubject->setMaxLength(250);

    EnterBtn = new QPushButton(QStringLiteral("Send"), this);
    BtnEnh12 = new QPushButton(QStringLiteral("Cancel"), this);
    // With auto-default off, Enter in a line edit presses neither button, so only a click sends or
    // cancels.
    EnterBtn->setAutoDefault(false);
    BtnEnh12->setAutoDefault(false);
    connect(EnterBtn, &QPushButton::clicked, this, &TfrmSendMail::btnOKClick);
    connect(BtnEnh12, &QPushButton::clicked, this, &TfrmSendMail::btnCancelClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblBanner);
    layout->addWidget(choice);
    layout->addWidget(new QLabel(QStringLiteral("Pre-set email addresses"), this));
    layout->addWidget(bxEmails);
    layout->addWidget(new QLabel(QStringLiteral("Mail to"), this));
    layout->addWidget(edtToAddy);
    layout->addWidget(new QLabel(QStringLiteral("Subject"), this));
    layout->addWidget(edtSubject);
    layout->addWidget(new QLabel(QStringLiteral("Message"), this));
    layout->addWidget(edtMessage, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(EnterBtn);
    buttons->addWidget(BtnEnh12);
    layout->addLayout(buttons);
    setStyleSheet(QStringLiteral("TfrmSendMail{border:1px solid #1f4e79;}"));

    // Laid out for a 768-line screen; larger screens get larger text and a larger window.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Only screens taller than 768 lines scale up; smaller ones keep the design size. For a
    // 1080-line screen the scale is 1080 / 768 = 1.40625, so the window becomes 731 x 843.
    const double scale = screen && screen->geometry().height() > 768 ? screen->geometry().height() / 768.0 : 1.0;
    if (scale > 1.0) {
        QFont scaled = font();
        scaled.setPointSizeF(scaled.pointSizeF() * scale);
        setFont(scaled);
    }
    resize(int(520 * scale), int(600 * scale));
}

int TfrmSendMail::rdMailsIndex() const
{
    return rdMails->checkedId();
}

void TfrmSendMail::setRdMailsIndex(int index)
{
    // Indexes outside 0 to 2 are ignored and leave the choice as it was.
    if (index < 0 || index > 2)
        return;
    // setChecked on a button that is already checked emits nothing, so the choice is applied
    // directly here.
    if (rdMails->checkedId() == index)
        rdMailsPropertiesChange(); // selecting it again still applies the choice
    else
        rdMailsItems[index]->setChecked(true);
}

void TfrmSendMail::showEvent(QShowEvent *event)
{
    // FormShow runs before the base class shows the window, so the fields are already filled when
    // it first paints.
    FormShow();
    // Without a parent the dialog is centred on the primary screen; with one, the window placement
    // is left as it is.
    if (!parentWidget()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TfrmSendMail::FormShow()
{
    edtToAddy->clear();
    edtSubject->setText(m_presetSubject);
    edtMessage->clear();
    m_joined.clear();
    {
        // The blocker stops setCheckState from emitting itemChanged, which would run bxEmailsClick
        // and overwrite the address field while the list is still being built.
        const QSignalBlocker blocker(bxEmails);
        bxEmails->clear();
        // Empty presets are skipped. For example, presets "a@x", "" and "b@y" give two list
        // entries and m_joined "a@x;b@y" once the trailing ";" is chopped.
        const std::array<QString, 10> &presets = m_ownPresets ? *m_ownPresets : GlobVars::MailAddresses;
        for (const QString &address : presets) {
            if (address.isEmpty())
                continue;
            m_joined += address + QLatin1Char(';');
            auto *item = new QListWidgetItem(address, bxEmails);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    // This removes the trailing ";". With no presets m_joined stays empty and chop does nothing.
    m_joined.chop(1);
    edtToAddy->setText(m_joined);
    // Choice 1 puts all the presets into the address field and gives the subject the focus.
    setRdMailsIndex(1);
}

void TfrmSendMail::rdMailsPropertiesChange()
{
    const int index = rdMailsIndex();
    edtToAddy->setEnabled(index == 0);
    // With choice 2 the address field keeps its text until a tick changes it, and it cannot be
    // edited.
    bxEmails->setEnabled(index == 2);
    if (index == 0) {
        edtToAddy->clear();
        edtToAddy->setFocus();
    } else if (index == 1) {
        edtToAddy->setText(m_joined);
        edtSubject->setFocus();
    }
}

void TfrmSendMail::bxEmailsClick()
{
    QStringList checked;
    for (int i = 0; i < bxEmails->count(); ++i)
        if (bxEmails->item(i)->checkState() == Qt::Checked)
            checked << bxEmails->item(i)->text();
    edtToAddy->setText(checked.join(QLatin1Char(',')));
}

// Each failed check returns at once, with the dialog still open and RepVars unchanged.
void TfrmSendMail::btnOKClick()
{
    if (edtToAddy->text().isEmpty()) {
        // An Error notice that closes itself, because wait is off.
        ShowNotify(missingAddress, 1, 0, false);
        // Under choices 1 and 2 the address field is disabled, so focus is only moved when it can
        // take it.
        if (edtToAddy->isEnabled())
            edtToAddy->setFocus();
        return;
    }
    // Every address must be one plain mailbox: a typo is caught here, before the report is rendered and
    // the server asked, and nothing typed can add recipients or header lines of its own.
    const QStringList recipients = splitRecipients(edtToAddy->text());
    // An address text that yields no recipients is refused as well as one with any unacceptable
    // address.
    if (recipients.isEmpty() || std::any_of(recipients.begin(), recipients.end(), isUnacceptableRecipient)) {
        ShowNotify(badAddress, 1, 0, false);
        if (edtToAddy->isEnabled())
            edtToAddy->setFocus();
        return;
    }
    // An empty subject only moves the focus; no notice is shown.
    if (edtSubject->text().isEmpty()) {
        edtSubject->setFocus();
        return;
    }
    if (edtMessage->toPlainText().isEmpty()) {
        ShowNotify(missingMessage, 1, 0, false);
        edtMessage->setFocus();
        return;
    }
    RepVars::MailTo = edtToAddy->text();
    RepVars::MailSubject = edtSubject->text();
    // The plain text's "\n" line breaks become CR LF. For example, "Hi\nBye" is stored as
    // "Hi\r\nBye".
    RepVars::MailBody = edtMessage->toPlainText().split(QLatin1Char('\n')).join(QLatin1String("\r\n"));
    accept();
}

void TfrmSendMail::btnCancelClick()
{
    reject();
}

int TfrmSendMail::exec()
{
    // Without a hook this is an ordinary modal run, and showEvent calls FormShow.
    if (!answerHook)
        return QDialog::exec();
    // The result starts as Rejected, so a hook that presses nothing, or whose Send fails a check,
    // returns Rejected.
    setResult(QDialog::Rejected);
    // No show event happens here, so FormShow is called directly to prepare the dialog as a
    // showing would.
    FormShow();
    answerHook(*this);
    return result();
}

void setSendMailAnswerHook(SendMailAnswerHook hook)
{
    answerHook = std::move(hook);
}

bool hasSendMailAnswerHook()
{
    return static_cast<bool>(answerHook);
}

bool ShowSendMail(QWidget *parent, const QString &subject)
{
    // The dialog lives on the stack and is destroyed when this function returns.
    TfrmSendMail dialog(parent);
    dialog.setPresetSubject(subject);
    return dialog.exec() == QDialog::Accepted;
}

SmtpAccount mailAccountFromRepVars()
{
    return {RepVars::MailHost, RepVars::MailFrom, RepVars::MailPassword};
}

MailMessage mailFromRepVars(const QStringList &attachments)
{
    MailMessage message;
    message.fromAddress = RepVars::MailFrom;
    message.fromName = RepVars::MailFromName;
    message.recipients = RepVars::MailTo;
    message.subject = RepVars::MailSubject;
    message.body = RepVars::MailBody + QStringLiteral("\r\r");
    message.attachments = attachments;
    return message;
}

SmtpResult sendMailFromRepVars(const QStringList &attachments, const SmtpOptions &options)
{
    return SmtpMailer(mailAccountFromRepVars(), options).send(mailFromRepVars(attachments));
}

#include "moc_formSendMail.cpp" // compiled with this file: see cmake/Marqueta.cmake
