#pragma once
// The player's options: stored with the progress as named integers, read back at start and
// applied at once when they change (the sound's group volumes, the window's display).

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Application.h"

namespace ember {

class StoredSettings;
class World;

struct PlayerOption {
    std::string_view key;  // the stored-settings key
    int defaultValue;
    int min, max;  // inclusive; a stored value outside them counts as absent
};

class PlayerOptions {
  public:
    PlayerOptions() = delete;

    static constexpr PlayerOption musicVolume{"musicVolume", 100, 0, 100};      // percent
    static constexpr PlayerOption effectsVolume{"effectsVolume", 100, 0, 100};  // percent
    static constexpr PlayerOption fullscreen{"fullscreen", 0, 0, 1};
    static constexpr PlayerOption shadows{"shadows", 0, 0, 1};
    static constexpr PlayerOption vsync{"vsync", 1, 0, 1};
    static constexpr std::array<const PlayerOption*, 5> all = {&musicVolume, &effectsVolume,
                                                                &fullscreen, &shadows, &vsync};
    static constexpr int kVolumeStep = 10;  // percent a press of - or +

    static int get(const StoredSettings& settings, const PlayerOption& option);
    // Clamped to the option's limits, stored and saved at once, then applied.
    static void set(World& world, const PlayerOption& option, int value);

    static DisplayOptions display(const StoredSettings& settings);
    // At start: the volumes to the sound, the display to the application. A stored value
    // outside its limits is logged once, and the default used (the stored value is kept).
    static void applyStored(World& world);
};

}  // namespace ember
