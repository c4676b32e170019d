// A back office's start as a process of its own, for the tests of several stations starting at once: it
// connects to the database of its connection string as the station MARQUETA_STATION_NAME, says "ready",
// and on the line "start" runs the data module's start-up steps on that database (schema check, default
// rows, migration). It writes "building <statement>" before each index it builds, "message: <text>" for
// each message the start would show, and "started" at the end. It ends when its input ends.
#include "StationProgram.h"
#include "backoffice/foundation/DModule.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/ProgramEnd.h"
#include "common/formNotify.h"
#include "platform/HostInfo.h"

#include <QCoreApplication>
#include <iostream>
#include <string>

using station::say;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString connection = station::connectionArgument(argc, argv, "marqueta_office_start");
    if (connection.isEmpty())
        return 2;
    setNotifyAnswerHook([](const NotifyRequest &request) {
        say(QStringLiteral("message: ") + QString(request.text).replace(QLatin1Char('\r'), QLatin1Char('|')).simplified());
        return false;
    });
    Utils::ConnectionString = connection;
    GlobVars::DBName = ConnectionString::parse(Utils::ConnectionString).catalog;
    TDM dm;
    try {
        dm.Connect(HostInfo::computerName());
    } catch (const DbError &e) {
        say(QStringLiteral("error: ") + e.message().simplified());
        return 1;
    }
    dm.DBConnect.beforeStatement = [](const QString &sql) {
        if (sql.startsWith(QLatin1String("CREATE INDEX"), Qt::CaseInsensitive) || sql.startsWith(QLatin1String("CREATE UNIQUE INDEX"), Qt::CaseInsensitive))
            say(QStringLiteral("building ") + sql.simplified());
    };
    say(QStringLiteral("ready"));
    for (std::string input; std::getline(std::cin, input);) {
        if (QString::fromStdString(input).trimmed() != QLatin1String("start"))
            continue;
        try {
            dm.CreateDatabase(QDir::current());
            dm.DBDefaultValues();
            dm.CreateModFields();
            say(QStringLiteral("started"));
        } catch (const DbError &e) {
            say(QStringLiteral("error: ") + e.message().simplified());
        } catch (const ProgramEnd &) {
            say(QStringLiteral("error: the program ended"));
        }
    }
    return 0;
}
