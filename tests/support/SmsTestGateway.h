#pragma once
// A loopback SMS gateway for the SMS tests: tests/services/sms_gateway.py (http.server with ssl) run with
// Debian's /usr/bin/python3 on 127.0.0.1, over https with the certificates of SmtpTestCertificates (or in
// the clear, or with the certificate nothing trusts). It records every request it gets and answers each
// with the next of the replies the test scripted. The server stops when the object goes.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <utility>

class SmsTestGateway
{
public:
    enum class Mode { Https, UntrustedHttps, Plain };
    struct Reply {
        int status = 200;
        QByteArray body{};
        QList<std::pair<QByteArray, QByteArray>> headers{}; // e.g. {"Set-Cookie", "session=1"}
    };
    struct Request {
        QString method;
        QString path;
        QList<std::pair<QString, QString>> headers; // as received, in order
        QByteArray body;
        bool tls = false;
        QString header(const QString &name) const; // the first of that name (case ignored), empty when none
    };

    SmsTestGateway();
    ~SmsTestGateway();
    SmsTestGateway(const SmsTestGateway &) = delete;
    SmsTestGateway &operator=(const SmsTestGateway &) = delete;

    bool start(Mode mode = Mode::Https);
    void stop();
    QString errorString() const { return m_error; }
    int port() const { return m_port; }
    // "https://localhost:<port>" (or http://) for the Gateway setting; the CA file to trust.
    QString address() const;
    QString caFile() const;

    // The replies to give, in order, to the requests that follow (replaces any not yet given).
    void setReplies(const QList<Reply> &replies);
    // Every request received so far, in order.
    QList<Request> requests() const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    Mode m_mode = Mode::Https;
    int m_port = 0;
    QString m_error;
};
