#pragma once
// Promotional SMS to the shop's clients: the rules below the "SMS Manager" page. The manager picks clients
// by delivery area, spend to date and days since the last order; the clients with a mobile number get one
// message, sent as one batch through the SMS gateway after the account's credits are checked, and each
// batch sent is logged in SmsLog.
//
//     SmsManager sms(db);
//     const ClientQuery query = SmsManager::clientQuery(db.dialect(), {true, {}, QStringLiteral("100"), QStringLiteral("30")});
//     ... load query.sql with query.values into the grid, then
//     if (sms.send(message, selection, phones, gateway)) leave the page;

#include "backoffice/foundation/DModule.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Database;
class SqlDialect;
class SmsGateway;

// What the page's criteria say, as typed.
struct ClientSelection {
    bool allAreas = true;
    QString area;  // the area shown in the list when "Select Area" is chosen
    QString spend; // "Spend >": empty for any spend
    QString days;  // "Last purchase within": empty or 0 for any
};

struct ClientQuery {
    QString sql; // CltID, CltName, CltPhone, CltSpend, CltDaysV in CltID order
    QVariantList values;
    QString error; // a criterion that is not a number: nothing to run
};

// The batch's "Numbers" field and how many clients it reaches.
struct SmsRecipients {
    QString numbers; // "27..." numbers joined by ";"
    int count = 0;
};

class SmsManager
{
public:
    static inline const QString NotSetUp = QStringLiteral("System is not set-up for SMS'ing");
    static inline const QString CreditsPath = QStringLiteral("/api/credits.asp");
    static inline const QString BatchPath = QStringLiteral("/api/batchmessage.asp");
    static constexpr int MaxMessage = 400;

    explicit SmsManager(Database &db);

    // The clock of the log rows; tests pin it.
    std::function<QDateTime()> Now = [] { return TDM::programNow(); };

    // The plain user name and password of the gateway account (System.SMSUserName, SMSPassword).
    struct Credentials {
        QString user, password;
        bool isSet() const { return !user.isEmpty() && !password.isEmpty(); }
    };
    Credentials credentials() const;
    // Days since each client's last order, counted to today (CltDaysV), for all clients in one statement.
    void refreshDaysSinceLastOrder(const QDate &today) const;
    // The delivery areas' names in their order.
    QStringList areaNames() const;

    // The clients of the selection; the area matches whatever the case of its letters.
    static ClientQuery clientQuery(const SqlDialect &dialect, const ClientSelection &selection);
    // A number "0" + digits becomes "27" + the digits; an empty number or any other is skipped.
    static SmsRecipients recipients(const QStringList &phones);
    // The log's criteria text (cut to the column when stored).
    static QString criteriaText(const ClientSelection &selection);
    // The first character of the text that Windows-1252 cannot carry, as "'x' (U+2603)"; empty when every
    // character can be sent.
    static QString unsendableCharacter(const QString &text);
    // The form bodies of the two requests.
    static QByteArray creditsBody(const Credentials &account);
    static QByteArray batchBody(const Credentials &account, const QString &message, const QString &numbers);

    // "Send": checks, asks, queries the credits, posts the batch and logs it, showing each message on the
    // way. phones: the selected clients' numbers in CltID order. True when the batch was accepted (the page
    // then leaves as its Exit does).
    bool send(const QString &message, const ClientSelection &selection, const QStringList &phones, SmsGateway &gateway) const;

private:
    Database &m_db;
};
