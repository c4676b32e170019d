#pragma once
// A form's handler runs from Qt's event loop, where an exception would end the program: its database
// work runs through showingDbErrors, which shows a failure to the user instead.

#include "common/formNotify.h"
#include "platform/Database.h"

// Runs the work; a database failure, or any other the work throws, is shown in an error box. False
// when it failed.
template <typename Work> bool showingDbErrors(Work &&work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, false);
        return false;
    } catch (const std::exception &e) {
        ShowNotify(QString::fromLocal8Bit(e.what()), 1, 1, false);
        return false;
    }
}
