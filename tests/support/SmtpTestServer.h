#pragma once
// A real SMTP server on loopback for the mail tests: tests/services/smtp_server.py (aiosmtpd) run with
// Debian's /usr/bin/python3, listening on 127.0.0.1 on a free port it picks itself. It can speak in the
// clear, offer and require STARTTLS, or run TLS from the first byte, with a certificate made at run time
// by a throwaway certificate authority. Every message it accepts lands in a folder of its own, beside the
// envelope and what Python's e-mail parser reads from it. The server stops when the object goes.

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// The loopback services the tests start (the SMTP server, the SMS gateway) are Python programs that
// print "PORT <n>" as their first line once they listen.
namespace LoopbackService {
// Waits up to 15 s for that line; the port, or 0 when the program ended or said nothing.
int waitForPort(QProcess &process);
// Ends the program (terminate, then kill) and forgets it.
void stop(std::unique_ptr<QProcess> &process);
} // namespace LoopbackService

// Made once per test program with the openssl tool: a CA, a server certificate it signed for
// localhost, 127.0.0.1, smtp.gmail.test and mail.example.test, and a self-signed certificate for the
// same names that nothing trusts.
struct SmtpTestCertificates {
    QString caFile;
    QString serverCert;
    QString serverKey;
    QString untrustedCert;
    QString untrustedKey;
    QString error; // empty when made

    static const SmtpTestCertificates &get();
};

class SmtpTestServer
{
public:
    enum class Mode { Plain, StartTls, Implicit };
    // Where the server stops answering: never, once it has the message (no reply to its end), or when
    // asked to QUIT after accepting it.
    enum class Silence { Never, AfterData, AfterQuit };
    struct Config {
        Mode mode = Mode::StartTls;
        bool untrustedCertificate = false; // serve the self-signed certificate instead of the CA's
        QString user;                      // when set, AUTH is required with this user and password
        QString password;
        Silence silentAfter = Silence::Never;
    };

    SmtpTestServer();
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // Starts the server and waits (bounded) until it listens. False with errorString() on failure.
    bool start(const Config &config);
    void stop();
    QString errorString() const { return m_error; }

    int port() const { return m_port; }
    // The CA file a client must trust to accept this server's certificate.
    QString caFile() const { return SmtpTestCertificates::get().caFile; }
    QString mailFolder() const { return m_folder.path(); }

    struct ReceivedMail {
        QByteArray raw;   // the message exactly as received
        QJsonObject info; // envelope, tls, login, parsed headers, body and attachments
    };
    // The index-th message (from 1), waiting at most timeoutMs for it to land.
    std::optional<ReceivedMail> waitForMail(int index = 1, int timeoutMs = 5000) const;
    // How many messages have landed so far.
    int receivedCount() const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};
