#pragma once
// Another station as a separate program on the same database (see station/OtherStationMain.cpp for what
// it can be told): the locks it takes are another process's, as a second back office's would be.
//
//     OtherStationProcess till(testDb.connectionString(), "TILL2");
//     ASSERT_TRUE(till.started());
//     EXPECT_EQ(till.ask("hold 1000 UPDATE Stock SET StkDesc = StkDesc"), "holding");
//     ... this station's save waits, then stores ...
//     EXPECT_EQ(till.nextLine(), "released");

#include <QProcess>
#include <QString>

class OtherStationProcess
{
public:
    // program: the station program to run (the second station's, or another of station/ that answers a line at a time).
    OtherStationProcess(const QString &connectionString, const QString &station, const QString &program = QString());
    ~OtherStationProcess();
    OtherStationProcess(const OtherStationProcess &) = delete;
    OtherStationProcess &operator=(const OtherStationProcess &) = delete;

    // True once it has the database open ("ready"); else its first line says why.
    bool started();
    // Sends a command and gives its answer.
    QString ask(const QString &command);
    // Sends a command without waiting for its answer.
    void send(const QString &command);
    // The next line it writes (an empty text when none comes within a generous time).
    QString nextLine();
    // The next line it has written by now, without waiting for one; an empty text when there is none.
    QString lineIfAny();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Ends it as a crash would, holding whatever it holds.
    void kill();
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
};
