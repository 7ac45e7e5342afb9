/*
 * Gives each test its own world, in which it places colliders, bodies and probes and then advances
 * time in fixed steps. box() and sphere() add no Rigidbody, which by itself makes a static
 * collider; body() turns the object into a dynamic or kinematic one. The references handed out
 * belong to objects of the world, so they must not be used after those are destroyed.
 */
#pragma once
// A world with helpers that build collider objects in one line.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ContactProbe.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace ember::test {

class PhysicsFixture : public ::testing::Test {
  protected:
    World world;

    PhysicsWorld& physics() { return world.system<PhysicsWorld>(); }

    GameObject& box(const std::string& name, const Vector3& position,
                    const Vector3& size = Vector3::one(), bool trigger = false) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        auto* c = o.addComponent<BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }
    GameObject& sphere(const std::string& name, const Vector3& position, float radius = 0.5f) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        o.addComponent<SphereCollider>()->setRadius(radius);
        return o;
    }
    static Rigidbody& body(GameObject& o, bool kinematic = false, bool gravity = true) {
        auto* rb = o.addComponent<Rigidbody>();
        rb->setKinematic(kinematic);
        rb->setUseGravity(gravity);
        return *rb;
    }
    static ContactProbe& probe(GameObject& o) { return *o.addComponent<ContactProbe>(); }
    // One frame of exactly one fixed step.
    void step(int frames = 1) {
        // With another frame time a frame could run no fixed step or several, and step counts in
        // the tests would no longer stand for simulated time.
        for (int i = 0; i < frames; ++i) world.frame(world.time().fixedDeltaTime());
    }
};

}  // namespace ember::test
