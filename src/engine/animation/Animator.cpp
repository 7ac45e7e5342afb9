#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"

namespace ember {

EMBER_REGISTER(Animator)

void Animator::describe(Reflect<Animator>& r) { r.field("speed", &Animator::speed); }

void Animator::onEnable() { world().system<AnimationSystem>().add(*this); }

void Animator::onDisable() {
    if (auto* s = world().findSystem<AnimationSystem>()) s->remove(*this);
}

bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::getTrigger(std::string_view name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

bool Animator::consumeTrigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || !it->second) return false;
    it->second = false;
    return true;
}

float Animator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

int Animator::getInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::setIKPositionWeight(IKGoal goal, float weight) {
    goal_(goal).positionWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::setIKRotationWeight(IKGoal goal, float weight) {
    goal_(goal).rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

}  // namespace ember
