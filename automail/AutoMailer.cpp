/*
 * Runs the scheduled report mail and the daily backup for the tray program. ReadDBTables loads the
 * mail account, the recipients, two send times per weekday, the backup time, the report flags and
 * the last sent dates. SendTimerTimer is called about once a second. It checks which times fell
 * between a remembered mark and the current moment, then runs DoBackup, and starts btnSendClick
 * when a send time fell and the network check passes. btnSendClick walks the dates after LastSend,
 * builds a PDF batch for each date with turnover and hands it to SendMail, which mails the batch,
 * deletes the files and records the date. beginRun and endRun keep the send, backup and ad-hoc
 * runs from overlapping.
 */
#include "AutoMailer.h"

#include "backoffice/foundation/DModule.h"
#include "common/GlobVars.h"
#include "common/NumberFormat.h"
#include "common/Utils.h"
#include "common/formNotify.h"
#include "platform/InvertBits.h"
#include "platform/MachineSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTcpSocket>
#include <cmath>

namespace {

// Day-first date text for LastSend, LastSend2, mail subjects and log rows. btnSendClick parses
// stored LastSend text back with this same form, so changing it makes dates already stored
// unreadable.
const QString DateForm = QStringLiteral("dd/MM/yyyy");

// The AutoSnd columns of the slots, Sunday first.
const std::array<const char *, 7> Slot1Columns{"AutoSun", "AutoMon", "AutoTue", "AutoWed", "AutoThu", "AutoFri", "AutoSat"};
// Pairs index by index with Slot1Columns. ReadDBTables and saveSettings both loop over the two
// tables, so their order must match the Sunday-first index that weekdayIndex returns.
const std::array<const char *, 7> Slot2Columns{"ASun", "AMon", "ATue", "AWed", "AThu", "AFri", "ASat"};

// Binds an AutoSnd column to a ReportFlags member through a pointer to member, so a single loop
// loads every flag and another saves them.
struct FlagColumn {
    const char *column;
    bool ReportFlags::*flag;
};
// Nine entries, one per flag column. A ReportFlags member left out of this table is neither loaded
// nor saved.
const std::array<FlagColumn, 9> FlagColumns{{{"PType", &ReportFlags::payType},
                                             {"Disc", &ReportFlags::discount},
                                             {"Void", &ReportFlags::voids},
                                             {"ORide", &ReportFlags::overrides},
                                             {"ISumm", &ReportFlags::invSummary},
                                             {"TSumm", &ReportFlags::itemTurnover},
                                             {"Adjst", &ReportFlags::adjust},
                                             {"StkMve", &ReportFlags::stockMove},
                                             {"ReOrd", &ReportFlags::reorder}}};

// Latin-1 is enough because the column names in the tables above are plain ASCII.
QString col(const char *name)
{
    return QString::fromLatin1(name);
}

// Sunday = 0 ... Saturday = 6.
int weekdayIndex(const QDate &day)
{
    // dayOfWeek gives Monday 1 through Sunday 7. The modulo turns Sunday's 7 into 0 and leaves
    // Monday 1 through Saturday 6 as they are.
    return day.dayOfWeek() % 7;
}

// Writes values into the first AutoSnd row, inserting the row when there is none.
void writeFirstRow(Database &db, const SqlValues &values)
{
    // The lowest AutoID is the same row ReadDBTables reads, so reads and writes meet on one row. A
    // null id is taken as an empty table.
    const QVariant id = db.scalar(QStringLiteral("SELECT AutoID FROM AutoSnd ORDER BY AutoID") + db.dialect().limitClause(1));
    if (id.isNull())
        db.insert(QStringLiteral("AutoSnd"), values);
    else
        db.update(QStringLiteral("AutoSnd"), values, QStringLiteral("AutoID = ?"), {id});
}

} // namespace

// The defaults can be replaced after construction. The clock lambda holds dm by reference, so dm
// must outlive the mailer.
AutoMailer::AutoMailer(TDM &dm) : m_dm(dm)
{
    now = [&dm] { return dm.Now(); };
    internetAvailable = [] { return IsInternetAvailable(internetCheckHost()); };
}

void AutoMailer::log(const QString &message, const QString &function)
{
    // Exceptions from AddLogEntry stop here, so callers can log from catch blocks and scope guards
    // without a second throw.
    try {
        m_dm.AddLogEntry(5, message, QStringLiteral("System"), QStringLiteral("System"), function);
    } catch (const std::exception &) {
        // The log is the mailer's only voice; when even it fails there is nobody left to tell.
    }
}

void AutoMailer::ReadDBTables()
{
    Database &db = m_dm.DBConnect;
    // Only the first System row counts. Each of its four values is passed through InvertBits
    // before it is kept.
    QSqlQuery system = db.exec(QStringLiteral("SELECT Company, SMTP, MailUser, MailPW FROM System") + db.dialect().limitClause(1));
    // Cleared first, so an empty System table leaves blanks rather than values from an earlier
    // load.
    company = smtpHost = mailUser = mailPassword = QString();
    if (system.next()) {
        company = InvertBits(system.value(0).toString());
        smtpHost = InvertBits(system.value(1).toString());
        mailUser = InvertBits(system.value(2).toString());
        mailPassword = InvertBits(system.value(3).toString());
    }
    GlobVars::CompanyName = company;

    // Exclude-zero lives in the current user's machine settings, not the database. A missing value
    // reads as "0", which means off.
    settings.excludeZero = MachineSettings::readValue(MachineSettings::Hive::CurrentUser, ExcZeroKey, QStringLiteral("ExcZero")).value_or("0") == "1";

    mailNames = {};
    mailAddresses = {};
    QSqlQuery addresses = db.exec(QStringLiteral("SELECT MailName, MailAddy FROM MailAddy ORDER BY MailID"));
    // At most mailNames.size() rows are read, in MailID order. The size test comes before next(),
    // so extra rows are never fetched. Slots with no row stay empty, and SendMail skips them. Each
    // text is cut to 50 characters.
    for (size_t i = 0; i < mailNames.size() && addresses.next(); ++i) {
        mailNames[i] = addresses.value(0).toString().left(50);
        mailAddresses[i] = addresses.value(1).toString().left(50);
    }
    // Checked after the loop, so a read error that ended next() early throws instead of passing as
    // a short list.
    db.throwIfReadFailed(addresses);

    // Reset before the read, so an empty AutoSnd table leaves every slot off and every flag clear.
    settings.schedule = {};
    settings.flags = {};
    LastSend.clear();
    LastSend2.clear();
    QSqlQuery row = db.exec(QStringLiteral("SELECT * FROM AutoSnd ORDER BY AutoID") + db.dialect().limitClause(1));
    if (row.next()) {
        const QSqlRecord record = row.record();
        // Every AutoSnd text is cut to 10 characters. "HH:mm:ss" takes 8 and "dd/MM/yyyy" takes
        // 10, so both fit whole.
        auto text = [&](const char *column) { return record.value(col(column)).toString().left(10); };
        for (size_t d = 0; d < 7; ++d) {
            settings.schedule.slot1[d] = text(Slot1Columns[d]);
            settings.schedule.slot2[d] = text(Slot2Columns[d]);
        }
        settings.schedule.backup = text("AutoBak");
        for (const FlagColumn &flag : FlagColumns)
            settings.flags.*flag.flag = sqlFlag(record.value(col(flag.column)));
        LastSend = text("LastSend");
        LastSend2 = text("LastSend2");
    }
    // A missing date counts as today, so a fresh table starts no catch-up over earlier trading
    // dates.
    const QString today = now().date().toString(DateForm);
    if (LastSend.isEmpty())
        LastSend = today;
    if (LastSend2.isEmpty())
        LastSend2 = today;
}

void AutoMailer::saveSettings(const MailerSettings &edited)
{
    Database &db = m_dm.DBConnect;
    // Built in the same column order that ReadDBTables uses, with flags stored as 1 or 0.
    SqlValues values;
    for (size_t d = 0; d < 7; ++d) {
        values.push_back({col(Slot1Columns[d]), edited.schedule.slot1[d]});
        values.push_back({col(Slot2Columns[d]), edited.schedule.slot2[d]});
    }
    values.push_back({QStringLiteral("AutoBak"), edited.schedule.backup});
    for (const FlagColumn &flag : FlagColumns)
        values.push_back({col(flag.column), edited.flags.*flag.flag ? 1 : 0});

    // The row write and the user setting go inside one transaction. commit and the in-memory
    // assignment run only when both writes returned, so a throw leaves settings as they were.
    Transaction transaction(db);
    writeFirstRow(db, values);
    MachineSettings::writeValue(MachineSettings::Hive::CurrentUser, ExcZeroKey, QStringLiteral("ExcZero"), edited.excludeZero ? "1" : "0");
    transaction.commit();
    settings = edited;
}

bool AutoMailer::timeDue(const QString &time, const QDate &day, const QDateTime &after, const QDateTime &upTo)
{
    // Text that does not parse and exactly 00:00:00 both mean the slot is off. A slot can
    // therefore never be set for midnight itself.
    const QTime at = QTime::fromString(time, MailerSchedule::TimeForm);
    if (!at.isValid() || at == QTime(0, 0))
        return false;
    const QDateTime moment(day, at);
    // The window is (after, upTo]. A moment equal to after belonged to the previous tick, and one
    // equal to upTo fires now, so back-to-back windows never share a moment.
    return moment > after && moment <= upTo;
}

bool AutoMailer::slotDue(const QDateTime &after, const QDateTime &upTo) const
{
    // Tries every calendar date the window touches. For example, with after at Sat 23:59:59 and
    // upTo at Sun 00:00:05, both Saturday's and Sunday's times are checked.
    for (QDate day = after.date(); day <= upTo.date(); day = day.addDays(1)) {
        const size_t d = size_t(weekdayIndex(day));
        if (timeDue(settings.schedule.slot1[d], day, after, upTo) || timeDue(settings.schedule.slot2[d], day, after, upTo))
            return true;
    }
    return false;
}

void AutoMailer::SendTimerTimer()
{
    const QDateTime current = now();
    // The first tick looks at its own second; a clock set back by more than a few minutes starts afresh
    // (a smaller step back only waits, so nothing fires twice).
    if (!m_ticked || current < m_backupMark.addSecs(-300)) {
        // Example: with the backup mark at 10:00:00, a clock reading 09:54:59 resets both marks,
        // but 09:56:00 does not. In the second case the max calls below keep the marks at
        // 10:00:00, so the windows stay empty until the clock passes them.
        m_ticked = true;
        m_sendMark = m_backupMark = current.addSecs(-1);
    }
    // However long the program slept, it looks back one day at most.
    const QDateTime floor = current.addDays(-1);
    // Example: if the last tick was Monday 10:00 and the next comes Thursday 09:00, both marks
    // move up to Wednesday 09:00.
    m_sendMark = std::max(m_sendMark, floor);
    m_backupMark = std::max(m_backupMark, floor);

    // Both looked at up to this tick's moment before either runs, since a run moves the marks on.
    bool backupDue = false;
    // Same per-day walk as slotDue. Once backupDue is true, the || skips the remaining timeDue
    // calls.
    for (QDate day = m_backupMark.date(); day <= current.date(); day = day.addDays(1))
        backupDue = backupDue || timeDue(settings.schedule.backup, day, m_backupMark, current);
    m_backupMark = std::max(m_backupMark, current);
    const bool sendDue = slotDue(m_sendMark, current);
    m_sendMark = std::max(m_sendMark, current);

    // sendDue was fixed before this call. When DoBackup's endRun moves the send mark through
    // skipPassedSlots, it cannot cancel a send that fell due in this same tick.
    if (backupDue)
        DoBackup();
    if (!sendDue)
        return;
    // An unset internetAvailable counts as no connection, so nothing is sent.
    if (!internetAvailable || !internetAvailable()) {
        log(QStringLiteral("No internet connection"), QStringLiteral("Auto Send"));
        return;
    }
    btnSendClick();
}

void AutoMailer::skipPassedSlots()
{
    // The max never moves the mark backwards. Before the first tick there is no mark to move, and
    // that tick sets one anyway.
    if (m_ticked)
        m_sendMark = std::max(m_sendMark, now());
}

qint64 AutoMailer::turnoverCents(const QDate &day) const
{
    // The range runs from the day's start up to, but not including, the next day's start, so an
    // invoice at exactly midnight counts for one day only. COALESCE makes a day with no invoices 0
    // instead of null.
    const QVariant total = m_dm.DBConnect.scalar(QStringLiteral("SELECT COALESCE(SUM(InvTotal), 0) FROM InvHead WHERE InvDate >= ? AND InvDate < ?"),
                                                 {day.startOfDay(), day.addDays(1).startOfDay()});
    return roundCents(total.toDouble());
}

BatchResult AutoMailer::buildReports(const QDate &day, bool excludeZero)
{
    // With no workFolder set, files go to the process's current directory.
    const QString folder = workFolder.isEmpty() ? QDir::currentPath() : workFolder;
    BatchResult batch = BuildChosenReports(m_dm.DBConnect, settings.flags, excludeZero, day, folder);
    // Each failed report is logged, but a notification appears only for failures in the PDF step.
    // The batch still goes out with the files that were written.
    for (const BatchFailure &failure : batch.failed) {
        log(QStringLiteral("Error on PDF Export: ") + failure.file + QStringLiteral(": ") + failure.error, QStringLiteral("Auto Reports"));
        if (failure.pdfStep)
            ShowNotify(QStringLiteral("Error on PDF Export"), 1, 1, false);
    }
    return batch;
}

bool AutoMailer::beginRun()
{
    // Returns false while another run holds the flag. This matters because btnSendClick calls
    // processEvents, which lets other events run in the middle of a send.
    if (m_running)
        return false;
    m_running = true;
    if (busyChanged)
        busyChanged(true);
    return true;
}

void AutoMailer::endRun()
{
    // The timer was stopped for the run: what fell due meanwhile is not fired after it.
    skipPassedSlots();
    // skipPassedSlots runs before the flag is cleared, so send slots that fell during the run are
    // dropped, not fired by the next tick.
    m_running = false;
    if (busyChanged)
        busyChanged(false);
}

void AutoMailer::btnSendClick()
{
    if (!beginRun())
        return;
    // endRun runs on every return, including the early returns on database or mail failure.
    const auto done = qScopeGuard([this] { endRun(); });

    QDate last = QDate::fromString(LastSend, DateForm);
    const QDate today = now().date();
    if (!last.isValid())
        last = today;
    const QDate start = last.addDays(1);
    // Example: with LastSend 01/03 and today 04/03, start is 02/03 and count is 3, covering 02/03,
    // 03/03 and 04/03. When start is today or later, only start itself is tried.
    const qint64 count = start >= today ? 1 : start.daysTo(today) + 1;
    for (qint64 i = 0; i < count; ++i) {
        const QDate day = start.addDays(i);
        qint64 cents = 0;
        try {
            // A database error logs and ends the whole run. Later dates are not tried, and
            // LastSend stays where it was.
            cents = turnoverCents(day);
        } catch (const DbError &e) {
            log(QStringLiteral("Autosend: ") + e.message(), QStringLiteral("Auto Reports"));
            return;
        }
        // A zero-turnover day is logged but does not move LastSend. The next catch-up therefore
        // starts again from the last mailed date and looks at this day again.
        if (cents != 0) {
            const BatchResult batch = buildReports(day, settings.excludeZero);
            const QString suffix = QStringLiteral(" - Auto Reports - Trading date: ") + day.toString(DateForm);
            // The next slot starts again from this date.
            if (SendMail(day, suffix, batch.written) != SendOutcome::Sent)
                return;
        } else {
            log(QStringLiteral("No turnover for ") + day.toString(DateForm) + QStringLiteral(". Reports not sent"), QStringLiteral("Auto Reports"));
        }
        // Lets the window and the tray repaint between dates of a long catch-up.
        QCoreApplication::processEvents();
    }
}

AutoMailer::AdHocResult AutoMailer::adHocReports(const QDate &day)
{
    AdHocResult result;
    // AdHocResult starts as Busy, so that is the outcome returned when another run holds the flag.
    if (!beginRun())
        return result;
    // SendMail reads adHoc and skips recording LastSend for this run. The guard clears it again on
    // every exit.
    adHoc = true;
    const auto done = qScopeGuard([this] {
        adHoc = false;
        endRun();
    });
    // Exclude-zero is always off here, whatever the saved setting.
    const BatchResult batch = buildReports(day, false);
    for (const QString &file : batch.written)
        result.reports << QFileInfo(file).fileName();
    for (const BatchFailure &failure : batch.failed)
        result.notMade << failure.file + QStringLiteral(": ") + failure.error;
    // Built from the same arrays SendMail uses, with empty names skipped the same way, so the list
    // matches who actually received the mail.
    for (size_t i = 0; i < mailNames.size(); ++i)
        if (!mailNames[i].isEmpty())
            result.recipients << mailNames[i] + QStringLiteral(" <") + mailAddresses[i] + QLatin1Char('>');
    switch (SendMail(day, QStringLiteral(" - Ad-Hoc Reports: Trading date: ") + day.toString(DateForm), batch.written)) {
    case SendOutcome::Sent:
        result.outcome = AdHocResult::Outcome::Sent;
        break;
    case SendOutcome::NoRecipients:
        result.outcome = AdHocResult::Outcome::NoRecipients;
        break;
    case SendOutcome::Failed:
        result.outcome = AdHocResult::Outcome::Failed;
        result.error = lastSendError;
        break;
    }
    return result;
}

AutoMailer::SendOutcome AutoMailer::SendMail(const QDate &day, const QString &subjectSuffix, const QStringList &files)
{
    // The batch's files go whatever happens to the mail.
    const auto removeFiles = qScopeGuard([&files] {
        for (const QString &file : files)
            QFile::remove(file);
    });

    QString recipients, listText;
    // Only the name decides whether a slot counts. An address whose name is empty is skipped.
    for (size_t i = 0; i < mailNames.size(); ++i) {
        if (mailNames[i].isEmpty())
            continue;
        recipients += mailAddresses[i] + QLatin1Char(',');
        listText += QStringLiteral("     ") + Utils::PadText(mailNames[i], 20, QStringLiteral("R")) + QLatin1Char('\t') + mailAddresses[i] + QStringLiteral("\r\n");
    }
    // Drops the trailing comma. The string is empty only when every name was empty.
    recipients.chop(1);
    if (recipients.isEmpty())
        return SendOutcome::NoRecipients;

    MailMessage message;
    message.fromAddress = mailUser;
    message.fromName = FromName;
    message.recipients = recipients;
    message.subject = company + subjectSuffix;
    message.body = QStringLiteral("Dear User\r\n\r\nAuto email of chosen reports from the Marqueta POS System.\r\nThe reports are as per the attachments\r\n\r\nTrading Date: ")
                   + day.toString(DateForm) + QStringLiteral("\r\n\r\n") + QStringLiteral("The reports were sent to the following recipients: ")
                   + QStringLiteral("\r\n") + listText + QStringLiteral("\r\n\r\n") + QStringLiteral("Regards,") + QStringLiteral("\r\n")
                   + QStringLiteral("Marqueta POS");
    message.attachments = files;

    // Cleared first, so after a successful send it is empty.
    lastSendError.clear();
    const SmtpResult result = SmtpMailer({smtpHost, mailUser, mailPassword}, smtpOptions).send(message);
    if (!result.ok) {
        lastSendError = result.error;
        log(QStringLiteral("Autosend mail send error: ") + result.error, QStringLiteral("Send Mail"));
        return SendOutcome::Failed;
    }
    // Ad-hoc mails return here, before anything is written, so LastSend and LastSend2 keep their
    // values.
    if (adHoc)
        return SendOutcome::Sent;

    // The server has the mail: only now is the date recorded.
    const QString sent = day.toString(DateForm);
    const QString today = now().date().toString(DateForm);
    try {
        // If this write throws, the outcome is Failed and LastSend keeps its old value in memory
        // and in the row. The catch-up then tries this date again.
        writeFirstRow(m_dm.DBConnect, {{QStringLiteral("LastSend"), sent}, {QStringLiteral("LastSend2"), today}});
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("SMTP Error: ") + QString::fromLocal8Bit(e.what());
        lastSendError = text;
        log(text, QStringLiteral("Send Mail"));
        ShowNotify(text, 1, 1, false);
        return SendOutcome::Failed;
    }
    // Memory changes only after the row was written, so memory and table agree.
    LastSend = sent;
    LastSend2 = today;
    return SendOutcome::Sent;
}

void AutoMailer::DoBackup()
{
    // With no backup hand-in set, the attempt is only logged and no run is started.
    if (!backup) {
        log(QStringLiteral("AutoSend: no backup routine in this build"), QStringLiteral("Backup"));
        return;
    }
    // A backup due while another run is under way is skipped, not queued, because the backup mark
    // has already moved past it.
    if (!beginRun())
        return;
    const auto done = qScopeGuard([this] { endRun(); });
    try {
        backup();
    } catch (const std::exception &e) {
        log(QStringLiteral("AutoSend: ") + QString::fromLocal8Bit(e.what()), QStringLiteral("Backup"));
    }
}

// waitForConnected blocks the caller for up to timeoutMs. abort then drops the connection at once,
// without a graceful close.
bool IsInternetAvailable(const QString &host, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, 80);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

QString internetCheckHost()
{
    // A missing or blank machine setting falls back to a fixed public host.
    const auto host = MachineSettings::readValue(MachineSettings::Hive::LocalMachine, QStringLiteral("Software\\Marqueta\\Mailer"), QStringLiteral("InternetHost"));
    const QString name = host ? QString::fromUtf8(*host).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("www.google.com") : name;
}
