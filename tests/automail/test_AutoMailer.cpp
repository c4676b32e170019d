// The report mailer against a real database on each engine, a loopback TLS mail server, a faked clock
// and a faked internet check: the catch-up over missed dates, each mail as the server received it, the
// LastSend and log rows after success, refusal and no recipients, the tick's slots and the PDFs' titles.
#include "automail/AutoMailer.h"
#include "automail/AutoMainForm.h"
#include "automail/MailerBackup.h"
#include "automail/MailerLogin.h"
#include "backoffice/foundation/DialogHook.h"
#include "backoffice/reports/UReports.h"
#include "common/Utils.h"
#include "platform/InvertBits.h"
#include "platform/ProcessControl.h"
#include "tests/reports/ReportFiles.h"
#include "tests/support/BackOfficeFixture.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/TillSimulator.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimeEdit>

namespace {

const QString User = QStringLiteral("shop@example.test");
const QString Password = QStringLiteral("s3cret-mail");
// Every test reckons from this faked day. LastSend starts three days before it, so a catch-up run
// covers Today-2, Today-1 and Today.
const QDate Today(2026, 3, 12); // a Thursday

// Each test gets a fresh database from the base fixture, a mailer whose clock, internet check and
// backup are the lambdas below, and the mail servers shared by the whole suite.
struct AutoMailerTest : BackOfficeFixture {
    // The mailer's work folder. Tests check it holds no files after a run, to show the report
    // files do not outlive the mail.
    QTemporaryDir work;
    // One clock feeds both dm.Now and the mailer's now, so the data module and the mailer always
    // agree on the time a test sets.
    QDateTime clock{Today, QTime(9, 0)};
    // Each fired slot calls the internet check first, so the tick tests read this count as the
    // number of slots that fired.
    int internetChecks = 0;
    // Set false, the check fails, and a fired slot ends there with an "No internet connection" log
    // row and no mail.
    bool internet = true;
    int backups = 0;
    std::unique_ptr<AutoMailer> mailer;

    // Started once for the suite: one server upgrades a plain connection with STARTTLS, the other
    // speaks TLS from the first byte.
    static inline SmtpTestServer *startTls = nullptr;
    static inline SmtpTestServer *implicitTls = nullptr;

    // A server that will not start is recorded as a failure but does not abort, so the tests that
    // use it then fail on their mail counts.
    static void SetUpTestSuite()
    {
        startTls = new SmtpTestServer;
        if (!startTls->start({SmtpTestServer::Mode::StartTls, false, User, Password}))
            ADD_FAILURE() << startTls->errorString().toStdString();
        implicitTls = new SmtpTestServer;
        if (!implicitTls->start({SmtpTestServer::Mode::Implicit, false, User, Password}))
            ADD_FAILURE() << implicitTls->errorString().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete startTls;
        delete implicitTls;
        // Reset so that nothing reaches a deleted server after the suite.
        startTls = implicitTls = nullptr;
    }

    // Order matters: the base fixture's database first, then the clock, mail settings, recipients
    // and the AutoSnd row, and the mailer last, because ReadDBTables reads all of these when it is
    // built.
    void SetUp() override
    {
        BackOfficeFixture::SetUp();
        dm.Now = [this] { return clock; };
        setMailSettings(QStringLiteral("mail.example.test"), Password);
        addRecipient(QStringLiteral("Manager"), QStringLiteral("manager@example.test"));
        // A recipient with an empty name is left out of every mail. The first test's rcpt_tos
        // lists only the two named ones.
        addRecipient(QString(), QStringLiteral("nobody@example.test")); // no name: not mailed
        addRecipient(QStringLiteral("Owner"), QStringLiteral("owner@example.test"));
        // LastSend is stored as text in dd/MM/yyyy. PType and Void pick the payment type and void
        // reports. Tuesday's first slot is midnight, which the tick test shows never fires, and
        // its second is 18:00. Thursday's first slot is 07:15 and the backup is at 23:30.
        db().insert(QStringLiteral("AutoSnd"), {{QStringLiteral("LastSend"), Today.addDays(-3).toString(QStringLiteral("dd/MM/yyyy"))},
                                                {QStringLiteral("PType"), 1},
                                                {QStringLiteral("Void"), 1},
                                                {QStringLiteral("AutoBak"), QStringLiteral("23:30:00")},
                                                {QStringLiteral("ATue"), QStringLiteral("18:00:00")},
                                                {QStringLiteral("AutoTue"), QStringLiteral("00:00:00")},
                                                {QStringLiteral("AutoThu"), QStringLiteral("07:15:00")}});
        mailer = makeMailer(*startTls);
    }

    // Builds a mailer for a given server. Its clock, internet check and backup are replaced by the
    // fixture's counters, and the connection is pointed at the loopback server. Callers that swap
    // servers, like the implicit TLS test, rebuild through here.
    std::unique_ptr<AutoMailer> makeMailer(const SmtpTestServer &server)
    {
        auto m = std::make_unique<AutoMailer>(dm);
        m->now = [this] { return clock; };
        m->internetAvailable = [this] {
            ++internetChecks;
            return internet;
        };
        m->backup = [this] { ++backups; };
        m->workFolder = work.path();
        m->smtpOptions.port = server.port();
        // The host named in settings, such as mail.example.test, is reached on the loopback
        // address where the test server listens.
        m->smtpOptions.resolveTo = QStringLiteral("127.0.0.1");
        // The server's own CA file, so its certificate verifies on both the STARTTLS and the
        // implicit TLS path.
        m->smtpOptions.caFile = server.caFile();
        m->smtpOptions.timeoutSeconds = 10;
        m->smtpOptions.connectTimeoutSeconds = 5;
        // Settings and recipients are read once here. A test that changes the database must call
        // ReadDBTables again, or the mailer keeps the old values, as the ad-hoc test shows.
        m->ReadDBTables();
        return m;
    }

    void setMailSettings(const QString &host, const QString &password)
    {
        // Each value is stored through InvertBits, the form the mailer reads back. The "1 = 1"
        // filter writes every System row.
        db().update(QStringLiteral("System"), {{QStringLiteral("Company"), InvertBits(QStringLiteral("Marqueta Deli"))},
                                               {QStringLiteral("SMTP"), InvertBits(host)},
                                               {QStringLiteral("MailUser"), InvertBits(User)},
                                               {QStringLiteral("MailPW"), InvertBits(password)}},
                    QStringLiteral("1 = 1"));
    }
    void addRecipient(const QString &name, const QString &address)
    {
        // An empty name keeps this address out of the mails and out of the recipient count.
        db().insert(QStringLiteral("MailAddy"), {{QStringLiteral("MailName"), name}, {QStringLiteral("MailAddy"), address}});
    }
    // One sale of amount on day, with a void and a discount line.
    void sellOn(const QDate &day, double amount)
    {
        // Every sale is written by the till simulator with the fixed argument 7.
        TillSimulator till(db(), 7);
        TillSimulator::Sale sale;
        sale.when = QDateTime(day, QTime(12, 30));
        sale.tradingDate = day;
        sale.lines = {{QStringLiteral("1001"), {}, QStringLiteral("Coffee"), QStringLiteral("DRINKS"), 1, amount}};
        // A voided line at price 0 with an original price of 2.5, so the void list has a row to
        // show for the day.
        TillSimulator::Line voided{QStringLiteral("1002"), {}, QStringLiteral("Muffin"), QStringLiteral("BAKERY"), 1, 0};
        voided.trnType = QStringLiteral("V");
        voided.origPrice = 2.5;
        sale.lines << voided;
        till.writeSale(sale);
    }
    // Read as text so it compares directly with dmy(), which uses the stored dd/MM/yyyy form.
    QString lastSend() { return db().scalar(QStringLiteral("SELECT LastSend FROM AutoSnd")).toString(); }
    // Only rows with LogType 5 are read, oldest first by LogID. Each is returned as "LogFunc:
    // LogMsg", the form the tests compare against.
    QStringList logRows()
    {
        QStringList rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT LogFunc, LogMsg, LogType, LogUser FROM SysLog WHERE LogType = 5 ORDER BY LogID"));
        while (q.next())
            rows << q.value(0).toString() + QStringLiteral(": ") + q.value(1).toString();
        return rows;
    }
    // Reads the attachment file names in the order the server's JSON record lists them.
    QStringList attachmentNames(const SmtpTestServer::ReceivedMail &mail)
    {
        QStringList names;
        for (const QJsonValue &a : mail.info.value(QStringLiteral("attachments")).toArray())
            names << a.toObject().value(QStringLiteral("filename")).toString();
        return names;
    }
    static QString dmy(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
};

// Trace: LastSend is Today-3, so the run walks Today-2 (12.34 sold), Today-1 (nothing sold) and
// Today (0.01 sold). That gives two mails and one "No turnover" row for Today-1.
TEST_F(AutoMailerTest, theCatchUpMailsEveryMissedDateWithTurnoverAndRecordsEachOnlyOnceAccepted)
{
    // LastSend three days ago: the two days after it and today; the middle one had no sales.
    sellOn(Today.addDays(-2), 12.34);
    sellOn(Today, 0.01); // a cent is turnover
    const int before = startTls->receivedCount();
    mailer->btnSendClick();

    // Two mails: the empty middle day sends nothing.
    ASSERT_EQ(startTls->receivedCount(), before + 2);
    const auto first = startTls->waitForMail(before + 1);
    ASSERT_TRUE(first);
    const QJsonObject info = first->info;
    EXPECT_TRUE(info.value(QStringLiteral("tls")).toBool());
    EXPECT_EQ(info.value(QStringLiteral("mail_from")).toString(), User);
    // The nameless recipient is absent. The two named ones follow their insert order.
    EXPECT_EQ(info.value(QStringLiteral("rcpt_tos")).toArray().toVariantList(), (QVariantList{"manager@example.test", "owner@example.test"}));
    const QJsonObject headers = info.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("Subject")).toString(), QStringLiteral("Marqueta Deli - Auto Reports - Trading date: ") + dmy(Today.addDays(-2)));
    // The sender is a fixed display name with the login address.
    EXPECT_EQ(headers.value(QStringLiteral("From")).toString(), QStringLiteral("Marqueta POS System <shop@example.test>"));
    // Each recipient line pads the name to a fixed width before a tab and the address. Lines end
    // with CRLF.
    EXPECT_EQ(info.value(QStringLiteral("body")).toString(),
              QStringLiteral("Dear User\r\n\r\nAuto email of chosen reports from the Marqueta POS System.\r\nThe reports are as per the attachments\r\n\r\n"
                             "Trading Date: ")
                  + dmy(Today.addDays(-2))
                  + QStringLiteral("\r\n\r\nThe reports were sent to the following recipients: \r\n"
                                   "     Manager             \tmanager@example.test\r\n"
                                   "     Owner               \towner@example.test\r\n\r\n\r\nRegards,\r\nMarqueta POS"));
    // The row turns on only PType and Void, yet the cash-up audit goes along as well.
    EXPECT_EQ(attachmentNames(*first), (QStringList{"PayType.pdf", "Voids.pdf", "CashupAudit.pdf"}));
    const auto second = startTls->waitForMail(before + 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->info.value(QStringLiteral("headers")).toObject().value(QStringLiteral("Subject")).toString(),
              QStringLiteral("Marqueta Deli - Auto Reports - Trading date: ") + dmy(Today));

    // LastSend moves to the last mailed date in the table, in memory and in LastSend2.
    EXPECT_EQ(lastSend(), dmy(Today));
    EXPECT_EQ(mailer->LastSend, dmy(Today));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT LastSend2 FROM AutoSnd")).toString(), dmy(Today));
    // A single row: the dates that were mailed log nothing here.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("Auto Reports: No turnover for ") + dmy(Today.addDays(-1)) + QStringLiteral(". Reports not sent")});
    // The mail run leaves no report file behind.
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());

    // Sent up to today: the next run covers tomorrow alone, which has no turnover.
    mailer->btnSendClick();
    // LastSend is now Today, so the next date tried is Today+1. It has no sales, so nothing is
    // mailed and one more "No turnover" row is added, although the clock has not moved.
    EXPECT_EQ(startTls->receivedCount(), before + 2);
    EXPECT_EQ(logRows().last(), QStringLiteral("Auto Reports: No turnover for ") + dmy(Today.addDays(1)) + QStringLiteral(". Reports not sent"));
}

// With a wrong password the server refuses the first date, Today-2. The run stops there, LastSend
// stays at Today-3, and the next good run starts from Today-2 again.
TEST_F(AutoMailerTest, aRefusedSendIsLoggedEndsTheRunAndIsRetriedFromThatDate)
{
    sellOn(Today.addDays(-2), 10);
    sellOn(Today, 20);
    setMailSettings(QStringLiteral("mail.example.test"), QStringLiteral("wrong"));
    // Without this reread the mailer would still hold the right password from SetUp.
    mailer->ReadDBTables();
    const int before = startTls->receivedCount();
    mailer->btnSendClick();
    EXPECT_EQ(startTls->receivedCount(), before);
    EXPECT_EQ(lastSend(), dmy(Today.addDays(-3)));
    const QStringList rows = logRows();
    ASSERT_EQ(rows.size(), 1) << rows.join(QLatin1Char('\n')).toStdString(); // the run stopped at the first date
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Send Mail: Autosend mail send error: "))) << rows[0].toStdString();
    // The error row carries the server's refusal but never the password itself.
    EXPECT_FALSE(rows[0].contains(QStringLiteral("wrong")));
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());

    // With the right password the next run starts again from the refused date.
    setMailSettings(QStringLiteral("mail.example.test"), Password);
    mailer->ReadDBTables();
    mailer->btnSendClick();
    // The retry mails Today-2 and Today. Today-1 still has no turnover.
    EXPECT_EQ(startTls->receivedCount(), before + 2);
    EXPECT_EQ(lastSend(), dmy(Today));
}

TEST_F(AutoMailerTest, withoutRecipientsNothingIsMailedAndLastSendStays)
{
    sellOn(Today, 5);
    // Clearing every name leaves no recipient, though the addresses remain.
    db().exec(QStringLiteral("UPDATE MailAddy SET MailName = ''"));
    mailer->ReadDBTables();
    const int before = startTls->receivedCount();
    mailer->btnSendClick();
    EXPECT_EQ(startTls->receivedCount(), before);
    EXPECT_EQ(lastSend(), dmy(Today.addDays(-3)));
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(AutoMailerTest, aGmailHostIsReachedOverTlsFromTheFirstByteAndAdHocLeavesLastSendAlone)
{
    // A host with this name is expected on the implicit TLS server, which only speaks TLS from the
    // first byte. A mail arriving there shows the mailer chose that mode from the host name.
    setMailSettings(QStringLiteral("smtp.gmail.test"), Password);
    mailer = makeMailer(*implicitTls);
    const int before = implicitTls->receivedCount();
    // Ad hoc: no turnover check, exclude-zero off.
    mailer->adHocReports(Today.addDays(-1));
    ASSERT_EQ(implicitTls->receivedCount(), before + 1);
    const auto mail = implicitTls->waitForMail(before + 1);
    EXPECT_EQ(mail->info.value(QStringLiteral("headers")).toObject().value(QStringLiteral("Subject")).toString(),
              QStringLiteral("Marqueta Deli - Ad-Hoc Reports: Trading date: ") + dmy(Today.addDays(-1)));
    EXPECT_EQ(lastSend(), dmy(Today.addDays(-3)));
    // The ad-hoc flag is cleared once the run ends.
    EXPECT_FALSE(mailer->adHoc);
}

TEST_F(AutoMailerTest, theTickFiresEachSlotOnceEvenWhenASecondIsSkipped)
{
    // Tuesday: slot 1 off, slot 2 at six in the evening; Thursday slot 1 at 07:15; backup at 23:30.
    internet = false;
    const QDate tuesday = Today.addDays(-2);
    // The expected counts are running totals, not counts for that tick alone.
    struct Tick {
        QDateTime at;
        int checks, backups;
    } ticks[] = {
        {{tuesday, QTime(0, 0, 0)}, 0, 0},     // midnight never fires
        {{tuesday, QTime(17, 59, 59)}, 0, 0},
        {{tuesday, QTime(18, 0, 1)}, 1, 0},    // 18:00:00 skipped by the timer: still fired
        {{tuesday, QTime(18, 0, 2)}, 1, 0},    // and only once
        {{tuesday, QTime(17, 59, 0)}, 1, 0},   // the clock stepped back a minute: nothing twice
        {{tuesday, QTime(18, 0, 3)}, 1, 0},
        {{tuesday, QTime(23, 29, 59)}, 1, 0},
        {{tuesday, QTime(23, 30, 0)}, 1, 1},
        {{tuesday, QTime(23, 30, 1)}, 1, 1},
        {{Today, QTime(7, 14, 59)}, 1, 2},     // a night asleep: Wednesday's backup is caught up once
        {{Today, QTime(7, 15, 0)}, 2, 2},
    };
    // The ticks run in order because the mailer remembers which slots it has fired. Trace:
    // 18:00:01 fires the skipped 18:00:00 (checks 1), 18:00:02 and 18:00:03 add nothing, and
    // stepping back to 17:59 does not re-arm it. 23:30:00 backs up once. Thursday 07:14:59 catches
    // up Wednesday's missed backup (backups 2), and 07:15:00 fires Thursday's first slot (checks
    // 2).
    for (const Tick &tick : ticks) {
        clock = tick.at;
        mailer->SendTimerTimer();
        EXPECT_EQ(internetChecks, tick.checks) << tick.at.toString().toStdString();
        EXPECT_EQ(backups, tick.backups) << tick.at.toString().toStdString();
    }
    // One "No internet connection" row for each of the two fired slots.
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("Auto Send: No internet connection"), QStringLiteral("Auto Send: No internet connection")}));

    // A failed backup is logged.
    mailer->backup = [] { throw std::runtime_error("disk full"); };
    mailer->DoBackup();
    EXPECT_EQ(logRows().last(), QStringLiteral("Backup: AutoSend: disk full"));
}

// The mailer's backup is the next file of the rotation the back office shares; a copy that fails is
// logged and the backup stands; no folder set is a failure with its reason.
TEST_F(AutoMailerTest, theBackupWritesTheNextFileOfTheSharedRotation)
{
    QTemporaryDir backups;
    // A plain file sits where the second folder should be, so the copy to it fails and is logged
    // while the first backup stands.
    const QString blocked = backups.filePath(QStringLiteral("not a folder"));
    QFile(blocked).open(QIODevice::WriteOnly);
    // The index starts at 7. The asserts below expect file 1 to be written next and BackupIdx to
    // become 1.
    db().exec(QStringLiteral("UPDATE System SET BackupFolder = ?, BackupFolder2 = ?, BackupIdx = 7"), {backups.path(), blocked});
    MailerBackup::run(dm);
    EXPECT_TRUE(QFileInfo(QDir(backups.path()).filePath(QStringLiteral("MarquetaBackup1.bak"))).size() > 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BackupIdx FROM System")).toInt(), 1);
    ASSERT_FALSE(logRows().isEmpty());
    EXPECT_TRUE(logRows().last().startsWith(QStringLiteral("Backup: AutoSend: "))) << logRows().last().toStdString();

    // With no folder the run throws, and the index stays where the last good backup left it.
    db().exec(QStringLiteral("UPDATE System SET BackupFolder = ?"), {QString()});
    EXPECT_THROW(MailerBackup::run(dm), std::exception);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BackupIdx FROM System")).toInt(), 1);
}

// Thursday's two slots are five seconds apart, and the run moves the clock ten seconds inside its
// internet check. Trace: the 07:15:00 tick runs until 07:15:10, past the 07:15:05 slot. The
// 07:15:11 tick must then fire nothing, so there is one check and one mail (only Today has sales).
TEST_F(AutoMailerTest, aSlotThatFallsDuringARunIsNotFiredAgainAfterIt)
{
    sellOn(Today, 5);
    db().update(QStringLiteral("AutoSnd"), {{QStringLiteral("AutoThu"), QStringLiteral("07:15:00")}, {QStringLiteral("AThu"), QStringLiteral("07:15:05")}},
                QStringLiteral("1 = 1"));
    mailer->ReadDBTables();
    // The run takes ten seconds of the clock.
    mailer->internetAvailable = [this] {
        ++internetChecks;
        clock = clock.addSecs(10);
        return true;
    };
    const int before = startTls->receivedCount();
    clock = QDateTime(Today, QTime(7, 15, 0));
    mailer->SendTimerTimer();
    clock = clock.addSecs(1);
    mailer->SendTimerTimer();
    EXPECT_EQ(internetChecks, 1);
    EXPECT_EQ(startTls->receivedCount(), before + 1);
}

TEST_F(AutoMailerTest, theBatchWritesEachChosenReportWithItsTitleAndLeavesAFailedOneOut)
{
    sellOn(Today, 5);
    // Every flag is set.
    ReportFlags all{true, true, true, true, true, true, true, true, true};
    // The expected date text in each title comes from the same helper the reports use.
    const QString date = UReports::shortDate(Today.startOfDay());
    // Something in the way of the void list's file: that report fails, the others stand.
    QDir(work.path()).mkdir(QStringLiteral("Voids.pdf"));
    const BatchResult batch = BuildChosenReports(db(), all, true, Today, work.path());

    const QStringList titles{"Payment Type Summary for ", "Line Item Discount List for ", "Line Item Price Override List for ",
                             "Invoice Summary for ", "Item Turnover List or ", "Inventory Level Adjustment History for ",
                             "Stock Movement List for ", "Stock Reoder List for ", "Cashup Audit Summary for "};
    const QStringList files{"PayType.pdf", "Discounts.pdf", "Overrides.pdf", "InvSummary.pdf", "ItemTurnover.pdf",
                            "ItemAdjust.pdf", "StockMove.pdf", "StockOrder.pdf", "CashupAudit.pdf"};
    // Nine files are written: every chosen report except the blocked void list, in the order of
    // the lists above.
    ASSERT_EQ(batch.written.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(QFileInfo(batch.written[i]).fileName(), files[i]);
        const QStringList pages = pdfPages(batch.written[i]);
        ASSERT_FALSE(pages.isEmpty()) << files[i].toStdString();
        EXPECT_TRUE(pages[0].contains(titles[i] + date)) << files[i].toStdString() << "\n" << pages[0].toStdString();
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Marqueta Deli")));
    }
    ASSERT_EQ(batch.failed.size(), 1);
    EXPECT_EQ(batch.failed[0].file, QStringLiteral("Voids.pdf"));
    // The failure is marked as happening at the PDF export step.
    EXPECT_TRUE(batch.failed[0].pdfStep);

    // Through the mail run: the failure is a log row and a box that does not wait; the mail goes without it.
    db().update(QStringLiteral("AutoSnd"), {{QStringLiteral("Disc"), 1}}, QStringLiteral("1 = 1"));
    mailer->ReadDBTables();
    const int before = startTls->receivedCount();
    mailer->btnSendClick();
    ASSERT_EQ(startTls->receivedCount(), before + 1);
    EXPECT_EQ(attachmentNames(*startTls->waitForMail(before + 1)), (QStringList{"PayType.pdf", "Discounts.pdf", "CashupAudit.pdf"}));
    const QStringList failures = logRows().filter(QStringLiteral("Error on PDF Export"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Auto Reports: Error on PDF Export: Voids.pdf: "))) << failures[0].toStdString();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last().text, QStringLiteral("Error on PDF Export"));
    // The error box does not wait, so the run goes on to send the mail.
    EXPECT_FALSE(notices.last().wait);
}

TEST_F(AutoMailerTest, theVoidListCarriesItsOwnHeadingAndTheReorderListItsItems)
{
    // One item below its low level (2 < 5) and one above it (9 > 5). Only the first belongs on the
    // reorder list.
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("RO1")}, {QStringLiteral("StkDesc"), QStringLiteral("Low Flour")},
                                          {QStringLiteral("StkLevel"), 2}, {QStringLiteral("StkLowLevel"), 5}});
    db().insert(QStringLiteral("Stock"), {{QStringLiteral("StkCode"), QStringLiteral("RO2")}, {QStringLiteral("StkDesc"), QStringLiteral("Full Sugar")},
                                          {QStringLiteral("StkLevel"), 9}, {QStringLiteral("StkLowLevel"), 5}});
    sellOn(Today, 5);
    ReportFlags flags;
    flags.voids = flags.reorder = true;
    const BatchResult batch = BuildChosenReports(db(), flags, false, Today, work.path());
    // Three files for two flags: the void list first and the reorder list second.
    ASSERT_EQ(batch.written.size(), 3);
    EXPECT_TRUE(pdfPages(batch.written[0]).join(QString()).contains(QStringLiteral("Void")));
    const QString reorder = pdfPages(batch.written[1]).join(QString());
    EXPECT_TRUE(reorder.contains(QStringLiteral("Low Flour")));
    EXPECT_TRUE(reorder.contains(QStringLiteral("Reorder Level")));
    EXPECT_FALSE(reorder.contains(QStringLiteral("Full Sugar")));
}

TEST_F(AutoMailerTest, settingsSaveInsertsTheRowAndLoadBringsThemBack)
{
    // With no AutoSnd row, ReadDBTables falls back to Today for LastSend.
    db().exec(QStringLiteral("DELETE FROM AutoSnd"));
    mailer->ReadDBTables();
    EXPECT_EQ(mailer->LastSend, dmy(Today)); // empty: today
    MailerSettings edited;
    // The day arrays run from Sunday at index 0: index 1 is Monday, 6 Saturday and slot2[2]
    // Tuesday.
    edited.schedule.slot1 = {"", "08:00:00", "", "", "", "", "10:30:00"};
    edited.schedule.slot2[2] = QStringLiteral("18:00:00");
    edited.schedule.backup = QStringLiteral("23:00:00");
    edited.flags.stockMove = edited.flags.overrides = true;
    edited.excludeZero = true;
    mailer->saveSettings(edited);
    // Saving to an empty table inserts one row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AutoSnd")), 1);

    // A second mailer reading the same database proves the values came from the saved row, not
    // from memory.
    AutoMailer again(dm);
    again.ReadDBTables();
    EXPECT_EQ(again.settings.schedule.slot1[1], QStringLiteral("08:00:00"));
    EXPECT_EQ(again.settings.schedule.slot1[6], QStringLiteral("10:30:00"));
    EXPECT_EQ(again.settings.schedule.slot2[2], QStringLiteral("18:00:00"));
    EXPECT_EQ(again.settings.schedule.backup, QStringLiteral("23:00:00"));
    EXPECT_EQ(again.settings.flags, edited.flags);
    EXPECT_TRUE(again.settings.excludeZero);
}

TEST_F(AutoMailerTest, onlyAUserWithSuperAndAutoRepMayLogIn)
{
    // The profile has Super but not AutoRep, so Sam's pin is refused as not authorised. Lost names
    // a profile with no row, so his pin is refused as having no profile.
    db().insert(QStringLiteral("UserProfile"), {{QStringLiteral("Name"), QStringLiteral("Shift")}, {QStringLiteral("Super"), 1}, {QStringLiteral("AutoRep"), 0}});
    db().insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Sam")}, {QStringLiteral("uProfile"), QStringLiteral("Shift")}, {QStringLiteral("Pin"), QStringLiteral("1234")}});
    db().insert(QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("Lost")}, {QStringLiteral("uProfile"), QStringLiteral("Gone")}, {QStringLiteral("Pin"), QStringLiteral("555")}});
    // Each case gives a pin, the result checkMailerPin must return, and the one message the keypad
    // login must show (empty for none).
    const struct {
        const char *pin;
        MailerPin result;
        const char *message;
    } cases[] = {{"749", MailerPin::Accepted, ""},
                 {"1234", MailerPin::NotAuthorised, "You are not authorised for this function"},
                 {"555", MailerPin::NoProfile, "Invalid Profile. Login disallowed"},
                 {"' OR '1'='1", MailerPin::UnknownPin, ""},
                 {"98", MailerPin::UnknownPin, ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(checkMailerPin(db(), QString::fromLatin1(c.pin)), c.result) << c.pin;
        // Text that does not read as a nonzero number, like the quoted case, cannot be typed on
        // the digit pad, so it is checked only through checkMailerPin.
        if (QString::fromLatin1(c.pin).toInt() == 0)
            continue;
        TMailerLogin login(db());
        notices.clear();
        for (QChar digit : QString::fromLatin1(c.pin))
            login.padPressed(digit.unicode() - u'0');
        // Each typed digit shows as one asterisk.
        EXPECT_EQ(login.displayText(), QString(int(qstrlen(c.pin)), QLatin1Char('*')));
        // Pressing 13 ends the entry, and the dialog's result is read right after it.
        login.padPressed(13);
        EXPECT_EQ(login.result(), c.result == MailerPin::Accepted ? QDialog::Accepted : QDialog::Rejected) << c.pin;
        // Only a refusal with a message shows it. An unknown pin closes with no message.
        EXPECT_EQ(texts(), c.message[0] ? QStringList{QString::fromLatin1(c.message)} : QStringList{}) << c.pin;
        if (c.message[0]) {
            // After a refusal with a message the display is cleared and the box does not wait.
            EXPECT_EQ(login.displayText(), QString());
            EXPECT_FALSE(notices.last().wait);
        }
    }
}

TEST_F(AutoMailerTest, theSettingsWindowOpensAfterTheLoginAndSavesItsEdits)
{
    TMainForm window(dm, *mailer);
    window.showSettings(mailer->settings);
    // The hook answers the login that Settings1Click opens with 749 and rejects any other dialog.
    setDialogAnswerHook([](QDialog &dialog) {
        auto *login = qobject_cast<TMailerLogin *>(&dialog);
        if (!login)
            return int(QDialog::Rejected);
        for (int digit : {7, 4, 9})
            login->padPressed(digit);
        login->padPressed(13);
        return login->result();
    });
    window.Settings1Click();
    setDialogAnswerHook(nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Marqueta Auto Reporting"));
    // In the middle of the screen's free area (to the width of a window frame), also after that area changed.
    QScreen *screen = QGuiApplication::primaryScreen();
    // The window is centred in the free area, allowing 4 pixels for the window frame.
    EXPECT_LE((window.frameGeometry().center() - screen->availableGeometry().center()).manhattanLength(), 4);
    const QRect smaller(0, 0, 1280, 720);
    emit screen->availableGeometryChanged(smaller);
    EXPECT_LE((window.frameGeometry().center() - smaller.center()).manhattanLength(), 4) << window.frameGeometry().center().x();
    // The real free area is given back, so the window centres on it again.
    emit screen->availableGeometryChanged(screen->availableGeometry());
    // Tuesday's second slot and the Void flag come from the row written in SetUp.
    EXPECT_EQ(window.edtDay2[2]->time(), QTime(18, 0));
    EXPECT_TRUE(window.chkVoids->isChecked());
    // A ticked box counts at once; Save stores it with the edits.
    window.chkStkMove->click();
    // Ticking the box changes the mailer's settings at once, before Save.
    EXPECT_TRUE(mailer->settings.flags.stockMove);
    // Index 5 is Friday, which Save writes to AutoFri.
    window.edtDay[5]->setTime(QTime(6, 45));
    window.btnSave->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AutoFri FROM AutoSnd")).toString(), QStringLiteral("06:45:00"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StkMve FROM AutoSnd")).toInt(), 1);

    // While a run lets messages through, the menu stays shut.
    bool menuDuringRun = true;
    // The backup lambda runs inside DoBackup, so it sees the menu state during the run. Both
    // actions must be off then and Settings must be back on afterwards.
    mailer->backup = [&] { menuDuringRun = window.Settings1->isEnabled() || window.Exit1->isEnabled(); };
    mailer->DoBackup();
    EXPECT_FALSE(menuDuringRun);
    EXPECT_TRUE(window.Settings1->isEnabled());
}

// The timer stands still while a login, the settings or an ad-hoc run is open: a slot that falls
// meanwhile is not fired once it runs again, and the next one is.
TEST_F(AutoMailerTest, noSlotFiresForTheTimeALoginOrAnAdHocRunWasOpen)
{
    // No mail goes out, and each slot that fires shows only as one internet check.
    internet = false; // a slot that fires is seen by its internet check
    db().update(QStringLiteral("AutoSnd"), {{QStringLiteral("AutoThu"), QStringLiteral("07:15:00")}, {QStringLiteral("AThu"), QStringLiteral("07:30:00")}},
                QStringLiteral("1 = 1"));
    const struct {
        const char *command;
        void (TMainForm::*run)();
    } commands[] = {{"Settings", &TMainForm::Settings1Click}, {"Exit", &TMainForm::Exit1Click}, {"Ad-Hoc Reports", &TMainForm::AdHocReports1Click}};
    // Each command gets a new mailer and a reset count, so no fired-slot memory carries over
    // between rounds.
    for (const auto &command : commands) {
        mailer = makeMailer(*startTls);
        internetChecks = 0;
        TMainForm window(dm, *mailer);
        // The first tick at 07:14:50 comes before the 07:15:00 slot and fires nothing.
        window.SendTimer->start();
        clock = QDateTime(Today, QTime(7, 14, 50));
        window.SendTimerTimer();
        QDate pickerToday;
        bool timerStopped = false;
        // Inside the hook the dialog is open: the timer must be stopped, and the clock jumps past
        // 07:15:00. The picker is accepted, and logins (for Settings and Exit) are rejected.
        setDialogAnswerHook([&](QDialog &dialog) {
            timerStopped = !window.SendTimer->isActive();
            clock = QDateTime(Today, QTime(7, 15, 20)); // the slot passes while the dialog is open
            if (auto *picker = qobject_cast<Mailer::TfrmDateSelect *>(&dialog)) {
                pickerToday = picker->SelDate->selectedDate();
                picker->btnOk->click();
                return picker->result();
            }
            return int(QDialog::Rejected); // the login given up
        });
        (window.*command.run)();
        setDialogAnswerHook(nullptr);
        EXPECT_TRUE(timerStopped) << command.command;
        // The timer runs again once the dialog closes.
        EXPECT_TRUE(window.SendTimer->isActive()) << command.command;
        if (command.run == &TMainForm::AdHocReports1Click) {
            // The picker is preset from the mailer's clock, not the system date.
            EXPECT_EQ(pickerToday, Today) << "the mailer's own clock";
        }
        clock = QDateTime(Today, QTime(7, 15, 21));
        window.SendTimerTimer();
        // At 07:15:21 the 07:15:00 slot lies in the time the timer stood still, so it does not
        // fire. The ad-hoc run itself made no internet check either.
        EXPECT_EQ(internetChecks, 0) << command.command << ": the slot fell while the timer stood still";
        clock = QDateTime(Today, QTime(7, 30, 0));
        window.SendTimerTimer();
        // The second slot at 07:30 still fires normally.
        EXPECT_EQ(internetChecks, 1) << command.command;
    }
}

TEST_F(AutoMailerTest, anAdHocRunSaysWhatItSentAndToWhomOrWhyNothingWent)
{
    // The login is answered with 749. Every other dialog here is taken to be the date picker and
    // accepted at its preset date, Today.
    setDialogAnswerHook([](QDialog &dialog) {
        if (auto *login = qobject_cast<TMailerLogin *>(&dialog)) {
            for (int digit : {7, 4, 9})
                login->padPressed(digit);
            login->padPressed(13);
            return login->result();
        }
        auto &picker = static_cast<Mailer::TfrmDateSelect &>(dialog);
        picker.btnOk->click();
        return picker.result();
    });
    // Each call builds a fresh window and returns the last notice, or an empty one if none was
    // shown.
    const auto adHoc = [this] {
        notices.clear();
        TMainForm window(dm, *mailer);
        window.AdHocReports1Click();
        return notices.value(notices.size() - 1);
    };
    // The picker is accepted at Today, so every notice heading names Today.
    const QString heading = QStringLiteral("Ad-Hoc Reports for ") + dmy(Today);

    // Sent: the recipients by name and address, and each report the mail carried.
    NotifyRequest said = adHoc();
    // In these asserts kind 2 marks the sent notice and kind 1 each notice of nothing sent.
    EXPECT_EQ(said.kind, 2);
    EXPECT_EQ(said.text, heading + QStringLiteral(" sent to:\rManager <manager@example.test>\rOwner <owner@example.test>\r\rReports:\r") +
                             batchFileNames(mailer->settings.flags).join(QLatin1Char('\r')));

    // The server refuses the login: nothing went, and the server's words say why.
    setMailSettings(QStringLiteral("mail.example.test"), QStringLiteral("wrong"));
    mailer->ReadDBTables();
    said = adHoc();
    EXPECT_EQ(said.kind, 1);
    EXPECT_TRUE(said.text.startsWith(heading + QStringLiteral(" not sent: the mail server did not take the mail.\r\r"))) << said.text.toStdString();
    // The longer text shows the server's own reply follows the fixed part.
    EXPECT_GT(said.text.size(), (heading + QStringLiteral(" not sent: the mail server did not take the mail.\r\r")).size());

    // Nobody to send to.
    db().exec(QStringLiteral("UPDATE MailAddy SET MailName = ''"));
    mailer->ReadDBTables();
    said = adHoc();
    EXPECT_EQ(said.kind, 1);
    EXPECT_TRUE(said.text.startsWith(heading + QStringLiteral(" not sent: no recipient is set up."))) << said.text.toStdString();
    const QString noRecipient = heading + QStringLiteral(" not sent: no recipient is set up.\r\rAdd the addresses in the back office under System > "
                                                         "Parameters, \"E-Mail Setup\". Then choose \"Settings\" in the Marqueta Auto menu "
                                                         "and log in: the mailer reads the addresses when its settings open.");
    EXPECT_EQ(said.text, noRecipient);

    // The back office sets the recipient (and the right password) while the mailer runs: the mailer has
    // not read them, so the next run says the same. Done as the message says, the run after it mails.
    db().exec(QStringLiteral("UPDATE MailAddy SET MailName = 'Manager' WHERE MailAddy = 'manager@example.test'"));
    setMailSettings(QStringLiteral("mail.example.test"), Password);
    said = adHoc();
    EXPECT_EQ(said.text, noRecipient);
    {
        TMainForm window(dm, *mailer);
        // Opening the settings through the login rereads the settings and recipients. Cancel then
        // closes the window.
        window.Settings1Click();
        EXPECT_TRUE(window.isVisible());
        window.btnCancel->click();
    }
    said = adHoc();
    EXPECT_EQ(said.kind, 2) << said.text.toStdString();
    // Only Manager was named again, so the mail goes to that one address.
    EXPECT_TRUE(said.text.startsWith(heading + QStringLiteral(" sent to:\rManager <manager@example.test>\r\rReports:\r"))) << said.text.toStdString();
    setDialogAnswerHook(nullptr);
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty()) << "the batch's files go whatever the mail did";

    // A report that could not be made is named, and a run already under way sends nothing.
    AutoMailer::AdHocResult partly;
    partly.outcome = AutoMailer::AdHocResult::Outcome::Sent;
    partly.recipients = {QStringLiteral("Manager <manager@example.test>")};
    partly.reports = {QStringLiteral("CashupAudit.pdf")};
    partly.notMade = {QStringLiteral("Voids.pdf: disk full")};
    // Reports that could not be made are listed after a "Not made:" line at the end.
    EXPECT_TRUE(adHocNotice(partly, Today).first.endsWith(QStringLiteral("\r\rNot made:\rVoids.pdf: disk full")));
    // A default result is the busy case: a run is already under way, so the notice asks to try
    // again.
    EXPECT_EQ(adHocNotice(AutoMailer::AdHocResult{}, Today),
              std::make_pair(heading + QStringLiteral(" not sent: the scheduled reports are being sent. Try again in a moment."), 1));
}

TEST(MailerStandIn, sitsAtTheBottomRightOfTheFreeAreaStaysThereWhenItChangesAndMovesWhereItIsDragged)
{
    // Each case pairs a free area and a strip size with the expected top-left corner.
    const struct {
        QRect available;
        QSize size;
        QPoint place;
    } cases[] = {
        {{0, 0, 1366, 768}, {300, 30}, {1066, 738}},
        {{0, 0, 1920, 1040}, {300, 30}, {1620, 1010}}, // above a task bar along the bottom
        {{0, 27, 1920, 1053}, {300, 30}, {1620, 1050}}, // a panel across the top of the desktop
        {{48, 0, 1872, 1080}, {300, 30}, {1620, 1050}}, // a dock at the left
        {{1366, 0, 1366, 768}, {300, 30}, {2432, 738}}, // the second screen
        {{0, 0, 800, 600}, {900, 30}, {0, 570}},        // wider than the screen: its left end shows
        {{0, 0, 300, 20}, {300, 30}, {0, 0}},           // taller than the area: its top shows
    };
    // The strip goes to the bottom right: left + width - w, top + height - h, clamped to the left
    // and top edges. For example, 48 + 1872 - 300 = 1620 and 0 + 1080 - 30 = 1050; 800 - 900 is
    // clamped to 0.
    for (const auto &c : cases) {
        const QPoint place = MailerStandIn::openingPlace(c.available, c.size);
        EXPECT_EQ(place, c.place) << c.available.width() << "x" << c.available.height();
        // Clear of the band along the top where windows keep their title bars and window buttons.
        if (c.available.height() > 2 * 40 + c.size.height()) {
            EXPECT_FALSE(QRect(place, c.size).intersects(QRect(c.available.topLeft(), QSize(c.available.width(), 40))));
        }
    }

    QAction settings(QStringLiteral("Settings")), adHoc(QStringLiteral("Ad-Hoc Reports")), exit(QStringLiteral("Exit"));
    // One button is made for each of the three actions.
    MailerStandIn strip({&settings, &adHoc, &exit});
    strip.placeOnScreen();
    strip.show();
    QScreen *screen = strip.screen();
    ASSERT_TRUE(screen);
    const QRect available = screen->availableGeometry();
    EXPECT_EQ(strip.pos(), MailerStandIn::openingPlace(available, strip.size()));
    // The frame, not just the client area, sits flush with the free area's corner.
    EXPECT_EQ(strip.frameGeometry().bottomRight(), available.bottomRight());
    EXPECT_LE(strip.height(), 37) << "no taller than the back office's top bar";
    EXPECT_TRUE(strip.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(strip.findChildren<QPushButton *>().size(), 3);

    // The screen's free area changes (a task bar appears, another resolution): the strip follows its corner.
    for (const QRect &changed : {QRect(0, 0, available.width(), available.height() - 48), QRect(0, 0, 1280, 720), available}) {
        emit screen->availableGeometryChanged(changed);
        // Each new area moves the strip to its new bottom-right corner. The last one restores the
        // real area.
        EXPECT_EQ(strip.frameGeometry().bottomRight(), changed.bottomRight()) << changed.width() << "x" << changed.height();
    }

    // Dragged by its caption, it follows the mouse, and stays where it was put when the area changes.
    QLabel *caption = strip.findChild<QLabel *>(QStringLiteral("lblStandIn"));
    ASSERT_TRUE(caption);
    const QPoint start = strip.pos();
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(5, 5));
    // The move carries a global position 400 left and 300 up from the press point, with the left
    // button held.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(caption->mapToGlobal(QPoint(5, 5)) + QPoint(-400, -300)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(caption, &move);
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(5, 5));
    // The strip moves by exactly the mouse's offset.
    EXPECT_EQ(strip.pos(), start + QPoint(-400, -300));
    emit screen->availableGeometryChanged(QRect(0, 0, available.width(), available.height() - 48));
    // Once dragged, the strip keeps its place when the area changes.
    EXPECT_EQ(strip.pos(), start + QPoint(-400, -300));
}

TEST_F(AutoMailerTest, theAdHocPickerRefusesAFutureDate)
{
    QDate chosen;
    QStringList seen;
    // Inside the dialog: the future date is tried first and must not close it with Accepted, then
    // Today is accepted.
    setDialogAnswerHook([&](QDialog &dialog) {
        auto &picker = static_cast<Mailer::TfrmDateSelect &>(dialog);
        seen << picker.lblCaption->text();
        EXPECT_EQ(picker.SelDate->selectedDate(), Today) << "preset to the caller's today";
        picker.SelDate->setSelectedDate(Today.addDays(1));
        picker.btnOk->click();
        EXPECT_FALSE(picker.result() == QDialog::Accepted);
        picker.SelDate->setSelectedDate(Today);
        picker.btnOk->click();
        return picker.result();
    });
    // The caller passes Today as its own today, which the picker presets and uses as the limit.
    EXPECT_TRUE(Mailer::SelectTradingDate(QStringLiteral("Ad-Hoc Reports"), chosen, Today));
    setDialogAnswerHook(nullptr);
    EXPECT_EQ(chosen, Today);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Select date for Ad-Hoc Reports")});
    // The refused future date shows this one message.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot generate reports for future date")});
}

} // namespace

namespace {

TEST_F(AutoMailerTest, startUpEndsSilentlyWithoutAConnectionAndLoudlyWhenItFails)
{
    QTemporaryDir runtime;
    // The runtime folder variable points to a temporary directory for this test and is removed at
    // its end.
    qputenv("MARQUETA_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // The shop name and connection string are saved so the third block can restore them.
    const QString shop = GlobVars::DBName;
    const QString stored = Utils::ConnectionString;
    {
        // An unknown shop name ends the startup quietly: it fails with exit code 0 and no notice.
        GlobVars::DBName = QStringLiteral("NoSuchShop");
        TMainForm window(dm, *mailer);
        EXPECT_FALSE(window.AutoTrayStartup());
        EXPECT_EQ(window.exitCode(), 0);
        EXPECT_TRUE(notices.isEmpty());
    }
    {
        // A connection string that cannot connect ends the startup with exit code 1 and one error
        // notice that does not wait.
        Utils::ConnectionString = QStringLiteral("Provider=Nothing;Data Source=nowhere");
        Utils::WriteConnectionSettings();
        TMainForm window(dm, *mailer);
        EXPECT_FALSE(window.AutoTrayStartup());
        EXPECT_EQ(window.exitCode(), 1);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Database Create/Initialise Error\r\r"))) << notices[0].text.toStdString();
        EXPECT_FALSE(notices[0].wait);
    }
    {
        GlobVars::DBName = shop;
        Utils::ConnectionString = stored;
        Utils::WriteConnectionSettings();
        Utils::TerminalName.clear();
        TMainForm window(dm, *mailer);
        ASSERT_TRUE(window.AutoTrayStartup());
        // Its log rows carry the station.
        mailer->log(QStringLiteral("Started"), QStringLiteral("Auto Send"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COALESCE(LogTerm, '<none>') FROM SysLog WHERE LogMsg = 'Started'")).toString(), Utils::GetTerminalName());
        // After a good startup the timer runs, the window stays hidden and the schedule has been
        // loaded into it.
        EXPECT_TRUE(window.SendTimer->isActive());
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.edtDay2[2]->time(), QTime(18, 0));
        // The back office's close request ends the program's loop without a login.
        // (asked from a thread of its own, as another program would ask it).
        bool answered = false;
        // The close request names the window title and allows 5000 ms. It runs on its own thread
        // because the main thread is inside exec below.
        std::unique_ptr<QThread> backOffice(QThread::create([&answered] { answered = ProcessControl::requestClose(QStringLiteral("Marqueta Auto Reporting"), 5000); }));
        backOffice->start();
        // exec returns 0 once the close request ends the loop, with no login asked for.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        backOffice->wait();
        EXPECT_TRUE(answered);
    }
    qunsetenv("MARQUETA_RUNTIME_DIR");
}

} // namespace
