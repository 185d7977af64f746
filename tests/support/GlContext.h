#pragma once
// Which OpenGL context the GL tests ask for. CI runs them on both: desktop OpenGL 3.3 core, and
// OpenGL ES 3.0 (the phone's API) when SW_TEST_GL=gles is in the environment.

#include <cstdlib>
#include <string_view>

namespace testing_support {

inline bool testsOnGles() {
    const char* v = std::getenv("SW_TEST_GL");
    return v && std::string_view(v) == "gles";
}

// A run asked for ES on a display: no context there is a fault, not a reason to skip.
inline bool glesMissingIsAFault() {
    return testsOnGles() && std::getenv("DISPLAY");
}

}  // namespace testing_support
