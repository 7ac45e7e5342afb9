#pragma once
// The player's controls while the game runs: the bindings in use, the defaults they came
// from and the data folder's file that keeps the player's changes. An options screen shows
// a virtual button's controls on each device and rebinds them: capture() waits for the
// next control pressed, which the devices offer() before acting on it. Every change is
// written to the player's file at once and handed to the listeners (the devices), so it
// holds from the next press on.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/ControlDevice.h"
#include "engine/input/InputBindings.h"

namespace ember {

class ControlBindings : public WorldSystem {
  public:
    ControlBindings() = default;
    explicit ControlBindings(World&) {}

    // `current` is what the devices use: the defaults with the player's file, as read at
    // start. An empty `userFile` keeps changes in memory.
    void configure(InputBindings defaults, std::filesystem::path userFile, InputBindings current);
    const InputBindings& current() const { return current_; }
    const InputBindings& defaults() const { return defaults_; }
    const std::filesystem::path& userFile() const { return userFile_; }

    // The button's controls on the device, as the bindings name them.
    std::vector<std::string> controls(std::string_view button, ControlDevice device) const;
    // How a control is shown to the player: "Left Ctrl", "Right button", "RT".
    static std::string label(ControlDevice device, std::string_view control);
    // The button's controls on the device for the player, "-" for none.
    std::string shown(std::string_view button, ControlDevice device) const;
    // A pair of axes (movement, camera) on the device, short: "WASD, arrow keys", "Mouse",
    // "L stick"; "-" for none. Axes are shown, not rebound.
    std::string shownAxes(std::string_view x, std::string_view y, ControlDevice device) const;

    // The button takes the control alone on that device: another button that had it lets go
    // of it. A key that moves or looks (an axis's, or the look toggle) is refused. Returns
    // a line for the player when the change was refused or could not be saved (it then
    // holds for this run), otherwise empty.
    std::string rebind(std::string_view button, ControlDevice device, std::string_view control);
    // Every button back to its defaults; the file keeps whatever else it holds.
    std::string resetButtons();

    // The next control pressed on `device` rebinds `button`. Escape, or a press on another
    // device, cancels. result() tells what came of it.
    void capture(std::string button, ControlDevice device);
    void cancelCapture() {
        capturing_ = false;
        result_.clear();
    }
    bool capturing() const { return capturing_; }
    const std::string& captureButton() const { return captureButton_; }
    ControlDevice captureDevice() const { return captureDevice_; }
    // What rebind() said for the last capture; empty when it went well or was cancelled,
    // and again after cancelCapture() or resetButtons().
    const std::string& result() const { return result_; }
    // Called by a device for each press before it acts on it: true when a capture took it,
    // and the device then leaves it alone.
    bool offer(ControlDevice device, std::string_view control);

    // Called with the new bindings after each change; a handle for removeListener.
    int onChanged(std::function<void(const InputBindings&)> listener);
    void removeListener(int handle) { listeners_.erase(handle); }

  private:
    std::string changed(const std::vector<std::string>& buttons);

    InputBindings defaults_, current_;
    std::filesystem::path userFile_;
    bool capturing_ = false;
    std::string captureButton_;
    ControlDevice captureDevice_ = ControlDevice::Keyboard;
    std::string result_;
    std::map<int, std::function<void(const InputBindings&)>> listeners_;
    int nextListener_ = 1;
};

}  // namespace ember
