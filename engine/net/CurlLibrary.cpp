/*
 * Opens the shared library by name at run time and fills a table of function pointers from its
 * symbols. A single local static holds the table, the error text and the outcome, so the attempt
 * is made once, by whichever of get() or error() is called first, and a failure stands for the
 * rest of the run. loaded() reads a separate flag and so never triggers the opening.
 */
#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#ifndef SW_CURL_LIBRARY
#define SW_CURL_LIBRARY "libcurl.so.4"
#endif

namespace engine {
namespace {

struct Loaded {
    CurlLibrary api;
    std::string error;
    bool ok = false;
};

std::atomic<bool> opened{false};

Loaded load() {
    Loaded out;
    void* handle = dlopen(SW_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.error = std::string("libcurl cannot be loaded (") + (why ? why : SW_CURL_LIBRARY) + ")";
        return out;
    }
    bool complete = true;
// Builds each symbol from its field name: easy_init is looked up as curl_easy_init. One miss
// leaves complete false for good.
#define SW_CURL_LOOKUP(name)                                                               \
    out.api.name = reinterpret_cast<decltype(out.api.name)>(dlsym(handle, "curl_" #name)); \
    complete = complete && out.api.name;
    SW_CURL_FUNCTIONS(SW_CURL_LOOKUP)
#undef SW_CURL_LOOKUP
    if (!complete) {
        out.error = SW_CURL_LIBRARY ": too old a libcurl (functions are missing)";
        dlclose(handle);
        return out;
    }
    if (out.api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        out.error = "libcurl cannot be initialised";
        return out;  // left open: a half-initialised library is not unloaded under its threads
    }
    out.ok = true;
    opened = true;
    return out;  // never closed: curl and its TLS library do not take well to a reload
}

const Loaded& state() {
    // Initialising a local static is thread-safe: a second thread arriving meanwhile waits for
    // load() to finish.
    static const Loaded once = load();
    return once;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    const Loaded& l = state();
    return l.ok ? &l.api : nullptr;
}

const std::string& CurlLibrary::error() {
    return state().error;
}

bool CurlLibrary::loaded() {
    return opened;
}

}  // namespace engine
