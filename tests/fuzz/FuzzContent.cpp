// Scene and prefab files: the first byte picks which (even: scene, odd: prefab), the rest is the
// file. A prefab is used by a one-object scene. The scene is loaded into an engine set up as a
// headless run has it and played for two frames, so components wake with the fuzzed fields and
// load what those fields name. Every input must end as a running scene or one load error that
// names its file; a crash, a sanitizer report or an exception out of the loader is a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppTypes.h"
#include "engine/anim/AnimSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;

void write(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The game's content seen through links, with scenes/ and prefabs/ as real folders of their own
// so the fuzzed files can sit beside the real prefabs.
std::string contentMirror() {
    std::string dir = fs::temp_directory_path().string() + "/sw_fuzz_content_" + std::to_string(getpid());
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir + "/scenes");
    fs::create_directories(dir + "/prefabs");
    for (auto& e : fs::directory_iterator(SW_CONTENT_DIR, ec)) {
        auto name = e.path().filename().string();
        if (name != "scenes" && name != "prefabs") fs::create_symlink(e.path(), dir + "/" + name, ec);
    }
    for (auto& e : fs::directory_iterator(std::string(SW_CONTENT_DIR) + "/prefabs", ec))
        fs::copy_file(e.path(), dir + "/prefabs/" + e.path().filename().string(), ec);
    write(dir + "/scenes/Empty.scene.json", R"({"objects": []})");
    return dir;
}

struct Game {
    std::string content;
    std::unique_ptr<engine::Engine> engine;
    Game() {
        engine::Log::setEcho(false);
        char data[] = "/tmp/sw_fuzz_data_XXXXXX";
        if (mkdtemp(data)) engine::Paths::setDataDir(data);
        content = contentMirror();
        engine::Paths::setContentDir(content);
        engine = std::make_unique<engine::Engine>();
        registerAppTypes();
        engine::addPhysics(*engine);
        engine::installAnim(*engine);
        engine::Store::get();
        engine->addSystem<engine::RenderSystem>();
        engine->sceneManager().finishAsyncInFrame = true;
        engine::installAudio(*engine, false);
        engine::installInput(*engine, false);
        engine::installUi(*engine);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    engine::Prefabs::clear();
    if (data[0] & 1) {
        write(game.content + "/prefabs/Fuzzed.prefab.json", text);
        text = R"({"objects": [{"prefab": "Fuzzed"}]})";
    }
    write(game.content + "/scenes/Fuzzed.scene.json", text);
    if (auto err = engine::SceneManager::loadNow("Fuzzed")) {
        if (err->file.empty() || err->message.empty()) std::abort();  // an error says where and what
    } else {
        game.engine->frame(1.0 / 60.0);
        game.engine->frame(1.0 / 60.0);
    }
    if (engine::SceneManager::loadNow("Empty")) std::abort();
    engine::Log::clear();
    return 0;
}
