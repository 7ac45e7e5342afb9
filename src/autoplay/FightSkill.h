#pragma once
// On foot: fights the living enemy nearest the hero with a weapon that hurts it (the damage
// table's word for the gun and the fire power; the flames burn anything), locked on, from a
// distance kept from an armed enemy, or close in for a power that only burns on contact.

#include <memory>

#include "autoplay/Skill.h"

namespace ember::autoplay {

std::unique_ptr<Skill> makeFightSkill();

}  // namespace ember::autoplay
