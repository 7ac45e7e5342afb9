#pragma once
// Driving as a player does: seated in a vehicle, the bot drives along the streets to where
// the objective arrows point, steering, throttling and braking on the driving axes; it
// slows and stops for what stands in front, steers round what stays there and backs out
// when stuck. It gets out (the F key) where the objective has to be met on foot, and in a
// mission won by destroyed vehicles it gets out and burns the cars standing near with the
// flame thrower.

#include <memory>

#include "autoplay/Skill.h"

namespace ember::autoplay {

std::unique_ptr<Skill> makeDriveSkill();

}  // namespace ember::autoplay
