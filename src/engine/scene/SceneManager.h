#pragma once
// Scenes by name or build index. A load asked for during a frame happens at the end of
// that frame: every object not marked to survive is destroyed, then the new scene is
// built from assets/scenes/<name>.json and woken.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/TemplateLibrary.h"

namespace ember {

// The world's scenes: world.system<SceneManager>().
class SceneManager : public WorldSystem {
public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    void setAssetsDir(std::filesystem::path dir);
    // The application's assets folder (Application::assetsDir), written here.
    const std::filesystem::path& assetsDir() const;

    // The build settings' ordered scene list (assets/config/scenes.json); strict.
    void loadBuildSettings();
    void setBuildScenes(std::vector<std::string> names) { buildScenes_ = std::move(names); }
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    int buildIndexOf(std::string_view name) const;

    // Deferred to the end of the frame; an unknown scene is refused with a log line.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    // At once; throws LoadError on bad scene data.
    void loadSceneNow(std::string_view name);
    bool loadPending() const { return !pending_.empty(); }
    void performPendingLoad();

    const std::string& activeScene() const { return active_; }
    int activeSceneIndex() const { return buildIndexOf(active_); }

    TemplateLibrary& templates() { return *templates_; }
    std::filesystem::path sceneFile(std::string_view name) const;

private:
    World& world_;
    std::vector<std::string> buildScenes_;
    std::string active_;
    std::string pending_;
    std::unique_ptr<TemplateLibrary> templates_;
};

}  // namespace ember
