#pragma once
// What the mailer and the SMS gateway share of libcurl: its process-wide start, made once whichever of
// them sends first, and where Debian keeps the system's trusted authorities (read beside an extra CA file).

#include <curl/curl.h>

#include <mutex>

inline void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

inline constexpr char SystemCaPath[] = "/etc/ssl/certs";
