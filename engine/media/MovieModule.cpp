/*
 * Finds the decoding library, loads it with dlopen and shares one handle among its users by
 * reference counting. Acquiring returns the module already held, or else tries the candidate paths
 * in order and gathers the reason each one failed. When the last shared pointer goes, the
 * destructor closes the handle.
 */
#include "engine/media/MovieModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <vector>

#ifndef SW_MOVIE_MODULE_NAME
#define SW_MOVIE_MODULE_NAME "libswmovie.so"
#endif
#ifndef SW_MOVIE_MODULE_DIR
#define SW_MOVIE_MODULE_DIR ""
#endif

namespace engine {
namespace {

std::mutex& guard() {
    static std::mutex m;
    return m;
}
// Weak, so this record alone does not keep the library loaded; it expires with the last user's
// shared pointer.
std::weak_ptr<MovieModule>& current() {
    static std::weak_ptr<MovieModule> held;
    return held;
}
std::string& testPath() {
    static std::string path;
    return path;
}

// Next to the executable first (the shipped layout), then the build's own output folder (tests
// and tools run from elsewhere in the build tree), then the loader's search path (a phone's
// app library folder).
std::vector<std::string> candidates() {
    if (!testPath().empty()) return {testPath()};
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back((exe.parent_path() / SW_MOVIE_MODULE_NAME).string());
    std::string built = SW_MOVIE_MODULE_DIR;
    if (!built.empty()) out.push_back(built + "/" + SW_MOVIE_MODULE_NAME);
    out.emplace_back(SW_MOVIE_MODULE_NAME);
    return out;
}

}  // namespace

std::shared_ptr<MovieModule> MovieModule::acquire(std::string& error) {
    std::lock_guard lock(guard());
    // A module still held wins over the search, so a test path set meanwhile has no effect until
    // it is released.
    if (auto held = current().lock()) return held;
    std::string tried;
    auto note = [&tried](const std::string& why) { tried += (tried.empty() ? "" : "; ") + why; };
    for (const std::string& path : candidates()) {
        // A bare file name has no slash and skips this check, because dlopen looks it up in the
        // loader's search path.
        if (path.find('/') != std::string::npos && !std::filesystem::exists(path)) {
            note(path + ": no such file");
            continue;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            note(why ? why : path + ": cannot be loaded");
            continue;
        }
        auto abi = reinterpret_cast<SwMovieCodecAbiFn>(dlsym(handle, "swMovieCodecAbi"));
        auto create = reinterpret_cast<SwMovieCodecCreateFn>(dlsym(handle, "swMovieCodecCreate"));
        // The version is compared before create is called, since a codec can be used only if both
        // sides agree on its class layout.
        if (!abi || !create || abi() != kMovieCodecAbi) {
            note(path + ": not a movie module of this build");
            dlclose(handle);
            continue;
        }
        std::shared_ptr<MovieModule> module(new MovieModule(handle, create));
        current() = module;
        return module;
    }
    error = "the movie module cannot be loaded (" + tried + ")";
    return nullptr;
}

bool MovieModule::loaded() {
    std::lock_guard lock(guard());
    return !current().expired();
}

void MovieModule::setPathForTests(std::string path) {
    std::lock_guard lock(guard());
    testPath() = std::move(path);
}

std::unique_ptr<MovieCodec> MovieModule::create() const {
    return std::unique_ptr<MovieCodec>(create_());
}

MovieModule::~MovieModule() {
    dlclose(handle_);
}

}  // namespace engine
