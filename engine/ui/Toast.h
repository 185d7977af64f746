#pragma once
// A short message shown over everything near the bottom of the screen for about two seconds,
// the way a phone shows one; messages that come while one shows wait their turn. Each message
// is also written to the debug log. It lives outside scenes, so a scene load does not cut it.

#include <deque>
#include <string>

#include "engine/ui/UiDrawList.h"

namespace engine {

class Toast {
  public:
    static constexpr double kShort = 2.0;

    static void show(const std::string& text, double seconds = kShort);
    static const std::string* current();  // the message on screen, if any
    static void advance(double realSeconds);
    static void draw(UiDrawList& list);
    static void clear();

  private:
    struct Entry {
        std::string text;
        double seconds;
        double shown = 0;
    };
    static inline std::deque<Entry> queue_;
};

}  // namespace engine
