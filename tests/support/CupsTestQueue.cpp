/*
 * Gives each test a CUPS queue on the private server whose device is a loopback listener in this
 * object. The constructor aims libcups at the server, starts the listener and adds the queue with
 * lpadmin. Each connection's bytes become one entry of m_jobs when cupsd disconnects. The wait
 * methods spin the event loop so those signals run. The destructor removes the queue only when
 * setup got that far.
 */
#include "CupsTestQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <cups/cups.h>

QString CupsTestQueue::serverSocket()
{
    return qEnvironmentVariable("MARQUETA_TEST_SERVICES") + QStringLiteral("/cups/cups.sock");
}

void CupsTestQueue::useTestServer()
{
    const QByteArray socket = serverSocket().toLocal8Bit();
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(socket.constData());
}

CupsTestQueue::CupsTestQueue(const QString &namePrefix)
{
    if (qEnvironmentVariableIsEmpty("MARQUETA_TEST_SERVICES")) {
        m_error = QStringLiteral("MARQUETA_TEST_SERVICES is not set: run the test through ctest");
        return;
    }
    useTestServer();
    // Id128 gives bare hex digits, and ten of them are kept, so the name looks like
    // "mq3f2a9c01be".
    m_name = namePrefix + QUuid::createUuid().toString(QUuid::Id128).left(10);

    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The buffer is shared by both lambdas, so bytes read early and the final readAll join
            // into a single job.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] { *buffer += socket->readAll(); });
            // cupsd's socket backend closes its side when the job is sent; the job is then complete.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                m_jobs << *buffer;
                socket->deleteLater();
            });
        }
    });
    // Port 0 lets the system choose a free port, and serverPort() then supplies it for the device
    // URI.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        m_error = QStringLiteral("listener: ") + m_server.errorString();
        return;
    }
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(m_server.serverPort());
    // On failure runTool has already set m_error, and m_ready stays false, so the destructor does
    // not try to delete the queue.
    if (!runTool(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-p"), m_name, QStringLiteral("-v"), device, QStringLiteral("-E")}))
        return;
    m_ready = true;
}

CupsTestQueue::~CupsTestQueue()
{
    if (m_ready)
        runTool(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-x"), m_name});
}

bool CupsTestQueue::rejectJobs()
{
    return runTool(QStringLiteral("/usr/sbin/cupsreject"), {m_name});
}

bool CupsTestQueue::runTool(const QString &tool, const QStringList &arguments)
{
    QProcess lpadmin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CUPS_SERVER is set for the child whether or not useTestServer ran in this process.
    env.insert(QStringLiteral("CUPS_SERVER"), serverSocket());
    lpadmin.setProcessEnvironment(env);
    lpadmin.start(tool, arguments);
    // A tool that cannot start, takes over 30 s, crashes or exits non-zero is a failure.
    if (!lpadmin.waitForFinished(30000) || lpadmin.exitStatus() != QProcess::NormalExit || lpadmin.exitCode() != 0) {
        m_error = QStringLiteral("%1 %2: %3%4")
                      .arg(tool, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(lpadmin.readAllStandardError()), lpadmin.errorString());
        return false;
    }
    return true;
}

QList<QByteArray> CupsTestQueue::waitForJobs(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Jobs arrive only through signals, so the loop runs in 20 ms slices and rechecks after each
    // one. With count 2, it returns once the second connection closes, or after the timeout with
    // fewer jobs.
    while (m_jobs.size() < count && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer tick;
        tick.setSingleShot(true);
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        tick.start(20);
        loop.exec();
    }
    return m_jobs;
}

QByteArray CupsTestQueue::waitForJob(int timeoutMs)
{
    const QList<QByteArray> jobs = waitForJobs(1, timeoutMs);
    return jobs.isEmpty() ? QByteArray() : jobs.first();
}

int CupsTestQueue::jobsOnServer() const
{
    cups_job_t *jobs = nullptr;
    const QByteArray name = m_name.toUtf8();
    // A negative count is a CUPS error. It is freed as zero jobs and reported as 0.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count < 0 ? 0 : count, jobs);
    return count < 0 ? 0 : count;
}
