#pragma once
// The game's own front-end scenes (assets/scenes), loaded into a world over a real stored
// settings file and analytics queue in a temporary folder, with the build's settings, as
// the program runs them. The assets folder is the game's, linked file by file, except for
// "GamePlay", an empty stand-in: a move into a mission is seen without building the city.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/storage/StoredSettings.h"
#include "support/Files.h"

namespace ember {
class Button;
}

namespace ember::test {

class FrontEnd {
  public:
    // Fresh run state; `stored` is written before anything starts, as earlier runs left it.
    explicit FrontEnd(const std::vector<std::pair<std::string, int>>& stored = {});
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    static constexpr double kFrame = 1.0 / 60;

    // At once, as the program's first scene; nothing has started until the next frame.
    void load(const std::string& scene);
    void frame() { world.frame(kFrame); }
    void run(double seconds);
    const std::string& scene();
    // Frames until another scene has loaded, at most `seconds`: its name, or "" if none did.
    std::string runUntilMove(double seconds);

    GameObject* find(const std::string& path) const { return world.find(path); }
    // Active in the hierarchy.
    bool shown(const std::string& path) const { return find(path) != nullptr; }
    bool click(const std::string& path);
    // The scene's one component of the type, active or not.
    template <class T>
    T& component() const;

    // A second, independent reader of the stored settings (what a later run would see).
    int storedOnDisk(std::string_view key, int absent = -1) const;

    TempDir dir{"ember-frontend"};
    StoredSettings settings;
    World world;
};

template <class T>
T& FrontEnd::component() const {
    T* c = world.findObjectOfType<T>(true);
    if (!c) throw std::runtime_error("no " + T::staticType().name() + " in the scene");
    return *c;
}

}  // namespace ember::test
