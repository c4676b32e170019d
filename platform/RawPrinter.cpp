/*
 * Sends raw print jobs to CUPS and, for tests, records them in memory. CupsRawPrinter holds the
 * printer name set by openPrinter, a connection that belongs to the job alone, the job id and two
 * flags. startDocument creates the job, write streams bytes into it, and endDocument finishes it.
 * Each failure after the job exists cancels it and drops the connection. FakeRawPrinter follows
 * the same call order over its jobs list and fails on demand through failsOn.
 */
#include "RawPrinter.h"

#include <cups/cups.h>

namespace {

// The header keeps the connection as void *, so no CUPS type appears there; each use casts it back
// through here.
http_t *asHttp(void *p)
{
    return static_cast<http_t *>(p);
}

QString serverText()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

CupsRawPrinter::CupsRawPrinter() = default;

CupsRawPrinter::~CupsRawPrinter()
{
    dropConnection();
}

// Always returns false, so a failing method can end with return fail(...). Statuses up to
// IPP_STATUS_OK_EVENTS_COMPLETE are the success range, so their text is never used as an error.
bool CupsRawPrinter::fail(const QString &fallback)
{
    // The server's text when it said why; a plain one where CUPS gives none (no destination found).
    const QString text = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? serverText() : QString();
    m_lastError = text.isEmpty() ? fallback : text;
    return false;
}

// Can be called repeatedly, since a null connection is skipped. It marks the document closed but
// leaves m_printer and m_withdrawn to the callers.
void CupsRawPrinter::dropConnection()
{
    if (m_http) {
        httpClose(asHttp(m_http));
        m_http = nullptr;
    }
    m_documentOpen = false;
}

QStringList CupsRawPrinter::printerNames()
{
    QStringList names;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // An instance is the same queue with other options: the queue is listed once.
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
}

QString CupsRawPrinter::defaultPrinterName()
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return QString();
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

bool CupsRawPrinter::openPrinter(const QString &name)
{
    // Cleared first, so after a failed open startDocument refuses to run rather than reuse the
    // previous printer.
    m_printer.clear();
    // An empty name would make CUPS pick the default printer: a slip meant for no printer goes nowhere.
    if (name.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("The printer name is invalid.");
        return false;
    }
    const QByteArray utf8 = name.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, utf8.constData(), nullptr);
    if (!dest)
        return fail(QStringLiteral("The printer name is invalid."));
    cupsFreeDests(1, dest);
    m_printer = name;
    return true;
}

bool CupsRawPrinter::startDocument(const QString &jobName)
{
    if (m_printer.isEmpty()) {
        m_lastError = QStringLiteral("The printer name is invalid.");
        return false;
    }
    dropConnection();
    m_withdrawn = false;
    // The job has a connection of its own, so that other CUPS calls of the program cannot cut into it.
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!m_http)
        return fail(QStringLiteral("The print spooler could not be reached."));
    const QByteArray printer = m_printer.toUtf8();
    const QByteArray title = jobName.toUtf8();
    // A job id of 0 or less means the server refused. The id stays in m_jobId for cancelling and
    // for lastJobId().
    m_jobId = cupsCreateJob(asHttp(m_http), printer.constData(), title.constData(), 0, nullptr);
    if (m_jobId <= 0) {
        fail(QStringLiteral("The print job could not be created."));
        dropConnection();
        return false;
    }
    // last_document = 1 makes this the job's only document, and HTTP_STATUS_CONTINUE means the
    // server is waiting for data. On failure the job already exists, so it is cancelled over the
    // default connection before the job's own connection is dropped.
    if (cupsStartDocument(asHttp(m_http), printer.constData(), m_jobId, title.constData(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        fail(QStringLiteral("The print job could not be started."));
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), m_jobId, 0);
        dropConnection();
        return false;
    }
    m_documentOpen = true;
    return true;
}

bool CupsRawPrinter::write(const QByteArray &bytes)
{
    if (!m_documentOpen) {
        m_lastError = QStringLiteral("No print job is open.");
        return false;
    }
    if (bytes.isEmpty())
        return true;
    if (cupsWriteRequestData(asHttp(m_http), bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        // Half a slip must not print: the job is withdrawn and the rest of it fails too.
        fail(QStringLiteral("The data could not be sent to the printer."));
        const QString reason = m_lastError;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_printer.toUtf8().constData(), m_jobId, 0);
        dropConnection();
        m_lastError = reason;
        // With the connection dropped, m_documentOpen is false, so further writes fail with "No
        // print job is open."; this flag makes the next endDocument fail once with the send error
        // instead.
        m_withdrawn = true;
        return false;
    }
    return true;
}

bool CupsRawPrinter::endDocument()
{
    // Reset on reading, so a second endDocument reports that no job is open.
    if (m_withdrawn) {
        m_withdrawn = false; // lastError still says why
        return false;
    }
    if (!m_documentOpen) {
        m_lastError = QStringLiteral("No print job is open.");
        return false;
    }
    const QByteArray printer = m_printer.toUtf8();
    const ipp_status_t status = cupsFinishDocument(asHttp(m_http), printer.constData());
    // Any status above the success range counts as failure, and the job is then cancelled.
    bool ok = status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!ok) {
        fail(QStringLiteral("The print job could not be completed."));
        const QString reason = m_lastError;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), m_jobId, 0);
        m_lastError = reason;
    }
    // The connection closes whether the job finished or was cancelled; the printer stays chosen
    // for another job.
    dropConnection();
    return ok;
}

bool CupsRawPrinter::closePrinter()
{
    dropConnection();
    m_withdrawn = false;
    m_printer.clear();
    return true;
}

// ---- FakeRawPrinter

bool FakeRawPrinter::failsOn(const char *call)
{
    if (failAt == QLatin1String(call)) {
        m_lastError = failText;
        return true;
    }
    return false;
}

bool FakeRawPrinter::openPrinter(const QString &name)
{
    if (failsOn("open"))
        return false;
    // failAt is checked before the name, so a forced "open" failure wins even for a known printer.
    if (name.isEmpty() || !printers.contains(name)) {
        m_lastError = QStringLiteral("The printer name is invalid.");
        return false;
    }
    m_open = name;
    return true;
}

bool FakeRawPrinter::startDocument(const QString &jobName)
{
    if (m_open.isEmpty() || failsOn("start"))
        return false;
    jobs.append(Job{m_open, jobName, {}, false});
    m_documentOpen = true;
    return true;
}

bool FakeRawPrinter::write(const QByteArray &bytes)
{
    if (!m_documentOpen || failsOn("write"))
        return false;
    jobs.last().data += bytes;
    return true;
}

bool FakeRawPrinter::endDocument()
{
    if (!m_documentOpen || failsOn("end"))
        return false;
    jobs.last().finished = true;
    m_documentOpen = false;
    return true;
}

bool FakeRawPrinter::closePrinter()
{
    // State is cleared before the forced failure is checked, so even a failing close leaves
    // nothing open.
    m_open.clear();
    m_documentOpen = false;
    return !failsOn("close");
}

QByteArray FakeRawPrinter::finishedBytes() const
{
    QByteArray all;
    // Jobs whose endDocument never succeeded are left out; the others follow in recorded order.
    for (const Job &job : jobs) {
        if (job.finished)
            all += job.data;
    }
    return all;
}
