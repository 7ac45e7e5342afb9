#pragma once
// On foot: fights the living enemy nearest the hero with a weapon that hurts it (the damage
// table's word for the gun and the fire power; the flames burn anything), locked on, from a
// distance kept from an armed enemy, or close in for a power that only burns on contact.

#include <memory>

#include "autoplay/Sight.h"
#include "autoplay/Skill.h"

namespace ember::autoplay {

// The weapon for this enemy when `hero` (1..3) fights it: the gun where it hurts, else the
// fire power unless that means walking up to a gun, else the flames.
Weapon chooseWeapon(const EnemyView& enemy, int hero);

std::unique_ptr<Skill> makeFightSkill();

}  // namespace ember::autoplay
