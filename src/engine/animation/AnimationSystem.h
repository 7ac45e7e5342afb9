#pragma once
// The world's animators: each frame, after late update, the components beside an enabled
// animator that take part in its inverse-kinematics pass get onAnimatorIK.

#include <vector>

#include "engine/core/World.h"

namespace ember {

class Animator;

class AnimationSystem : public WorldSystem {
  public:
    explicit AnimationSystem(World& world);

    const std::vector<Animator*>& animators() const { return animators_; }

  private:
    friend class Animator;
    void add(Animator& a) { animators_.push_back(&a); }
    void remove(Animator& a);
    void runIK();

    std::vector<Animator*> animators_;  // enabled, in the order they were enabled
};

}  // namespace ember
