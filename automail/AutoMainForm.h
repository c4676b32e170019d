#pragma once
// TMainForm: the report mailer's window, "Marqueta Auto Reporting". It stays hidden; the program lives
// as an icon in the notification area whose menu offers "Settings", "Ad-Hoc Reports" and "Exit". The
// window itself is the settings: two send slots per weekday, the daily backup time and the reports to
// send. A one-second timer drives the mailer; it is stopped while anything runs or a login is asked, so
// runs never overlap. The back office closes the program through its close channel without a login.

#include "AutoMailer.h"
#include "backoffice/foundation/DModule.h"

#include <QDialog>
#include <QWidget>
#include <array>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QScreen;
class QSystemTrayIcon;
class QTimeEdit;
class QTimer;
class TDM;
namespace ProcessControl {
class CloseChannel;
}

// Stands in for the notification-area icon where the desktop has none: a slim strip with the three
// commands, kept above other windows. It sits in the bottom right corner of the screen's free area,
// above any task bar, where no window keeps its title bar or its window buttons, and goes back there when
// that area changes (another resolution, a panel added or taken away). Dragged by its caption (or any
// part that is no button) it goes wherever the user puts it, and stays there.
class MailerStandIn : public QWidget
{
    Q_OBJECT
public:
    MailerStandIn(const QList<QAction *> &commands, QWidget *parent = nullptr);

    // Where the strip of size sits on a screen whose free area is available: its bottom right corner.
    static QPoint openingPlace(const QRect &available, const QSize &size);
    // Sizes the strip, puts it at its place on its screen and keeps it there.
    void placeOnScreen();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void followScreen(QScreen *screen);
    void availableAreaChanged(const QRect &available);

    QPoint m_grab; // where in the strip the drag took hold
    bool m_dragging = false;
    bool m_placedByUser = false;
    QMetaObject::Connection m_areaWatch;
};

// What the window says when an ad-hoc run has ended: the reports mailed and to whom, or why nothing went.
// The notice kind goes with it: 2 when the mail went, 1 when it did not.
std::pair<QString, int> adHocNotice(const AutoMailer::AdHocResult &result, const QDate &day);

class TMainForm : public QWidget
{
    Q_OBJECT
public:
    TMainForm(TDM &dm, AutoMailer &mailer, QWidget *parent = nullptr);
    ~TMainForm() override;

    inline static const QString Caption = QStringLiteral("Marqueta Auto Reporting");

    // Connects, loads and starts the timer. False when the program must end: exitCode() says how.
    bool AutoTrayStartup();
    int exitCode() const { return m_exitCode; }

    // The timer's tick: stopped while it works.
    void SendTimerTimer();
    void Settings1Click();
    void AdHocReports1Click();
    void Exit1Click();
    void btnSaveClick();
    void btnCancelClick();

    // The edits into settings, and settings into the edits.
    MailerSettings editedSettings() const;
    void showSettings(const MailerSettings &settings);

    std::array<QTimeEdit *, 7> edtDay{}, edtDay2{}; // Sunday first: edtSun ... edtSat, edtSun2 ... edtSat2
    QTimeEdit *edtBackup = nullptr;
    QCheckBox *chkPayType = nullptr, *chkDiscount = nullptr, *chkVoids = nullptr, *chkOverride = nullptr, *chkROrd = nullptr;
    QCheckBox *chkInvSumm = nullptr, *chkTOSumm = nullptr, *chkAdj = nullptr, *chkStkMove = nullptr, *chkExZero = nullptr;
    QPushButton *btnSave = nullptr, *btnCancel = nullptr;
    QSystemTrayIcon *AutoTray = nullptr;
    QMenu *trayMenu = nullptr;
    QAction *Settings1 = nullptr, *AdHocReports1 = nullptr, *Exit1 = nullptr;
    QTimer *SendTimer = nullptr;
    // Stands in for the icon where the desktop has no notification area.
    MailerStandIn *trayStandIn = nullptr;

private:
    void reportBoxClicked();
    void setMenuEnabled(bool enabled);
    // The timer stops while a login, the settings or an ad-hoc run is open, and for each tick's own work.
    // Starting again after a dialog or an ad-hoc run, it fires none of the send slots that fell meanwhile.
    void pause();
    void resume(bool skipPassedSlots = true);

    TDM &m_dm;
    AutoMailer &m_mailer;
    ProcessControl::CloseChannel *m_closeChannel = nullptr;
    int m_exitCode = 0;
    int m_pauses = 0;
    bool m_skipPassedSlots = false;
};

namespace Mailer {

// The mailer's own date picker for ad-hoc runs (not the back office's picker of the same name).
class TfrmDateSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDateSelect(QWidget *parent = nullptr);
    QLabel *lblCaption = nullptr;
    QCalendarWidget *SelDate = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
    // "Ok": a date after today is refused and the dialog stays open.
    void btnOkClick();
    std::function<QDate()> today = [] { return TDM::programNow().date(); };
};

// "Select date for " + text, preset to today (the caller's clock); true with day set on Ok.
bool SelectTradingDate(const QString &text, QDate &day, const QDate &today, QWidget *parent = nullptr);

} // namespace Mailer
