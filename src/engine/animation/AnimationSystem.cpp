#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/AnimationLoader.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"

namespace ember {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
    world.addFrameStep(frame::kAnimation, [this](float dt) { animate(dt); });
    world.addFrameStep(frame::kAnimatorIK, [this](float) { runIK(); });
}

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::remove(Animator& a) {
    std::erase(animators_, &a);
}

std::shared_ptr<const AnimatorController> AnimationSystem::controller(std::string_view name) {
    if (!isSafeAssetName(name))
        throw LoadError("not a controller name: \"" + std::string(name) + "\"");
    const auto file =
        world_.application().assetsDir() / "animations" / (std::string(name) + ".json");
    auto it = controllers_.find(file);
    if (it == controllers_.end())
        it = controllers_.emplace(file, AnimationLoader::loadFile(file)).first;
    return it->second;
}

void AnimationSystem::animate(float scaledDt) {
    const Time& time = world_.time();
    const bool paused = time.timeScale() == 0;
    const float realDt = std::min(time.unscaledDeltaTime(), time.maximumDeltaTime());
    // Clips may switch objects on and off, and so enable or disable animators: walk a
    // snapshot. Nothing is freed before the end of the frame.
    walking_.assign(animators_.begin(), animators_.end());
    for (Animator* a : walking_) {
        if (!a->controller() || !a->isActiveAndEnabled()) continue;
        if (!a->unscaledTime && paused) continue;
        a->animate((a->unscaledTime ? realDt : scaledDt) * std::max(0.0f, a->speed));
    }
}

void AnimationSystem::runIK() {
    // An IK callback may disable animators: walk a snapshot. Nothing is freed before the
    // end of the frame, so the pointers stay valid.
    const std::vector<Animator*> now = animators_;
    for (Animator* a : now) {
        if (!a->isActiveAndEnabled()) continue;
        Ref<GameObject> owner(&a->gameObject());
        for (std::size_t i = 0; owner && i < owner->components().size(); ++i) {
            Component& c = *owner->components()[i];
            if ((c.type().phases() & kPhaseAnimatorIK) && c.receivesCallbacks()) c.onAnimatorIK(0);
        }
    }
}

}  // namespace ember
