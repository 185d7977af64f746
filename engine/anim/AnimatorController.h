#pragma once
// A state-machine definition for Animator, read from content/anim/NAME.controller.json:
//
//   { "parameters": [ { "name": "Attack1", "type": "bool" },            // bool, float, int, trigger
//                     { "name": "AxisY", "type": "float", "default": 0 } ],
//     "defaultState": "Locomotion",
//     "states": [
//       { "name": "Locomotion",
//         "blend": { "parameter": "AxisY", "motions": [ { "threshold": 0, "clip": "idle" },
//                                                       { "threshold": 1, "clip": "forward" } ] },
//         "transitions": [ { "to": "PunchCombo", "duration": 0.1,
//                            "conditions": [ { "parameter": "Attack1", "mode": "if" } ] } ] },
//       { "name": "PunchCombo", "defaultState": "Punch1",                 // a sub-state machine
//         "states": [ { "name": "Punch1", "clip": "punch", "speed": 1, "transitions": [
//                         { "to": "Locomotion", "exitTime": 0.9, "duration": 0.2 } ] } ] } ],
//     "anyState": [ { "to": "Hit", "conditions": [ { "parameter": "GotHit", "mode": "if" } ] } ] }
//
// States are named by full path ("PunchCombo.Punch1"); a transition to a machine enters its
// default state. Condition modes: if, ifNot (bool, trigger), greater, less (float, int), equals,
// notEqual (int). exitTime is normalised (a fraction of the state's length, repeating each loop
// when below 1); duration is the cross-fade in seconds; offset the normalised start in the target.
// Clip names are looked up in the Animator's clip set, so one controller serves many bodies.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorController {
  public:
    enum class ParamType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Float;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = -1;
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct Transition {
        int target = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 0;
        float duration = 0;
        float offset = 0;
        bool canTransitionToSelf = false;
    };
    struct Motion {
        std::string clip;
        float threshold = 0;
    };
    struct State {
        std::string fullPath;
        std::vector<Motion> motions;  // one, or a blend ordered by threshold
        int blendParameter = -1;      // float parameter of a blend, -1 for a single clip
        float speed = 1;
        std::vector<Transition> transitions;
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> anyState;
    int defaultState = -1;

    int findState(std::string_view fullPath) const;
    int findParameter(std::string_view paramName) const;
    static const char* typeName(ParamType t);

    // The named controller from content, cached; null (and one log line) when missing or faulty.
    static std::shared_ptr<const AnimatorController> find(const std::string& controllerName);
    static std::shared_ptr<const AnimatorController> fromJson(const std::string& controllerName,
                                                              const nlohmann::json& doc, std::string& error);
    static void clearCache();
};

}  // namespace engine
