#pragma once
// A stand-in receiver for UI bindings in test and demo scenes: every operation writes one line
// to the debug log ("LABEL: OP VALUE"), and each named axis in `watchAxes` is logged whenever
// its raw value, to a tenth, changes ("LABEL: axis NAME 0.3"), so scripted runs can check what
// the controls did.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class BindingLogger : public Behaviour {
  public:
    std::string label = "logger";
    std::vector<std::string> watchAxes;

    static void describe(Describe<BindingLogger>& d);
    void update() override;

    void call() { write("call", ""); }
    void logBool(bool v) { write("logBool", v ? "true" : "false"); }
    void logInt(int v) { write("logInt", std::to_string(v)); }
    void logFloat(float v);
    void logString(std::string v) { write("logString", v); }
    void logObject(GameObject* o);

  private:
    void write(const char* op, const std::string& value);
    std::vector<int> lastTenths_;
};

}  // namespace engine
