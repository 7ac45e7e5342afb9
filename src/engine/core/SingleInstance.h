#pragma once
// Objects of which one lives at a time and outlives scene loads (a music player, the ad
// controller): each scene brings a copy, and the copy that finds `instance` taken goes.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace ember {

// From `self`'s awake: true when `self` is (now) the instance, kept across scene loads;
// false when another is, and `self`'s object is destroyed at the end of the frame.
template <class T>
bool claimSingleInstance(Ref<T>& instance, T& self) {
    World& world = self.world();
    if (instance && instance.get() != &self) {
        world.destroy(self.gameObject());
        return false;
    }
    instance = &self;
    world.dontDestroyOnLoad(self.gameObject());
    return true;
}

}  // namespace ember
