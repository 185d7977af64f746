/*
 * Draws a panel of frame timings and a bar graph of recent frames over the screen. update flips
 * one shared visible flag when the key goes down, and draw does nothing while that flag is off or
 * no engine exists. The numbers come from the engine's frame statistics, which setVisible starts
 * collecting when the panel is shown.
 */
#include "engine/ui/StatsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {
constexpr size_t kGraphFrames = 240;
constexpr double kGraphTop = 0.050;  // seconds at the top of the graph
}  // namespace

void StatsOverlay::setVisible(bool on) {
    visible_ = on;
    // Hiding leaves collecting on, so the statistics go on building up while the panel is away.
    if (on)
        if (Engine* e = Engine::tryCurrent()) e->setCollectFrameStats(true);
}

void StatsOverlay::update() {
    if (Input::getKeyDown(kToggleKey)) setVisible(!visible_);
}

void StatsOverlay::draw(UiDrawList& list) {
    Engine* e = Engine::tryCurrent();
    if (!visible_ || !e) return;
    const FrameStats& stats = e->frameStats();
    auto s = stats.summary();
    // Sizes are written for a screen 720 pixels high and scaled from there: at 1080, unit is 1.5
    // and the box is 780 pixels wide.
    float unit = Screen::height() / 720.0f;
    UiScreenRect box{12 * unit, 12 * unit, 520 * unit, 190 * unit};
    list.quad(box, {0, 0, 0, 0.7f});

    char line[160];
    // Times are kept in seconds, so 1e3 turns them into milliseconds. snprintf cuts a line that
    // would not fit the buffer and still ends it with a null.
    std::snprintf(line, sizeof line, "frame %.2f ms  p50 %.2f  p99 %.2f  max %.1f  >16.7: %zu  >100: %zu",
                  s.mean * 1e3, s.p50 * 1e3, s.p99 * 1e3, s.max * 1e3, s.overSlow, s.overFrozen);
    char split[160];
    std::snprintf(split, sizeof split, "logic %.2f  physics %.2f  anim %.2f  render %.2f  audio %.2f",
                  s.partMean[0] * 1e3, s.partMean[1] * 1e3, s.partMean[2] * 1e3, s.partMean[3] * 1e3,
                  s.partMean[4] * 1e3);
    float y = box.y + 8 * unit;
    for (const char* textLine : {line, split}) {
        // A Text used outside any scene, just for its draw; passing unit as the scale makes the
        // font grow with the box.
        Text t;
        t.text = textLine;
        t.fontSize = 18;
        t.align = TextAlign::Start;
        t.color = {1, 1, 1, 1};
        t.draw(list, {box.x + 10 * unit, y, box.w - 20 * unit, 24 * unit}, unit);
        y += 26 * unit;
    }

    // Takes the height left under the two text lines, 114 units, which leaves a 10 unit margin at
    // the bottom.
    UiScreenRect graph{box.x + 10 * unit, y + 6 * unit, box.w - 20 * unit, box.y + box.h - y - 16 * unit};
    list.quad(graph, {1, 1, 1, 0.08f});
    auto frames = stats.recent(kGraphFrames);
    float barWidth = graph.w / static_cast<float>(kGraphFrames);
    for (size_t i = 0; i < frames.size(); ++i) {
        // A 25 ms frame fills half the height; from 50 ms on, the bar stays at full height.
        float share = static_cast<float>(std::min(1.0, frames[i] / kGraphTop));
        // At least one unit high, so a very quick frame still shows.
        float h = std::max(share * graph.h, unit);
        bool slow = frames[i] > FrameStats::kSlowFrame;
        list.quad({graph.x + static_cast<float>(i) * barWidth, graph.y + graph.h - h,
                   std::max(barWidth - unit * 0.5f, unit), h},
                  slow ? Color{1, 0.35f, 0.25f, 1} : Color{0.4f, 0.9f, 0.4f, 1});
    }
    // Uses the same scale as the bars, so a bar that rises past this line is one coloured as slow.
    float line60 = graph.y + graph.h * static_cast<float>(1 - FrameStats::kSlowFrame / kGraphTop);
    list.quad({graph.x, line60, graph.w, std::max(unit, 1.0f)}, {1, 1, 0.3f, 0.9f});
}

}  // namespace engine
