#pragma once
// Scripted play: a plain-text script of timed steps, one per line, `#` starts a comment:
//
//   0.5  expect-scene Sandbox
//   1.0  press /GamePlay/HUD/PunchButton
//   2    expect-log spinner turned
//   3    quit
//
// A step runs at the first frame whose real clock (seconds since start) has reached its time.
// Modules add the actions they understand; a failed expectation is printed with its line and
// makes the run fail once the script is over.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/System.h"

namespace engine {

struct ScriptStep {
    int line = 0;
    double time = 0;
    std::string action;
    std::vector<std::string> args;  // words after the action
    std::string rest;               // everything after the action, as written
};

class ScriptPlayer : public System {
  public:
    // An action returns an empty string when it did its work or its expectation held, else
    // what was expected and what was found.
    using Action = std::function<std::string(const ScriptStep&)>;
    struct ActionSpec {
        int minArgs = 0;
        Action run;
    };

    static void addAction(const std::string& name, int minArgs, Action run);
    static bool knows(const std::string& name);

    // Parse a script; on a fault, `error` names the line and the player holds no steps.
    bool parse(const std::string& text, const std::string& fileName, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    void beginFrame() override;
    FrameOrder order() const override { return FrameOrder::ScriptedInput; }

    static constexpr size_t kMaxScriptBytes = size_t{4} << 20;
    static constexpr double kMaxStepTime = 86400;  // a day of play
    static constexpr int kLoggedFailures = 100;

    bool finished() const { return next_ >= steps_.size(); }
    const ScriptStep* nextStep() const;  // the first step not run yet; null when finished
    size_t stepsLeft() const { return steps_.size() - next_; }
    int failures() const { return failures_; }
    const std::vector<std::string>& report() const { return report_; }  // one line per failure

  private:
    void run(const ScriptStep& s);

    std::string file_;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    int failures_ = 0;
    std::vector<std::string> report_;
};

// The actions every build has: expect-scene, expect-active, expect-inactive, expect-log,
// reload-scene, quit,
// and placeholders for those whose modules are not in this build.
void registerCoreScriptActions();

}  // namespace engine
