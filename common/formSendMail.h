#pragma once
// TfrmSendMail: asks for the recipients, subject and message of an e-mail that a report preview or the
// invoice e-mail is about to send. It sends nothing itself: on "Send" it leaves them in RepVars::MailTo,
// MailSubject and MailBody (lines joined by CR LF) and closes with OK; "Cancel" leaves them as they were.
//
// Recipients are typed, taken all at once from the ten preset addresses (joined by ";"), or picked from
// them (joined by ","). The presets are GlobVars::MailAddresses unless the program gives its own.
//
// Tests install an answer hook: exec() then prepares the dialog as a showing would, hands it to the
// hook (which fills and presses what a user would) and returns without ever waiting.
//
// Sending afterwards (the report preview and the invoice e-mail):
//     if (ShowSendMail(this)) {
//         const SmtpResult result = sendMailFromRepVars({pdfPath});
//         if (!result.ok) QMessageBox::warning(this, title, "Send Error: " + result.error);
//     }

#include "platform/SmtpMailer.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmSendMail : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSendMail(QWidget *parent = nullptr);

    // The mailer's copy holds ten addresses of its own instead of GlobVars::MailAddresses.
    void setOwnPresets(const std::array<QString, 10> &addresses) { m_ownPresets = addresses; }

    // The subject each showing starts with (a report's title); empty unless set.
    void setPresetSubject(const QString &subject) { m_presetSubject = subject; }

    int exec() override;

    // rdMails: 0 "Type in e-mail addresses", 1 "Use predefined email addresses",
    // 2 "Selected from predefined email addresses".
    int rdMailsIndex() const;
    void setRdMailsIndex(int index);

    QLabel *lblBanner = nullptr;
    QButtonGroup *rdMails = nullptr;
    std::array<QRadioButton *, 3> rdMailsItems{};
    QListWidget *bxEmails = nullptr;
    QLineEdit *edtToAddy = nullptr;
    QLineEdit *edtSubject = nullptr;
    QPlainTextEdit *edtMessage = nullptr;
    QPushButton *EnterBtn = nullptr; // "Send"
    QPushButton *BtnEnh12 = nullptr; // "Cancel"

    void FormShow();
    void rdMailsPropertiesChange();
    void bxEmailsClick();
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();

    QString m_joined; // the preset addresses joined by ";"
    QString m_presetSubject;
    std::optional<std::array<QString, 10>> m_ownPresets;
};

// The answer hook: gets the prepared dialog and acts on it as the user would.
using SendMailAnswerHook = std::function<void(TfrmSendMail &)>;
void setSendMailAnswerHook(SendMailAnswerHook hook);
bool hasSendMailAnswerHook();

// Creates the dialog, shows it modally and frees it; true when the user pressed "Send". The subject
// starts as given (the report's title), for the user to keep or change.
bool ShowSendMail(QWidget *parent = nullptr, const QString &subject = QString());

// True when the dialog refuses the address: the system's address check and the mailer's own rule.
bool isUnacceptableRecipient(const QString &address);

// What the senders build from the program-wide mail values once the dialog returned OK: the account
// (MailHost, MailFrom as the user, MailPassword) and the message (sender MailFrom named MailFromName,
// recipients MailTo, subject MailSubject, body MailBody followed by "\r\r", the attachments).
SmtpAccount mailAccountFromRepVars();
MailMessage mailFromRepVars(const QStringList &attachments);
// Both of the above sent by the mail rule; the options default to the machine's mail settings.
SmtpResult sendMailFromRepVars(const QStringList &attachments,
                               const SmtpOptions &options = SmtpOptions::fromMachineSettings());
