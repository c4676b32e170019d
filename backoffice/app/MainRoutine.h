#pragma once
// The back office's main routine: the start-up requirement, the database name, the splash, the data
// module and every start-up form in order, the start-up sequence, then the message loop.
// Marqueta_BackOffice's main() calls it; the start-up benchmark runs the same routine.

class QApplication;

// Returns the program's exit code.
int runBackOffice(QApplication &app);
