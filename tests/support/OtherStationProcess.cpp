/*
 * Drives another station program as a child process over its standard input and output, with one
 * UTF-8 line for each command and each answer. Its error output passes straight through to the
 * test's own. The constructor starts it with the connection string as its only argument and the
 * station name in its environment, and started() must see "ready" before commands are sent.
 */
#include "OtherStationProcess.h"
#include "TestPaths.h"

#include <QProcessEnvironment>

OtherStationProcess::OtherStationProcess(const QString &connectionString, const QString &station, const QString &program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MARQUETA_STATION_NAME"), station);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // An empty program means the default station program that TestPaths names.
    m_process.start(program.isEmpty() ? TestPaths::otherStation() : program, {connectionString});
}

OtherStationProcess::~OtherStationProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its input lets a program that reads commands until end of input finish by itself;
    // after 30 seconds it is killed instead.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(30000))
        kill();
}

bool OtherStationProcess::started()
{
    return m_process.waitForStarted(30000) && nextLine() == QLatin1String("ready");
}

QString OtherStationProcess::ask(const QString &command)
{
    send(command);
    return nextLine();
}

void OtherStationProcess::send(const QString &command)
{
    m_process.write(command.toUtf8() + '\n');
    m_process.waitForBytesWritten(30000);
}

QString OtherStationProcess::lineIfAny()
{
    // A zero wait only collects output already delivered, so this never blocks.
    if (!m_process.canReadLine())
        m_process.waitForReadyRead(0);
    return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed() : QString();
}

QString OtherStationProcess::nextLine()
{
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000))
            return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed() : QString();
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

void OtherStationProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(30000);
}
