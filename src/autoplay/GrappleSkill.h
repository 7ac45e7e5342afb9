#pragma once
// Up a wall by the grappling hook, as a player does: when the objective or the enemies stand
// out of reach above (on a roof), the bot walks up to the wall beneath them, looks up it
// until the hook's aim finds the wall high up, shoots the rope ("grab"), crawls up the wall
// with the stick once the flight has stuck him to it, and steps onto the roof. There it
// stops: what is up there is for the other skills.

#include <memory>

#include "autoplay/Skill.h"

namespace ember::autoplay {

std::unique_ptr<Skill> makeGrappleSkill();

}  // namespace ember::autoplay
