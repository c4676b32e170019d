#pragma once
// ShowNotify: the one message box of the system. Every error, notice and question goes through it.
//
// Kinds: 1 "Error", 2 "Information", 3 "Confirmation"; any other value a plain white banner "TEST".
// Buttons: 1 OK alone, -1 none, anything else Yes and No. With Wait off the box shows OK alone and
// closes itself (after 10 s in the back office, 5 s in the other programs).
// The result is true only when the user pressed Yes.
//
// Tests and unattended runs install an answer hook: the box is then never shown and the hook's
// answer is returned at once, so nothing ever waits on a person.

#include <QString>
#include <functional>

struct NotifyRequest {
    QString text;
    int kind = 0;
    int buttons = 1;
    bool wait = true;
};

// The answer hook: gets every request and returns what the user would have pressed (true = Yes).
using NotifyAnswerHook = std::function<bool(const NotifyRequest &)>;
void setNotifyAnswerHook(NotifyAnswerHook hook);
bool hasNotifyAnswerHook();

// Which program's copy of the box this is: the timer and the small differences follow it.
enum class NotifyFlavour { BackOffice, AutoMailer, KitchenDisplay, Upgrader };
void setNotifyFlavour(NotifyFlavour flavour);
NotifyFlavour notifyFlavour();

bool ShowNotify(const QString &text, int kind, int buttons, bool wait, int unused = 0);
// An Information notice without buttons that stays up while the caller works; CloseNotice ends it.
void ShowTimedNotice(const QString &text);
void CloseNotice();
