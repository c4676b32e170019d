/*
 * Wrappers that pass each kind of message to ShowNotify with its fixed kind and button numbers,
 * plus the clock fallback.
 */
#include "Operation.h"

#include "backoffice/foundation/DModule.h"
#include "common/formNotify.h"

#include <cmath>

namespace Operation {

QDateTime now(const Clock &clock)
{
    // An empty std::function counts as no clock.
    return clock ? clock() : TDM::programNow();
}

void error(const QString &text, bool wait)
{
    ShowNotify(text, 1, 1, wait);
}

void information(const QString &text)
{
    ShowNotify(text, 2, 1, false);
}

bool question(const QString &text)
{
    return ShowNotify(text, 3, 2, true);
}

void failure(const DbError &e)
{
    ShowNotify(e.message(), 1, 1, true);
}

} // namespace Operation
