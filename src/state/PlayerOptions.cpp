/*
 * Reads, stores and applies the player's options. get turns a stored integer into a usable value,
 * and display and applyStored build on it; set stores a new value and then passes it to the sound
 * or the display. Options are told apart by address, so callers must pass the static members of
 * PlayerOptions, not copies.
 */
#include "state/PlayerOptions.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/StoredSettings.h"

namespace ember {
namespace {

bool inLimits(const PlayerOption& o, int v) { return v >= o.min && v <= o.max; }

void applyVolume(World& world, const PlayerOption& o, int percent) {
    // Whatever is not musicVolume counts as effects, so only the two volumes may be passed. 70
    // percent reaches the sound as 0.7.
    const AudioGroup group = &o == &PlayerOptions::musicVolume ? AudioGroup::Music : AudioGroup::Effects;
    world.system<AudioSystem>().setGroupVolume(group, static_cast<float>(percent) / 100.0f);
}

}  // namespace

int PlayerOptions::get(const StoredSettings& settings, const PlayerOption& option) {
    if (!settings.hasKey(option.key)) return option.defaultValue;
    const int v = settings.getInt(option.key);
    // A value outside the limits is replaced, not clamped: a stored volume of -5 reads as the
    // default 100, not as 0.
    return inLimits(option, v) ? v : option.defaultValue;
}

DisplayOptions PlayerOptions::display(const StoredSettings& settings) {
    DisplayOptions d;
    d.fullscreen = get(settings, fullscreen) != 0;
    d.vsync = get(settings, vsync) != 0;
    d.shadows = get(settings, shadows) != 0;
    return d;
}

void PlayerOptions::set(World& world, const PlayerOption& option, int value) {
    // Here a value is clamped, unlike in get: -5 for a volume is stored as 0.
    value = std::clamp(value, option.min, option.max);
    StoredSettings& settings = world.settings();
    settings.setInt(option.key, value);
    settings.flush();
    if (&option == &musicVolume || &option == &effectsVolume) {
        applyVolume(world, option, value);
        return;
    }
    // Starts from the options in force, because the whole set is handed over at once and the two
    // unchanged ones must keep their values.
    DisplayOptions d = world.application().displayOptions();
    if (&option == &fullscreen) d.fullscreen = value != 0;
    if (&option == &vsync) d.vsync = value != 0;
    if (&option == &shadows) d.shadows = value != 0;
    world.application().setDisplayOptions(d);
}

void PlayerOptions::applyStored(World& world) {
    const StoredSettings& settings = world.settings();
    // This pass only reports; the get calls that follow choose the default by themselves. Absent
    // keys are passed over silently.
    for (const PlayerOption* o : all)
        if (settings.hasKey(o->key) && !inLimits(*o, settings.getInt(o->key)))
            Log::warning(settings.file().string() + ": " + std::string(o->key) + " " +
                         std::to_string(settings.getInt(o->key)) + " is outside " +
                         std::to_string(o->min) + ".." + std::to_string(o->max) +
                         " (the default " + std::to_string(o->defaultValue) + " is used)");
    applyVolume(world, musicVolume, get(settings, musicVolume));
    applyVolume(world, effectsVolume, get(settings, effectsVolume));
    world.application().setDisplayOptions(display(settings));
}

}  // namespace ember
