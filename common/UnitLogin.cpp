/*
 * Runs the login dialog for PIN or fingerprint entry and the database check behind it. Pad buttons
 * and digit keys go through PinPad into m_identity and the star display. Enter, or a verified
 * fingerprint, calls CheckLogin, which asks LoginCheck::check and on success writes the user and
 * rights into GlobVars before accepting. Each showing clears the entry and, one event later,
 * points the shared fingerprint reader's callbacks at this form; done stops verification and drops
 * the callbacks. Reader events choose which of three drawn pictures is in front.
 */
#include "UnitLogin.h"

#include "FingerprintReader.h"
#include "PinPad.h"
#include "formNotify.h"
#include "platform/Database.h"

#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Set by setLoginAnswerHook. While it is set, ShowLogin shows the dialog without exec and lets the
// hook drive it.
LoginAnswerHook loginHook;

// The rights the login copies, by the profile column each comes from.
struct RightColumn {
    const char *column;
    bool GlobVars::Rights::*field;
};
// rightsFrom loops over only this table, so each right it copies needs a row here.
const RightColumn CopiedRights[] = {
    {"Menu", &GlobVars::Rights::Menu},           {"LockTill", &GlobVars::Rights::LockTill},
    {"PrOn", &GlobVars::Rights::PrOn},           {"Drawer", &GlobVars::Rights::Drawer},
    {"Lookup", &GlobVars::Rights::Lookup},       {"Reprint", &GlobVars::Rights::Reprint},
    {"Tender", &GlobVars::Rights::Tender},       {"Void", &GlobVars::Rights::Void},
    {"xPLU", &GlobVars::Rights::xPLU},           {"PriceOver", &GlobVars::Rights::PriceOver},
    {"Disc", &GlobVars::Rights::Disc},           {"CnclTran", &GlobVars::Rights::CnclTran},
    {"RAdd", &GlobVars::Rights::RAdd},           {"REdit", &GlobVars::Rights::REdit},
    {"RDel", &GlobVars::Rights::RDel},           {"RPrnt", &GlobVars::Rights::RPrnt},
    {"RSys", &GlobVars::Rights::RSys},           {"MMasterFl", &GlobVars::Rights::MMasterFl},
    {"MSetup", &GlobVars::Rights::MSetup},       {"MPurchases", &GlobVars::Rights::MPurchases},
    {"MReports", &GlobVars::Rights::MReports},   {"MSystem", &GlobVars::Rights::MSystem},
};

GlobVars::Rights rightsFrom(const QSqlRecord &record)
{
    GlobVars::Rights rights;
    for (const RightColumn &r : CopiedRights) {
        const bool on = sqlFlag(record.value(QLatin1String(r.column)));
        // Each right is set from its column and, when on, its column name is also appended to
        // granted, in table order.
        rights.*r.field = on;
        if (on)
            rights.granted << QLatin1String(r.column);
    }
    return rights;
}

// The reader pictures: a fingerprint in the colour of its state, crossed out when there is no reader.
QPixmap fingerprintPicture(const QColor &colour, bool crossed)
{
    QPixmap pixmap(56, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(28, 34);
    // Six arcs, each wider, starting later and sweeping less, give nested ridges; Qt angles are in
    // sixteenths of a degree. Example: i=2 gives radius 13.4, start 34 degrees and sweep 292.
    for (int i = 0; i < 6; ++i) {
        const qreal r = 5 + i * 4.2;
        p.drawArc(QRectF(centre.x() - r, centre.y() - r * 1.15, 2 * r, 2 * r * 1.15), (20 + i * 7) * 16, (320 - i * 14) * 16);
    }
    if (crossed) {
        p.setPen(QPen(QColor(200, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(48, 58));
    }
    return pixmap;
}

QPixmap sidePicture()
{
    QPixmap pixmap(150, 220);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 220);
    gradient.setColorAt(0, QColor(32, 86, 150));
    gradient.setColorAt(1, QColor(18, 48, 92));
    p.setBrush(gradient);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 150, 220), 10, 10);
    // A padlock.
    p.setPen(QPen(QColor(235, 240, 248), 9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The shackle is the upper half of an ellipse, from 0 to 180 degrees, with two short straight
    // legs.
    p.drawArc(QRectF(49, 46, 52, 56), 0, 180 * 16);
    p.drawLine(QPointF(49, 74), QPointF(49, 86));
    p.drawLine(QPointF(101, 74), QPointF(101, 86));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 240, 248));
    p.drawRoundedRect(QRectF(36, 84, 78, 62), 8, 8);
    p.setBrush(QColor(32, 86, 150));
    // A keyhole is cut into the body by painting the background colour over it.
    p.drawEllipse(QPointF(75, 108), 7, 7);
    p.drawRect(QRectF(72, 110, 6, 18));
    p.setPen(QColor(235, 240, 248));
    QFont font = p.font();
    font.setPointSize(12);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 160, 150, 40), Qt::AlignCenter, QStringLiteral("Marqueta POS"));
    return pixmap;
}

} // namespace

QString LoginOutcome::message() const
{
    switch (result) {
    case LoggedIn:
        return userName + QStringLiteral(" logged in successfully");
    case InvalidPin:
        return QStringLiteral("Invalid User PIN entered");
    case NoProfile:
        return QStringLiteral("Log in not allowed.\r\rUser profile not found");
    case NotAuthorised:
        return QStringLiteral("You are not authorised for BackOffice access");
    }
    // Reached only for a result outside the four cases above.
    return QString();
}

namespace LoginCheck {

namespace {
// The profile a user names, whatever the case of its letters.
QString profileSql(const Database &db)
{
    // The dialect supplies the case-insensitive comparison bound to the one parameter. ORDER BY
    // UId makes the lowest UId win when names repeat.
    return QStringLiteral("SELECT * FROM UserProfile WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("Name")) + QStringLiteral(" ORDER BY UId");
}
} // namespace

GlobVars::Rights rightsOfProfile(const Database &db, const QString &profileName)
{
    QSqlQuery query = db.exec(profileSql(db), {profileName});
    // A missing profile gives default rights rather than an error.
    return query.next() ? rightsFrom(query.record()) : GlobVars::Rights();
}

LoginOutcome check(const Database &db, const QString &identity, bool byFingerprint)
{
    LoginOutcome outcome;
    // An empty identity returns the default outcome at once, with no query.
    if (identity.isEmpty())
        return outcome;

    QSqlQuery user;
    if (byFingerprint) {
        bool numeric = false;
        const int id = identity.toInt(&numeric);
        // Fingerprint identities are user ids; text that is not a number returns the default
        // outcome without a query.
        if (!numeric)
            return outcome;
        user = db.exec(QStringLiteral("SELECT Name, uProfile FROM Users WHERE UId = ?"), {id});
    } else {
        // When two users share a PIN, the one with the lowest UId is used.
        user = db.exec(QStringLiteral("SELECT Name, uProfile FROM Users WHERE Pin = ? ORDER BY UId"), {identity});
    }
    if (!user.next())
        return outcome;
    const QString name = user.value(0).toString();
    const QString profileName = user.value(1).toString();

    // The profile is looked up by the name on the user row, ignoring case.
    QSqlQuery profile = db.exec(profileSql(db), {profileName});
    if (!profile.next()) {
        outcome.result = LoginOutcome::NoProfile;
        return outcome;
    }
    const QSqlRecord record = profile.record();
    // RLogin gates the login and is not copied into the rights.
    if (!sqlFlag(record.value(QStringLiteral("RLogin")))) {
        outcome.result = LoginOutcome::NotAuthorised;
        return outcome;
    }
    outcome.result = LoginOutcome::LoggedIn;
    outcome.userName = name;
    outcome.profileName = profileName;
    outcome.rights = rightsFrom(record);
    return outcome;
}

} // namespace LoginCheck

QString fingerprintFileName(const QString &folder)
{
    // The folder is stored as typed; a name without its separator still means the folder.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + QStringLiteral("FPRDAT.DAT");
    return folder + QStringLiteral("/FPRDAT.DAT");
}

void setLoginAnswerHook(LoginAnswerHook hook)
{
    loginHook = std::move(hook);
}

TLogin::TLogin(Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("User Login"));
    // A title hint without a close button, so Exit or a login is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(14);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *sideLayout = new QVBoxLayout(Panel2);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *sideImage = new QLabel(Panel2);
    sideImage->setPixmap(sidePicture());
    sideLayout->addWidget(sideImage);
    sideLayout->addStretch();
    outer->addWidget(Panel2);

    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    auto *top = new QHBoxLayout;
    edtLogin = new QLabel(this);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    // The label takes focus so that key presses reach the dialog's keyPressEvent.
    edtLogin->setFocusPolicy(Qt::StrongFocus);
    edtLogin->setAlignment(Qt::AlignCenter);
    edtLogin->setMinimumHeight(48);
    edtLogin->setStyleSheet(QStringLiteral("QLabel { background: #f4f6f9; border: 1px solid #9aa7b8; border-radius: 4px;"
                                           " font-size: 22pt; letter-spacing: 4px; color: #1b2d45; }"));
    top->addWidget(edtLogin, 1);

    m_pictures = new QStackedWidget(this);
    m_pictures->setFixedSize(60, 68);
    imgFPOff = new QLabel(m_pictures);
    imgFPOff->setObjectName(QStringLiteral("imgFPOff"));
    imgFPOff->setPixmap(fingerprintPicture(QColor(150, 150, 150), true));
    imgFPGray = new QLabel(m_pictures);
    imgFPGray->setObjectName(QStringLiteral("imgFPGray"));
    imgFPGray->setPixmap(fingerprintPicture(QColor(110, 110, 110), false));
    imgFPBlue = new QLabel(m_pictures);
    imgFPBlue->setObjectName(QStringLiteral("imgFPBlue"));
    imgFPBlue->setPixmap(fingerprintPicture(QColor(30, 100, 210), false));
    // bringToFront switches between these three pictures, and frontPicture reports the one in
    // front by its object name.
    for (QLabel *picture : {imgFPOff, imgFPGray, imgFPBlue}) {
        picture->setAlignment(Qt::AlignCenter);
        m_pictures->addWidget(picture);
    }
    m_pictures->setCurrentWidget(imgFPGray);
    top->addWidget(m_pictures);
    right->addLayout(top);

    auto *pad = new QGridLayout;
    pad->setSpacing(6);
    const auto addButton = [&](const QString &caption, int tag, int row, int column, int columnSpan = 1) {
        auto *button = new QPushButton(caption, this);
        button->setProperty("tag", tag);
        // NoFocus keeps focus on the display, so typing still works after a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(72, 52);
        button->setStyleSheet(QStringLiteral("QPushButton { font-size: 15pt; }"));
        connect(button, &QPushButton::clicked, this, [this, tag] { padPressed(tag); });
        pad->addWidget(button, row, column, 1, columnSpan);
        m_pad.insert(tag, button);
    };
    for (int digit = 1; digit <= 9; ++digit)
        addButton(QString::number(digit), digit, (9 - digit) / 3, (digit - 1) % 3);
    addButton(QStringLiteral("Clear"), 90, 3, 0);
    addButton(QStringLiteral("0"), 0, 3, 1);
    addButton(QStringLiteral("Enter"), 13, 3, 2);
    // Exit spans all three columns on its own row.
    addButton(QStringLiteral("Exit"), 27, 4, 0, 3);
    right->addLayout(pad);
    outer->addLayout(right);
}

QString TLogin::displayText() const
{
    return edtLogin->text();
}

QString TLogin::frontPicture() const
{
    return m_pictures->currentWidget()->objectName();
}

bool TLogin::sidePanelShown() const
{
    return !Panel2->isHidden();
}

void TLogin::bringToFront(QWidget *picture)
{
    m_pictures->setCurrentWidget(picture);
}

void TLogin::clearEntry()
{
    edtLogin->clear();
    m_identity.clear();
}

void TLogin::padPressed(int tag)
{
    // A pad press means PIN entry, so an earlier fingerprint identity is no longer looked up by
    // id.
    m_byFingerprint = false;
    const PinPad::Press press = PinPad::press(tag, m_identity, edtLogin, MaxDigits);
    if (press == PinPad::Press::Enter)
        CheckLogin();
    else if (press == PinPad::Press::Exit)
        reject();
    // Focus returns to the display so that the next key also goes through keyPressEvent.
    edtLogin->setFocus();
}

void TLogin::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Qt's key codes for 0-9 are consecutive, so subtracting Key_0 gives the digit's tag.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        padPressed(key - Qt::Key_0);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        padPressed(13);
        return;
    }
    // Escape does not close the login: only "Exit" does.
    if (key == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool TLogin::CheckLogin()
{
    LoginOutcome outcome;
    try {
        outcome = LoginCheck::check(m_db, m_identity, m_byFingerprint);
    } catch (const DbError &e) {
        // A database failure is shown as a refused login and the entry is cleared for another try;
        // the dialog stays open.
        ShowNotify(QStringLiteral("Log in not allowed.\r\r") + e.message(), 1, 0, false);
        clearEntry();
        return false;
    }
    if (outcome.result != LoginOutcome::LoggedIn) {
        ShowNotify(outcome.message(), 1, 0, false);
        clearEntry();
        return false;
    }
    // Only a successful check writes the global user and rights.
    GlobVars::CurrentUser = outcome.userName;
    GlobVars::UserRights = outcome.rights;
    ShowNotify(outcome.message(), 2, 0, false);
    accept();
    return true;
}

void TLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing starts empty, including when the same dialog is shown again.
    m_identity.clear();
    m_byFingerprint = false;
    edtLogin->clear();
    edtLogin->setFocus();
    // The reader is looked for just after the login is drawn, so a PIN can be typed at once: on a
    // station without a reader, looking for one (and opening the reader's library) is most of a start.
    QTimer::singleShot(0, this, &TLogin::startReader);
}

void TLogin::startReader()
{
    // The deferred call may arrive after the dialog closed or after the reader was already
    // started; in either case it returns.
    if (!isVisible() || m_verifying)
        return;
    FingerprintReader &reader = FPReader();
    FingerprintCallbacks callbacks;
    callbacks.onVerify = [this](int id, int) { FPROnVerify(id); };
    callbacks.onFingerTouch = [this] { FPROnFingerTouch(); };
    callbacks.onFingerGone = [this] { FPROnFingerGone(); };
    callbacks.onReaderConnect = [this] { FPROnReaderConnect(); };
    callbacks.onReaderDisconnect = [this] { FPROnReaderDisconnect(); };
    callbacks.onStatus = [this](int status, const QString &) { FPROnStatus(status); };
    // The reader is shared, so its callbacks are replaced with this form's until done clears them.
    reader.callbacks = callbacks;
    reader.FPRUserID = -1;
    reader.FPRFileName = fingerprintFileName(GlobVars::FPPath);
    // Set before starting, so the reader's handlers can act and clear it; if it is false
    // afterwards, the crossed-out picture is shown.
    GlobVars::BiometricActive = true;
    m_verifying = true;
    reader.runAction(FingerprintReader::LoadStore);
    reader.runAction(FingerprintReader::StartVerification);
    if (!GlobVars::BiometricActive)
        bringToFront(imgFPOff);
}

void TLogin::done(int result)
{
    // Only a form that started the reader stops it. Clearing the callbacks keeps reader events
    // from reaching a closed form.
    if (m_verifying) {
        m_verifying = false;
        FPReader().runAction(FingerprintReader::StopVerification);
        FPReader().callbacks = {};
    }
    QDialog::done(result);
}

bool TLogin::ShowLogin(bool showSidePanel)
{
    setWindowTitle(QStringLiteral("User Login"));
    Panel2->setVisible(showSidePanel);
    adjustSize();
    if (loginHook) {
        // With a hook, the result starts Rejected and the dialog is shown modeless. If the hook
        // leaves it open it is rejected, so a hook logs in only through CheckLogin's accept.
        setResult(QDialog::Rejected);
        show();
        loginHook(*this);
        if (isVisible())
            reject();
        return result() == QDialog::Accepted;
    }
    return exec() == QDialog::Accepted;
}

void TLogin::FPROnVerify(int userId)
{
    m_byFingerprint = true;
    m_identity.clear();
    try {
        // A missing user or a database failure leaves m_identity empty, and check then returns the
        // default outcome for it.
        if (m_db.scalar(QStringLiteral("SELECT UId FROM Users WHERE UId = ?"), {userId}).isValid())
            m_identity = QString::number(userId);
    } catch (const DbError &) {
    }
    // Example: id 42 has two digits, so MaxDigits stars are shown; an id of five or more digits
    // shows one star per digit; an unknown id also shows MaxDigits stars.
    edtLogin->setText(QString(m_identity.size() < 5 ? MaxDigits : int(m_identity.size()), QLatin1Char('*')));
    CheckLogin();
}

void TLogin::FPROnFingerTouch()
{
    bringToFront(imgFPBlue);
}

void TLogin::FPROnFingerGone()
{
    bringToFront(imgFPGray);
}

void TLogin::FPROnReaderConnect()
{
    bringToFront(imgFPGray);
    // A reconnected reader needs verification started again.
    FPReader().runAction(FingerprintReader::StartVerification);
    GlobVars::BiometricActive = true;
}

void TLogin::FPROnReaderDisconnect()
{
    bringToFront(imgFPOff);
    GlobVars::BiometricActive = false;
}

void TLogin::FPROnStatus(int status)
{
    // Once the reader is marked inactive, statuses are ignored until a connect or a new start sets
    // it active again.
    if (!GlobVars::BiometricActive)
        return;
    switch (status) {
    // These three statuses mark the reader unusable and show the crossed-out picture; -14 is
    // ignored, and any other status is shown as an error.
    case -19:
    case -6:
    case 111:
        bringToFront(imgFPOff);
        GlobVars::BiometricActive = false;
        break;
    case -14:
        break;
    case -3:
        ShowNotify(QStringLiteral("Authentication Error. ") + QStringLiteral("\r") + QStringLiteral("Invalid or Un-enroled User") + QStringLiteral("\r"), 1, 1, true);
        break;
    case -4:
        ShowNotify(QStringLiteral("Authentication Error. ") + QStringLiteral("\r") + QStringLiteral("This fingerprint exists for another user") +
                       QStringLiteral("\r"),
                   1, 1, true);
        break;
    default:
        ShowNotify(QStringLiteral("Authentication Error. ") + QStringLiteral("Unknown error #") + QString::number(status) + QStringLiteral("\r") +
                       QStringLiteral("Please call support") + QStringLiteral("\r"),
                   1, 1, true);
        break;
    }
}

#include "moc_UnitLogin.cpp" // compiled with this file: see cmake/Marqueta.cmake
