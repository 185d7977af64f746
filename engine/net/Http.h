#pragma once
// Asynchronous web GET on libcurl (opened on the first request). Transfers run on one download thread (many
// at once); the main thread hands finished results to their requests in pump(), which the engine calls at the
// start of every frame (NetSystem). Every limit is enforced here, not left to callers: http and https only,
// plain http only to this machine, a size cap on the body, a time cap on the whole request, at most 3
// redirects (each one checked like the first address), and images decoded only after their dimensions passed
// a check. Failures are results with text.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

class Http {
  public:
    struct Options {
        size_t maxBytes = 4 * 1024 * 1024;
        std::chrono::milliseconds timeout{15000};  // the whole request, redirects included
        int maxRedirects = 3;
        int maxImageWidth = 2048;
        int maxImageHeight = 2048;
    };

    Http();
    explicit Http(Options defaults);
    ~Http();  // abandons transfers still running
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    static Http& get();  // the engine's downloader

    HttpRequest getText(std::string address) { return fetch(std::move(address), false, defaults_); }
    HttpRequest getBytes(std::string address) { return fetch(std::move(address), false, defaults_); }
    HttpRequest getImage(std::string address) { return fetch(std::move(address), true, defaults_); }
    HttpRequest fetch(std::string address, bool decodeImage, Options options);

    // Main thread: hands finished results over and runs their callbacks. Returns how many.
    int pump();
    size_t inFlight() const;  // requested and not yet handed over

  private:
    struct Job;
    void run();
    void start(Job& job);
    void finish(std::unique_ptr<Job> job);
    bool followRedirect(Job& job, const char* location);
    bool startWorker();  // false: no downloads in this run

    Options defaults_;
    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<Job>> incoming_;
    std::deque<std::unique_ptr<Job>> finished_;
    size_t inFlight_ = 0;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, owned by the download thread once it runs
    std::once_flag started_;
    std::thread worker_;
};

}  // namespace engine
