/*
 * Builds a MIME message and sends it over SMTP with libcurl. composeMail checks the sender, name,
 * subject and recipients, reads every attachment, and produces the full CRLF message together with
 * the recipient list. send checks the host and login, calls composeMail, then runs one libcurl
 * exchange on a fresh handle with the TLS mode chosen by effectiveRoute. During the exchange,
 * ServerReplies keeps the server's last refusal through the debug callback, and Deadline ends the
 * exchange through the progress callback once the overall time is up.
 */
#include "SmtpMailer.h"

#include "CurlGlobal.h"
#include "MachineSettings.h"

#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace {

const QString mailSettingsKey = QStringLiteral("Software\\Marqueta\\Mail");

// Printable ASCII only: no control characters, no line breaks, nothing above 126.
bool isPrintableAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// Tab and non-ASCII text pass, but C0 controls, DEL, NEL and the Unicode line and paragraph
// separators fail, since each of them could break a header line or a command.
bool hasLineBreakOrControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const auto u = c.unicode();
        return (u < 0x20 && u != '\t') || u == 0x7f || u == 0x2028 || u == 0x2029 || u == 0x85;
    });
}

// A host name or an address literal, nothing a URL could read as more (no "/", "@", ":port", blanks).
bool isPlainHost(const QString &host)
{
    // 253 characters is the longest DNS name. An IPv4 or IPv6 literal is accepted before the label
    // pattern is tried; the pattern allows letters, digits, "_" and inner "-" in each label, plus
    // one trailing dot.
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (QHostAddress(host).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol)
        return true;
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_-]*[A-Za-z0-9_])?"
                                                        "(\\.[A-Za-z0-9_]([A-Za-z0-9_-]*[A-Za-z0-9_])?)*\\.?$"));
    return name.match(host).hasMatch();
}

// IPv6 literals are bracketed for URLs and resolve entries, so "::1" becomes "[::1]"; names and
// IPv4 addresses pass unchanged.
QString urlHost(const QString &host)
{
    return QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + host + QLatin1Char(']')
                                                                           : host;
}

// Base64 broken into lines of 76 characters, each ending in CRLF. For example, 100 bytes encode to
// 136 characters, giving one line of 76 and one of 60. Empty input gives empty output.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        out += encoded.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// RFC 2047 "B" words of at most 60 characters (short enough after "Subject: "), never splitting a character, folded onto new lines.
QByteArray encodedWords(const QString &text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            one += text[++i];
        const QByteArray bytes = one.toUtf8();
        // 36 bytes encode to 48 Base64 characters, and the 12 characters of "=?UTF-8?B?" and "?="
        // bring a word to 60. Whole characters are added at once, so a chunk closes early rather
        // than split one.
        if (chunk.size() + bytes.size() > 36) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray &word : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}

// A header's free text: as it is when short printable ASCII, else encoded words.
QByteArray headerText(const QString &text)
{
    // Text holding "=?" is encoded even when it is plain ASCII, so that a reader cannot take part
    // of it for an encoded word.
    if (isPrintableAscii(text) && text.size() <= 900 && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    return encodedWords(text);
}

// The sender's display name: a quoted string in ASCII, else encoded words.
QByteArray displayName(const QString &name)
{
    if (isPrintableAscii(name) && name.size() <= 200 && !name.contains(QLatin1String("=?"))) {
        QByteArray quoted = name.toLatin1();
        // Backslashes are doubled before quotes are escaped, because the other order would double
        // the backslash just added. The name a"b becomes "a\"b".
        quoted.replace("\\", "\\\\").replace("\"", "\\\"");
        return '"' + quoted + '"';
    }
    return encodedWords(name);
}

QByteArray mimeTypeFor(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("xlsx"))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (suffix == QLatin1String("csv"))
        return "text/csv";
    if (suffix == QLatin1String("txt"))
        return "text/plain";
    return "application/octet-stream";
}

// filename="..." for a plain name, filename*=UTF-8''... (RFC 2231) for any other.
QByteArray fileNameParameter(const QString &parameter, const QString &fileName)
{
    // Non-ASCII, quoted, backslashed or long names use the percent-encoded UTF-8 form instead:
    // "ä.pdf" gives filename*=UTF-8''%C3%A4.pdf.
    if (isPrintableAscii(fileName) && !fileName.contains(QLatin1Char('"')) && !fileName.contains(QLatin1Char('\\'))
        && fileName.size() <= 200)
        return parameter.toLatin1() + "=\"" + fileName.toLatin1() + '"';
    return parameter.toLatin1() + "*=UTF-8''" + fileName.toUtf8().toPercentEncoding();
}

QByteArray dateHeader(const QDateTime &now)
{
    // The offset is counted in minutes and printed as a sign with hhmm. UTC+5:30 is 19800 s, which
    // is 330 min and gives "+0530"; UTC-3 gives "-0300". The C locale keeps the day and month
    // names in English.
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

// Each byte becomes two hex digits, so randomHex(8) gives 16 characters drawn from the system
// random source.
QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

QByteArray crlfLines(const QString &text)
{
    QString normal = text;
    // CRLF is reduced first, or its CR would become a second LF. "a" CRLF "b" CR "c" becomes a LF
    // b LF c, and then a CRLF b CRLF c.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.toUtf8().replace("\n", "\r\n");
}

struct Upload {
    const QByteArray *data;
    qsizetype offset = 0;
};

// Copies as much of the remaining data as libcurl's buffer holds and advances offset. Returning 0
// once everything is sent tells libcurl the upload has ended.
size_t readUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype take = std::min(room, upload->data->size() - upload->offset);
    if (take <= 0)
        return 0;
    std::copy_n(upload->data->constData() + upload->offset, take, buffer);
    upload->offset += take;
    return static_cast<size_t>(take);
}

// The server's replies as libcurl reads them, keeping the last refusal (a 4xx or 5xx reply, its lines
// joined), so that a failure can show what the server itself said.
struct ServerReplies {
    QStringList pending;
    QString lastRefusal;

    void read(const QByteArray &data)
    {
        for (QByteArray line : data.split('\n')) {
            line = line.trimmed();
            // Only lines that start with a three-digit code count; the text after the code and its
            // separator is queued one entry per line.
            if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            pending << QString::fromUtf8(line.size() > 4 ? line.mid(4) : QByteArray()).trimmed();
            // A "-" after the code marks a continuation line, as in "250-SIZE"; the line with a
            // blank there ends the reply.
            if (line.size() > 3 && line.at(3) == '-')
                continue; // more lines of this reply follow
            // For a final line starting with 4 or 5, the queued texts are joined after its code.
            // "550-No such user" followed by "550 Mailbox unavailable" gives "550 No such user
            // Mailbox unavailable". Other replies are discarded.
            if (line.at(0) == '4' || line.at(0) == '5') {
                pending.removeAll(QString());
                lastRefusal = QString::fromLatin1(line.left(3)) + QLatin1Char(' ') + pending.join(QLatin1Char(' '));
            }
            pending.clear();
        }
    }
};

// The whole exchange's end: libcurl's own time-out leaves out the wait for the reply to QUIT when the
// connection closes, so the progress callback, which libcurl calls at least once a second while it
// waits for any reply, ends the exchange once its time is up.
struct Deadline {
    QDeadlineTimer timer;
    bool passed = false;
};

// Once the timer expires, passed stays true and every later call returns 1. That makes libcurl
// stop with CURLE_ABORTED_BY_CALLBACK, and send uses passed to tell this abort from others.
int abortPastDeadline(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *deadline = static_cast<Deadline *>(userData);
    if (deadline->timer.hasExpired())
        deadline->passed = true;
    return deadline->passed ? 1 : 0;
}

// Only what the server sends is read: what we send holds the login.
int readServerReply(CURL *, curl_infotype type, char *data, size_t size, void *userData)
{
    // Outgoing data is ignored; returning 0 is what libcurl requires of a debug callback.
    if (type == CURLINFO_HEADER_IN)
        static_cast<ServerReplies *>(userData)->read(QByteArray(data, static_cast<qsizetype>(size)));
    return 0;
}

} // namespace

// A host whose name contains "gmail" (compared case-sensitively) gets port 465 with TLS from the
// start; any other host gets 587 with STARTTLS required.
MailRoute mailRoute(const QString &host)
{
    if (host.contains(QLatin1String("gmail"), Qt::CaseSensitive))
        return {465, MailTls::Implicit};
    return {587, MailTls::StartTlsRequired};
}

MailRoute effectiveRoute(const QString &host, const SmtpOptions &options)
{
    // A configured port replaces the default without changing the TLS mode. allowPlainText only
    // relaxes required STARTTLS to STARTTLS-if-offered; implicit TLS stays. For example,
    // mail.example.org with port 25 and plain text allowed gives port 25 with optional STARTTLS.
    MailRoute route = mailRoute(host);
    if (options.port > 0)
        route.port = options.port;
    if (options.allowPlainText && route.tls == MailTls::StartTlsRequired)
        route.tls = MailTls::StartTlsIfOffered;
    return route;
}

QString mailUrl(const QString &host, const SmtpOptions &options)
{
    const MailRoute route = effectiveRoute(host, options);
    return (route.tls == MailTls::Implicit ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + urlHost(host)
           + QLatin1Char(':') + QString::number(route.port);
}

SmtpOptions SmtpOptions::fromMachineSettings()
{
    using MachineSettings::Hive;
    SmtpOptions options;
    auto read = [](const char *name) {
        return QString::fromUtf8(MachineSettings::readValue(Hive::LocalMachine, mailSettingsKey, QLatin1String(name))
                                     .value_or(QByteArray()))
            .trimmed();
    };
    bool ok = false;
    // Port is kept only when it parses and lies in 1..65535, and Timeout only when it is positive;
    // otherwise the defaults remain.
    const int port = read("Port").toInt(&ok);
    if (ok && port > 0 && port < 65536)
        options.port = port;
    options.caFile = read("CAFile");
    options.allowPlainText = read("AllowPlainText") == QLatin1String("1");
    const int timeout = read("Timeout").toInt(&ok);
    if (ok && timeout > 0)
        options.timeoutSeconds = timeout;
    return options;
}

QStringList splitRecipients(const QString &recipients)
{
    QStringList result;
    for (const QString &part : recipients.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            result << address;
    }
    return result;
}

bool isPlainMailbox(const QString &address)
{
    if (address.size() > 254 || !isPrintableAscii(address))
        return false;
    static const QRegularExpression mailbox(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    // The local part, before the first "@", must be 1 to 64 characters long and the whole address
    // at most 254. The pattern allows a dot-separated local part and hyphenated domain labels.
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at > 0 && at <= 64 && mailbox.match(address).hasMatch();
}

ComposedMail composeMail(const MailMessage &message, const QDateTime &now)
{
    ComposedMail mail;
    // Checks run before anything is read or built. Each failure returns with error set and
    // recipients empty, so callers can rely on recipients only when error is empty.
    if (!isPlainMailbox(message.fromAddress)) {
        mail.error = QStringLiteral("The sender address \"%1\" is not a valid e-mail address")
                         .arg(message.fromAddress.simplified());
        return mail;
    }
    if (hasLineBreakOrControl(message.fromName)) {
        mail.error = QStringLiteral("The sender name holds a line break or control character");
        return mail;
    }
    if (hasLineBreakOrControl(message.subject)) {
        mail.error = QStringLiteral("The subject holds a line break or control character");
        return mail;
    }
    mail.recipients = splitRecipients(message.recipients);
    if (mail.recipients.isEmpty()) {
        mail.error = QStringLiteral("There is no recipient");
        return mail;
    }
    for (const QString &address : mail.recipients) {
        if (!isPlainMailbox(address)) {
            mail.error = QStringLiteral("The recipient address \"%1\" is not a valid e-mail address").arg(address.simplified());
            mail.recipients.clear();
            return mail;
        }
    }

    struct Attachment {
        QString name;
        QByteArray bytes;
    };
    QList<Attachment> attachments;
    // Every attachment is read in full before the message is built, so an unreadable file stops
    // the mail before any part of the message is written.
    for (const QString &path : message.attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            mail.error = QStringLiteral("Cannot read the attachment %1: %2").arg(path, file.errorString());
            mail.recipients.clear();
            return mail;
        }
        attachments.append({QFileInfo(path).fileName(), file.readAll()});
    }

    const QByteArray domain = message.fromAddress.section(QLatin1Char('@'), 1).toLatin1();
    // "_" is outside the Base64 alphabet and "-" never begins a Base64 line, so the boundary line
    // cannot appear inside any encoded part; the 16 random hex digits make it unique per message.
    const QByteArray boundary = "=_Marqueta_" + randomHex(8);
    QByteArray &out = mail.data;
    out += "Date: " + dateHeader(now) + "\r\n";
    out += "From: " + (message.fromName.isEmpty() ? QByteArray() : displayName(message.fromName) + ' ') + '<'
           + message.fromAddress.toLatin1() + ">\r\n";
    out += "To: ";
    // Recipients after the first are folded onto continuation lines that begin with a blank.
    for (qsizetype i = 0; i < mail.recipients.size(); ++i)
        out += (i ? ",\r\n " : "") + mail.recipients[i].toLatin1();
    out += "\r\n";
    out += "Subject: " + headerText(message.subject) + "\r\n";
    // The Message-ID joins the time in milliseconds, 16 random hex digits and the sender's domain.
    out += "Message-ID: <" + QByteArray::number(now.toMSecsSinceEpoch()) + '.' + randomHex(8) + '@' + domain + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    out += "\r\n";
    out += "This is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    // The body is normalised to CRLF and sent as Base64, so any UTF-8 text passes without
    // line-length or 8-bit limits.
    out += base64Lines(crlfLines(message.body));
    for (const Attachment &attachment : attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + mimeTypeFor(attachment.name) + "; " + fileNameParameter(QStringLiteral("name"), attachment.name) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + fileNameParameter(QStringLiteral("filename"), attachment.name) + "\r\n\r\n";
        out += base64Lines(attachment.bytes);
    }
    out += "--" + boundary + "--\r\n";
    return mail;
}

SmtpMailer::SmtpMailer(SmtpAccount account, SmtpOptions options)
    : m_account(std::move(account)), m_options(std::move(options))
{
}

// Checks run in order: the host, the login characters, the message through composeMail, then the
// CA file; any failure returns before a connection is tried. A fresh handle per call means nothing
// carries over between sends.
SmtpResult SmtpMailer::send(const MailMessage &message) const
{
    SmtpResult result;
    const QString host = m_account.host.trimmed();
    if (!isPlainHost(host)) {
        result.error = host.isEmpty() ? QStringLiteral("No mail host is set")
                                      : QStringLiteral("The mail host \"%1\" is not a valid host name").arg(host.simplified());
        return result;
    }
    if (hasLineBreakOrControl(m_account.user) || hasLineBreakOrControl(m_account.password)) {
        result.error = QStringLiteral("The mail user or password holds a line break or control character");
        return result;
    }
    const ComposedMail mail = composeMail(message, QDateTime::currentDateTime());
    if (!mail.error.isEmpty()) {
        result.error = mail.error;
        return result;
    }
    if (!m_options.caFile.isEmpty() && !QFileInfo(m_options.caFile).isReadable()) {
        result.error = QStringLiteral("Cannot read the certificate file %1").arg(m_options.caFile);
        return result;
    }

    initCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = QStringLiteral("Cannot start the mail connection");
        return result;
    }
    CURL *handle = curl.get();

    const MailRoute route = effectiveRoute(host, m_options);
    const QByteArray url = mailUrl(host, m_options).toUtf8();
    const QByteArray from = '<' + message.fromAddress.toLatin1() + '>';
    const QByteArray user = m_account.user.toUtf8();
    const QByteArray password = m_account.password.toUtf8();
    const QByteArray caFile = m_options.caFile.toLocal8Bit();

    curl_slist *recipientList = nullptr;
    // Each recipient becomes one RCPT entry, written in angle brackets just like the MAIL FROM
    // address.
    for (const QString &address : mail.recipients)
        recipientList = curl_slist_append(recipientList, ('<' + address.toLatin1() + '>').constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(recipientList, &curl_slist_free_all);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> resolve(nullptr, &curl_slist_free_all);
    if (!m_options.resolveTo.isEmpty()) {
        // Pins the host to resolveTo on the route's port, for example
        // "mail.example.org:587:[::1]"; the certificate is still checked against the host name set
        // by VERIFYHOST.
        const QByteArray entry = (host + QLatin1Char(':') + QString::number(route.port) + QLatin1Char(':')
                                  + urlHost(m_options.resolveTo))
                                     .toUtf8();
        resolve.reset(curl_slist_append(nullptr, entry.constData()));
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    Upload upload{&mail.data};
    ServerReplies replies;
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, readServerReply);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &replies);
    // libcurl calls the debug function only while VERBOSE is on; readServerReply then keeps only
    // the server's lines.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // STARTTLS-if-offered maps to CURLUSESSL_TRY; required STARTTLS and implicit TLS both demand
    // TLS for the whole exchange.
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     route.tls == MailTls::StartTlsIfOffered ? static_cast<long>(CURLUSESSL_TRY)
                                                             : static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(handle, CURLOPT_CAPATH, SystemCaPath);
    }
    if (resolve)
        curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve.get());
    if (!user.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.data.size()));
    // The time-out covers the whole exchange, each reply included: the one to the end of the data and the
    // one to QUIT as well. The connection is closed as soon as the message is through, here, under these
    // limits, rather than later by a cleanup that would wait on a silent server with libcurl's defaults.
    const long timeout = std::max(1, m_options.timeoutSeconds);
    // The deadline starts here, so composing the message and the checks above do not count against
    // it. A configured time-out below 1 has been raised to 1 second, and the connect limit is
    // capped at that value.
    Deadline deadline{QDeadlineTimer(std::chrono::seconds(timeout))};
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::min(m_options.connectTimeoutSeconds, int(timeout))));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    // Progress callbacks are off by default; this turns them on so that abortPastDeadline runs.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortPastDeadline);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &deadline);

    const CURLcode code = curl_easy_perform(handle);
    // The error text starts from libcurl's buffer, or else the code's description, and the
    // branches below then replace or extend it. A callback abort counts as a time-out only when
    // the deadline passed; otherwise the server's last refusal, cut to 500 characters, is
    // appended.
    if (code != CURLE_OK) {
        QString text = QString::fromUtf8(errorBuffer).trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(curl_easy_strerror(code));
        // The two refusals of our own deserve words a manager can act on.
        if (code == CURLE_USE_SSL_FAILED)
            text = QStringLiteral("The mail server %1 does not offer an encrypted connection (STARTTLS); the message "
                                  "was not sent in the clear")
                       .arg(host);
        else if (code == CURLE_PEER_FAILED_VERIFICATION)
            text = QStringLiteral("The certificate of the mail server %1 cannot be trusted (%2)").arg(host, text);
        else if (code == CURLE_OPERATION_TIMEDOUT || (code == CURLE_ABORTED_BY_CALLBACK && deadline.passed))
            text = QStringLiteral("The mail server %1 did not answer within %2 %3")
                       .arg(host)
                       .arg(timeout)
                       .arg(timeout == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
        else if (!replies.lastRefusal.isEmpty())
            text += QStringLiteral(" (the server said: %1)").arg(replies.lastRefusal.left(500));
        result.error = text;
        return result;
    }
    result.ok = true;
    return result;
}
