#pragma once
// The world's animators. In the animation slot of each frame, every enabled animator with
// a controller plays it: time passes (scaled time, or real time for those set to unscaled),
// a transition may fire, and its clips are sampled and written. After late update, the
// components beside an enabled animator that take part in its inverse-kinematics pass get
// onAnimatorIK. Controllers are read from the assets' animations folder once each.

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace ember {

class Animator;
struct AnimatorController;

class AnimationSystem : public WorldSystem {
  public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    const std::vector<Animator*>& animators() const { return animators_; }

    // assets/animations/<name>.json; LoadError naming the file when it is missing or bad.
    std::shared_ptr<const AnimatorController> controller(std::string_view name);

  private:
    friend class Animator;
    void add(Animator& a) { animators_.push_back(&a); }
    void remove(Animator& a);
    void animate(float scaledDt);
    void runIK();

    World& world_;
    std::vector<Animator*> animators_;  // enabled, in the order they were enabled
    std::vector<Animator*> walking_;    // the frame's snapshot of animators_
    std::map<std::filesystem::path, std::shared_ptr<const AnimatorController>> controllers_;
};

}  // namespace ember
