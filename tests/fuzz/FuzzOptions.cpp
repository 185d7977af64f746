// Command-line values: the input split at NUL bytes is an argument list. Parsing either
// succeeds with values in range or fails with a message; it never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"steelwarden"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Options o;
    std::string error;
    if (parseOptions(static_cast<int>(args.size()), argv.data(), o, error)) {
        if (!(o.dt > 0 && o.dt <= 1) || o.frames < -1 || o.fpsCap < 0 || o.width < 160 || o.height < 120)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
