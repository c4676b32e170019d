#pragma once
// Starting and closing our own programs. Stands in for ShellExecute and WM_CLOSE to a window
// caption: programs are started detached with an absolute path and an argument list (never a
// shell), and asked to close over a local socket that lives in this user's private runtime folder
// and answers this user only. Finding a running program is ProcessInfo's.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace ProcessControl {

// Starts program (an absolute path) detached, with arguments, in workingFolder. False when the file
// is missing, not an absolute path, not executable, or the start fails; error then says why.
bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder, QString *error = nullptr);

// The full socket path of a close channel: $MARQUETA_RUNTIME_DIR when set (tests), else the user's
// runtime folder (XDG_RUNTIME_DIR, mode 0700), else a private folder under the temp folder.
QString channelPath(const QString &channelName);

// Asks the program listening on channelName to close and waits (at most timeoutMs) until it has
// handled the request. Returns false when nobody listens there or no answer came.
bool requestClose(const QString &channelName, int timeoutMs = 5000);

// The listening side, used by a program that others may ask to close. Only a peer of the same user
// is heard; anyone else is disconnected unanswered.
class CloseChannel : public QObject
{
    Q_OBJECT
public:
    explicit CloseChannel(QObject *parent = nullptr);
    ~CloseChannel() override;

    // Starts listening; a stale socket left by a crashed run is removed first.
    bool listen(const QString &channelName);
    QString errorString() const;

signals:
    // Emitted once per request, after which the peer is told it was handled.
    void closeRequested();

private:
    void acceptPending();
    QLocalServer *m_server = nullptr;
};

} // namespace ProcessControl
