// libcurl's functions that the mailer and the SMS gateway call, opening the library at the first mail or
// message (OnDemandLibrary.h). Without the library each answers as libcurl does when it cannot start.
#define CURL_DISABLE_TYPECHECK
#include "OnDemandLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {
constexpr char Library[] = "libcurl.so.4";
} // namespace

CURLcode curl_global_init(long flags)
{
    static auto *f = onDemandFunction<Library, decltype(curl_global_init)>("curl_global_init");
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init(void)
{
    static auto *f = onDemandFunction<Library, decltype(curl_easy_init)>("curl_easy_init");
    return f ? f() : nullptr;
}

CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    static auto *f = onDemandFunction<Library, decltype(curl_easy_setopt)>("curl_easy_setopt");
    if (!f)
        return CURLE_FAILED_INIT;
    // An option takes one value, whose type its number tells, as libcurl itself reads it: a long, a
    // pointer (object, string, list, callback or blob) or a curl_off_t.
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = f(curl, option, va_arg(args, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        code = f(curl, option, va_arg(args, curl_off_t));
    else
        code = f(curl, option, va_arg(args, void *));
    va_end(args);
    return code;
}

CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    static auto *f = onDemandFunction<Library, decltype(curl_easy_getinfo)>("curl_easy_getinfo");
    if (!f)
        return CURLE_FAILED_INIT;
    // Every item is read through a pointer to where its value goes.
    va_list args;
    va_start(args, info);
    const CURLcode code = f(curl, info, va_arg(args, void *));
    va_end(args);
    return code;
}

CURLcode curl_easy_perform(CURL *curl)
{
    static auto *f = onDemandFunction<Library, decltype(curl_easy_perform)>("curl_easy_perform");
    return f ? f(curl) : CURLE_FAILED_INIT;
}

void curl_easy_reset(CURL *curl)
{
    static auto *f = onDemandFunction<Library, decltype(curl_easy_reset)>("curl_easy_reset");
    if (f)
        f(curl);
}

void curl_easy_cleanup(CURL *curl)
{
    static auto *f = onDemandFunction<Library, decltype(curl_easy_cleanup)>("curl_easy_cleanup");
    if (f)
        f(curl);
}

const char *curl_easy_strerror(CURLcode code)
{
    static auto *f = onDemandFunction<Library, decltype(curl_easy_strerror)>("curl_easy_strerror");
    return f ? f(code) : "libcurl.so.4 could not be loaded";
}

struct curl_slist *curl_slist_append(struct curl_slist *list, const char *text)
{
    static auto *f = onDemandFunction<Library, decltype(curl_slist_append)>("curl_slist_append");
    return f ? f(list, text) : nullptr;
}

void curl_slist_free_all(struct curl_slist *list)
{
    static auto *f = onDemandFunction<Library, decltype(curl_slist_free_all)>("curl_slist_free_all");
    if (f)
        f(list);
}
