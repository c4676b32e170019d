#pragma once
// The report mailer's rules, below its window: the settings it loads from AutoSnd, System and MailAddy,
// the tick that fires the weekly send slots and the daily backup, the catch-up over every trading date
// not sent yet, the mail itself and the ad-hoc run. The clock, the internet check and the backup are
// handed in, so a test drives a whole week in a second.
//
//     AutoMailer mailer(dm);
//     mailer.ReadDBTables();
//     timer -> mailer.SendTimerTimer();     // once a second
//
// A trading date is recorded in LastSend only once the mail server has accepted its mail; a failed send
// is logged, ends the run, and the next slot starts again from that date. A mail carries only the files
// its own batch wrote. Nothing here waits on a person: every failure is a log row and a box that closes
// by itself.

#include "ReportBatch.h"
#include "platform/SmtpMailer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

class TDM;

// Slot times "HH:mm:ss" as the settings window edits them; "00:00:00" (or anything that is not a
// time) is off. Index 0 is Sunday ... 6 Saturday.
struct MailerSchedule {
    static inline const QString TimeForm = QStringLiteral("HH:mm:ss");
    std::array<QString, 7> slot1, slot2;
    QString backup;
    bool operator==(const MailerSchedule &) const = default;
};

// The settings as the window shows them and Save stores them.
struct MailerSettings {
    MailerSchedule schedule;
    ReportFlags flags;
    bool excludeZero = false;
};

class AutoMailer
{
public:
    explicit AutoMailer(TDM &dm);

    // ---- what is handed in ----
    std::function<QDateTime()> now;            // default: the data module's clock
    std::function<bool()> internetAvailable;   // default: IsInternetAvailable() on the configured host
    // The database backup into the rotating files; throws (std::exception) when none was made.
    std::function<void()> backup;
    SmtpOptions smtpOptions = SmtpOptions::fromMachineSettings();
    QString workFolder;                         // where the PDF files are written; default: current folder
    // Told when a send run or a backup starts (true) and ends (false): the window keeps its menu shut
    // meanwhile, since the run lets messages through.
    std::function<void(bool busy)> busyChanged;

    // ---- loaded state ----
    MailerSettings settings;
    QString company, smtpHost, mailUser, mailPassword;
    std::array<QString, 10> mailNames, mailAddresses;
    QString LastSend, LastSend2;                 // "dd/MM/yyyy"
    bool adHoc = false;
    bool running() const { return m_running; }

    // Loads everything from the database and the user's ExcZero option. Throws DbError.
    void ReadDBTables();
    // Save: the times and flags into the first AutoSnd row (inserted when there is none), ExcZero into
    // the user settings. Throws (DbError, std::runtime_error) and then changes nothing in memory.
    void saveSettings(const MailerSettings &edited);

    // The tick. Fires what fell due since the last tick: a late tick (a skipped second) still fires its
    // slot, and no slot ever fires twice. A send slot that falls while a run of any kind is under way
    // (a send, a backup, an ad-hoc run) is not fired afterwards.
    void SendTimerTimer();
    // The timer was stopped (a login, the settings, an ad-hoc run): the send slots that fell meanwhile
    // are not fired; the window of due slots starts again now.
    void skipPassedSlots();
    // The catch-up: every trading date after LastSend up to today, each mailed when it had turnover.
    void btnSendClick();
    // What an ad-hoc run did, for the window to say.
    struct AdHocResult {
        enum class Outcome { Sent, NoRecipients, Failed, Busy } outcome = Outcome::Busy;
        QStringList reports;    // the files the mail carried ("Voids.pdf")
        QStringList notMade;    // reports that could not be written, each with why
        QStringList recipients; // "name <address>"
        QString error;          // the mail server's text when the mail failed
    };
    // The reports of one chosen date, exclude-zero off; LastSend is left alone.
    AdHocResult adHocReports(const QDate &day);
    // The daily backup through the backup hand-in; a failure is logged.
    void DoBackup();

    enum class SendOutcome { Sent, NoRecipients, Failed };
    // Mails the files for day with the subject suffix and removes them. Records the date unless ad hoc.
    // A failure's text is kept in lastSendError.
    SendOutcome SendMail(const QDate &day, const QString &subjectSuffix, const QStringList &files);
    QString lastSendError;

    // The log row of the mailer: type 5, user and authoriser "System". Never throws.
    void log(const QString &message, const QString &function);
    // The turnover of one trading date in cents.
    qint64 turnoverCents(const QDate &day) const;

    static inline const QString ExcZeroKey = QStringLiteral("Software\\MarquetaAuto\\LumettaAuto");
    static inline const QString FromName = QStringLiteral("Marqueta POS System");

private:
    BatchResult buildReports(const QDate &day, bool excludeZero);
    // Marks a run under way (endRun ends it); false when one already is.
    bool beginRun();
    void endRun();
    bool slotDue(const QDateTime &after, const QDateTime &upTo) const;
    static bool timeDue(const QString &time, const QDate &day, const QDateTime &after, const QDateTime &upTo);

    TDM &m_dm;
    bool m_running = false;
    bool m_ticked = false;
    QDateTime m_sendMark, m_backupMark; // the moments up to which slots and backups were looked at
};

// The internet check: a TCP connection to host on port 80 within timeoutMs, closed at once.
bool IsInternetAvailable(const QString &host, int timeoutMs = 2000);
// The host it reaches: the machine setting "Software\Marqueta\Mailer" InternetHost, else a public one.
QString internetCheckHost();
