/*
 * Turns controller JSON into an AnimatorController and keeps the results by name until clearCache.
 * find consults the cache, reads the file and hands the parsed document to fromJson, which fills a
 * new controller through a Reader. The Reader takes parameters first, because blends and
 * conditions store parameter indices, then walks the states depth first, and last turns transition
 * targets from paths into indices. The first fault ends the read with an error, and the
 * half-filled controller is dropped.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/ContentJson.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

// Keyed by name alone, so an edited file or another content folder is seen only after clearCache.
// A name sits in at most one of the two, since find looks in both before it loads.
struct Cache {
    std::map<std::string, std::shared_ptr<const AnimatorController>> loaded;
    std::set<std::string> failed;
};
Cache& cache() {
    static Cache c;
    return c;
}

// For one document only: pending_ and machineDefaults_ fill up during run and are not reset. The
// controller and the error text are held by reference and must outlive the Reader.
class Reader {
  public:
    Reader(AnimatorController& c, std::string& error) : c_(c), error_(error) {}

    // The order of steps matters: parameters must be complete before machine() looks them up, and
    // all states must be stored before targets are resolved, since a transition may lead to a
    // state further down the document.
    bool run(const nlohmann::json& doc) {
        if (!doc.is_object()) return fail("", "expected an object");
        // An unknown key is an error, so that a misspelt "defaultstate" is reported instead of
        // silently falling back to the first state.
        for (auto& [k, v] : doc.items())
            if (k != "parameters" && k != "states" && k != "defaultState" && k != "anyState")
                return fail("/" + k, "unknown key");
        if (!parameters(doc.value("parameters", nlohmann::json::array()))) return false;
        if (!doc.contains("states")) return fail("/states", "missing");
        std::string def;
        if (!machine(doc, "", "", def)) return false;
        // def comes back as the path of a plain state, with machines already followed down, so
        // this lookup gives a state index.
        c_.defaultState = c_.findState(def);
        // Transitions name their targets by path: resolve once every state is known.
        for (auto& p : pending_) {
            int target = resolveTarget(p.to);
            if (target < 0) return fail(p.pointer + "/to", "no state or machine \"" + p.to + "\"");
            p.transition->target = target;
        }
        return true;
    }

  private:
    // A transition whose target path still has to be looked up. It points into a state's
    // transitions or into anyState, so those buffers must not be reallocated before run has set
    // the target. The pointer text is the place in the document, for the error message.
    struct Pending {
        AnimatorController::Transition* transition;
        std::string to, pointer;
    };

    // Returns false so that callers can report and leave in one statement. A bad target gives, for
    // example, "/states/0/transitions/1/to: no state or machine ...".
    bool fail(const std::string& at, const std::string& msg) {
        error_ = (at.empty() ? "" : at + ": ") + msg;
        return false;
    }

    // Paths count from the root, so inside PunchCombo a target must be written
    // "PunchCombo.Punch2", not "Punch2". For "PunchCombo" itself findState gives -1,
    // machineDefaults_ gives "PunchCombo.Punch1", and the second call returns that state's index.
    // The result is -1 when neither a state nor a machine has the path.
    int resolveTarget(const std::string& path) {
        for (int guard = 0; guard < 64; ++guard) {
            int s = c_.findState(path);
            if (s >= 0) return s;
            auto it = machineDefaults_.find(path);
            if (it == machineDefaults_.end()) return -1;
            if (it->second == path) return -1;
            return resolveTarget(it->second);
        }
        return -1;
    }

    // A parameter's position in the list becomes the index that conditions and blends keep, so the
    // order must not change afterwards. An empty list is accepted.
    bool parameters(const nlohmann::json& list) {
        if (!list.is_array()) return fail("/parameters", "expected a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& p = list[i];
            std::string at = "/parameters/" + std::to_string(i);
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
                !p["type"].is_string())
                return fail(at, "expected { \"name\": text, \"type\": bool|float|int|trigger }");
            AnimatorController::Parameter par;
            par.name = p["name"].get<std::string>();
            // Lookups by name return the first match, so a second parameter of the same name could
            // not be reached.
            if (c_.findParameter(par.name) >= 0)
                return fail(at, "parameter \"" + par.name + "\" declared twice");
            std::string t = p["type"].get<std::string>();
            if (t == "bool")
                par.type = AnimatorController::ParamType::Bool;
            else if (t == "float")
                par.type = AnimatorController::ParamType::Float;
            else if (t == "int")
                par.type = AnimatorController::ParamType::Int;
            else if (t == "trigger")
                par.type = AnimatorController::ParamType::Trigger;
            else
                return fail(at + "/type", "expected bool, float, int or trigger");
            // An int default must be written as an integer: 1 passes and 1.0 does not, while a
            // float takes either. Bool and trigger both store into defaultBool. Without the key
            // the value stays 0 or false.
            if (auto d = p.find("default"); d != p.end()) {
                bool ok = par.type == AnimatorController::ParamType::Float ? d->is_number()
                          : par.type == AnimatorController::ParamType::Int ? d->is_number_integer()
                                                                           : d->is_boolean();
                if (!ok) return fail(at + "/default", "does not fit the type " + t);
                if (par.type == AnimatorController::ParamType::Float)
                    par.defaultFloat = d->get<float>();
                else if (par.type == AnimatorController::ParamType::Int)
                    par.defaultInt = d->get<int>();
                else
                    par.defaultBool = d->get<bool>();
            }
            c_.parameters.push_back(std::move(par));
        }
        return true;
    }

    // Reads one level of the state tree and calls itself for each sub-machine. prefix builds the
    // dotted state paths, at builds the place for error messages, and def returns the state
    // entered by default. Machines add no entry of their own to c_.states, so state indices follow
    // the depth-first order of the document.
    bool machine(const nlohmann::json& m, const std::string& prefix, const std::string& at,
                 std::string& def) {
        const auto& list = m["states"];
        if (!list.is_array() || list.empty()) return fail(at + "/states", "expected a non-empty list");
        std::string first;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& s = list[i];
            std::string sat = at + "/states/" + std::to_string(i);
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
                s["name"].get<std::string>().empty())
                return fail(sat, "expected a state or machine with a name");
            std::string n = s["name"].get<std::string>();
            // The dot separates levels: a root state called "A.B" could not be told from state B
            // in machine A.
            if (n.find('.') != std::string::npos) return fail(sat + "/name", "names may not contain '.'");
            std::string full = prefix.empty() ? n : prefix + "." + n;
            // States and machines share one set of paths, since a transition target may name
            // either.
            if (c_.findState(full) >= 0 || machineDefaults_.count(full))
                return fail(sat + "/name", "\"" + full + "\" twice");
            if (first.empty()) first = full;
            if (s.contains("states")) {
                std::string sub;
                if (!machine(s, full, sat, sub)) return false;
                // Stored after the recursion, when sub is already a plain state's path however
                // deep the machines nest.
                machineDefaults_[full] = sub;
            } else if (!state(s, full, sat)) {
                return false;
            }
        }
        // The name is relative to this machine: "Punch1" inside PunchCombo becomes
        // "PunchCombo.Punch1". It is checked after the loop because it may name an entry anywhere
        // in the list.
        if (auto d = m.find("defaultState"); d != m.end()) {
            if (!d->is_string()) return fail(at + "/defaultState", "expected a state name");
            def = prefix.empty() ? d->get<std::string>() : prefix + "." + d->get<std::string>();
            if (c_.findState(def) < 0 && !machineDefaults_.count(def))
                return fail(at + "/defaultState", "no state \"" + d->get<std::string>() + "\" here");
            if (machineDefaults_.count(def)) def = machineDefaults_[def];
        } else {
            def = machineDefaults_.count(first) ? machineDefaults_[first] : first;
        }
        while (machineDefaults_.count(def)) def = machineDefaults_[def];
        // prefix is empty only at the root, so these transitions belong to the controller as a
        // whole.
        if (prefix.empty() && m.contains("anyState")) {
            c_.anyState.reserve(m["anyState"].is_array() ? m["anyState"].size() : 0);
            if (!transitions(m["anyState"], c_.anyState, "/anyState")) return false;
        }
        return true;
    }

    bool state(const nlohmann::json& s, const std::string& full, const std::string& at) {
        for (auto& [k, v] : s.items())
            if (k != "name" && k != "clip" && k != "blend" && k != "speed" && k != "transitions")
                return fail(at + "/" + k, "unknown key");
        AnimatorController::State st;
        st.fullPath = full;
        // With both keys present the clip is used and the blend is not read. A single clip becomes
        // one motion with threshold 0, and blendParameter stays -1.
        if (auto c = s.find("clip"); c != s.end()) {
            if (!c->is_string()) return fail(at + "/clip", "expected a clip name");
            st.motions.push_back({c->get<std::string>(), 0});
        } else if (auto b = s.find("blend"); b != s.end()) {
            if (!b->is_object() || !b->contains("parameter") || !(*b)["parameter"].is_string() ||
                !b->contains("motions") || !(*b)["motions"].is_array() || (*b)["motions"].empty())
                return fail(at + "/blend",
                            "expected { \"parameter\": float, \"motions\": [ { threshold, clip } ] }");
            st.blendParameter = c_.findParameter((*b)["parameter"].get<std::string>());
            if (st.blendParameter < 0 ||
                c_.parameters[size_t(st.blendParameter)].type != AnimatorController::ParamType::Float)
                return fail(at + "/blend/parameter", "not a float parameter of this controller");
            const auto& ms = (*b)["motions"];
            for (size_t i = 0; i < ms.size(); ++i) {
                if (!ms[i].is_object() || !ms[i].contains("clip") || !ms[i]["clip"].is_string() ||
                    !ms[i].contains("threshold") || !ms[i]["threshold"].is_number())
                    return fail(at + "/blend/motions/" + std::to_string(i),
                                "expected { \"threshold\": n, \"clip\": name }");
                st.motions.push_back({ms[i]["clip"].get<std::string>(), ms[i]["threshold"].get<float>()});
            }
            // Gives ascending thresholds whatever the order in the document: 1, 0, 0.5 become 0,
            // 0.5, 1. The sort is stable, so clips with equal thresholds keep their document
            // order.
            std::stable_sort(st.motions.begin(), st.motions.end(),
                             [](auto& a, auto& b) { return a.threshold < b.threshold; });
        } else {
            return fail(at, "a state needs a \"clip\" or a \"blend\"");
        }
        if (auto sp = s.find("speed"); sp != s.end()) {
            if (!sp->is_number() || !std::isfinite(sp->get<float>()))
                return fail(at + "/speed", "expected a number");
            st.speed = sp->get<float>();
        }
        // Stored before its transitions are read, so that they are written straight into the list
        // the controller keeps.
        c_.states.push_back(std::move(st));
        if (s.contains("transitions")) {
            // Pending targets point into this list; moving the state later keeps its buffer.
            auto& list = c_.states.back().transitions;
            if (!transitions(s["transitions"], list, at + "/transitions")) return false;
        }
        return true;
    }

    // Serves both state lists and anyState. out must be empty on entry: with room for list.size()
    // elements and at most one push per entry it does not reallocate, which would leave the
    // pointers in pending_ dangling.
    bool transitions(const nlohmann::json& list, std::vector<AnimatorController::Transition>& out,
                     const std::string& at) {
        if (!list.is_array()) return fail(at, "expected a list");
        out.reserve(list.size());  // pending_ keeps pointers into this vector
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& t = list[i];
            std::string tat = at + "/" + std::to_string(i);
            if (!t.is_object() || !t.contains("to") || !t["to"].is_string())
                return fail(tat, "expected a transition with \"to\"");
            AnimatorController::Transition tr;
            for (auto& [k, v] : t.items()) {
                if (k == "to") continue;
                if (k == "exitTime" || k == "duration" || k == "offset") {
                    // The form !(x >= 0) is also true for NaN, which x < 0 would let through.
                    if (!v.is_number() || !(v.get<float>() >= 0) || !std::isfinite(v.get<float>()))
                        return fail(tat + "/" + k, "expected a non-negative number");
                    float f = v.get<float>();
                    // The flag records that the key was given, so an exit time of 0 differs from
                    // none.
                    if (k == "exitTime")
                        tr.hasExitTime = true, tr.exitTime = f;
                    else if (k == "duration")
                        tr.duration = f;
                    else
                        tr.offset = f;
                } else if (k == "canTransitionToSelf") {
                    if (!v.is_boolean()) return fail(tat + "/" + k, "expected a bool");
                    tr.canTransitionToSelf = v.get<bool>();
                } else if (k == "conditions") {
                    if (!conditions(v, tr.conditions, tat + "/conditions")) return false;
                } else {
                    return fail(tat + "/" + k, "unknown key");
                }
            }
            // With neither, nothing would hold the transition back. An empty conditions list
            // counts as none.
            if (tr.conditions.empty() && !tr.hasExitTime)
                return fail(tat, "a transition needs conditions or an exit time");
            out.push_back(std::move(tr));
            // The address is taken after the move, from the element in out, because tr ends with
            // this iteration.
            pending_.push_back({&out.back(), t["to"].get<std::string>(), tat});
        }
        return true;
    }

    // Resolves each entry to a parameter index and checks the mode against that parameter's type,
    // so a mismatch fails at load time and not during play.
    bool conditions(const nlohmann::json& list, std::vector<AnimatorController::Condition>& out,
                    const std::string& at) {
        using PT = AnimatorController::ParamType;
        using M = AnimatorController::Mode;
        if (!list.is_array()) return fail(at, "expected a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& c = list[i];
            std::string cat = at + "/" + std::to_string(i);
            if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string() ||
                !c.contains("mode") || !c["mode"].is_string())
                return fail(cat, "expected { \"parameter\": name, \"mode\": ..., \"threshold\": n }");
            AnimatorController::Condition cond;
            cond.parameter = c_.findParameter(c["parameter"].get<std::string>());
            if (cond.parameter < 0)
                return fail(cat + "/parameter", "no parameter \"" + c["parameter"].get<std::string>() + "\"");
            PT type = c_.parameters[size_t(cond.parameter)].type;
            std::string m = c["mode"].get<std::string>();
            bool fits;
            // Each branch sets the mode and whether it suits the type. "equals" fits an int but
            // not a float, and "ifNot" takes a bool but not a trigger.
            if (m == "if")
                cond.mode = M::If, fits = type == PT::Bool || type == PT::Trigger;
            else if (m == "ifNot")
                cond.mode = M::IfNot, fits = type == PT::Bool;
            else if (m == "greater")
                cond.mode = M::Greater, fits = type == PT::Float || type == PT::Int;
            else if (m == "less")
                cond.mode = M::Less, fits = type == PT::Float || type == PT::Int;
            else if (m == "equals")
                cond.mode = M::Equals, fits = type == PT::Int;
            else if (m == "notEqual")
                cond.mode = M::NotEqual, fits = type == PT::Int;
            else
                return fail(cat + "/mode", "expected if, ifNot, greater, less, equals or notEqual");
            if (!fits)
                return fail(cat + "/mode", "\"" + m + "\" does not apply to a " +
                                               AnimatorController::typeName(type) + " parameter");
            // A threshold given with if or ifNot is not read, and cond.threshold keeps its 0.
            bool needsThreshold = cond.mode != M::If && cond.mode != M::IfNot;
            if (needsThreshold) {
                if (!c.contains("threshold") || !c["threshold"].is_number())
                    return fail(cat + "/threshold", "expected a number");
                cond.threshold = c["threshold"].get<float>();
            }
            out.push_back(cond);
        }
        return true;
    }

    AnimatorController& c_;
    std::string& error_;
    std::map<std::string, std::string> machineDefaults_;  // machine path -> default child path
    std::vector<Pending> pending_;
};

}  // namespace

// The names are the spellings that parameters() accepts, as they appear in error messages.
const char* AnimatorController::typeName(ParamType t) {
    switch (t) {
        case ParamType::Float:
            return "float";
        case ParamType::Int:
            return "int";
        case ParamType::Bool:
            return "bool";
        case ParamType::Trigger:
            return "trigger";
    }
    return "?";
}

// Linear search for an exact match. The Reader also calls it while states are still being added,
// when -1 may only mean "not read yet".
int AnimatorController::findState(std::string_view fullPath) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPath == fullPath) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Uses neither the cache nor the log, so each call builds a separate object. On a refused document
// it returns null with the reason in error.
std::shared_ptr<const AnimatorController> AnimatorController::fromJson(const std::string& controllerName,
                                                                       const nlohmann::json& doc,
                                                                       std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    c->name = controllerName;
    Reader r(*c, error);
    if (!r.run(doc)) return nullptr;
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::find(const std::string& controllerName) {
    auto& c = cache();
    if (auto it = c.loaded.find(controllerName); it != c.loaded.end()) return it->second;
    // A name that failed is answered from memory, so repeated requests neither read the file nor
    // log again.
    if (c.failed.count(controllerName)) return nullptr;
    std::string file = "anim/" + controllerName + ".controller.json";
    std::string error;
    std::shared_ptr<const AnimatorController> ctrl;
    if (auto text = readWholeFile(Paths::content(file), error)) {
        ContentJsonFault fault;
        auto doc = parseContentJson(*text, fault);
        if (!doc) {
            error = fault.place + ": " + fault.message;
        } else {
            // The Reader reports faults through error; the catch turns exceptions, such as those
            // of the JSON library, into a failed load as well.
            try {
                ctrl = fromJson(controllerName, *doc, error);
            } catch (const std::exception& e) {
                ctrl = nullptr;
                error = std::string("cannot load: ") + e.what();
            }
        }
    }
    if (!ctrl) {
        log("anim: controller " + file + ": " + error);
        c.failed.insert(controllerName);
        return nullptr;
    }
    c.loaded[controllerName] = ctrl;
    return ctrl;
}

// Forgets failures too, so those names are tried again. Controllers still in use live on through
// their shared_ptr, and a later find builds a new object beside them.
void AnimatorController::clearCache() {
    cache() = Cache{};
}

}  // namespace engine
