/*
 * Owns a uniquely named directory for the life of the object and offers helpers that build paths
 * in it and read or write whole files as raw bytes.
 */
#pragma once
// A fresh temporary folder per test, removed afterwards.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sw-services-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code form does not report failures by throwing, which would end the process
        // from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is returned.
        std::ofstream(path_ / name, std::ios::binary) << text;
        return file(name);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
