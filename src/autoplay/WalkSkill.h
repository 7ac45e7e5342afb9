#pragma once
// On foot: walks the navigation mesh to the nearest living enemy or, with none about, to what
// the objective arrows point at; sidesteps and jumps when it stops getting anywhere.

#include <memory>

#include "autoplay/Skill.h"

namespace ember::autoplay {

std::unique_ptr<Skill> makeWalkSkill();

}  // namespace ember::autoplay
