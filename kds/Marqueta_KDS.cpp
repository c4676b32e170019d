// Marqueta_KDS: the kitchen display. One copy per station; its connection comes from the machine
// settings under "\Software\Kelvoran".
#include "KdsMain.h"
#include "common/formNotify.h"
#include "platform/LocalTimeZone.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marqueta Kitchen Display"));
    QApplication::setApplicationDisplayName(QStringLiteral("Marqueta Kitchen Display"));
    setNotifyFlavour(NotifyFlavour::KitchenDisplay);

    // One running copy per user session.
    QString lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (lockFolder.isEmpty())
        lockFolder = QDir::tempPath();
    QLockFile lock(QDir(lockFolder).filePath(QStringLiteral("Marqueta_KDS.lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        std::fprintf(stderr, "Marqueta_KDS is already running.\n");
        return 0;
    }

    int code = 0;
    bool startAgain = false;
    {
        Kds::TfrmMain window;
        if (!window.FormShow())
            return 1;
        window.move(0, 0);
        if (window.config().maxScr)
            window.showFullScreen();
        else
            window.show();
        code = app.exec();
        startAgain = window.restartRequested();
    }
    // A restart: the new copy starts only after this one has closed its connection and lock.
    if (startAgain) {
        lock.unlock();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    return code;
}
