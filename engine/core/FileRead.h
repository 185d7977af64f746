#pragma once
// Reading a whole file that came from outside (content, scripts, configuration): a folder, a
// device, an unreadable or over-long path, or a file past the size cap is an error to report,
// never an exception or an endless read.

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

constexpr size_t kMaxReadBytes = size_t{256} << 20;  // no content file comes close

// The file's bytes, or nullopt with `error` saying why (without the path: callers add it).
std::optional<std::string> readWholeFile(const std::string& path, std::string& error,
                                         size_t maxBytes = kMaxReadBytes);

// True when the path names a regular file; never throws, whatever the path.
bool isRegularFile(const std::string& path);

}  // namespace engine
