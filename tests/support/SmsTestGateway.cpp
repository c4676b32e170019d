/*
 * Runs the Python gateway script as a child process and talks to it only through files in the
 * object's temporary folder. The script records each request it gets as 1.json, 2.json, ... and
 * reads the replies to give from replies.json. start() passes the folder and, for the https modes,
 * the shared test certificates, then waits for the script to announce its port. The folder is kept
 * across restarts, so requests and replies can be read and set at any time.
 */
#include "SmsTestGateway.h"

#include "SmtpTestServer.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QString SmsTestGateway::Request::header(const QString &name) const
{
    // Names are compared without case, as HTTP header names are; with a repeated header the first
    // value wins.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

SmsTestGateway::SmsTestGateway() = default;

SmsTestGateway::~SmsTestGateway()
{
    stop();
}

bool SmsTestGateway::start(Mode mode)
{
    // A second start first ends any running server, so one object runs at most one process.
    stop();
    m_mode = mode;
    m_error.clear();
    // Clears replies scripted for an earlier run; requests already recorded in the folder are
    // counted as given (see setReplies).
    setReplies({});
    QStringList arguments = {QStringLiteral("-I"), TestPaths::sourceDir() + QStringLiteral("/tests/services/sms_gateway.py"), QStringLiteral("--folder"),
                             m_folder.path()};
    if (mode != Mode::Plain) {
        const SmtpTestCertificates &certificates = SmtpTestCertificates::get();
        // The certificates are made once for the whole test program, and their failure stops both
        // https modes.
        if (!certificates.error.isEmpty()) {
            m_error = certificates.error;
            return false;
        }
        const bool untrusted = mode == Mode::UntrustedHttps;
        arguments << QStringLiteral("--cert") << (untrusted ? certificates.untrustedCert : certificates.serverCert) << QStringLiteral("--key")
                  << (untrusted ? certificates.untrustedKey : certificates.serverKey);
    }
    m_process = std::make_unique<QProcess>();
    m_process->start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start the gateway: %1").arg(m_process->errorString());
        m_process.reset();
        return false;
    }
    // The script's first output line must be "PORT n"; 0 means no such line came or the process
    // ended.
    m_port = LoopbackService::waitForPort(*m_process);
    if (m_port <= 0) {
        m_error = QStringLiteral("the gateway did not start: %1").arg(QString::fromLocal8Bit(m_process->readAllStandardError()));
        stop();
        return false;
    }
    return true;
}

void SmsTestGateway::stop()
{
    LoopbackService::stop(m_process);
    m_port = 0;
}

QString SmsTestGateway::address() const
{
    return (m_mode == Mode::Plain ? QStringLiteral("http://localhost:") : QStringLiteral("https://localhost:")) + QString::number(m_port);
}

QString SmsTestGateway::caFile() const
{
    return SmtpTestCertificates::get().caFile;
}

void SmsTestGateway::setReplies(const QList<Reply> &replies)
{
    // Replies are counted from the server's start: keep those already given in front.
    QJsonArray list;
    // With 2 requests already recorded and replies {A, B}, the file lists two placeholders, then A
    // and B, so the third request gets A.
    const int given = int(requests().size());
    for (int i = 0; i < given; ++i)
        list.append(QJsonObject{{QStringLiteral("status"), 500}, {QStringLiteral("body"), QStringLiteral("given")}});
    for (const Reply &reply : replies) {
        QJsonArray headers;
        for (const auto &[name, value] : reply.headers)
            headers.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
        list.append(QJsonObject{{QStringLiteral("status"), reply.status}, {QStringLiteral("body"), QString::fromLatin1(reply.body)},
                                {QStringLiteral("headers"), headers}});
    }
    // QSaveFile writes to a temporary file and renames it on commit, so the script never reads a
    // half-written list.
    QSaveFile file(QDir(m_folder.path()).filePath(QStringLiteral("replies.json")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

QList<SmsTestGateway::Request> SmsTestGateway::requests() const
{
    QList<Request> list;
    const QDir dir(m_folder.path());
    // Request files are numbered from 1 with no gaps; the first missing number ends the list.
    for (int n = 1;; ++n) {
        QFile file(dir.filePath(QStringLiteral("%1.json").arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            break;
        const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
        Request request;
        request.method = info.value(QStringLiteral("method")).toString();
        request.path = info.value(QStringLiteral("path")).toString();
        for (const QJsonValue &pair : info.value(QStringLiteral("headers")).toArray())
            request.headers.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
        // Each character of the recorded body becomes one byte again, the same Latin-1 mapping
        // setReplies uses for reply bodies.
        request.body = info.value(QStringLiteral("body")).toString().toLatin1();
        request.tls = info.value(QStringLiteral("tls")).toBool();
        list.append(request);
    }
    return list;
}
