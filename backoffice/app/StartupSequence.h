#pragma once
// The back office's start-up, step by step, from the stored connection to the home page. The main
// routine runs it before the main window shows. A step that fails tells the user why and ends the
// program at once (ProgramEnd); no later step runs. Every exception is caught here, so any failure
// ends with its message rather than a crash.

#include <QDir>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>

class TDM;
class TfrmMain;
class TLogin;

class StartupSequence
{
public:
    StartupSequence(TDM &dm, TfrmMain &mainWindow, TLogin &login, const QDir &folder = QDir::current());

    // Hooks. Defaults: the data module's server dialog, the mailer rule, nothing for the rest.
    std::function<bool()> setupServer;
    std::function<void(bool autoSend)> applyMailerRule;
    std::function<void()> closeSplash;
    std::function<void()> letMessagesRun;
    // Called with each step's name before it runs; tests throw from it to fail that step.
    std::function<void(const QString &step)> beforeStep;

    // Runs every step; throws ProgramEnd when the program must end.
    void run();

    // The steps reached, in order (the last one is the one that ended the start-up, if any).
    const QStringList &stepsRun() const { return m_steps; }

    static inline const char *CriticalError = "Marqueta POS\rCritical Error\r\r";
    static inline const char *DatabaseError = "Database Create/Initialise Error\r\r";

private:
    void step(const char *name);
    void runSteps();
    [[noreturn]] void fail(const QString &message);

    TDM &m_dm;
    TfrmMain &m_main;
    TLogin &m_login;
    QDir m_folder;
    QSqlRecord m_system;
    QStringList m_steps;
};
