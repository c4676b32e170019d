#pragma once
// E-mail over SMTP with libcurl (OpenSSL), by the system's mail rule: a mail host whose name contains
// "gmail" (case-sensitive) is reached on port 465 with TLS from the first byte; any other host on port
// 587, where the connection must be upgraded with STARTTLS before anything is sent. The server's
// certificate is verified for every host. Sending in the clear happens only when the machine setting
// AllowPlainText is on (it is off unless someone sets it), and then only where the server offers no
// STARTTLS.
//
// The message is composed here: multipart/mixed with a text part and base64 attachments, Date and
// Message-ID headers, RFC 2047 words for text that is not plain ASCII. Nothing the user typed can open
// a header line of its own: line breaks in a subject or name and malformed addresses are refused before
// any connection is made.
//
// Used by the report preview, the invoice e-mail and the automatic mailer:
//     SmtpMailer mailer({RepVars::MailHost, RepVars::MailFrom, RepVars::MailPassword});
//     const SmtpResult result = mailer.send(message);
//     if (!result.ok) show("Send Error: " + result.error);

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

enum class MailTls {
    Implicit,          // TLS from the first byte (smtps://)
    StartTlsRequired,  // plain greeting, STARTTLS required before MAIL FROM
    StartTlsIfOffered, // STARTTLS when the server offers it, else in the clear (only with AllowPlainText)
};

struct MailRoute {
    int port = 0;
    MailTls tls = MailTls::StartTlsRequired;
    bool operator==(const MailRoute &) const = default;
};

// The mail rule itself: the port and TLS mode for a mail host.
MailRoute mailRoute(const QString &host);

// Machine settings that bend the connection without touching the rule (key "Software\Marqueta\Mail"):
//   Port            a port to use instead of the rule's (tests and odd relays); 0 keeps the rule's port
//   CAFile          a PEM file of further certificate authorities trusted beside the system's own
//   AllowPlainText  "1" lets a non-gmail host without STARTTLS receive the message in the clear
//   Timeout         seconds for the whole exchange (default 120)
struct SmtpOptions {
    int port = 0;
    QString caFile;
    bool allowPlainText = false;
    int timeoutSeconds = 120;
    int connectTimeoutSeconds = 30;
    // Connect to this address instead of looking the host name up; the certificate is still checked
    // against the host name. Tests use it to reach loopback under a mail host's name.
    QString resolveTo;

    static SmtpOptions fromMachineSettings();
};

// The rule's route after the options: the port override and the plain-text permission.
MailRoute effectiveRoute(const QString &host, const SmtpOptions &options);

// The address the connection is made to: "smtps://host:465" or "smtp://host:587" after the options.
QString mailUrl(const QString &host, const SmtpOptions &options);

// The account: host (System.SMTP), user (System.MailUser) and password (System.MailPW).
struct SmtpAccount {
    QString host;
    QString user;
    QString password;
};

struct MailMessage {
    QString fromAddress; // System.MailUser
    QString fromName;
    QString recipients;  // as the send-mail dialog leaves them: addresses separated by ";" or ","
    QString subject;
    QString body;        // any line ends; sent with CR LF
    QStringList attachments; // file paths
};

struct SmtpResult {
    bool ok = false;
    QString error; // the reason, for "Send Error: " + error; never holds the password
};

// The recipients of a "a@x.com; b@y.com, c@z.com" list, trimmed, empty entries dropped.
QStringList splitRecipients(const QString &recipients);
// True when the address is one plain mailbox (local@domain, printable ASCII, no blanks or brackets).
bool isPlainMailbox(const QString &address);

struct ComposedMail {
    QByteArray data;        // the whole message, CR LF line ends
    QStringList recipients; // envelope recipients
    QString error;          // empty when composed
};

// Builds the message; refuses input that would bend the headers and attachments it cannot read.
ComposedMail composeMail(const MailMessage &message, const QDateTime &now);

class SmtpMailer
{
public:
    explicit SmtpMailer(SmtpAccount account, SmtpOptions options = SmtpOptions::fromMachineSettings());

    // Composes and sends the message; blocks until the server has answered or the time-out ends.
    SmtpResult send(const MailMessage &message) const;

    const SmtpOptions &options() const { return m_options; }

private:
    SmtpAccount m_account;
    SmtpOptions m_options;
};
