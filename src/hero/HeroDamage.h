#pragma once
// How the hero's weapons reach each kind of target. A target without the component a rule
// expects takes no damage from it. Targets whose classes live elsewhere in the game are
// reached through their described methods by class name, so this file names them once.

#include <string_view>

namespace ember {

class GameObject;

namespace hero_damage {

// What a fire power deals, by the chosen hero: 34, 50, 15, and nothing for any other value.
int powerAmount(int activeCharacter);

// Whether the object's tag is one that stops the hero's shots and projectiles and counts
// as a gun hit: the surfaces and the targets the rules below reach.
bool stopsShots(const GameObject& object);

// The basic gunman's and the armed gunman's Damage.
void gunman(GameObject& target, int amount);
void armedGunman(GameObject& target, int amount);
// The brawler's and the robot's Damage.
void brawler(GameObject& target, int amount);
void robot(GameObject& target, int amount);
// Lowers an AI character's health by `amount`.
void character(GameObject& target, float amount);
// One of the vehicle's "damage", "explode", "explodeMissile", on the target or, with
// searchParents, the nearest of its parents that has a vehicle component.
void vehicle(GameObject& target, std::string_view method, bool searchParents);

}  // namespace hero_damage
}  // namespace ember
