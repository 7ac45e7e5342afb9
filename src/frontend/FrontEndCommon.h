#pragma once
// What the front-end screens share: the scene names they move between, the timing of a
// move towards a mission, and the small steps every button handler takes.

#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"

namespace ember::frontend {

inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kVehicleSelection = "VehicleSelection";
inline constexpr std::string_view kModeSelection = "ModeSelection";
inline constexpr std::string_view kLevelSelection = "LevelSelection";
inline constexpr std::string_view kGamePlay = "GamePlay";

// A move towards a mission: the interstitial half-way, the scene change at the end.
inline constexpr float kAdDelay = 1.5f;           // seconds of game time
inline constexpr float kSceneChangeDelay = 3.0f;  // seconds of game time

inline void setActive(const Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

inline void play(const Ref<AudioSource>& sound) {
    if (sound) sound->play();
}

inline void loadScene(const Component& c, std::string_view name) {
    c.world().system<SceneManager>().loadScene(name);
}

inline StoredSettings& settings(const Component& c) {
    return c.world().settings();
}

// Every write of progress is saved at once.
inline void storeAndFlush(const Component& c, std::string_view key, int value) {
    settings(c).setInt(key, value);
    settings(c).flush();
}

}  // namespace ember::frontend
