#pragma once
// The folders a test reads from. The test run passes them in the environment rather than in each object's
// flags, so that no object carries the clone's own path and a clone elsewhere compiles from the same cache.
// A test program started by hand finds them from its own folder (build/tests, or build/bench).

#include <QString>

namespace TestPaths {
// The source tree the build came from (MARQUETA_TEST_SOURCE_DIR, else the build's CMakeCache.txt).
QString sourceDir();
// Where the programs and the files a station needs land (MARQUETA_TEST_BIN_DIR, else build/bin).
QString binDir();
// The folder of the running test program itself (build/tests for a test).
QString programDir();
// The second-station program (MARQUETA_TEST_OTHER_STATION, else beside the test programs).
QString otherStation();
// The program that runs a back office's start (MARQUETA_TEST_OFFICE_START, else beside the test programs).
QString officeStart();
} // namespace TestPaths
