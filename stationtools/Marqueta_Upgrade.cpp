// Marqueta_Upgrade: replaces a program of this station with the signed copy stored in the database and
// starts it. Its parameters come from "cctparams.txt" in the current folder.
#include "ProgramSignature.h"
#include "UpgradeForms.h"
#include "common/formNotify.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marqueta POS Upgrade"));
    setNotifyFlavour(NotifyFlavour::Upgrader);

    TfrmSplash splash;
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    ProgramUpgrade::Settings settings;
    settings.programFolder = QApplication::applicationDirPath();
    settings.workingFolder = QDir::currentPath();
    settings.publicKeyFile = upgradeKeyFile();
    Upgrade::TForm8 form(settings);
    form.show();
    const int code = app.exec();
    // Zero only when the new program is in place and started.
    return code != 0 ? code : (form.outcome == ProgramUpgrade::Outcome::Installed ? 0 : 1);
}
