#pragma once
// The SMS gateway's HTTP client, with libcurl (OpenSSL). Each call is one POST of a form body
// (application/x-www-form-urlencoded) to a path under the gateway's base address, with the Accept and
// User-Agent headers the gateway has always seen from the stations and no "Expect: 100-continue". Cookies
// the gateway sets are kept for the next request of the same client; the connection closes after each one.
// The body carries the account's password, so it goes only over https with the certificate verified,
// unless the machine setting AllowPlainText allows plain http.
//
//     SmsGateway gateway;                         // the machine settings
//     const SmsReply reply = gateway.post(QStringLiteral("/api/credits.asp"), body);
//     if (!reply.ok) show(reply.error);

#include <QByteArray>
#include <QString>

// Machine settings (key "Software\Marqueta\Sms"):
//   Gateway         the base address, e.g. "https://sms.example.com" (no gateway: the system cannot send)
//   CAFile          a PEM file of further certificate authorities trusted beside the system's own
//   AllowPlainText  "1" allows an http:// address, sending the login in the clear (off unless set)
//   Timeout         seconds one request may take (default 60)
struct SmsGatewayOptions {
    QString gateway;
    QString caFile;
    bool allowPlainText = false;
    int timeoutSeconds = 60;
    int connectTimeoutSeconds = 20;
    // Connect to this address instead of looking the host up; the certificate is still checked against
    // the host name. Tests use it to reach loopback under a gateway's name.
    QString resolveTo;

    static SmsGatewayOptions fromMachineSettings();
};

struct SmsReply {
    bool ok = false;    // the gateway answered with a 2xx status
    QByteArray body;    // the reply's text
    QString error;      // why not, never holding the request body
};

// Every byte but A-Z a-z 0-9 - . _ ~ (and those in keep) as %XX in upper-case hex: a blank is "%20".
QByteArray percentEncoded(const QByteArray &bytes, const QByteArray &keep = QByteArray());

class SmsGateway
{
public:
    explicit SmsGateway(SmsGatewayOptions options = SmsGatewayOptions::fromMachineSettings());
    ~SmsGateway();
    SmsGateway(const SmsGateway &) = delete;
    SmsGateway &operator=(const SmsGateway &) = delete;

    const SmsGatewayOptions &options() const { return m_options; }
    bool isConfigured() const { return !m_options.gateway.trimmed().isEmpty(); }
    // Why the base address cannot be used (not https without AllowPlainText, no host, a query...); empty when fine.
    QString addressProblem() const;
    // The address a path is posted to.
    QString urlFor(const QString &path) const;

    // Blocks until the gateway has answered or the time-out ends.
    SmsReply post(const QString &path, const QByteArray &formBody);

private:
    SmsGatewayOptions m_options;
    void *m_curl = nullptr; // one handle for the client's life: it keeps the cookies
};
