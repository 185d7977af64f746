/*
 * Reads and changes the state a request handle shares with its job. Before delivery, and for an
 * empty handle, readers get the fixed notDone result, so bytes() is empty and image() null.
 */
#include "engine/net/HttpRequest.h"

namespace engine {
namespace {
const HttpRequest::Result notDone{false, 0, "not finished", {}, {}, {}};
}

const HttpRequest::Result& HttpRequest::result() const {
    return done() ? state_->result : notDone;
}

std::span<const uint8_t> HttpRequest::bytes() const {
    const std::string& body = result().body;
    return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
}

const PngImage* HttpRequest::image() const {
    const auto& img = result().image;
    return img ? &*img : nullptr;
}

void HttpRequest::onDone(std::function<void(const Result&)> callback) {
    if (!state_ || state_->cancelled) return;
    if (state_->delivered)
        callback(state_->result);
    else
        state_->callback = std::move(callback);
}

// delivered is left alone, so a result already handed over stays readable.
void HttpRequest::cancel() {
    if (!state_) return;
    state_->cancelled = true;
    state_->callback = nullptr;
}

}  // namespace engine
