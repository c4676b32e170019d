/*
 * Selects clients for a bulk SMS and sends one message to all of them through SmsGateway, then
 * logs the batch in SmsLog. clientQuery turns the area, spend and days choices into SQL with bound
 * values. recipients turns a list of phones into the gateway's number list and a count. send
 * checks the message, the recipients, the account read from System and the gateway, asks for
 * confirmation, checks the credits and posts the batch. The days choice filters on CltDaysV, which
 * refreshDaysSinceLastOrder recomputes for every client.
 */
#include "SmsManager.h"
#include "common/NumberFormat.h"

#include "common/RawPrint.h"
#include "common/formNotify.h"
#include "platform/Database.h"
#include "platform/InvertBits.h"
#include "platform/SmsGateway.h"

#include <QLocale>
#include <optional>
#include <QSqlQuery>

namespace {


// All text sent to the gateway goes through this conversion. unsendableCharacter treats a result
// of "?" as a character the message cannot carry.
QByteArray windows1252(const QString &text)
{
    return TRawPrint::toSlipBytes(text);
}

// Thrown by the sending steps that the old program ran inside its one exception handler.
struct SendError {
    QString message;
};

} // namespace

SmsManager::SmsManager(Database &db) : m_db(db)
{
}

SmsManager::Credentials SmsManager::credentials() const
{
    // Only the first System row is read. Both values pass through InvertBits before use, and a
    // missing row leaves both fields empty.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT SMSUserName, SMSPassword FROM System") + m_db.dialect().limitClause(1));
    Credentials account;
    if (q.next()) {
        account.user = InvertBits(q.value(0).toString());
        account.password = InvertBits(q.value(1).toString());
    }
    return account;
}

void SmsManager::refreshDaysSinceLastOrder(const QDate &today) const
{
    // There is no WHERE clause, so every client's CltDaysV is recomputed from CltLastOrd against
    // the bound date.
    m_db.exec(QStringLiteral("UPDATE Clients SET CltDaysV = ") + m_db.dialect().daysSince(QStringLiteral("CltLastOrd")), {today});
}

QStringList SmsManager::areaNames() const
{
    QStringList names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT AreaName FROM Areas ORDER BY AreaID"));
    while (q.next())
        names << q.value(0).toString();
    m_db.throwIfReadFailed(q);
    return names;
}

ClientQuery SmsManager::clientQuery(const SqlDialect &dialect, const ClientSelection &selection)
{
    ClientQuery query;
    query.sql = QStringLiteral("SELECT CltID, CltName, CltPhone, CltSpend, CltDaysV FROM Clients");
    QStringList conditions;
    if (!selection.allAreas) {
        // The area is matched without regard to case against the bound value.
        conditions << dialect.equalsIgnoringCase(QStringLiteral("CltArea"));
        query.values << selection.area;
    }
    // A blank spend sets no limit, and "500" adds CltSpend >= 500. On a bad number the query
    // returns early with error set while sql holds only the bare SELECT, so error has to be
    // checked before sql is used.
    if (!selection.spend.trimmed().isEmpty()) {
        const BoundedNumber spend = readNumber(selection.spend, NumberField::money(QStringLiteral("Spend >")));
        if (!spend) {
            query.error = spend.outOfBounds() ? spend.refusal : QStringLiteral("The spend \"%1\" is not a number").arg(selection.spend.trimmed());
            return query;
        }
        conditions << QStringLiteral("CltSpend >= ?");
        query.values << spend.value;
    }
    const QString days = selection.days.trimmed();
    // Empty or "0" means no day limit. "30" gives CltDaysV < 30, so a client whose count is
    // exactly 30 is left out. Text such as "00" passes this test but parses to 0, and the check
    // below then adds nothing.
    if (!days.isEmpty() && days != QLatin1String("0")) {
        bool ok = false;
        const int value = days.toInt(&ok);
        if (!ok) {
            query.error = QStringLiteral("The days \"%1\" are not a whole number").arg(days);
            return query;
        }
        if (value != 0) {
            conditions << QStringLiteral("CltDaysV < ?");
            query.values << value;
        }
    }
    if (!conditions.isEmpty())
        query.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    query.sql += QStringLiteral(" ORDER BY CltID");
    return query;
}

SmsRecipients SmsManager::recipients(const QStringList &phones)
{
    SmsRecipients result;
    QStringList numbers;
    // Only phones beginning with 0 are kept, with the 0 replaced by 27, so "0821234567" becomes
    // "27821234567". Duplicates are kept and counted, and the credits are checked against that
    // count.
    for (const QString &phone : phones) {
        if (phone.isEmpty() || !phone.startsWith(QLatin1Char('0')))
            continue;
        numbers << QStringLiteral("27") + phone.mid(1);
    }
    result.numbers = numbers.join(QLatin1Char(';'));
    result.count = int(numbers.size());
    return result;
}

QString SmsManager::criteriaText(const ClientSelection &s)
{
    // Fields are copied as typed. Area North, spend 500 and days 30 read "Area = North;  Spend >=
    // 500; Last Visit <= 30 days".
    const QString rest = QStringLiteral(";  Spend >= ") + s.spend + QStringLiteral("; Last Visit <= ") + s.days + QStringLiteral(" days");
    return s.allAreas ? QStringLiteral("Areas = ALL") + rest : QStringLiteral("Area = ") + s.area + rest;
}

QString SmsManager::unsendableCharacter(const QString &text)
{
    // '?' itself is skipped because it also converts to "?". Any other character that converts to
    // "?" is named with its code point padded to four hex digits, so 0x3B1 shows as U+03B1.
    for (char32_t c : text.toUcs4()) {
        if (c == U'?')
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        if (windows1252(one) == "?")
            return QStringLiteral("'%1' (U+%2)").arg(one, QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    return QString();
}

QByteArray SmsManager::creditsBody(const Credentials &account)
{
    return "User=" + percentEncoded(windows1252(account.user)) + "&Password=" + percentEncoded(windows1252(account.password));
}

QByteArray SmsManager::batchBody(const Credentials &account, const QString &message, const QString &numbers)
{
    return creditsBody(account) + "&Message=" + percentEncoded(windows1252(message)) + "&Numbers=" + percentEncoded(numbers.toLatin1(), ";");
}

bool SmsManager::send(const QString &message, const ClientSelection &selection, const QStringList &phones, SmsGateway &gateway) const
{
    // 1. A message to send, in characters the gateway can carry.
    if (message.trimmed().isEmpty()) {
        ShowNotify(QStringLiteral("Please compose your sms text.  Cannot send blank sms"), 1, 1, false);
        return false;
    }
    // This check runs before anything reaches the gateway, so a message is never sent with
    // characters replaced.
    const QString unsendable = unsendableCharacter(message);
    if (!unsendable.isEmpty()) {
        ShowNotify(QStringLiteral("SMS not sent\rThe message holds the character %1, which an SMS cannot carry").arg(unsendable), 1, 1, false);
        return false;
    }
    // 2-3. The recipients.
    const SmsRecipients to = recipients(phones);
    // An empty count means no phone in the selection began with 0.
    if (to.count == 0) {
        ShowNotify(QStringLiteral("SMS not sent\rPlease check your selection criteria"), 1, 1, false);
        return false;
    }
    // 4. The account, the gateway, and the manager's word.
    Credentials account;
    // A database failure while reading the account is shown to the user and stops the send.
    try {
        account = credentials();
    } catch (const DbError &e) {
        ShowNotify(e.message(), 1, 1, false);
        return false;
    }
    if (!account.isSet() || !gateway.isConfigured()) {
        ShowNotify(NotSetUp, 1, 1, false);
        return false;
    }
    const QString problem = gateway.addressProblem();
    if (!problem.isEmpty()) {
        ShowNotify(QStringLiteral("SMS not sent\r") + problem, 1, 1, false);
        return false;
    }
    // Last chance to stop: a false answer returns before any gateway call is made.
    if (!ShowNotify(QStringLiteral("Send the SMS?"), 3, 0, true))
        return false;

    try {
        // 5. Enough credits for every recipient.
        const SmsReply credits = gateway.post(CreditsPath, creditsBody(account));
        if (!credits.ok)
            throw SendError{credits.error};
        // The credits are the text after the first '=', so "Credits=150" gives 150. A reply with
        // no '=', or without a whole number after it, is refused, and at most 80 characters of it
        // are shown.
        const QString reply = QString::fromLatin1(credits.body);
        const qsizetype equals = reply.indexOf(QLatin1Char('='));
        const QString creditsText = equals < 0 ? reply.trimmed() : reply.mid(equals + 1).trimmed();
        bool isNumber = false;
        const qlonglong available = creditsText.toLongLong(&isNumber);
        if (equals < 0 || !isNumber)
            throw SendError{QStringLiteral("'%1' is not a valid integer value").arg(creditsText.left(80))};
        // With 120 credits and 150 recipients the send stops here, before the batch is posted.
        if (available < to.count) {
            ShowNotify(QStringLiteral("SMS not sent\r   Credits = ") + creditsText + QStringLiteral("\r   Sms Count = ") + QString::number(to.count)
                           + QStringLiteral("\rNot enough credits to send SMS"),
                       1, 1, false);
            return false;
        }
        // 6. The batch.
        const SmsReply batch = gateway.post(BatchPath, batchBody(account, message, to.numbers));
        if (!batch.ok)
            throw SendError{batch.error};
        // Any "FAIL" in the reply body counts as a refusal, even though the post itself succeeded.
        if (batch.body.contains("FAIL")) {
            ShowNotify(QStringLiteral("Error on SMS sending\r") + QString::fromLatin1(batch.body), 1, 1, false);
            return false;
        }
    } catch (const SendError &e) {
        // Failed posts and an unreadable credit reply both end here, and the user is asked to
        // retry.
        ShowNotify(QStringLiteral("SMS Sending Error: ") + e.message + QStringLiteral("\r\rPlease retry"), 1, 1, false);
        return false;
    }
    // 7. The gateway has the batch: from here a retry would send it twice.
    try {
        m_db.insert(QStringLiteral("SmsLog"), {{QStringLiteral("SMSSent"), Now()},
                                               {QStringLiteral("SMSText"), message},
                                               {QStringLiteral("SMSNoSent"), to.count},
                                               {QStringLiteral("SMSCriteria"), criteriaText(selection)}});
    } catch (const DbError &e) {
        // Returns true even though the log write failed, because the batch has already gone.
        ShowNotify(QStringLiteral("SMS sent, but not logged: ") + e.message(), 1, 1, false);
        return true;
    }
    // 8.
    ShowNotify(QStringLiteral("SMS sending successful"), 3, 1, false);
    return true;
}
