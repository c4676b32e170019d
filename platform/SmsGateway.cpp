/*
 * Posts form bodies to the configured SMS gateway through libcurl and reports the outcome as an
 * SmsReply. fromMachineSettings fills the options. post first runs addressProblem, then builds the
 * URL from baseUrl and urlFor, sets up the easy handle kept in m_curl, and gathers the reply
 * through collectReply. The handle is reset between posts rather than recreated, so cookies carry
 * over while each connection is closed.
 */
#include "SmsGateway.h"

#include "CurlGlobal.h"
#include "MachineSettings.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

const QString smsSettingsKey = QStringLiteral("Software\\Marqueta\\Sms");
constexpr qsizetype MaxReplyBytes = 1 << 20;

// Enforces the 1 << 20 (1,048,576 byte) cap. Returning fewer bytes than offered makes libcurl
// abort the transfer with a write error, so an oversize reply ends in reply.error rather than in a
// truncated body.
size_t collectReply(char *data, size_t size, size_t count, void *userData)
{
    auto *reply = static_cast<QByteArray *>(userData);
    const size_t bytes = size * count;
    if (reply->size() + qsizetype(bytes) > MaxReplyBytes)
        return 0; // a gateway's answer is a line; anything this large is not one
    reply->append(data, qsizetype(bytes));
    return bytes;
}

QUrl baseUrl(const QString &gateway)
{
    QString text = gateway.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return QUrl(text, QUrl::StrictMode);
}

} // namespace

// A missing value reads as an empty string. Timeout is taken only as a positive integer, so "0" or
// "abc" keep the default of 60. The connect time-out has no setting.
SmsGatewayOptions SmsGatewayOptions::fromMachineSettings()
{
    using MachineSettings::Hive;
    SmsGatewayOptions options;
    auto read = [](const char *name) {
        return QString::fromUtf8(MachineSettings::readValue(Hive::LocalMachine, smsSettingsKey, QLatin1String(name)).value_or(QByteArray()))
            .trimmed();
    };
    options.gateway = read("Gateway");
    options.caFile = read("CAFile");
    options.allowPlainText = read("AllowPlainText") == QLatin1String("1");
    bool ok = false;
    const int timeout = read("Timeout").toInt(&ok);
    if (ok && timeout > 0)
        options.timeoutSeconds = timeout;
    return options;
}

// Every other byte is written as % followed by two hex digits, high nibble first. For 0xC3, c >> 4
// = 12 gives "C" and c & 0x0F = 3 gives "3", so the result is "%C3". The output is at most three
// times the input, hence the reservation.
QByteArray percentEncoded(const QByteArray &bytes, const QByteArray &keep)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_'
                                || c == '~';
        if (unreserved || keep.contains(ch)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

SmsGateway::SmsGateway(SmsGatewayOptions options) : m_options(std::move(options))
{
}

SmsGateway::~SmsGateway()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

// Checks run in order and the first problem is returned: a missing address; no http(s) URL with a
// host; user info, a query or a fragment; plain http without allowPlainText; and finally an
// unreadable CA file.
QString SmsGateway::addressProblem() const
{
    const QString gateway = m_options.gateway.trimmed();
    if (gateway.isEmpty())
        return QStringLiteral("No SMS gateway is set");
    const QUrl url = baseUrl(gateway);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("The SMS gateway address \"%1\" is not an https:// address").arg(gateway.simplified());
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QStringLiteral("The SMS gateway address \"%1\" may hold only the server and a path").arg(gateway.simplified());
    if (scheme == QLatin1String("http") && !m_options.allowPlainText)
        return QStringLiteral("The SMS gateway address \"%1\" is not encrypted (http); the login is only sent over https").arg(gateway.simplified());
    if (!m_options.caFile.isEmpty() && !QFileInfo(m_options.caFile).isReadable())
        return QStringLiteral("Cannot read the certificate file %1").arg(m_options.caFile);
    return QString();
}

QString SmsGateway::urlFor(const QString &path) const
{
    return baseUrl(m_options.gateway).toString(QUrl::FullyEncoded) + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

SmsReply SmsGateway::post(const QString &path, const QByteArray &formBody)
{
    SmsReply reply;
    reply.error = addressProblem();
    if (!reply.error.isEmpty())
        return reply;

    initCurlOnce();
    // The handle is made on the first post and kept afterwards; if creating it fails, the next
    // call tries again.
    if (!m_curl)
        m_curl = curl_easy_init();
    auto *handle = static_cast<CURL *>(m_curl);
    if (!handle) {
        reply.error = QStringLiteral("Cannot start the connection to the SMS gateway");
        return reply;
    }
    const QUrl base = baseUrl(m_options.gateway);
    const QByteArray url = urlFor(path).toUtf8();
    const QByteArray caFile = m_options.caFile.toLocal8Bit();
    curl_slist *headerList = nullptr;
    for (const char *header : {"Accept: text/html, */*", "Content-Type: application/x-www-form-urlencoded", "Expect:"})
        headerList = curl_slist_append(headerList, header);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, &curl_slist_free_all);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> resolve(nullptr, &curl_slist_free_all);
    if (!m_options.resolveTo.isEmpty()) {
        const int port = base.port(base.scheme().toLower() == QLatin1String("https") ? 443 : 80);
        const QString address = QHostAddress(m_options.resolveTo).protocol() == QAbstractSocket::IPv6Protocol
                                    ? QLatin1Char('[') + m_options.resolveTo + QLatin1Char(']')
                                    : m_options.resolveTo;
        const QByteArray entry = (base.host() + QLatin1Char(':') + QString::number(port) + QLatin1Char(':') + address).toUtf8();
        resolve.reset(curl_slist_append(nullptr, entry.constData()));
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_reset(handle); // the cookies stay with the handle
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, m_options.allowPlainText ? "https,http" : "https");
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, ""); // keep cookies in memory, from one request to the next
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, formBody.constData());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody.size()));
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    // Redirects are not followed, so the body is never resent to another address.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(handle, CURLOPT_CAPATH, SystemCaPath);
    }
    if (resolve)
        curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve.get());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_options.connectTimeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(m_options.timeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collectReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.body);

    const CURLcode code = curl_easy_perform(handle);
    // These options point at the local error buffer, the header and resolve lists, and the
    // caller's body, all of which are gone after return. Clearing them keeps the long-lived handle
    // from holding dangling pointers.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_RESOLVE, nullptr);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
    if (code != CURLE_OK) {
        QString text = QString::fromUtf8(errorBuffer).trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(curl_easy_strerror(code));
        if (code == CURLE_PEER_FAILED_VERIFICATION)
            text = QStringLiteral("The certificate of the SMS gateway %1 cannot be trusted (%2)").arg(base.host(), text);
        reply.error = text;
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Any status outside 2xx fails. The first 200 bytes of the body, read as Latin-1 and collapsed
    // to one line, are appended to the error, and the body itself stays in reply.body.
    if (status < 200 || status > 299) {
        reply.error = QStringLiteral("The SMS gateway answered HTTP %1").arg(status);
        const QString text = QString::fromLatin1(reply.body.left(200)).simplified();
        if (!text.isEmpty())
            reply.error += QStringLiteral(": ") + text;
        return reply;
    }
    reply.ok = true;
    return reply;
}
