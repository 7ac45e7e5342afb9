#pragma once
// The world's grappling hooks, stepped in the frame's ropes slot: each fixed step, after the
// simulation and its contacts, every hook that is switched on, in the order they were.

#include <vector>

#include "engine/core/World.h"

namespace ember {

class GrapplingHook;

class GrapplingHooks : public WorldSystem {
  public:
    explicit GrapplingHooks(World& world);

    void add(GrapplingHook& hook);
    void remove(GrapplingHook& hook);
    const std::vector<GrapplingHook*>& hooks() const { return hooks_; }

  private:
    void step(float dt);

    std::vector<GrapplingHook*> hooks_;
    std::vector<GrapplingHook*> walking_;  // the step's snapshot: a hook may switch one off
};

}  // namespace ember
