#pragma once
// A content file that cannot be used: which file, where in it, and why.

#include <string>

namespace engine {

struct LoadError {
    std::string file;
    std::string path;  // JSON pointer, or "line L, column C" for a parse error
    std::string message;
    std::string text() const { return file + ": " + (path.empty() ? "" : path + ": ") + message; }
};

}  // namespace engine
