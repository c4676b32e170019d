// The mail rule, the message we compose, and real deliveries to an SMTP server on loopback over
// STARTTLS and over TLS from the first byte, with certificates made for the run.
#include "platform/MachineSettings.h"
#include "platform/SmtpMailer.h"
#include "tests/support/SmtpTestServer.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both the test servers and the mailer get these credentials. Several tests check that errors
// never contain the password.
const QString user = QStringLiteral("shop@example.test");
const QString password = QStringLiteral("s3cret-Pa55");

// The table shows that lowercase "gmail" anywhere in the host picks implicit TLS on 465. Any other
// host, including an upper-case spelling and the empty host, gets required STARTTLS on 587.
TEST(MailRule, gmailHostsGetImplicitTlsOn465AndEveryOtherHostStartTlsOn587)
{
    struct Case {
        const char *host;
        MailRoute route;
    };
    const Case cases[] = {
        {"smtp.gmail.com", {465, MailTls::Implicit}},
        {"gmail", {465, MailTls::Implicit}},
        {"relay-gmail.example.com", {465, MailTls::Implicit}},
        {"smtp.GMAIL.com", {587, MailTls::StartTlsRequired}}, // the test is case-sensitive
        {"Gmail.com", {587, MailTls::StartTlsRequired}},
        {"smtp.office365.com", {587, MailTls::StartTlsRequired}},
        {"mail.example.test", {587, MailTls::StartTlsRequired}},
        {"", {587, MailTls::StartTlsRequired}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mailRoute(QString::fromLatin1(c.host)), c.route) << c.host;

    // Implicit TLS gives the smtps scheme and every other route gives smtp. An IPv6 literal is put
    // in brackets so that the port stays separate.
    EXPECT_EQ(mailUrl(QStringLiteral("smtp.gmail.com"), {}), QStringLiteral("smtps://smtp.gmail.com:465"));
    EXPECT_EQ(mailUrl(QStringLiteral("smtp.GMAIL.com"), {}), QStringLiteral("smtp://smtp.GMAIL.com:587"));
    EXPECT_EQ(mailUrl(QStringLiteral("::1"), {}), QStringLiteral("smtp://[::1]:587"));
}

// A port override replaces only the port and keeps the TLS mode. allowPlainText turns required
// STARTTLS into STARTTLS-if-offered but leaves implicit TLS as it is.
TEST(MailRule, settingsMoveThePortAndAllowPlainTextOnlyWhereStartTlsWouldBeUsed)
{
    SmtpOptions options;
    EXPECT_EQ(effectiveRoute(QStringLiteral("mail.example.test"), options), (MailRoute{587, MailTls::StartTlsRequired}));
    options.port = 2525;
    EXPECT_EQ(effectiveRoute(QStringLiteral("mail.example.test"), options), (MailRoute{2525, MailTls::StartTlsRequired}));
    EXPECT_EQ(effectiveRoute(QStringLiteral("smtp.gmail.com"), options), (MailRoute{2525, MailTls::Implicit}));
    options.allowPlainText = true;
    EXPECT_EQ(effectiveRoute(QStringLiteral("mail.example.test"), options), (MailRoute{2525, MailTls::StartTlsIfOffered}));
    EXPECT_EQ(effectiveRoute(QStringLiteral("smtp.gmail.com"), options), (MailRoute{2525, MailTls::Implicit}));
}

TEST(MailRule, machineSettingsStartSafeAndAreReadWhenSet)
{
    // With nothing set, port is 0, and a port of 0 leaves the route's own port in place, as the
    // first effectiveRoute check shows.
    const SmtpOptions defaults = SmtpOptions::fromMachineSettings();
    EXPECT_EQ(defaults.port, 0);
    EXPECT_FALSE(defaults.allowPlainText);
    EXPECT_TRUE(defaults.caFile.isEmpty());

    const QString key = QStringLiteral("Software\\Marqueta\\Mail");
    using MachineSettings::Hive;
    // Values are written as strings to the local-machine hive and read back as int, bool and path.
    MachineSettings::writeValue(Hive::LocalMachine, key, QStringLiteral("Port"), "2525");
    MachineSettings::writeValue(Hive::LocalMachine, key, QStringLiteral("CAFile"), "/tmp/extra-ca.pem");
    MachineSettings::writeValue(Hive::LocalMachine, key, QStringLiteral("AllowPlainText"), "1");
    MachineSettings::writeValue(Hive::LocalMachine, key, QStringLiteral("Timeout"), "15");
    const SmtpOptions set = SmtpOptions::fromMachineSettings();
    EXPECT_EQ(set.port, 2525);
    EXPECT_EQ(set.caFile, QStringLiteral("/tmp/extra-ca.pem"));
    EXPECT_TRUE(set.allowPlainText);
    EXPECT_EQ(set.timeoutSeconds, 15);
    // Each value is overwritten with an empty string, so this test's values are not left behind
    // for later tests.
    for (const char *name : {"Port", "CAFile", "AllowPlainText", "Timeout"})
        MachineSettings::writeValue(Hive::LocalMachine, key, QLatin1String(name), "");
}

// A valid message that each case changes in a single field.
MailMessage plainMessage()
{
    MailMessage message;
    message.fromAddress = user;
    message.fromName = QStringLiteral("Marqueta POS");
    message.recipients = QStringLiteral("manager@example.test");
    message.subject = QStringLiteral("Sales VAT");
    message.body = QStringLiteral("Report attached");
    return message;
}

TEST(MailComposition, inputThatWouldOpenANewHeaderLineIsRefused)
{
    struct Case {
        const char *what;
        void (*bend)(MailMessage &);
    };
    const Case cases[] = {
        {"subject with CR LF", [](MailMessage &m) { m.subject = QStringLiteral("Sales\r\nBcc: spy@evil.test"); }},
        {"subject with LF", [](MailMessage &m) { m.subject = QStringLiteral("Sales\nBcc: spy@evil.test"); }},
        {"subject with CR", [](MailMessage &m) { m.subject = QStringLiteral("Sales\rBcc: spy@evil.test"); }},
        {"sender name with LF", [](MailMessage &m) { m.fromName = QStringLiteral("Shop\nBcc: spy@evil.test"); }},
        {"recipient with CR LF", [](MailMessage &m) { m.recipients = QStringLiteral("a@example.test\r\nBcc: spy@evil.test"); }},
        {"recipient with a display part", [](MailMessage &m) { m.recipients = QStringLiteral("Spy <spy@evil.test>"); }},
        {"recipient with a blank", [](MailMessage &m) { m.recipients = QStringLiteral("a b@example.test"); }},
        {"recipient without a domain", [](MailMessage &m) { m.recipients = QStringLiteral("manager@"); }},
        {"no recipient at all", [](MailMessage &m) { m.recipients = QStringLiteral(" ; , "); }},
        {"sender with LF", [](MailMessage &m) { m.fromAddress = QStringLiteral("shop@example.test\nBcc: x@y.test"); }},
    };
    // A refused message must give an error and no bytes at all, so nothing partial can be sent.
    for (const Case &c : cases) {
        MailMessage message = plainMessage();
        c.bend(message);
        const ComposedMail mail = composeMail(message, QDateTime::currentDateTime());
        EXPECT_FALSE(mail.error.isEmpty()) << c.what;
        EXPECT_TRUE(mail.data.isEmpty()) << c.what;
    }
}

TEST(MailComposition, recipientsSplitOnSemicolonsAndCommasAndEveryHeaderLineIsOursOrAFold)
{
    MailMessage message = plainMessage();
    // Both ';' and ',' separate recipients, and blanks and empty entries are dropped, so this list
    // yields three addresses.
    message.recipients = QStringLiteral("a@example.test;b@example.test, c@example.test ;");
    message.subject = QStringLiteral("Umsatz März – Woche 12 – eine sehr lange Betreffzeile, die gefaltet werden muss");
    // A fixed UTC time makes the Date header, with its +0000 offset, exactly comparable.
    const ComposedMail mail = composeMail(message, QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7), Qt::UTC));
    ASSERT_TRUE(mail.error.isEmpty()) << mail.error.toStdString();
    EXPECT_EQ(mail.recipients, (QStringList{"a@example.test", "b@example.test", "c@example.test"}));

    // Split on CR LF: a bare CR or LF left in a line would show as a second line break.
    const QByteArray head = mail.data.left(mail.data.indexOf("\r\n\r\n")).replace("\r\n", "\n");
    EXPECT_TRUE(head.startsWith("Date: Mon, 02 Mar 2026 09:05:07 +0000\n")) << head.toStdString();
    const QList<QByteArray> known = {"Date", "From", "To", "Subject", "Message-ID", "MIME-Version", "Content-Type"};
    for (const QByteArray &line : head.split('\n')) {
        ASSERT_FALSE(line.contains('\r')) << "bare CR in the header";
        // The long non-ASCII subject must be encoded and folded to keep each line within 76
        // characters. Continuation lines start with a space.
        ASSERT_LE(line.size(), 76);
        if (line.startsWith(' '))
            continue;
        // Every line that does not continue a folded header must name one of the seven headers we
        // write. Any other name would be an injected header.
        EXPECT_TRUE(known.contains(line.left(line.indexOf(':')))) << line.toStdString();
    }
    // The subject is carried as a UTF-8 base64 encoded word.
    EXPECT_TRUE(head.contains("Subject: =?UTF-8?B?"));
}

// Writes a PDF with one line of text on each page, so the file has real content, and returns the
// path so it can go straight into the attachments.
QString makePdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setTitle(QStringLiteral("Sales VAT"));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Sales VAT page %1 of %2").arg(page).arg(pages));
    }
    painter.end();
    return path;
}

// The hex SHA-256 of the file on disk is compared with the digest the server reports for the
// attachment it received.
QByteArray sha256Hex(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// One server of each kind for the whole suite; starting aiosmtpd takes a moment.
class LoopbackMail : public ::testing::Test
{
protected:
    // Five servers are shared by every test in the suite. The second Config field is true only for
    // the two servers the certificate test treats as self-signed, and the plain server and the
    // untrusted servers are given no login.
    static void SetUpTestSuite()
    {
        startTls = start({SmtpTestServer::Mode::StartTls, false, user, password});
        implicitTls = start({SmtpTestServer::Mode::Implicit, false, user, password});
        plain = start({SmtpTestServer::Mode::Plain, false, {}, {}});
        untrusted = start({SmtpTestServer::Mode::StartTls, true, {}, {}});
        untrustedImplicit = start({SmtpTestServer::Mode::Implicit, true, {}, {}});
    }
    static void TearDownTestSuite()
    {
        // Each server is deleted and its pointer cleared.
        for (SmtpTestServer **server : {&startTls, &implicitTls, &plain, &untrusted, &untrustedImplicit}) {
            delete *server;
            *server = nullptr;
        }
    }
    static SmtpTestServer *start(const SmtpTestServer::Config &config)
    {
        auto *server = new SmtpTestServer;
        // A server that fails to start is still returned, so the pointers are never null. The
        // failure is recorded here, and the tests that use the server fail later.
        if (!server->start(config))
            ADD_FAILURE() << server->errorString().toStdString();
        return server;
    }

    // Each test gets its own folder for the PDFs it writes.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Options that reach server under any host name, trusting the run's CA.
    static SmtpOptions reach(const SmtpTestServer &server, bool trustTestCa = true)
    {
        SmtpOptions options;
        options.port = server.port();
        // resolveTo sends every connection to loopback, while the host name given to the mailer
        // still chooses the route and is the name the certificate is checked against.
        options.resolveTo = QStringLiteral("127.0.0.1");
        if (trustTestCa)
            options.caFile = server.caFile();
        options.timeoutSeconds = 10;
        options.connectTimeoutSeconds = 5;
        return options;
    }

    MailMessage reportMessage()
    {
        MailMessage message = plainMessage();
        message.recipients = QStringLiteral("manager@example.test;owner@example.test");
        message.subject = QStringLiteral("Umsatz März – Sales VAT");
        message.body = QStringLiteral("Line one\nLine two") + QStringLiteral("\r\r");
        // A three-page PDF whose file name has a blank and an upper-case extension.
        message.attachments = {makePdf(folder.filePath(QStringLiteral("Sales VAT.PDF")), 3)};
        return message;
    }

    void expectDelivered(const SmtpTestServer &server, int index, const MailMessage &sent, bool overTls)
    {
        // index counts received messages from 1, so a caller passes the count taken before sending
        // plus one.
        const auto mail = server.waitForMail(index);
        ASSERT_TRUE(mail.has_value()) << "no message arrived";
        const QJsonObject info = mail->info;
        EXPECT_EQ(info.value("tls").toBool(), overTls);
        EXPECT_EQ(info.value("mail_from").toString(), user);
        EXPECT_EQ(info.value("rcpt_tos").toArray().toVariantList(),
                  (QVariantList{"manager@example.test", "owner@example.test"}));
        EXPECT_TRUE(info.value("defects").toArray().isEmpty()) << QJsonDocument(info.value("defects").toArray()).toJson().toStdString();
        const QJsonObject headers = info.value("headers").toObject();
        EXPECT_EQ(headers.value("Subject").toString(), sent.subject);
        EXPECT_EQ(headers.value("From").toString(), QStringLiteral("Marqueta POS <shop@example.test>"));
        EXPECT_EQ(headers.value("To").toString(), QStringLiteral("manager@example.test, owner@example.test"));
        EXPECT_FALSE(headers.value("Date").toString().isEmpty());
        // The Message-ID ends in the sender address's domain.
        EXPECT_TRUE(headers.value("Message-ID").toString().endsWith(QStringLiteral("@example.test>")));
        EXPECT_EQ(info.value("content_type").toString(), QStringLiteral("multipart/mixed"));
        EXPECT_EQ(info.value("body").toString(), QStringLiteral("Line one\r\nLine two\r\n\r\n"));
        const QJsonArray attachments = info.value("attachments").toArray();
        ASSERT_EQ(attachments.size(), 1);
        const QJsonObject pdf = attachments[0].toObject();
        EXPECT_EQ(pdf.value("filename").toString(), QStringLiteral("Sales VAT.PDF"));
        EXPECT_EQ(pdf.value("content_type").toString(), QStringLiteral("application/pdf"));
        EXPECT_EQ(pdf.value("sha256").toString().toLatin1(), sha256Hex(sent.attachments[0]));
    }

    static inline SmtpTestServer *startTls = nullptr;
    static inline SmtpTestServer *implicitTls = nullptr;
    static inline SmtpTestServer *plain = nullptr;
    static inline SmtpTestServer *untrusted = nullptr;
    static inline SmtpTestServer *untrustedImplicit = nullptr;
    QTemporaryDir folder;
};

TEST_F(LoopbackMail, aReportWithItsPdfArrivesOverStartTlsWithTheLogin)
{
    const MailMessage message = reportMessage();
    // The servers are shared across the suite, so the count before sending picks out this test's
    // message.
    const int before = startTls->receivedCount();
    const SmtpResult result = SmtpMailer({QStringLiteral("mail.example.test"), user, password}, reach(*startTls)).send(message);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    expectDelivered(*startTls, before + 1, message, true);
    EXPECT_EQ(startTls->waitForMail(before + 1)->info.value("login").toString(), user);
}

TEST_F(LoopbackMail, aGmailHostSpeaksTlsFromTheFirstByte)
{
    const MailMessage message = reportMessage();
    const int before = implicitTls->receivedCount();
    // "smtp.gmail.test" contains "gmail", so the route is implicit TLS, and the port comes from
    // reach.
    const SmtpResult result = SmtpMailer({QStringLiteral("smtp.gmail.test"), user, password}, reach(*implicitTls)).send(message);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    expectDelivered(*implicitTls, before + 1, message, true);

    // The same host against a server that waits for STARTTLS: the client's first bytes are TLS, so it fails.
    const int starttlsBefore = startTls->receivedCount();
    const SmtpResult wrongKind = SmtpMailer({QStringLiteral("smtp.gmail.test"), user, password}, reach(*startTls)).send(message);
    EXPECT_FALSE(wrongKind.ok);
    // The refused session must not have delivered anything.
    EXPECT_EQ(startTls->receivedCount(), starttlsBefore);
}

TEST_F(LoopbackMail, namesAndTextOutsideAsciiArriveIntact)
{
    MailMessage message = plainMessage();
    message.fromName = QStringLiteral("Café Zürich");
    message.subject = QStringLiteral("Umsätze März 🍕 – Woche 12, Filiale Süd");
    // A line that is only a dot would end the DATA phase if sent as it is. Its arrival unchanged
    // shows it was carried through intact.
    message.body = QStringLiteral("Grüße\n.\nEine Zeile, die mit einem Punkt beginnt, steht darüber.");
    message.attachments = {makePdf(folder.filePath(QStringLiteral("Umsätze März.pdf")), 1)};
    const int before = startTls->receivedCount();
    const SmtpResult result = SmtpMailer({QStringLiteral("mail.example.test"), user, password}, reach(*startTls)).send(message);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto mail = startTls->waitForMail(before + 1);
    ASSERT_TRUE(mail.has_value());
    const QJsonObject headers = mail->info.value("headers").toObject();
    EXPECT_EQ(headers.value("Subject").toString(), message.subject);
    EXPECT_EQ(headers.value("From").toString(), QStringLiteral("Café Zürich <shop@example.test>"));
    EXPECT_EQ(mail->info.value("body").toString(), QStringLiteral("Grüße\r\n.\r\nEine Zeile, die mit einem Punkt beginnt, steht darüber."));
    const QJsonObject pdf = mail->info.value("attachments").toArray().at(0).toObject();
    EXPECT_EQ(pdf.value("filename").toString(), QStringLiteral("Umsätze März.pdf"));
    EXPECT_EQ(pdf.value("sha256").toString().toLatin1(), sha256Hex(message.attachments[0]));
    EXPECT_TRUE(mail->info.value("defects").toArray().isEmpty());
}

TEST_F(LoopbackMail, aServerWithoutStartTlsGetsNothingUnlessPlainTextIsAllowed)
{
    const MailMessage message = reportMessage();
    SmtpOptions options = reach(*plain);
    // With no login, STARTTLS is required by default; this server does not offer it, so the send
    // is refused and the error names STARTTLS.
    const SmtpResult refused = SmtpMailer({QStringLiteral("mail.example.test"), {}, {}}, options).send(message);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(QLatin1String("STARTTLS"))) << refused.error.toStdString();
    EXPECT_EQ(plain->receivedCount(), 0);

    options.allowPlainText = true;
    const SmtpResult allowed = SmtpMailer({QStringLiteral("mail.example.test"), {}, {}}, options).send(message);
    ASSERT_TRUE(allowed.ok) << allowed.error.toStdString();
    // Index 1: the plain server receives only this one message in the whole suite.
    expectDelivered(*plain, 1, message, false);
}

TEST_F(LoopbackMail, aCertificateThatCannotBeVerifiedIsReportedAndNothingIsSent)
{
    const MailMessage message = reportMessage();
    struct Case {
        const char *what;
        SmtpTestServer *server;
        QString host;
        bool trustTestCa;
    };
    // The two implicit cases use a gmail host so the mailer speaks TLS first. The last case trusts
    // the CA but uses a name that is not on the certificate.
    const Case cases[] = {
        {"self-signed, STARTTLS", untrusted, QStringLiteral("mail.example.test"), true},
        {"self-signed, implicit", untrustedImplicit, QStringLiteral("smtp.gmail.test"), true},
        {"test CA not trusted, STARTTLS", startTls, QStringLiteral("mail.example.test"), false},
        {"test CA not trusted, implicit", implicitTls, QStringLiteral("smtp.gmail.test"), false},
        {"name not on the certificate", startTls, QStringLiteral("wrong.example.test"), true},
    };
    for (const Case &c : cases) {
        const int before = c.server->receivedCount();
        const SmtpResult result = SmtpMailer({c.host, user, password}, reach(*c.server, c.trustTestCa)).send(message);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.isEmpty()) << c.what;
        EXPECT_TRUE(result.error.contains(QLatin1String("certificate"))) << c.what << ": " << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(password)) << c.what;
        // A verification failure must stop the session before any message is accepted.
        EXPECT_EQ(c.server->receivedCount(), before) << c.what;
    }
}

// A server that refuses says why in its own reply; the manager sees that reply, not only libcurl's
// name for the step that failed, and never the password.
TEST_F(LoopbackMail, aRefusalShowsTheServersOwnReply)
{
    const MailMessage message = reportMessage();
    const int before = startTls->receivedCount();
    // The wrong password draws the server's 535 reply, whose text must appear in the error while
    // the supplied password must not.
    const SmtpResult result = SmtpMailer({QStringLiteral("mail.example.test"), user, QStringLiteral("not-the-password")},
                                         reach(*startTls))
                                  .send(message);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QLatin1String("535"))) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QLatin1String("Authentication credentials invalid"))) << result.error.toStdString();
    EXPECT_FALSE(result.error.contains(QLatin1String("not-the-password")));
    EXPECT_EQ(startTls->receivedCount(), before);
}

// A server that falls silent holds the mailer no longer than its time-out, whichever reply it keeps back:
// the one to the end of the data (nothing may have been delivered: a failure) or the one to QUIT (the
// message was accepted: sent).
TEST_F(LoopbackMail, aServerThatFallsSilentHoldsTheMailerNoLongerThanItsTimeout)
{
    struct Case {
        const char *what;
        SmtpTestServer::Silence silence;
        bool sent;
    };
    const Case cases[] = {
        {"silent after the data", SmtpTestServer::Silence::AfterData, false},
        {"silent at QUIT", SmtpTestServer::Silence::AfterQuit, true},
    };
    for (const Case &c : cases) {
        // Each case gets its own server, since it is set to stall and the shared ones must keep
        // answering.
        SmtpTestServer server;
        SmtpTestServer::Config config{SmtpTestServer::Mode::StartTls, false, user, password};
        config.silentAfter = c.silence;
        ASSERT_TRUE(server.start(config)) << server.errorString().toStdString();
        SmtpOptions options = reach(server);
        // A one-second time-out keeps the wait short; the bound below allows for slow machines.
        options.timeoutSeconds = 1;
        QElapsedTimer clock;
        clock.start();
        const SmtpResult result = SmtpMailer({QStringLiteral("mail.example.test"), user, password}, options).send(reportMessage());
        // Far below libcurl's own two minutes for a reply, with room for a slow machine.
        EXPECT_LT(clock.elapsed(), 8000) << c.what;
        // A stall after the data is a failure, since the message may not have been accepted. A
        // stall at QUIT still counts as sent.
        EXPECT_EQ(result.ok, c.sent) << c.what << ": " << result.error.toStdString();
        if (!c.sent) {
            // The error names the host and the time-out, using the singular "second" for 1.
            EXPECT_EQ(result.error, QStringLiteral("The mail server mail.example.test did not answer within 1 second")) << c.what;
        }
    }
}

TEST_F(LoopbackMail, refusalsHappenBeforeAnythingReachesTheServer)
{
    struct Case {
        const char *what;
        SmtpAccount account;
        void (*bend)(MailMessage &);
    };
    // The wrong password is rejected by the server at login. The other three, an injected subject,
    // a missing attachment and a host containing URL characters, are refused by the mailer itself.
    const Case cases[] = {
        {"wrong password", {QStringLiteral("mail.example.test"), user, QStringLiteral("wrong")}, [](MailMessage &) {}},
        {"header injection in the subject", {QStringLiteral("mail.example.test"), user, password},
         [](MailMessage &m) { m.subject = QStringLiteral("Sales\r\nBcc: spy@evil.test"); }},
        {"missing attachment", {QStringLiteral("mail.example.test"), user, password},
         [](MailMessage &m) { m.attachments = {QStringLiteral("/nonexistent/Sales VAT.PDF")}; }},
        {"host that is a URL", {QStringLiteral("evil.test/x?"), user, password}, [](MailMessage &) {}},
    };
    for (const Case &c : cases) {
        MailMessage message = reportMessage();
        c.bend(message);
        const int before = startTls->receivedCount();
        const SmtpResult result = SmtpMailer(c.account, reach(*startTls)).send(message);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.isEmpty()) << c.what;
        EXPECT_FALSE(result.error.contains(password)) << c.what;
        // In every case the server's message count stays the same.
        EXPECT_EQ(startTls->receivedCount(), before) << c.what;
    }
}

} // namespace
