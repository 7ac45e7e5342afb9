#pragma once
// What the bot's hands do in one frame: the axes and buttons a player's devices would
// report, keys, and clicks on interface objects. Nothing carries over: whatever is not asked
// for again in the next frame is let go, so a skill says each frame what it holds and never
// has to remember what to release.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace ember {
class World;
}

namespace ember::autoplay {

class Hands {
  public:
    // Axis values are clamped to -1..1; two asks in one frame add up.
    void axis(std::string_view name, float value);
    // Held for as long as it is asked for, frame after frame.
    void hold(std::string_view button);
    // Down this frame; a button or key pressed in two frames running is let go in between,
    // so every press is a fresh down edge one frame apart.
    void press(std::string_view button);
    void key(Key key);
    // A pointer press and release at the centre of the interface object at `path`
    // ("Canvas/PausePanel/Resume"), as the script's `click` does.
    void click(std::string_view path);

    // Reports this frame's wishes to `input` against last frame's and starts a new frame.
    // Called once a frame by the bot's input source.
    void apply(World& world, Input& input);

    // What the last applied frame held, for tests and the bot's own log.
    const std::set<std::string, std::less<>>& heldButtons() const { return held_; }

  private:
    struct Frame {
        std::vector<std::pair<std::string, float>> axes;
        std::set<std::string, std::less<>> hold, press;
        std::set<Key> keys;
        std::vector<std::string> clicks;
    };
    Frame next_;
    std::set<std::string, std::less<>> held_, pressedLast_, axesLast_;
    std::set<Key> keysLast_;
};

}  // namespace ember::autoplay
