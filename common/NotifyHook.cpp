// The answer hook and flavour of ShowNotify; the box itself is in formNotify.cpp.
#include "formNotify.h"

namespace {
NotifyAnswerHook answerHook;
NotifyFlavour flavour = NotifyFlavour::BackOffice;
} // namespace

void setNotifyAnswerHook(NotifyAnswerHook hook)
{
    answerHook = std::move(hook);
}

bool hasNotifyAnswerHook()
{
    return static_cast<bool>(answerHook);
}

// Used by formNotify.cpp: the hook's answer when one is installed.
bool answerThroughHook(const NotifyRequest &request, bool *answered)
{
    *answered = static_cast<bool>(answerHook);
    return answerHook ? answerHook(request) : false;
}

void setNotifyFlavour(NotifyFlavour value)
{
    flavour = value;
}

NotifyFlavour notifyFlavour()
{
    return flavour;
}
