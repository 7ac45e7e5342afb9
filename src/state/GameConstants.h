#pragma once
// The process-wide run state that every scene and component shares, and the keys under
// which progress is stored. The record is never re-initialised by a scene load; the
// gameplay manager resets the per-mission counters itself.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"

namespace ember {

class GameObject;

// Run-state members: type, name, initial value. One list feeds the members, resetForTests
// and runStateJson, so the three cannot drift apart.
#define EMBER_GAME_CONSTANTS_RUN_STATE(X)                                \
    /* Choices made in the front end. */                                 \
    X(int, activeMode, 1)      /* 1 career, 2 free mode */               \
    X(int, activeLevel, 0)     /* 1..15, 16 after the last mission */    \
    X(int, activeCharacter, 1) /* hero 1..3 */                           \
    X(int, activeCar, 1)                                                 \
    X(int, activeScene, 1) /* 1 main menu, 2 levels, 3 hero selection */ \
    X(int, activePower, 1)                                               \
    /* Mission counters and flags. */                                    \
    X(int, enemyDeadCount, 0)                                            \
    X(int, civilDeadCount, 0)                                            \
    X(int, carDestructionCount, 0)                                       \
    X(int, parkingCount, 0)                                              \
    X(bool, isLevelComplete, false)                                      \
    X(bool, isLevelFail, false)                                          \
    X(bool, firstObjectiveCleared, false)                                \
    X(bool, secondObjectiveCleared, false)                               \
    X(bool, pauseCheck, false)                                           \
    X(bool, isRocket, false)                                             \
    X(bool, isHadu, false)                                               \
    X(bool, isThrowing, false)                                           \
    X(bool, isStafing, true)                                             \
    X(bool, resetGrapling, false)                                        \
    X(bool, hideSpeedMeter, false)                                       \
    X(bool, isGun, false)                                                \
    X(bool, testMode, false)                                             \
    X(bool, isHeli, false)                                               \
    X(bool, isTank, false)                                               \
    X(bool, isMissionStarted, false)                                     \
    X(bool, isDead, false)                                               \
    X(bool, oneTimeCheck, false)                                         \
    X(bool, firstTimeAdCheck, false)                                     \
    X(int, missionCount, 0)                                              \
    /* Front end and ads. */                                             \
    X(int, rateUsCount, 0)                                               \
    X(int, privacyCount, 0)                                              \
    X(bool, policyPanelOn, false)                                        \
    X(bool, firstTimeCheck, false)                                       \
    X(bool, showBanner, false)                                           \
    X(bool, isShowBanner, true)

// Stored-settings keys; each key's text is its member's name.
#define EMBER_GAME_CONSTANTS_KEYS(X) \
    X(unlockedLevels)                \
    X(freeModeStatus)                \
    X(car1) /* hero 2 unlocked */    \
    X(car2) /* hero 3 unlocked */    \
    X(tutorial)                      \
    X(rateUs)                        \
    X(privacy)                       \
    X(currency)                      \
    X(car3)                          \
    X(car4)                          \
    X(power1)                        \
    X(power2)                        \
    X(power3)                        \
    X(savedTime)                     \
    X(isDailyRewardGiven)            \
    X(lastDailyReward)               \
    X(firstTimeDailyReward)

class GameConstants {
  public:
    GameConstants() = delete;

#define EMBER_GC_MEMBER(type, name, initial) inline static type name = initial;
    EMBER_GAME_CONSTANTS_RUN_STATE(EMBER_GC_MEMBER)
#undef EMBER_GC_MEMBER

  private:
    static constexpr std::array<int, 15> kPerLevelCounts = {1, 1, 2, 1, 2, 2, 3, 2,
                                                            3, 2, 3, 1, 4, 5, 5};

  public:
    // One entry per career level (index = level - 1); not read by any rule.
    inline static std::array<int, 15> riderCount = kPerLevelCounts;
    inline static std::array<int, 15> exitterCount = kPerLevelCounts;

    // The passenger the hero is carrying; empty when none.
    inline static Ref<GameObject> activePassenger;

#define EMBER_GC_KEY(name) static constexpr std::string_view name = #name;
    EMBER_GAME_CONSTANTS_KEYS(EMBER_GC_KEY)
#undef EMBER_GC_KEY

    // Store links, filled from the build settings (assets/config/build.json).
    inline static std::string packageName;
    inline static std::string moreAppsLink;
    inline static std::string rateUsLink;  // store details-page prefix + packageName
    // The store's details-page address, to which an app's package identifier is appended.
    inline static std::string storeDetailsPrefix;
    inline static std::string privacyPolicyLink;

    // Takes the four build settings from a parsed build.json. All or nothing: on a missing
    // or unknown key, a wrong type or an empty value it throws std::runtime_error naming the
    // key and changes no member.
    static void applyBuildSettings(const nlohmann::json& settings);
    // Reads and applies the file; errors name the file and the key.
    static void loadBuildSettings(const std::filesystem::path& file);

    // Every run-state member by name, for --dump-state; activePassenger is its object's
    // name or null.
    static nlohmann::json runStateJson();

    // Restores every initial value, links included. For tests only: the game never calls
    // it, because the record lives unchanged across scene loads.
    static void resetForTests();
};

}  // namespace ember
