// Placeholder box until TfrmNotify lands: answers through the hook, otherwise a plain QMessageBox.
#include "formNotify.h"

#include <QMessageBox>

bool answerThroughHook(const NotifyRequest &request, bool *answered);

bool ShowNotify(const QString &text, int kind, int buttons, bool wait, int)
{
    const NotifyRequest request{text, kind, buttons, wait};
    bool answered = false;
    const bool answer = answerThroughHook(request, &answered);
    if (answered)
        return answer;
    const bool yesNo = wait && buttons != 1 && buttons != -1;
    return QMessageBox::question(nullptr, QStringLiteral("Marqueta POS"), text,
                                 yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok) == QMessageBox::Yes;
}

void ShowTimedNotice(const QString &text)
{
    const NotifyRequest request{text, 2, -1, false};
    bool answered = false;
    answerThroughHook(request, &answered);
}

void CloseNotice() {}
