#pragma once
// Small physical scenes for the character kit: solid or trigger boxes, a hero on the ground
// and a main camera, stepped at 60 frames per second.

#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/character/HeroController.h"
#include "engine/physics/BoxCollider.h"

namespace ember::test {

inline GameObject& addBox(World& world, const std::string& name, Vector3 center, Vector3 size,
                          bool trigger = false) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(center);
    BoxCollider* box = o.addComponent<BoxCollider>();
    box->setSize(size);
    box->setTrigger(trigger);
    return o;
}

// Ground whose top is at y = 0.
inline GameObject& addGround(World& world) {
    return addBox(world, "Ground", {0, -0.5f, 0}, {200, 1, 200});
}

inline HeroController& addHero(World& world, Vector3 feet = Vector3::zero()) {
    GameObject& o = world.createObject("Hero");
    o.setTag("Player");
    o.transform().setPosition(feet);
    o.addComponent<Animator>();
    return *o.addComponent<HeroController>();
}

inline GameObject& addMainCamera(World& world, float yaw) {
    GameObject& o = world.createObject("Main Camera");
    o.setTag(HeroController::kMainCameraTag);
    o.transform().setRotation(Quaternion::euler(10, yaw, 0));
    return o;
}

inline void runFor(World& world, float seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) world.frame(1.0 / 60);
}

}  // namespace ember::test
