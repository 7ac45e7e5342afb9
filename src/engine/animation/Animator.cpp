/*
 * Stores an animator's parameters by name and plays its controller through a player made on the
 * first animated frame. Enabling puts the animator on the AnimationSystem's list and disabling
 * takes it off; in between, the system calls animate, which steps the player. Replacing the
 * controller discards the player, so playback progress does not carry over, while parameter values
 * stay.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ember {

EMBER_REGISTER(Animator)

void Animator::describe(Reflect<Animator>& r) {
    r.field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime)
        .field("controller", &Animator::controller_);
}

void FieldCodec<ControllerAsset>::read(const nlohmann::json& j, ControllerAsset& v, ReferenceResolver&) {
    if (!j.is_string()) detail::wrongType("a controller name", j);
    // Built aside and moved into v last, so a controller that fails to load throws with v
    // unchanged. An empty name gives a null controller.
    ControllerAsset out{j.get<std::string>(), nullptr};
    // Fields are read while their world builds a scene; that world is the current one.
    if (!out.name.empty()) out.controller = World::current().system<AnimationSystem>().controller(out.name);
    v = std::move(out);
}

// Constructor and destructor are defined here because the header only forward-declares
// AnimatorPlayer, and unique_ptr needs the complete type to delete it.
Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    player_.reset();
    // Braced initialisers run left to right, so the name is copied before the pointer is moved
    // from.
    controller_ = {controller ? controller->name : std::string(), std::move(controller)};
    state_.clear();
}

void Animator::play(std::string_view state) {
    const AnimatorController* c = controller();
    if (!c) {
        state_ = state;
        return;
    }
    const int index = c->findState(state);
    if (index < 0) {
        Log::error("Animator on " + gameObject().path() + ": controller \"" + c->name + "\" has no state \"" +
                   std::string(state) + "\"");
        return;
    }
    state_ = state;
    // Before the first animated frame there is no player, and only the name is recorded.
    if (player_) player_->play(index);
}

float Animator::normalizedTime() const { return player_ ? player_->normalizedTime() : 0.0f; }

bool Animator::inTransition() const { return player_ && player_->inTransition(); }

void Animator::animate(float dt) {
    if (!controller_.controller) return;
    if (!player_) player_ = std::make_unique<AnimatorPlayer>(*this, controller_.controller);
    // The system has already applied speed to dt: a 0.02 s frame at speed 0.5 arrives as 0.01.
    player_->step(dt);
}

void Animator::onEnable() { world().system<AnimationSystem>().add(*this); }

void Animator::onDisable() {
    // findSystem may give null, and then there is no list to leave.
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

// Reads and clears in one call, so one setTrigger yields true once; an unknown name yields false.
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
    // Out-of-range weights are clamped, not refused: 1.5 is stored as 1.
    goal_(goal).positionWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::setIKRotationWeight(IKGoal goal, float weight) {
    goal_(goal).rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

}  // namespace ember
