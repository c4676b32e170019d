#include "MainRoutine.h"

#include "BackOfficeWindow.h"
#include "StartupSequence.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DateSelect.h"
#include "backoffice/foundation/FPLibfprint.h"
#include "backoffice/foundation/FPR_Intf.h"
#include "backoffice/foundation/EmailSendInfo.h"
#include "backoffice/foundation/formAbout.h"
#include "backoffice/foundation/formEndBackup.h"
#include "backoffice/foundation/formNumber.h"
#include "backoffice/foundation/formSPlash.h"
#include "common/ConnectionSettings.h"
#include "common/GlobVars.h"
#include "common/ProgramEnd.h"
#include "common/RepVars.h"
#include "common/UnitLogin.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/SqlDialect.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <memory>

int runBackOffice(QApplication &app)
{
    // The utilities' start-up requirement, before any window of our own.
    if (!Utils::CheckRequiredComponent(QDir::current()))
        return 1;
    // The data module's unit start: the database name, before any window.
    try {
        GlobVars::DBName = TDM::ReadDatabaseName(QDir::current());
    } catch (const std::exception &e) {
        ShowNotify(QLatin1String(StartupSequence::CriticalError) + QString::fromLocal8Bit(e.what()), 1, 0, false);
        return 1;
    }

    // 2-3. The splash and the title.
    auto splash = std::make_unique<TfrmSplash>();
    RepVars::MailFromName = GlobVars::ApplicationTitle;
    splash->show();
    splash->repaint();
    QApplication::setApplicationName(GlobVars::ApplicationTitle);
    QApplication::setApplicationDisplayName(GlobVars::ApplicationTitle);

    // A station on PostgreSQL has the server's client library loaded while the windows are made. Not
    // before the splash shows: the libraries Qt opens for the first window would wait for it.
    Utils::ReadConnectionSettings();
    std::shared_ptr<void> clientLoading;
    if (const SqlDialect *dialect = SqlDialect::forProvider(ConnectionString::parse(Utils::ConnectionString).provider))
        clientLoading = dialect->loadClientAhead();

    // 4-5. The data module and the forms that live for the whole run, in this order. Forms of
    // pages not built yet join the list where the start-up order puts them; the message box and
    // the working panel make their own instance whenever they show.
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmEndBackup> frmEndBackup;
    std::unique_ptr<TfrmEmailInfo> frmEmailInfo;
    std::unique_ptr<TfrmAbout> frmAbout;
    std::unique_ptr<TfrmNumber> frmNumber;
    std::unique_ptr<TLogin> login;
    std::unique_ptr<TfrmDateSelect> dateSelect;
    try {
        dm = std::make_unique<TDM>();
        frmMain = std::make_unique<BackOfficeWindow>(*dm);
        frmEndBackup = std::make_unique<TfrmEndBackup>(frmMain.get());
        frmEmailInfo = std::make_unique<TfrmEmailInfo>(frmMain.get());
        frmAbout = std::make_unique<TfrmAbout>(dm->DBConnect, frmMain.get());
        frmNumber = std::make_unique<TfrmNumber>(frmMain.get());
        login = std::make_unique<TLogin>(dm->DBConnect);
        dateSelect = std::make_unique<TfrmDateSelect>(frmMain.get());
    } catch (const std::exception &e) {
        ShowNotify(QLatin1String(StartupSequence::CriticalError) + QString::fromLocal8Bit(e.what()), 1, 0, false);
        return 1;
    }
    frmMain->setEndBackupForm(frmEndBackup.get());
    // A routine that ends the program (the day end) leaves every event loop, a menu's or a dialog's
    // nested one too, and the main routine returns its code.
    QObject::connect(frmMain.get(), &TfrmMain::programEnded, &app, [&app](int code) { app.exit(code); });
    setFrmDateSelect(dateSelect.get());
    // The fingerprint dispatcher over the libfprint reader, for the login and the users page; it goes
    // (and its reader form with it) before the windows it reports to.
    setFPReader(std::make_unique<FPRIntf>([] { return makeLibfprintDevice(); }));
    struct ReaderGone {
        ~ReaderGone() { setFPReader(nullptr); }
    } readerGone;

    // 6. The main window's show handler: the start-up itself.
    StartupSequence startup(*dm, *frmMain, *login);
    startup.letMessagesRun = [&] {
        splash->step();
        QApplication::processEvents();
    };
    startup.closeSplash = [&] { splash.reset(); };
    try {
        startup.run();
    } catch (const ProgramEnd &end) {
        return end.exitCode;
    }
    // Maximized; the screen's whole work area also where no window manager maximizes.
    if (QScreen *screen = frmMain->screen())
        frmMain->setGeometry(screen->availableGeometry());
    frmMain->showMaximized();
    const int code = app.exec();
    dm->DBConnect.close();
    return code;
}
