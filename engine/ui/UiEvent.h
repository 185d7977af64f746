#pragma once
// What a control does when it is used: a list of bindings, each an operation by name on a
// component of a scene object, with a fixed argument or the control's own value.
//
//   "onClick": { "target": "/GamePlay/gpManager", "component": "GamePlayManager", "op": "PunchPressed" }
//   "onDown":  { "target": "/HUD", "component": "GpUiManager", "op": "fireButtonPressed", "arg": true }
//   "onValueChanged": [ { "target": "/Menu", "op": "musicValueChanged", "passValue": true } ]
//
// A single binding or a list. "component" may be left out: the first component of the target
// with that operation is used. The operation must exist and the argument must suit it when the
// scene loads; otherwise the load fails with the file and the place of the entry. "arg" is a
// bool, int, float, string, or (for an operation taking an object, with "component" named) a
// reference like any other.
// "passValue" hands the control's value (a slider's) to an operation taking a float.

#include <string>
#include <vector>

#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

struct UiBinding {
    Ref<GameObject> target;
    std::string component;  // type name; empty: the first component with the operation
    std::string op;
    Value arg;
    Ref<GameObject> objectArg;  // the argument of an operation taking an object
    bool passValue = false;
    std::string where;  // file and place, for logs
};

class UiEvent {
  public:
    // Calls every binding in order; `value` is what "passValue" bindings receive. A binding whose
    // target or component is gone is logged and skipped.
    void invoke(const Value& value = {}) const;
    bool empty() const { return bindings.empty(); }

    std::vector<UiBinding> bindings;
};

template <>
struct Codec<UiEvent>;  // content form: UiEventCodec.h

}  // namespace engine
