#pragma once
// Long work (a database backup or restore) run on a thread of its own while the calling thread keeps
// painting its windows and running its timers, so a notice stays on screen and the program does not
// look hung. User input waits meanwhile: nothing can be started beside the work. The work must use
// connections of its own, never the caller's.
//
//     runInBackground([&] { dialect.backupDatabase(params, file); }); // rethrows what the work threw

#include <functional>

void runInBackground(const std::function<void()> &work);
