#pragma once
// What a windowed run adds for the player's hands and ears: the input devices (keyboard,
// mouse, gamepads, touch controls) fed by the window's events into the world's input, and
// the sound device as the world's audio output. Headless runs never make one.

#include <memory>
#include <vector>

#include "engine/platform/DeviceInput.h"
#include "engine/platform/SdlAudioOutput.h"
#include "engine/render/UiPainter.h"

namespace ember {
class ControlBindings;
class Window;
class World;
}  // namespace ember

namespace ember::app {

class PlayerDevices {
  public:
    // Gamepads and sound that cannot start are reported on standard error; the game runs on
    // without them.
    PlayerDevices(World& world, Window& window, InputBindings bindings);
    ~PlayerDevices();
    PlayerDevices(const PlayerDevices&) = delete;
    PlayerDevices& operator=(const PlayerDevices&) = delete;

    // Before each frame: follows the window's size.
    void prepare();
    // The touch controls to draw over the interface (empty while they are hidden).
    std::vector<UiDisc> overlay() const;

    DeviceInput& input() { return *input_; }

  private:
    Window& window_;
    std::shared_ptr<DeviceInput> input_;
    std::shared_ptr<SdlAudioOutput> sound_;
    int handler_ = 0;
    ControlBindings* controls_ = nullptr;
    int controlsListener_ = 0;
};

}  // namespace ember::app
