// Another station as a process of its own, for the tests that need one (a lock held by another program,
// a database another program still has open). It opens the database of its connection string with the
// station name of MARQUETA_STATION_NAME, says "ready", and then follows one command a line on its
// standard input, answering each with one line:
//   hold <ms> <sql>   runs sql in a transaction and answers "holding"; commits after ms and says "released"
//   lock <sql>        runs sql in a transaction and answers "locked"; "release" commits it ("released")
//   exec <sql>        runs sql on its own and answers "done"
//   plain             opens the same embedded database a second time as a program that knows nothing of
//                     the lock file beside it would (the sqlite3 shell), reads from it, and answers "open"
//   close             closes its own connection, keeping a plain one open, and answers "closed"
// Any failure is answered "error: <text>". It ends when its input ends.
#include "StationProgram.h"
#include "platform/Database.h"
#include "platform/HostInfo.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <iostream>
#include <memory>
#include <string>

using station::say;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString connection = station::connectionArgument(argc, argv, "marqueta_other_station");
    if (connection.isEmpty())
        return 2;
    Database db;
    try {
        db.open(connection, HostInfo::computerName());
    } catch (const DbError &e) {
        say(QStringLiteral("error: ") + e.message().simplified());
        return 1;
    }
    say(QStringLiteral("ready"));
    std::unique_ptr<Transaction> held;
    for (std::string input; std::getline(std::cin, input);) {
        const QString line = QString::fromStdString(input).trimmed();
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        try {
            if (verb == QLatin1String("hold")) {
                const int ms = line.section(QLatin1Char(' '), 1, 1).toInt();
                Transaction transaction(db);
                db.exec(line.section(QLatin1Char(' '), 2));
                say(QStringLiteral("holding"));
                QThread::msleep(ms);
                transaction.commit();
                say(QStringLiteral("released"));
            } else if (verb == QLatin1String("lock")) {
                held = std::make_unique<Transaction>(db);
                db.exec(line.section(QLatin1Char(' '), 1));
                say(QStringLiteral("locked"));
            } else if (verb == QLatin1String("release")) {
                if (held)
                    held->commit();
                held.reset();
                say(QStringLiteral("released"));
            } else if (verb == QLatin1String("exec")) {
                db.exec(line.section(QLatin1Char(' '), 1));
                say(QStringLiteral("done"));
            } else if (verb == QLatin1String("plain")) {
                QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
                plain.setDatabaseName(db.handle().databaseName());
                QSqlQuery read(plain);
                say(plain.open() && read.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) ? QStringLiteral("open")
                                                                                                 : QStringLiteral("error: ") + plain.lastError().text());
            } else if (verb == QLatin1String("close")) {
                db.close();
                say(QStringLiteral("closed"));
            } else if (!verb.isEmpty()) {
                say(QStringLiteral("error: unknown command ") + verb);
            }
        } catch (const DbError &e) {
            held.reset();
            say(QStringLiteral("error: ") + e.message().simplified());
        }
    }
    return 0;
}
