/*
 * Starts programs detached after checking their path, and carries close requests over a local
 * socket. Both sides find the socket through channelPath, so a requester and a listener agree only
 * when they resolve the same folder. requestClose connects, writes one request line and waits for
 * one reply line. CloseChannel listens on that path, drops peers of another user, and emits
 * closeRequested for each request line before answering.
 */
#include "ProcessControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace ProcessControl {

namespace {

// Both markers end in a newline: the listener compares a whole line, newline included, and
// requestClose reads until it sees one.
const QByteArray CloseRequest = "close\n";
const QByteArray CloseHandled = "done\n";

// The peer of a connected local socket runs as this user.
bool peerIsThisUser(QLocalSocket *socket)
{
    // SO_PEERCRED reports the uid of the connecting process; when getsockopt fails the peer counts
    // as a stranger.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

} // namespace

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder, QString *error)
{
    const QFileInfo info(program);
    // why stays empty only when every check passes and the start succeeds, so its emptiness is the
    // result.
    QString why;
    if (!info.isAbsolute())
        why = QStringLiteral("%1 is not an absolute path").arg(program);
    else if (!info.exists())
        why = QStringLiteral("%1 was not found").arg(program);
    else if (!info.isFile() || !info.isExecutable())
        why = QStringLiteral("%1 is not a program").arg(program);
    else if (!QProcess::startDetached(program, arguments, workingFolder))
        why = QStringLiteral("%1 could not be started").arg(program);
    if (error)
        *error = why;
    return why.isEmpty();
}

QString channelPath(const QString &channelName)
{
    QString folder = qEnvironmentVariable("MARQUETA_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        // The effective uid in the name keeps users who share the temp folder apart; permissions
        // are then set to owner-only.
        folder = QDir::tempPath() + QStringLiteral("/marqueta-") + QString::number(geteuid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QDir(folder).filePath(channelName);
}

bool requestClose(const QString &channelName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(channelPath(channelName));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(CloseRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    // Stops at the first newline or when a wait times out; each wait may take the full timeoutMs.
    while (!reply.contains('\n') && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    reply += socket.readAll();
    // A program that ends while handling the request drops the line before it can answer.
    return reply.startsWith(CloseHandled) || (reply.isEmpty() && socket.state() == QLocalSocket::UnconnectedState);
}

CloseChannel::CloseChannel(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // Restricts the socket file to this user; acceptPending also checks the peer's uid.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CloseChannel::acceptPending);
}

CloseChannel::~CloseChannel() = default;

bool CloseChannel::listen(const QString &channelName)
{
    const QString path = channelPath(channelName);
    {
        // A live listener keeps its socket; only a stale one is removed.
        QLocalSocket probe;
        probe.connectToServer(path);
        // A short connect tells a live listener from a stale file, so removeServer never unlinks
        // the socket of a running program.
        if (probe.waitForConnected(200)) {
            probe.abort();
            return false;
        }
    }
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

QString CloseChannel::errorString() const
{
    return m_server->errorString();
}

void CloseChannel::acceptPending()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Deletes every accepted socket once it disconnects, whether it was rejected or answered.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Waits until a whole line has arrived; a partial line stays buffered for the next
            // readyRead.
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line != CloseRequest) {
                socket->disconnectFromServer();
                return;
            }
            // Emitted before the reply, so directly connected slots have run when the peer reads
            // the answer.
            emit closeRequested();
            socket->write(CloseHandled);
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

} // namespace ProcessControl
