/*
 * Maps scene names and build indices to scene files and swaps the world's objects for those of a
 * new scene. loadScene checks the name and stores it in pending_; the frame step added by the
 * constructor later passes it to loadSceneNow, which clears the world, builds the scene through
 * SceneLoader and then notifies the world. An empty pending_ means that no load is waiting, and a
 * later valid request replaces an earlier one.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace ember {

SceneManager::SceneManager(World& world)
    : world_(world), templates_(std::make_unique<TemplateLibrary>(world, "templates")) {
    // The step captures this, so the manager must stay alive while the world can still run it.
    world.addFrameStep(frame::kSceneLoad, [this](float) { performPendingLoad(); });
}

SceneManager::~SceneManager() = default;

void SceneManager::setAssetsDir(std::filesystem::path dir) {
    world_.application().setAssetsDir(std::move(dir));
    // The old library takes its template trees with it, so references obtained from templates() or
    // its get() before this call must not be used after it.
    templates_ = std::make_unique<TemplateLibrary>(world_, assetsDir() / "templates");
}

const std::filesystem::path& SceneManager::assetsDir() const {
    return world_.application().assetsDir();
}

void SceneManager::loadBuildSettings() {
    const auto file = assetsDir() / "config" / "scenes.json";
    nlohmann::json data = readJsonFile(file);
    refuseUnknownKeys(data, {"scenes"}, file.string());
    if (!data.is_object() || !data.contains("scenes") || !data["scenes"].is_array())
        throw LoadError(file.string() + ": expected {\"scenes\": [names in build order]}");
    std::vector<std::string> names;
    for (auto& n : data["scenes"]) {
        if (!n.is_string() || !isSafeAssetName(n.get<std::string>()))
            throw LoadError(file.string() + ": \"scenes\": every entry must be a scene name");
        names.push_back(n.get<std::string>());
    }
    // Assigned after the whole list has passed, so a bad entry leaves the previous build list in
    // place.
    buildScenes_ = std::move(names);
}

int SceneManager::buildIndexOf(std::string_view name) const {
    // The first match counts: in ["Menu", "City", "Menu"], "Menu" is 0, and a name not listed
    // gives -1.
    auto it = std::find(buildScenes_.begin(), buildScenes_.end(), name);
    return it == buildScenes_.end() ? -1 : static_cast<int>(it - buildScenes_.begin());
}

std::filesystem::path SceneManager::sceneFile(std::string_view name) const {
    return assetsDir() / "scenes" / (std::string(name) + ".json");
}

void SceneManager::loadScene(std::string_view name) {
    if (!isSafeAssetName(name) || !std::filesystem::exists(sceneFile(name))) {
        Log::error("no scene named \"" + std::string(name) + "\"");
        return;
    }
    pending_ = name;
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
        Log::error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    loadScene(buildScenes_[static_cast<std::size_t>(buildIndex)]);
}

void SceneManager::loadSceneNow(std::string_view name) {
    if (!isSafeAssetName(name)) throw LoadError("not a scene name: \"" + std::string(name) + "\"");
    pending_.clear();
    world_.removeAllExceptPersistent();
    // Set before the build so that objects woken by the loader already see the new scene's name.
    // If the build throws, the old objects are gone and the notification below is not sent.
    active_ = name;
    SceneLoader::loadScene(world_, *templates_, sceneFile(name));
    world_.notifySceneLoaded();
}

void SceneManager::performPendingLoad() {
    if (pending_.empty()) return;
    // loadSceneNow takes a view and clears pending_ before using it, so the name has to live in a
    // local.
    std::string name = std::move(pending_);
    pending_.clear();
    loadSceneNow(name);
}

}  // namespace ember
