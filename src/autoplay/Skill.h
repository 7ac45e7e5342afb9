#pragma once
// One thing the bot knows how to do in a mission (walk to the objective, fight, drive,
// grapple). The bot asks its skills in order of priority each frame and lets the first that
// wants to act do so. A skill reads the world only as a player sees it (what is on screen,
// where the objective arrows point, the hero's health) and acts only through its hands:
// never by calling game code or changing state.

#include <string_view>

#include "autoplay/Hands.h"

namespace ember {
class World;
}

namespace ember::autoplay {

class Skill {
  public:
    virtual ~Skill() = default;
    virtual std::string_view name() const = 0;
    // Whether the skill has something to do now.
    virtual bool wants(World& world) = 0;
    // This frame's input. `dt`: unscaled seconds since the last frame, > 0.
    virtual void act(World& world, Hands& hands, double dt) = 0;
};

}  // namespace ember::autoplay
