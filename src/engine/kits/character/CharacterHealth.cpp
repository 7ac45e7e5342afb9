/*
 * Stores a character's health and caps what setHealth writes at maxHealth; a direct write to
 * currentHealth bypasses the cap.
 */
#include "engine/kits/character/CharacterHealth.h"

#include <algorithm>

namespace ember {

EMBER_REGISTER(CharacterHealth)

void CharacterHealth::describe(Reflect<CharacterHealth>& r) {
    r.field("maxHealth", &CharacterHealth::maxHealth)
        .field("currentHealth", &CharacterHealth::currentHealth);
}

void CharacterHealth::setHealth(float value) {
    currentHealth = std::min(value, maxHealth);
}

}  // namespace ember
