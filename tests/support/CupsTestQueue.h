#pragma once
// A printer queue on the private cupsd of the test run ($MARQUETA_TEST_SERVICES/cups/cups.sock) whose device
// is a listener in this test: each raw job cupsd sends arrives as one connection, read to its end, and the
// bytes are compared exactly. The queue gets a name unique to this object and is deleted again with it.
// Register tests that use it with the PRINTER flag of marqueta_test.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <memory>

class CupsTestQueue : public QObject
{
    Q_OBJECT
public:
    // Points this program's CUPS calls at the private server, listens on a free loopback port and adds
    // the queue. isReady() tells whether all of it worked; error() says what did not.
    explicit CupsTestQueue(const QString &namePrefix = QStringLiteral("mq"));
    ~CupsTestQueue() override;

    static QString serverSocket();
    // Makes libcups (and programs started from here) use the private server.
    static void useTestServer();

    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }

    // Waits until count jobs have been received in full, at most timeoutMs; returns those received so far.
    QList<QByteArray> waitForJobs(int count = 1, int timeoutMs = 15000);
    // The one job expected: its bytes, or a null QByteArray when none came in time.
    QByteArray waitForJob(int timeoutMs = 15000);
    // The jobs the server holds or has held for this queue, whatever their state (no wait).
    int jobsOnServer() const;
    QList<QByteArray> received() const { return m_jobs; }
    // Makes the queue refuse new jobs, as a printer taken out of service does.
    bool rejectJobs();

private:
    bool runTool(const QString &tool, const QStringList &arguments);

    QTcpServer m_server;
    QString m_name;
    bool m_ready = false;
    QString m_error;
    QList<QByteArray> m_jobs;
};
