/*
 * Shows queued messages one at a time, in order of arrival. show adds to the back, while advance
 * ages only the front entry and removes it when its time is up, which lets the next one start.
 * draw fades and centres whichever entry is in front.
 */
#include "engine/ui/Toast.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine {

void Toast::show(const std::string& text, double seconds) {
    // Logged before the queue check, so a message dropped from the screen still reaches the log.
    log("toast: " + text);
    if (queue_.size() >= 8) return;  // a burst of the same complaint need not queue for a minute
    queue_.push_back({text, std::max(0.1, seconds)});
}

const std::string* Toast::current() {
    return queue_.empty() ? nullptr : &queue_.front().text;
}

void Toast::advance(double dt) {
    if (queue_.empty()) return;
    queue_.front().shown += dt;
    // Time left over is not passed on, so the next message starts from zero.
    if (queue_.front().shown >= queue_.front().seconds) queue_.pop_front();
}

void Toast::clear() {
    queue_.clear();
}

void Toast::draw(UiDrawList& list) {
    if (queue_.empty()) return;
    const Entry& e = queue_.front();
    constexpr double kFade = 0.25;
    // A two second message fades in until 0.25, stays full until 1.75, then fades out.
    float alpha = static_cast<float>(std::clamp(std::min(e.shown, e.seconds - e.shown) / kFade, 0.0, 1.0));
    float unit = Screen::height() / 720.0f;
    float px = 26 * unit;
    // A rough guess by bytes, used only if the font cannot be had.
    float textWidth = px * 0.55f * static_cast<float>(e.text.size());
    if (auto f = Font::get("regular")) textWidth = f->measure(e.text, static_cast<int>(px));
    float w = std::min(textWidth + 48 * unit, Screen::width() * 0.9f), h = px + 28 * unit;
    UiScreenRect box{(Screen::width() - w) * 0.5f, Screen::height() - h - 60 * unit, w, h};
    list.quad(box, {0.1f, 0.1f, 0.1f, 0.85f * alpha});
    Text t;
    t.text = e.text;
    t.fontSize = 26;
    t.color = {1, 1, 1, alpha};
    t.draw(list, box, unit);
}

}  // namespace engine
