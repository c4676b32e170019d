#pragma once
// The shipped back office started as a station starts it, up to its login: the station folder it runs in
// (the schema script, the required file, the database name file and the stored connection), and the
// time from process start until the login shows, read through the login probe preloaded into it
// (LoginProbe.cpp), which then closes the login as its Exit button does.

#include "BenchSupport.h"

#include <QDir>
#include <QProcess>
#include <QString>

namespace bench {

// The probe, built beside the benchmarks (bench/CMakeLists.txt).
QString loginProbe();

// Makes dir a station of engine's database, as the server dialog leaves one. The connection is stored in
// the machine settings of this process (MARQUETA_MACHINE_DIR), which the started programs inherit.
bool prepareStation(const Engine &engine, const QDir &dir);

// Sets child up to run the shipped Marqueta_BackOffice in station with the probe preloaded, env added to
// this process's environment.
void shippedBackOffice(QProcess &child, const QString &station, const QProcessEnvironment &extra = {});

// Starts child and waits until it reports the login shown: the time that took (ms), or -1. The probe
// also tells how many shared libraries were loaded by then (into libraries, when given).
double timeToLogin(QProcess &child, int *libraries = nullptr);

} // namespace bench
