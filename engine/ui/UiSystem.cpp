/*
 * Lays out the canvases, routes fingers and keys to UI elements and draws the result. `build`
 * walks the active canvases and records finger-catching rectangles in drawing order, along with
 * the last modal dialog met. `beginFrame` must build before it routes, because `hitTest` and
 * `keyBindings` read those records. `render` builds again with drawing on, so changes made during
 * the frame are shown. Fingers are remembered between frames by id, each with the object that took
 * its press.
 */
#include "engine/ui/UiSystem.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/BindingLogger.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StatsOverlay.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// Callers ask again before each round of callbacks, so a handler disabled by one callback is left
// out of the next.
std::vector<PointerHandler*> handlersOn(GameObject& o) {
    std::vector<PointerHandler*> out;
    for (auto& c : o.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
    return out;
}

// Climbs from the graphic that was hit, so a press on a label inside a button reaches the button.
GameObject* ownerFrom(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        if (!handlersOn(*o).empty()) return o;
    return nullptr;
}

// An object counts as within itself.
bool isWithin(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

void UiSystem::build(bool draw) {
    entries_.clear();
    blockFrom_ = 0;
    topModal_.reset();
    if (draw) list_.clear();
    for (Canvas* c : Canvas::drawOrder()) {
        GameObject& root = c->gameObject();
        if (!root.activeInHierarchy()) continue;
        Vec2 size = c->size();
        visit(root, *c, {0, 0, size.x, size.y}, c->scale(), draw);
    }
}

// Parents are visited before their children and siblings in order, so a later entry lies on top of
// an earlier one.
void UiSystem::visit(GameObject& o, const Canvas& canvas, const UiScreenRect& parent, float scale,
                     bool draw) {
    if (!o.activeInHierarchy()) return;
    if (auto* own = o.getComponent<Canvas>(); own && own != &canvas) return;  // drawn as its own canvas
    UiScreenRect r = parent;
    if (auto* rt = o.getComponent<UiRect>()) r = rt->rectIn(parent);
    if (auto* m = o.getComponent<Modal>(); m && m->isActiveAndEnabled()) {
        if (draw && m->dimColor.a > 0)
            list_.quad({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                       m->dimColor);
        // Whatever was recorded before the dialog is out of reach: with 12 entries so far,
        // `hitTest` stops at index 12. A dialog visited later replaces this one.
        blockFrom_ = entries_.size();
        topModal_ = Ref<GameObject>(&o);
    }
    // Children are laid out from `r` in canvas units; only drawing and hit testing use the pixel
    // rectangle `s`.
    UiScreenRect s{r.x * scale, r.y * scale, r.w * scale, r.h * scale};
    // Taken after the dimming quad, so that a turned dialog does not turn the dimming with it.
    size_t firstVertex = list_.vertices().size();
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<UiGraphic*>(c.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        if (draw) g->draw(list_, s, scale);
        if (g->raycastTarget) entries_.push_back({&o, s});
    }
    for (auto& ch : o.children()) visit(*ch, canvas, r, scale, draw);
    // The transform's turn about the element's pivot; fingers still find the upright rectangle.
    float turn = o.transform().localEulerAngles().z;
    // `remainder` brings a full turn of 360 down to 0, so it costs no rotation. The children's
    // vertices are already in the list and turn along, on top of their own turns.
    if (draw && std::fabs(std::remainder(turn, 360.0f)) > 1e-3f) {
        Vec2 pivot{0.5f, 0.5f};
        if (auto* rt = o.getComponent<UiRect>()) pivot = rt->pivot;
        list_.rotate(firstVertex, {s.x + s.w * pivot.x, s.y + s.h * pivot.y}, turn);
    }
}

// Searches from the last entry back, so the topmost graphic wins.
GameObject* UiSystem::hitTest(Vec2 p) {
    for (size_t i = entries_.size(); i > blockFrom_; --i)
        if (entries_[i - 1].rect.contains(p)) return entries_[i - 1].object;
    return nullptr;
}

bool UiSystem::fingerOnUi(int finger) const {
    auto it = fingers_.find(finger);
    return it != fingers_.end() && it->second.onUi;
}

// Builds afresh so that the answer fits the scene as it is now and not as it was at the start of
// the frame.
bool UiSystem::blockedByModal(const GameObject& o) {
    build(false);
    GameObject* m = topModal_.get();
    return m && !isWithin(o, *m);
}

void UiSystem::beginFrame() {
    StatsOverlay::update();
    build(false);
    route();
    keyBindings();
}

void UiSystem::route() {
    for (const Touch& t : Input::touches()) {
        PointerEvent e;
        e.finger = t.fingerId;
        e.position = t.position;
        if (t.phase == TouchPhase::Began) {
            GameObject* hit = hitTest(t.position);
            GameObject* owner = ownerFrom(hit);
            // Recorded even without an owner: a finger on a plain picture has no handler, yet
            // `fingerOnUi` must report it.
            fingers_[t.fingerId] = {Ref<GameObject>(owner), t.position, t.position, hit != nullptr};
            if (!owner) continue;
            e.pressPosition = t.position;
            for (auto* h : handlersOn(*owner)) h->onPointerDown(e);
            // A drag begins with the press itself; there is no distance to cross first.
            for (auto* h : handlersOn(*owner)) h->onBeginDrag(e);
            continue;
        }
        auto it = fingers_.find(t.fingerId);
        // A finger whose press is not on record, for instance after a scene change cleared the
        // map, is ignored until it goes down again.
        if (it == fingers_.end()) continue;
        Finger& f = it->second;
        e.pressPosition = f.press;
        // From (100, 50) to (108, 50) the delta is (8, 0).
        e.delta = t.position - f.last;
        f.last = t.position;
        GameObject* owner = f.owner.get();
        // If the owner is gone or inactive, the callbacks are skipped but the finger is still
        // tracked and dropped on its lift.
        bool live = owner && owner->activeInHierarchy();
        if (t.phase == TouchPhase::Moved) {
            if (live && (e.delta.x != 0 || e.delta.y != 0))
                for (auto* h : handlersOn(*owner)) h->onDrag(e);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (live) {
                // A lift that carries movement reports the move first, so a fast flick ends
                // where the finger was, not a frame earlier.
                if (e.delta.x != 0 || e.delta.y != 0)
                    for (auto* h : handlersOn(*owner)) h->onDrag(e);
                // A canceled touch finds no hit, so it ends the drag and the press without a
                // click.
                GameObject* hit = t.phase == TouchPhase::Ended ? hitTest(t.position) : nullptr;
                e.over = hit && isWithin(*hit, *owner);
                for (auto* h : handlersOn(*owner)) h->onEndDrag(e);
                for (auto* h : handlersOn(*owner)) h->onPointerUp(e);
                if (e.over)
                    for (auto* h : handlersOn(*owner)) h->onClick(e);
            }
            fingers_.erase(it);
        }
    }
}

void UiSystem::keyBindings() {
    // Held as references in a list of their own, because a press can run code that removes
    // buttons.
    std::vector<Ref<Button>> buttons;
    for (Button* b : Button::withBindings()) buttons.emplace_back(b);
    GameObject* modal = topModal_.get();
    for (auto& ref : buttons) {
        Button* b = ref.get();
        if (!b) continue;
        bool reachable = b->gameObject().activeInHierarchy() && (!modal || isWithin(b->gameObject(), *modal));
        if (b->key.code >= 0) {
            if (Input::getKeyDown(b->key.code) && reachable) b->press(Button::kKeyHolder);
            // Releasing does not ask for `reachable`: a button held when a dialog opens must still
            // be let go.
            if (Input::getKeyUp(b->key.code)) b->release(Button::kKeyHolder, true);
        }
        // Fetched again, since the key's press or release may have removed the button.
        if ((b = ref.get()) && b->gamepadButton.code >= 0) {
            if (Input::gamepadButtonDown(b->gamepadButton.code) && reachable)
                b->press(Button::kGamepadHolder);
            if (Input::gamepadButtonUp(b->gamepadButton.code)) b->release(Button::kGamepadHolder, true);
        }
    }
}

// The toast goes over all canvases and the stats over the toast, as later items are drawn on top.
// The toast runs on unscaled time, so slowing or pausing the game does not hold it up.
void UiSystem::render() {
    Toast::advance(Time::unscaledDeltaTime());
    build(true);
    Toast::draw(list_);
    StatsOverlay::draw(list_);
    submitUiDrawList(list_);
}

// Can be called again: an existing system is returned as it is, though the toast is cleared each
// time.
UiSystem& installUi(Engine& engine) {
    if (!engine.system<InputSystem>()) installInput(engine, false);
    Toast::clear();
    if (auto* existing = engine.system<UiSystem>()) return *existing;
    return engine.addSystem<UiSystem>();
}

namespace {

// The button a script step names, or why it cannot be used.
Button* scriptButton(const ScriptStep& s, std::string& problem) {
    GameObject* o = find(s.args[0]);
    if (!o) {
        problem = "no active object " + s.args[0];
        return nullptr;
    }
    auto* b = o->getComponent<Button>();
    if (!b)
        problem = s.args[0] + " has no Button";
    else if (!o->activeInHierarchy())
        problem = s.args[0] + " is not active";
    else if (!b->interactable)
        problem = s.args[0] + " is not interactable";
    else if (auto* ui = Engine::current().system<UiSystem>(); ui && ui->blockedByModal(*o))
        problem = s.args[0] + " is behind a modal dialog";
    // The checks run from missing to blocked, and the first that fails supplies the message.
    return problem.empty() ? b : nullptr;
}

}  // namespace

void registerUiTypes() {
    registerType<Canvas>("Canvas");
    registerType<UiRect>("UiRect");
    registerType<Image>("Image");
    registerType<Text>("Text");
    registerType<Button>("Button");
    registerType<Slider>("Slider");
    registerType<DragArea>("DragArea");
    registerType<Modal>("Modal");
    registerType<BindingLogger>("BindingLogger");

    // An action reports success with an empty string. Press and release use the same holder, so
    // the button is not left held.
    ScriptPlayer::addAction("press", 1, [](const ScriptStep& s) -> std::string {
        std::string problem;
        if (Button* b = scriptButton(s, problem)) {
            b->press(Button::kScriptHolder);
            b->release(Button::kScriptHolder, true);
        }
        return problem;
    });
    ScriptPlayer::addAction("down", 1, [](const ScriptStep& s) -> std::string {
        std::string problem;
        if (Button* b = scriptButton(s, problem)) b->press(Button::kScriptHolder);
        return problem;
    });
    // Skips the interactable and dialog checks that "down" makes, so a script can let go of a
    // button that was blocked while held.
    ScriptPlayer::addAction("up", 1, [](const ScriptStep& s) -> std::string {
        GameObject* o = find(s.args[0]);
        auto* b = o ? o->getComponent<Button>() : nullptr;
        if (!b) return "no button at " + s.args[0];
        b->release(Button::kScriptHolder, true);
        return {};
    });
}

}  // namespace engine
