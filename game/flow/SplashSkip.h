#pragma once
// What skips a splash movie: a finger going down anywhere, or the back key.

#include "engine/input/Input.h"

inline bool splashSkipRequested() {
    for (auto& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return engine::Input::backPressed();
}
