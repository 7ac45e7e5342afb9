#pragma once
// Gamepads through SDL's game-controller layer, which names the controls alike on every
// pad. Pads come and go while the game runs: a pad plugged in is opened, a pad pulled out
// lets go of everything it held at once. Sticks have a radial dead zone, rescaled so the
// axis still starts from 0 at its edge and reaches 1 at full tilt; triggers bound as
// buttons go down past the threshold and up again a little below it, so a trigger resting
// near the threshold does not chatter. All pads add up into one set of axes.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/InputBindings.h"
#include "engine/platform/InputHolds.h"

union SDL_Event;
struct _SDL_GameController;

namespace ember {

class Gamepads {
  public:
    static constexpr std::uint32_t kDeviceBase = 1000;  // + the pad's instance id
    static constexpr int kAxisSource = 3;

    Gamepads(const InputBindings& bindings, InputHolds& holds);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // True for gamepad events.
    bool handleEvent(const SDL_Event& e);
    void report(Input& input);

    // Closes every pad (before the game-controller layer stops).
    void closeAll();
    // After the bindings changed: what each control presses. Every pad lets go first.
    void rebuild();
    int connected() const { return static_cast<int>(pads_.size()); }
    // Stick value after the dead zone; x, y in -1..1 each.
    static std::array<float, 2> deadZoned(float x, float y, float deadZone);

  private:
    struct Pad {
        _SDL_GameController* handle = nullptr;  // null for pads known only from their events
        std::array<float, 6> axes{};            // SDL's axis order, -1..1 (triggers 0..1)
        std::array<bool, 2> triggerDown{};
    };
    Pad& pad(std::int32_t instance);
    void button(std::int32_t instance, const std::string& control, std::uint32_t code, bool down);
    float value(const Pad& p, const std::string& control) const;

    const InputBindings& bindings_;
    InputHolds& holds_;
    std::map<std::string, std::vector<std::string>> controlButtons_;
    std::map<std::string, std::vector<Key>> controlKeys_;
    std::map<std::int32_t, Pad> pads_;
};

}  // namespace ember
