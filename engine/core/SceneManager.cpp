#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"

namespace engine {

// A parsed scene being built a root at a time, then preloading: the objects are owned here, in
// no scene, until the swap.
struct SceneBuildJob {
    std::shared_ptr<const nlohmann::json> doc;
    std::unique_ptr<SceneBuilder> builder;  // null once built
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Behaviour*> components;  // hierarchy order, owned by `roots`
    size_t preloaded = 0;
    bool prepared = false;  // preloaded, and the systems' work done: swapped in at the next slice
};

namespace {

// Hierarchy order: the scene's objects, then the templates it spawns from (a rocket drawn for the
// first time in play would stall that frame otherwise).
std::vector<Behaviour*> componentsOf(const Built& b) {
    std::vector<Behaviour*> out;
    auto collect = [&](auto& self, GameObject& g) -> void {
        for (auto& c : g.components()) out.push_back(c.get());
        for (auto& ch : g.children()) self(self, *ch);
    };
    for (auto& r : b.roots) collect(collect, *r);
    for (GameObject* t : b.templates) collect(collect, *t);
    return out;
}

}  // namespace

AsyncLoad::AsyncLoad() = default;
AsyncLoad::~AsyncLoad() = default;

void SceneManager::load(const std::string& name) {
    Engine::current().sceneManager().pending = name;
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(const std::string& name, bool swapWhenReady) {
    auto op = std::make_shared<AsyncLoad>();
    op->name_ = name;
    op->swapAllowed_ = swapWhenReady;
    std::string file = SceneBuilder::sceneFile(name);
    AsyncLoad* raw = op.get();
    // Reading and parsing happen off the main thread; objects are made on it, at frames' ends.
    op->parsed_ = std::async(std::launch::async, [raw, file]() -> std::shared_ptr<const nlohmann::json> {
        raw->progress_ = 0.1f;
        auto doc = parseContentFile(file, raw->error_);
        raw->progress_ = 0.5f;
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
                                                    const nlohmann::json& doc, const std::string& file,
                                                    std::chrono::steady_clock::time_point prepareUntil) {
    Built b = SceneBuilder::buildScene(file, doc);
    if (!b) {
        log("scene \"" + name + "\" not loaded: " + b.error->text());
        lastError = b.error;
        return b.error;
    }
    if (preloadInLoadNow) {
        for (Behaviour* c : componentsOf(b)) c->preload();
        while (!e.preloadSystems(prepareUntil) && std::chrono::steady_clock::now() < prepareUntil) {
        }
    }
    install(e, name, std::move(b.roots));
    return std::nullopt;
}

void SceneManagerState::install(Engine& e, const std::string& name,
                                std::vector<std::unique_ptr<GameObject>> roots) {
    lastError.reset();
    e.installScene(std::make_unique<Scene>(name), std::move(roots));
    log("scene \"" + name + "\" loaded");
}

std::optional<LoadError> SceneManagerState::loadNow(Engine& e, const std::string& name) {
    return loadAtOnce(e, name, std::chrono::steady_clock::time_point::max());
}

std::optional<LoadError> SceneManagerState::loadAtOnce(Engine& e, const std::string& name,
                                                       std::chrono::steady_clock::time_point prepareUntil) {
    std::string file = SceneBuilder::sceneFile(name);
    LoadError err;
    auto doc = parseContentFile(file, err);
    if (!doc) {
        log("scene \"" + name + "\" not loaded: " + err.text());
        lastError = err;
        return err;
    }
    return install(e, name, *doc, file, prepareUntil);
}

void SceneManagerState::finish(AsyncLoad& op, std::optional<LoadError> err) {
    if (err) {
        log("scene \"" + op.name_ + "\" not loaded: " + err->text());
        lastError = err;
    }
    op.job_.reset();
    op.failed_ = err.has_value();
    op.progress_ = 1.0f;
    op.done_ = true;
}

bool SceneManagerState::advance(Engine& e, AsyncLoad& op) {
    using Clock = std::chrono::steady_clock;
    auto began = Clock::now();
    auto timeLeft = [&] { return finishAsyncInFrame || Clock::now() - began < sliceBudget; };
    if (!op.job_) {
        if (finishAsyncInFrame) op.parsed_.wait();
        if (op.parsed_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        auto doc = op.parsed_.get();
        if (!doc) {
            finish(op, op.error_);
            return true;
        }
        op.job_ = std::make_unique<SceneBuildJob>();
        op.job_->doc = doc;
        op.job_->builder = SceneBuilder::start(SceneBuilder::sceneFile(op.name_), *doc);
    }
    auto& job = *op.job_;
    // At least one root, or one component, per frame, so a slow machine still gets there.
    if (job.builder) {
        bool more = true;
        while (more) {
            more = job.builder->buildNext();
            if (!timeLeft()) break;
        }
        if (more) return false;
        Built b = job.builder->finish();
        job.builder.reset();
        job.doc.reset();
        if (!b) {
            finish(op, b.error);
            return true;
        }
        job.components = componentsOf(b);
        job.roots = std::move(b.roots);
        op.progress_ = 0.6f;
        if (!timeLeft()) return false;
    }
    while (job.preloaded < job.components.size()) {
        job.components[job.preloaded++]->preload();
        if (!timeLeft()) break;
    }
    if (job.preloaded < job.components.size()) {
        op.progress_ =
            0.6f + 0.35f * static_cast<float>(job.preloaded) / static_cast<float>(job.components.size());
        return false;
    }
    if (!job.prepared) {
        auto until = finishAsyncInFrame ? Clock::time_point::max()
                                        : began + std::chrono::duration_cast<Clock::duration>(sliceBudget);
        if (!e.preloadSystems(until)) return false;
        job.prepared = true;
        // The swap wakes the whole scene: a frame of its own, not the end of a slice.
        if (!finishAsyncInFrame) return false;
    }
    if (!op.swapAllowed_) return false;
    auto roots = std::move(job.roots);
    op.job_.reset();
    install(e, op.name_, std::move(roots));
    finish(op, std::nullopt);
    return true;
}

void SceneManagerState::endOfFrame(Engine& e) {
    // A held load nobody can allow any more (its asker is gone) would block every later one.
    std::erase_if(async, [](auto& op) {
        if (op->swapAllowed_ || op.use_count() > 1) return false;
        log("scene \"" + op->name_ + "\" dropped: its swap was held and nobody can allow it");
        op->job_.reset();
        return true;
    });
    // One scene change per frame, and one background load building or preloading at a time, so
    // their slices do not add up within a frame.
    auto busy = std::find_if(async.begin(), async.end(), [](auto& op) { return op->job_ != nullptr; });
    // By index and by shared pointer: the new scene's awake may start another background load.
    size_t first = busy == async.end() ? 0 : static_cast<size_t>(busy - async.begin());
    for (size_t i = first; i < async.size(); ++i) {
        auto op = async[i];
        if (advance(e, *op)) {
            std::erase(async, op);
            return;
        }
        if (op->job_) break;
    }
    if (!pending.empty()) {
        std::string name = std::move(pending);
        pending.clear();
        // Asked for within a frame: the systems' work gets a slice, what is left goes at first use.
        loadAtOnce(e, name,
                   std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(sliceBudget));
    }
}

void SceneManagerState::abandon() {
    for (auto& op : async) op->job_.reset();
    async.clear();
}

}  // namespace engine
