#pragma once
// libcurl, opened on the first web request rather than at start: the library and its TLS,
// Kerberos and LDAP stack stay unmapped in a run that fetches nothing (a level played offline).
// Once open it stays open for the rest of the run.

#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
    // clang-format off
#define SW_CURL_FUNCTIONS(X) \
    X(global_init) \
    X(easy_init) \
    X(easy_cleanup) \
    X(easy_setopt) \
    X(easy_getinfo) \
    X(easy_strerror) \
    X(multi_init) \
    X(multi_cleanup) \
    X(multi_wakeup) \
    X(multi_add_handle) \
    X(multi_remove_handle) \
    X(multi_perform) \
    X(multi_info_read) \
    X(multi_poll) \
    X(url) \
    X(url_set) \
    X(url_get) \
    X(url_cleanup) \
    X(free)
    // clang-format on
#define SW_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    SW_CURL_FUNCTIONS(SW_CURL_POINTER)
#undef SW_CURL_POINTER

    // The library, opened and initialised on the first call; null when it cannot be, and then
    // error() says why.
    static const CurlLibrary* get();
    static const std::string& error();
    static bool loaded();  // get() has opened it
};

}  // namespace engine
