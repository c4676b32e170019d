#pragma once
// The processes of this station that the upgrader deals with: the running copies of a program file
// (found through /proc/<pid>/exe, this user's own only), ending them, and starting a program detached.

#include <QList>
#include <QString>

class StationProcesses
{
public:
    virtual ~StationProcesses() = default;

    // The processes of this user whose executable is programPath (also when that file has since been
    // replaced under them). Never this process itself.
    virtual QList<qint64> runningCopies(const QString &programPath) = 0;
    // Asks each to end (SIGTERM), waits at most timeoutMs, then kills those left. True when all are gone.
    virtual bool endCopies(const QString &programPath, int timeoutMs) = 0;
    // Starts programPath (absolute) with no arguments in workingFolder, not as a child that we wait for.
    virtual bool startProgram(const QString &programPath, const QString &workingFolder, QString *error) = 0;
};

class LinuxStationProcesses : public StationProcesses
{
public:
    QList<qint64> runningCopies(const QString &programPath) override;
    bool endCopies(const QString &programPath, int timeoutMs) override;
    bool startProgram(const QString &programPath, const QString &workingFolder, QString *error) override;
};
