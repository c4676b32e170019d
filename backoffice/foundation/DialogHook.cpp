#include "DialogHook.h"

namespace {
DialogAnswerHook answerHook;
}

void setDialogAnswerHook(DialogAnswerHook hook)
{
    answerHook = std::move(hook);
}

bool hasDialogAnswerHook()
{
    return static_cast<bool>(answerHook);
}

int runModal(QDialog &dialog)
{
    if (!answerHook)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    const int answer = answerHook(dialog);
    // A button the hook pressed has closed the dialog with its own result.
    if (dialog.isVisible())
        dialog.done(answer);
    return dialog.result();
}
