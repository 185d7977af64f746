/*
 * Checks what a path names, then reads the file into memory in fixed blocks under a size cap.
 * Ordinary failures come back as nullopt with a short reason in the caller's error string, which
 * is left untouched on success.
 */
#include "engine/core/FileRead.h"

#include <filesystem>
#include <fstream>

namespace engine {

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error, size_t maxBytes) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read the file";
        return std::nullopt;
    }
    if (std::filesystem::is_directory(status)) {
        error = "is a folder, not a file";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "is not a regular file";
        return std::nullopt;
    }
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read the file";
            return std::nullopt;
        }
        std::string out;
        char buf[65536];
        // The last block usually comes up short, which fails the stream although bytes arrived, so
        // gcount decides: 70000 bytes come as 65536, then 4464.
        while (in.read(buf, sizeof buf) || in.gcount() > 0) {
            out.append(buf, static_cast<size_t>(in.gcount()));
            // Checked per block, so a file of exactly maxBytes passes.
            if (out.size() > maxBytes) {
                error = "is larger than " + std::to_string(maxBytes) + " bytes";
                return std::nullopt;
            }
        }
        if (in.bad()) {
            error = "read error";
            return std::nullopt;
        }
        return out;
    } catch (const std::exception& e) {
        error = std::string("read error: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace engine
