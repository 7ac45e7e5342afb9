#pragma once
// The bot's skills, in the order it asks them each frame: the first that wants to act does.
// The one list of them.

#include <memory>
#include <vector>

#include "autoplay/Skill.h"

namespace ember::autoplay {

std::vector<std::unique_ptr<Skill>> makeSkills();

}  // namespace ember::autoplay
