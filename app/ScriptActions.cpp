/*
 * Adds the script actions that drive and check the running game: calling operations, placing and
 * spawning objects, and comparing fields, the time scale, stored keys and analytics events. The
 * helpers above the registration turn script text into numbers, booleans, vectors and tolerances,
 * and compareField weighs them against a field saved as JSON. Each action returns an empty string
 * when it succeeds and otherwise a message saying what was expected.
 */
#include "app/ScriptActions.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/Instantiate.h"
#include "engine/core/LoadError.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/store/Store.h"

namespace {

// The text must be a number to its last character, so "1.5 " with a trailing blank fails. Callers
// must test the result, as out is written either way.
bool asNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

// The stored value as text, whatever its type.
std::string storedText(engine::Store& store, const std::string& key) {
    // Each getter is asked with a default that no ordinary value should equal; getting that
    // default back means trying the next type. The order is text, whole number, float.
    const std::string none = "\x01";
    std::string s = store.getString(key, none);
    if (s != none) return s;
    int i = store.getInt(key, INT_MIN);
    if (i != INT_MIN) return std::to_string(i);
    float f = store.getFloat(key, NAN);
    // NaN never equals itself, so this default has to be recognised with isnan.
    if (!std::isnan(f)) {
        char buf[32];
        // Six significant digits hide float noise: a stored 0.1f reads "0.1", not 0.100000001.
        std::snprintf(buf, sizeof buf, "%g", f);
        return buf;
    }
    return s;
}

// "VALUE" or "VALUE~TOLERANCE" (also "VALUE ~TOLERANCE"): the value and the tolerance it carries.
struct Wanted {
    std::string text;
    std::optional<double> tolerance;
};
// Splits at the last tilde: "1,2,3 ~0.5" gives the text "1,2,3" and the tolerance 0.5. Without a
// tilde the tolerance stays unset and each caller picks its own default. A tilde followed by
// something other than a number is an error, so a plain text with a tilde in it cannot be checked.
std::optional<Wanted> splitTolerance(std::string w, std::string& problem) {
    Wanted out;
    if (auto tilde = w.rfind('~'); tilde != std::string::npos) {
        double t = 0;
        if (!asNumber(w.substr(tilde + 1), t) || t < 0) {
            problem =
                "a tolerance after ~ must be a number of at least 0, found \"" + w.substr(tilde + 1) + "\"";
            return std::nullopt;
        }
        out.tolerance = t;
        w.erase(tilde);
        while (!w.empty() && (w.back() == ' ' || w.back() == '\t')) w.pop_back();
    }
    out.text = w;
    return out;
}

bool asBool(const std::string& s, bool& out) {
    if (s == "true" || s == "1") return out = true, true;
    // out receives false while the function returns true: the return value says whether the word
    // was understood, not what it means.
    if (s == "false" || s == "0") return out = false, true;
    return false;
}

// Numbers of a vector written "1,2,3", "1 2 3" or "[1, 2, 3]".
std::vector<double> numbersIn(std::string s) {
    // Separators become blanks, so all three spellings split into the same words. "[1, 2, 3]"
    // gives three numbers; one bad word, as in "1,x,3", empties the whole result.
    for (char& c : s)
        if (c == ',' || c == '[' || c == ']') c = ' ';
    std::vector<double> out;
    std::istringstream in(s);
    std::string word;
    while (in >> word) {
        double d = 0;
        if (!asNumber(word, d)) return {};
        out.push_back(d);
    }
    return out;
}

// Compares a described field, as saved, with the script's text; empty when they agree.
std::string compareField(const nlohmann::json& found, const Wanted& want) {
    // This default absorbs the rounding of floats; it applies to numbers and vectors, while
    // booleans and texts must match exactly.
    double tol = want.tolerance.value_or(0.001);
    const std::string& w = want.text;
    // dump() would put quotes round a string, so strings are taken as they are.
    std::string shown = found.is_string() ? found.get<std::string>() : found.dump();
    if (found.is_boolean()) {
        bool b = false;
        if (!asBool(w, b)) return "expected " + w + ", which is not true/false/1/0, for a bool field";
        return b == found.get<bool>() ? "" : "expected " + w + ", found " + shown;
    }
    if (found.is_number()) {
        double d = 0;
        if (!asNumber(w, d)) return "expected " + w + ", which is not a number, found " + shown;
        return std::fabs(found.get<double>() - d) <= tol ? "" : "expected " + w + ", found " + shown;
    }
    // The first element decides how the array is read. Texts are joined without blanks, so the
    // script must write "a,b" and not "a, b".
    if (found.is_array() && !found.empty() && !found[0].is_number()) {
        // A list of texts (a renderer's materials): written as a,b,c.
        std::string joined;
        for (const auto& e : found)
            joined += (joined.empty() ? "" : ",") + (e.is_string() ? e.get<std::string>() : e.dump());
        return joined == w ? "" : "expected " + w + ", found " + joined;
    }
    if (found.is_array()) {
        auto nums = numbersIn(w);
        // Sizes must agree before elements are compared; this also keeps the index within both
        // lists.
        bool same = nums.size() == found.size();
        for (size_t i = 0; same && i < nums.size(); ++i)
            same = found[i].is_number() && std::fabs(found[i].get<double>() - nums[i]) <= tol;
        return same ? "" : "expected " + w + ", found " + shown;
    }
    // A reference that is saved as null can be written either way in the script.
    if (found.is_null()) return w == "null" || w == "none" ? "" : "expected " + w + ", found null";
    return shown == w ? "" : "expected " + w + ", found " + shown;
}

// Where an object stands, read as the described fields of a component would be.
std::optional<nlohmann::json> transformField(const engine::Transform& t, const std::string& name) {
    auto vec = [](engine::Vec3 v) { return nlohmann::json{v.x, v.y, v.z}; };
    if (name == "position") return vec(t.position());
    if (name == "localPosition") return vec(t.localPosition());
    if (name == "eulerAngles") return vec(t.eulerAngles());
    if (name == "localScale") return vec(t.localScale());
    return std::nullopt;
}

}  // namespace

// The number given to addAction is how many arguments an action needs. The lambdas index that many
// without a check of their own and test the size only for optional ones.
void registerAppScriptActions() {
    // Runs a described operation, as a button bound to it would: `call PATH COMPONENT.OP [ARG]`.
    engine::ScriptPlayer::addAction("call", 2, [](const engine::ScriptStep& s) -> std::string {
        engine::GameObject* o = engine::find(s.args[0]);
        if (!o) return "expected an object " + s.args[0] + ", found none";
        const std::string& spec = s.args[1];
        auto dot = spec.find('.');
        if (dot == std::string::npos) return "expected COMPONENT.OPERATION, found \"" + spec + "\"";
        std::string type = spec.substr(0, dot), name = spec.substr(dot + 1);
        // The first component whose type name matches is used; a second one of the same type on
        // the object is not reached. Components without type information are passed over.
        for (auto& c : o->components()) {
            const engine::TypeInfo* t = c->typeInfo();
            if (!t || t->name != type) continue;
            const engine::OpInfo* op = t->op(name);
            if (!op) return "expected an operation " + name + " on " + type + ", found none";
            engine::Value arg;
            std::string text = s.args.size() > 2 ? s.args[2] : "";
            double d = 0;
            bool b = false;
            // The operation's declared argument type decides how the text is read, so a wrong kind
            // of text fails here, before the operation runs.
            switch (op->arg) {
                case engine::ValueType::None:
                    break;
                case engine::ValueType::Bool:
                    if (!asBool(text, b))
                        return "expected true or false for " + name + ", found \"" + text + "\"";
                    arg = b;
                    break;
                case engine::ValueType::Int:
                case engine::ValueType::Float:
                    if (!asNumber(text, d))
                        return "expected a number for " + name + ", found \"" + text + "\"";
                    // A fraction is cut off for a whole-number argument: "2.7" calls the operation
                    // with 2.
                    if (op->arg == engine::ValueType::Int)
                        arg = static_cast<int>(d);
                    else
                        arg = static_cast<float>(d);
                    break;
                case engine::ValueType::String:
                    arg = text;
                    break;
                case engine::ValueType::Object:
                    // Leaving the argument out passes a null object.
                    arg = text.empty() ? nullptr : engine::find(text);
                    break;
            }
            op->call(*c, arg);
            return {};
        }
        return "expected a " + type + " on " + o->path() + ", found none";
    });
    // Puts an object where another stands (position and rotation): a test's hand moving the robot.
    engine::ScriptPlayer::addAction("place", 2, [](const engine::ScriptStep& s) -> std::string {
        engine::GameObject* o = engine::find(s.args[0]);
        if (!o) return "expected an object " + s.args[0] + ", found none";
        engine::GameObject* at = engine::find(s.args[1]);
        if (!at) return "expected an object " + s.args[1] + " to stand on, found none";
        // Scale and parent stay as they were.
        o->transform().setPositionAndRotation(at->transform().position(), at->transform().rotation());
        return {};
    });
    // Puts a copy of a prefab where an object stands, or METRES ahead of it along its level forward
    // and facing it: a test's fight brought to a level that has none.
    engine::ScriptPlayer::addAction("spawn", 2, [](const engine::ScriptStep& s) -> std::string {
        const std::string& name = s.args[0];
        // Prefabs are looked up by bare name, so anything that looks like a path is refused.
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            return "spawn takes a prefab name, not a path: " + name;
        engine::GameObject* at = engine::find(s.args[1]);
        if (!at) return "expected an object " + s.args[1] + " to spawn at, found none";
        float ahead = 0;
        if (s.args.size() > 2) {
            char* end = nullptr;
            ahead = std::strtof(s.args[2].c_str(), &end);
            // Refuses text with no number, trailing characters, infinity or NaN, and distances
            // over 1000 m either way.
            if (end == s.args[2].c_str() || *end || !std::isfinite(ahead) || std::fabs(ahead) > 1000)
                return "spawn's distance ahead must be a number of metres, not " + s.args[2];
        }
        engine::LoadError error;
        engine::GameObject* p = engine::Prefabs::get(name, &error);
        if (!p) return "no prefab " + name + ": " + error.text();
        auto& t = at->transform();
        engine::Vec3 fwd = t.forward();
        // Dropping the height keeps the distance level even when the object looks up or down. A
        // forward of (0, 0.6, 0.8) becomes (0, 0, 1), so 5 m ahead of (0, 1, 0) is (0, 1, 5). An
        // object looking straight up has no level direction left, and the world's forward is used
        // instead.
        fwd.y = 0;
        fwd = fwd.sqrLength() > 0 ? fwd.normalized() : engine::Vec3::forward();
        engine::Vec3 pos = t.position() + fwd * ahead;
        // With a distance the copy looks back along that direction; without one it takes the
        // object's own rotation.
        engine::Quat rot = ahead != 0 ? engine::Quat::lookRotation(-fwd) : t.rotation();
        engine::GameObject* copy = engine::Instantiate(*p, pos, rot);
        if (!copy) return "prefab " + name + " could not be copied";
        // The copy is switched on whatever active state it came with.
        copy->setActive(true);
        return {};
    });
    // Checks one field: `expect-field PATH COMPONENT.FIELD VALUE[~TOLERANCE]`. The Animator's
    // current state and the Transform's fields are read from the live object; other fields go
    // through the registered type's save, so they are compared in the form content stores them.
    engine::ScriptPlayer::addAction("expect-field", 3, [](const engine::ScriptStep& s) -> std::string {
        engine::GameObject* o = engine::find(s.args[0]);
        if (!o) return "expected an object " + s.args[0] + ", found none";
        const std::string& spec = s.args[1];
        auto dot = spec.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size())
            return "expected COMPONENT.FIELD, found \"" + spec + "\"";
        // The split is at the first dot; later dots stay in the field name.
        std::string type = spec.substr(0, dot), name = spec.substr(dot + 1);
        // The value is the rest of the line after the field, so texts may hold spaces.
        std::string w =
            s.rest.substr(s.rest.find(spec, s.rest.find(s.args[0]) + s.args[0].size()) + spec.size());
        // The field is searched for after the path, so a path holding the same text does not
        // confuse it. From "Robot Health.value 100 ~5" this leaves "100 ~5"; a blank rest becomes
        // an empty value.
        w.erase(0, w.find_first_not_of(" \t"));
        std::string problem;
        auto want = splitTolerance(w, problem);
        if (!want) return problem;
        // The animator's running state is no stored field, but scripts check a clip by it.
        if (type == "Animator" && name == "currentState") {
            auto* a = o->getComponent<engine::Animator>();
            if (!a) return "expected an Animator on " + o->path() + ", found none";
            return compareField(nlohmann::json(a->currentStateName()), *want);
        }
        if (type == "Transform") {
            auto found = transformField(o->transform(), name);
            if (!found)
                return "expected a Transform field position, localPosition, eulerAngles or localScale, "
                       "found " +
                       name;
            return compareField(*found, *want);
        }
        for (auto& c : o->components()) {
            const engine::TypeInfo* t = c->typeInfo();
            if (!t || t->name != type) continue;
            const engine::FieldInfo* f = t->field(name);
            if (!f) return "expected a field " + name + " on " + type + ", found none";
            nlohmann::json found = f->save(*c);
            std::string problem = compareField(found, *want);
            double asNum = 0;
            // The comparison stands when it passed, when the field is no number, or when the
            // script gave a tolerance or a number. Only a word set against a numeric field goes
            // on.
            if (problem.empty() || !found.is_number() || want->tolerance || asNumber(want->text, asNum))
                return problem;
            // A name where the field keeps a number (an enumeration): read the name the way
            // content would and compare what it stands for.
            auto probe = t->create();
            engine::LoadContext ctx;
            // The name is loaded into a throwaway component, which leaves the checked one
            // unchanged. If it does not load, the first mismatch is reported.
            if (!f->load(*probe, nlohmann::json(want->text), ctx)) return problem;
            // If the name loads as 2, the field passes when it holds 2 as well.
            return f->save(*probe) == found ? ""
                                            : "expected " + want->text + " (" + f->save(*probe).dump() +
                                                  "), found " + found.dump();
        }
        return "expected a " + type + " on " + o->path() + ", found none";
    });
    engine::ScriptPlayer::addAction("expect-timescale", 1, [](const engine::ScriptStep& s) -> std::string {
        std::string problem;
        // The whole rest of the line is read, so a tolerance may follow after a blank.
        auto want = splitTolerance(s.rest, problem);
        if (!want) return problem;
        double d = 0;
        if (!asNumber(want->text, d)) return "expected a number, found \"" + want->text + "\"";
        // The pause scale is 0.00001, so the default tolerance must be far finer than that.
        double tol = want->tolerance.value_or(1e-7);
        double found = engine::Time::timeScale();
        if (std::fabs(found - d) <= tol) return {};
        char buf[64];
        // Significant digits rather than fixed decimals, so a very small scale is not rounded to
        // zero in the message.
        std::snprintf(buf, sizeof buf, "%.7g", found);
        return "expected time scale " + want->text + ", found " + buf;
    });
    engine::ScriptPlayer::addAction("expect-key", 2, [](const engine::ScriptStep& s) -> std::string {
        auto& store = engine::Store::get();
        const std::string& key = s.args[0];
        std::string want = s.rest.substr(s.rest.find(key) + key.size());
        want.erase(0, want.find_first_not_of(" \t"));
        // Checked first, because storedText has no way to say that a key is absent.
        if (!store.hasKey(key)) return "expected " + want + ", found no value";
        std::string found = storedText(store, key);
        double a, b;
        // Two numbers are compared by size, so "1.0" matches a stored 1. The margin is one
        // millionth of the wanted value, but never below 0.000001: 5000000 allows a difference of
        // 5. Anything else must match as text.
        if (asNumber(want, a) && asNumber(found, b) ? std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a))
                                                    : want == found)
            return {};
        return "expected " + want + ", found " + found;
    });
    engine::ScriptPlayer::addAction("expect-event", 1, [](const engine::ScriptStep& s) -> std::string {
        auto* desktop = dynamic_cast<engine::DesktopAnalytics*>(&engine::AnalyticsService::get());
        // With any other analytics service there is no record to search, so the step fails instead
        // of passing unchecked.
        if (!desktop) return "no analytics record in this build";
        // Any one event holding the text is enough; its position and how often it occurs are not
        // checked.
        for (auto& e : desktop->events())
            if (e.find(s.rest) != std::string::npos) return {};
        return "expected an analytics event containing \"" + s.rest + "\", found none";
    });
}
