#include "AutoMainForm.h"

#include "MailerLogin.h"
#include "backoffice/foundation/DModule.h"
#include "backoffice/foundation/DialogHook.h"
#include "common/ConnectionSettings.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/ProcessControl.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

// Sunday first, matching the slot index of MailerSchedule, so column d + 1 of the grid is slot
// index d.
const std::array<const char *, 7> DayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const std::array<const char *, 7> DayShort{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

QTimeEdit *timeEdit(QWidget *parent, const QString &name)
{
    // Starts at 00:00:00, which the mailer reads as off.
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(MailerSchedule::TimeForm);
    edit->setTime(QTime(0, 0));
    // Typed or stepped with the arrow keys; without spin buttons the whole time shows in the narrow cell.
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

void setEditTime(QTimeEdit *edit, const QString &text)
{
    const QTime time = QTime::fromString(text, MailerSchedule::TimeForm);
    // Stored text that does not parse shows as 00:00:00. Save then writes the slot back as off.
    edit->setTime(time.isValid() ? time : QTime(0, 0));
}

} // namespace

TMainForm::TMainForm(TDM &dm, AutoMailer &mailer, QWidget *parent) : QWidget(parent), m_dm(dm), m_mailer(mailer)
{
    setWindowTitle(Caption);
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Execute Day/Time"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *days = new QGridLayout;
    days->setHorizontalSpacing(4);
    days->addWidget(new QLabel(QStringLiteral("Slot 1"), this), 1, 0);
    days->addWidget(new QLabel(QStringLiteral("Slot 2"), this), 2, 0);
    for (int d = 0; d < 7; ++d) {
        auto *name = new QLabel(QString::fromLatin1(DayNames[size_t(d)]), this);
        name->setAlignment(Qt::AlignCenter);
        days->addWidget(name, 0, d + 1);
        // edtDay and edtDay2 keep MailerSchedule's Sunday-first index, so showSettings and
        // editedSettings can copy slots by the same d.
        edtDay[size_t(d)] = timeEdit(this, QStringLiteral("edt") + QString::fromLatin1(DayShort[size_t(d)]));
        edtDay2[size_t(d)] = timeEdit(this, QStringLiteral("edt") + QString::fromLatin1(DayShort[size_t(d)]) + QLatin1Char('2'));
        days->addWidget(edtDay[size_t(d)], 1, d + 1);
        days->addWidget(edtDay2[size_t(d)], 2, d + 1);
    }
    layout->addLayout(days);

    auto *reportsHeading = new QLabel(QStringLiteral("Reports to send"), this);
    reportsHeading->setFont(bold);
    layout->addWidget(reportsHeading);
    auto *boxes = new QGridLayout;
    auto box = [this](const char *caption, const char *name) {
        auto *check = new QCheckBox(QString::fromLatin1(caption), this);
        check->setObjectName(QString::fromLatin1(name));
        return check;
    };
    chkPayType = box(" Payment Type Summary", "chkPayType");
    chkDiscount = box(" Discount Summary", "chkDiscount");
    chkVoids = box(" Voids Summary", "chkVoids");
    chkOverride = box(" Price Override Summary", "chkOverride");
    chkROrd = box(" Inventory Reorder List", "chkROrd");
    chkInvSumm = box(" Invoice Summary", "chkInvSumm");
    chkTOSumm = box(" Item Turnover Summary", "chkTOSumm");
    chkAdj = box(" Inventory Level Adjustment List", "chkAdj");
    chkStkMove = box(" Stock Movement List", "chkStkMove");
    chkExZero = box(" Show non-zero items only", "chkExZero");
    const QList<QCheckBox *> order{chkPayType, chkDiscount, chkVoids, chkOverride, chkROrd, chkInvSumm, chkTOSumm, chkAdj, chkStkMove, chkExZero};
    // Fills columns of four. Index i goes to row i % 4 and column i / 4, so chkROrd (index 4)
    // lands at row 0, column 1, and chkExZero (index 9) at row 1, column 2.
    for (int i = 0; i < order.size(); ++i)
        boxes->addWidget(order[i], i % 4, i / 4);
    // Only the nine report boxes share this handler. chkExZero is wired on its own below.
    for (QCheckBox *check : {chkPayType, chkDiscount, chkVoids, chkOverride, chkROrd, chkInvSumm, chkTOSumm, chkAdj, chkStkMove})
        connect(check, &QCheckBox::clicked, this, &TMainForm::reportBoxClicked);
    // Read at each send, saved or not.
    connect(chkExZero, &QCheckBox::clicked, this, [this](bool on) { m_mailer.settings.excludeZero = on; });
    layout->addLayout(boxes);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Daily DB backup time"), this));
    edtBackup = timeEdit(this, QStringLiteral("edtBackup"));
    bottom->addWidget(edtBackup);
    bottom->addStretch();
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);
    connect(btnSave, &QPushButton::clicked, this, &TMainForm::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TMainForm::btnCancelClick);
    // The window's own size, or larger where this desktop's font needs the room.
    const QSize needed = sizeHint();
    // The smallest allowed size is 603 by 295.
    setFixedSize(std::max(603, needed.width()), std::max(295, needed.height()));
    // Centred on the screen, hidden or shown, and again when the screen's free area changes: the login
    // and the date picker open over it, so they too open in the middle of the screen and not over the
    // back office's buttons in its corner.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // Moves the window so its centre sits on the centre of the available area, whether it is
        // shown or hidden.
        const auto centre = [this](const QRect &available) { move(available.center() - rect().center()); };
        centre(screen->availableGeometry());
        connect(screen, &QScreen::availableGeometryChanged, this, centre);
    }

    trayMenu = new QMenu(this);
    Settings1 = trayMenu->addAction(QStringLiteral("Settings"));
    trayMenu->addSeparator();
    AdHocReports1 = trayMenu->addAction(QStringLiteral("Ad-Hoc Reports"));
    trayMenu->addSeparator();
    Exit1 = trayMenu->addAction(QStringLiteral("Exit"));
    connect(Settings1, &QAction::triggered, this, &TMainForm::Settings1Click);
    connect(AdHocReports1, &QAction::triggered, this, &TMainForm::AdHocReports1Click);
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);

    AutoTray = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_DriveNetIcon), this);
    AutoTray->setToolTip(QStringLiteral("Marqueta Auto"));
    AutoTray->setContextMenu(trayMenu);
    // Either mouse button opens the menu.
    connect(AutoTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            trayMenu->popup(QCursor::pos());
    });

    SendTimer = new QTimer(this);
    // One tick per second, the rate the mailer's window logic expects.
    SendTimer->setInterval(1000);
    connect(SendTimer, &QTimer::timeout, this, &TMainForm::SendTimerTimer);

    m_mailer.busyChanged = [this](bool busy) { setMenuEnabled(!busy); };

    // Listens under the window's caption in AutoTrayStartup, so another process can ask this one
    // to end.
    m_closeChannel = new ProcessControl::CloseChannel(this);
    // The back office ends the program without a login.
    connect(m_closeChannel, &ProcessControl::CloseChannel::closeRequested, this, [] { QCoreApplication::exit(0); });
}

TMainForm::~TMainForm()
{
    // Cleared so the mailer cannot call into this window after it is destroyed.
    m_mailer.busyChanged = nullptr;
}

bool TMainForm::AutoTrayStartup()
{
    Utils::ReadConnectionSettings();
    // With no connection settings the program gives up quietly, with exit code 0 and no
    // notification.
    if (Utils::ConnectionString.isEmpty()) {
        m_exitCode = 0;
        return false;
    }
    try {
        // The station's name goes into every log row the mailer writes.
        Utils::TerminalName = Utils::GetTerminalName();
        // The connection is closed before Connect, so Connect always starts from a closed
        // connection.
        m_dm.DBConnect.close();
        m_dm.Connect(Utils::TerminalName);
        m_mailer.ReadDBTables();
    } catch (const std::exception &e) {
        ShowNotify(QStringLiteral("Database Create/Initialise Error\r\r") + QString::fromLocal8Bit(e.what()), 1, 1, false);
        // Exit code 1 marks a start that failed on the database.
        m_exitCode = 1;
        return false;
    }
    // Fills the still-hidden window with the loaded settings. It appears only after a login
    // through Settings.
    showSettings(m_mailer.settings);
    // Failing to listen only writes a warning, and the program keeps running without the close
    // channel.
    if (!m_closeChannel->listen(Caption))
        qWarning("The close channel could not be opened: %s", qPrintable(m_closeChannel->errorString()));
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        AutoTray->show();
    } else {
        // No notification area: a small window carries the menu instead.
        trayStandIn = new MailerStandIn({Settings1, AdHocReports1, Exit1});
        connect(this, &QObject::destroyed, trayStandIn, &QObject::deleteLater);
        trayStandIn->placeOnScreen();
        trayStandIn->show();
    }
    // The timer starts only after the settings are loaded, so the first tick sees the real
    // schedule.
    SendTimer->start();
    return true;
}

MailerStandIn::MailerStandIn(const QList<QAction *> &commands, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("MailerStandIn"));
    // Closing the strip does not delete it, so the same strip can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Marqueta Auto"));
    // A thin edge marks the strip off from the window below it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("MailerStandIn { background: #ececec; border: 1px solid #9a9a9a; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    row->setSpacing(4);
    auto *caption = new QLabel(QStringLiteral("Marqueta Auto"), this);
    caption->setObjectName(QStringLiteral("lblStandIn"));
    caption->setToolTip(QStringLiteral("Drag to move"));
    caption->setCursor(Qt::SizeAllCursor);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    row->addWidget(caption);
    for (QAction *action : commands) {
        auto *button = new QPushButton(action->text(), this);
        // Each button triggers its action and follows the action's enabled state, so
        // setMenuEnabled also greys out the strip's buttons.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        row->addWidget(button);
    }
}

QPoint MailerStandIn::openingPlace(const QRect &available, const QSize &size)
{
    // Wider or taller than the area: its left end and its top stay on the screen.
    return {std::max(available.left(), available.right() + 1 - size.width()), std::max(available.top(), available.bottom() + 1 - size.height())};
}

void MailerStandIn::placeOnScreen()
{
    // The size is fixed first, and create() makes sure a windowHandle exists for the screenChanged
    // connection.
    adjustSize();
    if (!windowHandle())
        create();
    // UniqueConnection keeps repeated placeOnScreen calls from adding duplicate connections.
    connect(windowHandle(), &QWindow::screenChanged, this, &MailerStandIn::followScreen, Qt::UniqueConnection);
    followScreen(screen() ? screen() : QGuiApplication::primaryScreen());
}

void MailerStandIn::followScreen(QScreen *on)
{
    // The old screen's area watch is dropped before a new screen is followed, so only one screen
    // moves the strip.
    disconnect(m_areaWatch);
    if (!on)
        return;
    m_areaWatch = connect(on, &QScreen::availableGeometryChanged, this, &MailerStandIn::availableAreaChanged);
    availableAreaChanged(on->availableGeometry());
}

void MailerStandIn::availableAreaChanged(const QRect &available)
{
    // Where the user put it, it stays.
    if (!m_placedByUser)
        move(openingPlace(available, size()));
}

void MailerStandIn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A window manager moves the strip its own way; without one the strip follows the mouse itself.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        m_placedByUser = true;
        return;
    }
    // The grab point is in widget coordinates.
    m_grab = event->position().toPoint();
    m_dragging = true;
}

void MailerStandIn::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_placedByUser = true;
        // Subtracting the grab point keeps the spot the user grabbed under the cursor.
        move(event->globalPosition().toPoint() - m_grab);
    } else {
        QWidget::mouseMoveEvent(event);
    }
}

void MailerStandIn::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

std::pair<QString, int> adHocNotice(const AutoMailer::AdHocResult &result, const QDate &day)
{
    using Outcome = AutoMailer::AdHocResult::Outcome;
    // The second value of the returned pair is passed as ShowNotify's second argument: 2 for a
    // sent mail and 1 for every other outcome.
    const QString heading = QStringLiteral("Ad-Hoc Reports for ") + day.toString(QStringLiteral("dd/MM/yyyy"));
    QString notMade;
    if (!result.notMade.isEmpty())
        notMade = QStringLiteral("\r\rNot made:\r") + result.notMade.join(QLatin1Char('\r'));
    switch (result.outcome) {
    case Outcome::Sent:
        return {heading + QStringLiteral(" sent to:\r") + result.recipients.join(QLatin1Char('\r')) + QStringLiteral("\r\rReports:\r") +
                    result.reports.join(QLatin1Char('\r')) + notMade,
                2};
    case Outcome::NoRecipients:
        // The mailer reads the addresses at its start and when its settings open, not at each run.
        return {heading + QStringLiteral(" not sent: no recipient is set up.\r\rAdd the addresses in the back office under System > "
                                         "Parameters, \"E-Mail Setup\". Then choose \"Settings\" in the Marqueta Auto menu and "
                                         "log in: the mailer reads the addresses when its settings open.") +
                    notMade,
                1};
    case Outcome::Failed:
        return {heading + QStringLiteral(" not sent: the mail server did not take the mail.\r\r") + result.error + notMade, 1};
    case Outcome::Busy:
        // Busy breaks out to the final return, which gives the busy text without the not-made
        // list.
        break;
    }
    return {heading + QStringLiteral(" not sent: the scheduled reports are being sent. Try again in a moment."), 1};
}

void TMainForm::pause()
{
    // Only the first of nested pauses stops the timer.
    if (m_pauses++ == 0)
        SendTimer->stop();
}

void TMainForm::resume(bool skipPassedSlots)
{
    // A request to skip passed slots is remembered across nested pauses and applied only by the
    // resume that brings the count back to zero. Example: with two pauses, resume(true) only
    // lowers the count to 1; the later resume(false) skips the passed slots and restarts the
    // timer.
    m_skipPassedSlots = m_skipPassedSlots || skipPassedSlots;
    if (--m_pauses > 0)
        return;
    if (m_skipPassedSlots)
        m_mailer.skipPassedSlots();
    m_skipPassedSlots = false;
    SendTimer->start();
}

void TMainForm::setMenuEnabled(bool enabled)
{
    for (QAction *action : {Settings1, AdHocReports1, Exit1})
        action->setEnabled(enabled);
}

void TMainForm::SendTimerTimer()
{
    // The timer stays stopped while the tick works, because the send run calls processEvents and
    // would otherwise take further ticks in the middle.
    pause();
    m_mailer.SendTimerTimer();
    resume(false);
}

MailerSettings TMainForm::editedSettings() const
{
    MailerSettings edited;
    for (size_t d = 0; d < 7; ++d) {
        edited.schedule.slot1[d] = edtDay[d]->time().toString(MailerSchedule::TimeForm);
        edited.schedule.slot2[d] = edtDay2[d]->time().toString(MailerSchedule::TimeForm);
    }
    edited.schedule.backup = edtBackup->time().toString(MailerSchedule::TimeForm);
    // Positional aggregate initialisation, so the values follow ReportFlags' member order, the
    // same order as the mailer's FlagColumns. That is why chkROrd comes last here, although it is
    // fifth on screen.
    edited.flags = {chkPayType->isChecked(), chkDiscount->isChecked(), chkVoids->isChecked(), chkOverride->isChecked(), chkInvSumm->isChecked(),
                    chkTOSumm->isChecked(),  chkAdj->isChecked(),      chkStkMove->isChecked(), chkROrd->isChecked()};
    edited.excludeZero = chkExZero->isChecked();
    return edited;
}

void TMainForm::showSettings(const MailerSettings &settings)
{
    for (size_t d = 0; d < 7; ++d) {
        setEditTime(edtDay[d], settings.schedule.slot1[d]);
        setEditTime(edtDay2[d], settings.schedule.slot2[d]);
    }
    setEditTime(edtBackup, settings.schedule.backup);
    const ReportFlags &f = settings.flags;
    chkPayType->setChecked(f.payType);
    chkDiscount->setChecked(f.discount);
    chkVoids->setChecked(f.voids);
    chkOverride->setChecked(f.overrides);
    chkInvSumm->setChecked(f.invSummary);
    chkTOSumm->setChecked(f.itemTurnover);
    chkAdj->setChecked(f.adjust);
    chkStkMove->setChecked(f.stockMove);
    chkROrd->setChecked(f.reorder);
    chkExZero->setChecked(settings.excludeZero);
}

void TMainForm::reportBoxClicked()
{
    // The boxes count at once, saved or not, until the settings are next loaded.
    m_mailer.settings.flags = editedSettings().flags;
}

void TMainForm::Settings1Click()
{
    pause();
    setMenuEnabled(false);
    // The window opens only after a successful login. ReadDBTables then reloads everything,
    // replacing report-box clicks that were never saved with the stored values.
    if (ShowMailerLogin(m_dm.DBConnect, this)) {
        try {
            m_mailer.ReadDBTables();
            showSettings(m_mailer.settings);
            show();
            raise();
            activateWindow();
        } catch (const std::exception &e) {
            ShowNotify(QStringLiteral("Database Create/Initialise Error\r\r") + QString::fromLocal8Bit(e.what()), 1, 1, false);
        }
    }
    setMenuEnabled(true);
    resume();
}

void TMainForm::btnSaveClick()
{
    try {
        // On failure the window stays open with the edits still in it, so the user can try again.
        m_mailer.saveSettings(editedSettings());
    } catch (const std::exception &e) {
        ShowNotify(QStringLiteral("The settings were not saved.\r\r") + QString::fromLocal8Bit(e.what()), 1, 1, true);
        return;
    }
    // Hidden, not closed, so the program keeps running in the tray.
    hide();
}

void TMainForm::btnCancelClick()
{
    hide();
}

void TMainForm::AdHocReports1Click()
{
    pause();
    setMenuEnabled(false);
    QDate day;
    // Today comes from the mailer's clock, so a replaced clock also limits which dates can be
    // picked.
    if (Mailer::SelectTradingDate(QStringLiteral("Ad-Hoc Reports"), day, m_mailer.now().date(), this)) {
        const auto [text, kind] = adHocNotice(m_mailer.adHocReports(day), day);
        ShowNotify(text, kind, 1, true);
    }
    setMenuEnabled(true);
    resume();
}

void TMainForm::Exit1Click()
{
    pause();
    setMenuEnabled(false);
    // Ending the program takes both a login and a confirmation. Otherwise the menu is enabled
    // again and the timer resumes.
    if (ShowMailerLogin(m_dm.DBConnect, this) && ShowNotify(QStringLiteral("Close this application?"), 3, 0, true)) {
        close();
        QCoreApplication::exit(0);
        return;
    }
    setMenuEnabled(true);
    resume();
}

namespace Mailer {

TfrmDateSelect::TfrmDateSelect(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmDateSelect"));
    auto *layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setWordWrap(true);
    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    layout->addWidget(lblCaption);
    SelDate = new QCalendarWidget(this);
    SelDate->setFirstDayOfWeek(Qt::Sunday);
    SelDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(SelDate);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfrmDateSelect::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The fixed width is the calendar's hint plus the left margin counted twice, taking the right
    // margin as equal to the left.
    setFixedWidth(SelDate->sizeHint().width() + 2 * layout->contentsMargins().left());
}

void TfrmDateSelect::btnOkClick()
{
    // A future date is refused and the dialog stays open for another choice.
    if (SelDate->selectedDate() > today()) {
        ShowNotify(QStringLiteral("Cannot generate reports for future date"), 1, 1, true);
        return;
    }
    accept();
}

bool SelectTradingDate(const QString &text, QDate &day, const QDate &today, QWidget *parent)
{
    TfrmDateSelect dialog(parent);
    // today is captured by value, so the check in btnOkClick uses the date the caller passed in.
    dialog.today = [today] { return today; };
    dialog.lblCaption->setText(QStringLiteral("Select date for ") + text);
    dialog.SelDate->setSelectedDate(dialog.today());
    if (runModal(dialog) != QDialog::Accepted)
        return false;
    // day changes only when the dialog was accepted.
    day = dialog.SelDate->selectedDate();
    return true;
}

} // namespace Mailer
