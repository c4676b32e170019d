/*
 * Checks a typed PIN against Users and UserProfile and runs the pad dialog that collects it. Pad
 * buttons and keys both go through padPressed. padPressed keeps the digits in m_pin and mirrors
 * them in edtPin through PinPad::press, and Enter calls CheckLogin. CheckLogin accepts the dialog
 * only for a profile that holds both rights. Every showing of the dialog starts with an empty
 * entry.
 */
#include "MailerLogin.h"

#include "backoffice/foundation/DialogHook.h"
#include "common/PinPad.h"
#include "common/formNotify.h"
#include "platform/Database.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

MailerPin checkMailerPin(const Database &db, const QString &pin)
{
    // A blank or all-space PIN is refused before the database is asked.
    if (pin.trimmed().isEmpty())
        return MailerPin::UnknownPin;
    // When several users share a PIN, ORDER BY UId makes the lowest UId the one checked.
    QSqlQuery user = db.exec(QStringLiteral("SELECT uProfile FROM Users WHERE Pin = ? ORDER BY UId"), {pin});
    if (!user.next())
        return MailerPin::UnknownPin;
    // The profile is matched by name ignoring case, written in the database's own dialect; among
    // several matches, the lowest UId wins.
    QSqlQuery profile = db.exec(QStringLiteral("SELECT Super, AutoRep FROM UserProfile WHERE ") + db.dialect().equalsIgnoringCase(QStringLiteral("Name")) +
                                    QStringLiteral(" ORDER BY UId"),
                                {user.value(0).toString()});
    if (!profile.next())
        return MailerPin::NoProfile;
    // Both flags must be set: a profile with Super alone, or with AutoRep alone, gives
    // NotAuthorised.
    return sqlFlag(profile.value(0)) && sqlFlag(profile.value(1)) ? MailerPin::Accepted : MailerPin::NotAuthorised;
}

TMailerLogin::TMailerLogin(const Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Marqueta POS Login"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    edtPin = new QLabel(this);
    edtPin->setObjectName(QStringLiteral("edtPin"));
    edtPin->setAlignment(Qt::AlignCenter);
    edtPin->setFrameShape(QFrame::Panel);
    edtPin->setFrameShadow(QFrame::Sunken);
    edtPin->setMinimumHeight(44);
    QFont big = edtPin->font();
    big.setPointSize(18);
    big.setBold(true);
    edtPin->setFont(big);
    layout->addWidget(edtPin);

    auto *grid = new QGridLayout;
    const struct {
        const char *caption;
        int tag;
    } keys[] = {{"7", 7}, {"8", 8}, {"9", 9}, {"4", 4}, {"5", 5}, {"6", 6}, {"1", 1}, {"2", 2}, {"3", 3},
                {"Clear", 90}, {"0", 0}, {"<-", Backspace}, {"Exit", 27}, {"Enter", 13}};
    int index = 0;
    for (const auto &key : keys) {
        auto *button = new QPushButton(QString::fromLatin1(key.caption), this);
        button->setObjectName(QStringLiteral("Btn%1").arg(key.tag));
        // Buttons never take focus, so a click leaves keyboard focus where it was and a focused
        // button cannot swallow typed keys.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(72, 56);
        button->setFont(big);
        const int tag = key.tag;
        connect(button, &QPushButton::clicked, this, [this, tag] { padPressed(tag); });
        // The first twelve keys fill rows 0 to 3, three across (index 7, the "2", lands in row 2,
        // column 1). Exit (index 12) takes row 4, column 0, and Enter spans columns 1 and 2.
        if (index < 12)
            grid->addWidget(button, index / 3, index % 3);
        else // Exit and Enter share the last row.
            grid->addWidget(button, 4, index == 12 ? 0 : 1, 1, index == 12 ? 1 : 2);
        ++index;
    }
    layout->addLayout(grid);
}

QString TMailerLogin::displayText() const
{
    return edtPin->text();
}

void TMailerLogin::clearEntry()
{
    m_pin.clear();
    edtPin->clear();
}

void TMailerLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Clearing after the base show means each showing starts empty, even when the same dialog is
    // shown again.
    clearEntry();
}

void TMailerLogin::padPressed(int tag)
{
    // Back-space is handled here rather than by PinPad: one digit goes from m_pin, and the shown
    // text is cut to the same length.
    if (tag == Backspace) {
        m_pin.chop(1);
        edtPin->setText(edtPin->text().left(m_pin.size()));
        return;
    }
    const PinPad::Press press = PinPad::press(tag, m_pin, edtPin, MaxDigits);
    if (press == PinPad::Press::Enter)
        CheckLogin();
    else if (press == PinPad::Press::Exit)
        reject();
}

bool TMailerLogin::CheckLogin()
{
    // A database error is shown and the entry cleared, and the dialog stays open.
    MailerPin result = MailerPin::UnknownPin;
    try {
        result = checkMailerPin(m_db, m_pin);
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, false);
        clearEntry();
        return false;
    }
    switch (result) {
    case MailerPin::Accepted:
        accept();
        return true;
    // An unknown PIN shows nothing and keeps the typed digits, unlike a refusal below.
    case MailerPin::UnknownPin:
        return false;
    case MailerPin::NoProfile:
        ShowNotify(QStringLiteral("Invalid Profile. Login disallowed"), 1, 1, false);
        break;
    case MailerPin::NotAuthorised:
        ShowNotify(QStringLiteral("You are not authorised for this function"), 1, 1, false);
        break;
    }
    clearEntry();
    return false;
}

void TMailerLogin::keyPressEvent(QKeyEvent *event)
{
    // Keys that PinPad maps to a tag come first. Back-space and Escape get the pad's back-space
    // and Exit tags, and anything else goes to QDialog.
    const int tag = PinPad::keyTag(event);
    if (tag >= 0) {
        padPressed(tag);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        padPressed(Backspace);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        padPressed(27);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ShowMailerLogin(const Database &db, QWidget *parent)
{
    TMailerLogin login(db, parent);
    return runModal(login) == QDialog::Accepted;
}
