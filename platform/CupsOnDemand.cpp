// The CUPS functions the raw printer calls, opening libcups at the first printer looked for or slip
// printed (OnDemandLibrary.h). Without the library each fails as CUPS does without a server, and the
// last error says that the library could not be loaded.
#include "OnDemandLibrary.h"

#include <cups/cups.h>

namespace {
constexpr char Library[] = "libcups.so.2";
} // namespace

ipp_status_t cupsLastError(void)
{
    // Each function looks up its symbol once, at its first call, through a function-local static;
    // f stays null when the library or symbol cannot be had.
    static auto *f = onDemandFunction<Library, decltype(cupsLastError)>("cupsLastError");
    // Without the library every call reports an internal IPP error.
    return f ? f() : IPP_STATUS_ERROR_INTERNAL;
}

const char *cupsLastErrorString(void)
{
    static auto *f = onDemandFunction<Library, decltype(cupsLastErrorString)>("cupsLastErrorString");
    if (f)
        return f();
    // Converted once and kept in a static so the returned pointer stays valid after the call.
    static const QByteArray why = onDemand<Library>().error().toUtf8();
    return why.constData();
}

int cupsGetDests2(http_t *http, cups_dest_t **dests)
{
    static auto *f = onDemandFunction<Library, decltype(cupsGetDests2)>("cupsGetDests2");
    if (f)
        return f(http, dests);
    *dests = nullptr;
    return 0;
}

cups_dest_t *cupsGetNamedDest(http_t *http, const char *name, const char *instance)
{
    static auto *f = onDemandFunction<Library, decltype(cupsGetNamedDest)>("cupsGetNamedDest");
    // Null, as when no destination of that name exists.
    return f ? f(http, name, instance) : nullptr;
}

void cupsFreeDests(int count, cups_dest_t *dests)
{
    static auto *f = onDemandFunction<Library, decltype(cupsFreeDests)>("cupsFreeDests");
    // Without the library nothing was allocated, so there is nothing to free.
    if (f)
        f(count, dests);
}

const char *cupsServer(void)
{
    static auto *f = onDemandFunction<Library, decltype(cupsServer)>("cupsServer");
    // An empty server name rather than null, so callers can print or compare it.
    return f ? f() : "";
}

int ippPort(void)
{
    static auto *f = onDemandFunction<Library, decltype(ippPort)>("ippPort");
    // 631 is the standard IPP port.
    return f ? f() : 631;
}

http_encryption_t cupsEncryption(void)
{
    static auto *f = onDemandFunction<Library, decltype(cupsEncryption)>("cupsEncryption");
    // Falls back to encrypting only when the server asks for it.
    return f ? f() : HTTP_ENCRYPTION_IF_REQUESTED;
}

http_t *httpConnect2(const char *host, int port, http_addrlist_t *addrlist, int family, http_encryption_t encryption,
                     int blocking, int msec, int *cancel)
{
    static auto *f = onDemandFunction<Library, decltype(httpConnect2)>("httpConnect2");
    // A null connection; every later call receiving it must cope with null.
    return f ? f(host, port, addrlist, family, encryption, blocking, msec, cancel) : nullptr;
}

void httpClose(http_t *http)
{
    static auto *f = onDemandFunction<Library, decltype(httpClose)>("httpClose");
    if (f)
        f(http);
}

int cupsCreateJob(http_t *http, const char *name, const char *title, int num_options, cups_option_t *options)
{
    static auto *f = onDemandFunction<Library, decltype(cupsCreateJob)>("cupsCreateJob");
    // Job id 0 means no job was created.
    return f ? f(http, name, title, num_options, options) : 0;
}

http_status_t cupsStartDocument(http_t *http, const char *name, int job_id, const char *docname, const char *format, int last_document)
{
    static auto *f = onDemandFunction<Library, decltype(cupsStartDocument)>("cupsStartDocument");
    // HTTP_STATUS_ERROR stops printing before any data is sent.
    return f ? f(http, name, job_id, docname, format, last_document) : HTTP_STATUS_ERROR;
}

http_status_t cupsWriteRequestData(http_t *http, const char *buffer, size_t length)
{
    static auto *f = onDemandFunction<Library, decltype(cupsWriteRequestData)>("cupsWriteRequestData");
    // Each block written fails the same way, so no data goes out.
    return f ? f(http, buffer, length) : HTTP_STATUS_ERROR;
}

ipp_status_t cupsFinishDocument(http_t *http, const char *name)
{
    static auto *f = onDemandFunction<Library, decltype(cupsFinishDocument)>("cupsFinishDocument");
    return f ? f(http, name) : IPP_STATUS_ERROR_INTERNAL;
}

ipp_status_t cupsCancelJob2(http_t *http, const char *name, int job_id, int purge)
{
    static auto *f = onDemandFunction<Library, decltype(cupsCancelJob2)>("cupsCancelJob2");
    return f ? f(http, name, job_id, purge) : IPP_STATUS_ERROR_INTERNAL;
}
