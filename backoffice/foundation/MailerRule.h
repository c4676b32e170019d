#pragma once
// Whether the automatic report mailer runs beside the back office: with auto-send on it is started
// when it is not running; with auto-send off a running mailer is asked to close. Applied at start-up
// and again when the parameters are saved.

#include <QString>

struct MailerRule {
    QString programName = QStringLiteral("Marqueta_Auto");
    QString programFolder;                               // empty: the back office's own folder
    QString channelName = QStringLiteral("Marqueta Auto Reporting");

    enum class Outcome { NothingToDo, Started, StartFailed, CloseRequested, CloseUnanswered };
    // Applies the rule; a mailer that cannot be started is reported (ShowNotify) and the caller goes on.
    Outcome apply(bool autoSend) const;
    QString programPath() const;
};
