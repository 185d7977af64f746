#pragma once
// The UI's per-frame service. At the start of a frame it gives each new finger to the element
// it went down on (the topmost finger-catching graphic, above any active modal dialog) and
// passes that finger's moves and lift to the same element only, so one thumb can steer while
// the other fires. It also presses buttons from their keys and gamepad buttons. At render time
// it lays out and draws every active canvas, then the toast.

#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Engine;
class GameObject;
class Canvas;

class UiSystem : public System {
  public:
    void beginFrame() override;
    void render() override;
    void sceneChanged() override { fingers_.clear(); }
    FrameOrder order() const override { return FrameOrder::Ui; }

    // The topmost finger-catching element under a screen point that a finger could reach now.
    GameObject* hitTest(Vec2 screen);
    // Whether the finger went down on the UI (games leave such fingers alone).
    bool fingerOnUi(int finger) const;
    // An active modal dialog stands between the player and this object.
    bool blockedByModal(const GameObject& o);
    const UiDrawList& drawList() const { return list_; }

  private:
    struct Entry {
        GameObject* object;
        UiScreenRect rect;
    };
    struct Finger {
        Ref<GameObject> owner;
        Vec2 press, last;
        bool onUi = false;
    };
    void build(bool draw);
    void visit(GameObject& o, const Canvas& canvas, const UiScreenRect& parent, float scale, bool draw);
    void route();
    void keyBindings();

    std::vector<Entry> entries_;
    size_t blockFrom_ = 0;
    Ref<GameObject> topModal_;
    std::map<int, Finger> fingers_;
    UiDrawList list_;
};

// Adds the UI system (and the input system it reads, if missing).
UiSystem& installUi(Engine& engine);

// The UI component types (Canvas, UiRect, Image, Text, Button, Slider, DragArea, Modal,
// BindingLogger) and the scripted-play actions press, down and up.
void registerUiTypes();

}  // namespace engine
