#pragma once
// Timed input from a script, one command a line, the time first in unscaled seconds since
// the start of the run:
//   0.5 press Jump          button down this frame, up the next
//   1   hold Fire1 0.8      button held for 0.8 s
//   2   axis Vertical 1 3.5 axis at 1 for 3.5 s, then back to 0
//   3   key Escape          key down this frame, up the next
//   4   click Canvas/PausePanel/ResumeButton   a click where a player would click it
//   9   quit
// Button and axis names may contain spaces and must be among the bindings' names; blank
// lines and lines or line ends starting with # are ignored. Parsing is strict: any bad line
// (an unknown name, text left after a command) is a LoadError naming the file and the line.
// Commands due by a frame's time are issued in that frame's input phase, in file order; releases
// fall due by the command's own time plus its seconds, never in the frame of the press.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace ember {

class World;

class InputScript : public InputSource {
  public:
    enum class Command { Press, Hold, Axis, Key, Click, Quit };
    struct Step {
        double time = 0;
        Command command = Command::Press;
        std::string name;  // button, axis or object path
        Key key = Key::Unknown;
        float value = 0;
        double seconds = 0;
        int line = 0;
    };

    // Axis values from scripts are reported as this source, next to the devices' own.
    static constexpr int kAxisSource = 100;

    // `label` names the script in errors (usually its file); `names` are the buttons and
    // axes it may name.
    InputScript(World& world, std::string_view text, std::string label, const InputNames& names);
    // A file that is not a regular file or is too large is a LoadError too.
    static std::shared_ptr<InputScript> load(World& world, const std::filesystem::path& file,
                                             const InputNames& names);

    void poll(Input& input, double unscaledTime) override;

    const std::vector<Step>& steps() const { return steps_; }
    // Every command issued and everything it pressed released again.
    bool finished() const;

  private:
    struct Held {
        double until = 0;
        long since = 0;  // poll that pressed it
    };
    void issue(const Step& step, Input& input);

    World& world_;
    std::string label_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    long polls_ = 0;
    std::map<std::string, Held, std::less<>> buttons_;
    std::map<Key, Held> keys_;
    std::map<std::string, Held, std::less<>> axes_;
};

}  // namespace ember
