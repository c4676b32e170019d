/*
 * Decides what to do with the mailer from auto-send and from whether a process named programName
 * is running: start it from programPath, ask it to close over channelName, or leave it alone. Only
 * a failed start is shown to the user; the caller gets every other outcome as the return value.
 */
#include "MailerRule.h"

#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString MailerRule::programPath() const
{
    // When programFolder is empty, the mailer is looked for beside the running executable.
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    return QDir(folder).absoluteFilePath(programName);
}

MailerRule::Outcome MailerRule::apply(bool autoSend) const
{
    const bool running = Utils::IsProcessRunning(programName);
    if (autoSend) {
        if (running)
            return Outcome::NothingToDo;
        QString error;
        const QString path = programPath();
        // The mailer starts with no arguments, in the current working directory.
        if (!ProcessControl::startProgram(path, {}, QDir::currentPath(), &error)) {
            ShowNotify(QStringLiteral("The automatic report mailer could not be started.\r") + error, 1, 0, false);
            return Outcome::StartFailed;
        }
        return Outcome::Started;
    }
    if (!running)
        return Outcome::NothingToDo;
    return ProcessControl::requestClose(channelName) ? Outcome::CloseRequested : Outcome::CloseUnanswered;
}
