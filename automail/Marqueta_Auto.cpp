// Marqueta_Auto: mails the chosen daily reports at set times and backs the database up once a day.
// It lives in the notification area of the station that runs the back office, which starts it when
// auto-send is on and closes it through its close channel.
#include "AutoMailer.h"
#include "AutoMainForm.h"
#include "MailerBackup.h"
#include "backoffice/foundation/DModule.h"
#include "common/GlobVars.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/LocalTimeZone.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marqueta Auto"));
    QApplication::setApplicationDisplayName(QStringLiteral("Marqueta Auto"));
    QApplication::setQuitOnLastWindowClosed(false);
    setNotifyFlavour(NotifyFlavour::AutoMailer);

    if (!Utils::CheckRequiredComponent(QDir::current()))
        return 1;

    // One running copy per user session.
    QString lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (lockFolder.isEmpty())
        lockFolder = QDir::tempPath();
    QLockFile lock(QDir(lockFolder).filePath(QStringLiteral("Marqueta_Auto.lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        std::fprintf(stderr, "Marqueta_Auto is already running.\n");
        return 0;
    }

    try {
        GlobVars::DBName = TDM::ReadDatabaseName(QDir::current());
    } catch (const std::exception &e) {
        ShowNotify(QStringLiteral("Database Create/Initialise Error\r\r") + QString::fromLocal8Bit(e.what()), 1, 1, false);
        return 1;
    }

    TDM dm;
    AutoMailer mailer(dm);
    mailer.backup = [&dm] { MailerBackup::run(dm); };
    TMainForm window(dm, mailer);
    if (!window.AutoTrayStartup())
        return window.exitCode();
    const int code = app.exec();
    dm.DBConnect.close();
    return code;
}
