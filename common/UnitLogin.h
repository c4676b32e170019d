#pragma once
// TLogin: the back office's "User Login". A PIN typed on the pad or keyboard, or a finger on the
// reader, finds the user; the user's profile must allow back-office access; the rights are then
// copied into GlobVars::UserRights and the dialog closes with OK.

#include "GlobVars.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <functional>

class Database;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

// The check itself, without a window.
struct LoginOutcome {
    enum Result { LoggedIn, InvalidPin, NoProfile, NotAuthorised };
    Result result = InvalidPin;
    QString userName;
    QString profileName; // the user's profile, as the user names it
    GlobVars::Rights rights;
    // The message the dialog shows for this outcome, with its kind (1 refusal, 2 notice).
    QString message() const;
    int kind() const { return result == LoggedIn ? 2 : 1; }
};

namespace LoginCheck {
// identity is the typed PIN, or the user id a fingerprint identified (byFingerprint).
LoginOutcome check(const Database &db, const QString &identity, bool byFingerprint);
// The 22 rights of a profile row of UserProfile.
GlobVars::Rights rightsOfProfile(const Database &db, const QString &profileName);
} // namespace LoginCheck

class TLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TLogin(Database &db, QWidget *parent = nullptr);

    // Shows the dialog modally with or without the side panel; true when it closed with OK.
    bool ShowLogin(bool showSidePanel);
    bool CheckLogin();

    // What the pad does for a button's tag: 0-9 digits, 13 Enter, 27 Exit, 90 Clear.
    void padPressed(int tag);
    QPushButton *padButton(int tag) const { return m_pad.value(tag); }
    QString displayText() const;
    QString enteredIdentity() const { return m_identity; }
    // Which reader picture is in front: "imgFPOff", "imgFPGray" or "imgFPBlue".
    QString frontPicture() const;
    bool sidePanelShown() const;

    // The reader's callbacks (the dispatcher calls them on this thread).
    void FPROnVerify(int userId);
    void FPROnFingerTouch();
    void FPROnFingerGone();
    void FPROnReaderConnect();
    void FPROnReaderDisconnect();
    void FPROnStatus(int status);

    static constexpr int MaxDigits = 10;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void done(int result) override;

private:
    void clearEntry();
    void bringToFront(QWidget *picture);

    Database &m_db;
    QString m_identity;
    bool m_byFingerprint = false;
    bool m_verifying = false;
    // Starts the fingerprint reader once the login is on screen.
    void startReader();
    QLabel *edtLogin = nullptr;
    QStackedWidget *m_pictures = nullptr;
    QLabel *imgFPOff = nullptr, *imgFPGray = nullptr, *imgFPBlue = nullptr;
    QWidget *Panel2 = nullptr;
    QMap<int, QPushButton *> m_pad;
};

// The template file of a fingerprint folder: the folder followed by "FPRDAT.DAT".
QString fingerprintFileName(const QString &folder);

// Tests drive the dialog through a hook instead of a person: ShowLogin shows it without waiting,
// hands it to the hook (which may press pad buttons or call the reader's callbacks) and then
// takes its result; a dialog the hook left open counts as cancelled.
using LoginAnswerHook = std::function<void(TLogin &)>;
void setLoginAnswerHook(LoginAnswerHook hook);
