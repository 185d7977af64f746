#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"

namespace engine {

void SceneManager::load(const std::string& name) {
    Engine::current().sceneManager().pending = name;
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->name_ = name;
    std::string file = SceneBuilder::sceneFile(name);
    AsyncLoad* raw = op.get();
    // Reading and parsing happen off the main thread; objects are made on it, at a frame's end.
    op->parsed_ = std::async(std::launch::async, [raw, file]() -> std::shared_ptr<const nlohmann::json> {
        raw->progress_ = 0.1f;
        auto doc = parseContentFile(file, raw->error_);
        raw->progress_ = 0.9f;
        if (!doc) return nullptr;
        return std::make_shared<const nlohmann::json>(std::move(*doc));
    });
    Engine::current().sceneManager().async.push_back(op);
    return op;
}

std::string SceneManager::activeSceneName() {
    return Engine::current().scene().name();
}

std::optional<LoadError> SceneManager::loadNow(const std::string& name) {
    auto& e = Engine::current();
    return e.sceneManager().loadNow(e, name);
}

std::optional<LoadError> SceneManager::lastError() {
    return Engine::current().sceneManager().lastError;
}

std::optional<LoadError> SceneManagerState::install(Engine& e, const std::string& name,
                                                    const nlohmann::json& doc, const std::string& file) {
    Built b = SceneBuilder::buildScene(file, doc);
    if (!b) {
        log("scene \"" + name + "\" not loaded: " + b.error->text());
        lastError = b.error;
        return b.error;
    }
    lastError.reset();
    e.installScene(std::make_unique<Scene>(name), std::move(b.roots));
    log("scene \"" + name + "\" loaded");
    return std::nullopt;
}

std::optional<LoadError> SceneManagerState::loadNow(Engine& e, const std::string& name) {
    std::string file = SceneBuilder::sceneFile(name);
    LoadError err;
    auto doc = parseContentFile(file, err);
    if (!doc) {
        log("scene \"" + name + "\" not loaded: " + err.text());
        lastError = err;
        return err;
    }
    return install(e, name, *doc, file);
}

void SceneManagerState::endOfFrame(Engine& e) {
    for (size_t i = 0; i < async.size();) {
        auto op = async[i];
        if (finishAsyncInFrame) op->parsed_.wait();
        if (op->parsed_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        async.erase(async.begin() + static_cast<long>(i));
        auto doc = op->parsed_.get();
        std::optional<LoadError> err;
        if (!doc) {
            log("scene \"" + op->name_ + "\" not loaded: " + op->error_.text());
            err = op->error_;
            lastError = err;
        } else {
            err = install(e, op->name_, *doc, SceneBuilder::sceneFile(op->name_));
        }
        op->failed_ = err.has_value();
        op->progress_ = 1.0f;
        op->done_ = true;
        return;  // one scene change per frame
    }
    if (!pending.empty()) {
        std::string name = std::move(pending);
        pending.clear();
        loadNow(e, name);
    }
}

}  // namespace engine
