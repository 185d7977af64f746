/*
 * Runs an engine against throwaway folders and advances it only when a test asks. Harness and
 * TempContent each make a temporary folder, point the engine's global paths at it and delete it
 * when destroyed; TempContent also restores the previous content folder.
 */
#include "tests/support/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace testing_support {

// mkdtemp fills in the X's in place, so it needs a writable buffer. The result is empty on
// failure.
std::string makeTempDir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string();
}

Harness::Harness() {
    engine::Log::setEcho(std::getenv("SW_TEST_LOG") != nullptr);
    engine::Log::clear();
    dataDir_ = makeTempDir("sw-test-data");
    engine::Paths::setDataDir(dataDir_);
    // Keep the user's own configuration out of every test.
    setenv("XDG_CONFIG_HOME", (dataDir_ + "/config").c_str(), 1);
    // Built last, once the paths and the environment are in place.
    engine_ = std::make_unique<engine::Engine>();
}

Harness::~Harness() {
    // The engine goes before its data folder does. The error_code form of remove_all reports
    // failure without throwing from a destructor.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

std::string Harness::load(const std::string& scene) {
    auto err = engine::SceneManager::loadNow(scene);
    return err ? err->text() : std::string();
}

void Harness::step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine_->frame(dt);
}

void Harness::runFor(double realSeconds, double dt) {
    // The small allowance absorbs rounding: sixty frames of 1/60 s may add up to slightly under 1
    // and would otherwise cost an extra frame.
    double end = engine::Time::unscaledTime() + realSeconds - 1e-9;
    while (engine::Time::unscaledTime() < end) engine_->frame(dt);
}

engine::GameObject* Harness::find(const std::string& p) const {
    return engine::find(p);
}

std::optional<nlohmann::json> Harness::field(const std::string& path, const std::string& type,
                                             const std::string& name) const {
    auto* o = find(path);
    if (!o) return std::nullopt;
    for (auto& c : o->components())
        if (c->typeInfo() && c->typeInfo()->name == type)
            if (auto* f = c->typeInfo()->field(name)) return f->save(*c);
    return std::nullopt;
}

TempContent::TempContent() : previous_(engine::Paths::contentDir()) {
    dir_ = makeTempDir("sw-test-content");
    engine::Paths::setContentDir(dir_);
}

TempContent::~TempContent() {
    engine::Paths::setContentDir(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void TempContent::write(const std::string& relative, const std::string& text) {
    auto p = std::filesystem::path(dir_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

}  // namespace testing_support
