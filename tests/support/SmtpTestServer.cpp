/*
 * Starts the Python SMTP test server as a child process and, once per test program, builds a
 * throwaway certificate authority with a server certificate it signs, plus a self-signed
 * certificate nothing trusts. It also holds the helpers both loopback servers share for learning
 * the port and stopping the process. The server writes each message it receives into the object's
 * temporary folder as a .eml file with its details in a .json file; waitForMail polls for those
 * files and receivedCount counts them. start() may be called again, since it stops any running
 * server first.
 */
#include "SmtpTestServer.h"
#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace {

// Fixed system paths: the tools are not looked up on PATH.
const QString python = QStringLiteral("/usr/bin/python3");
const QString opensslTool = QStringLiteral("/usr/bin/openssl");
const QString serverNames =
    QStringLiteral("subjectAltName=DNS:localhost,DNS:smtp.gmail.test,DNS:mail.example.test,IP:127.0.0.1");

// Runs openssl with an argument list in folder; the tool's error text when it fails.
QString runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // Merged channels put whatever the tool printed on either stream into the failure text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(opensslTool, arguments);
    // A timeout, a crash and a nonzero exit all count as failure; the message names the openssl
    // subcommand, which is the first argument.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2").arg(arguments.value(0), QString::fromLocal8Bit(process.readAll()));
    return QString();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // A short write counts as failure too.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Each step makes a new P-256 EC key written unencrypted (-nodes), so the servers load it without
// a pass phrase.
const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

SmtpTestCertificates makeCertificates(const QString &folder)
{
    SmtpTestCertificates made;
    const QDir dir(folder);
    made.caFile = dir.filePath(QStringLiteral("ca.pem"));
    made.serverCert = dir.filePath(QStringLiteral("server.pem"));
    made.serverKey = dir.filePath(QStringLiteral("server.key"));
    made.untrustedCert = dir.filePath(QStringLiteral("untrusted.pem"));
    made.untrustedKey = dir.filePath(QStringLiteral("untrusted.key"));

    // server.ext holds the extensions the signing step adds to the server certificate: its names,
    // not a CA, for server use only, and the key id of the CA that signed it.
    if (!writeFile(dir.filePath(QStringLiteral("server.ext")),
                   (serverNames + QStringLiteral("\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                                                 "keyUsage=digitalSignature\nauthorityKeyIdentifier=keyid\n"))
                       .toLatin1())) {
        made.error = QStringLiteral("cannot write the certificate extensions");
        return made;
    }
    // Four openssl runs in order, each using files from the ones before: the self-signed CA (its
    // key kept as ca.key), the server key and request, that request signed by the CA into
    // server.pem, and a self-signed certificate with the same names that no CA vouches for. Every
    // certificate lasts two days.
    const QList<QStringList> steps = {
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
            + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"), made.caFile,
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=Marqueta Test CA"), QStringLiteral("-addext"),
                          QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                          QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        QStringList{QStringLiteral("req")} + ecKey
            + QStringList{QStringLiteral("-keyout"), made.serverKey, QStringLiteral("-out"), QStringLiteral("server.csr"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=localhost")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), made.caFile, QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), made.serverCert, QStringLiteral("-days"),
                    QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
            + QStringList{QStringLiteral("-keyout"), made.untrustedKey, QStringLiteral("-out"), made.untrustedCert,
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=localhost"), QStringLiteral("-addext"), serverNames},
    };
    for (const QStringList &step : steps) {
        // The first failing step ends the chain, and made.error keeps its message.
        made.error = runOpenssl(folder, step);
        if (!made.error.isEmpty())
            return made;
    }
    return made;
}

} // namespace

const SmtpTestCertificates &SmtpTestCertificates::get()
{
    // Function-local statics make the folder and certificates on the first call and share them
    // with every server for the rest of the program. The folder must live that long because the
    // servers read their files from it.
    static QTemporaryDir folder;
    static const SmtpTestCertificates made = folder.isValid()
                                                 ? makeCertificates(folder.path())
                                                 : SmtpTestCertificates{{}, {}, {}, {}, {}, QStringLiteral("no temporary folder")};
    return made;
}

SmtpTestServer::SmtpTestServer() = default;

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

bool SmtpTestServer::start(const Config &config)
{
    stop();
    m_error.clear();
    QStringList arguments = {QStringLiteral("-I"), TestPaths::sourceDir() + QStringLiteral("/tests/services/smtp_server.py"),
                             QStringLiteral("--folder"), m_folder.path(), QStringLiteral("--mode")};
    switch (config.mode) {
    case Mode::Plain:
        arguments << QStringLiteral("plain");
        break;
    case Mode::StartTls:
        arguments << QStringLiteral("starttls");
        break;
    case Mode::Implicit:
        arguments << QStringLiteral("implicit");
        break;
    }
    if (config.mode != Mode::Plain) {
        const SmtpTestCertificates &certificates = SmtpTestCertificates::get();
        if (!certificates.error.isEmpty()) {
            m_error = certificates.error;
            return false;
        }
        // The untrusted pair is the self-signed one, so a client that checks against caFile
        // rejects it.
        arguments << QStringLiteral("--cert") << (config.untrustedCertificate ? certificates.untrustedCert : certificates.serverCert)
                  << QStringLiteral("--key") << (config.untrustedCertificate ? certificates.untrustedKey : certificates.serverKey);
    }
    // A password is passed only together with a user.
    if (!config.user.isEmpty())
        arguments << QStringLiteral("--user") << config.user << QStringLiteral("--password") << config.password;
    // When neither silence is asked for, the flag is left out entirely.
    if (config.silentAfter == Silence::AfterData)
        arguments << QStringLiteral("--silent-after") << QStringLiteral("data");
    else if (config.silentAfter == Silence::AfterQuit)
        arguments << QStringLiteral("--silent-after") << QStringLiteral("quit");

    m_process = std::make_unique<QProcess>();
    m_process->start(python, arguments);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(python, m_process->errorString());
        m_process.reset();
        return false;
    }
    // The same "PORT n" handshake as the SMS gateway, so both share waitForPort.
    m_port = LoopbackService::waitForPort(*m_process);
    if (m_port <= 0) {
        m_error = QStringLiteral("the SMTP server did not start: %1").arg(QString::fromLocal8Bit(m_process->readAllStandardError()));
        stop();
        return false;
    }
    return true;
}

void SmtpTestServer::stop()
{
    LoopbackService::stop(m_process);
    m_port = 0;
}

namespace LoopbackService {

int waitForPort(QProcess &process)
{
    // The 15 seconds cover the whole wait, not each read; the loop also stops early once the
    // process has ended.
    QDeadlineTimer deadline(15000);
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running)
        process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    const QByteArray line = process.canReadLine() ? process.readLine().trimmed() : QByteArray();
    // "PORT 40123" gives 40123; any other first line, or no line at all, gives 0.
    return line.startsWith("PORT ") ? line.mid(5).toInt() : 0;
}

void stop(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        // terminate asks the process to end. After 5 seconds it is killed and given 2 more. The
        // pointer is reset either way, so a second call or a null pointer does nothing.
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    process.reset();
}

} // namespace LoopbackService

std::optional<SmtpTestServer::ReceivedMail> SmtpTestServer::waitForMail(int index, int timeoutMs) const
{
    const QDir dir(m_folder.path());
    // index is the number in the file names the server writes.
    const QString infoPath = dir.filePath(QStringLiteral("%1.json").arg(index));
    QDeadlineTimer deadline(timeoutMs);
    // The server writes the message before it answers the client, so this rarely waits at all.
    while (!QFile::exists(infoPath)) {
        if (deadline.hasExpired())
            return std::nullopt;
        // Polls every 10 ms until the file appears or the deadline passes.
        QThread::msleep(10);
    }
    QFile info(infoPath);
    QFile raw(dir.filePath(QStringLiteral("%1.eml").arg(index)));
    // Both files must open; if the .eml cannot be opened once the .json exists, the result is
    // nullopt.
    if (!info.open(QIODevice::ReadOnly) || !raw.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReceivedMail{raw.readAll(), QJsonDocument::fromJson(info.readAll()).object()};
}

int SmtpTestServer::receivedCount() const
{
    // One .json file for each message received so far.
    return static_cast<int>(QDir(m_folder.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}
