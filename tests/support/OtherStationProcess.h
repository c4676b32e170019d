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
    OtherStationProcess(const QString &connectionString, const QString &station);
    ~OtherStationProcess();
    OtherStationProcess(const OtherStationProcess &) = delete;
    OtherStationProcess &operator=(const OtherStationProcess &) = delete;

    // True once it has the database open ("ready"); else its first line says why.
    bool started();
    // Sends a command and gives its answer.
    QString ask(const QString &command);
    // The next line it writes (an empty text when none comes within a generous time).
    QString nextLine();
    // Ends it as a crash would, holding whatever it holds.
    void kill();
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
};
