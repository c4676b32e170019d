/*
 * Checks a PIN and lets a user into KDS Setup only when the user's profile grants it. TLogin
 * gathers digits from its keypad or the keyboard through PinPad into m_pin, and shows the display
 * text PinPad keeps in edtLogin. Enter runs CheckLogin, which accepts the dialog on success. On
 * failure it shows the reason and clears the PIN for another try. Each showing starts with an
 * empty PIN.
 */
#include "KdsLogin.h"

#include "common/PinPad.h"
#include "common/formNotify.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace Kds {

PinResult checkKdsPin(const Database &db, const QString &pin)
{
    // PINs of two characters or fewer are refused without asking the database.
    if (pin.size() <= 2)
        return PinResult::InvalidPin;
    // When several users share the PIN, the one with the lowest UId decides.
    QSqlQuery user = db.exec(QStringLiteral("SELECT uProfile FROM Users WHERE Pin = ? ORDER BY UId"), {pin});
    if (!user.next()) {
        // A missing row is taken to mean no match only after the read has been checked.
        db.throwIfReadFailed(user);
        return PinResult::InvalidPin;
    }
    const QString profile = user.value(0).toString();
    // The profile name is matched ignoring case, as the dialect writes the comparison.
    QSqlQuery rights = db.exec(QStringLiteral("SELECT KdsSetup FROM UserProfile WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("Name")) +
                                   QStringLiteral(" ORDER BY UId"),
                               {profile});
    if (!rights.next()) {
        db.throwIfReadFailed(rights);
        return PinResult::NoProfile;
    }
    // A profile is found but its KdsSetup flag is off, so entry is refused.
    return sqlFlag(rights.value(0)) ? PinResult::Accepted : PinResult::NotAuthorised;
}

QString pinMessage(PinResult result)
{
    switch (result) {
    case PinResult::Accepted:
        return {};
    case PinResult::InvalidPin:
        return QStringLiteral("Invalid User PIN entered");
    case PinResult::NoProfile:
        return QStringLiteral("Log in not allowed.\r\rUser profile not found");
    case PinResult::NotAuthorised:
        return QStringLiteral("You are not authorised for KDS Setup");
    }
    // Reached only for a value outside the named results.
    return {};
}

TLogin::TLogin(const Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Authentication"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->geometry().height() / 768.0 : 1.0;

    auto *layout = new QVBoxLayout(this);
    edtLogin = new QLabel(this);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtLogin->setAlignment(Qt::AlignCenter);
    edtLogin->setFrameShape(QFrame::Panel);
    edtLogin->setFrameShadow(QFrame::Sunken);
    edtLogin->setMinimumHeight(int(48 * scale));
    edtLogin->setFocusPolicy(Qt::StrongFocus);
    QFont big = edtLogin->font();
    big.setPointSize(20);
    big.setBold(true);
    edtLogin->setFont(big);
    layout->addWidget(edtLogin);

    auto *grid = new QGridLayout;
    const struct {
        const char *caption;
        int tag;
    } keys[] = {{"7", 7}, {"8", 8}, {"9", 9}, {"4", 4}, {"5", 5}, {"6", 6}, {"1", 1}, {"2", 2}, {"3", 3},
                {"Clear", 90}, {"0", 0}, {"Enter", 13}};
    int index = 0;
    for (const auto &key : keys) {
        auto *button = new QPushButton(QString::fromLatin1(key.caption), this);
        button->setObjectName(QStringLiteral("Btn%1").arg(key.tag));
        // The buttons never take focus, so key presses keep reaching the dialog while edtLogin
        // holds the focus.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(int(80 * scale), int(64 * scale));
        button->setFont(big);
        const int tag = key.tag;
        connect(button, &QPushButton::clicked, this, [this, tag] { ZeroBtnClick(tag); });
        grid->addWidget(button, index / 3, index % 3);
        ++index;
    }
    auto *exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setObjectName(QStringLiteral("Btn27"));
    exitButton->setFocusPolicy(Qt::NoFocus);
    exitButton->setMinimumHeight(int(64 * scale));
    exitButton->setFont(big);
    connect(exitButton, &QPushButton::clicked, this, [this] { ZeroBtnClick(27); });
    grid->addWidget(exitButton, 4, 0, 1, 3);
    layout->addLayout(grid);
}

QString TLogin::displayText() const
{
    return edtLogin->text();
}

void TLogin::clearPin()
{
    m_pin.clear();
    edtLogin->clear();
}

void TLogin::FormShow()
{
    clearPin();
    edtLogin->setFocus();
}

void TLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This runs after the base class has shown the window, so the focus lands on the visible
    // display.
    FormShow();
}

void TLogin::ZeroBtnClick(int tag)
{
    // PinPad applies the tag to m_pin and edtLogin, limited to MaxDigits digits.
    const PinPad::Press press = PinPad::press(tag, m_pin, edtLogin, MaxDigits);
    if (press == PinPad::Press::Enter)
        CheckLogin();
    else if (press == PinPad::Press::Exit)
        reject();
    // Focus returns to the display after every press, including a failed check.
    edtLogin->setFocus();
}

bool TLogin::CheckLogin()
{
    PinResult result = PinResult::InvalidPin;
    try {
        // result stays InvalidPin unless the check returns.
        result = checkKdsPin(m_db, m_pin);
    } catch (const DbError &e) {
        // The server cannot be asked now: the user is told so, and may try again.
        ShowNotify(e.message(), 1, 1, false);
        clearPin();
        return false;
    }
    if (result != PinResult::Accepted) {
        ShowNotify(pinMessage(result), 1, 1, false);
        clearPin();
        return false;
    }
    accept();
    return true;
}

void TLogin::keyPressEvent(QKeyEvent *event)
{
    // Keys PinPad maps to a tag take the same path as the on-screen buttons; other keys go to the
    // dialog's usual handling.
    const int tag = PinPad::keyTag(event);
    if (tag >= 0) {
        ZeroBtnClick(tag);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Kds
