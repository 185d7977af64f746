/*
 * Runs a text script of timed steps against the game and records which of them failed. parse
 * checks each line against a shared table of actions and stores it as a step; beginFrame then runs
 * the steps whose time has come, in file order, and run keeps a report line for each failure.
 * Since parse refuses unknown names, actions have to be registered before a script that uses them
 * is parsed. registerCoreScriptActions fills the table with the basic actions and with
 * placeholders for names no module has registered yet.
 */
#include "engine/core/ScriptPlayer.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// One table for all players, built on first use, so an action can be registered from any place and
// at any time, even during static initialization.
std::map<std::string, ScriptPlayer::ActionSpec>& actions() {
    static std::map<std::string, ScriptPlayer::ActionSpec> a;
    return a;
}

// Strips blanks at both ends and keeps inner spacing; text of blanks alone gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

// Registering a name again replaces the earlier action, which is how a module takes over a
// placeholder.
void ScriptPlayer::addAction(const std::string& name, int minArgs, Action run) {
    actions()[name] = {minArgs, std::move(run)};
}

bool ScriptPlayer::knows(const std::string& name) {
    return actions().count(name) > 0;
}

// Replaces the steps held so far and starts again from the first. Each fault ends the parse at
// once and empties steps_, so a script is taken whole or not at all and finished() is true after a
// failure.
bool ScriptPlayer::parse(const std::string& text, const std::string& fileName, std::string& error) {
    file_ = fileName;
    steps_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastTime = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        auto where = fileName + ":" + std::to_string(lineNo) + ": ";
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();  // a CR LF line end is one line end
        // Anything else that some reader could take for a line break would hide steps here.
        for (char ch : raw)
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') {
                // The comparison is made on the unsigned value, so bytes from 0x80 up, as in UTF-8
                // names, are accepted.
                error = where + "a control character (code " + std::to_string(static_cast<int>(ch)) +
                        ") inside a line; steps are separated by plain line ends";
                steps_.clear();
                return false;
            }
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string timeText, action;
        words >> timeText >> action;
        char* end = nullptr;
        double t = std::strtod(timeText.c_str(), &end);
        // The whole word has to be a number: "1.5s" fails because text is left over. strtod also
        // reads "inf" and "nan", which the finite check turns away.
        if (end == timeText.c_str() || *end != '\0' || !std::isfinite(t) || t < 0) {
            error = where + "a step starts with a time in seconds, not \"" + timeText + "\"";
            steps_.clear();
            return false;
        }
        if (t > kMaxStepTime) {
            error = where + "a step time past " + std::to_string(static_cast<int>(kMaxStepTime)) +
                    " seconds would never come";
            steps_.clear();
            return false;
        }
        if (action.empty()) {
            error = where + "no action after the time";
            steps_.clear();
            return false;
        }
        auto it = actions().find(action);
        if (it == actions().end()) {
            error = where + "unknown action \"" + action + "\"";
            steps_.clear();
            return false;
        }
        ScriptStep s;
        s.line = lineNo;
        s.time = t;
        s.action = action;
        for (std::string w; words >> w;) s.args.push_back(w);
        // The search starts behind the time, and rest keeps the spacing that args loses: "1.0
        // press /A  B" gives the args "/A" and "B" but the rest "/A  B".
        size_t at = line.find(action, timeText.size());
        s.rest = trim(line.substr(at + action.size()));
        // Only a minimum is enforced; extra words are kept in args and rest.
        if (static_cast<int>(s.args.size()) < it->second.minArgs) {
            error = where + action + " needs " + std::to_string(it->second.minArgs) + " argument(s)";
            steps_.clear();
            return false;
        }
        // beginFrame stops at the first step that is not due, so an earlier time after a later one
        // would run late. Equal times are allowed and run in file order.
        if (t < lastTime) {
            error = where + "steps must be in time order (" + timeText + " comes after a later step)";
            steps_.clear();
            return false;
        }
        lastTime = t;
        steps_.push_back(std::move(s));
    }
    return true;
}

bool ScriptPlayer::loadFile(const std::string& path, std::string& error) {
    std::string why;
    auto text = readWholeFile(path, why, kMaxScriptBytes);
    // A file that cannot be read, or is larger than the limit, returns before parse, so the steps
    // of an earlier script stay in place.
    if (!text) {
        error = path + ": cannot read the script: " + why;
        return false;
    }
    return parse(*text, path, error);
}

const ScriptStep* ScriptPlayer::nextStep() const {
    return finished() ? nullptr : &steps_[next_];
}

void ScriptPlayer::beginFrame() {
    // Unscaled time keeps the script going while timeScale is 0. The small tolerance covers
    // rounding in summed frame times: ten frames of 0.1 add up to slightly less than 1.0, yet a
    // step at 1.0 runs on the tenth. next_ moves on before the action runs, so nextStep() called
    // from inside an action gives the following step.
    double now = Time::unscaledTime();
    while (next_ < steps_.size() && steps_[next_].time <= now + 1e-9) run(steps_[next_++]);
}

void ScriptPlayer::run(const ScriptStep& s) {
    // The lookup cannot miss: parse checked the name, and actions are replaced but never removed.
    auto it = actions().find(s.action);
    std::string problem = it->second.run(s);
    if (problem.empty()) return;
    ++failures_;
    std::string line = file_ + ":" + std::to_string(s.line) + ": " + s.action + (s.rest.empty() ? "" : " ") +
                       s.rest + ": " + problem;
    // The report gets every failure, the log only the first kLoggedFailures: number 100 is logged
    // together with the closing note, number 101 only goes to the report.
    report_.push_back(line);
    // A script of many failing steps must not flood the log that later expect-log steps search.
    if (failures_ <= kLoggedFailures) log("script: " + line);
    if (failures_ == kLoggedFailures) log("script: later failures are in the final report only");
}

void registerCoreScriptActions() {
    ScriptPlayer::addAction("expect-scene", 1, [](const ScriptStep& s) -> std::string {
        std::string name = SceneManager::activeSceneName();
        if (name == s.args[0]) return {};
        return "expected scene " + s.args[0] + ", found " + (name.empty() ? "(none)" : name);
    });
    // Builds both checks from one body; wanted is the state that counts as success.
    auto expectActive = [](bool wanted) {
        return [wanted](const ScriptStep& s) -> std::string {
            GameObject* o = find(s.args[0]);
            // Without a leading slash the argument is a name, and finding nothing means no active
            // object has it: "expect-inactive Door" then passes. A path such as "/Door" has to
            // exist, so a missing object fails both checks.
            if (!o && !s.args[0].empty() && s.args[0][0] != '/') {
                if (!wanted) return {};  // no active object of that name: it is not active
                return "expected active, found no active object named " + s.args[0];
            }
            if (!o)
                return std::string("expected ") + (wanted ? "active" : "inactive") + ", found no such object";
            if (o->activeInHierarchy() == wanted) return {};
            return std::string("expected ") + (wanted ? "active" : "inactive") + ", found " +
                   (wanted ? "inactive" : "active");
        };
    };
    ScriptPlayer::addAction("expect-active", 1, expectActive(true));
    ScriptPlayer::addAction("expect-inactive", 1, expectActive(false));
    // Searches for rest and not args, so a phrase of several words is matched with its spacing.
    ScriptPlayer::addAction("expect-log", 1, [](const ScriptStep& s) -> std::string {
        if (Log::contains(s.rest)) return {};
        return "expected a log line containing \"" + s.rest + "\", found none";
    });
    // The scene the game is in, built again from its file at the end of the frame: restarts
    // and their cost, as a player retrying a level sees them.
    ScriptPlayer::addAction("reload-scene", 0, [](const ScriptStep&) -> std::string {
        std::string name = SceneManager::activeSceneName();
        if (name.empty()) return "no scene is loaded to reload";
        SceneManager::load(name);
        return {};
    });
    ScriptPlayer::addAction("quit", 0, [](const ScriptStep&) -> std::string {
        Engine::current().quit();
        return {};
    });
    // Actions whose modules may not be in this build; a module that has them registers over these.
    for (auto [name, min] : std::initializer_list<std::pair<const char*, int>>{{"press", 1},
                                                                               {"down", 1},
                                                                               {"up", 1},
                                                                               {"key", 2},
                                                                               {"touch", 2},
                                                                               {"drag", 5},
                                                                               {"stick", 3},
                                                                               {"stick-release", 1},
                                                                               {"screenshot", 1},
                                                                               {"expect-key", 2},
                                                                               {"expect-event", 1}}) {
        std::string n = name;
        // Registration order does not matter: a module that came first keeps its action, and one
        // that comes later overwrites the placeholder.
        if (!ScriptPlayer::knows(n))
            ScriptPlayer::addAction(n, min, [n](const ScriptStep& s) -> std::string {
                // All placeholders share this one set, because they come from the same lambda, so
                // it holds names and each name is announced once.
                static std::set<std::string> told;
                if (told.insert(n).second)
                    log("script: line " + std::to_string(s.line) + ": " + n + " is not available yet");
                // An empty result counts as success, so a script that uses these actions still
                // runs to its end without a failure.
                return {};
            });
    }
}

}  // namespace engine
