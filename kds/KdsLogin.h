#pragma once
// The kitchen display's PIN login: a touch keypad form that guards Recall, the station configuration
// and Exit. The PIN must belong to a user whose profile has the "KDS Setup" right.

#include "platform/Database.h"

#include <QDialog>
#include <QString>

class QLabel;

namespace Kds {

enum class PinResult { Accepted, InvalidPin, NoProfile, NotAuthorised };

// Checks a typed PIN against Users and UserProfile (bound values; the PIN is never shown or logged).
PinResult checkKdsPin(const Database &db, const QString &pin);
// The refusal's message; empty for Accepted.
QString pinMessage(PinResult result);

class TLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TLogin(const Database &db, QWidget *parent = nullptr);

    inline static constexpr int MaxDigits = 10;

    // Keypad button by tag: 0-9 digits, 13 Enter, 27 Exit, 90 Clear.
    void ZeroBtnClick(int tag);
    // Checks the typed PIN; true (and the form closes with OK) when the user may go on.
    bool CheckLogin();
    // Empties the PIN and the display.
    void FormShow();

    QString displayText() const;
    int typedLength() const { return int(m_pin.size()); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void clearPin();

    const Database &m_db;
    QString m_pin;
    QLabel *edtLogin = nullptr;
};

} // namespace Kds
