// The SMS gateway client against a real HTTPS server on loopback: what each request carries, the
// cookies kept between requests, and the refusals that keep a password off the wire.
#include "platform/SmsGateway.h"
#include "tests/support/SmsTestGateway.h"

#include <gtest/gtest.h>

namespace {

// Drives the SMS gateway client against a loopback test server that each test starts itself.
// optionsFor points the client at that server, trusts the server's CA file and sets a 10-second
// timeout. The tests check four things. Each request is a form post with fixed headers and the
// cookie from the previous reply. An untrusted certificate, a plain http address without
// allowPlainText, and an error status all fail. Unusable addresses are refused when the client is
// built. percentEncoded encodes form values byte by byte.
SmsGatewayOptions optionsFor(const SmsTestGateway &server)
{
    SmsGatewayOptions options;
    options.gateway = server.address();
    options.caFile = server.caFile();
    options.timeoutSeconds = 10;
    return options;
}

TEST(SmsGateway, eachRequestIsOneFormPostWithTheStationsHeadersAndTheCookiesOfTheLastReply)
{
    SmsTestGateway server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // Only the first reply sets a session cookie, so only the second request may carry it back,
    // and only as name=value without the Path attribute.
    server.setReplies({{200, "credits=17", {{"Set-Cookie", "ASPSESSION=abc123; Path=/"}}}, {200, "OK"}});
    SmsGateway gateway(optionsFor(server));
    // An empty addressProblem means the address was accepted when the client was built; asserting
    // it here keeps the posts from failing for an unrelated reason.
    ASSERT_TRUE(gateway.addressProblem().isEmpty()) << gateway.addressProblem().toStdString();

    // The body is handed over already encoded, with %26 standing for the ampersand in the
    // password; the server must receive it unchanged rather than encoded a second time.
    const SmsReply credits = gateway.post(QStringLiteral("/api/credits.asp"), "User=shop&Password=p%26w");
    ASSERT_TRUE(credits.ok) << credits.error.toStdString();
    EXPECT_EQ(credits.body, QByteArray("credits=17"));
    const SmsReply batch = gateway.post(QStringLiteral("/api/batchmessage.asp"), "User=shop&Password=p%26w&Message=Hi&Numbers=27821234567");
    ASSERT_TRUE(batch.ok) << batch.error.toStdString();

    // The server records every request it receives, in order, so the two posts must appear as
    // exactly two entries.
    const QList<SmsTestGateway::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].method, QStringLiteral("POST"));
    EXPECT_EQ(seen[0].path, QStringLiteral("/api/credits.asp"));
    EXPECT_EQ(seen[1].path, QStringLiteral("/api/batchmessage.asp"));
    EXPECT_TRUE(seen[0].tls);
    EXPECT_EQ(seen[0].body, QByteArray("User=shop&Password=p%26w"));
    for (const SmsTestGateway::Request &request : seen) {
        EXPECT_EQ(request.header(QStringLiteral("Accept")), QStringLiteral("text/html, */*"));
        EXPECT_EQ(request.header(QStringLiteral("User-Agent")), QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
        EXPECT_EQ(request.header(QStringLiteral("Content-Type")), QStringLiteral("application/x-www-form-urlencoded"));
        EXPECT_TRUE(request.header(QStringLiteral("Expect")).isEmpty());
    }
    // No reply had set a cookie before the first request, so it carries none.
    EXPECT_TRUE(seen[0].header(QStringLiteral("Cookie")).isEmpty());
    EXPECT_EQ(seen[1].header(QStringLiteral("Cookie")), QStringLiteral("ASPSESSION=abc123"));
}

TEST(SmsGateway, anUntrustedCertificateAPlainAddressAndAnErrorStatusAreFailures)
{
    SmsTestGateway untrusted;
    // In this mode the server presents a certificate that the CA file from optionsFor does not
    // vouch for; the client must refuse before the form, with its password, is sent, which the
    // empty request list shows.
    ASSERT_TRUE(untrusted.start(SmsTestGateway::Mode::UntrustedHttps)) << untrusted.errorString().toStdString();
    untrusted.setReplies({{200, "credits=5"}});
    SmsGateway toUntrusted(optionsFor(untrusted));
    const SmsReply refused = toUntrusted.post(QStringLiteral("/api/credits.asp"), "User=a&Password=b");
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("cannot be trusted"))) << refused.error.toStdString();
    EXPECT_TRUE(untrusted.requests().isEmpty()) << "no request got through";

    SmsTestGateway plain;
    ASSERT_TRUE(plain.start(SmsTestGateway::Mode::Plain)) << plain.errorString().toStdString();
    plain.setReplies({{200, "credits=5"}});
    // The options are kept so the same plain address can be tried again after allowPlainText is
    // turned on.
    SmsGatewayOptions options = optionsFor(plain);
    SmsGateway clear(options);
    const SmsReply notSent = clear.post(QStringLiteral("/api/credits.asp"), "User=a&Password=b");
    EXPECT_FALSE(notSent.ok);
    EXPECT_TRUE(notSent.error.contains(QStringLiteral("only sent over https"))) << notSent.error.toStdString();
    EXPECT_TRUE(plain.requests().isEmpty());
    options.allowPlainText = true;
    SmsGateway allowed(options);
    EXPECT_TRUE(allowed.post(QStringLiteral("/api/credits.asp"), "User=a&Password=b").ok);
    ASSERT_EQ(plain.requests().size(), 1);
    EXPECT_FALSE(plain.requests()[0].tls);

    SmsTestGateway failing;
    ASSERT_TRUE(failing.start()) << failing.errorString().toStdString();
    // A 503 counts as a failure even though the exchange completed; the error text joins the
    // status code and the reply body.
    failing.setReplies({{503, "busy"}});
    SmsGateway toFailing(optionsFor(failing));
    const SmsReply status = toFailing.post(QStringLiteral("/api/credits.asp"), "x=1");
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.error, QStringLiteral("The SMS gateway answered HTTP 503: busy"));
}

TEST(SmsGateway, addressesThatCannotCarryTheLoginSafelyAreRefusedUpFront)
{
    // Each case gives an address, whether plain text is allowed, and whether addressProblem should
    // be empty. A trailing path is accepted. The refused cases are http without allowPlainText,
    // any other scheme even with it, credentials in the address, a query string, a missing scheme
    // and an empty address.
    const struct {
        const char *address;
        bool allowPlain;
        bool usable;
    } cases[] = {{"https://sms.example.com", false, true},  {"https://sms.example.com/gw/", false, true}, {"http://sms.example.com", false, false},
                 {"http://sms.example.com", true, true},     {"ftp://sms.example.com", true, false},      {"https://user:pw@sms.example.com", false, false},
                 {"https://sms.example.com/?a=1", false, false}, {"sms.example.com", false, false},       {"", false, false}};
    for (const auto &c : cases) {
        SmsGatewayOptions options;
        options.gateway = QLatin1String(c.address);
        options.allowPlainText = c.allowPlain;
        EXPECT_EQ(SmsGateway(options).addressProblem().isEmpty(), c.usable) << c.address;
    }
    // urlFor joins the gateway path and the request path with one slash: /gw/ plus
    // /api/credits.asp gives /gw/api/credits.asp.
    SmsGatewayOptions options;
    options.gateway = QStringLiteral("https://sms.example.com/gw/");
    EXPECT_EQ(SmsGateway(options).urlFor(QStringLiteral("/api/credits.asp")), QStringLiteral("https://sms.example.com/gw/api/credits.asp"));
}

TEST(SmsGateway, formValuesArePercentEncodedByteForByte)
{
    // Letters, digits and ~-._ pass through unchanged; space, &, =, +, %, CR and LF become %XX
    // with uppercase hex.
    EXPECT_EQ(percentEncoded("Hello world"), QByteArray("Hello%20world"));
    EXPECT_EQ(percentEncoded("a&b=c+d%e\r\n~-._"), QByteArray("a%26b%3Dc%2Bd%25e%0D%0A~-._"));
    // Bytes above 0x7F are encoded one at a time rather than read as UTF-8, so \xE9 becomes %E9
    // and \x80 becomes %80.
    EXPECT_EQ(percentEncoded("caf\xE9 \x80"), QByteArray("caf%E9%20%80"));
    // The second argument lists extra characters to leave as they are, here the semicolon between
    // numbers.
    EXPECT_EQ(percentEncoded("2782;2783", ";"), QByteArray("2782;2783"));
}

} // namespace
