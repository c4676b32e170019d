#pragma once
// Opens a page as a user does: through its menu command in the real main window.
#include "backoffice/frame/MainForm.h"
#include <QAction>
#include <gtest/gtest.h>

// Triggers the command at path ("Master File/Stock/...") and gives the page it shows, or null (the missing
// command is reported as a failure of the calling test).
template <typename Page> Page *openFromMenu(TfrmMain &window, const char *path)
{
    QAction *action = window.menuCommand(QLatin1String(path));
    EXPECT_NE(action, nullptr) << path;
    if (action)
        action->trigger();
    return qobject_cast<Page *>(window.currentPage());
}
