/*
 * Downloads addresses on one worker thread that drives a curl multi handle. A job passes from
 * fetch() into incoming_, then into the worker's own active map, through finish() into finished_,
 * and pump() moves its result into the state shared with the request. Refused addresses go
 * straight to finished_, and a redirect puts the same job back into the multi handle. mutex_
 * guards the two queues, the in-flight count and the stop flag; active belongs to the worker and
 * needs no lock.
 */
#include "engine/net/Http.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/net/CurlLibrary.h"
#include "engine/net/Url.h"

namespace engine {
namespace {

CURLM* multiOf(void* m) {
    return static_cast<CURLM*>(m);
}

// Only reached once a transfer exists, which needs the library open.
const CurlLibrary& api() {
    return *CurlLibrary::get();
}

}  // namespace

// One download, from request to result. Curl keeps raw pointers to the job and its errorText, so
// it must stay at one heap address while the easy handle lives; passing the unique_ptr between
// containers does not move it.
struct Http::Job {
    std::shared_ptr<HttpRequest::State> state;
    std::string url;
    bool decodeImage = false;
    Options options;
    // Fixed once in fetch(), so time spent queued and every redirect draw on the same allowance.
    std::chrono::steady_clock::time_point deadline;
    int redirects = 0;
    CURL* easy = nullptr;
    std::string body;
    bool oversize = false;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpRequest::Result result;

    ~Job() {
        if (easy) api().easy_cleanup(easy);
    }

    long remainingMs() const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        return static_cast<long>(left.count());
    }

    // Curl calls this on the worker for each piece of the body. The size is tested before
    // appending: with a cap of 4194304 and 4194000 bytes held, 304 more fit and 305 abort.
    // oversize lets run() tell this abort from other write errors.
    static size_t onData(char* data, size_t size, size_t count, void* self) {
        auto* job = static_cast<Job*>(self);
        size_t length = size * count;
        if (job->body.size() + length > job->options.maxBytes) {
            job->oversize = true;
            return 0;  // aborts the transfer with a write error
        }
        job->body.append(data, length);
        return length;
    }
};

Http::Http() : Http(Options{}) {}

Http::Http(Options defaults) : defaults_(defaults) {}

// The worker has to be joined before the queues and the multi handle go, as it uses both. Jobs
// still queued are dropped without running their callbacks.
Http::~Http() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        api().multi_wakeup(multiOf(multi_));
        worker_.join();
    }
    incoming_.clear();
    finished_.clear();
    if (multi_) api().multi_cleanup(multiOf(multi_));
}

// A failed first attempt is not repeated: multi_ stays null and later requests are refused too.
// multi_ is set before the thread starts, so the worker can read it without the lock.
bool Http::startWorker() {
    // The library and the download thread wait for the first request: most runs make none.
    std::call_once(started_, [this] {
        if (const CurlLibrary* curl = CurlLibrary::get()) multi_ = curl->multi_init();
        if (multi_) worker_ = std::thread([this] { run(); });
    });
    return multi_ != nullptr;
}

Http& Http::get() {
    static Http instance;
    return instance;
}

HttpRequest Http::fetch(std::string address, bool decodeImage, Options options) {
    auto state = std::make_shared<HttpRequest::State>();
    auto job = std::make_unique<Job>();
    job->state = state;
    job->url = std::move(address);
    job->decodeImage = decodeImage;
    job->options = options;
    job->deadline = std::chrono::steady_clock::now() + options.timeout;
    job->result.finalUrl = job->url;

    // A refused address never reaches the network; it is still delivered through pump() so
    // callers see every result the same way.
    std::optional<std::string> refused;
    if (!startWorker())
        refused = CurlLibrary::loaded() ? "cannot start the downloader" : CurlLibrary::error();
    else
        refused = Url::refusal(job->url);
    if (refused) job->result.error = *refused + ": " + job->url;
    {
        std::lock_guard lock(mutex_);
        ++inFlight_;
        (refused ? finished_ : incoming_).push_back(std::move(job));
    }
    // Ends the worker's multi_poll early; otherwise a new job could wait up to 100 ms.
    if (!refused) api().multi_wakeup(multiOf(multi_));
    return HttpRequest(state);
}

// Takes the whole finished queue under the lock and runs callbacks without it, so a callback may
// call fetch(). With five jobs finished and two of them cancelled, inFlight_ falls by five and the
// return value is three.
int Http::pump() {
    std::deque<std::unique_ptr<Job>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(finished_);
        inFlight_ -= ready.size();
    }
    int delivered = 0;
    for (auto& job : ready) {
        auto& state = *job->state;
        // Tested just before each delivery, so a callback can still cancel a later request of the
        // same batch.
        if (state.cancelled) continue;
        state.result = std::move(job->result);
        state.delivered = true;
        ++delivered;
        // Run from a local because cancel() inside the callback clears state.callback, which would
        // destroy the function while it runs.
        if (auto callback = std::move(state.callback)) callback(state.result);
    }
    return delivered;
}

size_t Http::inFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void Http::start(Job& job) {
    job.easy = api().easy_init();
    if (!job.easy) return;
    CURL* e = job.easy;
    api().easy_setopt(e, CURLOPT_URL, job.url.c_str());
    api().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    api().easy_setopt(e, CURLOPT_PRIVATE, &job);
    api().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Job::onData);
    api().easy_setopt(e, CURLOPT_WRITEDATA, &job);
    api().easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorText);
    // Keeps curl from using signals for its timeouts, which does not suit a threaded program.
    api().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed by hand so that every hop passes the same checks as the first.
    api().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    api().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // At least 1, because curl takes 0 to mean no time limit.
    api().easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, job.remainingMs()));
    // Connecting gets at most 10 seconds: with 15000 ms left the limit is 10000, with 4000 left it
    // is 4000.
    api().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(10000L, std::max(1L, job.remainingMs())));
    // Stops early when the server declares too large a size; onData() covers bodies that come
    // without a declared length.
    api().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.options.maxBytes));
    api().easy_setopt(e, CURLOPT_USERAGENT, "SteelWarden/0.1");
    // A proxy from the environment must never see requests meant for this machine.
    api().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
}

// False means the error is set and the job goes to finish(). With maxRedirects at 3, hops are
// taken at counts 0, 1 and 2, and the fourth redirect is refused.
bool Http::followRedirect(Job& job, const char* location) {
    if (job.redirects >= job.options.maxRedirects) {
        job.result.error =
            "too many redirects (more than " + std::to_string(job.options.maxRedirects) + "): " + job.url;
        return false;
    }
    if (auto refused = Url::refusal(location)) {
        job.result.error = "redirect from " + job.url + " " + *refused + ": " + location;
        return false;
    }
    if (job.remainingMs() <= 0) {
        job.result.error =
            "timed out after " + std::to_string(job.options.timeout.count()) + " ms: " + job.url;
        return false;
    }
    ++job.redirects;
    job.url = location;
    // What the redirect response carried must not count towards the final body or its size cap.
    job.body.clear();
    api().easy_setopt(job.easy, CURLOPT_URL, job.url.c_str());
    // Curl times each transfer afresh, so the hop gets only what is left: 9000 ms after 6 of 15
    // seconds.
    api().easy_setopt(job.easy, CURLOPT_TIMEOUT_MS, std::max(1L, job.remainingMs()));
    return true;
}

// The handle must already be out of the multi handle, or never have been in it. Clearing easy
// keeps ~Job() from closing it twice.
void Http::finish(std::unique_ptr<Job> job) {
    if (job->easy) {
        api().easy_cleanup(job->easy);
        job->easy = nullptr;
    }
    job->result.finalUrl = job->url;
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(job));
}

void Http::run() {
    CURLM* multi = multiOf(multi_);
    std::unordered_map<CURL*, std::unique_ptr<Job>> active;
    for (;;) {
        std::deque<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            fresh.swap(incoming_);
        }
        for (auto& job : fresh) {
            start(*job);
            if (!job->easy) {
                job->result.error = "cannot start a transfer: " + job->url;
                finish(std::move(job));
                continue;
            }
            api().multi_add_handle(multi, job->easy);
            // Read before the move below empties job.
            CURL* easy = job->easy;
            active.emplace(easy, std::move(job));
        }
        for (auto it = active.begin(); it != active.end();) {
            if (it->second->state->cancelled) {
                api().multi_remove_handle(multi, it->first);
                // Cancelled jobs still go through finish(), so that pump() can take them off
                // inFlight_.
                it->second->result.error = "cancelled";
                finish(std::move(it->second));
                it = active.erase(it);
            } else {
                ++it;
            }
        }

        int running = 0;
        api().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = api().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied out now, as the message is not valid after multi_remove_handle().
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto node = active.extract(easy);
            if (node.empty()) continue;
            std::unique_ptr<Job> job = std::move(node.mapped());
            api().multi_remove_handle(multi, easy);

            auto& r = job->result;
            api().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
            if (code == CURLE_OK && r.status >= 300 && r.status < 400) {
                char* location = nullptr;
                // Curl gives the target as an absolute address. Without a Location header, as in a
                // 304, it stays null and the response ends as an HTTP error below.
                api().easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
                if (location) {
                    std::string next = location;  // owned by the handle we are about to reuse
                    if (followRedirect(*job, next.c_str())) {
                        api().multi_add_handle(multi, easy);
                        active.emplace(easy, std::move(job));
                    } else {
                        finish(std::move(job));
                    }
                    continue;
                }
            }
            if (code == CURLE_OK && r.status >= 200 && r.status < 300) {
                r.ok = true;
                r.body = std::move(job->body);
            } else if (code == CURLE_OK) {
                r.error = "HTTP " + std::to_string(r.status) + ": " + job->url;
                r.body = std::move(job->body);
            } else if (job->oversize || code == CURLE_FILESIZE_EXCEEDED) {
                r.error =
                    "response larger than " + std::to_string(job->options.maxBytes) + " bytes: " + job->url;
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                r.error =
                    "timed out after " + std::to_string(job->options.timeout.count()) + " ms: " + job->url;
            } else {
                r.error = std::string(api().easy_strerror(code)) +
                          (job->errorText[0] ? std::string(" (") + job->errorText + ")" : "") + ": " +
                          job->url;
            }
            // Decoding here keeps its cost off the main thread. A failure clears ok but leaves the
            // status and body in place.
            if (r.ok && job->decodeImage) {
                std::string why;
                auto bytes = std::span(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size());
                r.image =
                    PngImage::decode(bytes, job->options.maxImageWidth, job->options.maxImageHeight, why);
                if (!r.image) {
                    r.ok = false;
                    r.error = why + ": " + job->url;
                }
            }
            finish(std::move(job));
        }
        api().multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Detached before active is destroyed, since ~Job() closes the easy handles.
    for (auto& [easy, job] : active) api().multi_remove_handle(multi, easy);
}

}  // namespace engine
