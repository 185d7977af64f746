#pragma once
// A handle to one web GET. The result is handed over on the main thread by Http::pump(); until
// then done() is false. From a routine:
//
//   auto req = engine::Http::get().getText(address);
//   co_await req.wait();
//   if (!req.ok()) engine::log("Error .. " + req.error());

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Routine.h"
#include "engine/net/PngImage.h"

namespace engine {

class HttpRequest {
  public:
    struct Result {
        bool ok = false;
        long status = 0;    // the last HTTP status seen, 0 when none arrived
        std::string error;  // why it failed, empty when ok
        std::string body;
        std::optional<PngImage> image;  // image requests only
        std::string finalUrl;           // after redirects
    };

    HttpRequest() = default;  // an empty handle is never done

    bool done() const { return state_ && state_->delivered; }
    bool ok() const { return done() && state_->result.ok; }
    const Result& result() const;
    const std::string& error() const { return result().error; }
    const std::string& text() const { return result().body; }
    std::span<const uint8_t> bytes() const;
    const PngImage* image() const;

    // Called on the main thread when the result is handed over; at once if it already was.
    void onDone(std::function<void(const Result&)> callback);
    // Drops the request: it is never delivered and its callback never runs.
    void cancel();

    // Awaitable from a routine; resumes on the first frame after the result is handed over.
    Wait wait() const {
        auto s = state_;
        return waitUntil([s] { return s && s->delivered; });
    }

  private:
    friend class Http;
    struct State {
        bool delivered = false;              // main thread only
        std::atomic<bool> cancelled{false};  // also read by the download thread
        Result result;
        std::function<void(const Result&)> callback;
    };
    explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace engine
