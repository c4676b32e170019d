#pragma once
// The mailer's PIN login, "Marqueta POS Login": the PIN pad without the fingerprint side. Only a user
// whose profile has both the Super and the AutoRep right may open the settings or end the program.

#include <QDialog>
#include <QString>

class Database;
class QLabel;

enum class MailerPin { Accepted, UnknownPin, NoProfile, NotAuthorised };

// Checks a typed PIN against Users and UserProfile with bound values.
MailerPin checkMailerPin(const Database &db, const QString &pin);

class TMailerLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TMailerLogin(const Database &db, QWidget *parent = nullptr);
    inline static constexpr int MaxDigits = 10;
    inline static constexpr int Backspace = 80;

    // Pad buttons by tag: 0-9 digits, 13 Enter, 27 Exit, 90 Clear, 80 back-space.
    void padPressed(int tag);
    // Enter: an unknown PIN leaves the dialog as it is; a refusal is shown, and the entry cleared.
    bool CheckLogin();
    QString displayText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void clearEntry();

    const Database &m_db;
    QString m_pin;
    QLabel *edtPin = nullptr;
};

// Shows the login modally; true when it closed with OK. Tests answer it through the dialog hook.
bool ShowMailerLogin(const Database &db, QWidget *parent = nullptr);
